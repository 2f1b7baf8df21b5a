#include "files/save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/line_scan.h"
#include "core/record_chunks.h"
#include "core/rejoin.h"
#include "core/text_utils.h"
#include "files/load.h"

namespace rivel {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string_view lineEndBytes(LineEnd e) {
    switch (e) {
    case LineEnd::Unix: return "\n";
    case LineEnd::Mac: return "\r";
    case LineEnd::Normal:
    case LineEnd::Dos: return "\r\n";
    }
    return "\r\n";
}

// The file a save must replace: the target of a symbolic link, not the link.
std::string resolveTarget(const std::string& path) {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf))
        return buf;
    return path;  // a new file
}

// The folder of `path` with its trailing "/"; "./" for a bare name.
std::string folderOf(const std::string& path) {
    const std::string_view folder = FolderPart(path);
    return folder.empty() ? "./" : std::string(folder);
}

class Writer {
public:
    Writer(int fd, const std::function<ssize_t(int, const void*, std::size_t)>& write)
        : fd_(fd), write_(write) {
        buffer_.reserve(kFlushAt + 4096);
    }
    void line(std::string_view text, std::string_view eol) {
        if (text.size() >= kFlushAt) {
            flush();
            put(text.data(), text.size());
        } else {
            buffer_.append(text);
        }
        buffer_.append(eol);
        if (buffer_.size() >= kFlushAt)
            flush();
    }
    void flush() {
        put(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    int error() const { return error_; }

private:
    static constexpr std::size_t kFlushAt = std::size_t(1) << 20;
    void put(const char* p, std::size_t n) {
        while (n > 0 && error_ == 0) {
            const ssize_t w = write_ ? write_(fd_, p, n) : ::write(fd_, p, n);
            if (w < 0) {
                if (errno != EINTR)
                    error_ = errno;
                continue;
            }
            if (w == 0) {
                error_ = ENOSPC;
                break;
            }
            p += w;
            n -= std::size_t(w);
        }
    }
    int fd_;
    const std::function<ssize_t(int, const void*, std::size_t)>& write_;
    std::string buffer_;
    int error_ = 0;
};

// Cuts records that hold line breaks at them (CR LF, lone CR, lone LF), so
// that each written line is one line of the file.
void splitEmbeddedBreaks(RecordList& records) {
    bool any = false;
    for (std::string_view r : records)
        if (r.find_first_of("\r\n") != std::string_view::npos) {
            any = true;
            break;
        }
    if (!any)
        return;
    RecordList split;
    split.appendShared(records, 0, 0);  // share the buffers the old views point into
    for (std::string_view r : records) {
        if (r.find_first_of("\r\n") == std::string_view::npos) {
            split.pushView(r);
            continue;
        }
        std::vector<std::string_view> pieces;
        scanLines(r.data(), r.size(), pieces);
        for (auto piece : pieces)
            split.pushView(piece);
    }
    records = std::move(split);
}

}  // namespace

std::string BackupName(const std::string& path, int backups) {
    if (backups <= 0)
        return {};
    const std::string base = ChangeExt(path, "~" + std::string(FileExt(path)));
    if (backups == 1)
        return base;
    for (int i = 1; i <= backups; ++i) {
        const std::string numbered = base + std::to_string(i);
        if (!exists(numbered))
            return numbered;
    }
    return base;
}

WriteResult writeLinesSafely(const std::string& path, const RecordList* head, const RecordList& lines,
                             LineEnd lineEnd, int backups,
                             const std::function<ssize_t(int, const void*, std::size_t)>& write) {
    WriteResult result;
    const std::string target = resolveTarget(path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;

    std::string temp = folderOf(target) + ".rivel-save-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    auto fail = [&](int error) {
        result.error = error;
        ::close(fd);
        ::unlink(temp.c_str());
        return result;
    };

    // The new file gets the old one's permission bits, or the usual ones of a new file.
    mode_t mode;
    if (replacing) {
        mode = old.st_mode & 07777;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away; the file then belongs to whoever saves it.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        return fail(errno);

    const std::string_view eol = lineEndBytes(lineEnd);
    Writer out(fd, write);
    if (head)
        for (std::string_view line : *head)
            out.line(line, eol);
    for (std::string_view line : lines)
        out.line(line, eol);
    out.flush();
    if (out.error())
        return fail(out.error());
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        result.error = errno;
        ::unlink(temp.c_str());
        return result;
    }

    // The new content is safe on disk: now keep the old one under its backup name.
    if (replacing && backups > 0) {
        result.backupName = BackupName(target, backups);
        ::unlink(result.backupName.c_str());
        if (::link(target.c_str(), result.backupName.c_str()) != 0 &&
            !CopyFileTo(target, result.backupName)) {
            result.error = errno;
            result.backupFailed = true;
            result.backupName.clear();
            ::unlink(temp.c_str());
            return result;
        }
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        result.error = errno;
        ::unlink(temp.c_str());
        return result;
    }
    // Make the rename itself durable.
    const int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    result.ok = true;
    return result;
}

SaveResult SaveDocument(CsvDocument& doc, const std::string& path, const SaveOptions& options,
                        OperationContext& context) {
    const auto started = std::chrono::steady_clock::now();
    SaveResult result;
    auto finish = [&]() -> SaveResult {
        result.elapsedMs = MillisecondsSince(started);
        return result;
    };

    doc.ChosenSeparator = doc.observer().separatorGroupValue(doc.ChosenSeparator);
    RecordList records = doc.Records;
    if (doc.ChosenSeparator != doc.Separator || doc.RewriteOnSave) {
        // Converted records are built aside: a "no" to the question below leaves
        // the document as it was.
        result.converted = true;
        RecordList converted;
        converted.reserve(records.size());
        RecordWork work;
        work.total = records.size();
        work.stoppable = false;
        work.inputSize = [&](std::size_t k) { return records[k].size(); };
        // Fields beyond the columns are dropped; a missing one is skipped and counted.
        work.produce = [&](std::size_t k, std::string& out) {
            return int(RejoinRecord(records[k], doc.Separator, doc.ChosenSeparator, doc.ColumnCount, options.quote,
                                    out) < doc.ColumnCount);
        };
        work.adopt = [&](std::shared_ptr<const void> owner) { converted.adoptBuffer(std::move(owner)); };
        work.commit = [&](std::size_t, int shortRecord, std::string_view out) {
            result.conversionErrors += std::size_t(shortRecord);
            converted.pushView(out);
        };
        RunRecords(work, context);
        if (result.conversionErrors > 0 && !context.ask(Question::ErrorsFoundSaveFile)) {
            doc.ChosenSeparator = doc.Separator;
            doc.observer().separatorSelected(doc.Separator);
            result.outcome = SaveOutcome::Declined;
            return finish();
        }
        records = std::move(converted);
        doc.Records = records;
        doc.Separator = doc.ChosenSeparator;
    }
    if (options.lineEnd == LineEnd::Mac || options.lineEnd == LineEnd::Dos) {
        splitEmbeddedBreaks(records);
        if (records.size() != doc.Records.size()) {
            doc.Records = records;
            doc.observer().rowCountChanged();
        }
    }

    const WriteResult written = writeLinesSafely(path, doc.HeadLinesHeld ? &doc.HeadLines : nullptr,
                                                 records, options.lineEnd, options.backups, options.write);
    result.backupName = written.backupName;
    result.error = written.error;
    if (!written.ok) {
        result.outcome = written.backupFailed ? SaveOutcome::BackupFailed : SaveOutcome::WriteFailed;
        if (result.converted)
            doc.markModified();
        return finish();
    }
    result.outcome = SaveOutcome::Saved;
    doc.RewriteOnSave = false;
    doc.SetFileName(path, false);
    doc.DiscardUndoCopy();
    return finish();
}

}  // namespace rivel
