// The action log's settings: the log on or off (on by default) from the
// Options window and the settings file, and the folder "Save Actions as
// Script ..." starts in (beside the document while none is set).
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "files/ini_file.h"
#include "ui/action_recorder.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/options_window.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

class ActionLogSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        env = std::make_unique<WindowEnv>();
        // "Save changes?" is answered No (a save would start a new log).
        MessageBoxes::setHook([](const MessageBoxes::Shown& shown) {
            return shown.text.contains("Save") ? QMessageBox::No : QMessageBox::Ok;
        });
    }
    void cleanup() {
        MessageBoxes::setHook({});
        env.reset();
    }

    void theLogIsSwitchedInOptionsAndKeptInTheSettingsFile() {
        const QString input = env->write("f.csv", "a,b\r\n c ,d\r\n");
        {
            auto form = env->form();
            ActionRecorder* recorder = actionRecorderOf(*form);
            QVERIFY(recorder->enabled());  // on by default
            form->LoadFile(input, false);
            form->ActRemoveBothSpaces->trigger();
            QCOMPARE(logs(), 1);
            {
                TOptionForm options(*form);
                QVERIFY(options.CBActionLog->isChecked());
                options.CBActionLog->setChecked(false);
                options.OkClick();
            }
            QVERIFY(!recorder->enabled());
            QCOMPARE(logs(), 0);  // the open document's log goes at once
            form->ActRemoveBothSpaces->trigger();
            QCOMPARE(logs(), 0);
            QCOMPARE(IniFile(env->iniPath().toStdString()).readString("options", "lActionLog"), std::string("0"));
            form.reset();
        }
        // The next start keeps it off; the options window shows it off and turns it on again.
        auto form = env->form();
        ActionRecorder* recorder = actionRecorderOf(*form);
        QVERIFY(!recorder->enabled());
        form->LoadFile(input, false);
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(logs(), 0);
        {
            TOptionForm options(*form);
            QVERIFY(!options.CBActionLog->isChecked());
            options.CBActionLog->setChecked(true);
            options.OkClick();
        }
        QVERIFY(recorder->enabled());
        // The change made while it was off is in no line: no log until the document is the file again.
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(logs(), 0);
        QVERIFY(recorder->lines().empty());
        form->SaveCommand();
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(logs(), 1);
    }

    void cancelKeepsTheLogAsItWas() {
        auto form = env->form();
        {
            TOptionForm options(*form);
            options.CBActionLog->setChecked(false);
            options.EditScriptFolder->setText(env->dir.path());
            options.CancelClick();
        }
        QVERIFY(actionRecorderOf(*form)->enabled());
        QVERIFY(form->settings().lActionLog);
        QVERIFY(form->settings().cScriptFolder.empty());
    }

    // The script dialog starts in the chosen folder; without one, or when it is
    // gone, beside the document.
    void theScriptDialogStartsInTheScriptsFolder() {
        const QString input = env->write("sales.csv", "a,b\r\n c ,d\r\n");
        const QString scripts = env->dir.filePath("scripts");
        QDir().mkpath(scripts);
        auto form = env->form();
        form->LoadFile(input, false);
        form->ActRemoveBothSpaces->trigger();
        QString initial;
        form->fileDialogHook = [&](const QString&, const QString& start) {
            initial = start;
            return QString();  // Cancel
        };
        auto* save = form->findChild<QAction*>("ActSaveActionsAsScript");
        QVERIFY(save);
        save->trigger();
        QCOMPARE(initial, QFileInfo(input).absolutePath() + "/sales-actions.sh");

        {
            TOptionForm options(*form);
            options.chooseFolder = [&](const QString& current) {
                [&] { QVERIFY(current.isEmpty()); }();
                return scripts;
            };
            options.BtnScriptFolder->click();
            QCOMPARE(options.EditScriptFolder->text(), scripts);
            options.OkClick();
        }
        QCOMPARE(form->settings().cScriptFolder, scripts.toStdString());
        QCOMPARE(IniFile(env->iniPath().toStdString()).readString("options", "cScriptFolder"), scripts.toStdString());
        save->trigger();
        QCOMPARE(initial, scripts + "/sales-actions.sh");

        QDir(scripts).removeRecursively();
        save->trigger();
        QCOMPARE(initial, QFileInfo(input).absolutePath() + "/sales-actions.sh");
        form.reset();
    }

private:
    int logs() const {
        return int(QDir(env->dir.filePath("state/Rivelworks/Rivel/recovery"))
                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                       .size());
    }

    std::unique_ptr<WindowEnv> env;
};

QTEST_MAIN(ActionLogSettingsTest)
#include "action_log_settings_test.moc"
