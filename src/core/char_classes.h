#pragma once
// Character classes of the 256 byte values, and the two scans the numeric split
// uses. The letters and punctuation are those of the C locale: bytes above 127
// belong to no class, so a scan never stops inside a UTF-8 sequence.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/encoding.h"

namespace rivel {

enum CharClass : std::uint16_t {
    ccUpper = 1,          // upper-case letter
    ccLower = 2,          // lower-case letter
    ccUpperAZ = 4,        // "A" to "Z"
    ccLowerAZ = 8,        // "a" to "z"
    ccPunct = 16,         // punctuation
    ccDigit = 32,         // "0" to "9"
    ccSignedDigit = 64,   // "+", "-" and the digits
    ccNumber = 128,       // "+", ",", "-", "." and the digits
    ccFloat = 256,        // ccNumber and "E", "e"
    ccNotAlnum = 512,     // codes 1-47, 58-64, 91-95, 123-126
    ccControl = 1024,     // codes below 32
};

// "A" to "Z" or "a" to "z".
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The class flags of every byte value, built once.
const std::array<std::uint16_t, 256>& CharClasses();
// The upper- and lower-case form of every byte (C locale: "a"-"z" and "A"-"Z" only).
const std::array<unsigned char, 256>& UpperBytes();
const std::array<unsigned char, 256>& LowerBytes();

using ByteSet = std::bitset<256>;
// Every byte that has one of the flags of `classes`.
ByteSet ClassSet(std::uint16_t classes);
// Exactly the bytes of `chars`.
ByteSet CharSet(std::string_view chars);

// From `pos`, the position of the first character in `set` (skipping those outside
// it), or the text's size. A multi-byte character of `encoding` is one step.
std::size_t SkipOutside(std::string_view text, std::size_t pos, const ByteSet& set, const Encoding& encoding = {});
// From `pos`, the position of the first character not in `set`, or the text's size.
std::size_t SkipInside(std::string_view text, std::size_t pos, const ByteSet& set, const Encoding& encoding = {});

}  // namespace rivel
