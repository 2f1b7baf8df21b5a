// The column pickers on the main window: refill after a load and after a
// structural change, the header-click sync, the check-list menu, and a few
// commands of the column pages run through their buttons.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/column_edit_page.h"
#include "ui/pages/column_pages.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/join_split_page.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::records;
using rivel::ui::test::WindowEnv;

namespace {

// Collects the text of every entry of a combo box, in order, so a whole picker can be compared
// with one QStringList.
QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Turns each row's check state into "x" for checked or "-" otherwise. For example, three rows with
// only the middle one checked give {"-", "x", "-"}.
QStringList checks(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked ? "x" : "-");
    return out;
}

// Clicks the header section of `column`. sectionViewportPosition gives the section's left edge in
// viewport coordinates, so the point 5 pixels right of it lies inside that section. The point sits
// halfway down the header's height.
void pressHeader(MainForm& form, int column, Qt::MouseButton button) {
    QHeaderView* header = form.grid()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mousePress(header->viewport(), button, {}, at);
    QTest::mouseRelease(header->viewport(), button, {}, at);
}

}  // namespace

// Each slot starts from init's window, loaded with a file of three columns and two records under a
// header line. Slots change that window and never reload it themselves, except
// wideFileFillsListsWhenTheyAreShown.
class ColumnPickersTest : public QObject {
    Q_OBJECT
private slots:
    // A new environment is made for every slot, so no setting or file carries over. The column
    // pages must be found, or nothing below can run. The window is shown before the load, and
    // refillAfterLoad expects the delete list to be filled right after it.
    void init() {
        env = std::make_unique<WindowEnv>();
        form = env->form();
        pages = columnPagesOf(*form);
        QVERIFY(pages);
        form->show();
        // The file "a,b,c" plus two records gives each picker three captions.
        form->LoadFile(env->write("f.csv", "a,b,c\n1,2,3\n4,5,6\n"), false);
    }
    // The window is released before the environment that created it.
    void cleanup() {
        form.reset();
        env.reset();
    }

    void refillAfterLoad() {
        ColumnPickers& p = *pages->pickers;
        const QStringList captions{"Column 1", "Column 2", "Column 3"};
        // Each of these nine boxes lists "Column n" captions, not the header line's a, b, c. After
        // a load, each box points at the first column.
        for (auto slot : {ColumnPickers::CBColEdit, ColumnPickers::CBCol1Join, ColumnPickers::CBCol2Join,
                          ColumnPickers::CBSplitCol, ColumnPickers::CBSplitColNumeric, ColumnPickers::CBSplitColText,
                          ColumnPickers::cbSourceCol, ColumnPickers::cbTargetCol, ColumnPickers::CBColToStart}) {
            QCOMPARE(items(p.choice(slot)), captions);
            QCOMPARE(p.choice(slot)->currentIndex(), 0);
        }
        // After a load the delete check list has nothing checked and its focus on row 0. The jump
        // list has one row per column.
        QListWidget* del = p.list(ColumnPickers::cbColDelCols);
        QCOMPARE(checks(del), (QStringList{"-", "-", "-"}));
        QCOMPARE(del->currentRow(), 0);
        QCOMPARE(p.list(ColumnPickers::lbColumnJump)->count(), 3);
    }

    // Adding a column is a structural change. Every picker is refilled: the check mark set on row
    // 1 is cleared, and the edit box returns to index 0 although it was set to 2.
    void structuralChangeRefillsAndUnchecks() {
        ColumnPickers& p = *pages->pickers;
        QListWidget* del = p.list(ColumnPickers::cbColDelCols);
        del->item(1)->setCheckState(Qt::Checked);
        p.choice(ColumnPickers::CBColEdit)->setCurrentIndex(2);
        pages->columnEdit->EditColValue->setText("x");
        pages->columnEdit->BtnAddColumn->click();
        // The added value goes to every record, the header line included.
        QCOMPARE(records(*form), (QStringList{"a,b,c,x", "1,2,3,x", "4,5,6,x"}));
        QCOMPARE(checks(del), (QStringList{"-", "-", "-", "-"}));
        QCOMPARE(items(p.choice(ColumnPickers::CBColEdit)).last(), QString("Column 4"));
        QCOMPARE(p.choice(ColumnPickers::CBColEdit)->currentIndex(), 0);
    }

