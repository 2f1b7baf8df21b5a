// The text form: the error list of an operation and its gutter jump, the
// check report through the window, texts with a title and the duplicates
// button, file text mode with its save and reload question, the size limit,
// search and replace with their histories, printing, and its settings.
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "files/ini_file.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/text_form.h"
#include "ui/text_form_commands.h"
#include "ui/text_printing.h"
#include "ui/text_search.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

namespace {

// Sets the file's modification time `seconds` away from now.
void touch(const QString& path, int seconds) {
    // Opened read-write, so the contents are not truncated. Moving the modification time makes a
    // rewrite detectable even when it falls in the same second as the earlier write.
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime);
}

}  // namespace

// Each slot builds its own WindowEnv and form. The text form belongs to the form and starts
// hidden.
class TextFormTest : public QObject {
    Q_OBJECT
private slots:
    void errorListOfAnOperation();
    void gutterClickSelectsTheNamedRow_data();
    void gutterClickSelectsTheNamedRow();
    void checkReportThroughTheWindow_data();
    void checkReportThroughTheWindow();
    void repairMarksModifiedAndNextRunOnlyChecks();
    void openErrorListShowsTheKeptReport();
    void textWithTitleAndDuplicatesButton();
    void fileTextModeSavesBytesAsTheyAre();
    void saveWithoutDocumentHasNothingToDo();
    void saveErrorFileRemembersTheDialog();
    void reloadQuestionOnActivation();
    void fileAboveTheSizeLimitIsNotLoaded();
    void searchHistoryAndFindNext();
    void replaceAsksForEachOccurrence_data();
    void replaceAsksForEachOccurrence();
    void printsWithTitleAndLineNumbers();
    void closeFormEmptiesTheEditor();
    void settingsWrittenAndReadBack();
};

void TextFormTest::errorListOfAnOperation() {
    WindowEnv env;
    auto form = env.form();
    TextForm* text = form->textForm();
    QVERIFY(text);
    QVERIFY(!text->isVisible());
    form->ShowErrorList();  // nothing listed: nothing shown
    QVERIFY(!text->isVisible());

    // A new list collects lines while the form stays hidden, and the lines are shown only on
    // ShowErrorList.
    form->ClearErrorList();
    form->AddErrorLine("Row 2: a;b");
    form->AddErrorLine("Row 5: c");
    QVERIFY(!text->isVisible());
    form->ShowErrorList();
    QVERIFY(text->isVisible());
    QCOMPARE(text->mode(), TextForm::Mode::ErrorList);
    // With no file open the header reads "[none]". The added lines follow in order, and the
    // window's error list is the same text.
    QCOMPARE(text->lines(), (QStringList{"Errors found in: [none]", "Row 2: a;b", "Row 5: c"}));
    QCOMPARE(form->errorList(), text->lines());
    QVERIFY(!text->saveButtonShown());

    // Clearing the window's list also empties the text form.
    form->ClearErrorList();
    QCOMPARE(text->lineCount(), 0);
}

void TextFormTest::gutterClickSelectsTheNamedRow_data() {
    QTest::addColumn<QString>("line");
    // The row numbers in the lines are 1-based, so "Row 12" selects grid row 11.
    QTest::addColumn<int>("selected");  // grid row, -1: the selection stays as it was
    QTest::addRow("row line") << "Row 12: a;b;c" << 11;
    QTest::addRow("check line") << "line 3: a,b [with: 2 columns]" << 2;
    QTest::addRow("repaired line") << "Repaired line 7: x [with: 1 columns]" << -1;  // "line" has no ":"
    QTest::addRow("header") << "Errors found in: x.csv" << -1;
    QTest::addRow("past the end") << "Row 99: z" << -1;
    QTest::addRow("row zero") << "Row 0: z" << -1;
    QTest::addRow("no number") << "Row x: z" << -1;
}

