#include "files/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/text_utils.h"
#include "files/file_identity.h"

namespace rivel {

namespace {

constexpr std::string_view kTempPrefix = ".rivel-save-";
constexpr std::size_t kTempSuffixLength = 6;
constexpr int kMaxLinks = 40;  // links followed before a chain counts as a loop

// The folder of `path` with its trailing "/"; "./" for a bare name.
std::string folderOf(const std::string& path) {
    const std::string_view folder = FolderPart(path);
    return folder.empty() ? "./" : std::string(folder);
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name a write to `given` must replace or create.
struct Resolved {
    std::string path;
    bool exists = false;
    struct stat st {};
    int error = 0;
};

Resolved resolveTarget(const std::string& given) {
    Resolved r;
    if (::stat(given.c_str(), &r.st) == 0) {
        r.exists = true;
        if (S_ISDIR(r.st.st_mode)) {
            r.error = EISDIR;
            return r;
        }
        // Links followed to the file itself; a device or pipe is opened by the
        // name given, so that the kernel follows links such as /proc/self/fd/1.
        char buf[PATH_MAX];
        r.path = S_ISREG(r.st.st_mode) && ::realpath(given.c_str(), buf) ? std::string(buf) : given;
        return r;
    }
    if (errno != ENOENT) {
        r.error = errno;  // ELOOP for a loop of links
        return r;
    }
    // Nothing there: a dangling link is followed to the name it points at, which is created.
    std::string p = given;
    for (int hops = 0;; ++hops) {
        struct stat lst {};
        if (::lstat(p.c_str(), &lst) != 0) {
            if (errno != ENOENT) {
                r.error = errno;
                return r;
            }
            break;
        }
        if (!S_ISLNK(lst.st_mode) || hops == kMaxLinks) {
            // Something appeared meanwhile, or the chain does not end.
            r.error = S_ISLNK(lst.st_mode) ? ELOOP : EEXIST;
            return r;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0) {
            r.error = errno;
            return r;
        }
        link.resize(std::size_t(n));
        p = !link.empty() && link[0] == '/' ? link : folderOf(p) + link;
    }
    // A new file: its folder made absolute, so the backup and temporary names sit beside it.
    char buf[PATH_MAX];
    const std::string folder = folderOf(p);
    r.path = ::realpath(folder.c_str(), buf) ? std::string(buf) + "/" + std::string(NamePart(p)) : p;
    return r;
}

WriteRefusal refusalFor(const std::string& target, const struct stat& st, const WriteOptions& options) {
    if (options.force)
        return WriteRefusal::None;
    if (options.expected && options.expected->known() && resolveTarget(options.expected->path).path == target &&
        !IdentityFromStat(target, st).sameFileAs(*options.expected))
        return WriteRefusal::ChangedOnDisk;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
        return WriteRefusal::NotWritable;
    return WriteRefusal::None;
}

std::string tempName(const std::string& folder) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kTempSuffixLength];
    if (::getrandom(bytes, sizeof bytes, 0) != sizeof bytes)
        for (auto& b : bytes)
            b = static_cast<unsigned char>(std::rand());
    std::string name = folder + std::string(kTempPrefix);
    for (unsigned char b : bytes)
        name += letters[b % (sizeof letters - 1)];
    return name;
}

// Removes ".rivel-save-XXXXXX" files of killed saves: ours, and locked by no
// live process (a live save holds the lock on its file from creation to end).
void removeStaleTemps(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dfd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() != kTempPrefix.size() + kTempSuffixLength || name.substr(0, kTempPrefix.size()) != kTempPrefix)
            continue;
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameInode(held, named))
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new file in `folder` for content written aside, locked; unnamed where the
// file system allows (`name` stays empty), so that a crash leaves nothing.
int openAside(const std::string& folder, std::string& name) {
    name.clear();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX);
        return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
        return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + std::string(kTempPrefix) + std::string(kTempSuffixLength, 'X');
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        ::flock(fd, LOCK_EX);
        // Another save's clean-up may have taken it before the lock: make another.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file `fd` a temporary name in `folder`; 0 or an errno.
int nameAside(int fd, const std::string& folder, std::string& name) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = tempName(folder);
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    name.clear();
    return error;
}

