// The record commands in the main window: delete and move with their
// questions and Stop, copy and paste through the clipboard, row drag, cell
// edit, the record editor's state, new file, recent files.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QThread>

#include "files/ini_file.h"
#include "ui/csv_list_view.h"
#include "ui/record_editor.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/new_file_window.h"
#include "ui/record_commands.h"
#include "ui/recent_files_list.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

namespace {

// Builds records of the form "i,xi", each ended by CRLF; for example, 2 rows give
// "0,x0\r\n1,x1\r\n".
QByteArray numberedFile(int rows) {
    QByteArray bytes;
    for (int i = 0; i < rows; ++i)
        bytes += QByteArray::number(i) + ",x" + QByteArray::number(i) + "\r\n";
    return bytes;
}

// Takes the text before the first comma of each record; a record with no comma gives the whole
// line, since find returns npos.
QStringList firstFields(const CsvDocument& doc) {
    QStringList out;
    for (std::string_view line : doc.Records)
        out.append(QString::fromStdString(std::string(line.substr(0, line.find(',')))));
    return out;
}

// Turns numbers into strings so they compare directly with firstFields.
QStringList numbers(std::initializer_list<int> list) {
    QStringList out;
    for (int n : list)
        out.append(QString::number(n));
    return out;
}

// Clears the selection, then selects each listed row whole through its column-0 index.
void select(CSVListView* grid, std::initializer_list<int> rows) {
    grid->clearSelection();
    for (int row : rows)
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// An open window on a file of `rows` numbered records.
struct Window {
    WindowEnv env;
    // The window owns the form, while commands is a plain pointer into it and is valid only while
    // form lives.
    std::unique_ptr<MainForm> form;
    RecordCommands* commands = nullptr;
    // Writes f.csv with the given number of numbered records and opens it through the fixture, so
    // every test starts on a known file.
    explicit Window(int rows = 10) {
        form = env.form(env.write("f.csv", numberedFile(rows)));
        commands = form->recordCommands();
    }
    CsvDocument& doc() { return form->document(); }
    CSVListView* grid() { return form->grid(); }
};

}  // namespace

class RecordCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Rows 2, 5 and 9 are selected. No keeps all 10 records; Yes leaves 0, 1, 3, 4, 6, 7, 8, marks
    // the document modified and updates the count label to 7 rows of 2 fields. Undo brings back
    // all 10.
    void deleteAsksAndDeletesTheSelection() {
        Window w;
        select(w.grid(), {2, 5, 9});
        {
            ScopedMessageBoxAnswers no({QMessageBox::No});
            w.form->ActDeleteRecords->trigger();
            QCOMPARE(no.texts(), QStringList{"Sure to delete 3 item(s)?"});
            QCOMPARE(w.doc().Records.size(), std::size_t(10));
        }
        ScopedMessageBoxAnswers yes({QMessageBox::Yes});
        w.form->ActDeleteRecords->trigger();
        QCOMPARE(firstFields(w.doc()), numbers({0, 1, 3, 4, 6, 7, 8}));
        QCOMPARE(w.form->uiState(), TUiState::Browse);
        QVERIFY(w.doc().Modified);
        QVERIFY(w.form->countLabel().startsWith("  7 x 2"));
        w.form->UndoCommand();
        QCOMPARE(w.doc().Records.size(), std::size_t(10));
    }

    // Without a selection both commands only report, in the order they were triggered.
    void nothingSelected() {
        Window w;
        w.grid()->clearSelection();
        ScopedMessageBoxAnswers answers;
        w.form->ActDeleteRecords->trigger();
        w.form->ActMoveToTop->trigger();
        QCOMPARE(answers.texts(), (QStringList{"Nothing selected to delete", "Nothing selected to move"}));
    }

