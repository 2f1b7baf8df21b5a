// Recovery after a crash: a program killed (SIGKILL) between commands leaves
// its action log; the next start replays it on the unchanged file and shows
// the records the killed program had, without writing the file. A changed
// file is not replayed: its log is offered as a script.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/stat.h>

#include "app/cli/cli.h"
#include "files/action_log.h"
#include "files/action_script.h"
#include "files/file_identity.h"
#include "files/shell_words.h"
#include "files/save.h"
#include "files/settings.h"
#include "ui/action_recorder.h"
#include "ui/action_script_commands.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/column_edit_page.h"
#include "ui/pages/column_pages.h"
#include "ui/record_commands.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

namespace {

const QByteArray kInput = "id,name\r\n1, Ann \r\n2,\"Doe, John\"\r\n3,Zed\r\n";

// The document as the program writes it.
QByteArray savedBytes(MainForm& form, const QString& path) {
    SaveOptions options;
    options.backups = 0;
    options.quote = quoteSettings(form.settings());
    SilentContext silent;
    SaveDocument(form.document(), path.toStdString(), options, silent);
    return WindowEnv::read(path);
}

void selectRow(MainForm& form, int row) {
    form.grid()->clearSelection();
    form.grid()->selectionModel()->select(form.grid()->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The killed program: opens the file, runs commands, writes what it shows and
// ends by SIGKILL, leaving its log behind.
int runKilledProgram() {
    MessageBoxes::setHook([](const MessageBoxes::Shown& shown) {
        return shown.text.contains("Save") ? QMessageBox::No : QMessageBox::Yes;
    });
    MainFormOptions options;
    options.programFolder = qgetenv("RIVEL_TEST_PROGRAM").toStdString();
    MainForm form(options);
    form.show();
    form.LoadFile(qEnvironmentVariable("RIVEL_TEST_FILE"), false);
    form.ActRemoveBothSpaces->trigger();
    // A short row pasted, padded when the grid shows it.
    QGuiApplication::clipboard()->setText("p,q\r\nr");
    selectRow(form, 1);
    form.ActPasteBelow->trigger();
    form.grid()->model()->data(form.grid()->model()->index(3, 0));
    ColumnEditPage* edit = columnPagesOf(form)->columnEdit;
    edit->EditColValue->setText("x y");
    edit->BtnAddColumnClick();
    form.grid()->setCellEditMode(true);
    form.recordCommands()->CellEdited(3, 1, "it's");
    selectRow(form, 0);
    form.ActDeleteRecords->trigger();
    form.recordCommands()->DropRow(0, 2);
    edit->EditColValue->setText("undone");
    edit->BtnAddColumnClick();
    form.UndoCommand();
    savedBytes(form, qEnvironmentVariable("RIVEL_TEST_SHOWN"));
    std::raise(SIGKILL);
    return 0;
}

}  // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        env = std::make_unique<WindowEnv>();
        file = env->write("data.csv", kInput);
        shown = env->file("shown.csv");
    }
    void cleanup() {
        MessageBoxes::setHook({});
        env.reset();
    }

    void aKilledProgramsChangesAreRecovered() {
        killProgram();
        QCOMPARE(logs(), 1);
        auto form = env->form();
        form->show();
        ScopedMessageBoxAnswers answers({QMessageBox::Yes});
        QCOMPARE(OfferRecovery(*form), 1);
        QCOMPARE(answers.shown.size(), std::size_t(1));
        QVERIFY(answers.texts().front().contains("Recover them?"));
        QVERIFY(form->document().Modified);
        QCOMPARE(WindowEnv::read(file), kInput);  // recovery never writes the file
        QCOMPARE(logs(), 1);                        // the recovered document's own log
        const QByteArray expected = WindowEnv::read(shown);
        QCOMPARE(savedBytes(*form, env->file("recovered.csv")), expected);
        form.reset();
        QCOMPARE(logs(), 0);
    }