// Copies the whole content of `from` to the start of `to`; 0 or an errno.
int copyContent(int from, int to) {
    std::vector<char> buf(std::size_t(1) << 20);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ::ftruncate(to, at) == 0 ? 0 : errno;
        if (const int e = [&] {
                for (ssize_t done = 0; done < n;) {
                    const ssize_t w = ::pwrite(to, buf.data() + done, std::size_t(n - done), at + done);
                    if (w < 0 && errno == EINTR)
                        continue;
                    if (w <= 0)
                        return w == 0 ? ENOSPC : errno;
                    done += w;
                }
                return 0;
            }())
            return e;
        at += n;
    }
}

// Extended attributes (and with them ACLs) of `from` given to `to`, as far as
// the file system and the user's rights allow.
void copyAttributes(int from, int to) {
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    std::string names(std::size_t(size), '\0');
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got <= 0)
        return;
    names.resize(std::size_t(got));
    std::string value;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        at += std::strlen(name) + 1;
        const ssize_t n = ::fgetxattr(from, name, nullptr, 0);
        if (n < 0)
            continue;
        value.resize(std::size_t(n));
        if (::fgetxattr(from, name, value.data(), value.size()) == n)
            ::fsetxattr(to, name, value.data(), value.size(), 0);
    }
}

// Owner, permission bits and extended attributes of the old file (`st`, `fd`)
// for the new file `to`; the usual bits of a new file when there is no old one.
int takeOverMode(int to, const struct stat* st, int fd) {
    if (!st) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(to, 0666 & ~mask) == 0 ? 0 : errno;
    }
    if (::fchown(to, st->st_uid, st->st_gid) != 0) {
        // Not ours to give away; the file then belongs to whoever saves it.
    }
    if (::fchmod(to, st->st_mode & 07777) != 0)
        return errno;
    if (fd >= 0)
        copyAttributes(fd, to);
    return 0;
}

void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Gives `fd` (unnamed, or named `name`) the name `target`, replacing what is there; 0 or an errno.
int renameInto(int fd, std::string& name, const std::string& folder, const std::string& target) {
    if (name.empty())
        if (const int e = nameAside(fd, folder, name))
            return e;
    if (::rename(name.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(name.c_str());
        name.clear();
        return e;
    }
    name.clear();
    return 0;
}

constexpr std::size_t kFlushAt = std::size_t(1) << 20;        // bytes gathered for one write
constexpr std::size_t kWriteAsGiven = std::size_t(256) << 10;  // a piece this large is not copied first

}  // namespace

int WriteAll(int fd, const char* data, std::size_t size, const WriteFunction& write) {
    while (size > 0) {
        const ssize_t w = write ? write(fd, data, size) : ::write(fd, data, size);
        if (w < 0) {
            if (errno != EINTR)
                return errno;
            continue;
        }
        if (w == 0)
            return ENOSPC;
        data += w;
        size -= std::size_t(w);
    }
    return 0;
}

void WritebackSteps::wrote(int fd, std::size_t bytes) {
    constexpr off_t kEvery = off_t(8) << 20;
    written_ += off_t(bytes);
    if (written_ - from_ < kEvery)
        return;
    ::sync_file_range(fd, from_, 0, SYNC_FILE_RANGE_WRITE);
    from_ = written_;
}

std::string_view LineEndBytes(LineEnd e) {
    switch (e) {
    case LineEnd::Unix: return "\n";
    case LineEnd::Mac: return "\r";
    case LineEnd::Normal:
    case LineEnd::Dos: return "\r\n";
    }
    return "\r\n";
}

std::string BackupName(const std::string& path, int backups) {
    if (backups <= 0)
        return {};
    const std::string base = ChangeExt(path, "~" + std::string(FileExt(path)));
    if (backups == 1)
        return base;
    for (int i = 1; i <= backups; ++i) {
        const std::string numbered = base + std::to_string(i);
        struct stat st {};
        if (::lstat(numbered.c_str(), &st) != 0)
            return numbered;
    }
    return base;
}

WriteRefusal CheckWriteTarget(const std::string& path, const WriteOptions& options, int& error) {
    error = 0;
    if (options.descriptor >= 0)
        return WriteRefusal::None;
    const Resolved r = resolveTarget(path);
    error = r.error;
    if (r.error || !r.exists || !S_ISREG(r.st.st_mode))
        return WriteRefusal::None;
    return refusalFor(r.path, r.st, options);
}

