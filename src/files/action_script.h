#pragma once
// A script of rivel-cli lines, as "Save Actions as Script" writes it:
//
//   #!/bin/sh
//   # comment lines
//   set -e
//   FILE=${1:-'/home/me/data.csv'}
//   rivel-cli delete-columns --columns 2 "$FILE" -o "$FILE"
//   rivel-cli edit-cell --row 3 --col 1 --text 'Doe, John' "$FILE" -o "$FILE"
//
// sh runs it line by line, each line rewriting the file; `rivel-cli run`
// reads it as data and runs the lines on one loaded document. Reading takes
// only these forms: comments, blank lines, `set -e`, one variable set before
// the first command (to a word, or to ${1:-word}: the script's argument or
// that word), and lines of `rivel-cli` followed by words (files/shell_words.h).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/shell_words.h"

namespace rivel {

struct ScriptCommand {
    std::size_t line = 0;          // counted from 1
    std::vector<ShellWord> words;  // after "rivel-cli": the command name first
};

struct ActionScript {
    std::string variable;     // the file variable's name; empty when the script sets none
    std::string defaultFile;  // the file it names when the script gets no argument
    std::vector<ScriptCommand> commands;
};

// Where and why a script was refused.
struct ScriptError {
    std::size_t line = 0;  // counted from 1
    std::string what;
};

struct ParsedScript {
    ActionScript script;
    std::optional<ScriptError> error;
};

ParsedScript ParseActionScript(std::string_view text);

// The name of the file variable in the scripts we write.
inline constexpr const char* kScriptFileVariable = "FILE";

// A script for `file`: the head (`comments` as # lines, each without its line
// end), the file variable and the command lines (each "rivel-cli ..." without
// its line end). Lines end with LF.
std::string WriteActionScript(const std::string& file, const std::vector<std::string>& comments,
                              const std::vector<std::string>& commandLines);

}  // namespace rivel
