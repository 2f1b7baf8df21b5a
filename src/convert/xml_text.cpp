/*
 * Turns record bytes into UTF-8 that XML accepts, in three forms: names made from captions,
 * escaped content, and comment text. forEachChar walks text in the display encoding. It passes
 * ASCII bytes on as they are and decodes anything else one character at a time. MakeXmlName and
 * XmlCommentText are built on forEachChar. AppendEscapedXmlText has its own loop so that it can
 * copy plain ASCII runs in one append. AppendUtf8 writes the output in every path, and the Is...
 * predicates decide which characters survive.
 */
#include "convert/xml_text.h"

#include <array>

namespace rivel {

namespace {

// Used for any character that cannot be decoded or that XML forbids.
constexpr char32_t kReplacement = 0xFFFD;

// Walks `text` character by character in the display encoding; ASCII bytes
// are passed as they are without a decode.
template <class F>
void forEachChar(std::string_view text, const Encoding& display, F f) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            f(char32_t(b));
            ++i;
            continue;
        }
        // charLength gives the byte count of the character at i. A decode that yields nothing
        // becomes U+FFFD, and i still moves by len.
        const std::size_t len = display.charLength(text.substr(i));
        const std::u32string c = display.decode(text.substr(i, len));
        f(c.empty() ? kReplacement : c.front());
        i += len;
    }
}

// The punctuation below 128 a name never keeps (the space is handled apart).
bool droppedAscii(char32_t c) {
    // '.', '_' and the digits fall between these ranges, so they are kept. ':' is dropped here
    // even though IsXmlNameStartChar accepts it.
    return (c >= 33 && c <= 45) || c == 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) || c == 96 ||
           (c >= 123 && c <= 127);
}

}  // namespace

// The Latin-1 letters skip 0xD7 and 0xF7. The surrogate block D800–DFFF lies outside every range.
bool IsXmlNameStartChar(char32_t c) {
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsXmlNameChar(char32_t c) {
    return IsXmlNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Writes 1 to 4 bytes, chosen by the size of the code point. For example, U+00E9 is below 0x800,
// so it becomes 0xC3 (0xC0|0xE9>>6) and then 0xA9 (0x80|0x29).
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Kept characters are collected as code points first, so the start check looks at the first kept
// character rather than the first caption byte. Trace: ".5" keeps '.' and '5'; '.' cannot start a
// name, so the result is "_.5".
std::string MakeXmlName(std::string_view caption, const Encoding& display) {
    std::u32string kept;
    forEachChar(caption, display, [&](char32_t c) {
        if (c == ' ')
            kept += U'_';
        else if (c < 32 || droppedAscii(c) || c == 0x192 || c == 0xA3 || c == 0xA5 || !IsXmlNameChar(c))
            return;
        else
            kept += c;
    });
    std::string name;
    // An empty result stays empty, because '_' is only put before a character that cannot start a
    // name.
    if (!kept.empty() && !IsXmlNameStartChar(kept.front()))
        name += '_';
    for (char32_t c : kept)
        AppendUtf8(name, c);
    return name;
}

// Alternates between two steps. It copies a run of plain bytes in one append, then handles the
// byte that ended the run. That byte is either one of five markup characters, DEL, a C0 control,
// or the first byte of a character from 128 up.
void AppendEscapedXmlText(std::string& out, std::string_view text, bool translateChars, const Encoding& display) {
    std::size_t i = 0;
    while (i < text.size()) {
        // The common run: printable ASCII that needs no entity.
        static const auto plain = [] {
            // Built once, on first use. Only bytes 32..126 other than & < > " ' are true.
            std::array<bool, 256> t{};
            for (int b = 32; b < 127; ++b)
                t[b] = b != '&' && b != '<' && b != '>' && b != '"' && b != '\'';
            return t;
        }();
        std::size_t run = i;
        while (run < text.size() && plain[static_cast<unsigned char>(text[run])])
            ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size())
            return;
        i = run;
        const auto b = static_cast<unsigned char>(text[i]);
        switch (b) {
        case '&': out += "&amp;"; ++i; continue;
        case '<': out += "&lt;"; ++i; continue;
        case '>': out += "&gt;"; ++i; continue;
        case '"': out += "&quot;"; ++i; continue;
        case '\'': out += "&apos;"; ++i; continue;
        // DEL is not in the plain table, but IsXmlChar accepts it, so it is copied unchanged.
        case 127: out += static_cast<char>(127); ++i; continue;
        default: break;
        }
        // Tab, CR and LF are also turned into a space, so a field never starts a new line.
        if (b < 32) {
            out += ' ';
            ++i;
            continue;
        }
        // A code point that XML forbids, such as U+FFFE, is written as U+FFFD too. With
        // translateChars, that comes out as "&#65533;".
        const std::size_t len = display.charLength(text.substr(i));
        const std::u32string decoded = display.decode(text.substr(i, len));
        char32_t c = decoded.empty() ? kReplacement : decoded.front();
        if (!IsXmlChar(c))
            c = kReplacement;
        if (translateChars)
            out += "&#" + std::to_string(std::uint32_t(c)) + ";";
        else
            AppendUtf8(out, c);
        i += len;
    }
}

std::string EscapeXmlText(std::string_view text, bool translateChars, const Encoding& display) {
    std::string out;
    AppendEscapedXmlText(out, text, translateChars, display);
    return out;
}

// Checks the last byte already written, so a '-' that follows a '-' gets a space between them.
// Trace: "a---b" gives "a- - -b".
std::string XmlCommentText(std::string_view text) {
    std::string out;
    forEachChar(text, Encoding::utf8(), [&](char32_t c) {
        if (c < 32)
            c = ' ';
        else if (!IsXmlChar(c))
            c = kReplacement;
        if (c == '-' && !out.empty() && out.back() == '-')
            out += ' ';
        AppendUtf8(out, c);
    });
    return out;
}

}  // namespace rivel
