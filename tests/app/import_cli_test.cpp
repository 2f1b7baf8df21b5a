/*
 * Runs the import command on one small text file per source kind: delimited, space-marked, fixed
 * and crippled. Each output is compared with the expected CSV. The test then checks that bad
 * positions, a marks line without marks and a start row past the end are refused with exit 2.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

TEST(Cli, ImportEachKind) {
    TempDir dir;
    struct Case {
        const char* source;
        std::vector<std::string> options;
        const char* target;
    };
    const Case cases[] = {
        {"title\nmore\na;b\nc;d\n", {"--kind", "delimited", "--start-row", "3", "--sep", ";"}, "a;b\r\nc;d\r\n"},
        {"AB CD EF\nABCDEF\n123456\n", {"--kind", "spaces", "--marks-line", "1", "--start-row", "2"},
         "AB CD EF\r\n12 34 56\r\n"},
        {"ABCDEF\n", {"--kind", "spaces", "--positions", "3,6"}, "AB CD EF\r\n"},
        {"John|Smith  |NY\nJohnSmith  NY\n", {"--kind", "fixed", "--sep", "|", "--marks-line", "1", "--start-row", "2"},
         "John|Smith|NY\r\n"},
        {"  Ann   Lee\n", {"--kind", "fixed", "--sep", ";", "--positions", "1 7", "--dq"}, ";\"Ann\";\"Lee\"\r\n"},
        {"a,b\nx,y,z\n", {"--kind", "crippled", "--row", "1", "--line", "a,b,"}, "a,b,\r\nx,y,z\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"import", dir.write("s.txt", c.source)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-o", dir.file("t.csv")});
        const auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.file("t.csv")), c.target) << c.options[1];
    }

    const auto f = dir.write("s.txt", "a b\n");
    // Positions separated by a double space are rejected as a usage error.
    const auto badPositions = runCli({"import", f, "--kind", "fixed", "--positions", "1  4", "-o", dir.file("t.csv")});
    EXPECT_EQ(badPositions.exitCode, 2);
    const auto noMarks = runCli({"import", f, "--kind", "fixed", "--marks-line", "1", "-o", dir.file("t.csv")});
    EXPECT_EQ(noMarks.exitCode, 2);
    EXPECT_NE(noMarks.err.find("An error occured"), std::string::npos);
    // Row 5 is past the end of the one-line source, so the message asks for a valid row.
    const auto pastEnd = runCli({"import", f, "--start-row", "5", "-o", dir.file("t.csv")});
    EXPECT_EQ(pastEnd.exitCode, 2);
    EXPECT_NE(pastEnd.err.find("Please select row(s)"), std::string::npos);
}

}  // namespace
}  // namespace rivel
