#include "operations/cell_rules.h"

#include <algorithm>

#include "core/text_utils.h"

namespace rivel {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool isSign(char c) { return c == '+' || c == '-'; }

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string InsertCharsAt(std::string_view field, std::string_view value, std::size_t position,
                          const Encoding& encoding) {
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
        encoding.appendLower(field, out);
    else if (letterCase == LetterCase::Upper)
        encoding.appendUpper(field, out);
    else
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
        for (std::size_t i = 0; i < out.size(); ++i)
            if (i == 0 || delimiters.find(field[i - 1]) != std::string_view::npos)
                out[i] = static_cast<char>(encoding.upper(char32_t(static_cast<unsigned char>(out[i]))));
        return out;
    }
    // Decoding keeps stray bytes as their own code points, so they come back unchanged.
    const std::u32string before = encoding.decode(field);
    const std::u32string set = encoding.decode(delimiters);
    std::u32string after = before;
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
    return n >= count ? std::string_view() : encoding.left(field, count - n);
}

std::string_view DeleteLeadingZeros(std::string_view field) {
    const std::size_t first = field.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : field.substr(first);
}

std::string AddLeadingZeros(std::string_view field, std::size_t width, const Encoding& encoding) {
    return PadLeft(field, width, '0', encoding);
}

}  // namespace rivel
