/*
 * Checks the rivel-cli commands that delete, move, edit, insert, paste and pad whole records. Each
 * table case writes a fresh input into its own TempDir, puts the file and -o after the options,
 * runs the binary, compares the output bytes and checks that the input kept its bytes. The
 * expected texts show that rows count from 1 with the first line included, that each written line
 * ends in CR LF although the input uses LF, and that a field holding a comma is quoted.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

TEST(RecordCli, DeleteMoveAndEditCell) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* want;
    };
    const std::string input = "h1,h2\n1,a\n2,b\n3,c\n4,d\n";
    // Traced on the five rows: "2,4-5" deletes rows 2, 4 and 5 and leaves "h1,h2" and "2,b"; moved
    // rows keep their order at the top or bottom; drag from 2 to 4 leaves "1,a" fourth; the spaces
    // around " p " are gone; insert at row 6, one past the last, appends.
    const Case cases[] = {
        {"delete", {"delete-rows", "--rows", "2,4-5"}, "h1,h2\r\n2,b\r\n"},
        {"to top", {"move-rows", "--rows", "3,5", "--to", "top"}, "2,b\r\n4,d\r\nh1,h2\r\n1,a\r\n3,c\r\n"},
        {"to bottom", {"move-rows", "--rows", "1,3", "--to", "bottom"}, "1,a\r\n3,c\r\n4,d\r\nh1,h2\r\n2,b\r\n"},
        {"edit", {"edit-cell", "--row", "3", "--col", "2", "--text", "x,y"}, "h1,h2\r\n1,a\r\n2,\"x,y\"\r\n3,c\r\n4,d\r\n"},
        {"drag", {"drag-row", "--from", "2", "--to", "4"}, "h1,h2\r\n2,b\r\n3,c\r\n1,a\r\n4,d\r\n"},
        {"edit record", {"edit-record", "--row", "2", "--fields", "[\" p \", \"q;r\"]"},
         "h1,h2\r\np,q;r\r\n2,b\r\n3,c\r\n4,d\r\n"},
        {"insert record", {"insert-record", "--row", "6", "--fields", "[\"x,y\"]"},
         "h1,h2\r\n1,a\r\n2,b\r\n3,c\r\n4,d\r\n\"x,y\"\r\n"},
        {"add record", {"add-record", "--fields", "[\"z\", \"\"]"}, "h1,h2\r\n1,a\r\n2,b\r\n3,c\r\n4,d\r\nz,\r\n"},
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

TEST(RecordCli, PasteRowsAtOrBelow) {
    TempDir dir;
    const auto f = dir.write("f.csv", "a\nb\n");
    const auto lines = dir.write("lines.txt", "x\r\ny,\"z\r\n");
    // The pasted lines are written as they stand, unclosed quote in y,"z included, before row 2
    // without --below and after it with it.
    for (const auto& [below, want] : {std::pair{false, "a\r\nx\r\ny,\"z\r\nb\r\n"}, std::pair{true, "a\r\nb\r\nx\r\ny,\"z\r\n"}}) {
        std::vector<std::string> args{"paste-rows", "--from", lines, "--at", "2", f, "-o", dir.file("o.csv")};
        if (below)
            args.push_back("--below");
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.file("o.csv")), want);
    }
}

// The grid's padding of a short row it shows, for a replayed log.
TEST(RecordCli, PadRowsGivesShortRowsTheirFields) {
    TempDir dir;
    // The first line has three fields, so rows 2 to 4 are filled up to three with empty fields;
    // row 5, "4", is outside the range and stays short.
    const auto f = dir.write("f.csv", "a,b,c\n1\n2,x\n3,y,z\n4\n");
    auto r = runCli({"pad-rows", "--rows", "2-4", f, "-o", dir.file("o.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("o.csv")), "a,b,c\r\n1,,\r\n2,x,\r\n3,y,z\r\n4\r\n");
    // Row 6 is past the five rows; it and a missing --rows are both refused with 2.
    r = runCli({"pad-rows", "--rows", "6", f, "-o", dir.file("o.csv")});
    EXPECT_EQ(r.exitCode, 2);
    r = runCli({"pad-rows", f, "-o", dir.file("o.csv")});
    EXPECT_EQ(r.exitCode, 2);
}

TEST(RecordCli, BadArgumentsAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {"no rows", {"delete-rows"}, 2},
        {"row past the end", {"delete-rows", "--rows", "9"}, 2},
        {"no direction", {"move-rows", "--rows", "1"}, 2},
        {"bad direction", {"move-rows", "--rows", "1", "--to", "middle"}, 2},
        {"cell past the line", {"edit-cell", "--row", "2", "--col", "3", "--text", "x"}, 1},
        {"edit row past the end", {"edit-cell", "--row", "7", "--col", "1", "--text", "x"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Two rows only, the second with one field: column 3 of row 2 fails with 1, while rows
        // past the end and missing or bad options are refused with 2.
        const auto f = dir.write("f.csv", "a,b,c\n1\n");
        auto args = c.args;
        args.insert(args.end(), {f, "-o", dir.file("o.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

}  // namespace
}  // namespace rivel
