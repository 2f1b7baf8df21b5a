// The record editor window: its modes, navigation, the save question, and what
// it writes back into the records list.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "files/ini_file.h"
#include "ui/record_editor.h"
#include "ui/message_boxes.h"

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

QStringList boxTexts(const TEditAddForm& form) {
    QStringList texts;
    for (int c = 0; c < form.fieldBoxCount(); ++c)
        texts.append(form.fieldBox(c)->toPlainText());
    return texts;
}

void type(TEditAddForm& form, int box, const QString& text) {
    form.fieldBox(box)->selectAll();
    QTest::keyClicks(form.fieldBox(box), text);
}

const Lines kTen{"h1,h2", "1,a", "2,b", "3,c", "4,d", "5,e", "6,f", "7,g", "8,h", "9,i"};

}  // namespace

class RecordEditorTest : public QObject {
    Q_OBJECT

private slots:
    void editShowsTheRecordInNamedBoxes() {
        auto doc = documentOf({"a,b,c", "x,\"y,z\"", "1,2,3"});
        auto form = open(*doc, EditorMode::Edit, 1);
        QCOMPARE(form->windowTitle(), QString("edit form"));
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
        QTest::addRow("insert at row 5") << int(EditorMode::Insert) << "Insert Record"
                                         << QStringList{"4,d", "x,y", "5,e", "6,f"};
        QTest::addRow("add") << int(EditorMode::Add) << "Add Record" << QStringList{"8,h", "9,i", "x,y"};
    }
    void insertAndAddStartEmptyAndWriteByMode() {
        QFETCH(int, mode);
        QFETCH(QStringList, want);
        auto doc = documentOf(kTen);
        auto form = open(*doc, EditorMode(mode), 5);
        QTEST(form->titleText(), "title");
        QCOMPARE(boxTexts(*form), (QStringList{"", ""}));
        type(*form, 0, "x");
        type(*form, 1, "y");
        QVERIFY(form->changed());
        ScopedMessageBoxAnswers answers({QMessageBox::Yes});
        form->BtnReadyClick();
        QCOMPARE(answers.texts(), QStringList{"Save changes"});
        QCOMPARE(doc->Records.size(), kTen.size() + 1);
        const std::size_t from = EditorMode(mode) == EditorMode::Insert ? 4 : 8;
        for (int i = 0; i < want.size(); ++i)
            QCOMPARE(QString::fromStdString(std::string(doc->Records[from + std::size_t(i)])), want[i]);
        QVERIFY(doc->Modified);
        QCOMPARE(form->result(), int(QDialog::Accepted));
    }

    void applyingTwiceInAddModeAppendsTwoLines() {
        auto doc = documentOf({"a,b"});
        auto form = open(*doc, EditorMode::Add, 0);
        int signals_ = 0;
        connect(form.get(), &TEditAddForm::recordsChanged, this, [&] { ++signals_; });
        type(*form, 0, "p");
        form->BtnApplyClick();
        QVERIFY(!form->changed());
        QCOMPARE(boxTexts(*form), (QStringList{"p", ""}));  // the boxes keep their text
        type(*form, 1, "q");
        form->BtnApplyClick();
        QCOMPARE(doc->Records.toTexts(), (Lines{"a,b", "p,", "p,q"}));
        QCOMPARE(signals_, 2);
    }

    void navigationWrapsAround() {
        auto doc = documentOf(kTen);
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
        auto form = open(*doc, EditorMode::Edit, 2, options);
        QVERIFY(form->CBApplyAutomatic->isChecked());
        QVERIFY(form->BtnApply->isHidden());
        type(*form, 1, "B");
        ScopedMessageBoxAnswers answers;
        form->BtnPreviousClick();
        QVERIFY(answers.shown.empty());
        QCOMPARE(std::string(doc->Records[2]), std::string("2,B"));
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
        auto form = open(*doc, EditorMode::Edit, 0, options);
        QCOMPARE(form->SpinRows->value(), 3);
        QCOMPARE(form->LabelRows->text(), QString("Set rows: 3"));
        QCOMPARE(form->fieldBox(1)->geometry().top(), 20 + 60 + 5);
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
        QCOMPARE(form->statusText(), QString("Row: 1, Column: 1, Length: 1"));
        box = form->fieldBox(0);
        box->moveCursor(QTextCursor::End);
        QTest::keyClick(box, Qt::Key_Return);  // no line break in a field
        QCOMPARE(box->toPlainText(), QString("abc"));
        QCOMPARE(form->statusText(), QString("Row: 1, Column: 4, Length: 4"));
    }

    void cancelWritesNothingButThePlacement() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("rivel.ini").toStdString());
        ini.writeInteger("AEWindow", "Width", 300);  // below the smallest size
        auto doc = documentOf(kTen);
        auto form = open(*doc, EditorMode::Edit, 1, {}, &ini);
        QVERIFY(form->width() >= 550);
        type(*form, 0, "gone");
        form->BtnCancel->click();
        QCOMPARE(doc->Records.toTexts(), kTen);
        QCOMPARE(form->result(), int(QDialog::Rejected));
        IniFile reread(ini.path());
        QVERIFY(reread.readInteger("AEWindow", "Width", 0) >= 550);
        QVERIFY(reread.find("AEWindow", "Top").has_value());
    }
};

QTEST_MAIN(RecordEditorTest)
#include "record_editor_test.moc"
