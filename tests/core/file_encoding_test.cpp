// File encodings: byte-order marks, UTF-16/32 to UTF-8 and back without loss,
// writing in pieces, and the characters a code page cannot hold.
#include <gtest/gtest.h>

#include "core/file_encoding.h"

namespace rivel {
namespace {

using K = FileEncodingKind;
using namespace std::string_literals;

// Encodes UTF-8 in a single put followed by finish, the same sequence the piecewise test uses. The
// output includes any byte-order mark the writer emits itself. The unmappable count is read only
// after finish, so it covers the whole text.
std::string writeAll(const FileEncoding& e, std::string_view utf8, std::size_t* unmappable = nullptr) {
    EncodingWriter w(e);
    std::string out;
    w.put(utf8, out);
    w.finish(out);
    if (unmappable)
        *unmappable = w.unmappable();
    return out;
}

// Each head is passed to DetectByteOrderMark, which must report both the kind and how many leading
// bytes the mark takes. The UTF-32 LE mark begins with the UTF-16 LE mark, so those two cases
// differ only in the bytes that follow it. Text without a mark, and empty input, must come back as
// UTF-8 with length 0.
TEST(FileEncoding, ByteOrderMarks) {
    struct Case {
        std::string head;
        K kind;
        std::size_t length;
    } cases[] = {
        {"\xFF\xFE" "a\0"s, K::Utf16LE, 2},
        {"\xFE\xFF\0a"s, K::Utf16BE, 2},
        {"\xFF\xFE\0\0"s, K::Utf32LE, 4},
        {"\0\0\xFE\xFF"s, K::Utf32BE, 4},
        {"\xEF\xBB\xBFx"s, K::Utf8Bom, 3},
        {"a,b"s, K::Utf8, 0},
        {""s, K::Utf8, 0},
    };
    for (const Case& c : cases) {
        // Starting at 99 makes a call that never writes the length fail the check, even for the
        // cases that expect 0.
        std::size_t length = 99;
        EXPECT_EQ(DetectByteOrderMark(c.head, &length).kind, c.kind);
        EXPECT_EQ(length, c.length);
    }
}

// Each file is decoded from just past its mark, then written back. The writer adds the mark
// itself, so the result must equal the whole input, mark included. This means lone surrogates,
// high and low, have to survive decoding and encoding unchanged, and none may be counted as
// unmappable.
TEST(FileEncoding, WideFilesComeBackByteForByte) {
    // ASCII, é, a pair (U+1F600), CR LF, and lone surrogates high and low.
    const std::string le = "\xFF\xFE" "a\0,\0\xE9\0\x3D\xD8\x00\xDE\r\0\n\0\x01\xD8x\0\x80\xDC"s;
    const std::string be = "\xFE\xFF\0a\0,\0\xE9\xD8\x3D\xDE\x00\0\r\0\n\xD8\x01\0x\xDC\x80"s;
    const std::string le32 = "\xFF\xFE\0\0" "a\0\0\0\xE9\0\0\0\x00\xF6\x01\0\n\0\0\0\x00\xDC\0\0"s;
    struct Case {
        std::string bytes;
        K kind;
        std::size_t mark;
    } cases[] = {{le, K::Utf16LE, 2}, {be, K::Utf16BE, 2}, {le32, K::Utf32LE, 4}};
    for (const Case& c : cases) {
        const std::string utf8 = DecodeToUtf8(std::string_view(c.bytes).substr(c.mark), c.kind);
        std::size_t unmappable = 0;
        EXPECT_EQ(writeAll({c.kind}, utf8, &unmappable), c.bytes) << EncodingName({c.kind});
        EXPECT_EQ(unmappable, 0u);
    }
    // The ten bytes after the mark hold a, comma, é and the surrogate pair, so this checks that
    // the pair becomes one four-byte UTF-8 character and not two.
    EXPECT_EQ(DecodeToUtf8(std::string_view(le).substr(2, 10), K::Utf16LE), "a,\xC3\xA9\xF0\x9F\x98\x80");
}

// Cuts run from 0 to the full length, so many fall inside multi-byte characters. The writer must
// carry an incomplete UTF-8 sequence over to the next put and still produce exactly the bytes of a
// single put.
TEST(FileEncoding, WritingInPiecesGivesTheSameBytes) {
    const std::string utf8 = "z\xC5\xBC\xF0\x9F\x98\x80\xE2\x82\xAC!";  // z ż 😀 € !
    for (K kind : {K::Utf16LE, K::Utf32BE, K::Utf8Bom}) {
        const std::string whole = writeAll({kind}, utf8);
        for (std::size_t cut = 0; cut <= utf8.size(); ++cut) {
            EncodingWriter w({kind});
            std::string out;
            w.put(std::string_view(utf8).substr(0, cut), out);
            w.put(std::string_view(utf8).substr(cut), out);
            w.finish(out);
            EXPECT_EQ(out, whole) << "cut at " << cut;
        }
    }
}

// Code page 1252 lacks two of the letters; each becomes '?' and is counted, and
// UnmappableCharacters lists those same two in text order. Code page 850 writes é as another byte
// than 1252 does, so the number selects the table. Every writeAll uses a new writer, so the 1250
// count starts over and reaches 0 because that page holds them all.
TEST(FileEncoding, CodePagesCountWhatTheyCannotHold) {
    const std::string text = "caf\xC3\xA9 \xC5\xBC\xC3\xB3\xC5\x82w";  // café żółw
    std::size_t unmappable = 0;
    EXPECT_EQ(writeAll({K::CodePage, 1252}, text, &unmappable), "caf\xE9 ?\xF3?w");
    EXPECT_EQ(unmappable, 2u);
    EXPECT_EQ(UnmappableCharacters(text, {K::CodePage, 1252}), (std::vector<std::string>{"\xC5\xBC", "\xC5\x82"}));
    EXPECT_EQ(writeAll({K::CodePage, 850}, "caf\xC3\xA9"), "caf\x82");
    EXPECT_EQ(writeAll({K::CodePage, 1250}, text, &unmappable), "caf\xE9 \xBF\xF3\xB3w");
    EXPECT_EQ(unmappable, 0u);
    // A stray byte has no character to write in another encoding.
    EXPECT_EQ(writeAll({K::Utf16LE}, "a\xFF"), "\xFF\xFE" "a\0?\0"s);
    EXPECT_EQ(UnmappableCharacters("a\xFF", {K::Utf16LE}), (std::vector<std::string>{"\xFF"}));
    EXPECT_TRUE(UnmappableCharacters(text, {K::Utf8}).empty());
}

// Matching ignores case and an optional hyphen. Bare UTF-16 means little-endian, latin1 maps to
// code page 1252, and a cp prefix without a number yields nothing. The second loop requires every
// save encoding to come back unchanged from its own name.
TEST(FileEncoding, Names) {
    struct Case {
        const char* name;
        std::optional<FileEncoding> want;
    } cases[] = {
        {"UTF-8", FileEncoding{K::Utf8}},          {"utf8", FileEncoding{K::Utf8}},
        {"utf-8-sig", FileEncoding{K::Utf8Bom}},   {"UTF-16", FileEncoding{K::Utf16LE}},
        {"utf-16be", FileEncoding{K::Utf16BE}},    {"UTF-32LE", FileEncoding{K::Utf32LE}},
        {"windows-1252", FileEncoding{K::CodePage, 1252}}, {"CP850", FileEncoding{K::CodePage, 850}},
        {"latin1", FileEncoding{K::CodePage, 1252}}, {"klingon", std::nullopt}, {"cp", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodingFromName(c.name), c.want) << c.name;
    for (const FileEncoding& e : SaveEncodings())
        EXPECT_EQ(EncodingFromName(EncodingName(e)), e) << EncodingName(e);
}

// A high byte placed after sixteen ASCII bytes must still be caught. Overlong forms, encoded
// surrogates, cut-off sequences and values above U+10FFFF are all rejected.
TEST(FileEncoding, Utf8Validity) {
    struct Case {
        std::string_view text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii, longer than eight bytes", true},
        {"caf\xC3\xA9 and \xE2\x82\xAC and \xF0\x9F\x98\x80", true},
        {"caf\xE9", false},                           // Latin-1 é
        {"0123456789abcdef\xE9", false},              // after the eight-byte steps
        {"\xC0\xAF", false},                          // overlong "/"
        {"\xED\xA0\x80", false},                      // a surrogate's three-byte form
        {"\xE2\x82", false},                          // cut at the end
        {"\xF4\x90\x80\x80", false},                  // above U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace rivel
