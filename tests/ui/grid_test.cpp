// The grid: the model checked with QAbstractItemModelTester and a text dump,
// padding of short rows, rows shown only in Browse, row colours and the
// filter hook, colour settings, keys, column widths, the clipboard text.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "files/ini_file.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::dump;
using rivel::ui::test::WindowEnv;

namespace {

// Gives record `i` as it is stored, so a test can see whether showing it changed the text.
std::string line(const CsvDocument& doc, std::size_t i) { return std::string(doc.Records[i]); }

}  // namespace

// Each slot builds its own environment and window from a small file written for it.
class GridTest : public QObject {
    Q_OBJECT
private slots:
    void modelShowsRowsAndPadsShortOnes();
    void longRowShowsFirstFieldsUnchanged();
    void unterminatedQuoteIsNotPaddedForever_Bug();
    void rowsAreEmptyOutsideBrowse();
    void rowColours_data();
    void rowColours();
    void colorSettings_data();
    void colorSettings();
    void keysRunCommands_data();
    void keysRunCommands();
    void typingDoesNotWalkTheFile_Bug();
    void doubleClickEditsAndReleaseCounts();
    void autoSizeColumns();
    void autoSizeColumnsTakesTheWidestText();
    void autoSizeColumnsStops();
    void selectAllLeavesTheHeadersAlone();
    void saveColumnWidths();
    void columnWidthsFromSettings();
    void headerDragIsReported();
    void clipboardCopyOfTheFile();
    void cellEditReportsText();
    void invalidUtf8IsShownNotDropped();
};

void GridTest::modelShowsRowsAndPadsShortOnes() {
    WindowEnv env;
    const QString path = env.write("ragged.csv", "a,b,c,d\n1,2,3\n\n\"x,y\",z,w,v\n");
    auto form = env.form(path);
    // The tester checks the model's consistency for as long as it lives, and reports any fault as
    // a QtTest failure.
    QAbstractItemModelTester tester(form->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Checked before the dump, since it is the dump's reads that pad rows and mark the document.
    QVERIFY(!form->document().Modified);
    QCOMPARE(dump(*form->grid()->model()), (QStringList{"a|b|c|d", "1|2|3|", "|||", "x,y|z|w|v"}));
    // Showing a short line pads it with separators and marks the document changed.
    QCOMPARE(line(form->document(), 1), std::string("1,2,3,"));
    QCOMPARE(line(form->document(), 2), std::string(",,,"));
    QCOMPARE(line(form->document(), 3), std::string("\"x,y\",z,w,v"));
    QVERIFY(form->document().Modified);
    QVERIFY(form->modifiedGlyphRed());
    // Header captions are "Column n", not the first line's text.
    QCOMPARE(form->grid()->model()->headerData(2, Qt::Horizontal).toString(), QString("Column 3"));
}

// A record with more fields than the column count shows only the first two. Its stored text and
// the modified flag stay untouched.
void GridTest::longRowShowsFirstFieldsUnchanged() {
    WindowEnv env;
    const QString path = env.write("long.csv", "a,b\n1,2,3,4\n");
    auto form = env.form(path);
    QCOMPARE(dump(*form->grid()->model()), (QStringList{"a|b", "1|2"}));
    QCOMPARE(line(form->document(), 1), std::string("1,2,3,4"));
    QVERIFY(!form->document().Modified);
}

void GridTest::unterminatedQuoteIsNotPaddedForever_Bug() {
    // x,"y has two fields, and separators added after the open quote stay
    // inside it: padding could never help and would grow the line at every paint.
    WindowEnv env;
    // Each pass of the loop stands for one repaint. Three passes show the line stays "x,\"y" and
    // is never padded.
    const QString path = env.write("quote.csv", "a,b,c\nx,\"y\n");
    auto form = env.form(path);
    for (int paint = 0; paint < 3; ++paint) {
        form->grid()->csvModel()->rowsChanged();
        QCOMPARE(dump(*form->grid()->model()), (QStringList{"a|b|c", "x|y|"}));
    }
    QCOMPARE(line(form->document(), 1), std::string("x,\"y"));
    QVERIFY(!form->document().Modified);
}

// In Busy, Working and Edit the rows are still counted, but every cell reads empty. Back in Browse
// the text returns.
void GridTest::rowsAreEmptyOutsideBrowse() {
    WindowEnv env;
    const QString path = env.write("b.csv", "a,b\nc,d\n");
    auto form = env.form(path);
    for (TUiState state : {TUiState::Busy, TUiState::Working, TUiState::Edit}) {
        form->SetUiState(state);
        QCOMPARE(dump(*form->grid()->model()), (QStringList{"|", "|"}));
    }
    form->SetUiState(TUiState::Browse);
    QCOMPARE(dump(*form->grid()->model()), (QStringList{"a|b", "c|d"}));
}

// With alternation on, even rows take `even` and odd rows `odd`. With it off, every row takes
// `even`. A filter match is yellow in either mode.
void GridTest::rowColours_data() {
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("match");
    QTest::addColumn<QColor>("background");
    const QColor odd(0xFF, 0xFF, 0xC1), even(0xFE, 0xFF, 0xE1);  // $00C1FFFF, $00E1FFFE
    QTest::addRow("row 0 even") << true << 0 << false << even;
    QTest::addRow("row 1 odd") << true << 1 << false << odd;
    QTest::addRow("row 3 odd") << true << 3 << false << odd;
    QTest::addRow("alternate off") << false << 1 << false << even;
    QTest::addRow("filter match") << true << 4 << true << QColor(Qt::yellow);
    QTest::addRow("filter match on odd row") << false << 3 << true << QColor(Qt::yellow);
}

void GridTest::rowColours() {
    QFETCH(bool, alternate);
    QFETCH(int, row);
    QFETCH(bool, match);
    QFETCH(QColor, background);
    WindowEnv env;
    // The rows with alternation on keep the default settings; the off rows write evenodd=0.
    env.writeIni(alternate ? "" : "[options]\nevenodd=0\n");
    const QString path = env.write("c.csv", "0\n1\n2\n3\n4\n5\n");
    auto form = env.form(path);
    // The hook matches only `row`, and only when `match` is true. A matched cell turns bold with
    // red text.
    form->grid()->csvModel()->setFilterHook(
        [row, match](std::size_t r, const NewCSV&) { return match && r == std::size_t(row); });
    const QModelIndex ix = form->grid()->model()->index(row, 0);
    QCOMPARE(ix.data(Qt::BackgroundRole).value<QColor>(), background);
    QCOMPARE(ix.data(Qt::FontRole).value<QFont>().bold(), match);
    QCOMPARE(ix.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red), match);
}

