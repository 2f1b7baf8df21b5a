/*
 * Converts between the bytes a file is stored in and the UTF-8 held in memory. On reading,
 * DetectByteOrderMark reports the form and its mark length, DecodableLength says how much of a
 * piece decodes on its own, and AppendDecoded turns those bytes into UTF-8. On writing, an
 * EncodingWriter takes UTF-8 pieces through put, any number of times, and then finish once; carry_
 * holds a character cut between pieces, and unmappable_ counts characters written as "?". Lone
 * UTF-16 surrogates and code-page bytes with no character travel as three-byte surrogate forms, so
 * both directions give back the same bytes.
 */
#include "core/file_encoding.h"

#include "core/byte_scan.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/encoding.h"

namespace rivel {

namespace {

// Written for UTF-16 or UTF-32 bytes left after the last whole code unit, and for UTF-32 values
// above U+10FFFF.
constexpr char32_t kReplacement = 0xFFFD;

// Does no surrogate or range check, so callers keep c at or below U+10FFFF. Example: U+00E9 gives
// 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
void appendUtf8(char32_t c, std::string& out) {
    // Surrogates are written in their three-byte form too: that is how a lone
    // one of a UTF-16 file survives the trip through UTF-8.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// One character at the start of `text`: its code point (a surrogate in its
// three-byte form included) and length. `complete` is false when `text` ends
// inside a sequence that could still be valid; a stray byte has length 1 and
// `stray` set.
struct Utf8Char {
    char32_t c = 0;
    // Stays 1 on every stray or incomplete result, so the caller steps over one byte and looks
    // again.
    std::size_t length = 1;
    bool stray = false;
    // False only when the text runs out after a valid lead byte and valid continuation bytes; such
    // a result also has stray set.
    bool complete = true;
};

// The text must not be empty, because byte 0 is read unchecked. C0, C1, F5..FF and bare
// continuation bytes are stray at once. A sequence is accepted only when every continuation byte
// is in 80..BF and the value is at least the length's minimum (no overlong form) and at most
// U+10FFFF. For example, F4 90 80 80 gives 0x110000 and is stray. Surrogates ED A0..BF xx are
// decoded as code points.
Utf8Char nextChar(std::string_view text) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length;
    char32_t c, min;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, c = lead & 0x1F, min = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, c = lead & 0x0F, min = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, c = lead & 0x07, min = 0x10000;
    else
        return {lead, 1, true};
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size())
            return {lead, 1, true, false};
        if ((b(i) & 0xC0) != 0x80)
            return {lead, 1, true};
        c = (c << 6) | (b(i) & 0x3F);
    }
    if (c < min || c > 0x10FFFF)
        return {lead, 1, true};
    return {c, length};
}

// Writes the high byte first when bigEndian.
void putUnit16(char16_t u, bool bigEndian, std::string& out) {
    const char hi = char(u >> 8), lo = char(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

// Byte shifts are 24, 16, 8, 0 for big-endian and 0, 8, 16, 24 for little-endian.
void putUnit32(char32_t u, bool bigEndian, std::string& out) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out += char((u >> shift) & 0xFF);
    }
}

// Folds case with std::tolower and drops every underscore, so "UTF_8" compares as "utf8".
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    out.erase(std::remove(out.begin(), out.end(), '_'), out.end());
    return out;
}

