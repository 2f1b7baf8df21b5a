/*
 * Builds lookup tables for all 256 byte values: a set of class flags for each byte, plus
 * ASCII-only upper and lower case maps. The tables are built once, on first use. ClassSet and
 * CharSet turn class flags or listed bytes into a ByteSet. SkipOutside and SkipInside move through
 * text one encoded character at a time while testing bytes against such a set.
 */
#include "core/char_classes.h"

namespace rivel {

namespace {

struct Tables {
    std::array<std::uint16_t, 256> classes{};
    std::array<unsigned char, 256> upper{}, lower{};

    Tables() {
        for (int c = 0; c < 256; ++c) {
            const bool az = c >= 'A' && c <= 'Z', lowAz = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
            std::uint16_t f = 0;
            if (az)
                f |= ccUpper | ccUpperAZ;
            if (lowAz)
                f |= ccLower | ccLowerAZ;
            // Every printable ASCII byte that is not a letter or digit counts as punctuation; the
            // space is not included.
            if (c > 32 && c < 127 && !az && !lowAz && !digit)
                f |= ccPunct;
            if (digit)
                f |= ccDigit | ccSignedDigit | ccNumber | ccFloat;
            if (c == '+' || c == '-')
                f |= ccSignedDigit;
            // Bytes 43..46 are + , - . so a comma counts toward both ccNumber and ccFloat.
            if (c >= 43 && c <= 46)
                f |= ccNumber | ccFloat;
            if (c == 'E' || c == 'e')
                f |= ccFloat;
            // Covers bytes 1..126 that are not letters or digits, '_' included. Byte 0, 127 and
            // every byte above 127 are left out.
            if ((c >= 1 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 95) || (c >= 123 && c <= 126))
                f |= ccNotAlnum;
            if (c < 32)
                f |= ccControl;
            classes[c] = f;
            // Only A–Z and a–z move by 32. Every other byte, including those above 127, maps to
            // itself.
            upper[c] = static_cast<unsigned char>(lowAz ? c - 32 : c);
            lower[c] = static_cast<unsigned char>(az ? c + 32 : c);
        }
    }
};

const Tables& tables() {
    // Built on the first call. C++ runs this static's initialization only once, even with callers
    // on several threads.
    static const Tables t;
    return t;
}

bool inSet(std::string_view text, std::size_t pos, const ByteSet& set) {
    return set.test(static_cast<unsigned char>(text[pos]));
}

}  // namespace

const std::array<std::uint16_t, 256>& CharClasses() { return tables().classes; }
const std::array<unsigned char, 256>& UpperBytes() { return tables().upper; }
const std::array<unsigned char, 256>& LowerBytes() { return tables().lower; }

ByteSet ClassSet(std::uint16_t classes) {
    ByteSet set;
    for (int c = 0; c < 256; ++c)
        if (CharClasses()[c] & classes)
            set.set(c);
    return set;
}

ByteSet CharSet(std::string_view chars) {
    ByteSet set;
    for (unsigned char c : chars)
        set.set(c);
    return set;
}

// A character of several bytes counts as in the set only by its first byte.
std::size_t SkipOutside(std::string_view text, std::size_t pos, const ByteSet& set, const Encoding& encoding) {
    // Steps by whole characters, so a trailing byte that matches the set is never tested. If a
    // character's length runs past the end, pos goes beyond the size, and the return limits it to
    // the size.
    while (pos < text.size() && !inSet(text, pos, set))
        pos += encoding.charLength(text.substr(pos));
    return pos < text.size() ? pos : text.size();
}

std::size_t SkipInside(std::string_view text, std::size_t pos, const ByteSet& set, const Encoding& encoding) {
    // Stops at the first character whose first byte is not in the set, and limits pos to the size
    // in the same way.
    while (pos < text.size() && inSet(text, pos, set))
        pos += encoding.charLength(text.substr(pos));
    return pos < text.size() ? pos : text.size();
}

}  // namespace rivel
