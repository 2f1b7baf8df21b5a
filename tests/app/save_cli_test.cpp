#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

TEST(CliSave, DashWritesToStandardOutput) {
    TempDir dir;
    const auto f = dir.write("f.csv", "a,b\nc,d\n");
    const auto r = runCli({"save", f, "--to-sep", ";", "--line-end", "unix", "-o", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "a;b\nc;d\n");
    EXPECT_EQ(readFile(f), "a,b\nc,d\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("-")));
}

// True once a process waits for the flock on `path` (a "->" line of /proc/locks on its inode).
bool someoneWaitsForLock(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    return false;
}

// The file changes while the command runs (between its load and its save):
// refused with exit 1 and the other program's content kept, unless --force.
TEST(CliSave, FileChangedSinceLoadIsRefusedUnlessForced) {
    for (bool force : {false, true}) {
        TempDir dir;
        const auto f = dir.write("f.csv", "a,b\n");
        const int held = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);  // not inherited by the command
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        std::vector<std::string> args{"save", f, "--line-end", "unix", "-o", f};
        if (force)
            args.push_back("--force");
        auto run = std::async(std::launch::async, [&] { return runCli(args); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!someoneWaitsForLock(f) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        {
            std::ofstream other(f, std::ios::binary | std::ios::trunc);  // another program, in place
            other << "x,y,z\n";
        }
        ::close(held);
        const auto r = run.get();
        if (force) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(readFile(f), "a,b\n");
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find("changed by another program"), std::string::npos) << r.err;
            EXPECT_EQ(readFile(f), "x,y,z\n");
        }
    }
}

TEST(CliSave, ReadOnlyOutputIsRefusedUnlessForced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file (the save as another user is tested in files_tests)";
    TempDir dir;
    const auto f = dir.write("f.csv", "a\n");
    const auto out = dir.write("out.csv", "old\n");
    ::chmod(out.c_str(), 0444);
    const auto refused = runCli({"save", f, "-o", out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("read-only"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(out), "old\n");
    EXPECT_EQ(runCli({"save", f, "--force", "-o", out}).exitCode, 0);
    EXPECT_EQ(readFile(out), "a\r\n");
}

// Neither half is left behind when the second cannot be written.
TEST(CliSave, SplitFileWritesBothHalvesOrNeither) {
    TempDir dir;
    const auto f = dir.write("f.csv", "a,b\nc,d\n");
    std::filesystem::create_directory(dir.file("_2_f.csv"));  // the second half cannot be written
    const auto r = runCli({"split-file", f, "--column", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("_2_f.csv"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("_1_f.csv")));
}

}  // namespace
}  // namespace rivel
