/*
 * Covers the recovery log that records the command lines run against one file. An ActionLog
 * appends lines under a root folder and creates nothing on disk until the first line. It can take
 * back lines, store pasted data beside them, and sync on a timer. Once the object is gone, its log
 * is left for FindLeftLogs to find. LogLines replays the written text, FileUnchanged tells whether
 * the logged file is still the same one, and RemoveLeftLog or discard take the log away.
 */
#include "files/action_log.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/file_identity.h"
#include "support/test_support.h"

namespace rivel {
namespace {

// Builds the identity from a fresh stat of the path, so it reflects the file as it is at the
// moment of the call.
FileIdentity identityOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return IdentityFromStat(path, st);
}

TEST(ActionLog, LeftOnDiskUntilDiscardedAndOnlyWhenNoProgramHoldsIt) {
    test::TempDir dir;
    const std::string root = dir.file("recovery") + "/";
    // The name holds a quote and a newline, so the stored identity path has to come back intact
    // when the left log is read.
    const std::string file = dir.write("it's\nodd.csv", "a,b\r\n");
    {
        ActionLog log(root, identityOf(file));
        EXPECT_FALSE(std::filesystem::exists(root));  // nothing before the first line
        ASSERT_TRUE(log.append("rivel-cli trim \"$FILE\" -o \"$FILE\""));
        // The pasted text goes into a file of its own, and the returned path is what the next
        // command names with --from.
        const std::string data = log.storeData("x,y\r\n");
        EXPECT_EQ(test::readFile(data), "x,y\r\n");
        ASSERT_TRUE(log.append("rivel-cli paste-rows --from " + data + " --at 1 \"$FILE\" -o \"$FILE\""));
        ASSERT_TRUE(log.append("rivel-cli edit-cell --row 1 --col 1 --text x \"$FILE\" -o \"$FILE\""));
        // Taking back the last of three lines leaves two: the trim and the paste.
        ASSERT_TRUE(log.drop(1));
        // While the ActionLog object lives, its folder is not reported as a left log, even though
        // its lines are on disk.
        EXPECT_TRUE(FindLeftLogs(root).empty());  // this program still writes it
    }
    // The log object is gone here, so the same folder is now found, tied to the identity of the
    // file it was written for.
    const auto left = FindLeftLogs(root);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].identity.path, file);
    EXPECT_TRUE(left[0].identity.sameFileAs(identityOf(file)));
    ASSERT_EQ(left[0].lines.size(), 2u);
    EXPECT_EQ(left[0].lines[0], "rivel-cli trim \"$FILE\" -o \"$FILE\"");
    EXPECT_FALSE(left[0].gap);
    // Nothing touched the file since its identity was taken, so it still counts as the one logged.
    EXPECT_TRUE(FileUnchanged(left[0].identity));
    // The whole folder of the log goes, stored paste data included, leaving root empty.
    RemoveLeftLog(left[0].folder);
    EXPECT_TRUE(std::filesystem::is_empty(root));

    // A log that is discarded while its object lives removes what its append wrote.
    ActionLog log(root, identityOf(file));
    log.append("rivel-cli trim \"$FILE\" -o \"$FILE\"");
    log.discard();
    EXPECT_TRUE(std::filesystem::is_empty(root));
}

// A "#drop N" takes back the last N lines kept so far, and a larger N clears them all. A "#gap"
// ends the reading and sets the flag. A last line with no newline is treated as cut off and left
// out.
TEST(ActionLog, LinesAfterTakebacksUpToAGap) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
        bool gap;
    } cases[] = {
        {"a\nb\nc\n", {"a", "b", "c"}, false},
        {"a\nb\n#drop 1\nc\n", {"a", "c"}, false},
        {"a\nb\n#drop 5\nc\n", {"c"}, false},
        {"a\n#gap paste too large\nb\n", {"a"}, true},
        {"a\nb\nc-cut-by-a-crash", {"a", "b"}, false},
        {"", {}, false},
    };
    for (const auto& c : cases) {
        bool gap = false;
        EXPECT_EQ(LogLines(c.text, &gap), c.lines) << c.text;
        EXPECT_EQ(gap, c.gap) << c.text;
    }
}

TEST(ActionLog, AChangedOrMissingFileIsNotTheOneLogged) {
    test::TempDir dir;
    const std::string file = dir.write("a.csv", "a,b\r\n");
    const FileIdentity before = identityOf(file);
    EXPECT_TRUE(FileUnchanged(before));
    dir.write("a.csv", "a,c\r\n");  // same size, rewritten
    struct timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    EXPECT_FALSE(FileUnchanged(before));
    std::filesystem::remove(file);
    EXPECT_FALSE(FileUnchanged(before));
}

TEST(ActionLog, SyncsAtMostEveryInterval) {
    test::TempDir dir;
    // The empty braces give a default identity, and the third argument is the least time between
    // two syncs. With an hour, the append right after construction is not yet due; with zero, any
    // unsynced append is due.
    ActionLog slow(dir.file("r") + "/", {}, std::chrono::hours(1));
    slow.append("a");
    EXPECT_FALSE(slow.syncDue());  // written, but the last sync (the start) is recent
    slow.sync();
    EXPECT_FALSE(slow.syncDue());
    ActionLog fast(dir.file("r") + "/", {}, std::chrono::milliseconds(0));
    fast.append("a");
    EXPECT_TRUE(fast.syncDue());  // the append itself never waits for the disk
    fast.sync();
    EXPECT_FALSE(fast.syncDue());
}

}  // namespace
}  // namespace rivel
