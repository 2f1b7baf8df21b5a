#include "core/encoding.h"

#include "core/byte_scan.h"

#include <cstdint>
#include <cstring>

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace rivel {

namespace {

constexpr char32_t kStrayBase = 0xDC00;  // a stray byte b decodes as U+DC00 + b (b >= 0x80)

bool isStray(char32_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Reads one UTF-8 character at the front of `s` (not empty). A byte that does not
// start a complete, shortest-form sequence of a scalar value is one stray byte.
std::size_t decodeUtf8(std::string_view s, char32_t& cp) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;  // no overlong forms
        else if (c == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;  // nothing above U+10FFFF
    }
    if (len == 0 || s.size() < len || b(1) < lo || b(1) > hi) {
        cp = kStrayBase + c;
        return 1;
    }
    for (std::size_t i = 2; i < len; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) {
            cp = kStrayBase + c;
            return 1;
        }
    char32_t v = c & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i)
        v = (v << 6) | (b(i) & 0x3F);
    cp = v;
    return len;
}

void appendUtf8(char32_t c, std::string& out) {
    if (isStray(c)) {
        out += static_cast<char>(c - kStrayBase);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        out += '?';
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

// The Unicode case mapping of glibc's C.UTF-8 locale; ASCII only when no UTF-8 locale exists.
locale_t unicodeLocale() {
    static const locale_t loc = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, locale_t(0)))
                return l;
        return locale_t(0);
    }();
    return loc;
}

char32_t unicodeUpper(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    const locale_t loc = unicodeLocale();
    return loc ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc)) : c;
}

char32_t unicodeLower(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    const locale_t loc = unicodeLocale();
    return loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
}

}  // namespace

struct CodePageTable {
    int codePage = 0;
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;
    std::array<unsigned char, 256> upper{}, lower{};

    // The byte for `c`, or -1 when the page has none.
    int byteFor(char32_t c) const {
        if (isStray(c))
            return static_cast<int>(c - kStrayBase);
        const auto it = fromUnicode.find(c);
        return it == fromUnicode.end() ? -1 : it->second;
    }
};

namespace {

// Builds the table of a single-byte code page with iconv, one byte at a time; none when
// iconv does not know the page or the page has characters of more than one byte.
std::unique_ptr<CodePageTable> buildTable(int codePage) {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    const std::string number = std::to_string(codePage);
    for (const std::string& name : {"CP" + number, "IBM" + number, "WINDOWS-" + number,
                                    std::string(codePage == 10000 ? "MACINTOSH" : "")}) {
        if (!name.empty())
            cd = iconv_open("UTF-32LE", name.c_str());
        if (cd != reinterpret_cast<iconv_t>(-1))
            break;
    }
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    auto table = std::make_unique<CodePageTable>();
    table->codePage = codePage;
    bool singleByte = true;
    for (int b = 0; b < 256 && singleByte; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(b);
        unsigned char out[16];
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        if (r == static_cast<std::size_t>(-1) && errno == EINVAL) {
            singleByte = false;  // a lead byte: not a single-byte page
            break;
        }
        const bool failed = r == static_cast<std::size_t>(-1);
        iconv(cd, nullptr, nullptr, &outp, &outLeft);  // pages that combine (1258) hold a letter back
        const std::size_t produced = sizeof out - outLeft;
        if (failed || produced != 4) {
            // Undefined: a stray byte (ASCII, never undefined in these pages, stays itself).
            table->toUnicode[b] = b < 0x80 ? char32_t(b) : kStrayBase + b;
            continue;
        }
        table->toUnicode[b] = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 |
                              char32_t(out[3]) << 24;
    }
    iconv_close(cd);
    if (!singleByte)
        return nullptr;
    for (int b = 255; b >= 0; --b)  // the lowest byte wins when two bytes give one character
        if (!isStray(table->toUnicode[b]))
            table->fromUnicode[table->toUnicode[b]] = static_cast<unsigned char>(b);
    for (int b = 0; b < 256; ++b) {
        const char32_t c = table->toUnicode[b];
        const int up = table->byteFor(unicodeUpper(c));
        const int low = table->byteFor(unicodeLower(c));
        table->upper[b] = static_cast<unsigned char>(up < 0 ? b : up);
        table->lower[b] = static_cast<unsigned char>(low < 0 ? b : low);
    }
    return table;
}

const CodePageTable* tableFor(int codePage) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePageTable>> tables;  // null entries remember failures
    std::lock_guard lock(mutex);
    auto it = tables.find(codePage);
    if (it == tables.end())
        it = tables.emplace(codePage, buildTable(codePage)).first;
    return it->second.get();
}

}  // namespace

