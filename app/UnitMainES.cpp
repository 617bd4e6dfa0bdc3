/*
 * Builds the main MDI window: the form, three status-bar panels, a logo behind the child windows
 * and one handler per named menu item. It then installs an application-wide event filter that
 * routes status tips to the hint panel. The data module is attached afterwards with
 * attachDataModule, and commands reach it through dataModule(), which throws until then. The first
 * show puts the menu in its signed-out state, and the Window menu rebuilds its list of children
 * each time it opens.
 */
#include "app/UnitMainES.h"

#include "app/About.h"
#include "app/Help.h"
#include "app/SignIn.h"
#include "app/UnitNetSelect.h"
#include "app/UpdateCheck.h"
#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "grading/UnitCreateRatingFinal.h"
#include "materials/UnitMethod.h"
#include "profile/UnitGeneralData.h"
#include "profile/UnitGeneralDataAppend.h"
#include "profile/UnitSubjectExp.h"
#include "security/UnitChangePassword.h"
#include "security/UnitForgotPassword.h"
#include "ui/CommandGuard.h"
#include "ui/Desktop.h"
#include "ui/WindowSize.h"
#include "ui_UnitMainES.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusTipEvent>

TFormMainES::TFormMainES(Config& config, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TFormMainES), config_(config) {
    ui->setupUi(this);
    // Top-level menus are menu items too: their actions carry the names and
    // hints that the permission table and the status bar use.
    for (QMenu* menu : ui->MainMenu1->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        // Copying the name lets FindMnuItem and the permission table reach a top-level menu
        // through its action, which is what the menu bar holds.
        menu->menuAction()->setObjectName(menu->objectName());
        menu->menuAction()->setStatusTip(menu->statusTip());
    }
    ui->MdiArea->setBackground(palette().color(QPalette::Dark));
    ui->StatusBar1->setAutoFillBackground(true);
    ui->Panel1->setBackgroundRole(QPalette::Button);
    // The user's panel and the indicator start at their widths and grow with
    // their text; the hint panel takes up to its width of what is left, so
    // the window fits small screens. The bar grows with the font.
    for (int width : {350, 1100, 50}) {
        auto* panel = new QLabel(ui->StatusBar1);
        // Only the 1100 entry is the hint panel: it gets a maximum width, an Ignored policy so its
        // text never widens the bar, and stretch 1.
        const bool hints = width == 1100;
        if (hints) {
            panel->setMaximumWidth(width);
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        } else {
            panel->setMinimumWidth(width);
            panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        }
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        ui->StatusBar1->addWidget(panel, hints ? 1 : 0);
        panels_ << panel;
    }
    // The logo is a lowered child of the viewport, so subwindows draw above it; LogoAlign
    // re-centres it on each resize.
    logo_ = new QLabel(ui->MdiArea->viewport());
    logo_->setObjectName(QStringLiteral("Image2"));
    logo_->setPixmap(QPixmap(QStringLiteral(":/logo.png")));
    logo_->resize(logo_->pixmap().size());
    logo_->lower();
    setWindowIcon(QIcon(QStringLiteral(":/program.png")));
    connect(ui->N21, &QMenu::aboutToShow, this, &TFormMainES::updateWindowMenu);
    ui->MdiArea->setActivationOrder(QMdiArea::CreationOrder);

    // Each name must match an action in the menu bar; otherwise action() returns nullptr and
    // connect makes no connection.
    onTriggered("N2", &TFormMainES::N2Click);
    onTriggered("N104", &TFormMainES::N104Click);
    onTriggered("N10", &TFormMainES::N10Click);
    onTriggered("N33", &TFormMainES::N33Click);
    onTriggered("N102", &TFormMainES::N102Click);
    onTriggered("N11", &TFormMainES::N11Click);
    onTriggered("N27", &TFormMainES::N27Click);
    onTriggered("N132", &TFormMainES::N132Click);
    onTriggered("N133", &TFormMainES::N133Click);
    onTriggered("N134", &TFormMainES::N134Click);
    onTriggered("N135", &TFormMainES::N135Click);
    onTriggered("N136", &TFormMainES::N136Click);
    onTriggered("N3", &TFormMainES::N3Click);
    onTriggered("N139", &TFormMainES::N139Click);
    onTriggered("N146", &TFormMainES::N146Click);
    onTriggered("N157", &TFormMainES::N157Click);
    onTriggered("N143", &TFormMainES::N143Click);
    onTriggered("N4", &TFormMainES::N4Click);
    onTriggered("N137", &TFormMainES::N137Click);
    onTriggered("onLine1", &TFormMainES::onLine1Click);
    // Installed on the application, so status tips from every window pass through eventFilter; the
    // destructor removes it.
    qApp->installEventFilter(this);
    FormCreate();
}

