/*
 * Quotes words for a sh command line and splits a line back into words under a narrow grammar:
 * runs of harmless bytes, single-quoted text, \' for a quote, and a word that is only "$NAME".
 * QuoteWord leaves a word of harmless bytes bare and wraps any other word in single quotes.
 * VariableWord builds the "$NAME" form. SplitWords accepts these forms and otherwise stops with
 * the offset of the first byte it refuses and a reason.
 */
#include "files/shell_words.h"

namespace rivel {

namespace {

// Bytes sh takes as themselves anywhere in a word. Left out: quotes, $, `, \,
// the separators and redirections (; & | < >), globbing ([ ] * ?), ~ and #
// (special at a word's start), braces, !, and bytes above 127 (their meaning
// hangs on the shell's locale).
bool harmless(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '_': case '-': case '.': case ',': case ':': case '/': case '+': case '=': case '@': case '%':
        return true;
    default:
        return false;
    }
}

// Bytes below 0x20 other than tab, and DEL, count as control bytes.
bool control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

}  // namespace

bool IsVariableName(std::string_view name) {
    // A name must be non-empty, must not start with a digit, and may hold only ASCII letters,
    // digits and underscores.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (unsigned char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

std::string QuoteWord(std::string_view word) {
    // An empty word is never bare, so it comes out as '' and still stands as a word.
    bool bare = !word.empty();
    for (unsigned char c : word)
        bare = bare && harmless(c);
    if (bare)
        return std::string(word);
    std::string out = "'";
    for (char c : word) {
        // A quote cannot appear inside single quotes, so the text closes, adds an escaped quote
        // and reopens: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

// The double quotes keep the variable's value as one word even when it holds blanks.
std::string VariableWord(std::string_view name) { return "\"$" + std::string(name) + "\""; }

SplitLine SplitWords(std::string_view line) {
    SplitLine out;
    auto fail = [&](std::size_t at, std::string what) {
        out.error = WordError{at, std::move(what)};
        return out;
    };
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // A line of blanks only, or an empty line, gives no words and no error.
        if (i == n)
            return out;
        // "$NAME" stands alone as a word.
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            // "$FILE" passes; "" or "$" fails for a missing or empty name, "$1x" fails because the
            // name starts with a digit, and "x" fails for lacking the $.
            if (close == std::string_view::npos || close == i + 1 || line[i + 1] != '$' ||
                !IsVariableName(line.substr(i + 2, close - i - 2)))
                return fail(i, "a double quote other than around a variable, such as \"$FILE\"");
            // For example, "$A"b fails at the offset of b.
            if (close + 1 < n && line[close + 1] != ' ' && line[close + 1] != '\t')
                return fail(close + 1, "text joined to a variable");
            // The flag marks a variable word, and the text holds its name without the $.
            out.words.push_back({std::string(line.substr(i + 2, close - i - 2)), true});
            i = close + 1;
            continue;
        }
        ShellWord word;
        // Quoted and bare pieces join until a blank, so 'a b'c gives the one word a bc.
        while (i < n && line[i] != ' ' && line[i] != '\t') {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            if (c == '\'') {
                const std::size_t close = line.find('\'', i + 1);
                if (close == std::string_view::npos)
                    return fail(i, "a single quote that is not closed");
                // Control bytes are refused even inside quotes, but a tab is allowed.
                for (std::size_t k = i + 1; k < close; ++k)
                    if (control(static_cast<unsigned char>(line[k])))
                        return fail(k, "a control character");
                word.text.append(line.substr(i + 1, close - i - 1));
                i = close + 1;
            } else if (c == '\\' && i + 1 < n && line[i + 1] == '\'') {
                word.text += '\'';
                i += 2;
            } else if (harmless(c)) {
                word.text += char(c);
                ++i;
            } else {
                // A control byte is named by its code, and any other refused byte is shown as
                // itself.
                return fail(i, std::string("the character ") + (control(c) ? "with code " + std::to_string(c)
                                                                             : "'" + std::string(1, char(c)) + "'") +
                                   " outside single quotes");
            }
        }
        out.words.push_back(std::move(word));
    }
}

}  // namespace rivel
