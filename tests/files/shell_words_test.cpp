/*
 * Tests quoting and splitting of command lines. Each word in a list full of shell-special bytes is
 * quoted with QuoteWord, and splitting the joined line with SplitWords must give back the same
 * words. A real sh must read the quoted words the same way. SplitWords must also refuse lines the
 * shell would expand, reporting the byte offset where the trouble starts.
 */
#include "files/shell_words.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

// Words with every kind of byte a shell could take for something else.
const std::vector<std::string> kWords = {
    "", "abc", "--columns", "1,3-5", "--text=x", "a b", "it's", "'", "''", "$HOME", "`id`", "$(id)", "a\tb",
    "~root", "#x", "*", "?", "[a]", "{a,b}", "\xc3\xa9t\xc3\xa9", "\\", "a\"b", "${1}", ";", "a|b", "&", "<x>", "!",
    "\xff\x80", "--value=' x '",
};

TEST(ShellWords, QuotedWordsComeBackAsThemselves) {
    std::string line;
    for (const std::string& w : kWords)
        line += QuoteWord(w) + "  ";
    // The variable word must split back as the name "FILE" marked true, apart from the literal
    // words marked false.
    line += VariableWord("FILE");
    const SplitLine split = SplitWords(line);
    ASSERT_FALSE(split.error) << split.error->what << " at " << split.error->position << " of " << line;
    // One word per entry of kWords, plus the variable word at the end.
    ASSERT_EQ(split.words.size(), kWords.size() + 1);
    for (std::size_t i = 0; i < kWords.size(); ++i)
        EXPECT_EQ(split.words[i], (ShellWord{kWords[i], false})) << kWords[i];
    EXPECT_EQ(split.words.back(), (ShellWord{"FILE", true}));
    EXPECT_EQ(QuoteWord("--columns"), "--columns");  // harmless words stay bare
    // A single quote closes the quoting, is escaped, and the quoting is reopened.
    EXPECT_EQ(QuoteWord("it's"), "'it'\\''s'");
}

TEST(ShellWords, TheShellReadsTheSameWords) {
    // sh prints each argument it gets between brackets: quoting must give it exactly our words.
    std::string script = "printf '[%s]' ";
    std::string want;
    for (const std::string& w : kWords) {
        script += QuoteWord(w) + " ";
        want += "[" + w + "]";
    }
    // sh -c runs the script, so the shell's own parsing is compared against ours.
    const auto r = test::runProgram("sh", {"-c", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, want);
}

TEST(ShellWords, RefusesWhatTheShellWouldExpand) {
    const struct {
        const char* line;
        std::size_t position;
    } cases[] = {
        {"a $HOME", 2},        {"a `id`", 2},          {"a $(id)", 2},     {"a; rm x", 1},
        {"a | b", 2},          {"a > out", 2},         {"a 'open", 2},     {"a \"b c\"", 2},
        {"\"$FILE\"x", 7},     {"x\"$FILE\"", 1},      {"\"$1\"", 0},      {"a *", 2},
        {"~/x", 0},            {"a \\n", 2},           {"a 'b\x01'", 4},   {"a b\x07", 3},
        {"a ${FILE}", 2},      {"a \"$FILE", 2},       {"a#b", 1},         {"a \xc3\xa9", 2},
    };
    // position is the byte offset of the fault: in "a; rm x" it is 1, the semicolon, and in
    // "\"$FILE\"x" it is 7, the x glued after the variable.
    for (const auto& c : cases) {
        const SplitLine split = SplitWords(c.line);
        ASSERT_TRUE(split.error) << c.line;
        EXPECT_EQ(split.error->position, c.position) << c.line;
    }
}

}  // namespace
}  // namespace rivel
