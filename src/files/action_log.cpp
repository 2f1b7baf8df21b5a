/*
 * Keeps a crash-recovery log of a document's actions on disk and finds logs left behind. On the
 * first write, an ActionLog makes its own folder under the recovery folder. The folder holds a
 * lock file with an exclusive flock, an identity file describing the source file and start time,
 * an append-only actions file of one line per action, and numbered data files for bulk bytes.
 * Action lines are written at once but fsynced only when the owner calls sync after syncDue, and
 * discard deletes the folder. FindLeftLogs skips folders whose lock is still held, reads each
 * actions file through LogLines and sorts the logs by start time.
 */
#include "files/action_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/file_identity.h"

namespace rivel {

namespace fs = std::filesystem;

namespace {

const char* const kActions = "actions";
const char* const kIdentity = "file";
const char* const kLock = "lock";

// write may take only part of the bytes, so it loops; EINTR retries, and a write of 0 counts as
// failure.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// A missing file reads as an empty string, which parseIdentity rejects and LogLines turns into no
// lines.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    // This fixed-width form sorts as text in time order, which FindLeftLogs relies on.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The identity file: numbers first, the path last (it runs to the end, line breaks and all).
std::string identityText(const FileIdentity& id, const std::string& started) {
    return "device=" + std::to_string(id.device) + "\ninode=" + std::to_string(id.inode) +
           "\nsize=" + std::to_string(id.size) + "\nmtime=" + std::to_string(id.modifiedNs) + "\nstarted=" + started +
           "\npath=" + id.path;
}

bool parseIdentity(const std::string& text, FileIdentity& id, std::string& started) {
    std::size_t pos = 0;
    // Each key must open its line, in this exact order. decltype(+out) is the field's promoted
    // type, so strtoll's result is converted to it.
    auto number = [&](const char* key, auto& out) {
        const std::string prefix = std::string(key) + "=";
        if (text.compare(pos, prefix.size(), prefix) != 0)
            return false;
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            return false;
        out = decltype(+out)(std::strtoll(text.c_str() + pos + prefix.size(), nullptr, 10));
        pos = end + 1;
        return true;
    };
    if (!number("device", id.device) || !number("inode", id.inode) || !number("size", id.size) ||
        !number("mtime", id.modifiedNs))
        return false;
    const std::size_t end = text.find('\n', pos);
    // started= must start the next line and path= the line after it; the path then runs to the end
    // of the text.
    if (text.compare(pos, 8, "started=") != 0 || end == std::string::npos || text.compare(end + 1, 5, "path=") != 0)
        return false;
    started = text.substr(pos + 8, end - pos - 8);
    // end + 6 skips the newline and "path=".
    id.path = text.substr(end + 6);
    return true;
}

}  // namespace

std::string RecoveryFolder() {
    std::string base;
    // XDG_STATE_HOME is used only when it is an absolute path. With neither it nor HOME the result
    // is empty, and start then fails with ENOENT.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        base = std::string(home) + "/.local/state";
    else
        return {};
    // The trailing "/" lets start append the log folder's name directly.
    return base + "/Rivelworks/Rivel/recovery/";
}

ActionLog::ActionLog(std::string recoveryFolder, FileIdentity identity, std::chrono::milliseconds syncInterval)
    : root_(std::move(recoveryFolder)), identity_(std::move(identity)), syncInterval_(syncInterval) {}

ActionLog::~ActionLog() {
    // Pending lines are fsynced on the way out. The folder stays on disk, where FindLeftLogs later
    // finds it unless discard removed it.
    if (fd_ >= 0) {
        if (unsynced_)
            ::fsync(fd_);
        ::close(fd_);
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool ActionLog::start() {
    // Once started, later calls do nothing. After discard fd_ is -1 again, so the next write makes
    // a fresh folder.
    if (fd_ >= 0)
        return true;
    std::error_code ec;
    fs::create_directories(root_, ec);
    std::string pattern = root_ + "log-XXXXXX";
    // Errors from create_directories are not reported on their own; mkdtemp then fails. It
    // replaces the X's in place with a unique name and creates the folder.
    if (root_.empty() || !::mkdtemp(pattern.data())) {
        error_ = root_.empty() ? ENOENT : errno;
        return false;
    }
    folder_ = pattern + "/";
    lockFd_ = ::open((folder_ + kLock).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    // The flock lasts while lockFd_ stays open; FindLeftLogs tries the same lock to tell a live
    // log from a left one.
    if (lockFd_ >= 0)
        ::flock(lockFd_, LOCK_EX | LOCK_NB);
    const int idFd = ::open((folder_ + kIdentity).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = idFd >= 0 && writeAll(idFd, identityText(identity_, localTime()));
    if (idFd >= 0)
        ::close(idFd);
    // The actions file is opened only after the identity file is fully written, so a folder with
    // actions always has an identity. O_APPEND puts every write at the end.
    fd_ = written ? ::open((folder_ + kActions).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    if (fd_ < 0) {
        error_ = errno ? errno : EIO;
        // discard removes the half-made folder, so a failed start leaves nothing on disk.
        discard();
        return false;
    }
    lastSync_ = std::chrono::steady_clock::now();
    return true;
}

bool ActionLog::writeLine(std::string_view line) {
    if (!start())
        return false;
    std::string text(line);
    text += '\n';
    if (!writeAll(fd_, text)) {
        error_ = errno ? errno : EIO;
        return false;
    }
    unsynced_ = true;  // the owner's timer syncs: an fsync here would cost the command milliseconds
    return true;
}

bool ActionLog::append(std::string_view line) { return writeLine(line); }

// "#drop n" makes LogLines forget the last n lines; a count of 0 writes nothing and succeeds.
bool ActionLog::drop(std::size_t count) { return count == 0 || writeLine("#drop " + std::to_string(count)); }

// LogLines stops at a gap line, so lines after it are never returned.
bool ActionLog::gap(std::string_view why) { return writeLine("#gap " + std::string(why)); }

std::string ActionLog::storeData(std::string_view bytes) {
    if (!start())
        return {};
    // Data files are numbered from 1 in each folder. Unlike action lines, each is fsynced before
    // its path is returned, and it is empty on failure.
    const std::string path = folder_ + "data-" + std::to_string(++dataFiles_);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok) {
        error_ = errno ? errno : EIO;
        return {};
    }
    return path;
}

bool ActionLog::syncDue() const {
    // The owner polls this from a timer and calls sync when it is true.
    return unsynced_ && std::chrono::steady_clock::now() - lastSync_ >= syncInterval_;
}

void ActionLog::sync() {
    if (fd_ < 0 || !unsynced_)
        return;
    ::fsync(fd_);
    unsynced_ = false;
    lastSync_ = std::chrono::steady_clock::now();
}

void ActionLog::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    if (lockFd_ >= 0)
        ::close(lockFd_);
    fd_ = lockFd_ = -1;
    unsynced_ = false;
    // Only the folder goes; root_ and identity_ stay, so a later write starts a new log for the
    // same file.
    if (!folder_.empty()) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    folder_.clear();
    dataFiles_ = 0;
}

std::vector<std::string> LogLines(std::string_view text, bool* gap) {
    std::vector<std::string> lines;
    if (gap)
        *gap = false;
    // Example: lines "a", "b", "c", "#drop 2", "d" give "a", "d"; a drop larger than the kept
    // lines empties them.
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            break;  // a line cut short by a crash: never finished, never run
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.starts_with("#drop ")) {
            const auto n = std::size_t(std::strtoull(std::string(line.substr(6)).c_str(), nullptr, 10));
            lines.resize(lines.size() - std::min(n, lines.size()));
        } else if (line.starts_with("#gap")) {
            if (gap)
                *gap = true;
            break;
        } else if (!line.empty()) {
            lines.emplace_back(line);
        }
    }
    return lines;
}

std::vector<LeftLog> FindLeftLogs(const std::string& recoveryFolder) {
    std::vector<LeftLog> logs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(recoveryFolder, ec)) {
        if (!entry.is_directory(ec))
            continue;
        const std::string folder = entry.path().string() + "/";
        // A log another running program holds is its own.
        const int lock = ::open((folder + kLock).c_str(), O_RDONLY | O_CLOEXEC);
        if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            continue;
        }
        if (lock >= 0)
            ::close(lock);
        LeftLog log;
        log.folder = folder;
        if (!parseIdentity(readAll(folder + kIdentity), log.identity, log.started)) {
            RemoveLeftLog(folder);  // died before its first line was written
            continue;
        }
        log.lines = LogLines(readAll(folder + kActions), &log.gap);
        if (log.lines.empty()) {
            RemoveLeftLog(folder);  // nothing left to recover
            continue;
        }
        logs.push_back(std::move(log));
    }
    // started has the fixed-width time form, so this puts the oldest log first.
    std::sort(logs.begin(), logs.end(), [](const LeftLog& a, const LeftLog& b) { return a.started < b.started; });
    return logs;
}

bool FileUnchanged(const FileIdentity& identity) {
    struct stat st {};
    if (::stat(identity.path.c_str(), &st) != 0)
        return false;
    // A path that no longer stats counts as changed.
    return IdentityFromStat(identity.path, st).sameFileAs(identity);
}

void RemoveLeftLog(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace rivel
