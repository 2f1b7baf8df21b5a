#include <cstdint>

#include "app/cli/cli.h"
#include "core/encoding.h"

namespace rivel::cli {

// Valid UTF-8 is written as it stands; a byte that is no part of a valid
// sequence as \udcXX, the code point the display encoding gives a stray byte.
std::string jsonString(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    const Encoding utf8 = Encoding::utf8();
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = utf8.charLength(s.substr(i));
        if (b < 0x20 || (n == 1 && b >= 0x80)) {
            switch (b) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // The two hex digits are the high and the low nibble of the byte.
                out += b < 0x20 ? "\\u00" : "\\udc";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
            ++i;
            continue;
        }
        if (b == '"' || b == '\\')
            out += '\\';
        // A valid multi-byte sequence is copied whole and skipped in one step.
        out.append(s.substr(i, n));
        i += n;
    }
    out += '"';
    return out;
}

std::vector<std::string> parseJsonStringArray(std::string_view t) {
    std::size_t i = 0;
    // Builds the error with i as it stands when fail is called, so the offset points just past
    // what was read.
    auto fail = [&](const std::string& what) {
        return UsageError("bad JSON at offset " + std::to_string(i) + ": " + what);
    };
    auto skipSpace = [&]() {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n'))
            ++i;
    };
    // Reads exactly four hex digits at i, in either case, and leaves i after them.
    auto hex4 = [&]() -> std::uint32_t {
        if (i + 4 > t.size())
            throw fail("short \\u escape");
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = t[i++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') v |= std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= std::uint32_t(c - 'A' + 10);
            else throw fail("bad \\u escape");
        }
        return v;
    };
    std::vector<std::string> out;
    skipSpace();
    if (i >= t.size() || t[i] != '[')
        throw fail("expected [");
    ++i;
    skipSpace();
    // An empty array returns at once. After this a string must follow the [ and every comma, so
    // ["a",] fails.
    if (i < t.size() && t[i] == ']') {
        ++i;
        return out;
    }
    for (;;) {
        skipSpace();
        if (i >= t.size() || t[i] != '"')
            throw fail("expected a string");
        ++i;
        std::string s;
        for (;;) {
            if (i >= t.size())
                throw fail("unterminated string");
            const char c = t[i++];
            if (c == '"')
                break;
            if (c != '\\') {
                s += c;
                continue;
            }
            if (i >= t.size())
                throw fail("unterminated escape");
            const char e = t[i++];
            switch (e) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case '/': s += '/'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': {
                std::uint32_t cp = hex4();
                if (cp >= 0xDC80 && cp <= 0xDCFF) {
                    s += char(cp - 0xDC00);  // a byte that is not UTF-8, as jsonString writes it
                    break;
                }
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (i + 6 > t.size() || t[i] != '\\' || t[i + 1] != 'u')
                        throw fail("lone surrogate");
                    i += 2;
                    const std::uint32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        throw fail("lone surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    throw fail("lone surrogate");
                }
                s += Encoding::utf8().encode(std::u32string(1, cp));
                break;
            }
            default: throw fail(std::string("unknown escape \\") + e);
            }
        }
        // Checked on the decoded text, so \n and \r escapes are refused as well as raw line
        // breaks.
        if (s.find_first_of("\r\n") != std::string::npos)
            throw fail("a field holds a line break (CR or LF); a record cannot hold one");
        out.push_back(std::move(s));
        skipSpace();
        if (i < t.size() && t[i] == ',') {
            ++i;
            continue;
        }
        if (i < t.size() && t[i] == ']') {
            ++i;
            break;
        }
        throw fail("expected , or ]");
    }
    // Only whitespace may follow the closing bracket.
    skipSpace();
    if (i != t.size())
        throw fail("text after the array");
    return out;
}

}  // namespace rivel::cli
