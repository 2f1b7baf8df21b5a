#include "convert/xml_output_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cctype>

#include "convert/xml_text.h"

namespace rivel {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// An encoding name as XML writes it: a letter, then letters, digits, ".", "_" and "-".
bool isEncodingName(std::string_view name) {
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Reads the UTF-8 character at the front of `s`; the text is the export's own, so it is valid.
char32_t firstChar(std::string_view s, std::size_t& len) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (b(0) < 0x80) {
        len = 1;
        return b(0);
    }
    len = b(0) >= 0xF0 ? 4 : b(0) >= 0xE0 ? 3 : 2;
    len = std::min(len, s.size());
    char32_t c = b(0) & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i)
        c = (c << 6) | (b(i) & 0x3F);
    return c;
}

}  // namespace

struct XmlOutputEncoding::Converter {
    iconv_t cd = kNoConverter;
    ~Converter() {
        if (cd != kNoConverter)
            iconv_close(cd);
    }
};

XmlOutputEncoding::XmlOutputEncoding() = default;
XmlOutputEncoding::~XmlOutputEncoding() = default;
XmlOutputEncoding::XmlOutputEncoding(XmlOutputEncoding&&) noexcept = default;
XmlOutputEncoding& XmlOutputEncoding::operator=(XmlOutputEncoding&&) noexcept = default;

std::optional<XmlOutputEncoding> XmlOutputEncoding::named(std::string_view name) {
    if (!isEncodingName(name))
        return std::nullopt;
    const std::string u = upper(name);
    XmlOutputEncoding e;
    if (u == "UTF-8" || u == "UTF8")
        return e;
    std::string iconvName = u;
    if (u == "UTF-16" || u == "UTF16" || u == "ISO-10646-UCS-2" || u == "UCS-2") {
        // Written little-endian after a byte order mark, as XML wants of UTF-16.
        iconvName = "UTF-16LE";
        e.kind_ = Kind::Wide;
    } else if (u.rfind("UTF-32", 0) == 0 || u.rfind("UCS-4", 0) == 0 || u.rfind("UTF-16", 0) == 0 ||
               u.rfind("UTF-7", 0) == 0 || u.rfind("IBM", 0) == 0 || u.rfind("EBCDIC", 0) == 0 ||
               u.rfind("CP037", 0) == 0 || u.rfind("CP500", 0) == 0) {
        // Byte orders and encodings whose ASCII is not ASCII: declared names readers disagree on.
        return std::nullopt;
    } else {
        e.kind_ = Kind::AsciiBased;
    }
    e.converter_ = std::make_unique<Converter>();
    for (const std::string& candidate : {iconvName, [&] {
             std::string dashed = iconvName;
             std::replace(dashed.begin(), dashed.end(), '_', '-');
             return dashed;
         }()}) {
        e.converter_->cd = iconv_open(candidate.c_str(), "UTF-8");
        if (e.converter_->cd != kNoConverter)
            break;
    }
    if (e.converter_->cd == kNoConverter)
        return std::nullopt;
    // Only single-byte ASCII-based pages and the usual multi-byte ones may take ASCII unchanged:
    // check that "<" comes out as itself.
    if (e.kind_ == Kind::AsciiBased) {
        std::string probe;
        e.convert("<a/>", probe, Unwritable::Question);
        if (probe != "<a/>")
            return std::nullopt;
    }
    return e;
}

std::string_view XmlOutputEncoding::start() const {
    return kind_ == Kind::Wide ? std::string_view("\xFF\xFE", 2) : std::string_view();
}

void XmlOutputEncoding::append(std::string_view utf8, std::string& out, Unwritable unwritable) {
    if (kind_ == Kind::Utf8 ||
        (kind_ == Kind::AsciiBased &&
         std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))) {
        out.append(utf8);
        return;
    }
    convert(utf8, out, unwritable);
}

void XmlOutputEncoding::convert(std::string_view utf8, std::string& out, Unwritable unwritable) {
    iconv_t cd = converter_->cd;
    char buffer[4096];
    auto run = [&](std::string_view in) {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        while (true) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(cd, srcLeft ? &src : nullptr, &srcLeft, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            if (r != std::size_t(-1)) {
                if (srcLeft == 0)
                    break;
                continue;
            }
            if (errno == E2BIG)
                continue;
            return std::size_t(src - in.data());  // stopped at a character the encoding lacks
        }
        // Back to the initial shift state, so that what follows starts as plain ASCII.
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, sizeof buffer - dstLeft);
        return in.size();
    };
    while (!utf8.empty()) {
        const std::size_t done = run(utf8);
        if (done >= utf8.size())
            break;
        std::size_t len = 0;
        const char32_t c = firstChar(utf8.substr(done), len);
        // Close the shift state first: a reference in the middle of a two-byte run would be read as two-byte text.
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, sizeof buffer - dstLeft);
        const std::string stand = unwritable == Unwritable::Reference ? "&#" + std::to_string(std::uint32_t(c)) + ";" : "?";
        run(stand);
        utf8.remove_prefix(done + len);
    }
}

bool XmlOutputEncoding::canWrite(char32_t c) {
    if (kind_ == Kind::Utf8 || c < 0x80)
        return true;
    const auto it = writable_.find(c);
    if (it != writable_.end())
        return it->second;
    std::string utf8, out;
    AppendUtf8(utf8, c);
    convert(utf8, out, Unwritable::Question);
    std::string question;
    convert("?", question, Unwritable::Question);
    const bool ok = out != question;
    writable_[c] = ok;
    return ok;
}

}  // namespace rivel
