/*
 * Runs the command-line append and merge commands on small CSV files in a temporary directory and
 * checks their results. The first test compares each case's -o output byte for byte, checks that
 * the document file is left as written, and checks the message for a file that adds nothing. The
 * second checks that each faulty call exits with its code, names the problem on stderr and writes
 * no output file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

TEST(AppendMergeCli, OutputBytes) {
    TempDir dir;
    const auto doc = dir.write("d.csv", "title\na,b\nc,d\n");
    const auto one = dir.write("1.csv", "h1,h2,h3\n1,2,3\n");
    const auto two = dir.write("2.csv", "x\n");
    const auto three = dir.write("3.csv", "x\ny\nz\n");
    // Traced: with omit, 1.csv loses h1,h2,h3 and gives 1,2, cut to two fields. 2.csv's only line
    // goes, and 3.csv gives y and z padded with an empty second field. Merge adds x, y and z as a
    // third field from start row 2, padding its extra row as ",,z".
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* want;
    } cases[] = {
        {"append omit, files in order",
         {"append", doc, "--start-row", "2", "--add", one, two, three, "--first-line", "omit"},
         "title\r\na,b\r\nc,d\r\n1,2\r\ny,\r\nz,\r\n"},
        {"append all, cut to two fields", {"append", doc, "--start-row", "2", "--add", one}, "title\r\na,b\r\nc,d\r\nh1,h2\r\n1,2\r\n"},
        {"append skip start row minus one", {"append", doc, "--start-row", "2", "--add", three, "--first-line", "skip"},
         "title\r\na,b\r\nc,d\r\ny,\r\nz,\r\n"},
        {"merge", {"merge", doc, "--start-row", "2", "--with", three}, "title\r\na,b,x\r\nc,d,y\r\n,,z\r\n"},
    };
    // The first line of d.csv is a head line: the records have two fields.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // Every case writes the same o.csv, so each check reads the file just written by that
        // case.
        args.insert(args.end(), {"-o", dir.file("o.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.file("o.csv")), c.want);
    }
    // The input keeps its LF endings, while outputs use CRLF, so the commands only wrote to -o.
    EXPECT_EQ(readFile(doc), "title\na,b\nc,d\n");
    // "x" was the only line of 2.csv: omitted, the file adds nothing.
    const auto r = runCli({"append", doc, "--add", two, "--first-line", "omit", "-o", dir.file("o.csv")});
    EXPECT_NE(r.err.find("2.csv has no lines to append"), std::string::npos) << r.err;
}

TEST(AppendMergeCli, ErrorsWriteNothing) {
    TempDir dir;
    const auto doc = dir.write("d.csv", "a,b\n");
    const auto one = dir.write("1.csv", "1,2\n");
    // never.csv is created by no case, so its absence shows that a failed call wrote nothing.
    const auto never = dir.file("never.csv");
    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"unreadable file", {"append", doc, "--add", one, dir.file("missing.csv")}, 1, "missing.csv"},
        {"no --add", {"append", doc}, 2, "--add"},
        {"unknown first-line choice", {"append", doc, "--add", one, "--first-line", "some"}, 2, "some"},
        {"empty file to merge", {"merge", doc, "--with", dir.write("e.csv", "")}, 1, "e.csv is empty"},
        {"unreadable file to merge", {"merge", doc, "--with", dir.file("missing.csv")}, 1, "missing.csv"},
        {"merge takes one file", {"merge", doc, "--with", one, one}, 2, "unexpected argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", never});
        const auto r = runCli(args);
        // The cases expect 1 for unreadable or empty files and 2 for wrong arguments.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(never));
    }
}

}  // namespace
}  // namespace rivel
