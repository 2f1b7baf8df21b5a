#pragma once
// The display encoding of record bytes. Records stay bytes everywhere; they are
// decoded only to be shown and encoded only when the user types. The encoding
// is UTF-8 (the system character set) or one single-byte code page chosen by
// the character-set setting.
//
// Decoding never loses a byte: a byte that is no valid UTF-8 (or that the code
// page leaves undefined) becomes the code point U+DC00 + byte, in U+DC80 ..
// U+DCFF, and encoding turns that code point back into the same byte. So a
// record with stray bytes is shown with placeholders and comes back unchanged.
//
// Counting and cutting work on characters: one byte in a code page, one code
// point (or one stray byte) in UTF-8. No cut ever falls inside a UTF-8 sequence.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rivel {

struct CodePageTable;

class Encoding {
public:
    // UTF-8.
    Encoding() = default;
    static Encoding utf8() { return {}; }
    // A single-byte code page: 1250 to 1258, 850, 437, 874, 10000 (Mac Roman) and whatever else iconv
    // knows as "CPnnnn"/"IBMnnn" with one byte per character. None when unknown.
    static std::optional<Encoding> codePage(int codePage);
    // From the settings: the system character set (lCharSet) is UTF-8; otherwise the
    // code page of the font character set (0 ANSI = 1252, 238 = 1250, ...), UTF-8 when
    // the character set has no single-byte code page.
    static Encoding forCharset(bool systemCharset, int fontCharset);

    bool isUtf8() const { return table_ == nullptr; }
    // 65001 for UTF-8.
    int codePage() const;

    std::u32string decode(std::string_view bytes) const;
    // Code points the encoding cannot hold are written as "?".
    std::string encode(std::u32string_view text) const;
    // UTF-16 for the window toolkit; a stray byte is the lone surrogate U+DC80..U+DCFF.
    std::u16string toUtf16(std::string_view bytes) const;
    std::string fromUtf16(std::u16string_view text) const;

    // Byte length of the character that starts `text` (1 for a stray byte, 0 for an empty text).
    std::size_t charLength(std::string_view text) const;
    std::size_t charCount(std::string_view text) const;
    // Byte offset of character `n`; the text's size when it has n characters or fewer.
    std::size_t byteOffset(std::string_view text, std::size_t n) const;
    // The first / last n characters; the whole text when n >= its count.
    std::string_view left(std::string_view text, std::size_t n) const;
    std::string_view right(std::string_view text, std::size_t n) const;
    // `count` characters from character `start` (0-based); empty past the end.
    std::string_view mid(std::string_view text, std::size_t start, std::size_t count = std::string_view::npos) const;

    // Letter case: Unicode simple case mapping in UTF-8, the code page's own letters
    // in a code page (a letter whose other case the page lacks stays as it is).
    char32_t upper(char32_t c) const;
    char32_t lower(char32_t c) const;
    std::string toUpper(std::string_view text) const;
    std::string toLower(std::string_view text) const;
    // toUpper and toLower appending to `out`.
    void appendUpper(std::string_view text, std::string& out) const;
    void appendLower(std::string_view text, std::string& out) const;

    friend bool operator==(const Encoding& a, const Encoding& b) { return a.table_ == b.table_; }

private:
    explicit Encoding(const CodePageTable* table) : table_(table) {}
    // Appends every character mapped with f; the ASCII letters first..last change case.
    template <class F>
    void mapChars(std::string_view text, char first, char last, F f, std::string& out) const;

    const CodePageTable* table_ = nullptr;  // null for UTF-8; tables live for the whole run
};

// Upper (or lower) case of the ASCII letters of text[0, n), changed in place as
// UTF-8 maps them. False when the text holds a byte that is not ASCII: the bytes
// before it may have changed already.
bool MapAsciiLetterCase(char* text, std::size_t n, bool upper);

// The code page of a font character set; 0 when it has none (DEFAULT_CHARSET 1 and unknown sets).
int CodePageForCharset(int charset);

// DOS Latin 1 (CP850, the OEM code page) to Windows-1252 (the ANSI code page) and back,
// byte for byte. A character the target lacks becomes "?".
std::string OemToAnsi(std::string_view bytes);
std::string AnsiToOem(std::string_view bytes);

}  // namespace rivel