TFormMainES::~TFormMainES() {
    qApp->removeEventFilter(this);
}

void TFormMainES::onTriggered(const char* actionName, void (TFormMainES::*handler)()) {
    connect(action(actionName), &QAction::triggered, this,
            [this, handler] { guardCommand([this, handler] { (this->*handler)(); }, this); });
}

QAction* TFormMainES::action(const char* name) const {
    return FindMnuItem(ui->MainMenu1, QString::fromLatin1(name));
}

void TFormMainES::FormCreate() {
    ui->PanelNotice->setText(config_.string(Config::PanelNotice));
    setStatusPanel(0, QStringLiteral("Не авторизованный пользователь"));
    setStatusPanel(1, QStringLiteral("Здесь будут размещаться краткие подсказки"));
}

void TFormMainES::attachDataModule(TDataES& dataModule) {
    dataModule_ = &dataModule;
    // From here on the connection indicator follows the data module's signals.
    connect(&dataModule, &TDataES::connectionOpened, this, [this] { setIndicator(1); });
    connect(&dataModule, &TDataES::connectionClosed, this, [this] { setIndicator(0); });
}

TDataES& TFormMainES::dataModule() const {
    // Commands reached before attachDataModule throw this Exception instead of dereferencing null.
    if (!dataModule_)
        throw Exception(QStringLiteral("Модуль данных не создан"));
    return *dataModule_;
}

void TFormMainES::setIndicator(int image) {
    indicator_ = image;
    // Any value other than 1 shows the disconnected image.
    ui->Image1->setPixmap(QPixmap(image == 1 ? QStringLiteral(":/connected.png")
                                             : QStringLiteral(":/disconnected.png")));
    // repaint draws at once rather than on a later pass of the event loop, so the image changes
    // even during a long-running command.
    ui->Image1->repaint();
}

void TFormMainES::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show runs FormShow; later shows, e.g. after restoring from minimized, leave
    // the menu as sign-in set it.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TFormMainES::FormShow() {
    try {
        enableMenu(false);
    } catch (const Exception&) {
        // The permission table cannot be read when the database was out of
        // reach at start-up; that failure has been reported already, and the
        // signed-out menu lets the user choose another network.
    }
}

void TFormMainES::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LogoAlign();
}

void TFormMainES::LogoAlign() {
    // Integer halving of the outer sizes, as the window frame sees them.
    const QRect outer = frameGeometry();
    // Example: a 1024×768 frame and a 200×100 logo place the logo at (412, 334).
    logo_->move((outer.width() - logo_->width()) / 2, (outer.height() - logo_->height()) / 2);
}