    // The three answers go, in order, to the delete question, the notice that the file will close,
    // and the save question. No at the save question leaves the file on disk as it was written,
    // and the window returns to Inactive with no file.
    void deletingEveryRowClosesTheFile() {
        Window w(3);
        select(w.grid(), {0, 1, 2});
        ScopedMessageBoxAnswers answers({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
        w.form->ActDeleteRecords->trigger();
        QCOMPARE(answers.texts().mid(0, 2),
                 (QStringList{"Sure to delete 3 item(s)?", "All items are deleted and the file will be closed now"}));
        QCOMPARE(w.form->uiState(), TUiState::Inactive);
        QCOMPARE(w.doc().FileName, std::string(kNoFile));
        QCOMPARE(WindowEnv::read(w.env.file("f.csv")), numberedFile(3));  // "Save changes?" answered No
    }

    // A stop while gathering deletes or moves nothing and leaves nothing to undo.
    void stopWhileGathering_data() {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("stopText");
        QTest::addRow("delete") << true << "Deleting stopped by user";
        QTest::addRow("move") << false << "Moving items stopped by user";
    }
    // 400 selected rows give the gathering phase enough work to yield. The hook asks for a stop as
    // gathering starts, and Yes answers the delete question. Afterwards nothing has changed: all
    // 400 records, the same first record, nothing to undo, not modified, Browse state and no
    // progress gauge.
    void stopWhileGathering() {
        QFETCH(bool, deleting);
        Window w(400);
        w.grid()->selectAll();
        w.commands->phaseHook = [&](RecordEditPhase p) {
            if (p == RecordEditPhase::Gathering) {
                w.form->RequestStop();
                QThread::msleep(20);  // past one time slice: the next yield sees the stop
            }
        };
        ScopedMessageBoxAnswers answers({QMessageBox::Yes});
        if (deleting)
            w.commands->DeleteRecords();
        else
            w.commands->MoveRecords(MoveTarget::Bottom);
        // Only the last box is checked, since the delete question comes before the stop message.
        QTEST(answers.texts().back(), "stopText");
        QCOMPARE(w.doc().Records.size(), std::size_t(400));
        QCOMPARE(std::string(w.doc().Records[0]), std::string("0,x0"));
        QVERIFY(!w.doc().UndoArmed);
        QVERIFY(!w.doc().Modified);
        QCOMPARE(w.form->uiState(), TUiState::Browse);
        QVERIFY(!w.form->gaugeShown());
    }

    // Rows 3 and 7 go to the top in their own order: 3, 7, 0, 1, 2, 4, 5, 6, 8, 9. Rows 0 and 1
    // are now records 3 and 7, and they go to the bottom: 0, 1, 2, 4, 5, 6, 8, 9, 3, 7. Neither
    // move asks anything.
    void moveToTopAndBottom() {
        Window w;
        select(w.grid(), {3, 7});
        ScopedMessageBoxAnswers answers;
        w.form->ActMoveToTop->trigger();
        QCOMPARE(firstFields(w.doc()), numbers({3, 7, 0, 1, 2, 4, 5, 6, 8, 9}));
        select(w.grid(), {0, 1});
        w.form->ActMoveToBottom->trigger();
        QCOMPARE(firstFields(w.doc()), numbers({0, 1, 2, 4, 5, 6, 8, 9, 3, 7}));
        QVERIFY(answers.shown.empty());
    }

    // Copying puts the selected records on the clipboard as CRLF lines, clears the selection and
    // enables paste. Pasting at cursor row 4 inserts a, b, c before it, so indexes 3 to 7 read 3,
    // a, b, c, 4. Pasting below row 0 inserts them after it. That makes 10 + 3 + 3 = 16 records,
    // and undo is armed.
    void copyThenPasteAtAndBelowTheCursor() {
        Window w;
        select(w.grid(), {1, 2, 3});
        w.form->ActCopyRecords->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("1,x1\r\n2,x2\r\n3,x3\r\n"));
        QVERIFY(!w.grid()->selectionModel()->hasSelection());
        QVERIFY(w.form->ActPasteAtCursor->isEnabled());

        QGuiApplication::clipboard()->setText("a\r\nb\r\nc\r\n");
        w.grid()->selectOnlyRow(4);
        w.form->ActPasteAtCursor->trigger();
        QCOMPARE(firstFields(w.doc()).mid(3, 5), (QStringList{"3", "a", "b", "c", "4"}));
        w.grid()->selectOnlyRow(0);
        w.form->ActPasteBelow->trigger();
        QCOMPARE(firstFields(w.doc()).mid(0, 5), (QStringList{"0", "a", "b", "c", "1"}));
        QCOMPARE(w.doc().Records.size(), std::size_t(16));
        QVERIFY(w.doc().UndoArmed);
    }

    // Bytes that are no valid text survive a copy and a paste inside the program.
    void copiedBytesComeBackUnchanged() {
        // The second record starts with bytes that are not valid UTF-8. After a copy and a paste
        // at row 0, record 0 holds exactly those bytes, while the clipboard's text still ends with
        // the valid UTF-8 part of the record.
        WindowEnv env;
        auto form = env.form(env.write("b.csv", "a,b\r\n\xff\xfe,\xc3\xa9\r\n"));
        form->grid()->selectOnlyRow(1);
        form->recordCommands()->CopyRecords();
        form->grid()->selectOnlyRow(0);
        form->recordCommands()->PasteRecords(PastePlace::AtCursor);
        QCOMPARE(std::string(form->document().Records[0]), std::string("\xff\xfe,\xc3\xa9"));
        QCOMPARE(QGuiApplication::clipboard()->text().right(4), QString::fromUtf8(",\xc3\xa9\r\n"));
    }

    // With the clipboard empty both paste actions are disabled, and any text enables them. Pasting
    // at the cursor with no row selected reports it and inserts nothing.
    void pasteNeedsTextAndAPosition() {
        Window w;
        QGuiApplication::clipboard()->clear();
        QVERIFY(!w.form->ActPasteAtCursor->isEnabled());
        QVERIFY(!w.form->ActPasteBelow->isEnabled());
        QGuiApplication::clipboard()->setText("z");
        QVERIFY(w.form->ActPasteBelow->isEnabled());
        w.grid()->clearSelection();
        ScopedMessageBoxAnswers answers;
        w.commands->PasteRecords(PastePlace::AtCursor);
        QCOMPARE(answers.texts(), QStringList{"Select position to paste record(s)"});
        QCOMPARE(w.doc().Records.size(), std::size_t(10));
    }

    // Row 2 is taken out and put at index 6 of the shortened list, giving 0, 1, 3, 4, 5, 6, 2, 7.
    // The drag marks the document modified but arms no undo.
    void draggingARow() {
        Window w(8);
        emit w.grid()->rowDropped(2, 6);
        QCOMPARE(firstFields(w.doc()), numbers({0, 1, 3, 4, 5, 6, 2, 7}));
        QVERIFY(w.doc().Modified);
        QVERIFY(!w.doc().UndoArmed);
    }

    // With cell editing on, the edited field contains the separator, so the record is rewritten
    // with that field quoted. With cell editing off, the same signal leaves the record unchanged.
    void cellEditReQuotesTheRow() {
        Window w;
        w.form->ActCellEdit->setChecked(true);
        emit w.grid()->csvModel()->cellEdited(1, 1, "p,q");
        QCOMPARE(std::string(w.doc().Records[1]), std::string("1,\"p,q\""));
        w.form->ActCellEdit->setChecked(false);
        emit w.grid()->csvModel()->cellEdited(2, 1, "ignored");
        QCOMPARE(std::string(w.doc().Records[2]), std::string("2,x2"));
    }

    // The window is shown so that the delegate's line edit exists in the viewport. It opens
    // holding the cell text "x2", and the entered value is stored without its spaces. The model
    // dump joins a row's fields with "|".
    void rightClickOpensTheInPlaceEditor() {
        Window w;
        w.form->resize(900, 600);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.form->ActCellEdit->setChecked(true);
        emit w.grid()->rightClickCell(2, 1);
        auto* editor = w.grid()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("x2"));
        editor->setText(" new ");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate commits through a queued call
        QCOMPARE(std::string(w.doc().Records[2]), std::string("2,new"));  // trimmed by the quoting rule
        QCOMPARE(test::dump(*w.grid()->model())[2], QString("2|new"));
    }