// Returns the decimal number filling the rest of text. Gives none when no digit follows, when
// another character appears, or when n passes 100000 before the next digit; that limit keeps n *
// 10 + 9 inside int. For example, "cp1252" after "cp" gives 1252.
std::optional<int> numberAfter(std::string_view text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix || text.size() == prefix.size())
        return std::nullopt;
    int n = 0;
    for (char c : text.substr(prefix.size())) {
        if (c < '0' || c > '9' || n > 100000)
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::string EncodingName(const FileEncoding& e) {
    switch (e.kind) {
    case FileEncodingKind::Utf8: return "UTF-8";
    case FileEncodingKind::Utf8Bom: return "UTF-8 with BOM";
    case FileEncodingKind::Utf16LE: return "UTF-16LE";
    case FileEncodingKind::Utf16BE: return "UTF-16BE";
    case FileEncodingKind::Utf32LE: return "UTF-32LE";
    case FileEncodingKind::Utf32BE: return "UTF-32BE";
    case FileEncodingKind::CodePage: break;
    }
    // Pages 1250..1258 become "windows-N" and every other page "CPN", so 850 gives "CP850".
    return e.codePage >= 1250 && e.codePage <= 1258 ? "windows-" + std::to_string(e.codePage)
                                                     : "CP" + std::to_string(e.codePage);
}

std::optional<FileEncoding> EncodingFromName(std::string_view name) {
    // Case, underscores, hyphens and spaces are ignored, so "UTF-8-SIG" becomes "utf8sig".
    std::string n = lower(name);
    n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
    n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
    using K = FileEncodingKind;
    if (n == "utf8")
        return FileEncoding{K::Utf8};
    if (n == "utf8sig" || n == "utf8bom" || n == "utf8withbom")
        return FileEncoding{K::Utf8Bom};
    // A bare "utf16" or "utf32" means little-endian.
    if (n == "utf16le" || n == "utf16")
        return FileEncoding{K::Utf16LE};
    if (n == "utf16be")
        return FileEncoding{K::Utf16BE};
    if (n == "utf32le" || n == "utf32")
        return FileEncoding{K::Utf32LE};
    if (n == "utf32be")
        return FileEncoding{K::Utf32BE};
    if (n == "latin1" || n == "ansi")
        return FileEncoding{K::CodePage, 1252};
    if (n == "oem")
        return FileEncoding{K::CodePage, 850};
    // A number is taken only when Encoding::codePage knows it, and any prefix goes with any
    // number, so "ibm1252" gives page 1252.
    for (std::string_view prefix : {"windows", "cp", "ibm"})
        if (const auto page = numberAfter(n, prefix); page && Encoding::codePage(*page))
            return FileEncoding{K::CodePage, *page};
    return std::nullopt;
}

std::vector<FileEncoding> SaveEncodings() {
    using K = FileEncodingKind;
    // Lists the four Unicode forms first, then 1252 ahead of the other pages; UTF-32 is read but
    // not offered.
    std::vector<FileEncoding> list{{K::Utf8}, {K::Utf8Bom}, {K::Utf16LE}, {K::Utf16BE}};
    for (int page : {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 850})
        list.push_back({K::CodePage, page});
    return list;
}

FileEncoding DetectByteOrderMark(std::string_view head, std::size_t* markLength) {
    using K = FileEncodingKind;
    const auto starts = [&](std::string_view mark) { return head.substr(0, mark.size()) == mark; };
    struct Mark {
        std::string_view bytes;
        K kind;
    };
    // The lengths are explicit because the marks contain zero bytes. FF FE 00 00 must be tried
    // before FF FE, since it begins with FF FE.
    static const Mark marks[] = {
        {std::string_view("\xFF\xFE\0\0", 4), K::Utf32LE},
        {std::string_view("\0\0\xFE\xFF", 4), K::Utf32BE},
        {std::string_view("\xEF\xBB\xBF", 3), K::Utf8Bom},
        {std::string_view("\xFF\xFE", 2), K::Utf16LE},
        {std::string_view("\xFE\xFF", 2), K::Utf16BE},
    };
    for (const Mark& m : marks) {
        if (starts(m.bytes)) {
            if (markLength)
                *markLength = m.bytes.size();
            return FileEncoding{m.kind};
        }
    }
    if (markLength)
        *markLength = 0;
    // Returns a default FileEncoding: Utf8 with page 0.
    return {};
}

std::string DecodeToUtf8(std::string_view bytes, FileEncodingKind kind) {
    std::string out;
    AppendDecoded(bytes, kind, out);
    return out;
}

void AppendDecoded(std::string_view bytes, FileEncodingKind kind, std::string& out) {
    const auto b = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(bytes[i])); };
    const bool big = kind == FileEncodingKind::Utf16BE || kind == FileEncodingKind::Utf32BE;
    if (kind == FileEncodingKind::Utf16LE || kind == FileEncodingKind::Utf16BE) {
        // Reserves about 1.5 bytes of UTF-8 per unit, as an estimate only.
        out.reserve(out.size() + bytes.size() / 2 * 3 / 2);
        const auto unit = [&](std::size_t i) { return big ? (b(i) << 8) | b(i + 1) : (b(i + 1) << 8) | b(i); };
        std::size_t i = 0;
        for (; i + 1 < bytes.size(); i += 2) {
            // A run of ASCII units (most of most files) goes out a byte each, in one append.
            std::size_t end = i;
            // Four units at a time: each a byte below 0x80 and a zero byte.
            const std::uint64_t notAscii = big ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
            // The word holds the first byte in its lowest bits, as on a little-endian host. In
            // UTF-16LE each even byte must stay below 0x80 and each odd byte must be zero, hence
            // 80 and FF alternating from the low end.
            for (std::uint64_t word; end + 8 <= bytes.size(); end += 8) {
                std::memcpy(&word, bytes.data() + end, 8);
                if (word & notAscii)
                    break;
            }
            // The word loop stops at the block holding the first non-ASCII unit; this loop
            // finishes the run unit by unit.
            while (end + 1 < bytes.size() && unit(end) < 0x80)
                end += 2;
            if (end > i) {
                const std::size_t start = out.size();
                out.resize(start + (end - i) / 2);
                char* o = out.data() + start;
                // Each unit's ASCII byte is its second byte in big-endian order and its first in
                // little-endian.
                for (std::size_t k = i + (big ? 1 : 0); k < end; k += 2)
                    *o++ = bytes[k];
                i = end;
                // Only one odd byte or nothing can remain here; the check after the loop handles
                // it.
                if (i + 1 >= bytes.size())
                    break;
            }
            char32_t u = unit(i);
            // A high surrogate followed by a low one joins it: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = U+1F600. Without such a partner, the surrogate goes out alone.
            if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
                const char32_t low = unit(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            appendUtf8(u, out);  // a lone surrogate keeps its three-byte form
        }
        // A single odd trailing byte becomes one U+FFFD.
        if (i < bytes.size())
            appendUtf8(kReplacement, out);
        return;
    }
    if (kind == FileEncodingKind::Utf32LE || kind == FileEncodingKind::Utf32BE) {
        out.reserve(out.size() + bytes.size() / 3);
        std::size_t i = 0;
        for (; i + 3 < bytes.size(); i += 4) {
            const char32_t u = big ? (b(i) << 24) | (b(i + 1) << 16) | (b(i + 2) << 8) | b(i + 3)
                                   : (b(i + 3) << 24) | (b(i + 2) << 16) | (b(i + 1) << 8) | b(i);
            // Surrogate values pass through as their three-byte form, like UTF-16's lone ones.
            appendUtf8(u <= 0x10FFFF ? u : kReplacement, out);
        }
        // One to three trailing bytes give a single U+FFFD.
        if (i < bytes.size())
            appendUtf8(kReplacement, out);
        return;
    }
    // UTF-8 with or without its mark, and CodePage given only as a kind, are copied byte for byte.
    out.append(bytes);
}

