/*
 * Implements the per-field text rules: inserting at a character position, moving a sign, trimming,
 * letter case, cutting characters and leading zeros. Positions and lengths go through the
 * Encoding's byteOffset, charCount and left, so a multi-byte character stays whole. Trimming and
 * zero handling work on single bytes. Letter case first tries an in-place ASCII path in UTF-8.
 * Otherwise it uses the Encoding's own case mapping and, for Words, a pass over each decoded code
 * point.
 */
#include "operations/cell_rules.h"

#include <algorithm>

#include "core/byte_scan.h"
#include "core/encoding.h"
#include "core/text_utils.h"

namespace rivel {

namespace {

// Bytes 0 to 32 are blank: the controls and the space. A byte of 0x80 or more is never blank.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool isSign(char c) { return c == '+' || c == '-'; }

bool isAscii(std::string_view text) { return AsciiPrefixLength(text) == text.size(); }

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Sentences or Words of an ASCII field in UTF-8 (where an ASCII letter's other
// case is ASCII), appended: lower case eight bytes at a time, then the first
// character and each one after a delimiter raised. False, with `out` as it
// was, when the field is not ASCII or the delimiters are more than three or
// not ASCII.
bool AppendAsciiProper(std::string_view field, LetterCase letterCase, std::string_view delimiters, std::string& out) {
    // Holds up to three different delimiters and skips duplicates, so "--," gives two. Sentences
    // gathers none, so only the first character is raised.
    char distinct[3];
    std::size_t count = 0;
    if (letterCase == LetterCase::Words)
        for (char d : delimiters) {
            if (std::find(distinct, distinct + count, d) != distinct + count)
                continue;
            if (count == 3 || static_cast<unsigned char>(d) >= 0x80)
                return false;
            distinct[count++] = d;
        }
    const std::size_t start = out.size();
    out.append(field);
    char* const text = out.data() + start;
    // A false result drops the appended copy, leaving `out` as it came.
    if (!MapAsciiLetterCase(text, field.size(), false)) {
        out.resize(start);
        return false;
    }
    if (field.empty())
        return true;
    text[0] = asciiUpper(text[0]);
    if (count == 0)
        return true;
    // FindAnyOf takes exactly three bytes, so fewer delimiters are repeated: one '-' gives
    // '-','-','-', and two give a, b, b.
    const char a = distinct[0], b = distinct[count > 1 ? 1 : 0], c = distinct[count - 1];
    const std::size_t n = field.size();
    // Delimiters are looked up in the untouched field. For "ab-cd" with '-': the field is lowered,
    // its first byte raised to give "Ab-cd", and the '-' at 2 raises byte 3, giving "Ab-Cd". A
    // delimiter at the last byte raises nothing.
    for (std::size_t i = FindAnyOf(field.data(), 0, n, a, b, c); i + 1 < n; i = FindAnyOf(field.data(), i + 1, n, a, b, c))
        text[i + 1] = asciiUpper(text[i + 1]);
    return true;
}

}  // namespace

std::string InsertCharsAt(std::string_view field, std::string_view value, std::size_t position,
                          const Encoding& encoding) {
    // Position 0 is taken as 1. "abc" with "X" at position 2 is cut one character in, giving
    // "aXbc".
    const std::size_t cut = encoding.byteOffset(field, position > 0 ? position - 1 : 0);
    std::string out;
    out.reserve(field.size() + value.size());
    out.append(field.substr(0, cut)).append(value).append(field.substr(cut));
    return out;
}

std::string MoveSignText(std::string_view field, SignMove direction, std::size_t spaces) {
    const std::string_view trimmed = TrimSpaces(field, TrimSide::Both);
    std::string t;
    t.reserve(trimmed.size());
    // Every space goes, not only the outer ones. With BackToFront and one space, " 12 -" becomes
    // "12-" and then "- 12".
    std::copy_if(trimmed.begin(), trimmed.end(), std::back_inserter(t), [](char c) { return c != ' '; });
    if (t.empty())
        return std::string(field);
    if (direction == SignMove::FrontToBack && isSign(t.front()))
        return t.substr(1) + std::string(spaces, ' ') + t.front();
    if (direction == SignMove::BackToFront && isSign(t.back()))
        return t.back() + std::string(spaces, ' ') + t.substr(0, t.size() - 1);
    return std::string(field);
}

std::string_view TrimSpaces(std::string_view field, TrimSide side) {
    // Control characters and the space are single bytes in UTF-8 as in every code page.
    if (side != TrimSide::Trailing)
        while (!field.empty() && isBlank(field.front()))
            field.remove_prefix(1);
    if (side != TrimSide::Leading)
        while (!field.empty() && isBlank(field.back()))
            field.remove_suffix(1);
    return field;
}

void AppendProperText(std::string_view field, LetterCase letterCase, std::string_view delimiters,
                      const Encoding& encoding, std::string& out) {
    if (letterCase == LetterCase::Lower)
        return encoding.appendLower(field, out);
    if (letterCase == LetterCase::Upper)
        return encoding.appendUpper(field, out);
    // The ASCII path is tried only in UTF-8. When it refuses, `out` is unchanged and the general
    // path follows.
    if (encoding.isUtf8() && AppendAsciiProper(field, letterCase, delimiters, out))
        return;
    if (letterCase == LetterCase::Sentences) {
        // For Sentences, the first character, however many bytes it takes, is put in upper case
        // and the rest in lower case.
        const std::size_t first = encoding.charLength(field);
        encoding.appendUpper(field.substr(0, first), out);
        return encoding.appendLower(field.substr(first), out);
    }
    out.append(ProperText(field, letterCase, delimiters, encoding));
}

std::string ProperText(std::string_view field, LetterCase letterCase, std::string_view delimiters,
                       const Encoding& encoding) {
    switch (letterCase) {
    case LetterCase::Lower:
        return encoding.toLower(field);
    case LetterCase::Upper:
        return encoding.toUpper(field);
    case LetterCase::Sentences:
        return Capitalize(field, encoding);
    case LetterCase::Words:
        break;
    }
    if (isAscii(field) && isAscii(delimiters)) {
        std::string out = encoding.toLower(field);
        // The previous byte is read from `field`, not from the lowered copy, so lowering cannot
        // change which bytes count as delimiters.
        for (std::size_t i = 0; i < out.size(); ++i)
            if (i == 0 || delimiters.find(field[i - 1]) != std::string_view::npos)
                out[i] = static_cast<char>(encoding.upper(char32_t(static_cast<unsigned char>(out[i]))));
        return out;
    }
    // Decoding keeps stray bytes as their own code points, so they come back unchanged.
    const std::u32string before = encoding.decode(field);
    const std::u32string set = encoding.decode(delimiters);
    std::u32string after = before;
    // Each code point is raised when it comes first or after a delimiter code point, and lowered
    // otherwise: "x.y" with "." gives "X.Y".
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool starts = i == 0 || set.find(before[i - 1]) != std::u32string::npos;
        after[i] = starts ? encoding.upper(before[i]) : encoding.lower(before[i]);
    }
    return encoding.encode(after);
}

std::string_view DeleteChars(std::string_view field, CutEnd end, std::size_t n, const Encoding& encoding) {
    if (end == CutEnd::First)
        return field.substr(encoding.byteOffset(field, n));
    const std::size_t count = encoding.charCount(field);
    // For Last, `left` keeps the first count - n characters. "abcd" with n 1 keeps "abc"; with n 4
    // or more the result is empty.
    return n >= count ? std::string_view() : encoding.left(field, count - n);
}

std::string_view DeleteLeadingZeros(std::string_view field) {
    const std::size_t first = field.find_first_not_of('0');
    // A field of zeros alone becomes empty, not "0": "000" gives "" and "007" gives "7".
    return first == std::string_view::npos ? std::string_view() : field.substr(first);
}

std::string AddLeadingZeros(std::string_view field, std::size_t width, const Encoding& encoding) {
    return PadLeft(field, width, '0', encoding);
}

void AppendLeadingZeros(std::string_view field, std::size_t width, const Encoding& encoding, std::string& out) {
    AppendPadLeft(field, width, "0", encoding, out);
}

}  // namespace rivel
