// The radio group: the item index from code (also out of range, also before the
// items exist) and the clicks that only the user fires.

#include "ui/RadioGroup.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

class TestRadioGroup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemIndexFromCode_data() {
        QTest::addColumn<bool>("beforeItems");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selected");
        QTest::addRow("first") << false << 0 << 0;
        QTest::addRow("last") << false << 2 << 2;
        // Indices past the last clamp to the last item (2 of the three), while any index below 0
        // gives -1, no selection.
        QTest::addRow("one past the last") << false << 3 << 2;
        QTest::addRow("far past the last") << false << 11 << 2;
        QTest::addRow("below 0") << false << -1 << -1;
        QTest::addRow("far below 0") << false << -7 << -1;
        QTest::addRow("before the items, in range") << true << 1 << 1;
        QTest::addRow("before the items, past the last") << true << 5 << 2;
        QTest::addRow("before the items, below 0") << true << -1 << -1;
    }
    void itemIndexFromCode() {
        QFETCH(bool, beforeItems);
        QFETCH(int, index);
        QFETCH(int, selected);
        RadioGroup group;
        group.setColumns(2);
        QSignalSpy clicks(&group, &RadioGroup::clicked);
        // With beforeItems, the index is set on a group that has no items yet. It must still take
        // effect once setItems runs, clamped like the other rows.
        if (beforeItems) {
            group.setItemIndex(index); // as a form sets its properties
            group.setItems({"a", "b", "c"});
        } else {
            group.setItems({"a", "b", "c"});
            group.setItemIndex(1); // a selection that the next call replaces
            group.setItemIndex(index);
        }
        QCOMPARE(group.itemIndex(), selected);
        // Setting the index from code emits no clicked signal in any of these rows.
        QCOMPARE(clicks.count(), 0);
    }

    void emptyGroupSelectsNothing() {
        RadioGroup group;
        group.setItemIndex(3);
        // On a group that never gets items, the index set from code reads back as -1, not 3.
        QCOMPARE(group.itemIndex(), -1);
    }

    void onlyTheUserFiresClicked() {
        RadioGroup group;
        group.setItems({"a", "b", "c"});
        group.setColumns(2);
        QSignalSpy clicks(&group, &RadioGroup::clicked);
        group.setItemIndex(2);
        group.show();
        // The earlier setItemIndex(2) fired nothing. This single user click fires clicked once
        // with the button's index 0 and moves the selection to it.
        QTest::mouseClick(group.button(0), Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks[0][0].toInt(), 0);
        QCOMPARE(group.itemIndex(), 0);
    }
};

QTEST_MAIN(TestRadioGroup)
#include "test_radiogroup.moc"
