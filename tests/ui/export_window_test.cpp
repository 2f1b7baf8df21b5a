// The "Export" window: the field definition window and its tools, templates,
// the "and Others" page's file rules, an export from each source, and the
// settings it remembers.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "files/ini_file.h"
#include "ui/csv_list_view.h"
#include "ui/export_field_row.h"
#include "ui/export_window.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

// Each slot builds its own environment and window, so the settings one window saves don't reach
// another slot.
class ExportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void fieldRowsFollowTheGrid();
    void typeAndWidthTools();
    void templatesRoundTripAndTooManyRows();
    void othersPageFileRules();
    void exportsFromGridAndTypedTable();
    void settingsKeptBetweenOpenings();
};

// With no file open, the window has no field rows and its label shows a different text.
void ExportWindowTest::fieldRowsFollowTheGrid() {
    WindowEnv env;
    auto form = env.form();
    {
        ExportWindow empty(*form);
        QCOMPARE(empty.fieldRows.size(), std::size_t(0));
        QCOMPARE(empty.generatedLabel->text(), QString("Access Version:"));
    }
    // After a three-column file is opened, the window makes one row per column. Each row is named
    // "Column n", typed Boolean, and given width -1. The row colours alternate, so rows 0 and 2
    // match and row 1 differs.
    form->OpenFile(env.write("three.csv", "a,b,c\n1,2,3\n"));
    ExportWindow window(*form);
    QCOMPARE(window.fieldRows.size(), std::size_t(3));
    QCOMPARE(window.generatedLabel->text(), QString("Generated: 3 Record Fields"));
    QCOMPARE(window.fieldRows[1]->fieldName->text(), QString("Column 2"));
    QCOMPARE(window.fieldRows[0]->fieldType->currentText(), QString("Boolean"));
    QCOMPARE(window.fieldRows[0]->fieldWidth->value(), -1);
    QVERIFY(window.fieldRows[0]->palette().color(QPalette::Window) != window.fieldRows[1]->palette().color(QPalette::Window));
    QCOMPARE(window.fieldRows[0]->palette().color(QPalette::Window), window.fieldRows[2]->palette().color(QPalette::Window));
    // Width -1 makes a String of 80 whatever the type.
    window.fieldRows[0]->fieldType->setCurrentIndex(int(FieldType::Integer));
    QCOMPARE(window.fieldDefinitions()[0].effectiveType(), FieldType::String);
    QCOMPARE(window.fieldDefinitions()[0].effectiveWidth(), 80);
    // The field definition window works only with "Database", which only "MS Excel" offers.
    window.pages->setCurrentIndex(3);
    window.otherOutputType->button(2)->click();
    QVERIFY(window.sourceBox->isEnabled());
    QVERIFY(!window.fieldWindow->isEnabled());
    window.sourceInput->button(0)->click();
    QVERIFY(window.fieldWindow->isEnabled());
    window.otherOutputType->button(4)->click();
    QVERIFY(!window.sourceBox->isEnabled());
}

// Picking a type sets the row's width: String gives 80 and Date gives 0.
void ExportWindowTest::typeAndWidthTools() {
    WindowEnv env;
    auto form = env.form();
    form->OpenFile(env.write("four.csv", "a,b,c,d\n"));
    ExportWindow window(*form);
    window.otherOutputType->button(2)->click();  // "MS Excel" from the "Database"
    window.sourceInput->button(0)->click();
    auto& rows = window.fieldRows;
    rows[0]->chooseType(int(FieldType::String));
    QCOMPARE(rows[0]->fieldWidth->value(), 80);
    rows[0]->chooseType(int(FieldType::Date));
    QCOMPARE(rows[0]->fieldWidth->value(), 0);
    // Rows 0 and 1 are String 80, rows 2 and 3 Integer 0; rows 1 and 2 are marked.
    struct Case {
        int width;
        int want[4];
    } cases[] = {{0, {80, 80, 0, 0}}, {50, {80, 50, 0, 0}}, {-1, {80, -1, -1, 0}}, {1, {80, 1, 0, 0}}};
    // Each case resets the types first, which also resets the widths to 80 for String and 0 for
    // Integer. Then the width is applied to rows 1 and 2. Traced: 50 gives row 1 50 and leaves
    // Integer row 2 at 0, while -1 reaches both rows. Width 0 leaves both rows as they were, and
    // the unmarked rows 0 and 3 never change.
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            rows[i]->chooseType(i < 2 ? int(FieldType::String) : int(FieldType::Integer));
            rows[i]->check->setChecked(i == 1 || i == 2);
        }
        window.addWidth->setValue(c.width);
        // More than one button reads "Add to checked Fields". The one next to the width box is
        // picked by its parent widget.
        for (QPushButton* b : window.fieldTools->findChildren<QPushButton*>())
            if (b->text() == "Add to checked Fields" && b->parentWidget() == window.addWidth->parentWidget())
                b->click();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rows[i]->fieldWidth->value(), c.want[i]);
    }
    // "Add to checked Fields" with a type: marked rows take it and its width.
    window.addType->setCurrentIndex(int(FieldType::String));
    // After the last case rows 1 and 2 are still marked. Row 2 turns String with width 80, and
    // unmarked row 3 stays Integer.
    for (QPushButton* b : window.fieldTools->findChildren<QPushButton*>())
        if (b->text() == "Add to checked Fields" && b->parentWidget() == window.addType->parentWidget())
            b->click();
    QCOMPARE(rows[2]->fieldType->currentIndex(), int(FieldType::String));
    QCOMPARE(rows[2]->fieldWidth->value(), 80);
    QCOMPARE(rows[3]->fieldType->currentIndex(), int(FieldType::Integer));
    // Reverse Selection flips every row's check mark: row 0, unmarked before, becomes checked, and
    // row 1 loses its mark.
    for (QPushButton* b : window.fieldTools->findChildren<QPushButton*>())
        if (b->text() == "Reverse Selection")
            b->click();
    QVERIFY(rows[0]->check->isChecked() && !rows[1]->check->isChecked());
}

