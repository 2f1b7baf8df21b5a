// The cell pages on the main window: the enable rules of their controls, the
// field manager's rebuilds, and commands run through their buttons and menus.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "ui/csv_list_view.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/cell_page_parts.h"
#include "ui/pages/cell_pages.h"
#include "ui/pages/column_edit_page.h"
#include "ui/pages/column_pages.h"
#include "ui/pages/date_format_group.h"
#include "ui/pages/fixed_length_page.h"
#include "ui/pages/leading_zeros_page.h"
#include "ui/pages/modify_page.h"
#include "ui/pages/proper_replace_pages.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::records;
using rivel::ui::test::WindowEnv;

namespace {

// Sets one row of a check list to checked, or to unchecked when `on` is false, the way a click on
// its box would, so the page's handlers for that list run.
void check(QListWidget* list, int row, bool on = true) {
    list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The width spin box value of each row control the manager has built, top to bottom; empty while
// no rows are built.
QList<int> managerWidths(FixedLengthPage* page) {
    QList<int> out;
    for (const auto& row : page->rowControls())
        out << row.width->value();
    return out;
}

}  // namespace

// Every test starts from a fresh environment and window, loaded with three records of three
// columns: a number with or without leading zeros, two letters, and a date in one of two forms or
// a plain "x".
class CellPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        env = std::make_unique<WindowEnv>();
        form = env->form();
        pages = cellPagesOf(*form);
        QVERIFY(pages);
        form->show();
        form->LoadFile(env->write("f.csv", "007,ab,3.4.2010\n42,cd,x\n5,ef,1-2-20\n"), false);
    }
    // The window is dropped before the environment it was made from.
    void cleanup() {
        form.reset();
        env.reset();
    }

    // The width button is enabled only while exactly one column of the add list is checked; the
    // delete list's checks are ignored.
    void getFieldWidthFollowsTheAddZerosChecks() {
        LeadingZerosPage* z = pages->leadingZeros;
        QPushButton* button = z->BtnGetFieldWidth;
        check(z->cbColAddZeros, 0);
        QVERIFY(button->isEnabled());
        check(z->cbColAddZeros, 1);
        QVERIFY(!button->isEnabled());
        check(z->cbColDeleteZeros, 2);  // the delete list's marks do not count
        QVERIFY(!button->isEnabled());
        check(z->cbColAddZeros, 0, false);
        QVERIFY(button->isEnabled());

        // Only column 1 is checked here, and its fields "ab", "cd" and "ef" are all two long, so
        // the width read is 2.
        button->click();
        QCOMPARE(z->spCountFieldWidth->value(), 2);
        check(z->cbColAddZeros, 0);
        z->cbSelColAddZeros->RBAll->setChecked(true);
        z->spCountFieldWidth->setValue(7);
        QVERIFY(!button->isEnabled());
        // The slot is called directly, past the disabled button; with two columns checked and
        // "all" chosen, the width falls from 7 to 1.
        z->BtnGetFieldWidthClick();  // not exactly one checked column: 1
        QCOMPARE(z->spCountFieldWidth->value(), 1);
    }

    // Width 4 pads "007" to "0007" and "42" to "0042". Deleting zeros then strips every leading
    // zero, so "0007" becomes "7". Undo takes back only that last step.
    void addAndDeleteZerosThroughThePage() {
        LeadingZerosPage* z = pages->leadingZeros;
        check(z->cbColAddZeros, 0);
        z->spCountFieldWidth->setValue(4);
        z->BtnAddZeros->click();
        QCOMPARE(records(*form), (QStringList{"0007,ab,3.4.2010", "0042,cd,x", "0005,ef,1-2-20"}));
        check(z->cbColDeleteZeros, 0);
        z->BtnDeleteZeros->click();
        QCOMPARE(records(*form), (QStringList{"7,ab,3.4.2010", "42,cd,x", "5,ef,1-2-20"}));
        form->UndoCommand();
        QCOMPARE(records(*form), (QStringList{"0007,ab,3.4.2010", "0042,cd,x", "0005,ef,1-2-20"}));
    }

    // The all-columns and checked-columns boxes each clear the other. Upper case then reaches only
    // column 1 once it is checked.
    void properColumnChoicesExcludeEachOther() {
        ProperPage* p = pages->proper;
        QVERIFY(p->CBAllColumnsProp->isChecked());
        p->CBCheckedColumnsProp->setChecked(true);
        QVERIFY(!p->CBAllColumnsProp->isChecked());
        p->CBAllColumnsProp->setChecked(true);
        QVERIFY(!p->CBCheckedColumnsProp->isChecked());

        // Checked columns with none checked: a message, nothing changes.
        p->CBCheckedColumnsProp->setChecked(true);
        ScopedMessageBoxAnswers answers;
        p->RBUpper->setChecked(true);
        p->BtnProper->click();
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(answers.shown[0].text, QString("Please select some columns"));
        check(p->CBColProp, 1);
        p->BtnProper->click();
        QCOMPARE(records(*form), (QStringList{"007,AB,3.4.2010", "42,CD,x", "5,EF,1-2-20"}));
        // The character-set box starts with four entries, the first being a space and a double
        // quote.
        QCOMPARE(p->CBSetofChar->itemText(0), QString(" \""));  // the four starting sets
        QCOMPARE(p->CBSetofChar->count(), 4);
    }

    // Only the selected record 1 gets the prefix, giving "X-cd". The selection is empty after the
    // command.
    void prefixOnSelectedRows() {
        ModifyPage* m = pages->modify;
        m->TextEdit->setText("X-");
        m->CBPrefixCol->setCurrentIndex(1);
        m->CBUseSelRowsPrefix->setChecked(true);
        form->grid()->selectRow(1);
        m->BtnAddPrefix->click();
        QCOMPARE(records(*form), (QStringList{"007,ab,3.4.2010", "42,X-cd,x", "5,ef,1-2-20"}));
        QVERIFY(form->document().Modified);
        QVERIFY(form->grid()->selectedRecords().empty());
    }

    // In selected mode with no column checked, only a message is shown and the document stays
    // unmodified.
    void dateFormatNeedsAColumnInSelectedMode() {
        DateFormatGroup* d = pages->dateFormat;
        QCOMPARE(d->hcbNewDF->itemText(0), QString("yyyy-mm-dd"));
        QCOMPARE(d->hcbNewDF->count(), 8);
        {
            ScopedMessageBoxAnswers answers;
            d->BtnChangeDateFormat->click();
            QCOMPARE(answers.shown.size(), 1);
            QCOMPARE(answers.shown[0].text, QString("Please Select a Column to Operate on"));
            QVERIFY(!form->document().Modified);
        }
        check(d->cbColDateFormat, 2);
        d->hcbNewDF->setEditText("dd/mm/yyyy");
        d->BtnChangeDateFormat->click();
        // With column 2 and "dd/mm/yyyy", "3.4.2010" becomes "03.04.2010" and "1-2-20" becomes
        // "01-02-2020", each keeping its own separator. The non-date "x" is left as it is.
        QCOMPARE(records(*form), (QStringList{"007,ab,03.04.2010", "42,cd,x", "5,ef,01-02-2020"}));
    }

    // Page 10 is the fixed-length page. Its rows are built the first time it is shown, each with
    // width 65, and leaving and returning keeps an edited width. Adding a column rebuilds all rows
    // at 65.
    void managerRebuildsAfterAddColumn() {
        FixedLengthPage* f = pages->fixedLength;
        QVERIFY(f->rowControls().empty());  // not built before the page is shown
        form->taskPages()->setCurrentIndex(10);
        QCOMPARE(managerWidths(f), (QList<int>{65, 65, 65}));
        f->rowControls()[1].width->setValue(3);
        form->taskPages()->setCurrentIndex(0);
        form->taskPages()->setCurrentIndex(10);
        QCOMPARE(managerWidths(f), (QList<int>{65, 3, 65}));  // no rebuild without a load

        ColumnPages* columns = columnPagesOf(*form);
        columns->columnEdit->EditColValue->setText("v");
        columns->columnEdit->BtnAddColumn->click();
        QCOMPARE(managerWidths(f), (QList<int>{65, 65, 65, 65}));
        QCOMPARE(f->rowControls()[3].caption->text(), QString("Column 4:"));

        f->cbColAddZeros2->setCurrentRow(2);
        f->PegtopIntEdit3->setValue(2);
        // Column 2's widest field, "3.4.2010", is 8 long. Adding 2 to it sets that row to 10, and
        // the leading-zeros width box follows with 8.
        f->BtnAddFieldWidth->click();
        QCOMPARE(f->LMaxWidth->text(), QString("8"));
        QCOMPARE(managerWidths(f), (QList<int>{65, 65, 10, 65}));
        QCOMPARE(pages->leadingZeros->spCountFieldWidth->value(), 8);
    }

    // The manager of a file of 100,000 columns built a row of widgets per
    // column (minutes): only the rows in view exist, and what is set in a row
    // far down reaches the manager.
    void managerOfAWideFileBuildsOnlyTheRowsInView() {
        // One record of 100,000 fields. The manager's model holds a row for every column, while
        // the spin boxes built stay within the viewport height divided by 21, plus two.
        const int columns = 100'000;
        QByteArray line;
        for (int c = 0; c < columns; ++c)
            line += (c ? "," : "") + QByteArray::number(c);
        form->LoadFile(env->write("wide.csv", line + "\n"), false);
        form->taskPages()->setCurrentIndex(10);
        FixedLengthPage* f = pages->fixedLength;
        QCOMPARE(f->manager().rows().size(), std::size_t(columns));
        const int screenful = f->ManagerBox->viewport()->height() / 21 + 2;
        QVERIFY(f->ManagerBox->findChildren<QSpinBox*>().size() <= screenful);

        // A row reached by scrolling to the bottom is edited there. After scrolling back, its
        // width and check survive in the manager's model rather than in widgets.
        QScrollBar* bar = f->ManagerBox->verticalScrollBar();
        bar->setValue(bar->maximum());
        auto inView = f->rowControls();
        QCOMPARE(inView.back().caption->text(), QString("Column 100000:"));
        inView.back().width->setValue(7);
        inView.back().check->setChecked(true);
        bar->setValue(0);
        QVERIFY(f->ManagerBox->findChildren<QSpinBox*>().size() <= screenful);
        QCOMPARE(f->manager().rows().back().width, std::size_t(7));
        QVERIFY(f->manager().rows().back().checked);

        // "Add checked" changes only checked rows: the first row keeps 65, while the last becomes
        // 9 and shows 9 when scrolled into view again.
        f->EditCheckedFields->setValue(9);
        f->BtnAddChecked->click();
        QCOMPARE(f->rowControls().front().width->value(), 65);
        QCOMPARE(f->manager().rows().back().width, std::size_t(9));
        bar->setValue(bar->maximum());
        QCOMPARE(f->rowControls().back().width->value(), 9);
    }

    // Before the page has been shown there are no rows and no file is written. With every width
    // set to 4, shorter fields are padded with spaces, "3.4.2010" is written whole, and each line
    // ends in CRLF.
    void saveFileWithTheManagersWidths() {
        FixedLengthPage* f = pages->fixedLength;
        f->EditOutputFile->setText(env->file("out.txt"));
        f->BtnSaveFixed->click();  // no rows yet: nothing happens
        QVERIFY(!QFileInfo::exists(env->file("out.txt")));
        form->taskPages()->setCurrentIndex(10);
        f->EditAllFields->setValue(4);
        f->BtnAddAll->click();
        f->BtnSaveFixed->click();
        QCOMPARE(WindowEnv::read(env->file("out.txt")),
                 QByteArray("007 ab  3.4.2010\r\n42  cd  x   \r\n5   ef  1-2-20\r\n"));
    }

    void saveWithFixedLengthFromTheMenu() {
        // The file dialog hook returns a path only for this title, and an empty string for any
        // other.
        form->fileDialogHook = [this](const QString& title, const QString&) {
            return title == "save CSV file as fixed ..." ? env->file("menu.txt") : QString();
        };
        form->ActSaveFixed->trigger();
        // Each column is padded to its widest field plus three spaces: column 0 to 6, column 1 to
        // 5. The last field gets no padding.
        QCOMPARE(WindowEnv::read(env->file("menu.txt")),
                 QByteArray("007   ab   3.4.2010\r\n42    cd   x\r\n5     ef   1-2-20\r\n"));
        QVERIFY(!form->document().Modified);
        // After a fixed-length import the variant takes the import's column widths
        // (the first position, then the distance between neighbours), each padded by the gap.
        form->document().FixedLengthOrigin = true;
        // Positions {4, 9} give widths 4 and 5, each plus three, so 7 and 8: "007" followed by
        // four spaces, "ab" followed by six.
        form->document().FixedLengthPositions = {4, 9};
        form->fileDialogHook = [this](const QString&, const QString&) { return env->file("current.txt"); };
        form->ActSaveFixedCurrent->trigger();
        QCOMPARE(WindowEnv::read(env->file("current.txt")),
                 QByteArray("007    ab      3.4.2010\r\n42     cd      x\r\n5      ef      1-2-20\r\n"));
    }

    // Message boxes are answered for the whole test. Trimming leading spaces from the quoted " a "
    // leaves "a ", written without quotes, and undo restores the quoted field.
    void editMenuCommands() {
        ScopedMessageBoxAnswers answers;
        form->LoadFile(env->write("s.csv", "\" a \",b\n"), false);
        form->ActRemoveLeadingSpaces->trigger();
        QCOMPARE(records(*form), (QStringList{"a ,b"}));
        form->UndoCommand();
        QCOMPARE(records(*form), (QStringList{"\" a \",b"}));
        // The second file's one non-ASCII byte is converted, and the record is compared with the
        // byte the test expects.
        form->LoadFile(env->write("o.csv", "K\x84se\n"), false);
        form->ActOemToAnsi->trigger();
        QCOMPARE(form->document().Records[0], std::string_view("K\xE4se"));
    }

private:
    std::unique_ptr<WindowEnv> env;
    std::unique_ptr<MainForm> form;
    // Points into `form`, so it is valid only while that window lives; each init sets it again.
    CellPages* pages = nullptr;
};

QTEST_MAIN(CellPagesTest)
#include "cell_pages_test.moc"
