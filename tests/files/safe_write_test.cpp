#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "files/file_identity.h"
#include "files/safe_write.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using Texts = std::vector<std::string>;
using test::readFile;
using test::TempDir;
namespace fs = std::filesystem;

RecordList lines(const Texts& texts) {
    RecordList list;
    for (const auto& t : texts)
        list.push_back(t);
    return list;
}

WriteResult writeUnix(const std::string& path, const Texts& texts, int backups = 0) {
    WriteOptions options;
    options.lineEnd = LineEnd::Unix;
    options.backups = backups;
    return WriteLines(path, nullptr, lines(texts), options);
}

Texts filesIn(const TempDir& dir) {
    Texts names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Everything readable from `fd` until its writer closes it, read on a thread of its own.
std::future<std::string> drain(int fd) {
    return std::async(std::launch::async, [fd] {
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            got.append(buf, std::size_t(n));
        ::close(fd);
        return got;
    });
}

// A FIFO, or a link to a pipe's /proc/self/fd name, is written to, not replaced by a file.
TEST(SafeWrite, TargetsThatAreNoFilesAreWrittenInPlace) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto fromFifo = std::async(std::launch::async, [&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        return drain(fd).get();
    });
    WriteResult r = writeUnix(fifo, {"a", "b"}, 1);
    EXPECT_TRUE(r.ok) << std::strerror(r.error);
    EXPECT_EQ(fromFifo.get(), "a\nb\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(filesIn(dir), (Texts{"fifo"}));  // no backup, no temporary file

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    auto fromPipe = drain(pipeFds[0]);
    const std::string link = dir.file("out");
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipeFds[1]), link);
    r = writeUnix(link, {"x"}, 1);
    ::close(pipeFds[1]);
    EXPECT_TRUE(r.ok) << std::strerror(r.error);
    EXPECT_EQ(fromPipe.get(), "x\n");
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(SafeWrite, DescriptorIsWrittenAsItIs) {
    TempDir dir;
    const std::string path = dir.file("out");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::write(fd, "kept\n", 5);
    WriteOptions options;
    options.lineEnd = LineEnd::Unix;
    options.descriptor = fd;
    EXPECT_TRUE(WriteLines("ignored", nullptr, lines({"a"}), options).ok);
    ::close(fd);
    EXPECT_EQ(readFile(path), "kept\na\n");
}

TEST(SafeWrite, DanglingLinkIsFollowedAndLoopIsAnError) {
    TempDir dir;
    const std::string link = dir.file("link.csv");
    fs::create_symlink("made.csv", link);
    ASSERT_TRUE(writeUnix(link, {"new"}, 1).ok);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(dir.file("made.csv")), "new\n");

    fs::create_symlink("b", dir.file("a"));
    fs::create_symlink("a", dir.file("b"));
    const WriteResult loop = writeUnix(dir.file("a"), {"x"});
    EXPECT_FALSE(loop.ok);
    EXPECT_EQ(loop.error, ELOOP);
    EXPECT_TRUE(fs::is_symlink(dir.file("a")));
    EXPECT_TRUE(fs::is_symlink(dir.file("b")));
}

// Other names of the file see the new content; the backup is a copy of the old.
TEST(SafeWrite, HardLinkedTargetIsWrittenInPlace) {
    for (int backups : {0, 1}) {
        TempDir dir;
        const std::string path = dir.write("f.csv", "old\n");
        const std::string other = dir.file("other.csv");
        fs::create_hard_link(path, other);
        ASSERT_TRUE(writeUnix(path, {"new", "longer"}, backups).ok);
        EXPECT_EQ(readFile(path), "new\nlonger\n");
        EXPECT_EQ(readFile(other), "new\nlonger\n");
        EXPECT_EQ(fs::hard_link_count(path), 2u);
        if (backups) {
            EXPECT_EQ(readFile(dir.file("f.~csv")), "old\n");
        }
        EXPECT_EQ(filesIn(dir).size(), backups ? 3u : 2u);
    }
}