    // The hook runs while the editor is open: the window is in Insert state and the editor starts
    // at the selected row, 3. The row count set in the editor is saved to the settings as erows,
    // and the window returns to Browse.
    void theEditorRunsInItsOwnState() {
        Window w;
        w.grid()->selectOnlyRow(3);
        TUiState during = TUiState::Browse;
        std::size_t index = 99;
        w.commands->editorHook = [&](TEditAddForm& editor) {
            during = w.form->uiState();
            index = editor.currentIndex();
            editor.SpinRows->setValue(4);
        };
        w.form->ActInsertRecord->trigger();
        QCOMPARE(during, TUiState::Insert);
        QCOMPARE(index, std::size_t(3));
        QCOMPARE(w.form->uiState(), TUiState::Browse);
        QCOMPARE(w.form->settings().erows, 4);

        // The Enter that closes a go-to-row box opens no editor.
        during = TUiState::Browse;
        // Only the next edit is skipped: the first trigger leaves during unchanged, and the second
        // opens the editor in Edit state.
        w.commands->suppressNextEdit();
        w.form->ActEditRecord->trigger();
        QCOMPARE(during, TUiState::Browse);
        w.form->ActEditRecord->trigger();
        QCOMPARE(during, TUiState::Edit);
    }

    // Row 50 is scrolled to the top of 200 rows and nothing is selected, so the editor must start
    // at the first visible row. rowAt(0) gives that row as laid out on screen.
    void withoutASelectionTheEditorTakesTheTopVisibleRow() {
        Window w(200);
        w.form->resize(900, 600);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.grid()->clearSelection();
        w.grid()->scrollTo(w.grid()->model()->index(50, 0), QAbstractItemView::PositionAtTop);
        const int top = w.grid()->rowAt(0);
        QVERIFY(top > 0);
        std::size_t index = 0;
        w.commands->editorHook = [&](TEditAddForm& editor) { index = editor.currentIndex(); };
        w.commands->EditRecord();
        QCOMPARE(index, std::size_t(top));
    }