// A "$" setting is read with its blue byte first: "$00FF0000" is pure blue. Names are read in any
// case, and "255" is read as a number. A setting that doesn't parse gives the fallback (1, 2, 3).
// Writing uses a colour's name where one is expected, or else the "$" form: the fallback is
// written "$00030201".
void GridTest::colorSettings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("written");
    QTest::addRow("hex pale yellow") << "$00C1FFFF" << QColor(0xFF, 0xFF, 0xC1) << "$00C1FFFF";
    QTest::addRow("blue byte first") << "$00FF0000" << QColor(0, 0, 0xFF) << "clBlue";
    QTest::addRow("name") << "clYellow" << QColor(0xFF, 0xFF, 0) << "clYellow";
    QTest::addRow("name any case") << "clwhite" << QColor(Qt::white) << "clWhite";
    QTest::addRow("decimal") << "255" << QColor(0xFF, 0, 0) << "clRed";
    QTest::addRow("garbage gives the fallback") << "yellowish" << QColor(1, 2, 3) << "$00030201";
}

void GridTest::colorSettings() {
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QFETCH(QString, written);
    QCOMPARE(colorFromSetting(text.toStdString(), QColor(1, 2, 3)), color);
    QCOMPARE(QString::fromStdString(colorToSetting(color)), written);
}

void GridTest::keysRunCommands_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("cellEdit");
    QTest::addColumn<QString>("command");  // the action expected to run, "" for none
    QTest::addRow("F2 edits") << int(Qt::Key_F2) << 0 << false << "Edit Record ...";
    QTest::addRow("Enter edits") << int(Qt::Key_Return) << 0 << false << "Edit Record ...";
    QTest::addRow("Space edits") << int(Qt::Key_Space) << 0 << false << "Edit Record ...";
    QTest::addRow("Delete deletes") << int(Qt::Key_Delete) << 0 << false << "Delete Record(s)";
    QTest::addRow("Insert inserts") << int(Qt::Key_Insert) << 0 << false << "Insert Record ...";
    QTest::addRow("Ctrl+C copies") << int(Qt::Key_C) << int(Qt::ControlModifier) << false
                                   << "Copy Selected Record(s) ";
    QTest::addRow("Ctrl+V pastes") << int(Qt::Key_V) << int(Qt::ControlModifier) << false
                                   << "Paste Record(s) at Cursor Pos";
    // In cell-edit mode Delete runs nothing. Ctrl+Shift+S still opens About.
    QTest::addRow("Delete in cell-edit mode does nothing") << int(Qt::Key_Delete) << 0 << true << "";
    QTest::addRow("Ctrl+Shift+S about, always")
        << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << true << "About ...";
}