    // A file of many columns: the boxes share one list of captions, and a list
    // is filled only once it is on screen (or a command needs all of it).
    void wideFileFillsListsWhenTheyAreShown() {
        // Ten times kFillAtOnce columns, named c0 to cN-1, so the lists are far longer than what
        // is filled at once. The same line is written twice: a header and one record.
        const int columns = ColumnPickers::kFillAtOnce * 10;
        QByteArray line = "c0";
        for (int c = 1; c < columns; ++c)
            line += ",c" + QByteArray::number(c);
        // Page 0 is made current before the load, so the delete list on page 1 is off screen while
        // the pickers are refilled.
        form->taskPages()->setCurrentIndex(0);
        form->LoadFile(env->write("wide.csv", line + "\n" + line + "\n"), false);
        ColumnPickers& p = *pages->pickers;

        QComboBox* edit = p.choice(ColumnPickers::CBColEdit);
        QCOMPARE(edit->count(), columns);
        QCOMPARE(edit->itemText(columns - 1), QString("Column %1").arg(columns));
        QCOMPARE(edit->currentIndex(), 0);
        QCOMPARE(p.choice(ColumnPickers::CBSplitCol)->model(), edit->model());  // one list for all boxes

        QListWidget* del = p.list(ColumnPickers::cbColDelCols);  // on page 1, not on screen
        // The hidden list stays empty even though the combo boxes already hold every caption.
        QCOMPARE(del->count(), 0);
        form->taskPages()->setCurrentIndex(1);
        // The fill finishes over later turns of the event loop. QTRY keeps the loop running until
        // the count reaches `columns`, or fails after 20000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(del->count(), columns, 20000);
        QCOMPARE(del->currentRow(), 0);
        QCOMPARE(del->item(columns - 1)->checkState(), Qt::Unchecked);
        QTRY_COMPARE_WITH_TIMEOUT(p.list(ColumnPickers::lbColumnJump)->count(), columns, 20000);

        // Refilled while hidden: a command on the list fills it to the end first.
        form->taskPages()->setCurrentIndex(0);
        // A refresh while the list is hidden empties it again.
        form->RefreshColumns();
        QCOMPARE(del->count(), 0);
        // Select All needs every row, so the hidden list is filled to the end at once, with no
        // waiting. Then every column is checked.
        p.SelectAll1->trigger();
        QCOMPARE(del->count(), columns);
        QCOMPARE(ColumnPickers::checkedColumns(del).size(), std::size_t(columns));
        // A header click past the filled part still moves the list's focus.
        form->RefreshColumns();
        p.SyncPickersToColumn(columns - 1);
        QCOMPARE(del->currentRow(), columns - 1);
    }

