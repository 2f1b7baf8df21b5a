#pragma once
// Writing a file so that a crash, a full disk or a second writer never costs
// the old content.
//
// The new content is written aside first: into an unnamed file in the target's
// folder (O_TMPFILE), or, where the file system has none, into a named
// ".rivel-save-XXXXXX" that stays locked while it lives. Only when it is
// complete and flushed is the old file kept under its backup name (a hard
// link, or a copy made aside and renamed), and the new one is given the
// target's name by one rename. At every moment the old content is complete
// under the target's name or its backup name, or the new one is complete under
// the target's name; a killed save leaves no file of its own behind (a stale
// named one is removed by the next save in that folder).
//
// Targets that are not plain files:
//  * a symbolic link is followed, also a dangling one (its target is created);
//    a loop of links is the error ELOOP;
//  * a device, FIFO or socket is written to directly, in place, without
//    backup (as cp does);
//  * a file with more than one hard link is backed up by a copy and then
//    written in place, so every name sees the new content.
// The target is locked (flock) from the first check to the end, so two saves
// of one file run one after the other.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/document.h"
#include "core/record_list.h"

namespace rivel {

enum class LineEnd {
    Normal,  // CR LF after every line
    Unix,    // LF
    Mac,     // records holding line breaks are cut there first; CR after every line
    Dos,     // as Mac, then CR LF after every line
};

// Where the bytes go; ::write unless a test injects a failing disk.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes all of [data, data + size) to `fd` (through `write` when given), on
// after a short or interrupted write; 0, or the errno of the failure.
int WriteAll(int fd, const char* data, std::size_t size, const WriteFunction& write = {});

// Asks the disk to start writing a file's bytes every 8 MB written, while the
// rest is still being made, so the sync at the end finds little left to
// write. Only starts the writes; never waits.
class WritebackSteps {
public:
    // `bytes` more were written to `fd`.
    void wrote(int fd, std::size_t bytes);

private:
    off_t written_ = 0;
    off_t from_ = 0;  // the disk was asked to write the bytes before this (about)
};

struct WriteOptions {
    LineEnd lineEnd = LineEnd::Normal;
    int backups = 0;  // backup names as BackupName gives them
    // The target as it was read. A save over it is refused when the file on
    // disk is no longer that one (changed, replaced), unless `force`.
    const FileIdentity* expected = nullptr;
    // Also write over a file the user has no write permission for, and over a
    // changed `expected` file.
    bool force = false;
    // An open descriptor (standard output) to write to as it is, instead of a path.
    int descriptor = -1;
    WriteFunction write;
};

enum class WriteRefusal {
    None,
    NotWritable,    // the user may not write the existing file
    ChangedOnDisk,  // the file is not the one `expected` describes
};

struct WriteResult {
    bool ok = false;
    bool backupFailed = false;  // "Unable to create backup file": nothing written
    WriteRefusal refusal = WriteRefusal::None;
    std::string backupName;
    int error = 0;          // errno of the failure
    FileIdentity written;   // the file as written (known only for a plain file)
};

// The bytes written after every line.
std::string_view LineEndBytes(LineEnd lineEnd);

// What would stop a write to `path` before any work is done: a refusal, or an
// errno in `error` (a loop of links, a folder). Nothing on disk changes.
WriteRefusal CheckWriteTarget(const std::string& path, const WriteOptions& options, int& error);

// The lines (`head` first when given) with the line end of `options.lineEnd`,
// written the safe way described above.
WriteResult WriteLines(const std::string& path, const RecordList* head, const RecordList& lines,
                       const WriteOptions& options);

// The same in two steps, for files that must appear together: the content of
// each is written aside (and its target locked) first, and only when all are
// complete are they given their names. A StagedWrite destroyed without commit()
// leaves nothing behind and the target as it was.
//
// The content is given all at once (the lines), or in pieces: the second
// constructor resolves, locks and checks the target and opens the file aside,
// then write() takes the bytes as they come and finish() flushes them to disk.
class StagedWrite {
public:
    StagedWrite(const std::string& path, const RecordList* head, const RecordList& lines,
                const WriteOptions& options);
    // For write() and finish(); options.lineEnd is not used (the bytes are written as given).
    StagedWrite(const std::string& path, const WriteOptions& options);
    ~StagedWrite();
    StagedWrite(const StagedWrite&) = delete;
    StagedWrite& operator=(const StagedWrite&) = delete;

    // False when the target was refused or could not be opened, or a write failed (see result()).
    bool writable() const { return out_ >= 0 && result_.error == 0; }
    // Appends `bytes` to the new content; after a failure it does nothing.
    void write(std::string_view bytes);
    // The content is complete: flushes it to disk. False when it failed (see result()).
    bool finish();

    // False when writing aside failed or was refused (see result()).
    bool staged() const { return staged_; }
    // Makes the backup and puts the new content in place; result() tells how it went.
    bool commit();
    const WriteResult& result() const { return result_; }

private:
    void open(const std::string& path);
    void flushBuffer();
    void wrote(std::size_t bytes);
    void discard();

    std::string path_;
    WriteOptions options_;
    WriteResult result_;
    bool staged_ = false;
    bool special_ = false;      // a device, FIFO or socket, or a descriptor: written in place
    bool exists_ = false;
    std::string target_;        // the name written: links followed
    std::string folder_;
    int lockFd_ = -1;           // the target, locked
    int tempFd_ = -1;           // the new content
    int deviceFd_ = -1;         // a device, FIFO or socket opened to be written in place
    int out_ = -1;              // where write() puts the bytes: one of the above, or options.descriptor
    std::string buffer_;        // bytes not yet written to out_
    std::string tempName_;      // its name, when the file system has no unnamed files
    unsigned long links_ = 0;   // hard links of the existing target
    WritebackSteps writeback_;  // of the file aside
};

// The old form used by operations that write files of their own.
WriteResult writeLinesSafely(const std::string& path, const RecordList* head, const RecordList& lines,
                             LineEnd lineEnd, int backups, const WriteFunction& write = {});

// The backup name for `path` with `backups` kept (0: none, empty result):
// list.csv -> list.~csv; with more than one, the first free of list.~csv1 ..
// list.~csvN, and list.~csv when all exist. A name without extension gets name.~
std::string BackupName(const std::string& path, int backups);

}  // namespace rivel