void GridTest::keysRunCommands() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, cellEdit);
    QFETCH(QString, command);
    WindowEnv env;
    const QString path = env.write("k.csv", "a,b\nc,d\n");
    auto form = env.form(path);
    form->ActCellEdit->setChecked(cellEdit);
    QStringList ran;
    for (QAction* a : {form->ActEditRecord, form->ActDeleteRecords, form->ActInsertRecord, form->ActCopyRecords,
                       form->ActPasteAtCursor, form->ActAbout}) {
        // Every handler is removed and only the recorder is connected. The commands themselves
        // never run, so the records stay as they were.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);  // only see which command runs
        connect(a, &QAction::triggered, this, [&ran, a] { ran << a->text(); });
    }
    // Paste is enabled by hand, with text on the clipboard, so Ctrl+V can reach it.
    QApplication::clipboard()->setText("x,y");  // paste needs text on the clipboard
    form->ActPasteAtCursor->setEnabled(true);
    form->grid()->selectOnlyRow(1);
    QTest::keyClick(form->grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ran, command.isEmpty() ? QStringList() : QStringList{command});
    QCOMPARE(form->document().Records.size(), std::size_t(2));  // the view itself changed nothing
    // The label text is the one expected with record 1 selected in a 2 × 2 file.
    QCOMPARE(form->countLabel(), QString("  2 x 2 [1][2]  "));  // refreshed after the key
}

void GridTest::typingDoesNotWalkTheFile_Bug() {
    // The view's search-as-you-type asks the model for every row; here that
    // would split (and pad) the whole file for one key.
    WindowEnv env;
    // 2000 one-field records under a three-column header. Any record the search touched would be
    // padded to "x,,", so record 1999 still reading "x" shows it was never split.
    QByteArray bytes = "a,b,c\n";
    for (int i = 0; i < 2000; ++i)
        bytes += "x\n";
    const QString path = env.write("t.csv", bytes);
    auto form = env.form(path);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::keyClicks(form->grid(), "q");  // found nowhere: the search would walk every row
    QCOMPARE(line(form->document(), 1999), std::string("x"));
}

// The edit command's handlers are replaced by a counter, so a double click can be counted without
// opening the editor.
void GridTest::doubleClickEditsAndReleaseCounts() {
    WindowEnv env;
    const QString path = env.write("d.csv", "a,b\nc,d\ne,f\n");
    auto form = env.form(path);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QObject::disconnect(form->ActEditRecord, &QAction::triggered, nullptr, nullptr);
    int edits = 0;
    connect(form->ActEditRecord, &QAction::triggered, this, [&edits] { ++edits; });
    QSignalSpy clicked(form->grid(), &CSVListView::rowClicked);
    CSVListView* grid = form->grid();
    const QPoint row2 = grid->visualRect(grid->model()->index(2, 1)).center();
    // A single click selects row 2, reports it through rowClicked, and refreshes the count label.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row2);
    QCOMPARE(form->countLabel(), QString("  3 x 2 [1][3]  "));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked[0][0].toInt(), 2);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row2);
    QCOMPARE(edits, 1);
    // Outside Browse, a double click runs no edit.
    form->SetUiState(TUiState::Busy);  // not in Browse: nothing
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row2);
    QCOMPARE(edits, 1);
}

// Each column's width is the pixel width of its widest text plus 20. Here that is "longer text
// here" in column 0 and "b" in column 1.
void GridTest::autoSizeColumns() {
    WindowEnv env;
    const QString path = env.write("s.csv", "a,b\nlonger text here,x\n");
    auto form = env.form(path);
    form->ActAutoSizeCols->trigger();
    const QFontMetrics metrics(form->grid()->font());
    QCOMPARE(form->grid()->columnWidth(0), metrics.horizontalAdvance("longer text here") + 20);
    QCOMPARE(form->grid()->columnWidth(1), metrics.horizontalAdvance("b") + 20);
    // Once done, the gauge is hidden, the command is enabled again, and the window is back in
    // Browse.
    QVERIFY(!form->gaugeShown());
    QVERIFY(form->ActAutoSizeCols->isEnabled());
    QCOMPARE(form->uiState(), TUiState::Browse);
}

