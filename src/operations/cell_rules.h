#pragma once
// The rules of the cell text commands, each a pure function of one field and
// its options. Positions and lengths count characters of the display encoding
// (one byte in a code page, one code point in UTF-8); no rule cuts a UTF-8
// sequence in two, and bytes that are no valid UTF-8 pass through unchanged.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/encoding.h"

namespace rivel {

// `value` put in before character `position` (1-based) of `field`; appended
// when the position lies past the end.
std::string InsertCharsAt(std::string_view field, std::string_view value, std::size_t position,
                          const Encoding& encoding);

enum class SignMove { FrontToBack, BackToFront };
// A leading "+" or "-" moved to the back (or a trailing one to the front) with
// `spaces` spaces between; the rest of the field loses its surrounding control
// characters and every space. A field without such a sign is returned as it is.
std::string MoveSignText(std::string_view field, SignMove direction, std::size_t spaces);

enum class TrimSide { Leading, Trailing, Both };
// The field without the characters of code 32 or less on the given side(s).
std::string_view TrimSpaces(std::string_view field, TrimSide side);

enum class LetterCase { Lower, Upper, Sentences, Words };
// Lower or upper case, the first character upper and the rest lower
// (Sentences), or lower case with the first character and every character
// that follows one of `delimiters` in upper case (Words).
std::string ProperText(std::string_view field, LetterCase letterCase, std::string_view delimiters,
                       const Encoding& encoding);
// ProperText appended to `out`.
void AppendProperText(std::string_view field, LetterCase letterCase, std::string_view delimiters,
                      const Encoding& encoding, std::string& out);

enum class CutEnd { First, Last };
// The field without its first (or last) n characters; empty when n reaches its length.
std::string_view DeleteChars(std::string_view field, CutEnd end, std::size_t n, const Encoding& encoding);

// The field without the "0" characters at its start.
std::string_view DeleteLeadingZeros(std::string_view field);

// "0" characters put in front until the field is `width` characters long; never cut.
std::string AddLeadingZeros(std::string_view field, std::size_t width, const Encoding& encoding);
// AddLeadingZeros appending to `out`.
void AppendLeadingZeros(std::string_view field, std::size_t width, const Encoding& encoding, std::string& out);

}  // namespace rivel
