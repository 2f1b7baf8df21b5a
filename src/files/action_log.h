#pragma once
// The log of what was done to an open document since it was loaded or saved:
// one rivel-cli command line per command, kept in a folder of its own under
// the recovery folder together with the identity of the file the commands
// started from, so that after a crash the file can be loaded again and the
// commands replayed on it.
//
//   <recovery>/<folder>/file      path, device, inode, size, modification time, start
//   <recovery>/<folder>/actions   the command lines; "#drop N" takes back the N lines
//                                 before it (an undo), "#gap ..." marks a command that
//                                 could not be written (replay ends before it)
//   <recovery>/<folder>/data-N    data a command line names (pasted text)
//   <recovery>/<folder>/lock      held (flock) while a program writes the log
//
// Every line is written to the file at once, so it survives the program; the
// owner makes it reach the disk (sync() when syncDue(), from a timer, so that
// no command waits for an fsync). The folder is created with the first line
// and removed by discard().
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document.h"

namespace rivel {

// $XDG_STATE_HOME/Rivelworks/Rivel/recovery/ (default ~/.local/state/...), with a trailing "/".
std::string RecoveryFolder();

class ActionLog {
public:
    // A log under `recoveryFolder` for the file `identity` (not created yet).
    ActionLog(std::string recoveryFolder, FileIdentity identity,
              std::chrono::milliseconds syncInterval = std::chrono::seconds(3));
    ~ActionLog();  // closes the log and leaves it on disk (discard() removes it)
    ActionLog(const ActionLog&) = delete;
    ActionLog& operator=(const ActionLog&) = delete;

    // Appends one command line (without line end). False when it could not be
    // written; the error is kept in error().
    bool append(std::string_view line);
    // Takes back the last `count` lines (an undo).
    bool drop(std::size_t count);
    // Marks a command that has no command line; replay stops before it.
    bool gap(std::string_view why);
    // Stores `bytes` beside the log and returns the file's path for a command line; empty on failure.
    std::string storeData(std::string_view bytes);
    // Makes the lines written so far reach the disk now.
    void sync();
    // Whether an fsync is due (lines written and the interval passed since the last one).
    bool syncDue() const;
    // Removes the folder with everything in it (save, close without saving, exit).
    void discard();

    const std::string& folder() const { return folder_; }  // empty until the first line
    bool started() const { return fd_ >= 0; }
    int error() const { return error_; }

private:
    bool start();
    bool writeLine(std::string_view line);

    std::string root_;
    FileIdentity identity_;
    std::chrono::milliseconds syncInterval_;
    std::string folder_;
    int fd_ = -1, lockFd_ = -1;
    int error_ = 0;
    std::size_t dataFiles_ = 0;
    bool unsynced_ = false;
    std::chrono::steady_clock::time_point lastSync_;
};

// A log left on disk by a program that ended without removing it.
struct LeftLog {
    std::string folder;
    FileIdentity identity;   // the file the commands started from
    std::string started;     // when the log began (local time, as written)
    std::vector<std::string> lines;  // the command lines, takebacks applied, up to a gap
    bool gap = false;        // a command without a command line followed the lines
};

// The logs under `recoveryFolder` that no running program holds, oldest first.
std::vector<LeftLog> FindLeftLogs(const std::string& recoveryFolder);
// Reads the command lines of an actions file's text: "#drop N" applied, up to the first "#gap".
std::vector<std::string> LogLines(std::string_view text, bool* gap = nullptr);
// Whether the file at identity.path is still the file the log started from.
bool FileUnchanged(const FileIdentity& identity);
// Removes a left log's folder.
void RemoveLeftLog(const std::string& folder);

}  // namespace rivel
