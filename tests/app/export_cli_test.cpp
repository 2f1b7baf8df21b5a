/*
 * Runs the export command with its csv target, which shows what layouts, row choices, type
 * templates and code pages pass on to the writers, and checks its refusals. The literal TYPES,
 * PLAIN and LONG in a case's arguments are replaced by the path of a template written into that
 * case's directory. Each case checks the output bytes, or for refusals the exit code, the message
 * and the absence of output.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

// The csv target shows what the layouts, row choices, types and code pages hand to every writer.
TEST(ExportCli, LayoutsRowsTypesAndCodePages) {
    const std::string input = "Name,Count\nAnn,7\nBob,12\n";
    // The template renames the two columns to "Who" and "Many". Count must equal the file's column
    // count.
    const std::string types = "[Info]\nCount=2\n[Template]\nFieldName0=Who\nCombo0=6\nFieldWidth0=10\n"
                              "FieldName1=Many\nCombo1=5\nFieldWidth1=0\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        const char* want;
    } cases[] = {
        {"columnar with captions", {"--captions"}, input, "Name,Count\r\nAnn,7\r\nBob,12\r\n"},
        {"without captions", {}, input, "Column 1,Column 2\r\nName,Count\r\nAnn,7\r\nBob,12\r\n"},
        {"reversed", {"--captions", "--layout", "reversed"}, input, "Name,Ann,Bob\r\nCount,7,12\r\n"},
        {"tabular", {"--captions", "--layout", "tabular"}, input, "Name,Ann\r\nCount,7\r\n,\r\nName,Bob\r\nCount,12\r\n"},
        {"rows, caption row left out", {"--captions", "--rows", "1,3"}, input, "Name,Count\r\nBob,12\r\n"},
        {"typed table", {"--captions", "--types", "TYPES"}, input, "Who,Many\r\nAnn,7\r\nBob,12\r\n"},
        {"typed rows", {"--captions", "--types", "TYPES", "--rows", "2"}, input, "Who,Many\r\nAnn,7\r\n"},
        {"code page", {"--codepage", "1252"}, "Caf\xE9\n", "Column 1\r\nCaf\xC3\xA9\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto f = dir.write("f.csv", c.input);
        std::vector<std::string> args = {"export", "--to", "csv"};
        for (const std::string& a : c.args)
            args.push_back(a == "TYPES" ? dir.write("types.dat", types) : a);
        args.insert(args.end(), {f, "-o", dir.file("out.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.file("out.csv")), c.want);
        EXPECT_EQ(readFile(f), c.input);
    }
}

TEST(ExportCli, Refusals) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"unknown format", {"--to", "doc"}, 2, "--to takes docx|sqlite|"},
        {"no format", {}, 2, "option --to is required"},
        {"bad layout", {"--to", "csv", "--layout", "wide"}, 2, "--layout takes columnar, reversed or tabular"},
        {"no template", {"--to", "csv", "--types", "PLAIN"}, 2, "is no export template"},
        {"template too long", {"--to", "csv", "--types", "LONG"}, 1, "the template has 3 rows, the file 2 columns"},
        {"row past the end", {"--to", "csv", "--rows", "9"}, 2, "row 9 is past the last record"},
        {"cell refused", {"--to", "wk1", "--codepage", "1252"}, 1, "a character that code page 437 lacks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = {"export"};
        for (const std::string& a : c.args)
            args.push_back(a == "PLAIN"  ? dir.write("plain.dat", "[Other]\nx=1\n")
                           : a == "LONG" ? dir.write("long.dat", "[Info]\nCount=3\n")
                                         : a);
        // Every refusal case uses the same input, whose byte 0x80 is what the wk1 target rejects
        // under code page 437.
        args.insert(args.end(), {dir.write("f.csv", "a,\x80\n"), "-o", dir.file("out")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A refused export must leave no output file.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    }
}

}  // namespace
}  // namespace rivel