StagedWrite::StagedWrite(const std::string& path, const RecordList* head, const RecordList& lines,
                         const WriteOptions& options)
    : StagedWrite(path, options) {
    const std::string_view eol = LineEndBytes(options.lineEnd);
    if (head)
        for (std::string_view line : *head) {
            write(line);
            write(eol);
        }
    for (std::string_view line : lines) {
        write(line);
        write(eol);
    }
    finish();
}

StagedWrite::StagedWrite(const std::string& path, const WriteOptions& options) : path_(path), options_(options) {
    open(path);
    if (out_ < 0)
        discard();
}

void StagedWrite::open(const std::string& path) {
    if (options_.descriptor >= 0) {
        special_ = true;
        out_ = options_.descriptor;
        return;
    }
    Resolved r = resolveTarget(path);
    if (r.error) {
        result_.error = r.error;
        return;
    }
    target_ = r.path;
    folder_ = folderOf(target_);
    if (r.exists && !S_ISREG(r.st.st_mode)) {
        // A device, FIFO or socket: written to as it is, never replaced.
        special_ = true;
        deviceFd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (deviceFd_ < 0)
            result_.error = errno;
        out_ = deviceFd_;
        return;
    }

    // Lock the file; a save that waited for the lock finds the file the other one wrote.
    exists_ = r.exists;
    for (int attempt = 0; exists_ && attempt < 100; ++attempt) {
        int fd = ::open(target_.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            break;  // neither readable nor writable: the checks below refuse it
        ::flock(fd, LOCK_EX);
        struct stat held {}, now {};
        ::fstat(fd, &held);
        if (::stat(target_.c_str(), &now) != 0) {
            ::close(fd);
            exists_ = false;  // removed meanwhile: a new file
            break;
        }
        if (sameInode(held, now)) {
            lockFd_ = fd;
            r.st = held;
            break;
        }
        ::close(fd);
        r.st = now;
    }
    if (exists_) {
        links_ = r.st.st_nlink;
        result_.refusal = refusalFor(target_, r.st, options_);
        if (result_.refusal != WriteRefusal::None)
            return;
    }

    removeStaleTemps(folder_);
    tempFd_ = openAside(folder_, tempName_);
    if (tempFd_ < 0) {
        result_.error = errno;
        return;
    }
    if (const int error = takeOverMode(tempFd_, exists_ ? &r.st : nullptr, lockFd_)) {
        result_.error = error;
        return;
    }
    out_ = tempFd_;
}

void StagedWrite::write(std::string_view bytes) {
    if (!writable())
        return;
    if (bytes.size() >= kWriteAsGiven) {
        flushBuffer();
        if (!result_.error)
            result_.error = WriteAll(out_, bytes.data(), bytes.size(), options_.write);
        wrote(bytes.size());
        return;
    }
    if (buffer_.size() + bytes.size() > kFlushAt)
        flushBuffer();
    if (buffer_.capacity() < kFlushAt)
        buffer_.reserve(kFlushAt);
    buffer_.append(bytes);
}

void StagedWrite::flushBuffer() {
    if (!result_.error && !buffer_.empty()) {
        result_.error = WriteAll(out_, buffer_.data(), buffer_.size(), options_.write);
        wrote(buffer_.size());
    }
    buffer_.clear();
}

// The disk writes what is written aside while the rest is still being made,
// instead of all of it at the flush in finish().
void StagedWrite::wrote(std::size_t bytes) {
    if (!result_.error && out_ == tempFd_)
        writeback_.wrote(tempFd_, bytes);
}

bool StagedWrite::finish() {
    if (!writable()) {
        discard();
        return false;
    }
    flushBuffer();
    std::string().swap(buffer_);
    if (!result_.error && tempFd_ >= 0 && ::fsync(tempFd_) != 0)
        result_.error = errno;
    if (!result_.error && deviceFd_ >= 0) {
        if (::fsync(deviceFd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
            result_.error = errno;
        if (::close(deviceFd_) != 0 && !result_.error)
            result_.error = errno;
        deviceFd_ = -1;
    }
    if (result_.error) {
        discard();
        return false;
    }
    out_ = -1;
    staged_ = true;
    return true;
}

StagedWrite::~StagedWrite() { discard(); }

void StagedWrite::discard() {
    if (deviceFd_ >= 0)
        ::close(deviceFd_);
    if (tempFd_ >= 0)
        ::close(tempFd_);
    if (!tempName_.empty())
        ::unlink(tempName_.c_str());
    if (lockFd_ >= 0)
        ::close(lockFd_);
    tempFd_ = lockFd_ = deviceFd_ = out_ = -1;
    tempName_.clear();
    staged_ = false;
}

bool StagedWrite::commit() {
    if (!staged_)
        return false;
    if (special_) {
        result_.ok = true;
        staged_ = false;
        return true;
    }
    auto fail = [&](int error) {
        result_.error = error;
        discard();
        return false;
    };

    // The old content: linked or copied to the backup name. A file with other
    // names is always copied aside first (also without backup), since it is
    // then written in place.
    int oldCopy = -1;
    std::string oldCopyName;
    auto dropOldCopy = [&] {
        if (oldCopy >= 0)
            ::close(oldCopy);
        if (!oldCopyName.empty())
            ::unlink(oldCopyName.c_str());
        oldCopy = -1;
        oldCopyName.clear();
    };
    if (exists_ && (options_.backups > 0 || links_ > 1)) {
        const std::string backup = options_.backups > 0 ? BackupName(target_, options_.backups) : std::string();
        int error = 0;
        bool linked = false;
        if (!backup.empty() && links_ == 1) {
            // A hard link under a temporary name, then renamed: the backup name
            // is never opened for writing, since it may share the target's inode.
            const std::string name = tempName(folder_);
            if (::link(target_.c_str(), name.c_str()) == 0) {
                linked = true;
                if (::rename(name.c_str(), backup.c_str()) != 0)
                    error = errno;
                ::unlink(name.c_str());  // still there when both names were one file already
            }
        }
        if (!linked) {
            const int source = ::open(target_.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
            oldCopy = source < 0 ? -1 : openAside(folder_, oldCopyName);
            if (source < 0 || oldCopy < 0)
                error = errno;
            if (!error)
                error = copyContent(source, oldCopy);
            struct stat st {};
            if (!error && ::fstat(source, &st) == 0)
                error = takeOverMode(oldCopy, &st, source);
            if (!error && ::fsync(oldCopy) != 0)
                error = errno;
            if (source >= 0)
                ::close(source);
            if (!error && !backup.empty()) {
                // Keep the descriptor: it restores the old content should the write in place fail.
                std::string name = oldCopyName;
                error = renameInto(oldCopy, name, folder_, backup);
                if (!error)
                    oldCopyName.clear();
            }
        }
        if (error) {
            dropOldCopy();
            result_.backupFailed = !backup.empty();
            return fail(error);
        }
        if (!backup.empty())
            result_.backupName = backup;
    }

    if (exists_ && links_ > 1) {
        // Written in place, so every name of the file sees the new content.
        int error = 0;
        const int out = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (out < 0)
            error = errno;
        if (!error)
            error = copyContent(tempFd_, out);
        if (!error && ::fsync(out) != 0)
            error = errno;
        if (error && out >= 0 && oldCopy >= 0 && copyContent(oldCopy, out) == 0)
            ::fsync(out);  // put back what was there
        if (out >= 0)
            ::close(out);
        dropOldCopy();
        if (error)
            return fail(error);
    } else {
        dropOldCopy();
        if (const int error = renameInto(tempFd_, tempName_, folder_, target_))
            return fail(error);
        syncFolder(folder_);  // make the rename itself durable
    }
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0)
        result_.written = IdentityFromStat(path_, st);
    discard();
    result_.ok = true;
    return true;
}

WriteResult WriteLines(const std::string& path, const RecordList* head, const RecordList& lines,
                       const WriteOptions& options) {
    StagedWrite staged(path, head, lines, options);
    staged.commit();
    return staged.result();
}

WriteResult writeLinesSafely(const std::string& path, const RecordList* head, const RecordList& lines,
                             LineEnd lineEnd, int backups, const WriteFunction& write) {
    WriteOptions options;
    options.lineEnd = lineEnd;
    options.backups = backups;
    options.write = write;
    WriteResult result = WriteLines(path, head, lines, options);
    if (result.refusal == WriteRefusal::NotWritable)
        result.error = EACCES;
    return result;
}

}  // namespace rivel