std::optional<Encoding> Encoding::codePage(int codePage) {
    if (codePage <= 0 || codePage == 65001)
        return std::nullopt;
    if (const CodePageTable* t = tableFor(codePage))
        return Encoding(t);
    return std::nullopt;
}

Encoding Encoding::forCharset(bool systemCharset, int fontCharset) {
    if (systemCharset)
        return utf8();
    const int cp = CodePageForCharset(fontCharset);
    if (cp == 0)
        return utf8();
    return codePage(cp).value_or(utf8());
}

int Encoding::codePage() const { return table_ ? table_->codePage : 65001; }

std::size_t Encoding::charLength(std::string_view text) const {
    if (text.empty())
        return 0;
    if (table_)
        return 1;
    char32_t cp;
    return decodeUtf8(text, cp);
}

std::u32string Encoding::decode(std::string_view bytes) const {
    std::u32string out;
    out.reserve(bytes.size());
    if (table_) {
        for (unsigned char b : bytes)
            out += table_->toUnicode[b];
        return out;
    }
    while (!bytes.empty()) {
        char32_t cp;
        bytes.remove_prefix(decodeUtf8(bytes, cp));
        out += cp;
    }
    return out;
}

std::string Encoding::encode(std::u32string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (table_) {
            const int b = table_->byteFor(c);
            out += b < 0 ? '?' : static_cast<char>(b);
        } else {
            appendUtf8(c, out);
        }
    }
    return out;
}

std::u16string Encoding::toUtf16(std::string_view bytes) const {
    std::u16string out;
    out.reserve(bytes.size());
    for (char32_t c : decode(bytes)) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Encoding::fromUtf16(std::u16string_view text) const {
    std::u32string points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            points += 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else {
            points += c;  // a lone surrogate: a stray byte when in U+DC80..U+DCFF, else "?"
        }
    }
    return encode(points);
}

std::size_t Encoding::byteOffset(std::string_view text, std::size_t n) const {
    if (table_)
        return n < text.size() ? n : text.size();
    std::size_t pos = 0;
    for (; n > 0 && pos < text.size(); --n)
        pos += charLength(text.substr(pos));
    return pos;
}

std::size_t Encoding::charCount(std::string_view text) const {
    if (table_)
        return text.size();
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t ascii = AsciiPrefixLength(text.substr(pos));  // one character a byte
        pos += ascii;
        count += ascii;
        if (pos < text.size()) {
            pos += charLength(text.substr(pos));
            ++count;
        }
    }
    return count;
}

std::string_view Encoding::left(std::string_view text, std::size_t n) const {
    return text.substr(0, byteOffset(text, n));
}

std::string_view Encoding::right(std::string_view text, std::size_t n) const {
    const std::size_t count = charCount(text);
    return n >= count ? text : text.substr(byteOffset(text, count - n));
}

std::string_view Encoding::mid(std::string_view text, std::size_t start, std::size_t count) const {
    const std::string_view rest = text.substr(byteOffset(text, start));
    return rest.substr(0, byteOffset(rest, count));
}

char32_t Encoding::upper(char32_t c) const {
    if (!table_)
        return unicodeUpper(c);
    const int b = table_->byteFor(c);
    return b < 0 ? c : table_->toUnicode[table_->upper[b]];
}

char32_t Encoding::lower(char32_t c) const {
    if (!table_)
        return unicodeLower(c);
    const int b = table_->byteFor(c);
    return b < 0 ? c : table_->toUnicode[table_->lower[b]];
}

namespace {

// Whether all eight bytes of `word` are ASCII.
bool allAscii(std::uint64_t word) { return (word & 0x8080808080808080ull) == 0; }

// Turns the ASCII letters first..last (both lower or both upper case) of eight
// ASCII bytes to the other case: a byte in the range gets its 0x20 bit flipped.
std::uint64_t flipCase(std::uint64_t word, char first, char last) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t atLeastFirst = word + ones * (0x80 - static_cast<unsigned char>(first));
    const std::uint64_t aboveLast = word + ones * (0x80 - static_cast<unsigned char>(last) - 1);
    return word ^ (((atLeastFirst & ~aboveLast) & 0x8080808080808080ull) >> 2);
}