std::string DecodeToUtf8(std::string_view bytes, const FileEncoding& encoding) {
    std::string out;
    AppendDecoded(bytes, encoding, out);
    return out;
}

void AppendDecoded(std::string_view bytes, const FileEncoding& encoding, std::string& out) {
    if (encoding.kind != FileEncodingKind::CodePage)
        return AppendDecoded(bytes, encoding.kind, out);
    const std::optional<Encoding> page = Encoding::codePage(encoding.codePage);
    // A page that Encoding does not know leaves the bytes unchanged.
    if (!page) {
        out.append(bytes);
        return;
    }
    out.reserve(out.size() + bytes.size() + bytes.size() / 8);
    // Undefined bytes arrive as U+DC80..U+DCFF and are written as ED B2 80 through ED B3 BF.
    for (char32_t c : page->decode(bytes))
        appendUtf8(c, out);
}

std::size_t DecodableLength(const FileEncoding& encoding, std::string_view bytes) {
    using K = FileEncodingKind;
    switch (encoding.kind) {
    case K::Utf16LE:
    case K::Utf16BE: {
        // An odd trailing byte waits for the next piece. Example in UTF-16BE: 7 bytes whose unit
        // at 4..5 reads D8 3D give 6, then 4, leaving 3 bytes for later.
        std::size_t whole = bytes.size() & ~std::size_t(1);
        if (whole >= 2) {  // a high surrogate waits for its partner
            const auto b = [&](std::size_t i) { return unsigned(static_cast<unsigned char>(bytes[i])); };
            const unsigned last = encoding.kind == K::Utf16BE ? (b(whole - 2) << 8) | b(whole - 1)
                                                               : (b(whole - 1) << 8) | b(whole - 2);
            if (last >= 0xD800 && last <= 0xDBFF)
                whole -= 2;
        }
        return whole;
    }
    case K::Utf32LE:
    case K::Utf32BE: return bytes.size() & ~std::size_t(3);
    // UTF-8 is copied and a code page is mapped byte by byte, so any cut decodes.
    default: return bytes.size();
    }
}

