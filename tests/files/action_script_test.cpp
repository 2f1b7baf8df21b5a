/*
 * Checks that WriteActionScript produces a POSIX shell script whose file variable defaults to a
 * quoted path and can be replaced by the script's first argument. ParseActionScript reads back
 * only a narrow form: comments, blank lines, one assignment of that variable, and rivel-cli
 * commands whose words are plain literals or the quoted variable. Anything outside that form is
 * refused with the number of the line where the script leaves it.
 */
#include "files/action_script.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

TEST(ActionScript, ReadsWhatItWrites) {
    // Each comment line has its newline turned into a space. The single quote in the path is
    // written as '\'' within the single-quoted default.
    const std::string text = WriteActionScript("/data/it's here.csv", {"Rivel actions", "line\nbreak"},
                                               {"rivel-cli trim \"$FILE\" -o \"$FILE\"",
                                                "rivel-cli edit-cell --text 'a b' \"$FILE\" -o \"$FILE\""});
    EXPECT_EQ(text,
              "#!/bin/sh\n# Rivel actions\n# line break\nset -e\nFILE=${1:-'/data/it'\\''s here.csv'}\n"
              "rivel-cli trim \"$FILE\" -o \"$FILE\"\nrivel-cli edit-cell --text 'a b' \"$FILE\" -o \"$FILE\"\n");
    const ParsedScript parsed = ParseActionScript(text);
    ASSERT_FALSE(parsed.error) << parsed.error->what;
    EXPECT_EQ(parsed.script.variable, "FILE");
    EXPECT_EQ(parsed.script.defaultFile, "/data/it's here.csv");
    ASSERT_EQ(parsed.script.commands.size(), 2u);
    EXPECT_EQ(parsed.script.commands[1].line, 7u);
    // The leading rivel-cli is not among the words, and "$FILE" becomes the bare name marked true
    // as a variable reference.
    const std::vector<ShellWord> want = {{"edit-cell", false}, {"--text", false}, {"a b", false},
                                         {"FILE", true},       {"-o", false},     {"FILE", true}};
    EXPECT_EQ(parsed.script.commands[1].words, want);
}

TEST(ActionScript, TheShellTakesTheFileVariable) {
    // The text runs through a real sh. With no argument, the default is kept, brace, space and
    // quote included. The extra "sh" becomes $0, so "other.csv" is $1 and replaces it.
    const std::string text = WriteActionScript("/data/a}b c'd.csv", {}, {}) + "printf '[%s]' \"$FILE\"\n";
    const auto plain = test::runProgram("sh", {"-c", text});
    EXPECT_EQ(plain.out, "[/data/a}b c'd.csv]") << plain.err;
    const auto given = test::runProgram("sh", {"-c", text, "sh", "other.csv"});
    EXPECT_EQ(given.out, "[other.csv]") << given.err;
}

TEST(ActionScript, AcceptsCrLfCommentsAndAPlainAssignment) {
    const ParsedScript parsed =
        ParseActionScript("  # note\r\n\r\nF='x.csv'\r\n\trivel-cli  trim   \"$F\" -o \"$F\"  \r\n");
    ASSERT_FALSE(parsed.error) << parsed.error->what;
    EXPECT_EQ(parsed.script.variable, "F");
    EXPECT_EQ(parsed.script.defaultFile, "x.csv");
    ASSERT_EQ(parsed.script.commands.size(), 1u);
    EXPECT_EQ(parsed.script.commands[0].words.size(), 4u);
}

// Each case names the line where parsing must fail. The refused forms are: another program or a
// full program path, shell syntax after a command, a variable other than the assigned one, a
// command before the assignment or without a subcommand, a second assignment, a substitution in
// the value, a trailing backslash, and builtins other than the set -e the writer emits.
TEST(ActionScript, RefusesAnythingElse) {
    const struct {
        const char* text;
        std::size_t line;
    } cases[] = {
        {"FILE=a\nrm -rf /\n", 2},
        {"FILE=a\nrivel-cli trim \"$FILE\" -o \"$FILE\"; rm x\n", 2},
        {"FILE=a\nrivel-cli trim \"$FILE\" -o \"$HOME/x\"\n", 2},
        {"FILE=a\nrivel-cli trim \"$OTHER\" -o \"$FILE\"\n", 2},
        {"rivel-cli trim \"$FILE\" -o \"$FILE\"\n", 1},  // the variable was never set
        {"FILE=a\nG=b\n", 2},
        {"rivel-cli trim x -o y\nFILE=a\n", 2},
        {"FILE=$(id)\n", 1},
        {"FILE=${1:-$HOME}\n", 1},
        {"FILE=a\nrivel-cli\n", 2},
        {"FILE=a\nexport X=1\n", 2},
        {"FILE=a\n/usr/bin/rivel-cli trim \"$FILE\" -o \"$FILE\"\n", 2},
        {"FILE=a\nrivel-cli trim \"$FILE\" -o \"$FILE\" \\\n", 2},
        {"FILE=a\nset -x\n", 2},
    };
    for (const auto& c : cases) {
        const ParsedScript parsed = ParseActionScript(c.text);
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_EQ(parsed.error->line, c.line) << c.text;
    }
}

}  // namespace
}  // namespace rivel