void TextFormTest::gutterClickSelectsTheNamedRow() {
    QFETCH(QString, line);
    QFETCH(int, selected);
    WindowEnv env;
    QByteArray data;
    // The file has 20 rows, r1 to r20, so Row 99 falls past the end.
    for (int i = 1; i <= 20; ++i)
        data += "r" + QByteArray::number(i) + ",x\n";
    auto form = env.form();
    form->OpenFile(env.write("rows.csv", data));
    QCOMPARE(form->uiState(), TUiState::Browse);
    // Row 0 is selected first, so a line that names no row can be seen to leave the selection on
    // row 0.
    form->grid()->selectOnlyRow(0);
    form->ClearErrorList();
    form->AddErrorLine(line);
    form->ShowErrorList();
    TextForm* text = form->textForm();
    text->gutterClicked(1);  // line 0 is the header
    QCOMPARE(form->grid()->firstSelectedRow(), selected < 0 ? 0 : selected);
    QCOMPARE(form->grid()->selectedRowCount(), std::size_t(1));
    if (selected >= 0)
        QVERIFY(form->countLabel().contains(QString("[1][%1]").arg(selected + 1)));

    // Outside Browse, and outside error list mode, a click does nothing.
    form->grid()->selectOnlyRow(0);
    // The same click made while the window is Working must not move the selection.
    form->SetUiState(TUiState::Working);
    text->gutterClicked(1);
    QCOMPARE(form->grid()->firstSelectedRow(), 0);
    form->SetUiState(TUiState::Browse);
    // showText leaves error list mode, so a click on its first line is ignored.
    text->showText("t", line);
    text->gutterClicked(0);
    QCOMPARE(form->grid()->firstSelectedRow(), 0);
}

void TextFormTest::checkReportThroughTheWindow_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("repair");
    QTest::addColumn<QStringList>("report");  // without the creation line
    QTest::addColumn<QByteArray>("records");  // after the pass, as saved
    QTest::addRow("check, one bad record")
        << QByteArray("a,b,c,d\n1,2,3,4\na,b,c\n") << false
        << QStringList{"Found: 1 errors in: %1", "(They had less/more columns than the first row which has 4 columns)",
                       "", "line 3: a,b,c [with: 3 columns]", "", "Run [Edit] [Repair CSV File] to repair your file", ""}
        << QByteArray("a,b,c,d\r\n1,2,3,4\r\na,b,c\r\n");
    QTest::addRow("repair, longer and shorter")
        << QByteArray("a,b,c\n\"x,y\",2,3,4\na\n") << true
        << QStringList{"Found: 2 errors in: %1", "(They had less/more columns than the first row which has 3 columns)",
                       "", "Repaired line 2: \"x,y\",2,3,4 [with: 4 columns]", "Repaired line 3: a [with: 1 columns]",
                       "", "Save your file before you go on", ""}
        << QByteArray("a,b,c\r\n\"x,y\",2,3\r\na,,\r\n");
    QTest::addRow("no errors") << QByteArray("a,b\n1,2\n") << false
                               << QStringList{"No errors found in: %1", ""} << QByteArray("a,b\r\n1,2\r\n");
}

void TextFormTest::checkReportThroughTheWindow() {
    QFETCH(QByteArray, file);
    QFETCH(bool, repair);
    QFETCH(QStringList, report);
    QFETCH(QByteArray, records);
    WindowEnv env;
    const QString path = env.write("check.csv", file);
    auto form = env.form();
    form->OpenFile(path);
    ScopedMessageBoxAnswers boxes;
    (repair ? form->ActRepairFile : form->ActCheckFile)->trigger();
    QCOMPARE(boxes.texts(), QStringList());
    TextForm* text = form->textForm();
    QVERIFY(text->isVisible());
    QCOMPARE(text->mode(), TextForm::Mode::ErrorList);
    QStringList lines = text->lines();
    // The last line carries the time of creation and differs on every run, so it is removed before
    // comparing.
    QVERIFY(lines.last().startsWith("created at: "));
    lines.removeLast();
    for (QString& line : report)
        line.replace("%1", path);
    QCOMPARE(lines, report);
    const bool errors = report.first().startsWith("Found");
    // The title is "Error List" only when errors were found.
    QCOMPARE(text->windowTitle() == "Error List", errors);
    QCOMPARE(form->document().Modified, repair);
    QCOMPARE(form->uiState(), TUiState::Browse);
    // The kept report still holds the creation line, so it has one line more than the expected
    // report.
    QCOMPARE(text->keptReport().size(), report.size() + 1);

    form->SaveCommand();
    // Saving rewrites with CR LF, and only the repair changes the records.
    QCOMPARE(WindowEnv::read(path), records);
}

