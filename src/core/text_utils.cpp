/*
 * Path, text, integer and font-string helpers. The path functions split at the last "/" and find
 * the extension through the one rule in extensionDot. The replace and pad helpers come in
 * appending forms that the returning forms wrap, so callers can build into one buffer.
 * Character-aware operations defer to the Encoding passed in. ToInteger feeds StringToFont, which
 * reads back the text FontToString writes and recomputes the height from size and pixels per inch.
 */
#include "core/text_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace rivel {

namespace {

// The position of the dot that starts the extension of the file-name part, or npos.
std::size_t extensionDot(std::string_view path) {
    // A dot counts only after the last slash, so "/old.data/list" has no extension, while a
    // leading dot counts, so ".profile" has the extension "profile".
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash) ? dot
                                                                                             : std::string_view::npos;
}

}  // namespace

std::string_view FolderPart(std::string_view path) {
    // Example: "/data/list.csv" gives "/data/", and NamePart then gives "list.csv"; a path without
    // "/" is all name.
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view NamePart(std::string_view path) { return path.substr(FolderPart(path).size()); }

std::string_view FileExt(std::string_view path) {
    const auto dot = extensionDot(path);
    return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

std::string ChangeExt(std::string_view path, std::string_view extension) {
    // Spaces are trimmed first and leading dots after, so " .bak " becomes "bak"; the dot itself
    // is written below.
    while (!extension.empty() && extension.front() == ' ')
        extension.remove_prefix(1);
    while (!extension.empty() && extension.back() == ' ')
        extension.remove_suffix(1);
    while (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    const auto dot = extensionDot(path);
    std::string result;
    // Keeping the path up to and including the old dot replaces only the text after it.
    if (dot != std::string_view::npos)
        result.assign(path.substr(0, dot + 1));
    else
        result.assign(path).append(".");
    result.append(extension);
    return result;
}

bool CopyFileTo(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    ::fstat(in, &st);
    // The source's permission bits (07777 drops the file-type bits) become the mode of a newly
    // created target, subject to the umask.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        // errno is saved across close so the caller sees why the target failed to open.
        const int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    // One-megabyte chunks; a read of 0 ends the copy with success, and a failing read or write
    // ends it with false.
    std::vector<char> buf(1 << 20);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take fewer bytes than asked, so the rest of the chunk is written in a loop,
        // and EINTR retries.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    // errno from the failing step is kept through both closes. A failing close of the target,
    // which can report a delayed write error, also makes the copy fail.
    const int e = errno;
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    errno = e;
    return ok;
}

std::string_view LeftChars(std::string_view text, std::size_t n, const Encoding& encoding) {
    return encoding.left(text, n);
}

std::string_view RightChars(std::string_view text, std::size_t n, const Encoding& encoding) {
    return encoding.right(text, n);
}

// substr with npos keeps the whole name when there is no extension dot.
std::string StripExt(std::string_view fileName) { return std::string(fileName.substr(0, extensionDot(fileName))); }

std::string WithTrailingBackslash(std::string_view path) {
    if (path.empty())
        return {};
    // Example: "a//" gives "a/", and "/" gives "/", because stripping leaves an empty path before
    // one "/" is added.
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path) + '/';
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    AppendReplaced(text, find, replacement, out);
    return out;
}

void AppendReplaced(std::string_view text, std::string_view find, std::string_view replacement, std::string& out) {
    if (find.size() == 1 && replacement.size() == 1) {  // one byte for another: the text copied, then its hits
        const std::size_t start = out.size();
        out.append(text);
        char* const w = out.data() + start;
        const char a = find[0], b = replacement[0];
        // memchr searches only the copied bytes after the last hit. The pointer is taken after
        // append, so it stays valid. Example: "a,b,c" with "," to ";" gives "a;b;c".
        for (char* p = w; (p = static_cast<char*>(std::memchr(p, a, std::size_t(w + text.size() - p)))) != nullptr;)
            *p++ = b;
        return;
    }
    // An empty find would match at every position, so the text is copied unchanged.
    if (find.empty())
        return void(out.append(text));
    std::size_t from = 0;
    // The search resumes after each match, so "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t at; (at = text.find(find, from)) != std::string_view::npos; from = at + find.size())
        out.append(text.substr(from, at - from)).append(replacement);
    out.append(text.substr(from));
}

std::string ReplaceAllText(std::string_view text, std::string_view find, std::string_view replacement,
                           const Encoding& encoding) {
    if (find.empty())
        return std::string(text);
    // Compare character by character in lower case; a lower-case form may have another
    // byte length in UTF-8, so the output is cut from the original bytes by character offsets.
    const auto lowered = [&](std::string_view s) {
        std::u32string out = encoding.decode(s);
        for (char32_t& c : out)
            c = encoding.lower(c);
        return out;
    };
    const std::u32string hay = lowered(text);
    const std::u32string needle = lowered(find);
    // offset[i] is the byte position of character i in text, so character indexes found in hay map
    // back to the original bytes.
    std::vector<std::size_t> offset;  // byte offset of every character, and the end
    offset.reserve(hay.size() + 1);
    for (std::size_t pos = 0; pos < text.size(); pos += encoding.charLength(text.substr(pos)))
        offset.push_back(pos);
    offset.push_back(text.size());

    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // from and at are character indexes into hay. The text between matches is copied from the
    // original bytes, so it keeps its original case.
    for (std::size_t at; (at = hay.find(needle, from)) != std::u32string::npos; from = at + needle.size())
        out.append(text.substr(offset[from], offset[at] - offset[from])).append(replacement);
    out.append(text.substr(offset[from]));
    return out;
}

std::size_t FindLast(std::string_view text, std::string_view find, std::size_t pos) {
    if (find.empty())
        return std::string_view::npos;
    // rfind accepts matches starting at or before pos; npos as pos searches the whole text.
    return text.rfind(find, pos);
}

std::string Capitalize(std::string_view text, const Encoding& encoding) {
    // charLength gives the byte length of the first character, so a multi-byte first character is
    // upper-cased whole.
    const std::size_t first = encoding.charLength(text);
    return encoding.toUpper(text.substr(0, first)) + encoding.toLower(text.substr(first));
}

std::optional<int> ToInteger(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // Both "$" and "0x" switch to base 16 and come after the sign, so "-$10" is -16.
    if (!text.empty() && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // A sign or prefix with no digits after it does not convert.
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Checked after every digit, so value never overflows long long. The decimal limit is
        // 2147483648 so that "-2147483648" passes here, while without a minus sign it fails the
        // INT_MAX check below.
        if (value > (base == 16 ? 0xFFFFFFFFLL : 2147483648LL))
            return std::nullopt;
    }
    if (base == 16)  // hexadecimal spells the 32 bits, as colours do: $FFFFFFFF is -1
        value = static_cast<int>(static_cast<unsigned>(value));
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

bool IsInteger(std::string_view text) { return ToInteger(text).has_value(); }

void AppendPadLeft(std::string_view text, std::size_t width, std::string_view fill, const Encoding& encoding,
                   std::string& out) {
    // The width is counted in characters of the encoding, not bytes. A one-byte fill takes the
    // fast append. A longer fill is appended whole once per missing character, so "x" padded to 3
    // with "ab" gives "ababx"; an empty fill adds nothing.
    const std::size_t count = encoding.charCount(text);
    if (count < width && fill.size() == 1)
        out.append(width - count, fill[0]);
    else if (count < width && !fill.empty())
        for (std::size_t i = count; i < width; ++i)
            out.append(fill);
    out.append(text);
}

std::string PadLeft(std::string_view text, std::size_t width, std::string_view fill, const Encoding& encoding) {
    std::string out;
    AppendPadLeft(text, width, fill, encoding, out);
    return out;
}

std::string PadLeft(std::string_view text, std::size_t width, char fill, const Encoding& encoding) {
    // The char is viewed in place as a one-byte fill and takes the fast path.
    return PadLeft(text, width, std::string_view(&fill, 1), encoding);
}

int CharsetForCodePage(int codePage) {
    switch (codePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1252: return 0;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 1361: return 130;
    // Every code page not listed above maps to 1.
    default: return 1;
    }
}

std::string FontToString(const FontSpec& font) {
    std::string out;
    // Each of the seven fields is followed by "|", so the four style letters come right after the
    // last bar.
    for (const std::string& field :
         {std::to_string(font.color), std::to_string(font.height), font.name, std::to_string(font.pitch),
          std::to_string(font.pixelsPerInch), std::to_string(font.size), std::to_string(font.charset)})
        out.append(field).append("|");
    for (bool style : {font.bold, font.italic, font.underline, font.strikeOut})
        out += style ? 'y' : 'n';
    return out;
}

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c) {
    // A zero divisor or a result outside int gives -1.
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    // Adding or subtracting half the divisor before the division that truncates toward zero rounds
    // halves away from zero: 960 / 72 = 13.33 gives (960 + 36) / 72 = 13.
    const long long q = (p < 0) != (c < 0) ? (p - c / 2) / c : (p + c / 2) / c;
    return q < INT_MIN || q > INT_MAX ? -1 : static_cast<int>(q);
}

}  // namespace

void StringToFont(std::string_view text, FontSpec& font) {
    if (text.empty())
        return;
    std::size_t pos = 0;
    // The next field: any "|" in front of it skipped, then up to the next "|".
    const auto next = [&] {
        while (pos < text.size() && text[pos] == '|')
            ++pos;
        const std::size_t end = std::min(text.find('|', pos), text.size());
        const std::string_view field = text.substr(pos, end - pos);
        pos = end;
        return field;
    };
    const auto number = [&](int& target) {
        // ToInteger accepts the forms FontToString writes, negative heights included.
        const auto value = ToInteger(next());
        if (value)
            target = *value;
        return value.has_value();
    };
    // The height read here is replaced below once size and pixels per inch are known.
    if (!number(font.color) || !number(font.height))
        return;
    font.name = std::string(next());
    if (!number(font.pitch) || !number(font.pixelsPerInch) || !number(font.size))
        return;
    // Example: size 10 at 96 pixels per inch gives mulDiv 13, so the height becomes -13.
    font.height = -mulDiv(font.size, font.pixelsPerInch, 72);
    if (!number(font.charset))
        return;
    if (pos < text.size())
        ++pos;  // the "|" after the character set
    // Styles are reset before reading. Letters missing at the end leave a style false, and any
    // letter but 'y' means false.
    font.bold = font.italic = font.underline = font.strikeOut = false;
    bool* styles[] = {&font.bold, &font.italic, &font.underline, &font.strikeOut};
    for (bool* style : styles)
        if (pos < text.size())
            *style = text[pos++] == 'y';
}

}  // namespace rivel