void ExportWindowTest::templatesRoundTripAndTooManyRows() {
    WindowEnv env;
    auto form = env.form();
    form->OpenFile(env.write("five.csv", "a,b,c,d,e\n"));
    const QString path = env.file("types.dat");
    {
        ExportWindow window(*form);
        window.fieldRows[4]->fieldName->setText("Last");
        window.fieldRows[4]->chooseType(int(FieldType::Float));
        window.fieldRows[2]->check->setChecked(true);
        // The template is saved while the window is open; the window is destroyed before the file
        // is read back.
        QVERIFY(window.SaveExportTemplate(path));
    }
    // Keys are numbered by row from 0. The type is saved as its index in the type box, and a
    // checked row as 1.
    const QByteArray text = WindowEnv::read(path);
    QVERIFY(text.contains("Count=5"));
    QVERIFY(text.contains("FieldName4=Last"));
    QVERIFY(text.contains("Combo4=4"));
    QVERIFY(text.contains("CB2=1"));
    form->OpenFile(env.write("three.csv", "x,y,z\n"));
    ExportWindow window(*form);
    ScopedMessageBoxAnswers answers;
    // A template of five rows loads into a window of three: it still succeeds, applies row 2's
    // check mark, and shows one notice that names both counts.
    QVERIFY(window.LoadExportTemplate(path));
    QCOMPARE(window.fieldRows[2]->check->isChecked(), true);
    QCOMPARE(window.fieldRows[0]->fieldName->text(), QString("Column 1"));
    QCOMPARE(answers.shown.size(), std::size_t(1));
    QVERIFY(answers.texts().front().contains("The template has 5 rows, the window 3"));
    // A file without Info/Count is no template: nothing changes.
    window.fieldRows[0]->fieldName->setText("kept");
    // Without Info/Count the load returns false, and the name typed into row 0 survives.
    QVERIFY(!window.LoadExportTemplate(env.write("other.dat", "[Template]\nFieldName0=x\n")));
    QCOMPARE(window.fieldRows[0]->fieldName->text(), QString("kept"));
}

void ExportWindowTest::othersPageFileRules() {
    WindowEnv env;
    auto form = env.form();
    form->OpenFile(env.write("data.csv", "a,b\n1,2\n"));
    ExportWindow window(*form);
    QStringList titles;
    // The hook stands in for the file dialog. It records each dialog's title and returns an empty
    // name, so no file is chosen.
    window.fileDialogHook = [&](const QString& title, const QString&) {
        titles << title;
        return QString();
    };
    window.otherOutputType->button(8)->click();  // RTF
    // Picking RTF fills in a default file name ending in "rtfdoc.rtf".
    QVERIFY(window.otherFileName->text().endsWith("/rtfdoc.rtf"));
    window.otherFileName->setText("/t/a.rt");  // 7 characters: the dialog instead of an export
    window.ExportToOtherFormat();
    QCOMPARE(titles, QStringList{"save CSV file as a RTF Document"});
    // No export ran, so there is no result.
    QVERIFY(!window.lastResult);
    // A missing folder: No ends, OK creates it.
    const QString target = env.file("new/folder/out.rtf");
    window.otherFileName->setText(target);
    {
        ScopedMessageBoxAnswers answers({QMessageBox::No});
        window.ExportToOtherFormat();
        // The notice joins the missing folder and its question with a "\r". Answered No, nothing
        // is created or written.
        QCOMPARE(answers.texts().front(), env.file("new/folder") + "\rdoes not exists, create it");
        QVERIFY(!QFile::exists(target));
    }
    {
        // Answered Ok, the folders are created and the export succeeds.
        ScopedMessageBoxAnswers answers({QMessageBox::Ok});
        window.ExportToOtherFormat();
        QVERIFY(QFile::exists(target));
        QVERIFY(window.lastResult && window.lastResult->ok);
    }
}

