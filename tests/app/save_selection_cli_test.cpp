/*
 * Checks save-selection, which writes chosen rows, columns or both of a file to -o, optionally
 * with another separator. The good cases compare the written bytes. The refusals check the exit
 * code, a piece of the stderr message and that no output file appears.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

TEST(SaveSelectionCli, RowsColumnsSeparator) {
    // --columns 3,1 still writes h1 before h3. With --start-row 2 the first line is skipped and
    // row 2 is the d line, whose column 2 "e;f" needs no quotes between commas. The one-field
    // "short" record is left out when columns are chosen.
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* want;
    } cases[] = {
        {"columns", {"--columns", "3,1"}, "h1,h3\r\na,c\r\nd,f\r\n"},
        {"rows", {"--rows", "2-3"}, "a,b,c\r\nd,\"e;f\",f\r\n"},
        {"rows to ;", {"--rows", "3", "--to-sep", ";"}, "d;\"e;f\";f\r\n"},
        {"both, with a head line", {"--start-row", "2", "--rows", "2", "--columns", "2"}, "e;f\r\n"},
        {"a short record is left out", {"--columns", "3", "--show-errors"}, "h3\r\nc\r\nf\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto f = dir.write("f.csv", "h1,h2,h3\na,b,c\nd,\"e;f\",f\nshort\n");
        std::vector<std::string> args = {"save-selection", f};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", dir.file("o.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.file("o.csv")), c.want);
    }
}

TEST(SaveSelectionCli, Refusals) {
    TempDir dir;
    const auto f = dir.write("f.csv", "a,b\n");
    const auto out = dir.file("o.csv");
    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"nothing chosen", {}, 2, "--rows, --columns or both"},
        {"row past the end", {"--rows", "5"}, 2, "row 5"},
        {"column past the end", {"--columns", "3"}, 2, "column 3"},
        {"bad separator", {"--rows", "1", "--to-sep", "ab"}, 2, "one character"},
        {"missing folder", {"--rows", "1", "-o", dir.file("no/o.csv")}, 1, "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"save-selection", f, "-o", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
}  // namespace rivel