// Flips the case of the ASCII letters first..last in data[0, n), eight bytes at
// a time, up to the first byte that is not ASCII; returns that byte's offset (n
// when there is none).
std::size_t flipAsciiRun(char* data, std::size_t n, char first, char last) {
    std::size_t k = 0;
    for (std::uint64_t word; k + 8 <= n; k += 8) {
        std::memcpy(&word, data + k, 8);
        if (!allAscii(word))
            break;
        word = flipCase(word, first, last);
        std::memcpy(data + k, &word, 8);
    }
    for (; k < n && static_cast<unsigned char>(data[k]) < 0x80; ++k)
        if (data[k] >= first && data[k] <= last)
            data[k] = static_cast<char>(data[k] ^ 0x20);
    return k;
}

// Appends `text` with every byte replaced through `table` (a code page's case map).
void appendThroughTable(std::string_view text, const std::array<unsigned char, 256>& table, std::string& out) {
    const std::size_t start = out.size();
    out.append(text);
    for (std::size_t k = start; k < out.size(); ++k)
        out[k] = static_cast<char>(table[static_cast<unsigned char>(out[k])]);
}

}  // namespace

bool MapAsciiLetterCase(char* text, std::size_t n, bool upper) {
    return upper ? flipAsciiRun(text, n, 'a', 'z') == n : flipAsciiRun(text, n, 'A', 'Z') == n;
}

template <class F>
void Encoding::mapChars(std::string_view text, char first, char last, F f, std::string& out) const {
    out.reserve(out.size() + text.size());
    while (!text.empty()) {
        // A run of ASCII is appended whole and mapped in place, eight bytes at a time.
        const std::size_t ascii = AsciiPrefixLength(text);
        if (ascii > 0) {
            const std::size_t start = out.size();
            out.append(text.substr(0, ascii));
            flipAsciiRun(out.data() + start, ascii, first, last);
            text.remove_prefix(ascii);
            continue;
        }
        char32_t cp;
        const std::size_t len = decodeUtf8(text, cp);
        if (isStray(cp))
            out += text[0];
        else
            appendUtf8(f(cp), out);
        text.remove_prefix(len);
    }
}

void Encoding::appendUpper(std::string_view text, std::string& out) const {
    if (table_)
        return appendThroughTable(text, table_->upper, out);
    mapChars(text, 'a', 'z', unicodeUpper, out);
}

void Encoding::appendLower(std::string_view text, std::string& out) const {
    if (table_)
        return appendThroughTable(text, table_->lower, out);
    mapChars(text, 'A', 'Z', unicodeLower, out);
}

std::string Encoding::toUpper(std::string_view text) const {
    std::string out;
    appendUpper(text, out);
    return out;
}

std::string Encoding::toLower(std::string_view text) const {
    std::string out;
    appendLower(text, out);
    return out;
}

int CodePageForCharset(int charset) {
    switch (charset) {
    case 0: return 1252;    // ANSI
    case 238: return 1250;  // EASTEUROPE
    case 204: return 1251;  // RUSSIAN
    case 161: return 1253;  // GREEK
    case 162: return 1254;  // TURKISH
    case 177: return 1255;  // HEBREW
    case 178: return 1256;  // ARABIC
    case 186: return 1257;  // BALTIC
    case 163: return 1258;  // VIETNAMESE
    case 222: return 874;   // THAI
    case 255: return 850;   // OEM
    case 77: return 10000;  // MAC (Mac Roman)
    case 128: return 932;   // SHIFTJIS
    case 129: return 949;   // HANGEUL
    case 130: return 1361;  // JOHAB
    case 134: return 936;   // GB2312
    case 136: return 950;   // CHINESEBIG5
    default: return 0;
    }
}

namespace {

std::string recode(std::string_view bytes, int from, int to) {
    const auto source = Encoding::codePage(from);
    const auto target = Encoding::codePage(to);
    if (!source || !target)
        return std::string(bytes);
    std::u32string text = source->decode(bytes);
    for (char32_t& c : text)
        if (isStray(c))
            c = U'?';  // a byte the source page leaves undefined has no meaning to carry over
    return target->encode(text);
}

}  // namespace

std::string OemToAnsi(std::string_view bytes) { return recode(bytes, 850, 1252); }
std::string AnsiToOem(std::string_view bytes) { return recode(bytes, 1252, 850); }

}  // namespace rivel