// Ctrl+A on millions of rows froze the window: the column header asked, for
// each section it painted, whether every row of that column was selected.
// The headers keep a selection of their own, which Ctrl+A leaves empty.
void GridTest::selectAllLeavesTheHeadersAlone() {
    // selectAll picks all three rows, the header line included. The header has a selection model
    // of its own, and that one stays empty.
    WindowEnv env;
    auto form = env.form(env.write("a.csv", "a,b\n1,2\n3,4\n"));
    CSVListView* grid = form->grid();
    grid->selectAll();
    QCOMPARE(grid->selectedRowCount(), std::size_t(3));
    QVERIFY(grid->horizontalHeader()->selectionModel() != grid->selectionModel());
    QVERIFY(!grid->horizontalHeader()->selectionModel()->hasSelection());
}

// A shorter text may be the wider one: each column takes its widest text.
void GridTest::autoSizeColumnsTakesTheWidestText() {
    // Column 0 compares 12 narrow letters with 5 wide ones. Column 1 compares three ASCII letters
    // with four two-byte ones. Column 2 holds "x, y" measured without its quotes, while its other
    // records are empty. The last line gives every column an empty field.
    WindowEnv env;
    const QString path = env.write("w.csv", "iiiiiiiiiiii,abc,\"x, y\"\nWWWWW,\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4,\n,,\n");
    // Catches any message box, so none waits for input.
    ScopedMessageBoxAnswers boxes;
    auto form = env.form(path);
    form->ActAutoSizeCols->trigger();
    const QFontMetrics metrics(form->grid()->font());
    const QStringList texts[] = {{"iiiiiiiiiiii", "WWWWW"}, {"abc", QString::fromUtf8("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4")}, {"x, y"}};
    for (int c = 0; c < 3; ++c) {
        int widest = 0;
        for (const QString& text : texts[c])
            widest = std::max(widest, metrics.horizontalAdvance(text));
        QCOMPARE(form->grid()->columnWidth(c), widest + 20);
    }
    QVERIFY(!form->document().Modified);  // sizing reads the records, it never pads them
}

// Size Columns runs in the long-operation frame: Busy while it runs, and a
// stop leaves every width as it was.
void GridTest::autoSizeColumnsStops() {
    // Two million records of "a,bb", then one long record that would widen column 0 if the
    // measuring got that far.
    WindowEnv env;
    QByteArray bytes;
    // Enough rows for the sizing to outlast a time slice and yield (when the Stop arrives).
    for (int i = 0; i < 2000000; ++i)
        bytes += "a,bb\n";
    bytes += "a much longer text than the others,x\n";
    ScopedMessageBoxAnswers boxes;
    auto form = env.form(env.write("s.csv", bytes));
    const int before = form->grid()->columnWidth(0);
    TUiState seen = TUiState::Inactive;
    // The zero-delay timer runs only once the operation yields to the event loop. There it sees
    // the Busy state and asks for a stop.
    QTimer::singleShot(0, form.get(), [&] {
        seen = form->uiState();
        form->RequestStop();
    });
    form->ActAutoSizeCols->trigger();
    QCOMPARE(seen, TUiState::Busy);
    // The stop leaves column 0 at its old width. One box reports it, and the window returns to
    // Browse.
    QCOMPARE(form->grid()->columnWidth(0), before);
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown.front().text, QString("Stopped by user"));
    QCOMPARE(form->uiState(), TUiState::Browse);
}

// Column 1 is set to 77; the others keep their width. The ini keys are read back below.
void GridTest::saveColumnWidths() {
    WindowEnv env;
    const QString path = env.write("w.csv", "a,b,c\n");
    auto form = env.form(path);
    form->grid()->setColumnWidth(1, 77);
    ScopedMessageBoxAnswers boxes;
    form->ActSaveColumnWidths->trigger();
    // Saving still takes place with saving switched off in the options, but a hint is shown. The
    // flag is written as false, and the unset columns are written as 150.
    QCOMPARE(boxes.texts(), QStringList{"Please enable [save column widths] in menu [options][view]"});
    IniFile ini(form->iniPath().toStdString());
    QCOMPARE(ini.readInteger("colwidth", "count", 0), 3);
    QCOMPARE(ini.readInteger("colwidth", "width0", 0), 150);
    QCOMPARE(ini.readInteger("colwidth", "width1", 0), 77);
    QCOMPARE(ini.readBool("colwidth", "lcolwidth", true), false);
    QCOMPARE(ini.readInteger("colwidth", "iCW", 0), 100);
}

