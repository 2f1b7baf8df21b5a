/*
 * Runs column commands through the command line on a three-column CSV whose third record has only
 * two fields. The table checks each command's output byte for byte and that the input file stays
 * unchanged. Separate tests cover the --show-errors report for records that do not fit, refusals
 * with their exit codes, and split-file, which writes its two parts beside the input instead of
 * using -o.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

// The second record quotes "Doe, John" because it holds the separator. The third record lacks a
// city.
const std::string kInput = "id,name,city\r\n1,\"Doe, John\",Oslo-North\r\n2,Ann\r\n";

TEST(ColumnCli, CommandsWriteTheirOutput) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string want;
    };
    // Examples: add-column with --value 0 and --increment 5 gives 5 for the first record and 10
    // for the next. split-at-pos --pos 1 splits "id" into "i" and "d". split-at-text with --before
    // keeps the "-" with the second part: "Oslo" and "-North". join-columns output is quoted again
    // because "Doe, John#1" contains a comma.
    const Case cases[] = {
        {"add-column", {"add-column", "--value", "0", "--increment", "5", "--caption", "n"},
         "id,name,city,n\r\n1,\"Doe, John\",Oslo-North,5\r\n2,Ann,10\r\n"},
        {"add-row-numbers", {"add-row-numbers"}, "nr,id,name,city\r\n1,1,\"Doe, John\",Oslo-North\r\n,2,Ann,2\r\n"},
        {"delete-row-numbers", {"delete-row-numbers"}, "name,city\r\n\"Doe, John\",Oslo-North\r\nAnn\r\n"},
        {"delete-columns", {"delete-columns", "--columns", "2-3"}, "id\r\n1\r\n2\r\n"},
        {"column-order", {"column-order", "--order", "3,1,2"}, "city,id,name\r\nOslo-North,1,\"Doe, John\"\r\n,2,Ann\r\n"},
        {"copy-column", {"copy-column", "--from", "1", "--to", "3"}, "id,name,id\r\n1,\"Doe, John\",1\r\n2,Ann\r\n"},
        {"move-column", {"move-column", "--from", "3", "--to", "1"}, "city,id,name\r\nOslo-North,1,\"Doe, John\"\r\n,2,Ann\r\n"},
        {"join-columns", {"join-columns", "--first", "2", "--second", "1", "--text", "#"},
         "name#id,city\r\n\"Doe, John#1\",Oslo-North\r\n2,Ann\r\n"},
        {"edit-column", {"edit-column", "--column", "2", "--value", "x", "--rows", "2-3"},
         "id,name,city\r\n1,x,Oslo-North\r\n2,x\r\n"},
        {"insert-column-names", {"insert-column-names", "--prefix", "F"},
         "F 1,F 2,F 3,\r\nid,name,city\r\n1,\"Doe, John\",Oslo-North\r\n2,Ann\r\n"},
        {"insert-column-names from 0", {"insert-column-names", "--prefix", "F", "--base", "0"},
         "F 0,F 1,F 2,\r\nid,name,city\r\n1,\"Doe, John\",Oslo-North\r\n2,Ann\r\n"},
        {"split-at-pos", {"split-at-pos", "--column", "1", "--pos", "1"}, "i,d,name,city\r\n1,,\"Doe, John\",Oslo-North\r\n2,Ann\r\n"},
        {"split-at-numeric", {"split-at-numeric", "--column", "2", "--signs"},
         "id,name,,city\r\n1,Doe,\", John\",Oslo-North\r\n2,Ann\r\n"},
        {"split-at-text", {"split-at-text", "--column", "3", "--text", "-", "--before"},
         "id,name,city,\r\n1,\"Doe, John\",Oslo,-North\r\n2,Ann\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto in = dir.write("in.csv", kInput);
        std::vector<std::string> args = c.args;
        // The input path goes in after the command name, so every args list must start with the
        // command.
        args.insert(args.begin() + 1, in);
        args.insert(args.end(), {"-o", dir.file("out.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(readFile(dir.file("out.csv")), c.want) << c.name;
        // Commands write only to -o and never rewrite their input.
        EXPECT_EQ(readFile(in), kInput) << c.name;
    }
}

TEST(ColumnCli, ShowErrorsListsTheRecordsThatDidNotFit) {
    TempDir dir;
    const auto in = dir.write("in.csv", kInput);
    // Copying into column 3 does not fit the short record "2,Ann", so that record is reported, yet
    // the exit code stays 0.
    const auto r = runCli({"copy-column", in, "--from", "1", "--to", "3", "--show-errors", "-o", dir.file("o.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "Errors found in: " + in + "\nRow 3: 2,Ann\n");
    // Without --show-errors the same run prints nothing on stderr.
    const auto quiet = runCli({"copy-column", in, "--from", "1", "--to", "3", "-o", dir.file("o.csv")});
    EXPECT_EQ(quiet.err, "");
}

TEST(ColumnCli, RefusalsAndBadColumns) {
    TempDir dir;
    const auto in = dir.write("in.csv", kInput);
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"copy-column", in, "--from", "2", "--to", "2"}, 1, "Select different columns"},
        {{"delete-columns", in, "--columns", "1-3"}, 1, "You cannot delete all columns"},
        {{"edit-column", in, "--column", "4", "--value", "x"}, 2, "There is no column 4 (the file has 3)"},
        {{"column-order", in, "--order", "1,1,2"}, 2, "--order needs each column 1..3 once"},
        {{"split-file", in, "--column", "1"}, 1, "Nothing to do because:"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", dir.file("o.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[0] << ": " << r.err;
    }
    // No refused command may leave the shared output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("o.csv")));
}

TEST(ColumnCli, SplitFileWritesTwoFilesBesideTheInput) {
    TempDir dir;
    const auto in = dir.write("in.csv", "a,b,c\n1,2,3\n");
    // The "?" in --prefix becomes the part number. The part file names are printed on stdout, one
    // per line.
    const auto r = runCli({"split-file", in, "--column", "2", "--prefix", "part?-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, dir.file("part1-in.csv") + "\n" + dir.file("part2-in.csv") + "\n");
    // Splitting at column 2 puts column 1 in the first part and columns 2 onward in the second,
    // and both are written with CRLF endings.
    EXPECT_EQ(readFile(dir.file("part1-in.csv")), "a\r\n1\r\n");
    EXPECT_EQ(readFile(dir.file("part2-in.csv")), "b,c\r\n2,3\r\n");
}

}  // namespace
}  // namespace rivel