void TextFormTest::repairMarksModifiedAndNextRunOnlyChecks() {
    WindowEnv env;
    auto form = env.form();
    form->OpenFile(env.write("r.csv", "a,b\n1,2,3\n"));
    ScopedMessageBoxAnswers boxes;
    // The repair turns 1,2,3 into 1,2 in memory and marks the document modified, so the later
    // check finds no errors.
    form->ActRepairFile->trigger();
    QVERIFY(form->document().Modified);
    form->ActCheckFile->trigger();
    QCOMPARE(form->textForm()->lineText(0), "No errors found in: " + env.file("r.csv"));
    // The repair asked to save first only when the document was modified: the check asks nothing.
    QCOMPARE(boxes.texts(), QStringList());
}

void TextFormTest::openErrorListShowsTheKeptReport() {
    WindowEnv env;
    auto form = env.form();
    form->OpenFile(env.write("k.csv", "a,b\n1\n"));
    TextForm* text = form->textForm();
    // Opening the error list stays disabled until a check has produced a report.
    QVERIFY(!text->ActOpenErrorList->isEnabled());
    form->ActCheckFile->trigger();
    const QStringList report = text->lines();
    // Closing empties the editor but keeps the report, which enables reopening it.
    text->closeForm();
    QCOMPARE(text->lineCount(), 0);
    QVERIFY(text->ActOpenErrorList->isEnabled());
    text->ActOpenErrorList->trigger();
    QCOMPARE(text->lines(), report);
    QCOMPARE(text->windowTitle(), QString("Error List"));
    QVERIFY(text->saveButtonShown());
    QCOMPARE(text->saveButton()->text(), QString("Save Error File"));
    // Closing the file forgets the report.
    form->CloseFileCommand();
    QVERIFY(text->keptReport().isEmpty());
    QVERIFY(!text->ActOpenErrorList->isEnabled());
}

void TextFormTest::textWithTitleAndDuplicatesButton() {
    WindowEnv env;
    auto form = env.form();
    form->OpenFile(env.write("d.csv", "a,1\nA,1\nb,2\n"));
    TextForm* text = form->textForm();
    // The title is the given one, and the text is split on newlines into its lines, with no
    // special mode.
    text->showText("XML", "<a/>\n<b/>");
    QCOMPARE(text->windowTitle(), QString("XML"));
    QCOMPARE(text->mode(), TextForm::Mode::None);
    QCOMPARE(text->lines(), (QStringList{"<a/>", "<b/>"}));
    QVERIFY(!text->duplicatesFlag());

    // The duplicate removal's way: empty, lines added while hidden, then shown with the button.
    text->closeForm();
    text->clearText();
    text->appendLine("A,1");
    text->appendLine("a,1");
    QVERIFY(!text->isVisible());
    const QString dups = env.file("duplicates.csv");
    // Shows the form titled with the duplicates file path and sets the flag that reveals the save
    // button.
    text->showDuplicates(dups);
    QVERIFY(text->isVisible());
    QCOMPARE(text->windowTitle(), dups);
    QVERIFY(text->duplicatesFlag());
    QVERIFY(text->saveDuplicatesButton()->isVisible());
    QStringList asked;
    form->fileDialogHook = [&](const QString& title, const QString&) {
        asked << title;
        return env.file("chosen");
    };
    text->saveDuplicatesButton()->click();
    QCOMPARE(asked, QStringList{"save duplicate CSV file as ..."});
    // Without an extension the name gets ".csv". Lines are joined by "\n" with no final newline.
    // SLFNdup keeps the bare file name.
    QCOMPARE(WindowEnv::read(env.file("chosen.csv")), QByteArray("A,1\na,1"));
    IniFile ini(form->iniPath().toStdString());
    QCOMPARE(QString::fromStdString(ini.readString("Files", "SLFNdup")), QString("chosen.csv"));
    // "Close Form" clears the flag.
    text->ActClose->trigger();
    QVERIFY(!text->duplicatesFlag());
}

