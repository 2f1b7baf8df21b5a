// The "Save" page in the window: append (menu and button, the first-line
// choices, several files, an unreadable one), merge with its new columns, undo,
// and saving the selected rows and checked columns.
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "files/ini_file.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/append_merge_group.h"
#include "ui/pages/save_page.h"
#include "ui/pages/save_selection_group.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::dump;
using rivel::ui::test::records;
using rivel::ui::test::WindowEnv;

namespace {

// Clears the selection, then selects each listed row as a whole row. An empty list leaves nothing
// selected.
void selectRows(MainForm& form, std::initializer_list<int> rows) {
    QItemSelectionModel* selection = form.grid()->selectionModel();
    selection->clearSelection();
    for (int r : rows)
        selection->select(form.grid()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Unchecks every item, then checks only the listed indexes, so those become the only checked
// items.
void check(QListWidget* list, std::initializer_list<int> items) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Unchecked);
    for (int i : items)
        list->item(i)->setCheckState(Qt::Checked);
}

}  // namespace

// Each case gets a new environment and form from init. page is the form's Save page and is not
// owned here.
class SavePageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        env = std::make_unique<WindowEnv>();
        form = env->form();
        page = savePageOf(*form);
        QVERIFY(page);
        form->show();
    }
    void cleanup() {
        form.reset();
        env.reset();
    }

    void appendFromTheMenu_data() {
        // choice is an index into the choices array built in appendFromTheMenu: 0 omit first line,
        // 1 all lines, 2 skip first lines.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("want");
        // Every line of every file is appended. Short records are padded to the document's three
        // fields, so t becomes t,,.
        QTest::newRow("All Lines") << 1
                                   << QStringList{"a,b,c", "s,k,p", "1,2,3", "t,,", "h1,h2,", "x,y,", "t,,", "q,r,"};
        // The first line of each file is dropped: s,k,p from 1.csv and t from 2.csv and from
        // 3.csv.
        QTest::newRow("Omit First Line") << 0 << QStringList{"a,b,c", "1,2,3", "h1,h2,", "x,y,", "q,r,"};
        // The start row is 3: two lines of each file go, 1.csv and 3.csv add nothing.
        QTest::newRow("Skip First Lines") << 2 << QStringList{"a,b,c", "x,y,"};
    }
    void appendFromTheMenu() {
        QFETCH(int, choice);
        QFETCH(QStringList, want);
        const QString path = env->write("d.csv", "title\nnote\na,b,c\n");
        // The start row is set before loading, so the load skips title and note. Undo later shows
        // those two lines kept as HeadLines.
        form->SpinStartRow->setValue(3);
        form->LoadFile(path, false);
        QCOMPARE(records(*form), QStringList{"a,b,c"});
        AppendMergeGroup& group = *page->appendMerge;
        QRadioButton* choices[] = {group.RBOmitFirstLine, group.RBAllLines, group.RBSkipFirstLines};
        choices[choice]->click();
        const QString one = env->write("1.csv", "s,k,p\n1,2,3\n");
        const QString two = env->write("2.csv", "t\nh1,h2\nx,y\r\n");
        const QString three = env->write("3.csv", "t\nq,r\n");
        QString title;
        form->fileDialogHook = [&](const QString& t, const QString&) {
            title = t;
            // Several chosen files come back as their paths joined by newlines. They are appended
            // in that order.
            return one + "\n" + two + "\n" + three;
        };
        ScopedMessageBoxAnswers answers;
        form->ActAppendFile->trigger();
        QCOMPARE(title, QString("Select CSV file(s) to append ..."));
        QCOMPARE(records(*form), want);
        // The grid's row count must match as well, so no extra rows are shown.
        QCOMPARE(form->grid()->model()->rowCount(), want.size());
        QVERIFY(form->modifiedGlyphRed());
        QVERIFY(answers.shown.empty());
        // Rereads the settings file from disk. LFNnewap holds the bare name of the first chosen
        // file.
        IniFile ini(form->iniPath().toStdString());
        ini.load();
        QCOMPARE(QString::fromStdString(ini.readString("Files", "LFNnewap", "")), QString("1.csv"));
        // A single undo removes everything the append added.
        form->UndoCommand();
        QCOMPARE(records(*form), QStringList{"a,b,c"});
        QCOMPARE(form->document().HeadLines.size(), std::size_t(2));
    }

    // The files before an unreadable one stay appended; undo goes back.
    void appendStopsAtAnUnreadableFile() {
        form->LoadFile(env->write("d.csv", "a,b\n"), false);
        const QString missing = env->file("missing.csv");
        form->fileDialogHook = [&](const QString&, const QString&) {
            // The middle path does not exist, so 2.csv after it is never read.
            return env->write("1.csv", "1,1\n") + "\n" + missing + "\n" + env->write("2.csv", "2,2\n");
        };
        ScopedMessageBoxAnswers answers;
        page->appendMerge->BtnAppendFile->click();
        // A single error box names the missing file and gives the system's reason.
        QCOMPARE(answers.texts(), QStringList{"Cannot open file \"" + missing + "\". No such file or directory"});
        QCOMPARE(answers.shown[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(records(*form), (QStringList{"a,b", "1,1"}));
        // After the failure the window is back in Browse and the appended 1,1 stays.
        QCOMPARE(form->uiState(), TUiState::Browse);
        form->UndoCommand();
        QCOMPARE(records(*form), QStringList{"a,b"});
    }

    void mergeShowsTheNewColumns() {
        form->LoadFile(env->write("d.csv", "a,b\nc,d\n"), false);
        QString title;
        form->fileDialogHook = [&](const QString& t, const QString&) {
            title = t;
            // The merged file's lines become a new column on the right. Its third line, which has
            // no row to join, gets a new row with empty fields for the document's columns.
            return env->write("o.csv", "x\ny\nz\n");
        };
        {
            ScopedMessageBoxAnswers answers;
            page->appendMerge->BtnMergeFile->click();
            QVERIFY(answers.shown.empty());
        }
        QCOMPARE(title, QString("Select CSV file to merge ..."));
        QCOMPARE(dump(*form->grid()->model()), (QStringList{"a|b|x", "c|d|y", "||z"}));
        // The document has three columns after the merge and counts as modified.
        QCOMPARE(form->document().ColumnCount, std::size_t(3));
        QVERIFY(form->modifiedGlyphRed());
        // A modified document is offered to be saved first ("No" goes on without saving).
        form->fileDialogHook = [&](const QString&, const QString&) { return env->write("e.csv", ""); };
        {
            ScopedMessageBoxAnswers answers({QMessageBox::No});
            form->ActMergeFile->trigger();
            // The queued No answers the save question, the merge then finds the file empty, and
            // d.csv on disk is untouched.
            QCOMPARE(answers.texts(), (QStringList{"Save changes?", "File is empty"}));
        }
        QCOMPARE(WindowEnv::read(env->file("d.csv")), QByteArray("a,b\nc,d\n"));
        // The empty merge added no undo step, so undo reverts the first merge back to two columns.
        form->UndoCommand();
        QCOMPARE(dump(*form->grid()->model()), (QStringList{"a|b", "c|d"}));
    }

    void saveSelectionRefusals_data() {
        // For each case the grid's selection is cleared and no column is checked in the group. The
        // save must be refused before any file dialog opens, so asked stays false.
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("columns");
        QTest::addColumn<QString>("message");
        QTest::newRow("neither") << false << false << "Use the normal way of saving";
        QTest::newRow("no row selected") << true << false << "No rows selected for saving";
        QTest::newRow("no column checked") << false << true << "No columns selected for saving";
    }
    void saveSelectionRefusals() {
        QFETCH(bool, rows);
        QFETCH(bool, columns);
        QFETCH(QString, message);
        form->LoadFile(env->write("d.csv", "a,b\n"), false);
        SaveSelectionGroup& group = *page->saveSelection;
        group.CBUseSelectedRows->setChecked(rows);
        group.CBUseSelectedColumns->setChecked(columns);
        form->grid()->selectionModel()->clearSelection();
        bool asked = false;
        form->fileDialogHook = [&](const QString&, const QString&) {
            asked = true;
            return QString();
        };
        ScopedMessageBoxAnswers answers;
        group.BtnSaveSelection->click();
        QCOMPARE(answers.texts(), QStringList{message});
        QVERIFY(!asked);
    }

    // Rows 1 and 3 with columns 1 and 3 in ";", over an existing file (kept as
    // its backup); the written rows lose their selection, the short one keeps it.
    void saveSelectedRowsAndColumns() {
        // With error display on, rows that cannot be saved are listed in the error list.
        form->settings().lRegShowErrors = true;
        form->LoadFile(env->write("d.csv", "a,b,c\nx\nd,\"e;f\",\"g;h\"\n"), false);
        SaveSelectionGroup& group = *page->saveSelection;
        QCOMPARE(group.LBColumns->count(), 3);
        // Checks only column a. BtnCheckAll then inverts the checks, leaving b and c checked.
        check(group.LBColumns, {0});
        group.BtnCheckAll->click();  // inverts: 2 and 3 checked
        QCOMPARE(group.LBColumns->item(0)->checkState(), Qt::Unchecked);
        // Columns a and c, indexes 0 and 2, are written.
        check(group.LBColumns, {0, 2});
        group.CBUseSelectedRows->setChecked(true);
        group.CBUseSelectedColumns->setChecked(true);
        // Semicolon is chosen as the separator for the output only. The document's own separator
        // stays "," afterwards.
        form->RBSemicolon->click();
        // Row 1 (x) has only one field, so it is not written and is reported as Row 2 in 1-based
        // numbering.
        selectRows(*form, {0, 1, 2});
        const QString target = env->write("out.csv", "old\n");
        QString title;
        form->fileDialogHook = [&](const QString& t, const QString&) {
            title = t;
            return target;
        };
        ScopedMessageBoxAnswers answers;
        group.BtnSaveSelection->click();
        QCOMPARE(title, QString("save CSV file"));
        QVERIFY(answers.shown.empty());
        // The field g;h is quoted because it holds the new separator. e;f is not written because
        // column b is unchecked. The old contents of out.csv survive as out.~csv.
        QCOMPARE(WindowEnv::read(target), QByteArray("a;c\r\nd;\"g;h\"\r\n"));
        QCOMPARE(WindowEnv::read(env->file("out.~csv")), QByteArray("old\n"));
        // The written rows 0 and 2 lose their selection, and row 1, which was skipped, stays
        // selected.
        QCOMPARE(form->grid()->selectedRowList(), std::vector<int>{1});
        // The first entry in the error list is the header, so it is skipped.
        QCOMPARE(form->errorList().mid(1), QStringList{"Row 2: x"});
        QVERIFY(form->timeText().startsWith("selection saved in: "));
        QVERIFY(!form->document().Modified);
        QCOMPARE(form->document().Separator, std::string(","));
    }

    // Rows only in the file's own separator are written as they are held; the
    // open file itself is not written over.
    void saveSelectedRowsAsHeld() {
        // The spaces and quotes around b are kept, so the saved record shows whether it is written
        // as it was held or rebuilt.
        const QString path = env->write("d.csv", "a, \"b\" ,c\nd,e,f\n");
        form->LoadFile(path, false);
        SaveSelectionGroup& group = *page->saveSelection;
        group.CBUseSelectedRows->setChecked(true);
        selectRows(*form, {0});
        // A name without an extension gets ".csv" added.
        const QString target = env->file("rows");
        form->fileDialogHook = [&](const QString&, const QString&) { return target; };
        ScopedMessageBoxAnswers answers;
        group.BtnSaveSelection->click();
        QCOMPARE(WindowEnv::read(target + ".csv"), QByteArray("a, \"b\" ,c\r\n"));
        selectRows(*form, {1});
        const QString link = env->file("link.csv");
        QVERIFY(QFile::link(path, link));
        // The open file, and a symbolic link to it, are both refused with a message. The hook
        // captures name by reference but is only used within the same iteration.
        for (const QString& name : {path, link}) {
            form->fileDialogHook = [&](const QString&, const QString&) { return name; };
            group.BtnSaveSelection->click();
        }
        QCOMPARE(answers.texts(), (QStringList{"File: " + path + " is open", "File: " + link + " is open"}));
        QCOMPARE(WindowEnv::read(path), QByteArray("a, \"b\" ,c\nd,e,f\n"));
    }

private:
    std::unique_ptr<WindowEnv> env;
    std::unique_ptr<MainForm> form;
    SavePage* page = nullptr;
};

QTEST_MAIN(SavePageTest)
#include "save_page_test.moc"
