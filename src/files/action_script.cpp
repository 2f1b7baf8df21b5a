/*
 * Reads and writes scripts of rivel-cli command lines. ParseActionScript goes through the text
 * line by line: it skips blank lines, comments and `set -e`, takes one NAME=VALUE line as the file
 * variable, and turns every other line into shell words that must begin with rivel-cli and a
 * command. The first refused line ends the parse with its number and reason. WriteActionScript
 * writes text in the same form, so the parser reads back what it wrote.
 */
#include "files/action_script.h"

namespace rivel {

namespace {

// Strips only spaces and tabs; a carriage return is cut off before this is called.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The value of NAME=VALUE: one plain word, or ${1:-word}.
std::optional<std::string> assignedFile(std::string_view value, std::string& why) {
    // Drops the five-character prefix and the closing brace, so "${1:-'a b'}" becomes "'a b'",
    // which splits into the single word "a b".
    if (value.starts_with("${1:-") && value.ends_with("}"))
        value = value.substr(5, value.size() - 6);
    const SplitLine split = SplitWords(value);
    if (split.error) {
        why = split.error->what;
        return std::nullopt;
    }
    if (split.words.size() != 1 || split.words[0].variable) {
        why = "the file variable is set to one word";
        return std::nullopt;
    }
    return split.words[0].text;
}

}  // namespace

ParsedScript ParseActionScript(std::string_view text) {
    ParsedScript out;
    std::size_t number = 0;
    // The returned result keeps everything parsed so far, with the error at the line just counted.
    auto fail = [&](std::string what) {
        out.error = ScriptError{number, std::move(what)};
        return out;
    };
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // On the last line end is text.size(), so pos passes the end and the loop stops; a final
        // '\n' adds no empty line.
        pos = end + 1;
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#' || line == "set -e")
            continue;
        // A line is an assignment only when the text before its first '=' is a variable name; any
        // other line must be a rivel-cli line.
        if (const auto eq = line.find('='); eq != std::string_view::npos && IsVariableName(line.substr(0, eq))) {
            if (!out.script.variable.empty())
                return fail("a second variable (a script names one file)");
            if (!out.script.commands.empty())
                return fail("the file variable is set after the first command");
            std::string why;
            const auto file = assignedFile(line.substr(eq + 1), why);
            if (!file)
                return fail(why);
            out.script.variable = std::string(line.substr(0, eq));
            out.script.defaultFile = *file;
            continue;
        }
        SplitLine split = SplitWords(line);
        if (split.error)
            return fail(split.error->what + " (at character " + std::to_string(split.error->position + 1) + ")");
        if (split.words.empty() || split.words[0].variable || split.words[0].text != "rivel-cli")
            return fail("not a rivel-cli command line");
        if (split.words.size() < 2 || split.words[1].variable)
            return fail("rivel-cli without a command");
        // While no file variable is set, any variable word is refused.
        for (const ShellWord& w : split.words)
            if (w.variable && w.text != out.script.variable)
                return fail("the variable " + w.text + " is not the file variable" +
                            (out.script.variable.empty() ? "" : " " + out.script.variable));
        // Drops "rivel-cli", so the command name is words[0].
        split.words.erase(split.words.begin());
        out.script.commands.push_back({number, std::move(split.words)});
    }
    return out;
}

std::string WriteActionScript(const std::string& file, const std::vector<std::string>& comments,
                              const std::vector<std::string>& commandLines) {
    std::string out = "#!/bin/sh\n";
    for (std::string c : comments) {
        for (char& ch : c)
            if (ch == '\n' || ch == '\r')
                ch = ' ';  // a comment stays on its line
        out += "# " + c + "\n";
    }
    out += "set -e\n";
    // Same ${1:-word} form that assignedFile accepts.
    out += std::string(kScriptFileVariable) + "=${1:-" + QuoteWord(file) + "}\n";
    for (const std::string& line : commandLines)
        out += line + "\n";
    return out;
}

}  // namespace rivel
