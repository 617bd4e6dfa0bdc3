// The dataset model under a real grid on the test server: writes through the
// update target, refused writes that keep the typed text, rebuilds with an
// editor open, failed reopens that keep the rows.

#include "data/ADataES.h"
#include "data/Config.h"
#include "data/DatasetModel.h"
#include "core/Errors.h"
#include "tests/support/TestDatabase.h"
#include "ui/DatasetGrid.h"
#include "ui/MessageBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestModel : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    std::unique_ptr<TDataES> dm;
    std::unique_ptr<Dataset> works;
    std::unique_ptr<DatasetModel> model;
    std::unique_ptr<DatasetGrid> grid;

    static QStringList worksOf(int olympiad) {
        return {"SELECT `id`, `classStudy`, `result` FROM `kes_application`",
                QStringLiteral("WHERE `educationlListID`=%1").arg(olympiad), "order by `id`"};
    }
    double stored(int id) {
        return db
            .scalar(QStringLiteral("SELECT `result` FROM `kes_application` WHERE `id`=%1").arg(id))
            .toDouble();
    }
    QModelIndex result(int row) const { return model->index(row, model->column("result")); }
    // Opens the editor on a result cell and types into it.
    QLineEdit* typeInto(int row, const QString& text) {
        grid->setCurrentIndex(result(row));
        grid->edit(result(row));
        auto* editor = qobject_cast<QLineEdit*>(grid->openEditor());
        if (editor) {
            // keyClicks knows Latin keys only; insert() types like a paste.
            editor->selectAll();
            editor->insert(text);
        }
        return editor;
    }

