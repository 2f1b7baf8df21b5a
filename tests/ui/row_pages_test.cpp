// The row commands in the window: header-click sorting and its directions,
// the filter's paint and its commands, duplicates, the global search, the
// column search window and the jumps.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "files/ini_file.h"
#include "ui/column_search_window.h"
#include "ui/csv_list_view.h"
#include "ui/history_combo_box.h"
#include "ui/jump_commands.h"
#include "ui/main_form.h"
#include "ui/text_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/filter_dups_page.h"
#include "ui/pages/row_pages.h"
#include "ui/pages/search_groups.h"
#include "ui/sort_commands.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::records;
using rivel::ui::test::WindowEnv;

namespace {

// Presses and releases at one point, 5 pixels inside the column's left edge and halfway down the
// header, in viewport coordinates. sectionViewportPosition already allows for horizontal
// scrolling, so the header receives an ordinary click on that column with the chosen button.
void clickHeader(MainForm& form, int column, Qt::MouseButton button) {
    QHeaderView* header = form.grid()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mousePress(header->viewport(), button, {}, at);
    QTest::mouseRelease(header->viewport(), button, {}, at);
}

// Which rows the grid paints as filter matches.
QList<int> marked(MainForm& form) {
    QList<int> rows;
    QAbstractItemModel* model = form.grid()->model();
    // Only column 0 is read. A row counts as marked only when its first cell's background equals
    // plain Qt::yellow; any other colour, or no background at all, leaves the row out.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->data(model->index(r, 0), Qt::BackgroundRole).value<QColor>() == QColor(Qt::yellow))
            rows << r;
    return rows;
}

// Returns the rows that are selected as whole rows, because selectionModel()->selectedRows()
// reports only rows whose every column is selected. They are sorted ascending so comparisons do
// not depend on the order of selection.
QList<int> selectedRows(MainForm& form) {
    QList<int> rows;
    for (const QModelIndex& i : form.grid()->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

// Qt Test calls init before each private slot and cleanup after it, so every case starts with a
// new WindowEnv and MainForm. rows is looked up from that form and is not owned here.
class RowPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        env = std::make_unique<WindowEnv>();
        form = env->form();
        // rows is only used while form is alive. QVERIFY makes init fail when the form has no row
        // pages, and then the case does not run.
        rows = rowPagesOf(*form);
        QVERIFY(rows);
        form->show();
    }
    void cleanup() {
        // The form is destroyed before the environment. Destroying the form writes the column
        // search window's placement into the environment's settings file, which the last case
        // reads back, so the environment must still exist at that point.
        form.reset();
        env.reset();
    }

    void headerClicksSortAscendingDescendingAscending() {
        form->LoadFile(env->write("f.csv", "2,b\n1,c\n3,a\n"), false);
        // With this action checked, a header click sorts. The next case shows that unchecking it
        // clears sKol, and clicks then stop reordering.
        form->ActColumnSort->setChecked(true);
        // Catches any message box the sort raises, so that no box blocks the run.
        ScopedMessageBoxAnswers answers;
        // The first click on column 1 sorts ascending by the letters a, b, c, giving 3,a then 2,b
        // then 1,c. Each further click on the same column flips the direction.
        clickHeader(*form, 1, Qt::LeftButton);
        QCOMPARE(records(*form), (QStringList{"3,a", "2,b", "1,c"}));
        QCOMPARE(form->statusText().trimmed(), QString("sorting is ready"));
        QVERIFY(form->timeText().startsWith("Sorted in: "));
        // A sort counts as an edit, so the document is marked modified.
        QVERIFY(form->document().Modified);
        clickHeader(*form, 1, Qt::LeftButton);
        QCOMPARE(records(*form), (QStringList{"1,c", "2,b", "3,a"}));
        clickHeader(*form, 1, Qt::LeftButton);
        QCOMPARE(records(*form), (QStringList{"3,a", "2,b", "1,c"}));
        clickHeader(*form, 0, Qt::LeftButton);  // another column starts ascending
        QCOMPARE(records(*form), (QStringList{"1,c", "2,b", "3,a"}));
        // Undo reverts only the last sort, the one on column 0, and restores the column-1
        // ascending order.
        form->UndoCommand();
        QCOMPARE(records(*form), (QStringList{"3,a", "2,b", "1,c"}));
    }

    void theChosenButtonSortsTheOtherOnlyTurnsTheDirection() {
        form->LoadFile(env->write("f.csv", "b\nc\na\n"), false);
        form->ActColumnSort->setChecked(true);
        // With sLC cleared, the left button only sets the direction and the right button sorts. A
        // right click on the same column also flips the direction, so b, c, a comes out as c, b,
        // a.
        form->settings().sLC = false;
        clickHeader(*form, 0, Qt::LeftButton);  // direction: ascending, no sort
        QCOMPARE(records(*form), (QStringList{"b", "c", "a"}));
        clickHeader(*form, 0, Qt::RightButton);  // same column again: descending, sorted
        QCOMPARE(records(*form), (QStringList{"c", "b", "a"}));
        // Unchecking column sorting clears sKol in the settings, and after that even a right click
        // leaves c, b, a as it is.
        form->ActColumnSort->setChecked(false);
        QVERIFY(!form->settings().sKol);
        clickHeader(*form, 0, Qt::RightButton);
        QCOMPARE(records(*form), (QStringList{"c", "b", "a"}));
    }

    void globalSortFlipsAndKeepsTheCaptionRow() {
        // The first row becomes a caption row. Both sorts keep name,n on top and order only the
        // rows below it.
        form->CBUseFirstRow->click();
        form->LoadFile(env->write("f.csv", "name,n\nb,1\na,2\n"), false);
        // The first trigger sorts ascending (a,2 before b,1) and the second trigger reverses that
        // order.
        form->ActGlobalSort->trigger();
        QCOMPARE(records(*form), (QStringList{"name,n", "a,2", "b,1"}));
        form->ActGlobalSort->trigger();
        QCOMPARE(records(*form), (QStringList{"name,n", "b,1", "a,2"}));
        QVERIFY(form->timeText().startsWith("Global Sorted in: "));
    }

    void filterPaintsAsTheUserTypes() {
        form->LoadFile(env->write("f.csv", "id,x\n1,abc\n2,\n3,ABD\n4\n"), false);
        // The rows are 0 id,x, 1 1,abc, 2 2 with an empty field, 3 3,ABD and 4 4. The filter
        // matches case-insensitively until CBCaseSensFilter is clicked.
        FilterDupsPage& page = *rows->filterDups;
        page.EditFilter->setEditText("ab");
        QCOMPARE(marked(*form), QList<int>{});  // the filter is off
        page.CBSetFilter->click();
        // With the filter on, "ab" is found in both abc and ABD, so rows 1 and 3 are painted.
        QCOMPARE(marked(*form), (QList<int>{1, 3}));
        page.EditFilter->setEditText("abc");
        QCOMPARE(marked(*form), (QList<int>{1}));
        // Case sensitive from here on. "ABD" matches only row 3, and reversing marks every other
        // row: 0, 1, 2 and 4.
        page.CBCaseSensFilter->click();
        page.EditFilter->setEditText("ABD");
        QCOMPARE(marked(*form), (QList<int>{3}));
        page.CBReverseFilter->click();
        QCOMPARE(marked(*form), (QList<int>{0, 1, 2, 4}));
        page.EditFilter->setEditText("");  // whole record, Global, empty: no mark either way
        QCOMPARE(marked(*form), QList<int>{});
        page.CBReverseFilter->click();
        // Switches from the whole record to a single column. Item 1 of lbColFilter is column x,
        // and the text is still empty.
        page.CBColumnFilter->click();
        page.lbColFilter->setCurrentRow(1);
        // setCurrentRow does not emit itemClicked, so the signal is emitted by hand to reach the
        // page's click handling.
        page.lbColFilter->itemClicked(page.lbColFilter->item(1));
        // the empty field; row 4 lacked the column until the grid padded it for showing
        QCOMPARE(marked(*form), (QList<int>{2, 4}));
        // In exact mode the whole field must equal the text, and the case-sensitive choice is
        // still on. Only row 1, whose field is abc, matches.
        page.RBExact->click();
        page.EditFilter->setEditText("abc");
        QCOMPARE(marked(*form), (QList<int>{1}));
    }

    void deleteAndSaveFilteredItems() {
        const QString path = env->write("f.csv", "id,x\n1,abc\n2,z\n");
        form->LoadFile(path, false);
        FilterDupsPage& page = *rows->filterDups;
        {
            // Before the filter is switched on, delete is refused with a single message box.
            ScopedMessageBoxAnswers answers;
            page.BtnDeleteFiltered->click();
            QCOMPARE(answers.shown.size(), std::size_t(1));
            QCOMPARE(answers.shown[0].text, QString("Enable filter or input filter text or load file"));
        }
        page.CBSetFilter->click();
        page.EditFilter->setEditText("ab");
        const QString target = env->file("out.csv");
        // The hook returns the target only for the expected dialog title. Any other dialog
        // receives an empty name.
        form->fileDialogHook = [&](const QString& title, const QString&) {
            return title == "save CSV file as ..." ? target : QString();
        };
        {
            ScopedMessageBoxAnswers answers;
            page.BtnSaveFiltered->click();
            // Only 1,abc contains "ab". The caption row id,x does not match, so it is not saved.
            // The written record ends in CR LF.
            QCOMPARE(answers.shown.back().text, QString("Saved: 1 items"));
        }
        QCOMPARE(WindowEnv::read(target), QByteArray("1,abc\r\n"));
        {
            // The deletion asks first, and the queued Yes lets it go ahead. Only the matching row
            // is removed.
            ScopedMessageBoxAnswers answers({QMessageBox::Yes});
            page.BtnDeleteFiltered->click();
            QCOMPARE(answers.shown.back().text, QString("Deleted: 1 items"));
        }
        QCOMPARE(records(*form), (QStringList{"id,x", "2,z"}));
    }

    void duplicatesGoBesideTheDocument() {
        const QString path = env->write("f.csv", "a,1\nA,1\nb,2\n");
        form->LoadFile(path, false);
        FilterDupsPage& page = *rows->filterDups;
        // All columns are compared. a,1 and A,1 count as duplicates, so the first of them is kept
        // and A,1 is removed. With cbSameName off, the removed rows are written to duplicates.csv
        // in the document's folder.
        page.CBAllColumns->setChecked(true);
        page.cbSaveDups->setChecked(true);
        page.cbSameName->setChecked(false);
        ScopedMessageBoxAnswers answers;
        page.BtnRemoveDups->click();
        QCOMPARE(answers.shown.back().text, QString("Removed 1 duplicates"));
        QCOMPARE(records(*form), (QStringList{"a,1", "b,2"}));
        QCOMPARE(WindowEnv::read(env->file("duplicates.csv")), QByteArray("A,1\r\n"));
        QCOMPARE(page.EllipsisLabel3->text(), env->file("duplicates.csv"));
        // The text form lists them, captioned with the file, with its "Save Duplicate File" button.
        QCOMPARE(form->textForm()->text(), QString("A,1"));
        QCOMPARE(form->textForm()->windowTitle(), env->file("duplicates.csv"));
        QVERIFY(form->textForm()->duplicatesFlag());
        // After undo the duplicate is back, and removing it again writes duplicates_dup1.csv
        // because duplicates.csv already exists.
        form->UndoCommand();
        page.BtnRemoveDups->click();
        QVERIFY(QFileInfo::exists(env->file("duplicates_dup1.csv")));
        // With no column chosen, the removal is refused with a message and nothing is changed.
        page.CBAllColumns->setChecked(false);
        page.BtnRemoveDups->click();
        QCOMPARE(answers.shown.back().text, QString("There are no columns selected"));
    }

    void globalFindContinuesAndStartsOver() {
        form->LoadFile(env->write("f.csv", "a,b\nx\na,b\n"), false);
        SearchGroups& s = *rows->search;
        // The search ignores case. "A,B" finds record a,b in row 0, and the label counts rows from
        // 1.
        s.EditFind->setEditText("A,B");
        s.BtnFind->click();
        QCOMPARE(selectedRows(*form), QList<int>{0});
        QCOMPARE(s.LFoundAt->text(), QString("found at row: 1"));
        // Each click continues after the last hit: the next one is row 2. Record x does not match.
        s.BtnFind->click();
        QCOMPARE(selectedRows(*form), QList<int>{2});
        {
            ScopedMessageBoxAnswers answers;
            // Past the last match a message is shown, and the selection stays on row 2.
            s.BtnFind->click();
            QCOMPARE(answers.shown.back().text, QString("Search item: A,B not found"));
            QCOMPARE(selectedRows(*form), QList<int>{2});
        }
        // A new search text starts again from the top, so row 0 is found.
        s.EditFind->setEditText("a,");
        s.BtnFind->click();
        QCOMPARE(selectedRows(*form), QList<int>{0});
    }

    void columnSearchFindsNextAndReplaces() {
        // The settings are written before a new form is created, so the column search window takes
        // its placement from them. Assigning to form destroys the form made in init.
        env->writeIni("[seWindow]\nTop=40\nLeft=30\nWidth=500\n");
        form = env->form();
        rows = rowPagesOf(*form);
        form->show();
        form->LoadFile(env->write("f.csv", "1,xABy\n2\n3,ab\n4,Aa\n"), false);
        ColumnSearchWindow& w = *rows->columnSearch;
        QCOMPARE(w.width(), 500);
        form->ActColSearch->trigger();
        QVERIFY(w.isVisible());
        QCOMPARE(w.EditSearch->SaveSection, QString("LV_Search_Items"));  // kept in the settings file
        QCOMPARE(QString::fromStdString(w.EditSearch->iniFile->path()), env->iniPath());
        // There is one entry per document column. Index 1 is the second field: xABy, empty, ab,
        // Aa.
        QCOMPARE(w.CBColumn->count(), 2);
        w.CBColumn->setCurrentIndex(1);
        // Case-insensitive "ab" hits xABy in row 0. After the first hit the button reads "Find
        // next".
        w.EditSearch->setEditText("ab");
        w.BtnFind->click();
        QCOMPARE(selectedRows(*form), QList<int>{0});
        QCOMPARE(w.BtnFind->text(), QString("Find next"));
        QApplication::setActiveWindow(form.get());
        // F3 in the main window continues the same search and reaches row 2 (ab). Row 3 (Aa) has
        // no "ab".
        QTest::keyClick(form.get(), Qt::Key_F3);  // F3 in the main window once the window was opened
        QCOMPARE(selectedRows(*form), QList<int>{2});
        w.CBReplaceAll->setChecked(true);
        // Checking Replace all turns the button into "Replace".
        QCOMPARE(w.BtnFind->text(), QString("Replace"));
        w.EditSearch->setEditText("a");
        w.EditReplace->setEditText("b");
        w.CBCaseSens->setChecked(true);
        w.BtnFind->click();  // replacing ignores case whatever "Case sensitive" says
        // 3,ab and 4,Aa both become bb, while 1,xABy is left as it was, and the status counts 2
        // replacements.
        QCOMPARE(records(*form), (QStringList{"1,xABy", "2", "3,bb", "4,bb"}));
        QCOMPARE(w.StatusBar->text(), QString("Search is ready, 2 items replaced"));
        w.EditSearch->setEditText("zzz");
        w.BtnFind->click();
        QCOMPARE(w.StatusBar->text(), QString("No match found"));
        w.move(70, 80);
        // Destroying the main window takes the search window with it and saves its placement. The
        // width read at start, 500, is written back.
        form.reset();  // the window goes with the main window and writes its place
        IniFile ini(env->iniPath().toStdString());
        QCOMPARE(ini.readInteger("seWindow", "Width", 0), 500);
        QVERIFY(ini.find("seWindow", "Top").has_value());
    }

    void jumpsClampTheRowAndGoToRowOnlyDeselects() {
        form->LoadFile(env->write("f.csv", "a,b\nc,d\ne,f\n"), false);
        // The document has three rows. Row numbers typed into the box are 1-based.
        JumpCommands& j = *rows->jumps;
        struct Case {
            const char* typed;
            QList<int> selected;
            const char* box;
        };
        // The cases run in order. "5" is clamped to 3, which selects row 2. "-2" is clamped to 1.
        // "2" selects row 1. "x" rewrites the box to 1 without moving, so the selection stays on
        // row 1 from the case before.
        for (const Case& c : {Case{"5", {2}, "3"}, Case{"-2", {0}, "1"}, Case{"2", {1}, "2"}, Case{"x", {1}, "1"}}) {
            form->EditGoLine->setText(c.typed);
            j.BtnGoLine->click();
            QCOMPARE(selectedRows(*form), c.selected);
            QCOMPARE(form->EditGoLine->text(), QString(c.box));
        }
        QString shown;
        // The hook stands in for the input prompt. It records the value the prompt is offered and
        // answers "2".
        j.inputHook = [&](const QString& value) {
            shown = value;
            return std::optional<QString>("2");
        };
        form->ActGoRow->trigger();
        QCOMPARE(shown, QString("10"));
        // The answer "2" is 1-based, so grid row 1 is selected.
        QCOMPARE(selectedRows(*form), QList<int>{1});
        j.inputHook = [](const QString&) { return std::optional<QString>("0"); };
        // Answering 0 clears the selection and stores "0" in the nls setting.
        form->ActGoRow->trigger();
        QCOMPARE(selectedRows(*form), QList<int>{});
        QCOMPARE(form->settings().nls, std::string("0"));
    }

    void jumpToColumnScrollsItToTheLeftEdge() {
        // Builds one record with 30 fields, 0 to 29.
        QByteArray wide;
        for (int c = 0; c < 30; ++c)
            wide += (c ? "," : "") + QByteArray::number(c);
        form->LoadFile(env->write("f.csv", wide + "\n"), false);
        JumpCommands& j = *rows->jumps;
        // Column 5 is 1-based. Logical column 4 becomes the leftmost visible section, which is
        // what logicalIndexAt(1) reads.
        j.JumpToColumn("5");
        QHeaderView* header = form->grid()->horizontalHeader();
        QCOMPARE(header->logicalIndexAt(1), 4);
        // 0 is clamped to 1, so the box shows 1 and the grid scrolls back to the first column.
        // Text that is not a number also resets the box to 1.
        j.JumpToColumn("0");
        QCOMPARE(j.EditGoColumn->text(), QString("1"));
        QCOMPARE(header->logicalIndexAt(1), 0);
        j.JumpToColumn("abc");
        QCOMPARE(j.EditGoColumn->text(), QString("1"));
    }

    // The column search window goes after the main window's members: it wrote
    // its placement under a file name read from freed memory (stray files in
    // the working folder).
    void columnSearchPlacementWrittenAfterTheMainWindowGoes_StrayFilesBug() {
        // The given Left and Top must reach the environment's settings file, under seWindow, when
        // the form is destroyed.
        rows->columnSearch->move(123, 45);
        form.reset();
        IniFile ini(env->iniPath().toStdString());
        QCOMPARE(ini.readInteger("seWindow", "Left", -1), 123);
        QCOMPARE(ini.readInteger("seWindow", "Top", -1), 45);
    }

private:
    // Holds the temporary folder and settings file the form works in. It is reset last.
    std::unique_ptr<WindowEnv> env;
    std::unique_ptr<MainForm> form;
    RowPages* rows = nullptr;
};

QTEST_MAIN(RowPagesTest)
#include "row_pages_test.moc"