// Below U+10000, surrogates included, UTF-16 gets one unit, which is how a lone surrogate read
// from UTF-16 is written back. Above that it gets a pair: U+1F600 gives D83D DE00.
void EncodingWriter::unit(char32_t c, std::string& out) {
    using K = FileEncodingKind;
    switch (encoding_.kind) {
    case K::Utf8:
    case K::Utf8Bom:
        appendUtf8(c, out);
        return;
    case K::Utf16LE:
    case K::Utf16BE: {
        const bool big = encoding_.kind == K::Utf16BE;
        if (c >= 0x10000) {
            putUnit16(char16_t(0xD800 + ((c - 0x10000) >> 10)), big, out);
            putUnit16(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)), big, out);
        } else {
            putUnit16(char16_t(c), big, out);
        }
        return;
    }
    case K::Utf32LE:
    case K::Utf32BE:
        putUnit32(c, encoding_.kind == K::Utf32BE, out);
        return;
    case K::CodePage:
        break;
    }
    // Keeps the last page looked up on each thread, so a run of calls in one page looks it up
    // once. For an unknown page, page stays empty and every character becomes "?".
    static thread_local int cachedPage = 0;
    static thread_local std::optional<Encoding> page;
    if (cachedPage != encoding_.codePage) {
        page = Encoding::codePage(encoding_.codePage);
        cachedPage = encoding_.codePage;
    }
    const std::string bytes = page ? page->encode(std::u32string_view(&c, 1)) : std::string("?");
    // A "?" is counted only when it did not come from "?", so put's own "?" for stray bytes,
    // passed through here, is not counted twice.
    if (bytes == "?" && c != U'?')
        ++unmappable_;
    out += bytes;
}

void EncodingWriter::putAscii(std::string_view ascii, std::string& out) const {
    using K = FileEncodingKind;
    std::size_t width = 1;  // bytes a unit
    if (encoding_.kind == K::Utf16LE || encoding_.kind == K::Utf16BE)
        width = 2;
    else if (encoding_.kind == K::Utf32LE || encoding_.kind == K::Utf32BE)
        width = 4;
    if (width == 1) {  // UTF-8 and every code page hold ASCII as it is
        out.append(ascii);
        return;
    }
    // Wide forms get zero-filled units with the ASCII byte at the low-order end: "A" is 00 00 00
    // 41 in UTF-32BE and 41 00 in UTF-16LE.
    const std::size_t start = out.size();
    out.resize(start + ascii.size() * width, '\0');
    char* o = out.data() + start;
    const bool big = encoding_.kind == K::Utf16BE || encoding_.kind == K::Utf32BE;
    for (std::size_t k = 0; k < ascii.size(); ++k)
        o[k * width + (big ? width - 1 : 0)] = ascii[k];
}