    void aChangedFileIsOfferedAsAScript() {
        killProgram();
        const QByteArray changed = kInput + "4,new\r\n";
        env->write("data.csv", changed);
        auto form = env->form();
        form->show();
        const QString script = env->file("actions.sh");
        form->fileDialogHook = [&](const QString&, const QString&) { return script; };
        ScopedMessageBoxAnswers answers({QMessageBox::Yes});
        QCOMPARE(OfferRecovery(*form), 0);
        QVERIFY(answers.texts().front().contains("the file has changed since"));
        QVERIFY(!form->document().isOpen());  // nothing replayed
        QCOMPARE(WindowEnv::read(file), changed);
        QCOMPARE(logs(), 0);
        // The script (its pasted text kept beside it) replays on the file as it was.
        const QString original = env->write("original.csv", kInput);
        const QString out = env->file("out.csv");
        std::vector<std::string> args{"rivel-cli", "run", script.toStdString(), original.toStdString(), "-o",
                                      out.toStdString()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        QCOMPARE(cli::run(int(argv.size()), argv.data()), 0);
        QCOMPARE(WindowEnv::read(out), WindowEnv::read(shown));
    }

    void declinedRecoveryRemovesTheLog() {
        killProgram();
        auto form = env->form();
        ScopedMessageBoxAnswers answers({QMessageBox::No});
        QCOMPARE(OfferRecovery(*form), 0);
        QCOMPARE(logs(), 0);
        QVERIFY(!form->document().isOpen());
    }

    // Stop inside a long replayed command: that command leaves what it left,
    // nothing after it runs, and the new log ends before it with a gap.
    void aStopInsideALongCommandEndsTheRecoveryThere() {
        QByteArray big;
        for (int i = 0; i < 20000; ++i)
            big += " a , b \r\n";
        const QString path = env->write("big.csv", big);
        const std::string file = VariableWord(kScriptFileVariable);
        LeftLog log;
        log.identity = identityOf(path);
        log.lines = {"rivel-cli trim " + file + " -o " + file,
                     "rivel-cli add-column " + file + " --value x -o " + file};
        auto form = env->form();
        form->show();
        QString why;
        std::vector<std::size_t> started;
        const bool whole = RecoverLog(*form, log, &why, [&](std::size_t step) {
            started.push_back(step);
            form->RequestStop();
            QThread::msleep(20);  // past one time slice: the command's first yield sees the Stop
        });
        QVERIFY(!whole);
        QCOMPARE(why, QString("stopped by user"));
        QCOMPARE(started, std::vector<std::size_t>{0});
        QCOMPARE(form->document().ColumnCount, std::size_t(2));  // the second line never ran
        ActionRecorder* recorder = actionRecorderOf(*form);
        QVERIFY(recorder->lines().empty());
        QVERIFY(recorder->hasGap());
        QCOMPARE(WindowEnv::read(path), big);
    }

    // A log that ends at a change no line says is offered with that said.
    void aLogWithAGapSaysSo() {
        {
            ActionLog log(root().toStdString(), identityOf(file));
            const std::string word = VariableWord(kScriptFileVariable);
            QVERIFY(log.append("rivel-cli trim " + word + " -o " + word));
            QVERIFY(log.gap("the separator to save with changed"));
        }  // left on disk, as by a program that died
        auto form = env->form();
        form->show();
        ScopedMessageBoxAnswers answers({QMessageBox::No});
        QCOMPARE(OfferRecovery(*form), 0);
        QVERIFY(answers.texts().front().contains("cannot be replayed"));
    }

private:
    QString root() const { return env->dir.filePath("state/Rivelworks/Rivel/recovery/"); }
    static FileIdentity identityOf(const QString& path) {
        struct stat st {};
        ::stat(path.toLocal8Bit().constData(), &st);
        return IdentityFromStat(path.toStdString(), st);
    }
    void killProgram() {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("RIVEL_TEST_KILLED", "1");
        environment.insert("RIVEL_TEST_FILE", file);
        environment.insert("RIVEL_TEST_SHOWN", shown);
        environment.insert("RIVEL_TEST_PROGRAM", env->programFolder());
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo::exists(shown));
    }
    int logs() const {
        return int(QDir(env->dir.filePath("state/Rivelworks/Rivel/recovery"))
                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                       .size());
    }

    std::unique_ptr<WindowEnv> env;
    QString file, shown;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("RIVEL_TEST_KILLED"))
        return runKilledProgram();
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "recovery_test.moc"
