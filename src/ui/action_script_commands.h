#pragma once
// What the window does with action logs: "Save Actions as Script ..." writes
// the commands since the last load or save as a shell script of rivel-cli
// lines, and at start the logs a program left behind (it died before it saved)
// are offered: replayed on their file when it is unchanged, as a script when not.
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace rivel {
struct LeftLog;
}

namespace rivel::ui {

class MainForm;

// Writes `lines` (full rivel-cli lines that may name data files in
// `logFolder`) as a script for `file` to `path`; the data files are copied
// beside the script and named by it. False when something could not be written.
bool WriteScriptFile(const std::string& path, const std::string& file, const std::vector<std::string>& lines,
                     const std::string& logFolder);

// The "Save Actions as Script ..." command: the file dialog, then the script.
void SaveActionsAsScript(MainForm& form);

// At start: every log left behind is offered. An unchanged file is loaded and
// the log replayed on it (progress, Stop between commands); the document is
// then modified, not saved. A changed file's log is offered as a script.
// Recovery never writes the user's file. Returns the number of logs recovered.
int OfferRecovery(MainForm& form);

// Loads the log's file and replays its lines in the window; false when the
// load or a line failed or the user stopped (the document keeps what was
// replayed, modified). `failure` gets the reason. A Stop inside a command
// leaves what that command left, and the new log a gap after the lines before
// it. `beforeStep` is called as each line starts (tests).
bool RecoverLog(MainForm& form, const LeftLog& log, QString* failure = nullptr,
                const std::function<void(std::size_t step)>& beforeStep = {});

}  // namespace rivel::ui