void EncodingWriter::put(std::string_view utf8, std::string& out) {
    using K = FileEncodingKind;
    // Only the first call writes a mark, even when that call is finish's empty one.
    if (!started_) {
        started_ = true;
        // Text that starts with its own mark (a UTF-8 file with one) gets no second.
        const bool marked = utf8.substr(0, 3) == "\xEF\xBB\xBF";
        if (marked && encoding_.kind == K::CodePage)
            utf8.remove_prefix(3);  // a code page has no mark
        // A text starting with EF BB BF gets no added mark. In a Unicode form, that mark passes
        // through the loop as U+FEFF and comes out as the form's mark (FF FE in UTF-16LE); in
        // UTF-8 its bytes are copied.
        switch (marked ? K::Utf8 : encoding_.kind) {
        case K::Utf8Bom: out += "\xEF\xBB\xBF"; break;
        case K::Utf16LE: out += "\xFF\xFE"; break;
        case K::Utf16BE: out += "\xFE\xFF"; break;
        case K::Utf32LE: out += std::string_view("\xFF\xFE\0\0", 4); break;
        case K::Utf32BE: out += std::string_view("\0\0\xFE\xFF", 4); break;
        default: break;
        }
    }
    std::string joined;
    // A character cut at the end of the last piece comes first; joined owns the storage that utf8
    // then views.
    if (!carry_.empty()) {
        joined = carry_ + std::string(utf8);
        carry_.clear();
        utf8 = joined;
    }
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {  // a run of ASCII: one unit a byte
            const std::size_t end = i + AsciiPrefixLength(utf8.substr(i));
            putAscii(utf8.substr(i, end - i), out);
            i = end;
            continue;
        }
        const Utf8Char ch = nextChar(utf8.substr(i));
        if (!ch.complete) {
            // An incomplete result means fewer than four bytes remain, so carry_ never holds more
            // than three.
            carry_.assign(utf8.substr(i));
            return;
        }
        const bool surrogate = ch.c >= 0xD800 && ch.c <= 0xDFFF;
        // Turns the stored form back into its byte: ED B2 81 is U+DC81 and is written as 0x81.
        if (surrogate && encoding_.kind == K::CodePage && ch.c >= 0xDC80 && ch.c <= 0xDCFF) {
            out += char(ch.c - 0xDC00);  // a byte the code page left undefined when it was read
        } else if (ch.stray || (surrogate && !encoding_.isWide())) {
            // Bytes a file in this encoding cannot hold as a character; UTF-8 keeps them as they are.
            if (encoding_.kind == K::Utf8 || encoding_.kind == K::Utf8Bom) {
                out.append(utf8.substr(i, ch.length));
            } else {
                // unit does not count a "?" written for "?", so the count is taken here, once.
                unit(U'?', out);
                ++unmappable_;
            }
        } else {
            // Wide forms take surrogates here too, each as a single 16-bit unit in UTF-16.
            unit(ch.c, out);
        }
        i += ch.length;
    }
}

void EncodingWriter::finish(std::string& out) {
    // An empty text still gets its mark.
    if (!started_)
        put({}, out);
    if (!carry_.empty()) {
        const std::string rest = std::exchange(carry_, {});
        // Each leftover byte is handled alone: copied in UTF-8, otherwise written as one counted
        // "?" per byte.
        for (std::size_t i = 0; i < rest.size(); ++i) {
            // A sequence cut at the very end: each byte is a stray byte.
            if (encoding_.kind == FileEncodingKind::Utf8 || encoding_.kind == FileEncodingKind::Utf8Bom) {
                out += rest[i];
            } else {
                unit(U'?', out);
                ++unmappable_;
            }
        }
    }
}

std::vector<std::string> UnmappableCharacters(std::string_view utf8, const FileEncoding& encoding) {
    std::vector<std::string> found;
    // The UTF-8 forms keep every byte, stray ones included, so nothing is reported.
    if (encoding.kind == FileEncodingKind::Utf8 || encoding.kind == FileEncodingKind::Utf8Bom)
        return found;
    std::size_t i = 0;
    std::string scratch;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {  // every encoding here holds ASCII
            ++i;
            continue;
        }
        const Utf8Char ch = nextChar(utf8.substr(i));
        // A fresh writer for each character sends its mark into scratch and keeps its count to
        // that character alone. A stray byte is probed as its single byte, which the writer
        // counts.
        EncodingWriter probe(encoding);
        scratch.clear();
        probe.put(utf8.substr(i, ch.length), scratch);
        probe.finish(scratch);
        if (probe.unmappable() > 0)
            found.emplace_back(utf8.substr(i, ch.length));
        i += ch.length;
    }
    return found;
}

bool IsValidUtf8(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        i += AsciiPrefixLength(text.substr(i));  // the common case of most files
        if (i == n)
            break;
        const Utf8Char ch = nextChar(text.substr(i));
        // nextChar marks overlong forms, values above U+10FFFF and truncated sequences as stray,
        // but it decodes surrogates, so they are refused here. An empty text is valid.
        if (ch.stray || (ch.c >= 0xD800 && ch.c <= 0xDFFF))
            return false;
        i += ch.length;
    }
    return true;
}

}  // namespace rivel