void GridTest::columnWidthsFromSettings() {
    WindowEnv env;
    // The first ini has saved widths switched on, so columns 0 and 1 take 40 and 60. Column 2,
    // with no saved width, takes 150.
    env.writeIni("[options]\ncolwidth=90\n[colwidth]\nlcolwidth=1\ncount=2\nwidth0=40\nwidth1=60\n");
    const QString path = env.write("w.csv", "a,b,c\n");
    {
        auto form = env.form(path);
        QCOMPARE(form->grid()->columnWidth(0), 40);
        QCOMPARE(form->grid()->columnWidth(1), 60);
        QCOMPARE(form->grid()->columnWidth(2), 150);  // no saved width
    }
    // With saved widths off, the 90 from the options is used. A minimum of 120 is switched on, so
    // the width is raised to 120 and the header keeps 120 as its least section size.
    env.writeIni("[options]\ncolwidth=90\n[colwidth]\nlcolwidth=0\nwidth0=40\nlsetcolwidth=1\niCW=120\n");
    auto form = env.form(path);
    QCOMPARE(form->grid()->columnWidth(0), 120);  // 90 raised to the minimum width
    QCOMPARE(form->grid()->horizontalHeader()->minimumSectionSize(), 120);
}

void GridTest::headerDragIsReported() {
    WindowEnv env;
    const QString path = env.write("h.csv", "a,b,c\n");
    auto form = env.form(path);
    // Moving section 0 to position 2 emits columnDragged once.
    QSignalSpy spy(form->grid(), &CSVListView::columnDragged);
    form->grid()->horizontalHeader()->moveSection(0, 2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0], (QVariantList{0, 0, 2}));
}

// Every field is quoted, with inner quotes doubled, tabs between fields and CRLF after each line.
// The short record "c" gets an empty quoted second field.
void GridTest::clipboardCopyOfTheFile() {
    WindowEnv env;
    const QString path = env.write("clip.csv", "a,\"say \"\"hi\"\"\"\nc\n");
    auto form = env.form(path);
    QCOMPARE(form->clipboardText(), QString("\"a\"\t\"say \"\"hi\"\"\"\r\n\"c\"\t\"\"\r\n"));
    form->ActCopyFileToClipboard->trigger();
    QCOMPARE(QApplication::clipboard()->text(), form->clipboardText());
}

// setData succeeds only on the cell StartCellEdit opened, and only once. That cell is editable
// until the one accepted edit, then not any more.
void GridTest::cellEditReportsText() {
    WindowEnv env;
    const QString path = env.write("e.csv", "a,b\nc,d\n");
    auto form = env.form(path);
    CsvTableModel* model = form->grid()->csvModel();
    QSignalSpy spy(model, &CsvTableModel::cellEdited);
    // Only the cell the editor was opened on takes text.
    QVERIFY(!model->setData(model->index(1, 1), "x"));
    QVERIFY(!(model->flags(model->index(1, 1)) & Qt::ItemIsEditable));
    form->grid()->StartCellEdit(1, 1);
    QVERIFY(model->flags(model->index(1, 1)) & Qt::ItemIsEditable);
    // Text of 1100 characters is reported cut to its first 1024.
    QVERIFY(model->setData(model->index(1, 1), QString(1100, 'x')));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toInt(), 1);
    QCOMPARE(spy[0][1].toInt(), 1);
    QCOMPARE(spy[0][2].toString().size(), 1024);  // at most 1024 characters
    QVERIFY(!(model->flags(model->index(1, 1)) & Qt::ItemIsEditable));
}

// The byte 0xff shows as one character, so the cell is 2 characters long. Encoding the text gives
// back the file's exact bytes.
void GridTest::invalidUtf8IsShownNotDropped() {
    WindowEnv env;
    const QString path = env.write("bad.csv", "a\xff,b\n");
    auto form = env.form(path);
    const QString shown = form->grid()->model()->index(0, 0).data().toString();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(form->encode(shown), std::string("a\xff"));
}

QTEST_MAIN(GridTest)
#include "grid_test.moc"