bool TFormMainES::eventFilter(QObject* watched, QEvent* event) {
    // Hints of every menu item and control, in any window, go to panel 1.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // An empty tip is swallowed without clearing the panel, so the last hint stays shown;
        // returning true keeps the tip from reaching any other handler.
        if (!tip.isEmpty())
            setStatusPanel(1, tip);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QMdiArea* TFormMainES::mdiArea() const {
    return ui->MdiArea;
}

QMenuBar* TFormMainES::MainMenu1() const {
    return ui->MainMenu1;
}

void TFormMainES::setStatusPanel(int panel, const QString& text) {
    // Index 0 is the user's panel and 1 the hints; at() expects an index within the three panels.
    panels_.at(panel)->setText(text);
}

QString TFormMainES::statusPanel(int panel) const {
    return panels_.at(panel)->text();
}

QMdiSubWindow* TFormMainES::addChild(QWidget* window) {
    // Both the widget and its subwindow delete themselves on close, so closing a child frees it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The size is read before the widget is wrapped and shown, and it is passed to
    // startGrownToContent as the starting size.
    const QSize drawn = window->size();
    QMdiSubWindow* sub = ui->MdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    startGrownToContent(*sub, drawn);
    return sub;
}

void TFormMainES::updateWindowMenu() {
    // The actions added at the last opening are removed and deleted first, so the list never shows
    // windows that have closed.
    for (QAction* a : std::as_const(windowListActions_)) {
        ui->N21->removeAction(a);
        delete a;
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> children = ui->MdiArea->subWindowList();
    // With no children the menu keeps only its fixed items, without the separator.
    if (children.isEmpty())
        return;
    windowListActions_ << ui->N21->addSeparator();
    for (QMdiSubWindow* child : children) {
        QAction* a = ui->N21->addAction(child->windowTitle());
        a->setCheckable(true);
        a->setChecked(child == ui->MdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this,
                [this, child] { ui->MdiArea->setActiveSubWindow(child); });
        windowListActions_ << a;
    }
}

void TFormMainES::N2Click() {
    signIn(*this, dataModule());
}

void TFormMainES::N104Click() {
    changePassword(dataModule(), config_, this);
}

void TFormMainES::N10Click() {
    recoverPassword(dataModule(), config_, this);
}

void TFormMainES::N33Click() {
    openCreateRatingFinal(dataModule(), *this);
}

void TFormMainES::N102Click() {
    openGeneralData(dataModule(), this);
}

void TFormMainES::N11Click() {
    openGeneralDataAppend(dataModule(), *this);
}

void TFormMainES::N27Click() {
    openSubjectExp(dataModule(), *this);
}

void TFormMainES::N132Click() {
    ui->MdiArea->cascadeSubWindows();
}

void TFormMainES::N133Click() {
    tile(Qt::Horizontal);
}

void TFormMainES::N134Click() {
    tile(Qt::Vertical);
}

// Horizontal tiling stacks the children as full-width bands, one under the
// other; vertical tiling puts them side by side as full-height columns.
void TFormMainES::tile(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> children;
    // Minimized children keep their place; only the others share the area.
    for (QMdiSubWindow* w : ui->MdiArea->subWindowList())
        if (!w->isMinimized())
            children << w;
    if (children.isEmpty())
        return;
    const QRect area = ui->MdiArea->viewport()->rect();
    const int n = static_cast<int>(children.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = children[i];
        // showNormal comes first so that a maximized child accepts the geometry set next.
        w->showNormal();
        if (orientation == Qt::Horizontal) {
            // Example: a 600-pixel area and 7 windows give bands of 85, and the last takes 600 -
            // 6×85 = 90, absorbing the remainder.
            const int h = area.height() / n;
            w->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            const int wd = area.width() / n;
            w->setGeometry(i * wd, 0, i == n - 1 ? area.width() - i * wd : wd, area.height());
        }
    }
}

void TFormMainES::N135Click() {
    const QList<QMdiSubWindow*> children = ui->MdiArea->subWindowList();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->showMinimized();
}

void TFormMainES::N136Click() {
    const QList<QMdiSubWindow*> children = ui->MdiArea->subWindowList();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
}

void TFormMainES::N3Click() {
    close();
}

void TFormMainES::N139Click() {
    TAboutBox about(config_, this);
    about.exec();
}

void TFormMainES::N146Click() {
    Desktop::openUrl(siteUrl(config_));
}

void TFormMainES::N157Click() {
    // The callback closes every child window before the network changes, unlike the sign-in
    // dialog's button, which passes nullptr.
    chooseNetwork(this, dataModule(), [this] { N136Click(); });
}

void TFormMainES::N143Click() {
    openMethod(dataModule(), config_, *this);
}

void TFormMainES::N4Click() {
    checkForUpdate(dataModule(), config_, this);
}

void TFormMainES::N137Click() {
    openManual(config_);
}

void TFormMainES::onLine1Click() {
    openOnlineHelp(config_);
}
