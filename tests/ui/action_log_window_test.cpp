// The window's action log: random window commands on random documents, their
// log replayed by `rivel-cli run` on the file as loaded, give the window's
// records byte for byte; the log folder is empty after save, close and exit.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <random>

#include "app/cli/cli.h"
#include "files/action_log.h"
#include "files/action_script.h"
#include "files/save.h"
#include "files/settings.h"
#include "ui/action_recorder.h"
#include "ui/column_search_window.h"
#include "ui/csv_list_view.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/options_window.h"
#include "ui/pages/cell_pages.h"
#include "ui/pages/column_edit_page.h"
#include "ui/pages/column_pages.h"
#include "ui/pages/join_split_page.h"
#include "ui/pages/leading_zeros_page.h"
#include "ui/pages/modify_page.h"
#include "ui/pages/row_pages.h"
#include "ui/record_commands.h"
#include "ui/sort_commands.h"
#include "ui/text_form_commands.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

namespace {

// Runs rivel-cli in this process; its exit code.
int runCli(std::vector<std::string> args) {
    args.insert(args.begin(), "rivel-cli");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return cli::run(int(argv.size()), argv.data());
}

// A document of short fields that quoting, trimming, signs and zeros all have something to do with.
QByteArray randomDocument(std::mt19937& rng) {
    const char* const pool[] = {"a", " b ", "007", "-5", "x,y", "q\"q", "", "Ann Smith", "+3", "1.2.99", "Zed"};
    const int rows = 3 + int(rng() % 6), columns = 2 + int(rng() % 3);
    QByteArray text;
    for (int r = 0; r < rows; ++r) {
        const int n = rng() % 8 == 0 ? 1 : columns;  // now and then a short record
        for (int c = 0; c < n; ++c) {
            QByteArray field = pool[rng() % std::size(pool)];
            if (field.contains(',') || field.contains('"'))
                field = '"' + field.replace("\"", "\"\"") + '"';
            text += (c ? "," : "") + field;
        }
        text += "\r\n";
    }
    return text;
}

QByteArray fileBytes(const QString& path) { return WindowEnv::read(path); }

// The document as the window saves it, written to `path`.
QByteArray savedBytes(MainForm& form, const QString& path) {
    SaveOptions options;
    options.backups = 0;
    options.quote = quoteSettings(form.settings());
    SilentContext silent;
    if (SaveDocument(form.document(), path.toStdString(), options, silent).outcome != SaveOutcome::Saved)
        return "(not saved)";
    return fileBytes(path);
}

// `script` run by rivel-cli run on `input`, written to `out`; the exit code.
int replay(const QString& script, const QString& input, const QString& out) {
    return runCli({"run", script.toStdString(), input.toStdString(), "-o", out.toStdString()});
}

}  // namespace

class ActionLogWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        env = std::make_unique<WindowEnv>();
        // "Save changes?" is answered No (a save would start a new log); everything else Yes.
        MessageBoxes::setHook([](const MessageBoxes::Shown& shown) {
            if (shown.text.contains("Save"))
                return QMessageBox::No;
            return shown.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    void cleanup() {
        MessageBoxes::setHook({});
        env.reset();
    }

    void randomCommandsReplayToTheWindowsRecords() {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            std::mt19937 rng(seed);
            const QString input = env->write(QString("in%1.csv").arg(seed), randomDocument(rng));
            const QByteArray before = fileBytes(input);
            auto form = env->form();
            form->show();
            QCOMPARE(form->LoadFile(input, false), LoadOutcome::Loaded);
            QStringList done;
            for (int step = 0; step < 14; ++step)
                done << act(*form, rng);
            ActionRecorder* recorder = actionRecorderOf(*form);
            QVERIFY(recorder);
            QVERIFY(!recorder->hasGap());
            const std::string script = WriteActionScript(input.toStdString(), {}, recorder->lines());
            const QString scriptPath = env->write(QString("s%1.sh").arg(seed), QByteArray::fromStdString(script));
            const QString replayed = env->file(QString("replayed%1.csv").arg(seed));
            const QString shown = env->file(QString("window%1.csv").arg(seed));
            const QString context = QString("seed %1, commands %2\n%3").arg(seed).arg(done.join(" ")).arg(
                QString::fromStdString(script));
            const QByteArray window = savedBytes(*form, shown);
            if (recorder->lines().empty()) {  // every command taken back, refused or without effect
                QVERIFY2(window == before, qPrintable(context));
                continue;
            }
            QVERIFY2(replay(scriptPath, input, replayed) == 0, qPrintable(context));
            QVERIFY2(fileBytes(replayed) == window, qPrintable(context + "\nwindow:\n" + QString::fromUtf8(window) +
                                                               "\nreplayed:\n" +
                                                               QString::fromUtf8(fileBytes(replayed))));
            QCOMPARE(fileBytes(input), before);
        }
    }

    void theLogFolderIsEmptyAfterSaveCloseAndExit() {
        const QString root = env->dir.filePath("state/Rivelworks/Rivel/recovery");
        auto logs = [&] { return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
        const QString input = env->write("f.csv", "a,b\r\nc,d\r\n");
        auto form = env->form();
        form->show();
        form->LoadFile(input, false);
        QCOMPARE(logs(), 0);  // nothing before the first command
        ActionRecorder* recorder = actionRecorderOf(*form);
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(logs(), 1);
        QCOMPARE(recorder->lines().size(), std::size_t(1));
        form->SaveCommand();
        QCOMPARE(logs(), 0);
        QVERIFY(recorder->lines().empty());
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(logs(), 1);
        form->CloseFileCommand();  // "Save changes?" No
        QCOMPARE(logs(), 0);
        form->LoadFile(input, false);
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(logs(), 1);
        recorder->setEnabled(false);  // the setting off: no log
        QCOMPARE(logs(), 0);
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(logs(), 0);
        recorder->setEnabled(true);  // on again: the change made while off is in no line
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(logs(), 0);
        form->SaveCommand();  // the document is the file again: the log starts
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(logs(), 1);
        form.reset();  // the window goes: a normal exit
        QCOMPARE(logs(), 0);
    }

    // A replace or a repair stopped half way keeps what it did; its line stops
    // the replay at the same row.
    void aStoppedReplaceOrRepairReplaysToTheSameRecords_data() {
        QTest::addColumn<bool>("repair");
        QTest::addRow("replace in a column") << false;
        QTest::addRow("repair") << true;
    }
    void aStoppedReplaceOrRepairReplaysToTheSameRecords() {
        QFETCH(bool, repair);
        QByteArray text = "a,b,c\r\n";
        for (int i = 0; i < 1000000; ++i)
            text += i % 2 ? "a,b,c\r\n" : "a\r\n";  // every other record short: repair has work all the way
        const QString input = env->write("long.csv", text);
        auto form = env->form();
        form->show();
        form->LoadFile(input, false);
        ColumnSearchWindow& search = *rowPagesOf(*form)->columnSearch;
        if (!repair) {
            search.OpenColumnSearch();
            search.CBColumn->setCurrentIndex(0);
            search.EditSearch->setEditText("a");
            search.EditReplace->setEditText("x");
            search.CBReplaceAll->setChecked(true);
        }
        // Stop at the first yield, wherever the walk is by then (a walk of a
        // million records outlasts the time slice before the first one).
        QTimer::singleShot(0, form.get(), [&] {
            form->RequestStop();
            search.requestStop();
        });
        if (repair)
            CheckCsvFile(*form, true);
        else
            search.ColumnSearchFind();
        ActionRecorder* recorder = actionRecorderOf(*form);
        QCOMPARE(recorder->lines().size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(recorder->lines().front()).contains("--stop-after"),
                 recorder->lines().front().c_str());
        const QString script =
            env->write("stopped.sh", QByteArray::fromStdString(WriteActionScript(input.toStdString(), {},
                                                                                 recorder->lines())));
        const QByteArray window = savedBytes(*form, env->file("window.csv"));
        QVERIFY(window != text);  // something was done before the stop
        QCOMPARE(replay(script, input, env->file("replayed.csv")), 0);
        QVERIFY(fileBytes(env->file("replayed.csv")) == window);
    }

    // A change no command line says (the separator or the quoting every record
    // is converted to at the save) ends what the log replays: the lines before
    // it stay, none follows, and the log on disk says where it ends.
    void changesWithoutALineEndTheLog_data() {
        QTest::addColumn<bool>("separator");
        QTest::addRow("separator group") << true;
        QTest::addRow("quoting in the options") << false;
    }
    void changesWithoutALineEndTheLog() {
        QFETCH(bool, separator);
        auto form = env->form();
        form->show();
        form->LoadFile(env->write("g.csv", "a,b\r\n c ,d\r\n"), false);
        ActionRecorder* recorder = actionRecorderOf(*form);
        form->ActRemoveBothSpaces->trigger();
        form->RBComma->click();  // the separator the records are in: nothing changes
        QVERIFY(!recorder->hasGap());
        if (separator) {
            form->RBSemicolon->click();
        } else {
            TOptionForm options(*form);
            options.CBDQ->setChecked(true);
            options.OkClick();
        }
        QVERIFY(recorder->hasGap());
        ColumnEditPage* edit = columnPagesOf(*form)->columnEdit;
        edit->EditColValue->setText("x");
        edit->BtnAddColumnClick();
        QCOMPARE(form->document().ColumnCount, std::size_t(3));
        QCOMPARE(recorder->lines().size(), std::size_t(1));
        bool gap = false;
        const QByteArray actions = WindowEnv::read(QString::fromStdString(recorder->logFolder()) + "/actions");
        QCOMPARE(LogLines(actions.toStdString(), &gap).size(), std::size_t(1));
        QVERIFY(gap);
    }

private:
    // One random window command on the open document; its name.
    QString act(MainForm& form, std::mt19937& rng) {
        CsvDocument& doc = form.document();
        const int columns = int(doc.ColumnCount), rows = int(doc.Records.size());
        if (rows == 0 || columns == 0)
            return "none";
        auto pick = [&](int n) { return int(rng() % std::uint32_t(std::max(n, 1))); };
        auto selectSomeRows = [&] {
            form.grid()->clearSelection();
            for (int r = 0; r < rows; ++r)
                if (rng() % 2)
                    form.grid()->selectionModel()->select(form.grid()->model()->index(r, 0),
                                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        const char* const texts[] = {"v", "x y", "'q'", "1,2", "\"", "é"};
        ColumnPages* columnPages = columnPagesOf(form);
        ColumnEditPage* edit = columnPages->columnEdit;
        CellPages* cells = cellPagesOf(form);
        switch (rng() % 20) {
        case 0:
            edit->CBColEdit->setCurrentIndex(pick(columns));
            edit->EditCol->setText(texts[pick(6)]);
            edit->CBSelRows->setChecked(rng() % 2);
            selectSomeRows();
            edit->BtnEditColClick();
            return "edit-column";
        case 1:
            if (columns < 2)
                return "none";
            for (int c = 0; c < edit->cbColDelCols->count(); ++c)
                edit->cbColDelCols->item(c)->setCheckState(Qt::Unchecked);
            edit->cbColDelCols->item(pick(columns))->setCheckState(Qt::Checked);
            edit->BtnDeleteColumnsClick();
            return "delete-columns";
        case 2:
        case 3:
            edit->cbSourceCol->setCurrentIndex(pick(columns));
            edit->cbTargetCol->setCurrentIndex(pick(columns));
            if (rng() % 2) {
                edit->BtnCopyColumnClick();
                return "copy-column";
            }
            edit->BtnMoveColumnClick();
            return "move-column";
        case 4:
            edit->EditColValue->setText(rng() % 2 ? "7" : texts[pick(6)]);
            edit->EditColCaption->setText(rng() % 2 ? "cap" : "");
            edit->cbIncrement->setChecked(rng() % 2);
            edit->EditIncrement->setValue(pick(5));
            edit->BtnAddColumnClick();
            return "add-column";
        case 5: {
            ModifyPage* m = cells->modify;
            m->TextEdit->setText(texts[pick(6)]);
            (rng() % 2 ? m->RBPrefix : m->RBSuffix)->setChecked(true);
            m->CBPrefixCol->setCurrentIndex(pick(columns));
            m->CBUseSelRowsPrefix->setChecked(rng() % 2);
            selectSomeRows();
            m->BtnAddPrefixClick();
            return "prefix";
        }
        case 6: {
            ModifyPage* m = cells->modify;
            m->TextEdit2->setText(texts[pick(6)]);
            m->SEInCharPos->setValue(1 + pick(3));
            m->CBInCharCol->setCurrentIndex(pick(columns));
            m->BtnInsertCharsClick();
            return "insert-chars";
        }
        case 7:
            form.ActRemoveBothSpaces->trigger();
            return "trim";
        case 8:
            form.grid()->setCellEditMode(true);
            form.recordCommands()->CellEdited(pick(rows), pick(columns), texts[pick(6)]);
            return "edit-cell";
        case 9:
            if (rows < 2)
                return "none";
            form.grid()->clearSelection();
            form.grid()->selectionModel()->select(form.grid()->model()->index(pick(rows), 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
            form.ActDeleteRecords->trigger();
            return "delete-rows";
        case 10:
            form.recordCommands()->DropRow(pick(rows), pick(rows));
            return "drag-row";
        case 11:
            rowPagesOf(form)->sorts->ColumnSort(pick(columns));
            return "sort";
        case 12:
            form.UndoCommand();
            return "undo";
        case 13: {
            LeadingZerosPage* z = cells->leadingZeros;
            for (int c = 0; c < z->cbColAddZeros->count(); ++c)
                z->cbColAddZeros->item(c)->setCheckState(rng() % 2 ? Qt::Checked : Qt::Unchecked);
            z->spCountFieldWidth->setValue(1 + pick(5));
            z->BtnAddZerosClick();
            return "add-zeros";
        }
        case 15: {  // replace in every matching cell of a column, from the top or the cursor
            ColumnSearchWindow& search = *rowPagesOf(form)->columnSearch;
            if (!search.opened())
                search.OpenColumnSearch();
            if (search.CBColumn->count() == 0)
                return "none";
            const char* const found[] = {"a", "b", "0", "", "Zed"};
            search.CBColumn->setCurrentIndex(pick(search.CBColumn->count()));
            search.EditSearch->setEditText(found[pick(5)]);
            search.EditReplace->setEditText(texts[pick(6)]);
            search.CBExact->setChecked(rng() % 2);
            search.CBFromCursor->setChecked(rng() % 2);
            search.CBReplaceAll->setChecked(true);
            form.grid()->clearSelection();
            form.grid()->selectRow(pick(rows));
            search.ColumnSearchFind();
            return "replace-in-column";
        }
        case 16:
            CheckCsvFile(form, true);
            return "repair";
        case 17:  // the grid shows a row: a short one is padded
            form.grid()->model()->data(form.grid()->model()->index(pick(rows), 0));
            return "show-row";
        case 18:  // the start row taken as captions, or no longer
            form.CBUseFirstRow->click();
            return "captions";
        case 19:  // column names numbered from 0 or 1 (the options' caption numbering)
            form.document().CaptionBase = int(rng() % 2);
            form.CBColName->setEditText(rng() % 2 ? "Col" : "n");
            columnPages->BtnInsertColNameClick();
            return "insert-column-names";
        default:
            QGuiApplication::clipboard()->setText(rng() % 2 ? "p,q\r\nr" : "z");
            form.grid()->clearSelection();
            form.grid()->selectionModel()->select(form.grid()->model()->index(pick(rows), 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
            (rng() % 2 ? form.ActPasteAtCursor : form.ActPasteBelow)->trigger();
            return "paste-rows";
        }
    }

    std::unique_ptr<WindowEnv> env;
};

QTEST_MAIN(ActionLogWindowTest)
#include "action_log_window_test.moc"
