// Every window and dialog of the program, laid out with the system's fonts and
// with fonts half as large again: no label or button is cut. The working
// windows, opened as children of the main window on a 1024x768 screen and on
// the screenshots' one, with both fonts, open at a size that shows them
// whole. A new window joins with one line in windows() below.

#include "app/About.h"
#include "app/UnitAnnPrewiew.h"
#include "app/UnitCheckauthorization.h"
#include "app/UnitMainES.h"
#include "app/UnitNetSelect.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "grading/UnitCreateRatingFinal.h"
#include "grading/UnitCreateRatingFinalEdit.h"
#include "materials/UnitMethod.h"
#include "profile/UnitGeneralData.h"
#include "profile/UnitGeneralDataAppend.h"
#include "profile/UnitSubjectExp.h"
#include "security/UnitChangePassword.h"
#include "security/UnitForgotPassword.h"
#include "tests/support/LayoutCheck.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <vector>

namespace {

// A data module that is never connected: the windows below get it through
// their constructors and touch no database while they are shown.
TDataES& idleDataModule() {
    static TDataES dataModule(Config::instance());
    return dataModule;
}

enum Kind { TopLevel, MdiChild };

struct Window {
    const char* name;
    Kind kind;
    std::function<std::unique_ptr<QWidget>()> make;
};

const std::vector<Window>& windows() {
    static const std::vector<Window> all{
        {"main window", TopLevel, [] { return std::make_unique<TFormMainES>(Config::instance()); }},
        {"network choice", TopLevel, [] { return std::make_unique<TFormNetSelect>(); }},
        {"About", TopLevel, [] { return std::make_unique<TAboutBox>(Config::instance()); }},
        {"sign-in", TopLevel,
         [] { return std::make_unique<TFormCheckauthorization>(idleDataModule()); }},
        {"materials", MdiChild,
         [] { return std::make_unique<TFormMethod>(idleDataModule(), Config::instance()); }},
        // Without a database the window keeps its empty lists (the failure
        // goes to the recorded error box).
        {"grading", MdiChild,
         [] { return std::make_unique<TFormCreateRatingFinal>(idleDataModule()); }},
        {"result dialog", TopLevel, [] { return std::make_unique<TFormCreateRatingFinalEdit>(); }},
        {"personal data", TopLevel, [] { return std::make_unique<TFormGeneralData>(); }},
        {"additional data", MdiChild,
         [] { return std::make_unique<TFormGeneralDataAppend>(idleDataModule()); }},
        {"subject areas", MdiChild,
         [] { return std::make_unique<TFormSubjectExp>(idleDataModule()); }},
        {"change password", TopLevel, [] { return std::make_unique<TFormChangePassword>(); }},
        {"recover password", TopLevel, [] { return std::make_unique<TFormForgotPassword>(); }},
        {"announcement", TopLevel,
         [] {
             return std::make_unique<TFormAnnPrewiew>(
                 Announcement{0xFFFFFF, QStringLiteral("{\\rtf1 Объявление}")});
         }},
    };
    return all;
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
    QFont systemFont;

private Q_SLOTS:
    void initTestCase() {
        MessageBox::setRecording(true);
        Config::instance().openTemporary();
        // The configured About texts at their longest plausible length.
        Config::instance().setValue(Config::AboutSubtitle,
                                    QStringLiteral("Экспертиза олимпиадных работ школьного этапа "
                                                   "всероссийской олимпиады школьников"));
        Config::instance().setValue(Config::AboutComments, QStringLiteral("г. Москва, 2024"));
        Config::instance().setValue(Config::AboutLegalName,
                                    QStringLiteral("Автономная некоммерческая организация "
                                                   "дополнительного профессионального образования "
                                                   "«Образовательный центр»"));
        systemFont = QApplication::font();
    }
    void cleanup() { QApplication::setFont(systemFont); }

    void nothingIsCut_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<double>("fontFactor");
        for (int i = 0; i < static_cast<int>(windows().size()); ++i) {
            QTest::addRow("%s, system fonts", windows()[i].name) << i << 1.0;
            QTest::addRow("%s, fonts x1.5", windows()[i].name) << i << 1.5;
        }
    }
    void nothingIsCut() {
        QFETCH(int, window);
        QFETCH(double, fontFactor);
        const std::unique_ptr<QWidget> shown = windows()[static_cast<std::size_t>(window)].make();
        if (fontFactor != 1.0)
            scaleFonts(*shown, fontFactor);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QApplication::processEvents(); // layout requests posted while showing
        const QStringList cut = cutWidgets(*shown);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void childOpensShowingItsContent_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<double>("fontFactor");
        QTest::addColumn<QSize>("screen");
        const struct {
            const char* name;
            QSize size;
            double fontFactor;
        } screens[] = {{"1024x768, system fonts", {1024, 768}, 1.0},
                       {"screenshot screen, system fonts", {1600, 1000}, 1.0},
                       {"screenshot screen, fonts x1.5", {1600, 1000}, 1.5},
                       {"1024x768, fonts x1.5", {1024, 768}, 1.5}};
        for (int i = 0; i < static_cast<int>(windows().size()); ++i) {
            if (windows()[i].kind != MdiChild)
                continue;
            for (const auto& screen : screens)
                QTest::addRow("%s, %s", windows()[i].name, screen.name)
                    << i << screen.fontFactor << screen.size;
        }
    }
    // A working window opens in the main window the way its menu command
    // opens it: whole, inside the area it lives in, and where that area has
    // room no smaller than it was drawn (its grid's columns are laid out for
    // that size).
    void childOpensShowingItsContent() {
        QFETCH(int, window);
        QFETCH(double, fontFactor);
        QFETCH(QSize, screen);
        TFormMainES mainWindow(Config::instance());
        std::unique_ptr<QWidget> made = windows()[static_cast<std::size_t>(window)].make();
        if (fontFactor != 1.0)
            scaleFonts(*made, fontFactor);
        mainWindow.resize(screen);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        const QSize drawn = made->size();
        QWidget* child = made.get();
        QMdiSubWindow* frame = mainWindow.addChild(made.release());
        QApplication::processEvents(); // layout requests posted while showing

        const QRect area = mainWindow.mdiArea()->viewport()->rect();
        QVERIFY2(area.contains(frame->geometry()),
                 qPrintable(QStringLiteral("frame %1x%2 at %3,%4 in an area %5x%6")
                                .arg(frame->width())
                                .arg(frame->height())
                                .arg(frame->x())
                                .arg(frame->y())
                                .arg(area.width())
                                .arg(area.height())));
        const QSize room = area.size() - (frame->size() - child->size());
        QCOMPARE_GE(child->width(), std::min(drawn.width(), room.width()));
        QCOMPARE_GE(child->height(), std::min(drawn.height(), room.height()));
        const QStringList cut = cutWidgets(*child);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