TEST(SafeWrite, ExtendedAttributesAreKept) {
    TempDir dir;
    const std::string path = dir.write("f.csv", "old\n");
    if (::setxattr(path.c_str(), "user.rivel", "mark", 4, 0) != 0)
        GTEST_SKIP() << "the file system takes no user attributes: " << std::strerror(errno);
    ASSERT_TRUE(writeUnix(path, {"new"}, 1).ok);
    char value[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.rivel", value, sizeof value), 4);
    EXPECT_STREQ(value, "mark");
}

// The new content lives in an unnamed file until it is complete, so a killed
// save leaves nothing; named leftovers of killed saves are removed unless a
// live save still holds them.
TEST(SafeWrite, NoNamedTemporaryFileAndStaleOnesRemoved) {
    TempDir dir;
    const std::string path = dir.write("f.csv", "old\n");
    const std::string stale = dir.write(".rivel-save-abc123", "half");
    const std::string held = dir.write(".rivel-save-xyz789", "busy");
    const int heldFd = ::open(held.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(heldFd, LOCK_EX), 0);

    Texts seenWhileWriting;
    WriteOptions options;
    options.write = [&](int fd, const void* p, std::size_t n) {
        seenWhileWriting = filesIn(dir);
        return ::write(fd, p, n);
    };
    ASSERT_TRUE(WriteLines(path, nullptr, lines({"new"}), options).ok);
    ::close(heldFd);
    EXPECT_EQ(seenWhileWriting, (Texts{".rivel-save-xyz789", "f.csv"}));
    EXPECT_EQ(filesIn(dir), (Texts{".rivel-save-xyz789", "f.csv"}));
    EXPECT_EQ(readFile(path), "new\r\n");
}

// A second save of the same file waits for the first (an advisory lock on the file).
TEST(SafeWrite, SavesOfOneFileRunOneAfterTheOther) {
    TempDir dir;
    const std::string path = dir.write("f.csv", "old\n");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    auto save = std::async(std::launch::async, [&] { return writeUnix(path, {"new"}, 1); });
    EXPECT_EQ(save.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(readFile(path), "old\n");
    ::close(fd);
    EXPECT_TRUE(save.get().ok);
    EXPECT_EQ(readFile(path), "new\n");
    EXPECT_EQ(readFile(dir.file("f.~csv")), "old\n");
}

// A backup name that already shares the target's inode (a save stopped between
// its two renames) is never opened for writing: the old content survives there.
TEST(SafeWrite, BackupNameSharingTheTargetsInode) {
    TempDir dir;
    const std::string path = dir.write("f.csv", "old\n");
    fs::create_hard_link(path, dir.file("f.~csv"));
    // Two names: written in place after a copy of the old content went to the backup.
    ASSERT_TRUE(writeUnix(path, {"new"}, 1).ok);
    EXPECT_EQ(readFile(dir.file("f.~csv")), "old\n");
    EXPECT_EQ(readFile(path), "new\n");
    ASSERT_TRUE(writeUnix(path, {"newer"}, 1).ok);
    EXPECT_EQ(readFile(dir.file("f.~csv")), "new\n");
    EXPECT_EQ(readFile(path), "newer\n");
    EXPECT_EQ(filesIn(dir), (Texts{"f.csv", "f.~csv"}));
}

// The file as it was read is compared with the file on disk; a change refuses the write.
TEST(SafeWrite, ChangedFileIsRefusedUnlessForced) {
    TempDir dir;
    const std::string path = dir.write("f.csv", "old\n");
    auto identity = [&] {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return IdentityFromStat(path, st);
    };
    FileIdentity loaded = identity();
    WriteOptions options;
    options.expected = &loaded;
    const WriteResult first = WriteLines(path, nullptr, lines({"a"}), options);  // unchanged: written
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.written.sameFileAs(identity()));
    loaded = first.written;

    dir.write("f.csv", "changed by another program\n");
    const WriteResult refused = WriteLines(path, nullptr, lines({"b"}), options);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.refusal, WriteRefusal::ChangedOnDisk);
    EXPECT_EQ(readFile(path), "changed by another program\n");
    int error = 0;
    EXPECT_EQ(CheckWriteTarget(dir.path().string() + "/./f.csv", options, error), WriteRefusal::ChangedOnDisk);

    // Another file is never compared with it.
    EXPECT_TRUE(WriteLines(dir.file("g.csv"), nullptr, lines({"c"}), options).ok);
    options.force = true;
    EXPECT_TRUE(WriteLines(path, nullptr, lines({"d"}), options).ok);
    EXPECT_EQ(readFile(path), "d\r\n");
}

