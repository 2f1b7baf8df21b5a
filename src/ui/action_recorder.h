#pragma once
// The window's action log: every command that changes the open document is
// written as the rivel-cli command line that does the same, with the window's
// settings turned into options, into the document's log (files/action_log.h).
// A new log starts at every load and save; the log goes at a close and when the
// window goes, so only a program that died leaves one behind.
//
//     recordAction(form, result, {"delete-columns", {"--columns", ColumnList(columns)}});
#include <QObject>
#include <QTimer>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/row_ranges.h"

#include "files/action_log.h"

namespace rivel {
class Encoding;
struct ColumnScope;
struct RewriteResult;
}  // namespace rivel

namespace rivel::ui {

class MainForm;

// A window command as rivel-cli runs it: the command and its own options.
struct ActionLine {
    std::string command;
    std::vector<std::string> options;
};

class ActionRecorder : public QObject {
    Q_OBJECT
public:
    // Hooks into the window's load, save, close and undo. `recoveryFolder` empty: RecoveryFolder().
    explicit ActionRecorder(MainForm& form, std::string recoveryFolder = {});
    ~ActionRecorder() override;  // the window goes: its log goes with it

    // A command ran to its end, or was stopped (what it left behind is written).
    void record(const RewriteResult& result, const ActionLine& line);
    void record(const ActionLine& line);
    // A command changed the document in a way no command line says: replay ends before it.
    void gap(const std::string& what);
    // Starts the log with `lines` (a recovery replayed them); no undo reaches behind them.
    void adopt(const std::vector<std::string>& lines);
    // Stores `bytes` beside the log (a pasted text) and returns its path; empty when no log is kept.
    std::string storeData(std::string_view bytes);

    // The command lines since the last load or save, undos applied, up to a gap.
    const std::vector<std::string>& lines() const { return lines_; }
    bool hasGap() const { return gapped_; }
    // The folder of the current log (empty before its first line).
    std::string logFolder() const { return log_ ? log_->folder() : std::string(); }
    const std::string& recoveryFolder() const { return root_; }
    // Turns logging on or off; off removes the current log. On, a document
    // changed meanwhile gets a log from its next load or save.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    // The full line: "rivel-cli", the command, its options, the window's
    // settings and "$FILE" -o "$FILE".
    std::string commandLine(const ActionLine& line) const;

private:
    void restart();  // the document is (again) the file on disk: a new, empty log
    void undone();
    void write(const std::string& text);
    void afterLine();

    MainForm& form_;
    std::string root_;
    bool enabled_ = true;
    std::unique_ptr<ActionLog> log_;
    std::vector<std::string> lines_;
    std::size_t sinceUndo_ = 0;  // lines an undo now takes back
    std::size_t undoGeneration_ = 0;
    bool gapped_ = false;
    QTimer syncTimer_;
};

// The window's recorder, or null.
ActionRecorder* actionRecorderOf(MainForm& form);
void installActionRecorder(MainForm& form);
// Records through the window's recorder when it has one.
void recordAction(MainForm& form, const RewriteResult& result, const ActionLine& line);
void recordAction(MainForm& form, const ActionLine& line);
// A command that either ran to its end or, stopped, left nothing behind.
void recordAction(MainForm& form, const ActionLine& line, bool stoppedLeavingNothing);

// Numbers counted from 0 as an option value counted from 1: "1,3,5-7".
std::string NumberList(const std::vector<std::size_t>& zeroBased);
// Blocks of rows as the grid keeps them (sorted, merged), the same way: "2-5,9".
std::string RangesList(const RowRanges& ranges);
// The checked columns of a scope as --columns (nothing for all columns).
std::vector<std::string> ColumnsOption(const ColumnScope& scope);
// A single-byte display encoding as --code-page (nothing for UTF-8).
std::vector<std::string> CodePageOption(const Encoding& encoding);

}  // namespace rivel::ui