    // The hook drives the new-file dialog: the browse call returns path, the separator is ";" and
    // the field count is 4. That gives one record of four empty fields, ";;;" plus CRLF. The new
    // file is opened with that separator, shown as one row of empty cells, and put first in the
    // recent list.
    void newFileIsCreatedAndOpened() {
        Window w;
        const QString path = w.env.file("new.csv");
        w.commands->newFileHook = [&](Tnew_file_form& dialog) {
            dialog.fileDialogHook = [&](const QString&, const QString&) { return path; };
            dialog.BtnBrowseClick();
            dialog.NewSep->setText(";");
            dialog.NewCount->setValue(4);
            dialog.BtnOKClick();
        };
        ScopedMessageBoxAnswers answers;
        w.form->ActNewFile->trigger();
        QCOMPARE(WindowEnv::read(path), QByteArray(";;;\r\n"));
        QVERIFY(answers.shown.empty());
        QCOMPARE(w.doc().FileName, path.toStdString());
        QCOMPARE(w.doc().Separator, std::string(";"));
        QCOMPARE(test::dump(*w.grid()->model()), QStringList{"|||"});
        QCOMPARE(w.commands->mru().files().front(), path);
    }

    // Opening f.csv through OpenFile adds it to the list. A recent file not yet listed is still
    // opened and goes to the front. Once first has been deleted from disk, opening it removes it
    // from the list and g.csv stays the open document.
    void recentFiles() {
        Window w;
        const QString first = w.env.file("f.csv");
        w.form->OpenFile(first);  // the command-line file is not added; an opened one is
        QCOMPARE(w.commands->mru().files(), QStringList{first});
        QVERIFY(w.form->mruFilesMenu->actions().front()->text().endsWith("f.csv"));
        const QString other = w.env.write("g.csv", "a,b\r\n");
        w.commands->OpenRecentFile(other);  // not in the list yet: opened all the same
        QCOMPARE(w.doc().FileName, other.toStdString());
        QCOMPARE(w.commands->mru().files(), (QStringList{other, first}));
        QFile::remove(first);
        w.commands->OpenRecentFile(first);
        QCOMPARE(w.commands->mru().files(), QStringList{other});
        QCOMPARE(w.doc().FileName, other.toStdString());
    }

    // Switching to portable mode moves the settings file. Showing the file menu writes the recent
    // list into the new file, with the opened file as F0, and the history file follows the new
    // path.
    void theListsFollowTheSettingsFileWhenItMoves() {
        Window w;
        const QString opened = w.env.file("f.csv");
        w.form->OpenFile(opened);
        const QString before = w.form->iniPath();
        w.form->ActPortable->trigger();
        QVERIFY(w.form->iniPath() != before);
        emit w.form->fileMenu->aboutToShow();
        QCOMPARE(IniFile(w.form->iniPath().toStdString()).readString("MRU", "F0"), opened.toStdString());
        QCOMPARE(w.commands->historyFile().path(), w.form->historyPath().toStdString());
    }

    // The open dialog is titled "open CSV file" and starts in the recent folder. A chosen file
    // that does not exist is reported and not opened. An existing one is opened, and its bare file
    // name is stored as LFNnew in the Files section.
    void recentFolderShowsTheOpenDialogThere() {
        Window w;
        const QString folder = w.env.file("");
        QString chosen = w.env.file("missing.csv"), asked;
        w.form->fileDialogHook = [&](const QString& title, const QString& initial) {
            asked = title + "|" + initial;
            return chosen;
        };
        ScopedMessageBoxAnswers answers;
        w.commands->OpenRecentFolder(folder);
        QCOMPARE(asked, "open CSV file|" + folder);
        QCOMPARE(answers.texts(), QStringList{chosen + "\r\n\r\ndoes not exists"});
        chosen = w.env.write("h.csv", "1;2\r\n");
        w.commands->OpenRecentFolder(folder);
        QCOMPARE(w.doc().FileName, chosen.toStdString());
        QCOMPARE(IniFile(w.env.iniPath().toStdString()).readString("Files", "LFNnew"), std::string("h.csv"));
    }
};

// Provides main(), which creates the application object and runs each private slot as a test.
QTEST_MAIN(RecordCommandsTest)
#include "record_commands_test.moc"
