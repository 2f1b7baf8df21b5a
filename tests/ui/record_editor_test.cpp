// The record editor window: its modes, navigation, the save question, and what
// it writes back into the records list.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "files/ini_file.h"
#include "ui/record_editor.h"
#include "ui/message_boxes.h"
#include "ui/record_field_list.h"

using namespace rivel;
using namespace rivel::ui;

namespace {

using Lines = std::vector<std::string>;

std::unique_ptr<CsvDocument> documentOf(const Lines& lines, bool captions = false) {
    auto doc = std::make_unique<CsvDocument>();
    doc->UseStartRowAsCaptions = captions;
    doc->Records = RecordList::fromTexts(lines);
    doc->SetUpColumns("/tmp/f.csv", doc->Records[0]);
    return doc;
}

// The editor, shown (not modal) so that its first-show set-up runs.
std::unique_ptr<TEditAddForm> open(CsvDocument& doc, EditorMode mode, std::size_t index,
                                   EditorOptions options = {}, IniFile* ini = nullptr) {
    auto form = std::make_unique<TEditAddForm>(doc, mode, index, options, ini);
    form->show();
    return form;
}

// Reads every field through fieldBox by index up to fieldBoxCount, which counts fields rather than
// built boxes, so it is used here only on narrow records.
QStringList boxTexts(const TEditAddForm& form) {
    QStringList texts;
    for (int c = 0; c < form.fieldBoxCount(); ++c)
        texts.append(form.fieldBox(c)->toPlainText());
    return texts;
}

// Selecting all first makes the typed keys replace the box's text, and typing through real key
// events is what marks the form as changed.
void type(TEditAddForm& form, int box, const QString& text) {
    form.fieldBox(box)->selectAll();
    QTest::keyClicks(form.fieldBox(box), text);
}

// A record of `columns` fields "<prefix>0", "<prefix>1", ...
std::string wideLine(const std::string& prefix, int columns) {
    std::string line;
    for (int c = 0; c < columns; ++c)
        line += (c ? "," : "") + prefix + std::to_string(c);
    return line;
}

// Counts the text boxes that actually exist as child widgets, which can be fewer than
// fieldBoxCount for a wide record.
int builtBoxes(const TEditAddForm& form) { return int(form.findChildren<QPlainTextEdit*>().size()); }

// A header line plus nine data lines, so indices 0 to 9 are valid and index 9 is the last record.
const Lines kTen{"h1,h2", "1,a", "2,b", "3,c", "4,d", "5,e", "6,f", "7,g", "8,h", "9,i"};

}  // namespace

class RecordEditorTest : public QObject {
    Q_OBJECT

private slots:
    void editShowsTheRecordInNamedBoxes() {
        // The column count comes from the first record (three fields), so the two-field second
        // line leaves its third box empty and its quoted "y,z" shows without quotes.
        auto doc = documentOf({"a,b,c", "x,\"y,z\"", "1,2,3"});
        auto form = open(*doc, EditorMode::Edit, 1);
        QCOMPARE(form->windowTitle(), QString("edit form"));
        // The title numbers records from one, so index 1 shows as [2].
        QCOMPARE(form->titleText(), QString("Edit Record [2]"));
        QCOMPARE(boxTexts(*form), (QStringList{"x", "y,z", ""}));  // a missing field is an empty box
        QCOMPARE(form->fieldBox(2)->objectName(), QString("Edit2"));
        QCOMPARE(form->fieldBox(2)->property("tag").toInt(), 2);
        QVERIFY(!form->changed());
        QVERIFY(!form->BtnApply->isEnabled());
    }

    void insertAndAddStartEmptyAndWriteByMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("want");
        // Inserting at index 5 puts the new line at 5 and shifts "5,e" down to 6. Adding ignores
        // the index and appends after "9,i".
        QTest::addRow("insert at row 5") << int(EditorMode::Insert) << "Insert Record"
                                         << QStringList{"4,d", "x,y", "5,e", "6,f"};
        QTest::addRow("add") << int(EditorMode::Add) << "Add Record" << QStringList{"8,h", "9,i", "x,y"};
    }
    void insertAndAddStartEmptyAndWriteByMode() {
        QFETCH(int, mode);
        QFETCH(QStringList, want);
        auto doc = documentOf(kTen);
        // Both modes open on index 5 and start with one empty box per column.
        auto form = open(*doc, EditorMode(mode), 5);
        QTEST(form->titleText(), "title");
        QCOMPARE(boxTexts(*form), (QStringList{"", ""}));
        type(*form, 0, "x");
        type(*form, 1, "y");
        QVERIFY(form->changed());
        // Yes answers the single "Save changes" question that Ready asks because the record
        // changed. Ready then writes the line and accepts the dialog.
        ScopedMessageBoxAnswers answers({QMessageBox::Yes});
        form->BtnReadyClick();
        QCOMPARE(answers.texts(), QStringList{"Save changes"});
        QCOMPARE(doc->Records.size(), kTen.size() + 1);
        // The compared window starts one line before the insert position (index 4), or at the last
        // two old lines for Add (index 8).
        const std::size_t from = EditorMode(mode) == EditorMode::Insert ? 4 : 8;
        for (int i = 0; i < want.size(); ++i)
            QCOMPARE(QString::fromStdString(std::string(doc->Records[from + std::size_t(i)])), want[i]);
        QVERIFY(doc->Modified);
        QCOMPARE(form->result(), int(QDialog::Accepted));
    }

    // Apply in Add mode clears the changed flag but keeps the text, so the second Apply appends a
    // second line rather than updating the first.
    void applyingTwiceInAddModeAppendsTwoLines() {
        auto doc = documentOf({"a,b"});
        auto form = open(*doc, EditorMode::Add, 0);
        int signals_ = 0;
        connect(form.get(), &TEditAddForm::recordsChanged, this, [&] { ++signals_; });
        type(*form, 0, "p");
        form->BtnApplyClick();
        QVERIFY(!form->changed());
        // With only the first box typed, the line is written as "p," with an empty second field.
        QCOMPARE(boxTexts(*form), (QStringList{"p", ""}));  // the boxes keep their text
        type(*form, 1, "q");
        form->BtnApplyClick();
        QCOMPARE(doc->Records.toTexts(), (Lines{"a,b", "p,", "p,q"}));
        // recordsChanged is emitted once per Apply.
        QCOMPARE(signals_, 2);
    }

    void navigationWrapsAround() {
        auto doc = documentOf(kTen);
        // Starting on the last record checks both wrap directions: Next from 9 goes to 0 and
        // Previous from 0 goes back to 9.
        auto form = open(*doc, EditorMode::Edit, 9);
        form->BtnNextClick();
        QCOMPARE(form->currentIndex(), std::size_t(0));
        QCOMPARE(form->titleText(), QString("Edit record [1]"));
        QCOMPARE(boxTexts(*form), (QStringList{"h1", "h2"}));
        form->BtnPreviousClick();
        QCOMPARE(form->currentIndex(), std::size_t(9));
        form->BtnFirstClick();
        QCOMPARE(form->currentIndex(), std::size_t(0));
        form->BtnLastClick();
        QCOMPARE(form->currentIndex(), std::size_t(9));
        QCOMPARE(boxTexts(*form), (QStringList{"9", "i"}));
    }

    // "No" discards the edit and the navigation goes on; "first" on line 0 does
    // not even ask.
    void theSaveQuestion() {
        auto doc = documentOf(kTen);
        auto form = open(*doc, EditorMode::Edit, 0);
        type(*form, 1, "changed");
        {
            ScopedMessageBoxAnswers answers;
            form->BtnFirstClick();
            QVERIFY(answers.shown.empty());
        }
        // The pending edit is still there, so Next asks. No drops it and moves on without touching
        // the records or the document's Modified flag.
        ScopedMessageBoxAnswers answers({QMessageBox::No});
        form->BtnNextClick();
        QCOMPARE(answers.texts(), QStringList{"Save changes"});
        QCOMPARE(form->currentIndex(), std::size_t(1));
        QCOMPARE(doc->Records.toTexts(), kTen);
        QVERIFY(!doc->Modified);
    }

    void applyAutomaticWritesWithoutAskingAndHidesApply() {
        auto doc = documentOf(kTen);
        EditorOptions options;
        options.applyAutomatic = true;
        // The option given at construction shows as a checked box and hides Apply.
        auto form = open(*doc, EditorMode::Edit, 2, options);
        QVERIFY(form->CBApplyAutomatic->isChecked());
        QVERIFY(form->BtnApply->isHidden());
        type(*form, 1, "B");
        ScopedMessageBoxAnswers answers;
        // With automatic apply, leaving record 2 writes the typed "B" at once with no question.
        form->BtnPreviousClick();
        QVERIFY(answers.shown.empty());
        QCOMPARE(std::string(doc->Records[2]), std::string("2,B"));
        // Unchecking the box shows Apply again and turns the option off.
        form->CBApplyAutomatic->setChecked(false);
        QVERIFY(!form->BtnApply->isHidden());
        QVERIFY(!form->applyAutomatic());
    }

    void editingLineZeroRefreshesTheCaptions() {
        auto doc = documentOf({"name,age", "bo,3"}, true);
        auto form = open(*doc, EditorMode::Edit, 0);
        type(*form, 0, "Name");
        form->BtnApplyClick();
        QCOMPARE(doc->ColumnCaptions, (Lines{"Name", "age"}));
    }

    void fieldsAreQuotedAndOtherBytesKept() {
        // The first field is two raw non-text bytes. The second is a quoted field with spaces
        // around x.
        auto doc = documentOf({"a,b,c", "\xff\xfe,\" x \",3"});
        auto form = open(*doc, EditorMode::Edit, 1);
        type(*form, 2, "4,5");
        form->BtnApplyClick();
        // field 0 keeps its stray bytes; field 1 is re-quoted (trimmed) as every field is
        QCOMPARE(std::string(doc->Records[1]), std::string("\xff\xfe,x,\"4,5\""));
    }

    void rowsPerBoxSetsTheBoxHeight() {
        auto doc = documentOf({"a,b"});
        EditorOptions options;
        options.rowsPerBox = 3;
        // The spin box and its label start from the given option value.
        auto form = open(*doc, EditorMode::Edit, 0, options);
        QCOMPARE(form->SpinRows->value(), 3);
        QCOMPARE(form->LabelRows->text(), QString("Set rows: 3"));
        // Three rows make a 60-pixel box. Counting 20 for the first box's top and a 5-pixel gap,
        // the second box starts at 85.
        QCOMPARE(form->fieldBox(1)->geometry().top(), 20 + 60 + 5);
        // Asking for 12 rows is capped at 10, which gives a box 200 pixels high (20 per row).
        form->SpinRows->setValue(12);
        QCOMPARE(form->rowsPerBox(), 10);
        QCOMPARE(form->fieldBox(0)->height(), 200);
        QCOMPARE(form->LabelRows->text(), QString("Set rows: 10"));
    }

    void cursorStatusAndKeys() {
        auto doc = documentOf({"a,b", "abc,"});
        auto form = open(*doc, EditorMode::Edit, 1);
        QPlainTextEdit* box = form->fieldBox(1);
        QTest::keyClick(box, Qt::Key_Right);
        // The status line reports the cursor position counted from one, together with a length.
        QCOMPARE(form->statusText(), QString("Row: 1, Column: 1, Length: 1"));
        box = form->fieldBox(0);
        box->moveCursor(QTextCursor::End);
        // Return is swallowed, so the field stays "abc" and the cursor stays after its three
        // characters (column 4).
        QTest::keyClick(box, Qt::Key_Return);  // no line break in a field
        QCOMPARE(box->toPlainText(), QString("abc"));
        QCOMPARE(form->statusText(), QString("Row: 1, Column: 4, Length: 4"));
    }

    // A record of 100,000 fields once built 100,000 boxes (minutes, gigabytes):
    // only the boxes in view exist, and edits made out of view are kept.
    void aWideRecordBuildsOnlyTheBoxesInView() {
        // One hundred thousand fields. Only the boxes near the view may be built, yet
        // fieldBoxCount still reports every field.
        const int columns = 100'000;
        auto doc = documentOf({wideLine("h", columns), wideLine("v", columns)});
        auto form = open(*doc, EditorMode::Edit, 1);
        QCOMPARE(form->fieldBoxCount(), columns);
        // Allows one built box per 25 pixels of window height, plus two boxes cut off at the
        // edges.
        const int screenful = form->height() / 25 + 2;
        QVERIFY2(builtBoxes(*form) <= screenful, qPrintable(QString::number(builtBoxes(*form))));
        QCOMPARE(form->fieldBox(0)->toPlainText(), QString("v0"));

        type(*form, 3, "near");
        // Box 50,000 is far out of view, yet fieldBox still hands back a box that can be typed
        // into.
        type(*form, 50'000, "middle");
        auto* list = form->findChild<RecordFieldList*>();
        // Scrolling to the bottom loads the last field's value into whatever box now shows it.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QCOMPARE(form->fieldBox(columns - 1)->toPlainText(), QString("v99999"));
        type(*form, columns - 1, "last");
        // Scrolling back keeps the built count bounded, while box 3 still holds its edit and the
        // form stays changed.
        list->verticalScrollBar()->setValue(0);
        QVERIFY(builtBoxes(*form) <= screenful);
        QCOMPARE(form->fieldBox(3)->toPlainText(), QString("near"));
        QVERIFY(form->changed());

        // Apply must gather the three edits from boxes in view and out of view alike, with every
        // other field keeping its "v" value.
        form->BtnApplyClick();
        Lines want;
        for (int c = 0; c < columns; ++c)
            want.push_back(c == 3 ? "near" : c == 50'000 ? "middle" : c == columns - 1 ? "last" : "v" + std::to_string(c));
        std::string line;
        for (const std::string& field : want)
            line += (line.empty() ? "" : ",") + field;
        QCOMPARE(std::string(doc->Records[1]), line);
        // Record 0 is left as it was.
        QCOMPARE(std::string(doc->Records[0]), wideLine("h", columns));

        // navigating loads the boxes in view and the ones out of view alike
        form->BtnPreviousClick();
        QCOMPARE(form->fieldBox(3)->toPlainText(), QString("h3"));
        QCOMPARE(form->fieldBox(columns - 1)->toPlainText(), QString("h99999"));
        // Loading another record clears the changed flag.
        QVERIFY(!form->changed());
    }

    // Tab and Shift+Tab go through the fields in their order, scrolling as they
    // go, and leave the field area after the last one; typing into a focused
    // box that was scrolled out of view brings it back.
    void theKeyboardWalksAFieldListLongerThanTheView() {
        // Sixty fields are more than fit in the view, so tabbing has to scroll boxes into
        // existence as focus moves.
        const int columns = 60;
        auto doc = documentOf({wideLine("h", columns), wideLine("v", columns)});
        auto form = open(*doc, EditorMode::Edit, 1);
        QVERIFY(builtBoxes(*form) < columns);
        QCOMPARE(form->focusWidget(), form->fieldBox(0));
        // Each Tab moves one field on, so 40 presses from Edit0 land on Edit40.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        QCOMPARE(form->focusWidget()->objectName(), QString("Edit40"));
        // Backtab and Shift+Tab each step back one field.
        QTest::keyClick(form->focusWidget(), Qt::Key_Backtab);
        QCOMPARE(form->focusWidget()->objectName(), QString("Edit39"));
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(form->focusWidget()->objectName(), QString("Edit38"));

        form->fieldBox(columns - 1)->setFocus();
        // Tab from the last field leaves the field area for the First button.
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        QCOMPARE(form->focusWidget(), static_cast<QWidget*>(form->BtnFirst));

        // Box 2 keeps focus while scrolled out of view. Typing scrolls it back, and it is the same
        // box with the same name, so its text becomes "v2x".
        QPlainTextEdit* box = form->fieldBox(2);
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        auto* list = form->findChild<RecordFieldList*>();
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QVERIFY(!box->geometry().intersects(list->viewport()->rect()));
        QTest::keyClicks(box, "x");
        QVERIFY(box->geometry().intersects(list->viewport()->rect()));
        QCOMPARE(box->objectName(), QString("Edit2"));
        QCOMPARE(box->toPlainText(), QString("v2x"));
    }

    void cancelWritesNothingButThePlacement() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("rivel.ini").toStdString());
        // A stored width of 300 is below the editor's smallest size, so the form must grow to at
        // least 550.
        ini.writeInteger("AEWindow", "Width", 300);  // below the smallest size
        auto doc = documentOf(kTen);
        auto form = open(*doc, EditorMode::Edit, 1, {}, &ini);
        QVERIFY(form->width() >= 550);
        type(*form, 0, "gone");
        // Cancel drops the typed edit and rejects the dialog, but still writes the placement: a
        // width of at least 550 and a Top entry.
        form->BtnCancel->click();
        QCOMPARE(doc->Records.toTexts(), kTen);
        QCOMPARE(form->result(), int(QDialog::Rejected));
        IniFile reread(ini.path());
        QVERIFY(reread.readInteger("AEWindow", "Width", 0) >= 550);
        QVERIFY(reread.find("AEWindow", "Top").has_value());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test.
QTEST_MAIN(RecordEditorTest)
#include "record_editor_test.moc"
