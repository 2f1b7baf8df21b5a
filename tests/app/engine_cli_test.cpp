/*
 * Covers the general commands of the command-line tool: info, fields and join, save with format
 * conversion and backups, check and repair, settings read from an ini file, and the exit codes and
 * messages for bad input. Every case builds its files in a temporary directory and reads the
 * results back. Several checks confirm that the input file is left unchanged, unless -o points at
 * it.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

TEST(Cli, Info) {
    TempDir dir;
    const auto f = dir.write("f.csv", "title\na;b;c\n1;2;3\n4;5\n");
    // --start-row 2 skips the "title" line, which is reported as one head line. --detect picks
    // ";". The short record "4;5" still counts as a record.
    const auto r = runCli({"info", "--detect", "--start-row", "2", f});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("records: 3\ncolumns: 3\nseparator: \";\" (semicolon)\nhead lines: 1\nloaded in: "),
              std::string::npos)
        << r.out;
}

TEST(Cli, FieldsAndJoinAreInverse) {
    TempDir dir;
    // The records hold a quoted separator, doubled quotes, bytes that are not UTF-8 and an empty
    // quoted field.
    const std::string records = "a,\"b,c\",\"say \"\"hi\"\"\"\r\n\xff\xfe,\xc3\xa9,\"\"\r\n";
    const auto f = dir.write("f.csv", records);
    const auto fields = runCli({"fields", f});
    EXPECT_EQ(fields.exitCode, 0) << fields.err;
    EXPECT_EQ(fields.out, "[\"a\",\"b,c\",\"say \\\"hi\\\"\"]\n[\"\\udcff\\udcfe\",\"\xc3\xa9\",\"\"]\n");
    const auto joined = runCli({"join", dir.write("f.json", fields.out)});
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    // join quotes only where it must, so the empty quoted field comes back bare and the line ends
    // become LF.
    EXPECT_EQ(joined.out, "a,\"b,c\",\"say \"\"hi\"\"\"\n\xff\xfe,\xc3\xa9,\n");
    // --dq quotes every non-empty field, and "tab" names the tab separator.
    const auto tabbed = runCli({"join", "--sep", "tab", "--dq", dir.write("g.json", "[\"x\", \"1\", \"\"]\n")});
    EXPECT_EQ(tabbed.out, "\"x\"\t\"1\"\t\n");
}

TEST(Cli, SaveConvertsAndNeverTouchesTheInput) {
    TempDir dir;
    const std::string original = "a,\"b;c\",d\nx,y,z\n";
    const auto f = dir.write("f.csv", original);
    const auto r = runCli({"save", f, "--to-sep", ";", "--line-end", "unix", "-o", dir.file("out.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // "b;c" stays quoted because it now holds the new separator, and the other fields lose
    // nothing.
    EXPECT_EQ(readFile(dir.file("out.csv")), "a;\"b;c\";d\nx;y;z\n");
    EXPECT_EQ(readFile(f), original);

    // When -o names the input itself, --backups 1 first keeps the old contents as "f.~csv". The
    // rewritten file then uses the default CRLF ending.
    const auto backups = runCli({"save", f, "--backups", "1", "-o", f});
    EXPECT_EQ(backups.exitCode, 0) << backups.err;
    EXPECT_EQ(readFile(dir.file("f.~csv")), original);
    EXPECT_EQ(readFile(f), "a,\"b;c\",d\r\nx,y,z\r\n");
}

TEST(Cli, CheckAndRepair) {
    TempDir dir;
    const auto f = dir.write("f.csv", "a,b,c\n1,2\n1,2,3\n");
    // check exits 1 when a record's column count differs from the first record's, and it reports
    // that record with its count.
    const auto check = runCli({"check", f});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out.rfind("Found: 1 errors in: " + f + "\n", 0), 0u) << check.out;
    EXPECT_NE(check.out.find("line 2: 1,2 [with: 2 columns]\n"), std::string::npos);

    // repair pads the short record with an empty field, so a second check exits 0.
    const auto repair = runCli({"repair", f, "-o", dir.file("r.csv")});
    EXPECT_EQ(repair.exitCode, 0) << repair.err;
    EXPECT_EQ(readFile(dir.file("r.csv")), "a,b,c\r\n1,2,\r\n1,2,3\r\n");
    EXPECT_EQ(runCli({"check", dir.file("r.csv")}).exitCode, 0);
}

TEST(Cli, SettingsFromAnIniFile) {
    TempDir dir;
    // Both sections match "Options" regardless of case. sep=_TAB_ makes the input tab-separated,
    // DQ=1 quotes every field, and lDQEmptyCells=1 also quotes the empty last cell.
    const auto ini = dir.write("rivel.ini", "[Options]\nsep=_TAB_\nDQ=1\n[options]\nlDQEmptyCells=1\n");
    const auto f = dir.write("f.csv", "a\tb\t\n");
    const auto r = runCli({"save", "--ini", ini, "--to-sep", ";", f, "-o", dir.file("o.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("o.csv")), "\"a\";\"b\";\"\"\r\n");
}

TEST(Cli, BadInputGetsAMessageAndAnExitCode) {
    TempDir dir;
    const auto f = dir.write("f.csv", "a\nb\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"missing_file", {"info", dir.file("nope.csv")}, 1, "Error with loading"},
        {"empty_file", {"info", dir.write("e.csv", "")}, 1, "File is empty"},
        {"start_row_past_end", {"info", "--start-row", "4", f}, 1, "past the end"},
        {"start_row_not_a_number", {"info", "--start-row", "x", f}, 2, "whole number"},
        {"unknown_option", {"info", "--frobnicate", f}, 2, "unknown option --frobnicate"},
        {"unknown_command", {"frobnicate", f}, 2, "unknown command"},
        {"save_without_output", {"save", f}, 2, "missing -o"},
        {"bad_line_end", {"save", f, "--line-end", "amiga", "-o", dir.file("o")}, 2, "--line-end"},
        {"bad_json", {"join", dir.write("bad.json", "[\"a\",\n")}, 1, "bad JSON"},
        {"no_input", {"info"}, 2, "missing input FILE"},
    };
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
    // None of the failing runs may change the input.
    EXPECT_EQ(readFile(f), "a\nb\n");
}

}  // namespace
}  // namespace rivel
