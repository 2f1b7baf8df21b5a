/*
 * Runs the command-line tool on small CSV files in a temporary directory and compares the written
 * output byte for byte. It covers cell-level commands (prefixes, inserts, case, zeros, replace,
 * code-page conversion), then date conversion and fixed-width saving. Each table case writes fresh
 * input and puts the input path right after the command name, so the command must be the first
 * argument. Refusals are checked by exit code, by a fragment of the error text and by the absence
 * of the output file.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

// The second record holds "ä" (two bytes in UTF-8) and a stray byte; the third lacks a column.
const std::string kInput = "id,name,amount\r\n007,\xC3\xA4n \xFFx,-5\r\n2,bob\r\n";

// The input holds a two-byte character, a stray byte and a short record, so each case shows how
// commands count characters and treat records that lack a column.
TEST(CellCli, CommandsWriteTheirOutput) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string want;
    };
    // Worked examples: insert-chars at --pos 2 turns "name" into "n_ame" and "än" into "ä_n",
    // because "ä" counts as one character. Under --code-page 1252 each byte counts, so "_" lands
    // between the two bytes of "ä". With add-zeros --width 4, "-5" becomes "00-5" and "id" becomes
    // "00id". Rows count from 1 and include the caption line, so --rows 2-3 leaves the header
    // alone. Where nothing matches, as in trim and case-sensitive replace, the output must equal
    // kInput, CRLF endings included.
    const Case cases[] = {
        {"prefix on rows 2-3", {"prefix", "--column", "2", "--value", "X-", "--rows", "2-3"},
         "id,name,amount\r\n007,X-\xC3\xA4n \xFFx,-5\r\n2,X-bob\r\n"},
        {"suffix", {"suffix", "--column", "1", "--value", "!"},
         "id!,name,amount\r\n007!,\xC3\xA4n \xFFx,-5\r\n2!,bob\r\n"},
        {"prefix-suffix", {"prefix-suffix", "--column", "3", "--prefix", "<", "--suffix", ">"},
         "id,name,<amount>\r\n007,\xC3\xA4n \xFFx,<-5>\r\n2,bob\r\n"},
        {"insert-chars counts characters", {"insert-chars", "--column", "2", "--value", "_", "--pos", "2"},
         "id,n_ame,amount\r\n007,\xC3\xA4_n \xFFx,-5\r\n2,b_ob\r\n"},
        {"insert-chars in a code page counts bytes",
         {"insert-chars", "--column", "2", "--value", "_", "--pos", "2", "--code-page", "1252"},
         "id,n_ame,amount\r\n007,\xC3_\xA4n \xFFx,-5\r\n2,b_ob\r\n"},
        {"move-sign", {"move-sign", "--column", "3", "--spaces", "1"}, "id,name,amount\r\n007,\xC3\xA4n \xFFx,5 -\r\n2,bob\r\n"},
        {"trim leading", {"trim", "--side", "leading"}, kInput},
        {"proper words", {"proper", "--case", "words", "--columns", "2"},
         "id,Name,amount\r\n007,\xC3\x84n \xFFx,-5\r\n2,Bob\r\n"},
        {"proper upper with other delimiters", {"proper", "--case", "upper", "--rows", "3"},
         "id,name,amount\r\n007,\xC3\xA4n \xFFx,-5\r\n2,BOB\r\n"},
        {"delete-chars --last", {"delete-chars", "--last", "2", "--columns", "2"},
         "id,na,amount\r\n007,\xC3\xA4n,-5\r\n2,bob\r\n"},
        {"delete-zeros", {"delete-zeros", "--columns", "1"}, "id,name,amount\r\n7,\xC3\xA4n \xFFx,-5\r\n2,bob\r\n"},
        {"add-zeros", {"add-zeros", "--width", "4", "--columns", "1,3"},
         "00id,name,amount\r\n0007,\xC3\xA4n \xFFx,00-5\r\n0002,bob\r\n"},
        {"replace ignoring case", {"replace", "--search", "A", "--replace", "4"},
         "id,n4me,4mount\r\n007,\xC3\xA4n \xFFx,-5\r\n2,bob\r\n"},
        {"replace with case", {"replace", "--search", "A", "--replace", "4", "--case-sensitive"}, kInput},
        {"ansi-to-oem", {"ansi-to-oem"}, "id,name,amount\r\n007,\xC7\xCFn \x98x,-5\r\n2,bob\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto in = dir.write("in.csv", kInput);
        std::vector<std::string> args = c.args;
        // The input path goes in at index 1, between the command name and its options.
        args.insert(args.begin() + 1, in);
        args.insert(args.end(), {"-o", dir.file("out.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(readFile(dir.file("out.csv")), c.want) << c.name;
    }
}

// Column 2's widest cell is "än \xFFx". It counts 5 as UTF-8 characters and 6 under code page 850,
// where each byte counts.
TEST(CellCli, FieldWidthAndErrors) {
    TempDir dir;
    const auto in = dir.write("in.csv", kInput);
    EXPECT_EQ(runCli({"field-width", in, "--columns", "2"}).out, "5\n");
    EXPECT_EQ(runCli({"field-width", in, "--columns", "2", "--code-page", "850"}).out, "6\n");
    EXPECT_EQ(runCli({"field-width", in}).out, "1\n");

    // Column 3 is missing from the third record. --show-errors lists that record on stderr, but
    // the command still exits 0.
    const auto shown = runCli({"prefix", in, "--column", "3", "--value", "x", "--show-errors", "-o", dir.file("o.csv")});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.err, "Errors found in: " + in + "\nRow 3: 2,bob\n");

    // Exit 1 marks a request the command refuses. Exit 2 marks an option value or column that is
    // invalid.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"prefix", in, "--column", "2"}, 1, "Nothing to Add"},
        {{"replace", in, "--search", "a,"}, 1, "Don't use the current separator [,] to replace"},
        {{"replace", in}, 1, "Nothing to do ..."},
        {{"proper", in, "--case", "title"}, 2, "--case must be"},
        {{"delete-chars", in}, 2, "give one of --first N and --last N"},
        {{"add-zeros", in, "--width", "3", "--columns", "4"}, 2, "There is no column 4"},
        {{"insert-chars", in, "--column", "1", "--value", "x", "--code-page", "65001"}, 2, "no single-byte code page"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", dir.file("refused.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[0] << ": " << r.err;
    }
    // The test reuses one output name for every refusal, so its absence shows that none of them
    // wrote a file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("refused.csv")));
}

}  // namespace
}  // namespace rivel

namespace rivel {
namespace {

// --today fixes the current date, so "5-3" without a year takes 2026 and the expected output stays
// stable.
TEST(DateCli, ChangeDate) {
    TempDir dir;
    // By default "03/05/10 2:30 pm" reads day first, giving 03-05-2010 14:30. With --order mdy it
    // gives 2010/03/05. "x" cannot be read and stays unchanged.
    const auto in = dir.write("in.csv", "Day,At\r\n5.3.2010,03/05/10 2:30 pm\r\n5-3,x\r\n");
    const struct {
        std::vector<std::string> args;
        std::string want;
    } cases[] = {
        {{"--pattern", "dd-mm-yyyy hh:nn", "--today", "2026-06-15"},
         "Day,At\r\n05-03-2010 00:00,03-05-2010 14:30\r\n05-03-2026 00:00,x\r\n"},
        {{"--order", "mdy", "--pattern", "yyyy/mm/dd", "--columns", "2", "--captions", "--today", "2026-06-15"},
         "Day,At\r\n5.3.2010,2010/03/05\r\n5-3,x\r\n"},
        {{"--pattern", "d mmmm", "--locale", "C", "--columns", "1", "--today", "2026-06-15"},
         "Day,At\r\n5 March,03/05/10 2:30 pm\r\n5 March,x\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"change-date", in};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", dir.file("out.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.file("out.csv")), c.want) << c.args[1];
    }
    // An impossible --today, an unknown --order and an unknown --locale are all rejected as usage
    // errors with exit 2.
    EXPECT_EQ(runCli({"change-date", in, "--today", "2026-13-01", "-o", dir.file("x.csv")}).exitCode, 2);
    EXPECT_EQ(runCli({"change-date", in, "--order", "ydm", "-o", dir.file("x.csv")}).exitCode, 2);
    EXPECT_EQ(runCli({"change-date", in, "--locale", "xx_NOWHERE", "-o", dir.file("x.csv")}).exitCode, 2);
}

}  // namespace
}  // namespace rivel

namespace rivel {
namespace {

// The record "short" has fewer fields than the others, so it is left out of the fixed-width output
// and counted in a warning.
TEST(FixedCli, SaveFixed) {
    TempDir dir;
    const auto in = dir.write("in.csv", "a,bbb,c\r\ndd,b,cc\r\nshort\r\n");
    auto r = runCli({"save-fixed", in, "-o", dir.file("m.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("m.txt")), "a    bbb   c\r\ndd   b     cc\r\n");
    EXPECT_NE(r.err.find("1 records had fewer fields"), std::string::npos) << r.err;

    // A field longer than its width is written whole. With widths 4,1,3, "bbb" stays three
    // characters, which gives "a   bbbc  ".
    r = runCli({"save-fixed", in, "--widths", "4,1,3", "--show-errors", "-o", dir.file("w.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("w.txt")), "a   bbbc  \r\ndd  bcc \r\n");
    EXPECT_NE(r.err.find("Row 3: short"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(in), "a,bbb,c\r\ndd,b,cc\r\nshort\r\n");

    // A non-numeric width is a usage error (exit 2). An output path inside a missing directory
    // fails at open time with exit 1.
    EXPECT_EQ(runCli({"save-fixed", in, "--widths", "4,x", "-o", dir.file("x.txt")}).exitCode, 2);
    r = runCli({"save-fixed", in, "-o", dir.file("none/x.txt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Cannot open file"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace rivel
