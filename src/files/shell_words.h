#pragma once
// The words of a command line in the few forms a POSIX shell and this program
// read alike: bare words of harmless characters, words in single quotes (a
// quote inside is written '\'' : it's -> 'it'\''s') and the one variable
// reference "$NAME" as a whole word. Nothing else is taken (no other quoting,
// no expansion, substitution, redirection, globbing or separators), so a line
// that splits here means to sh exactly what it means to us.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rivel {

// `word` as one shell word: bare when every byte is harmless, else in single quotes.
std::string QuoteWord(std::string_view word);
// The variable `name` as a whole word: "$name".
std::string VariableWord(std::string_view name);

struct ShellWord {
    std::string text;       // the word, or the variable's name
    bool variable = false;  // the word was "$text"
    bool operator==(const ShellWord&) const = default;
};

// Why a line was not split: the byte position and what was found there.
struct WordError {
    std::size_t position = 0;
    std::string what;
};

struct SplitLine {
    std::vector<ShellWord> words;
    std::optional<WordError> error;  // set: `words` holds what came before it
};

// Splits `line` (without its line end) at runs of spaces and tabs. A control
// byte inside a word is refused too: no value of ours holds one but the tab,
// which is quoted.
SplitLine SplitWords(std::string_view line);

// A name a variable may have: a letter or _, then letters, digits or _.
bool IsVariableName(std::string_view name);

}  // namespace rivel
