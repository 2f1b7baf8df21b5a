/*
 * Turns the window's recorded command lines into a runnable shell script, and replays a log that
 * an ended program left behind. Log lines may name data files kept in the log's folder; movedData
 * rewrites those words, copying the files beside a saved script or into the new log's storage.
 * RecoverLog loads the file with the reading options of the log's first line, runs the lines as a
 * script against the window's document, and hands the replayed lines to the recorder.
 * OfferRecovery walks the left logs, asks whether to recover each one or save it as a script, and
 * removes a log once it is dealt with.
 */
#include "ui/action_script_commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/cli/script_run.h"
#include "files/action_log.h"
#include "files/action_script.h"
#include "files/shell_words.h"
#include "ui/action_recorder.h"
#include "ui/file_dialogs.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/ui_context.h"

namespace rivel::ui {

namespace {

std::string readBytes(const std::string& path, bool* ok = nullptr) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed and not at its end, so ok is false and
    // the bytes are empty.
    if (ok)
        *ok = bool(in) || in.eof();
    return bytes;
}

// The lines with every word that names a file in `folder` replaced by what
// `keep` returns for it (a copy elsewhere); empty when a copy failed.
std::optional<std::vector<std::string>> movedData(const std::vector<std::string>& lines, const std::string& folder,
                                                  const std::function<std::string(const std::string&)>& keep) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const SplitLine split = SplitWords(line);
        // Lines that do not split into words, and all lines when there is no folder, are kept
        // unchanged.
        if (split.error || folder.empty()) {
            out.push_back(line);
            continue;
        }
        std::string text;
        for (const ShellWord& w : split.words) {
            std::string word = w.text;
            // Only a literal word that begins with the folder and is longer than it counts. With
            // folder "/logs/a", the word "/logs/a/paste-1" is replaced but "/logs/a" itself is
            // not.
            if (!w.variable && word.rfind(folder, 0) == 0 && word.size() > folder.size()) {
                word = keep(word);
                // One failed copy fails the whole list.
                if (word.empty())
                    return std::nullopt;
            }
            // Every line that splits is rebuilt from its words, with variables written as
            // variables and the rest requoted, so its quoting may differ from the line read.
            text += (text.empty() ? "" : " ") + (w.variable ? VariableWord(w.text) : QuoteWord(word));
        }
        out.push_back(text);
    }
    return out;
}

// The full lines of a log as a script for PrepareScript.
std::vector<cli::ScriptStep> stepsOf(const std::vector<std::string>& lines, const std::string& file) {
    // The lines are wrapped into script text with no comment lines and parsed back, so a log
    // passes the same parser as a saved script. The file is both the input and the output of each
    // step.
    const ParsedScript parsed = ParseActionScript(WriteActionScript(file, {}, lines));
    if (parsed.error)
        throw cli::UsageError("line " + std::to_string(parsed.error->line) + ": " + parsed.error->what);
    return cli::PrepareScript(parsed.script, file, file);
}

// The dialog starts in the scripts' folder of the settings, else beside the file.
QString scriptDialog(MainForm& form, const std::string& file) {
    // A file "data.csv" gives the name "data-actions.sh".
    const QString start = QFileInfo(QString::fromStdString(file)).completeBaseName() + "-actions.sh";
    const QString chosenFolder = QString::fromStdString(form.settings().cScriptFolder);
    // The folder from the settings is used only when it names an existing directory.
    const QString folder = !chosenFolder.isEmpty() && QFileInfo(chosenFolder).isDir() ? chosenFolder
                                                                                      : userStartFolder(file);
    int chosenFilter = 1;
    return runFileDialog(&form, true, "Save Actions as Script ...", QDir(folder).filePath(start), 1,
                         &chosenFilter, form.fileDialogHook, "sh", "Shell Scripts (*.sh);;All Files (*)");
}

}  // namespace

