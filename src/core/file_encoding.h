#pragma once
// The encoding a file is stored in, as opposed to the display encoding of its
// records. Records in memory are UTF-8 (or the bytes of a chosen code page);
// a UTF-16 or UTF-32 file, known by its byte-order mark, is decoded to UTF-8
// when it is read and encoded back when it is written.
//
// Nothing is lost on the way: a lone surrogate of a UTF-16 file becomes its
// three-byte form (ED A0..BF xx, which no valid UTF-8 holds and the display
// shows as stray bytes) and is written back as the same 16-bit unit.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rivel {

enum class FileEncodingKind { Utf8, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE, CodePage };

struct FileEncoding {
    FileEncodingKind kind = FileEncodingKind::Utf8;
    int codePage = 0;  // with CodePage: 1252, 850, ...
    bool operator==(const FileEncoding&) const = default;

    // UTF-16 and UTF-32: the bytes on disk are not the bytes in memory.
    bool isWide() const { return kind >= FileEncodingKind::Utf16LE && kind <= FileEncodingKind::Utf32BE; }
    // Writing in this encoding changes the bytes of UTF-8 records.
    bool converts() const { return kind != FileEncodingKind::Utf8; }
};

// "UTF-8", "UTF-8 with BOM", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "windows-1252", "CP850".
std::string EncodingName(const FileEncoding& encoding);
// The names above and their usual spellings, any case: utf8, utf-8-sig, utf-16 (little-endian),
// utf16le, windows-1250..1258, cp1252, cp850, ibm850, latin1 (as windows-1252). None when unknown.
std::optional<FileEncoding> EncodingFromName(std::string_view name);
// What "Save as" offers, in order.
std::vector<FileEncoding> SaveEncodings();

// The byte-order mark `head` starts with (UTF-32 before UTF-16, whose mark begins
// UTF-32LE's) and its length; UTF-8 and 0 when there is none. UTF-8's own mark is
// reported (Utf8Bom, 3) but such a file is read as it is.
FileEncoding DetectByteOrderMark(std::string_view head, std::size_t* markLength = nullptr);

// UTF-16 or UTF-32 code units (without the mark) as UTF-8. A UTF-32 value that is no
// code point and the odd bytes after the last whole unit become U+FFFD.
std::string DecodeToUtf8(std::string_view bytes, FileEncodingKind kind);
// The same for any file encoding; a code page's bytes it leaves undefined become
// the three-byte forms of U+DC80..U+DCFF and are written back as the same bytes.
std::string DecodeToUtf8(std::string_view bytes, const FileEncoding& encoding);
// The same, appended to `out`.
void AppendDecoded(std::string_view bytes, FileEncodingKind kind, std::string& out);
void AppendDecoded(std::string_view bytes, const FileEncoding& encoding, std::string& out);
// How many of `bytes`, a piece of a longer text, decode on their own: whole code
// units, and a UTF-16 high surrogate left for the next piece.
std::size_t DecodableLength(const FileEncoding& encoding, std::string_view bytes);

// Writes UTF-8 text in a file encoding, piece by piece (a character may be cut
// between two pieces). The mark of a Unicode form comes first. A character the
// encoding cannot hold (any character outside a code page, a stray byte anywhere)
// is written as "?" and counted.
class EncodingWriter {
public:
    explicit EncodingWriter(FileEncoding encoding) : encoding_(encoding) {}
    void put(std::string_view utf8, std::string& out);
    // The end of the text: a character cut at the end is written as "?".
    void finish(std::string& out);
    std::size_t unmappable() const { return unmappable_; }

private:
    void unit(char32_t c, std::string& out);
    void putAscii(std::string_view ascii, std::string& out) const;
    FileEncoding encoding_;
    std::string carry_;
    bool started_ = false;
    std::size_t unmappable_ = 0;
};

// The characters of `utf8` that `encoding` cannot hold, in order, as UTF-8 (a stray
// byte as itself). Empty for the Unicode forms unless the text holds stray bytes.
std::vector<std::string> UnmappableCharacters(std::string_view utf8, const FileEncoding& encoding);

// Whether `text` is well-formed UTF-8 (no stray byte, no overlong form, no surrogate).
bool IsValidUtf8(std::string_view text);

}  // namespace rivel
