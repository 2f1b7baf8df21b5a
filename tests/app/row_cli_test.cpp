/*
 * Checks the rivel-cli row commands: filter, delete-filtered, sort, global-sort, dedupe,
 * remove-blank, replace-in-column and find. The table runs each command on one six-row input with
 * a quoted cell and an empty line, then compares the exact output bytes and checks that the input
 * kept its bytes. find prints matching row numbers, exits 1 when nothing matches and exits 2
 * without --text.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

TEST(RowCli, CommandsWriteWhatTheWindowWould) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* want;
    };
    const std::string input = "id,name\n3,b\n1,\"A\"\n2,a\n\n4,B\n";
    // Matching ignores case by default, so dedupe by column 2 drops "2,a" and "4,B". Untouched
    // lines keep their quotes as read. The empty row has no column 2: the reversed filter drops
    // it, but delete-filtered and dedupe keep it. With --captions the caption line is written
    // again when it passes. Sort puts the empty row first, then "A" and "B" before "a" and "b". A
    // rewritten cell loses its old quotes, and an empty --find matches only the empty cell.
    const Case cases[] = {
        {"filter whole line", {"filter", "--text", "a"}, "id,name\r\n1,\"A\"\r\n2,a\r\n"},
        {"filter column, exact, case kept", {"filter", "--text", "a", "--column", "2", "--exact", "--case-sensitive"},
         "2,a\r\n"},
        {"filter reverse with captions", {"filter", "--text", "b", "--column", "2", "--reverse", "--captions"},
         "id,name\r\nid,name\r\n1,\"A\"\r\n2,a\r\n"},
        {"delete filtered, the caption row too", {"delete-filtered", "--text", "a", "--column", "2"}, "3,b\r\n\r\n4,B\r\n"},
        {"sort", {"sort", "--column", "2", "--captions"}, "id,name\r\n\r\n1,\"A\"\r\n4,B\r\n2,a\r\n3,b\r\n"},
        {"sort descending, any case", {"sort", "--column", "1", "--descending", "--case-insensitive"},
         "id,name\r\n4,B\r\n3,b\r\n2,a\r\n1,\"A\"\r\n\r\n"},
        {"global sort", {"global-sort"}, "\r\n1,\"A\"\r\n2,a\r\n3,b\r\n4,B\r\nid,name\r\n"},
        {"dedupe by column", {"dedupe", "--columns", "2"}, "id,name\r\n3,b\r\n1,\"A\"\r\n\r\n"},
        {"dedupe whole lines", {"dedupe"}, "id,name\r\n3,b\r\n1,\"A\"\r\n2,a\r\n\r\n4,B\r\n"},
        {"remove blank", {"remove-blank"}, "id,name\r\n3,b\r\n1,\"A\"\r\n2,a\r\n4,B\r\n"},
        {"replace in column", {"replace-in-column", "--column", "2", "--find", "a", "--with", "x,y"},
         "id,\"nx,yme\"\r\n3,b\r\n1,\"x,y\"\r\n2,\"x,y\"\r\n\r\n4,B\r\n"},
        {"replace from a row", {"replace-in-column", "--column", "2", "--find", "a", "--with", "x", "--from-row", "4"},
         "id,name\r\n3,b\r\n1,\"A\"\r\n2,x\r\n\r\n4,B\r\n"},
        {"replace stopped at a row", {"replace-in-column", "--column", "2", "--find", "a", "--with", "x", "--stop-after", "3"},
         "id,nxme\r\n3,b\r\n1,x\r\n2,a\r\n\r\n4,B\r\n"},
        {"replace empty cells", {"replace-in-column", "--column", "1", "--find", "", "--with", "E"},
         "id,name\r\n3,b\r\n1,\"A\"\r\n2,a\r\nE\r\n4,B\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto f = dir.write("f.csv", input);
        auto args = c.args;
        args.insert(args.end(), {f, "-o", dir.file("o.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.file("o.csv")), c.want);
        EXPECT_EQ(readFile(f), input);
    }
}

TEST(RowCli, FindPrintsRowNumbers) {
    TempDir dir;
    // Find searches the raw line, so row 3, "a",b, has a quote before the comma and does not match
    // "a,b".
    const auto f = dir.write("f.csv", "a,b\nx\n\"a\",b\nA,B\n");
    auto r = runCli({"find", "--text", "a,b", f});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1\n4\n");
    r = runCli({"find", "--text", "a,b", "--case-sensitive", f});
    EXPECT_EQ(r.out, "1\n");
    r = runCli({"find", "--text", "zzz", f});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(runCli({"find", f}).exitCode, 2);
}

TEST(RowCli, DedupeWritesTheDuplicatesAndReportsShortLines) {
    TempDir dir;
    // Row 3, "b", lacks the second compared column: stderr lists it, counted from 0 as "Row 2",
    // and it stays in the output, while "A,1" and "b," go to the duplicates file.
    const auto f = dir.write("f.csv", "a,1\nA,1\nb\nb,\n");
    const auto r = runCli({"dedupe", "--columns", "1-2", "--duplicates-to", dir.file("d.csv"), "--show-errors", f, "-o",
                           dir.file("o.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("o.csv")), "a,1\r\nb\r\n");
    EXPECT_EQ(readFile(dir.file("d.csv")), "A,1\r\nb,\r\n");
    EXPECT_NE(r.err.find("Row 2: b"), std::string::npos) << r.err;  // counted from 0
    EXPECT_NE(r.err.find("Removed 2 duplicates"), std::string::npos) << r.err;
    EXPECT_EQ(runCli({"dedupe", "--columns", "3", f, "-o", dir.file("o.csv")}).exitCode, 2);
}

}  // namespace
}  // namespace rivel