// A file the user may not write is not replaced, even in a folder the user may write.
// Content given in pieces (small ones gathered, large ones written as they
// are) appears only at commit(); a failed write, a target refused at the
// start or a write never finished leaves the old file and nothing else.
TEST(SafeWrite, ContentInPieces) {
    const std::string large(std::size_t(3) << 20, 'x');
    const std::vector<std::string> pieces{"a,b", "\r\n", large, "", "c", "\n", large.substr(0, 1000)};
    std::string whole;
    for (const auto& p : pieces)
        whole += p;
    enum Ending { Committed, WriteFails, NotFinished, Refused };
    for (Ending ending : {Committed, WriteFails, NotFinished, Refused}) {
        TempDir dir;
        const std::string path = dir.write("f.csv", "old\n");
        WriteOptions options;
        options.backups = 1;
        int writes = 0;
        if (ending == WriteFails)
            options.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
                if (++writes == 2)
                    return errno = EIO, -1;
                return ::write(fd, data, size);
            };
        FileIdentity loaded;  // as if read before another program changed it
        loaded.path = path;
        loaded.size = 1;
        if (ending == Refused)
            options.expected = &loaded;
        {
            StagedWrite file(path, options);
            EXPECT_EQ(file.writable(), ending != Refused);
            for (const auto& p : pieces)
                file.write(p);
            EXPECT_EQ(readFile(path), "old\n");
            if (ending != NotFinished) {
                EXPECT_EQ(file.finish() && file.commit(), ending == Committed);
                EXPECT_EQ(file.result().error, ending == WriteFails ? EIO : 0);
            }
        }
        EXPECT_EQ(readFile(path), ending == Committed ? whole : "old\n") << ending;
        EXPECT_EQ(filesIn(dir), ending == Committed ? (Texts{"f.csv", "f.~csv"}) : (Texts{"f.csv"})) << ending;
    }
}

TEST(SafeWrite, ReadOnlyFileIsRefusedUnlessForced) {
    TempDir dir;
    const std::string path = dir.write("f.csv", "old\n");
    ::chmod(path.c_str(), 0444);
    auto attempt = [&](bool force) {
        WriteOptions options;
        options.force = force;
        const WriteResult r = WriteLines(path, nullptr, lines({"new"}), options);
        return r.ok ? 0 : r.refusal == WriteRefusal::NotWritable ? 1 : 2;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(attempt(false), 1);
        EXPECT_EQ(readFile(path), "old\n");
        EXPECT_EQ(attempt(true), 0);
        EXPECT_EQ(readFile(path), "new\r\n");
        return;
    }
    // As root: the file stays root's and the save runs as nobody in a folder anyone may write.
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user nobody to save as";
    fs::permissions(dir.path(), fs::perms::all);
    for (bool force : {false, true}) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                ::_exit(3);
            ::_exit(attempt(force));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), force ? 0 : 1) << "force " << force;
        EXPECT_EQ(readFile(path), force ? "new\r\n" : "old\n");
    }
}

}  // namespace
}  // namespace rivel