    // Both mouse buttons are run, so a right click on the header syncs the pickers just like a
    // left click.
    void headerClickSyncsThePickers_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }
    // A click on header section 2 moves the three synced boxes and the delete list's focus to
    // column 2. The check marks stay as they were.
    void headerClickSyncsThePickers() {
        QFETCH(int, button);
        ColumnPickers& p = *pages->pickers;
        QListWidget* del = p.list(ColumnPickers::cbColDelCols);
        del->item(0)->setCheckState(Qt::Checked);
        pressHeader(*form, 2, Qt::MouseButton(button));
        for (auto slot : {ColumnPickers::CBColEdit, ColumnPickers::CBSplitCol, ColumnPickers::CBSplitColText})
            QCOMPARE(p.choice(slot)->currentIndex(), 2);
        QCOMPARE(p.choice(ColumnPickers::CBCol1Join)->currentIndex(), 0);  // not one of the synced boxes
        QCOMPARE(del->currentRow(), 2);
        QCOMPARE(checks(del), (QStringList{"x", "-", "-"}));  // focus only, no check mark changed

        // While sortRunning reports true, a header click moves nothing: the edit box stays at 2,
        // not 1.
        p.sortRunning = [] { return true; };
        pressHeader(*form, 1, Qt::LeftButton);
        QCOMPARE(p.choice(ColumnPickers::CBColEdit)->currentIndex(), 2);
    }

    // Until some list is pressed, the menu acts on the delete list. A second list registered under
    // cbColDateFormat is filled by pages->refill(), here with three rows.
    void checkListMenuActsOnTheLastPressedList() {
        ColumnPickers& p = *pages->pickers;
        QListWidget* del = p.list(ColumnPickers::cbColDelCols);
        QCOMPARE(p.menuTarget(), del);  // before any press
        auto* other = new QListWidget(form.get());
        p.add(ColumnPickers::cbColDateFormat, other);
        pages->refill();
        del->item(0)->setCheckState(Qt::Checked);

        // Reverse Selection flips only the menu target's checks; the other list stays unchecked.
        p.ReverseSelection1->trigger();
        QCOMPARE(checks(del), (QStringList{"-", "x", "x"}));
        QCOMPARE(checks(other), (QStringList{"-", "-", "-"}));

        // A right press on the other list makes it the menu target. The next commands act on it
        // alone, and the delete list keeps its reversed checks.
        QTest::mousePress(other->viewport(), Qt::RightButton, {}, other->visualItemRect(other->item(0)).center());
        QCOMPARE(p.menuTarget(), other);
        p.SelectAll1->trigger();
        QCOMPARE(checks(other), (QStringList{"x", "x", "x"}));
        p.DeSelectAll1->trigger();
        QCOMPARE(checks(other), (QStringList{"-", "-", "-"}));
        QCOMPARE(checks(del), (QStringList{"-", "x", "x"}));
        // The menu holds exactly three commands, with Select All first.
        QCOMPARE(p.checkListMenu()->actions().size(), 3);
        QCOMPARE(p.checkListMenu()->actions().at(0)->text(), QString("Select All"));
    }

    // The answers are used in order, one per box. Nothing checked gives a notice, all checked
    // gives a refusal, and one checked column asks for confirmation twice: No keeps every record,
    // Yes removes column b.
    void deleteColumnsAsksAndRefuses() {
        ColumnPickers& p = *pages->pickers;
        ScopedMessageBoxAnswers answers({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No, QMessageBox::Yes});
        pages->columnEdit->BtnDeleteColumns->click();  // nothing checked
        p.SelectAll1->trigger();
        pages->columnEdit->BtnDeleteColumns->click();  // all checked
        p.DeSelectAll1->trigger();
        p.list(ColumnPickers::cbColDelCols)->item(1)->setCheckState(Qt::Checked);
        pages->columnEdit->BtnDeleteColumns->click();  // answered No
        QCOMPARE(records(*form), (QStringList{"a,b,c", "1,2,3", "4,5,6"}));
        pages->columnEdit->BtnDeleteColumns->click();  // answered Yes
        QCOMPARE(answers.texts(), (QStringList{"Select one or more columns to delete", "You cannot delete all columns",
                                               "Are you sure to delete the selected columns",
                                               "Are you sure to delete the selected columns"}));
        QCOMPARE(records(*form), (QStringList{"a,c", "1,3", "4,6"}));
        // ColumnCount follows the deletion, and Undo brings column b back in every record.
        QCOMPARE(form->document().ColumnCount, std::size_t(2));
        form->ActUndo->trigger();
        QCOMPARE(records(*form), (QStringList{"a,b,c", "1,2,3", "4,5,6"}));
    }

    // Dragging header section 0 to position 2 changes only the view, but it marks the document
    // modified and enables the button. Clicking the button rewrites the records in the shown order
    // b, c, a. It then resets the header to its natural order and disables the button again.
    void headerDragThenSetNewColumnOrder() {
        QVERIFY(!form->BtnNewColumnOrder->isEnabled());
        form->grid()->horizontalHeader()->moveSection(0, 2);
        QVERIFY(form->BtnNewColumnOrder->isEnabled());
        QVERIFY(form->document().Modified);
        form->BtnNewColumnOrder->click();
        QCOMPARE(records(*form), (QStringList{"b,c,a", "2,3,1", "5,6,4"}));
        QVERIFY(!form->BtnNewColumnOrder->isEnabled());
        QCOMPARE(form->grid()->horizontalHeader()->logicalIndex(0), 0);
    }

    // Only the selected record 1 gets "v" in column 1. Record 1 is still the only selection
    // afterwards.
    void editColumnOnSelectedRowsKeepsThemSelected() {
        form->grid()->selectOnlyRow(1);
        pages->columnEdit->CBSelRows->setChecked(true);
        pages->columnEdit->CBColEdit->setCurrentIndex(1);
        pages->columnEdit->EditCol->setText("v");
        pages->columnEdit->BtnEditCol->click();
        QCOMPARE(records(*form), (QStringList{"a,b,c", "1,v,3", "4,5,6"}));
        QCOMPARE(form->grid()->selectedRowList(), std::vector<int>{1});
        QVERIFY(form->timeText().startsWith("changed in: "));
    }

    // Columns 0 and 1 are joined with "-" between them. Splitting at "-" then keeps the separator
    // at the end of the first part: "a-b" becomes "a-" and "b". The column count returns to three,
    // and the split box shows three captions again.
    void splitAndJoinThroughThePage() {
        JoinSplitPage& page = *pages->joinSplit;
        page.CBCol1Join->setCurrentIndex(0);
        page.CBCol2Join->setCurrentIndex(1);
        page.CBAddTextJoin->setChecked(true);
        page.EditJoin->setText("-");
        page.BtnJoinColumns->click();
        QCOMPARE(records(*form), (QStringList{"a-b,c", "1-2,3", "4-5,6"}));
        page.CBSplitColText->setCurrentIndex(0);
        page.EditSplitText->setText("-");
        page.BtnSplitText->click();
        QCOMPARE(records(*form), (QStringList{"a-,b,c", "1-,2,3", "4-,5,6"}));
        QCOMPARE(page.CBSplitColText->count(), 3);
    }

    // The typed name replaces "Column" in every caption and is kept in the name box's list.
    // Inserting the names adds a line of the three captions, with a trailing separator, on top.
    // That makes four rows, and Undo is not armed.
    void columnNameAddAndInsert() {
        form->CBColName->setCurrentText("Field");
        pages->BtnAddColName->click();
        QCOMPARE(items(pages->pickers->choice(ColumnPickers::CBColEdit)),
                 (QStringList{"Field 1", "Field 2", "Field 3"}));
        QVERIFY(form->CBColName->findText("Field") >= 0);
        pages->BtnInsertColName->click();
        QCOMPARE(records(*form).first(), QString("Field 1,Field 2,Field 3,"));
        QCOMPARE(form->grid()->model()->rowCount(), 4);
        QVERIFY(!form->document().UndoArmed);
    }

private:
    std::unique_ptr<WindowEnv> env;
    std::unique_ptr<MainForm> form;
    // Set in init and used by every slot; it belongs to the window, not to the test.
    ColumnPages* pages = nullptr;
};

QTEST_MAIN(ColumnPickersTest)
#include "column_pickers_test.moc"