private Q_SLOTS:
    void initTestCase() { MessageBox::setRecording(true); }
    void init() {
        db.reset({QStringLiteral("data/fixture.sql")});
        Config::instance().openTemporary();
        db.configure(Config::instance());
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        dm = std::make_unique<TDataES>(Config::instance());
        dm->DataModuleCreate();
        works = std::make_unique<Dataset>(dm->FDConnection1(), "works");
        works->SQL() = worksOf(10);
        model = std::make_unique<DatasetModel>(*works);
        model->setUpdateTarget("`" + db.name() + "`.`kes_application`", "id", {"result"});
        model->setHidden({"id"});
        model->open();
        grid = std::make_unique<DatasetGrid>();
        grid->setDatasetModel(model.get());
        grid->show();
        MessageBox::takeRecorded();
    }
    void cleanup() {
        grid.reset();
        model.reset();
        works.reset();
        dm.reset();
        QLocale::setDefault(QLocale::c());
    }

    void onlyTheTargetFieldIsEditable() {
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->field(0), QString("classStudy"));
        QVERIFY(model->flags(result(0)) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        // The editor starts with the regional text of the stored number.
        QCOMPARE(model->data(result(1), Qt::EditRole).toString(), QString("7,5"));
    }

    void typedValueIsWrittenAndShown() {
        QLineEdit* editor = typeInto(0, "8,5");
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!grid->openEditor()); // the grid commits after the key
        QCOMPARE(stored(500), 8.5);
        QCOMPARE(model->data(result(0)).toDouble(), 8.5);
        QVERIFY(!model->hasPending());
        QVERIFY(MessageBox::takeRecorded().isEmpty());
    }

    // A refused value stays in its cell and comes back in the editor; the
    // message arrives after the editor's commit, not inside it.
    void refusedValueKeepsTheTypedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "восемь"
                                      << "\"восемь\" не является числом";
        QTest::newRow("point on a comma system") << "4.5"
                                                 << "\"4.5\" не является числом";
    }
    void refusedValueKeepsTheTypedText() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QSignalSpy failed(model.get(), &DatasetModel::writeFailed);
        // Refused inside the call, reported after it.
        QVERIFY(!model->setData(result(0), typed));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(model->data(result(0)).toString(), typed);
        QTRY_COMPARE(failed.count(), 1);
        MessageBox::takeRecorded();
        // Typed into the grid.
        QTest::keyClick(typeInto(1, typed), Qt::Key_Return);
        QTRY_COMPARE(failed.count(), 2);
        QCOMPARE(model->data(result(1)).toString(), typed);
        const auto boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, message);
        auto* editor = qobject_cast<QLineEdit*>(grid->openEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed);
        QCOMPARE(stored(501), 7.5);
        // Corrected in the reopened editor, it is stored; the first cell's
        // typed text is written with the next reload.
        editor->setText("6,25");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(stored(501), 6.25);
        QVERIFY(model->hasPending());
        QVERIFY(model->setData(result(0), "1,5"));
        QVERIFY(!model->hasPending());
    }

    void writeThatMatchesNoRowIsAnError() {
        db.exec("DELETE FROM `kes_application` WHERE `id`=500");
        QSignalSpy failed(model.get(), &DatasetModel::writeFailed);
        QVERIFY(!model->setData(result(0), "9"));
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(failed.first().at(2).toString().startsWith("Запись больше не существует"));
        // Nothing is left waiting for a row that is gone.
        QVERIFY(!model->hasPending());
        // The same value again is no error: found rows count, not changed ones.
        QVERIFY(model->setData(result(1), "7,5"));
    }

    void rebuildCommitsTheOpenEditorFirst() {
        typeInto(0, "9");
        QVERIFY(grid->openEditor());
        model->rebuild(worksOf(12));
        QCOMPARE(stored(500), 9.0);
        QVERIFY(!grid->openEditor());
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->data(result(0)).toDouble(), 3.0);
    }

    // What cannot be written blocks the rebuild: rows, text and typed value
    // all stay, and no second box comes after the error.
    void rebuildRefusedWhileATypedValueCannotBeWritten() {
        typeInto(0, "девять");
        const QStringList before = works->SQL();
        QVERIFY_THROWS_EXCEPTION(Exception, model->rebuild(worksOf(12)));
        QCOMPARE(works->SQL(), before);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->data(result(0)).toString(), QString("девять"));
        QCoreApplication::processEvents();
        QVERIFY(MessageBox::takeRecorded().isEmpty());
    }

    void failedReopenKeepsTheRows() {
        grid->setCurrentIndex(model->index(1, 0));
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        const QStringList before = works->SQL();
        QVERIFY_THROWS_EXCEPTION(EDbEngineError, model->rebuild({"SELECT nonsense FROM nowhere"}));
        QVERIFY_THROWS_EXCEPTION(EDbEngineError, [&] {
            works->SQL().last() = "order by `nosuch`";
            model->open();
        }());
        works->SQL() = before;
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(model->data(result(1)).toDouble(), 7.5);
    }

    void sortReplacesTheOrderLine() {
        model->sort(model->column("result"));
        QCOMPARE(works->SQL().last(), QString("ORDER BY result"));
        QCOMPARE(model->data(result(0)).toDouble(), 0.0);
        QCOMPARE(model->data(result(1)).toDouble(), 7.5);
    }

    void refreshRowReadsTheStoredValue() {
        db.exec("UPDATE `kes_application` SET `result`=4 WHERE `id`=501");
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        model->refreshRow(1);
        QCOMPARE(model->data(result(1)).toDouble(), 4.0);
        QCOMPARE(changed.count(), 1);
        db.exec("DELETE FROM `kes_application` WHERE `id`=501");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, model->refreshRow(1));
    }

    void rowBackgroundAndAlignment() {
        model->setRowBackground([](const Dataset& ds, int row) {
            return ds.value(row, ds.fieldIndex("result")).toDouble() != 0
                       ? QVariant(QColor(0xC0C0C0))
                       : QVariant();
        });
        model->setAlignment("classStudy", Qt::AlignCenter);
        QCOMPARE(model->data(model->index(0, 0), Qt::BackgroundRole), QVariant());
        QCOMPARE(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>(),
                 QColor(0xC0C0C0));
        QCOMPARE(model->data(model->index(1, 0), Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
    }
};

QTEST_MAIN(TestModel)
#include "test_model.moc"