void ExportWindowTest::exportsFromGridAndTypedTable() {
    WindowEnv env;
    auto form = env.form();
    form->OpenFile(env.write("data.csv", "1,x\n2,y\n3,z\n"));
    ExportWindow window(*form);
    // One answer object for the whole slot. Every box shown is recorded, and the last one is read
    // after the failing export.
    ScopedMessageBoxAnswers answers;
    // Only the selected rows of the grid.
    form->grid()->selectOnlyRow(1);
    window.selectedRowsOnly->setChecked(true);
    window.otherOutputType->button(9)->click();  // SYLK
    window.otherFileName->setText(env.file("rows.slk"));
    window.ExportToOtherFormat();
    QVERIFY(window.lastResult && window.lastResult->ok);
    QCOMPARE(window.lastResult->rows, std::size_t(1));
    QVERIFY(WindowEnv::read(env.file("rows.slk")).contains("K\"y\""));
    // "MS Excel" from the typed table: an Integer column, and a refused value named.
    window.selectedRowsOnly->setChecked(false);
    window.otherOutputType->button(2)->click();
    window.sourceInput->button(0)->click();
    // Both columns typed Integer: the "x" in column 2 is refused. The message counts rows and
    // columns from 1, and the window returns to Browse.
    window.fieldRows[0]->chooseType(int(FieldType::Integer));
    window.fieldRows[1]->chooseType(int(FieldType::Integer));
    window.otherFileName->setText(env.file("typed.xlsx"));
    window.ExportToOtherFormat();
    QVERIFY(!window.lastResult->ok);
    QVERIFY(answers.texts().back().contains("Row 1, column 2: \"x\" is no Integer value"));
    QCOMPARE(form->uiState(), TUiState::Browse);
    // With column 2 as String, all three records are exported.
    window.fieldRows[1]->chooseType(int(FieldType::String));
    window.ExportToOtherFormat();
    QVERIFY(window.lastResult->ok);
    QCOMPARE(window.lastResult->rows, std::size_t(3));
    // The spreadsheet page writes the file name plus the type's extension.
    window.excelFileName->setText(env.file("sheet"));
    window.excelOutputType->button(6)->click();  // CSV
    window.ExportToExcelApp();
    // The header line comes from the field names, and lines end in CRLF. The worksheet name box
    // keeps its default text in its history.
    QCOMPARE(WindowEnv::read(env.file("sheet.csv")), QByteArray("Column 1,Column 2\r\n1,x\r\n2,y\r\n3,z\r\n"));
    QCOMPARE(window.worksheetName->history().front(), QString("Sheet Name"));
}

void ExportWindowTest::settingsKeptBetweenOpenings() {
    WindowEnv env;
    auto form = env.form();
    form->OpenFile(env.write("data.csv", "a\n"));
    {
        // The settings are written when the window closes; the values below are read back from the
        // ini file.
        ExportWindow window(*form);
        window.otherOutputType->button(5)->click();  // Lotus 1-2-3
        window.otherFileName->setText(env.file("mine.wk1"));
        window.layoutOutput->button(2)->setChecked(true);
        window.tableName->setEditText("orders");
        window.pages->setCurrentIndex(3);
        window.close();
    }
    IniFile ini(env.iniPath().toStdString());
    QCOMPARE(ini.readInteger("export", "rgExportOutputType", -1), 5);
    QCOMPARE(QString::fromStdString(ini.readString("export", "LabelWordFilename4")), env.file("mine.wk1"));
    QCOMPARE(ini.readInteger("export", "PageControlIndex", -1), 3);
    // A new window picks up the saved output type, file name, layout choice and table name.
    ExportWindow again(*form);
    QCOMPARE(again.otherOutputType->checkedId(), 5);
    QCOMPARE(again.otherFileName->text(), env.file("mine.wk1"));
    QCOMPARE(again.layoutOutput->checkedId(), 2);
    QCOMPARE(again.pages->currentIndex(), 1);
    QCOMPARE(again.tableName->currentText(), QString("orders"));
}

QTEST_MAIN(ExportWindowTest)
#include "export_window_test.moc"