void TextFormTest::fileTextModeSavesBytesAsTheyAre() {
    WindowEnv env;
    // CR LF, a byte that is no UTF-8 and a NUL byte: all come back as they were.
    const QByteArray bytes("h1;h2\r\n\xE9t\xE9;x\r\nn\0ul;y\r\n", 24);
    const QString path = env.write("file.csv", bytes);
    auto form = env.form();
    form->OpenFile(path);
    TextForm* text = form->textForm();
    // Opens the document's file as raw text, titled with its absolute path, with the CSV save
    // button.
    form->ActOpenCurrentFile->trigger();
    QVERIFY(text->isVisible());
    QCOMPARE(text->mode(), TextForm::Mode::FileText);
    QCOMPARE(text->windowTitle(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(text->saveButton()->text(), QString("Save CSV File"));
    QVERIFY(text->saveButtonShown());
    QCOMPARE(text->lineText(0), QString("h1;h2"));

    // An edit typed at the end goes with the file's line end; the save keeps a backup.
    text->editor()->append("new;line\r\n");
    ScopedMessageBoxAnswers boxes;
    text->saveButton()->click();
    QCOMPARE(boxes.texts(), QStringList());
    // The saved file is the original bytes followed by the appended line, unchanged, and file.~csv
    // keeps the previous bytes.
    QCOMPARE(WindowEnv::read(path), bytes + "new;line\r\n");
    QCOMPARE(WindowEnv::read(env.file("file.~csv")), bytes);
    // Our own write is not an outside change.
    text->checkFileChanged();
    QCOMPARE(boxes.texts(), QStringList());
}

void TextFormTest::saveWithoutDocumentHasNothingToDo() {
    WindowEnv env;
    const QString path = env.write("n.csv", "a,b\n");
    auto form = env.form();
    form->OpenFile(path);
    TextForm* text = form->textForm();
    // Opens the file text and then closes the document, so the save finds no document behind it.
    text->openCurrentFile();
    form->CloseFileCommand();
    ScopedMessageBoxAnswers boxes;
    text->ActSave->trigger();
    QCOMPARE(boxes.texts(), QStringList{"Nothing to do ;)"});
    // The message is captioned with the application title, and the file on disk is untouched.
    QCOMPARE(boxes.shown.front().caption, form->applicationTitle());
    QCOMPARE(WindowEnv::read(path), QByteArray("a,b\n"));
}

void TextFormTest::saveErrorFileRemembersTheDialog() {
    WindowEnv env;
    auto form = env.form();
    form->ClearErrorList();
    form->AddErrorLine("Row 1: x");
    form->ShowErrorList();
    TextForm* text = form->textForm();
    QStringList asked;
    form->fileDialogHook = [&](const QString& title, const QString&) {
        asked << title;
        return env.file("errors");
    };
    // "errors" is given ".txt". The lines are joined by "\n" with no final newline.
    text->ActSave->trigger();
    QCOMPARE(asked, QStringList{"save error file as ..."});
    QCOMPARE(WindowEnv::read(env.file("errors.txt")), QByteArray("Errors found in: [none]\nRow 1: x"));
    IniFile ini(form->iniPath().toStdString());
    // The settings keep the chosen name and, under SLOPerr, its folder, which is what env.file
    // returns for an empty name.
    QCOMPARE(QString::fromStdString(ini.readString("Files", "SLFNerr")), QString("errors.txt"));
    QCOMPARE(QString::fromStdString(ini.readString("Files", "SLOPerr")), env.file(""));
}

void TextFormTest::reloadQuestionOnActivation() {
    WindowEnv env;
    const QString path = env.write("w.csv", "a,b\n");
    auto form = env.form();
    form->OpenFile(path);
    TextForm* text = form->textForm();
    text->openCurrentFile();
    ScopedMessageBoxAnswers boxes({QMessageBox::No});
    // Nothing has changed yet, so no question is asked.
    text->checkFileChanged();
    QCOMPARE(boxes.texts(), QStringList());

    env.write("w.csv", "c,d\n");
    // The new contents get a modification time 5 seconds ahead, which the check sees as an outside
    // change.
    touch(path, 5);
    text->checkFileChanged();
    QCOMPARE(boxes.texts(), QStringList{"File was modified, reload it"});
    QCOMPARE(text->lineText(0), QString("a,b"));  // No keeps the text
    // The change answered No is remembered, and the same time does not raise the question again.
    text->checkFileChanged();
    QCOMPARE(boxes.texts().size(), 1);  // and the question is not asked again for this change

    // A later time counts as a new change. This time Yes reloads it.
    touch(path, 10);
    boxes.answers = {QMessageBox::Yes};
    // Activating the window asks.
    QApplication::setActiveWindow(text);
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(text, &activation);
    // The check runs from the activation event, so the count is polled until the second question
    // arrives.
    QTRY_COMPARE(boxes.texts().size(), 2);
    QCOMPARE(text->lineText(0), QString("c,d"));
}

void TextFormTest::fileAboveTheSizeLimitIsNotLoaded() {
    WindowEnv env;
    const QString path = env.write("big.csv", QByteArray(4096, 'x'));
    auto form = env.form();
    form->OpenFile(path);
    TextForm* text = form->textForm();
    text->setSizeLimit(1024);
    ScopedMessageBoxAnswers boxes;
    // 4096 bytes exceed the 1024 limit. showFile returns false after one message, and nothing is
    // loaded or remembered as shown.
    QVERIFY(!text->showFile(path));
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY(boxes.texts().front().contains("more than"));
    QCOMPARE(text->lineCount(), 0);
    QVERIFY(text->shownFile().isEmpty());
}

void TextFormTest::searchHistoryAndFindNext() {
    WindowEnv env;
    auto form = env.form();
    TextForm* text = form->textForm();
    text->showText("t", "abc\nxabc\nABC\n");
    TextSearch& search = text->search();
    QVERIFY(!text->ActFindNext->isEnabled());

    // An empty search text does nothing and leaves Find Next disabled.
    search.dialogHook = [](SearchRequest& r) {
        r.searchText.clear();
        return true;
    };
    text->ActSearch->trigger();
    QVERIFY(!text->editor()->hasSelectedText());
    QVERIFY(!text->ActFindNext->isEnabled());

    search.dialogHook = [](SearchRequest& r) {
        r.searchText = "abc";
        return true;
    };
    text->ActSearch->trigger();
    QCOMPARE(text->editor()->selectedText(), QString("abc"));
    int line = -1, index = -1;
    text->editor()->getCursorPosition(&line, &index);
    QCOMPARE(line, 0);
    QVERIFY(text->ActFindNext->isEnabled());
    text->ActFindNext->trigger();
    text->editor()->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    text->ActFindNext->trigger();  // case insensitive: "ABC"
    text->editor()->getCursorPosition(&line, &index);
    QCOMPARE(line, 2);
    text->ActFindPrevious->trigger();
    text->editor()->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    QCOMPARE(text->caretLabelText(), QString("Line: 2, Char: 5"));  // the caret ends the found text

    // A text used again moves to the top; ten are kept.
    QStringList history;
    // Newest first, ten kept: after 0 to 11 the list is 11 down to 2. Remembering 5 again moves it
    // to the front from its old place, so the other nine keep their order.
    for (int i = 0; i < 12; ++i)
        TextSearch::remember(history, QString::number(i));
    TextSearch::remember(history, "5");
    QCOMPARE(history, (QStringList{"5", "11", "10", "9", "8", "7", "6", "4", "3", "2"}));
}

void TextFormTest::replaceAsksForEachOccurrence_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("asked");
    const int yes = QMessageBox::Yes, no = QMessageBox::No, all = QMessageBox::YesToAll,
              cancel = QMessageBox::Cancel;
    // The text has three standalone "a"s. With yes, no, yes the first and third are replaced and
    // the second is kept. YesToAll replaces all that remain without asking. Cancel stops at once.
    QTest::addRow("yes no yes") << QList<int>{yes, no, yes} << "X b a X" << 3;
    QTest::addRow("yes to all") << QList<int>{no, all} << "a b X X" << 2;
    QTest::addRow("cancel") << QList<int>{yes, cancel} << "X b a a" << 2;
}

void TextFormTest::replaceAsksForEachOccurrence() {
    QFETCH(QList<int>, answers);
    QFETCH(QString, result);
    QFETCH(int, asked);
    WindowEnv env;
    auto form = env.form();
    TextForm* text = form->textForm();
    text->showText("t", "a b a a");
    text->search().dialogHook = [](SearchRequest& r) {
        r.searchText = "a";
        r.replaceText = "X";
        // Whole words only, so just the standalone "a"s are offered.
        r.options.wholeWords = true;
        return true;
    };
    // One answer is queued per question, in order, and each box takes the next one.
    std::deque<MessageBoxes::Button> given;
    for (int a : answers)
        given.push_back(MessageBoxes::Button(a));
    ScopedMessageBoxAnswers boxes(given);
    text->ActReplace->trigger();
    QCOMPARE(text->text(), result);
    QCOMPARE(boxes.texts().size(), asked);
    QCOMPARE(boxes.texts().front(), QString("Replace this occurence of \"a\"?"));
    QCOMPARE(boxes.shown.front().caption, QString("Confirm replace"));
    // The replace text is kept once in the replace history.
    QCOMPARE(text->search().state().replaceHistory, QStringList{"X"});
}

void TextFormTest::printsWithTitleAndLineNumbers() {
    // pdftotext reads the printed PDF back as text. Without it the case is skipped.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    WindowEnv env;
    const QString path = env.write("p.csv", "alpha,beta\ngamma,delta\n");
    auto form = env.form();
    form->OpenFile(path);
    TextForm* text = form->textForm();
    text->openCurrentFile();
    const QString pdf = env.file("out.pdf");
    // Printing goes to a PDF file, so no real printer is used.
    text->printing().printer().setOutputFormat(QPrinter::PdfFormat);
    text->printing().printer().setOutputFileName(pdf);
    text->ActPrint->trigger();
    QProcess reader;
    reader.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(reader.waitForFinished(20000));
    const QString printed = QString::fromUtf8(reader.readAllStandardOutput());
    QVERIFY2(printed.contains("p.csv"), qPrintable(printed));  // the title (pdftotext may join "fi")
    // Each line is printed after its 1-based line number, and a page footer follows.
    QVERIFY(printed.contains(QRegularExpression("1\\s+alpha,beta")));
    QVERIFY(printed.contains(QRegularExpression("2\\s+gamma,delta")));
    QVERIFY(printed.contains("Page 1"));

    bool previewed = false;
    // The hook receives the preview dialog in place of showing it. It must be titled Print Preview
    // and maximized.
    text->printing().previewHook = [&](QPrintPreviewDialog& dialog) {
        previewed = true;
        QCOMPARE(dialog.windowTitle(), QString("Print Preview"));
        QVERIFY(dialog.windowState() & Qt::WindowMaximized);
    };
    text->ActPrintPreview->trigger();
    QVERIFY(previewed);
}

void TextFormTest::closeFormEmptiesTheEditor() {
    WindowEnv env;
    auto form = env.form();
    TextForm* text = form->textForm();
    text->showText("t", "one\ntwo");
    text->editor()->append("three");
    // Closing hides the form, empties the text, clears its undo history and hides the save button.
    text->closeForm();
    QVERIFY(!text->isVisible());
    QCOMPARE(text->lineCount(), 0);
    QVERIFY(!text->editor()->isUndoAvailable());
    QVERIFY(!text->saveButtonShown());
    // "Editor" shows it again as it is.
    form->ActEditor->setEnabled(true);
    form->ActEditor->trigger();
    QVERIFY(text->isVisible());
}

void TextFormTest::settingsWrittenAndReadBack() {
    WindowEnv env;
    // The settings are written before the form exists, so the text form reads its size and font
    // from them.
    env.writeIni("[EWindow]\nWidth=700\nHeight=500\nTop=30\nLeft=40\nEFont=0|-16|Monospace|0|96|12|1|ynnn\n");
    {
        auto form = env.form();
        TextForm* text = form->textForm();
        QCOMPARE(text->size(), QSize(700, 500));
        QCOMPARE(text->editorFont().family(), QString("Monospace"));
        QCOMPARE(text->editorFont().pointSize(), 12);
        QVERIFY(text->editorFont().bold());
        // Stands in for the font dialog. It accepts and returns the current font at 9 points, not
        // bold.
        text->fontDialogHook = [](const QFont& current, bool* ok) {
            *ok = true;
            QFont f = current;
            f.setPointSize(9);
            f.setBold(false);
            return f;
        };
        text->ActFont->trigger();
        // The inner block ends here, which destroys the form and writes the new size and font to
        // the settings.
        text->resize(640, 420);
    }
    IniFile ini(env.iniPath().toStdString());
    QCOMPARE(ini.readInteger("EWindow", "Width", 0), 640);
    QCOMPARE(ini.readInteger("EWindow", "Height", 0), 420);
    const QString font = QString::fromStdString(ini.readString("EWindow", "EFont"));
    // The written font keeps its family, holds the new size 9, and ends in nnnn now that bold was
    // turned off.
    QVERIFY2(font.contains("|Monospace|") && font.contains("|9|") && font.endsWith("nnnn"), qPrintable(font));
}

QTEST_MAIN(TextFormTest)
#include "text_form_test.moc"