bool WriteScriptFile(const std::string& path, const std::string& file, const std::vector<std::string>& lines,
                     const std::string& logFolder) {
    std::size_t copies = 0;
    // Each data file is copied to the script's path plus ".data-" and a number counting from 1 in
    // the order the words appear. The line then names the copy by its absolute path. A source that
    // could not be read, or a write that failed, yields an empty word.
    const auto kept = movedData(lines, logFolder, [&](const std::string& data) {
        bool ok = false;
        const std::string bytes = readBytes(data, &ok);
        const std::string copy = path + ".data-" + std::to_string(++copies);
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return ok && out.good() ? std::filesystem::absolute(copy).string() : std::string();
    });
    // A failed copy ends the call before the script is written.
    if (!kept)
        return false;
    const std::string text = WriteActionScript(
        file, {"The actions done to " + file + " in Rivel, as rivel-cli lines.",
               "sh SCRIPT [FILE] runs them one after another on FILE, writing it in place;",
               "rivel-cli run SCRIPT FILE -o OUT runs them in one load and one save."},
        *kept);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    if (!out)
        return false;
    // The script is made executable for its owner.
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    return true;
}

void SaveActionsAsScript(MainForm& form) {
    ActionRecorder* recorder = actionRecorderOf(form);
    const CsvDocument& doc = form.document();
    // With no recorder, no open document or no lines since the last load or save, there is nothing
    // to save.
    if (!recorder || !doc.isOpen() || recorder->lines().empty()) {
        MessageBoxes::information(&form, "No actions since the file was opened or saved");
        return;
    }
    const QString path = scriptDialog(form, doc.FileName);
    if (path.isEmpty())
        return;
    // The script names the file by its absolute path, so it does not depend on the working folder
    // it runs from.
    const std::string file = std::filesystem::absolute(doc.FileName).string();
    if (!WriteScriptFile(path.toStdString(), file, recorder->lines(), recorder->logFolder()))
        MessageBoxes::error(&form, "Cannot save/create file: " + path);
    else if (recorder->hasGap())
        MessageBoxes::warning(&form, "The script ends before a command that has no rivel-cli line");
}

bool RecoverLog(MainForm& form, const LeftLog& log, QString* failure,
                const std::function<void(std::size_t step)>& beforeStep) {
    // Stores the reason when the caller asked for one and always yields false.
    auto fail = [&](const QString& why) {
        if (failure)
            *failure = why;
        return false;
    };
    const std::string& file = log.identity.path;
    std::vector<cli::ScriptStep> steps;
    try {
        steps = stepsOf(log.lines, file);
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
    // The file is read as the log's lines read it.
    cli::Invocation first(*steps.front().command, steps.front().args);
    CsvDocument& doc = form.document();
    form.SelectSeparator(first.separator());
    form.SpinStartRow->setValue(int(first.integer("--start-row", 1, 1, INT_MAX)));
    form.CBUseFirstRow->setChecked(first.flag("--captions"));
    doc.UseStartRowAsCaptions = first.flag("--captions");
    if (form.LoadFile(QString::fromStdString(file), false) != LoadOutcome::Loaded)
        return fail("the file could not be loaded");

    // Replayed command by command. Stop is seen between commands and inside a
    // long one, which then ends as its rule says when stopped.
    cli::SharedDocument shared(doc, true);
    std::size_t done = 0;
    bool stoppedInside = false;
    QString why;
    {
        OperationFrame frame(form, " recovering ...");
        // The frame's context goes to the shared document, so a long command can see a stop.
        shared.context = &frame.context();
        try {
            // The callback runs before each step. A stop the frame has already seen came inside
            // the previous command; a stop request seen between commands ends the run; beforeStep
            // runs last.
            done = cli::RunScriptSteps(steps, shared, [&](std::size_t i) {
                if (frame.stopped()) {
                    stoppedInside = true;
                    return false;
                }
                form.SetProgressPercent(i, steps.size());
                QApplication::processEvents();
                if (form.StopRequested())
                    return false;
                if (beforeStep)
                    beforeStep(i);
                return true;
            });
        } catch (const std::exception& e) {
            why = QString::fromStdString(e.what());
        }
        // A stop the frame saw, with no error and no later callback, also came inside the last
        // command run.
        stoppedInside = stoppedInside || (why.isEmpty() && frame.stopped());
        doc.DiscardUndoCopy();  // no undo reaches behind a recovery
        // The frame is told whether any command ran.
        frame.end(done > 0);
    }
    // The last command may take the start row as captions where the first did not.
    if (done > 0) {
        // After the replay, the caption box follows the last replayed line.
        const cli::Invocation last(*steps[done - 1].command, steps[done - 1].args);
        form.CBUseFirstRow->setChecked(last.flag("--captions"));
    }
    // What a stopped command left is not what any line says.
    if (stoppedInside)
        --done;
    form.RefreshColumns();
    form.RefreshRows();
    // The new log starts with what was replayed, its data kept in the new log's folder.
    if (ActionRecorder* recorder = actionRecorderOf(form)) {
        // Only the first done lines go into the new log, with their data files stored anew. If a
        // file cannot be kept, the log gets a gap instead, so its replay stops there.
        const std::vector<std::string> replayed(log.lines.begin(), log.lines.begin() + std::ptrdiff_t(done));
        const auto kept = movedData(replayed, log.folder, [&](const std::string& data) {
            bool ok = false;
            const std::string bytes = readBytes(data, &ok);
            return ok ? recorder->storeData(bytes) : std::string();
        });
        if (kept)
            recorder->adopt(*kept);
        else
            recorder->gap("recovered data could not be kept");
        if (stoppedInside)
            recorder->gap("recovery stopped inside a command");
    }
    // An error is reported before a stop. With no error, fewer steps done than there are steps
    // means the user stopped.
    if (!why.isEmpty())
        return fail(why);
    if (done < steps.size())
        return fail("stopped by user");
    return true;
}

int OfferRecovery(MainForm& form) {
    ActionRecorder* recorder = actionRecorderOf(form);
    // Returns at once when logging is off, so no log is offered or removed.
    if (!recorder || !recorder->enabled())
        return 0;
    int recovered = 0;
    for (const LeftLog& log : FindLeftLogs(recorder->recoveryFolder())) {
        const QString file = QString::fromStdString(log.identity.path);
        const QString count = QString::number(log.lines.size());
        const QString when = QString::fromStdString(log.started);
        const QString gap = log.gap ? "\r\nThe log ends before a change that cannot be replayed; the changes after it "
                                      "are lost."
                                    : QString();
        // Only one unchanged-file log is recovered per start, so the count returned is 0 or 1.
        // After a recovery, a later log of an unchanged file is passed over and kept for the next
        // start.
        if (FileUnchanged(log.identity) && recovered == 0) {
            const auto answer = MessageBoxes::confirm(
                &form,
                "Rivel ended without saving the changes to\r\n" + file + "\r\n(" + count + " command(s) since " +
                    when + ")." + gap + "\r\n\r\nRecover them? The file itself is not changed until you save.",
                {}, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::Cancel)
                continue;  // asked again at the next start
            if (answer == QMessageBox::Yes) {
                QString why;
                if (!RecoverLog(form, log, &why))
                    MessageBoxes::warning(&form, "Recovery ended early: " + why);
                // Counted even when the recovery ended early; either way the log is removed.
                ++recovered;
            }
            RemoveLeftLog(log.folder);
            continue;
        } else if (!FileUnchanged(log.identity)) {
            const auto answer = MessageBoxes::confirm(
                &form,
                "Rivel ended without saving the changes to\r\n" + file + "\r\n(" + count + " command(s) since " +
                    when + "),\r\nbut the file has changed since." + gap + "\r\n\r\nSave the commands as a script?",
                {}, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::Cancel)
                continue;
            // No drops the log; Yes goes on to save it as a script.
            if (answer == QMessageBox::No) {
                RemoveLeftLog(log.folder);
                continue;
            }
        } else {
            continue;  // a second log of an unchanged file: offered at the next start
        }
        // Cancelling the dialog keeps the log, which is removed only once the script has been
        // written.
        const QString path = scriptDialog(form, log.identity.path);
        if (path.isEmpty())
            continue;
        if (WriteScriptFile(path.toStdString(), log.identity.path, log.lines, log.folder))
            RemoveLeftLog(log.folder);
        else
            MessageBoxes::error(&form, "Cannot save/create file: " + path);
    }
    return recovered;
}

}  // namespace rivel::ui
