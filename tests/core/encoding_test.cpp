#include "core/encoding.h"

#include <gtest/gtest.h>

#include <random>

namespace rivel {
namespace {

Encoding page(int codePage) {
    auto e = Encoding::codePage(codePage);
    EXPECT_TRUE(e.has_value()) << codePage;
    return e.value_or(Encoding::utf8());
}

// Bytes that are no UTF-8 come back unchanged after a decode and an encode, through
// UTF-32 and through UTF-16.
TEST(Encoding, Utf8RoundTripKeepsEveryByte) {
    const std::string_view cases[] = {
        "plain",
        "caf\xC3\xA9",                 // valid two-byte sequence
        "\xF0\x9F\x98\x80",            // valid four-byte sequence
        "caf\xE9",                     // a cp1252 byte in a UTF-8 view
        "\xC3",                        // cut sequence at the end
        "\xC3(",                       // lead byte without its trail
        "\xC0\xAF",                    // overlong "/"
        "\xED\xA0\x80",                // an encoded surrogate
        "\xF4\x90\x80\x80",            // above U+10FFFF
        "\x80\xBF\xFE\xFF",            // lone trail bytes and never-used bytes
        "\xE2\x82",                    // two of three bytes
    };
    const Encoding utf8;
    for (std::string_view bytes : cases) {
        EXPECT_EQ(utf8.encode(utf8.decode(bytes)), bytes);
        EXPECT_EQ(utf8.fromUtf16(utf8.toUtf16(bytes)), bytes);
    }
    EXPECT_EQ(utf8.decode("a\xE9z"), (std::u32string{U'a', 0xDCE9, U'z'}));
    EXPECT_EQ(utf8.decode("\xE2\x82\xAC"), U"\u20AC");
    EXPECT_EQ(utf8.toUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(Encoding, CountingAndCutting) {
    const Encoding utf8;
    const Encoding cp1252 = page(1252);
    struct Case {
        const Encoding* encoding;
        std::string_view text;
        std::size_t count;
        std::string_view left2, right2, mid1to2;
    };
    const Case cases[] = {
        {&utf8, "abcd", 4, "ab", "cd", "bc"},
        {&utf8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", 4, "\xC3\xA9\xE2\x82\xAC", "\xF0\x9F\x98\x80z",
         "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {&utf8, "\xC3\xA9\xFF\xC3", 3, "\xC3\xA9\xFF", "\xFF\xC3", "\xFF\xC3"},  // stray bytes count one each
        {&utf8, "abcdefghijklmnop\xC3\xA9q", 18, "ab", "\xC3\xA9q", "bc"},  // past eight-byte ASCII steps
        {&utf8, "a", 1, "a", "a", ""},
        {&utf8, "", 0, "", "", ""},
        {&cp1252, "\xC3\xA9\xE2\x82", 4, "\xC3\xA9", "\xE2\x82", "\xA9\xE2"},  // one byte, one character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.encoding->charCount(c.text), c.count) << c.text;
        EXPECT_EQ(c.encoding->left(c.text, 2), c.left2) << c.text;
        EXPECT_EQ(c.encoding->right(c.text, 2), c.right2) << c.text;
        EXPECT_EQ(c.encoding->mid(c.text, 1, 2), c.mid1to2) << c.text;
    }
    EXPECT_EQ(utf8.mid("abc", 5, 1), "");
    EXPECT_EQ(utf8.mid("a\xC3\xA9" "c", 1), "\xC3\xA9" "c");
}

// The counting fast paths (ASCII runs, eight bytes at a time) agree with
// decoding character by character, wherever a non-ASCII byte stands.
TEST(Encoding, CountAgreesWithDecodingOnRandomBytes) {
    const Encoding utf8;
    const std::string_view pieces[] = {"a", "abcdefgh", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                       "\x80", "\xC3", "\xE2\x82", "\xFF", " "};
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int n = int(random() % 12); n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        EXPECT_EQ(utf8.charCount(text), utf8.decode(text).size()) << text;
    }
}

// Case maps ASCII eight bytes at a time: every ASCII byte, at every offset,
// next to the neighbours of the letter ranges ('@', '[', '`', '{').
TEST(Encoding, LetterCaseOfEveryAsciiByte) {
    const Encoding utf8;
    std::string all;
    for (int b = 0; b < 0x80; ++b)
        all += char(b);
    for (std::size_t shift = 0; shift < 8; ++shift) {
        const std::string text = std::string(shift, 'x') + all + "\xC3\xA4" + all;
        std::string upper = text, lower = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        upper.replace(shift + 0x80, 2, "\xC3\x84");
        EXPECT_EQ(utf8.toUpper(text), upper) << shift;
        EXPECT_EQ(utf8.toLower(text), lower) << shift;
        // In place over the ASCII part; the first byte that is not ASCII stops it.
        for (const bool toUpper : {true, false}) {
            std::string inPlace = text.substr(0, shift + 0x80);
            EXPECT_TRUE(MapAsciiLetterCase(inPlace.data(), inPlace.size(), toUpper)) << shift;
            EXPECT_EQ(inPlace, (toUpper ? upper : lower).substr(0, shift + 0x80)) << shift;
            std::string mixed = text;
            EXPECT_FALSE(MapAsciiLetterCase(mixed.data(), mixed.size(), toUpper)) << shift;
        }
    }
}

TEST(Encoding, LetterCase) {
    struct Case {
        int codePage;  // 0 for UTF-8
        std::string_view text, upper, lower;
    };
    const Case cases[] = {
        {0, "Stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", "stra\xC3\x9F" "e"},  // ß has no simple upper case
        {0, "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},
        {0, "\xD0\xB4\xD0\x94", "\xD0\x94\xD0\x94", "\xD0\xB4\xD0\xB4"},  // Cyrillic д Д
        {0, "a\xFF" "b", "A\xFF" "B", "a\xFF" "b"},                       // a stray byte stays
        {1252, "\xE9t\xE9 \xFF", "\xC9T\xC9 \x9F", "\xE9t\xE9 \xFF"},     // ÿ -> Ÿ at 0x9F
        {1252, "\xB5\xDF", "\xB5\xDF", "\xB5\xDF"},                       // µ and ß have no upper case here
        {1251, "\xE4\xC4", "\xC4\xC4", "\xE4\xE4"},                       // д Д in Windows-1251
        {850, "\x82\x90", "\x90\x90", "\x82\x82"},                        // é É in CP850
    };
    for (const Case& c : cases) {
        const Encoding e = c.codePage ? page(c.codePage) : Encoding::utf8();
        EXPECT_EQ(e.toUpper(c.text), c.upper) << c.codePage << " " << c.text;
        EXPECT_EQ(e.toLower(c.text), c.lower) << c.codePage << " " << c.text;
    }
}

TEST(Encoding, CodePages) {
    for (int cp : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 850, 437}) {
        const Encoding e = page(cp);
        EXPECT_EQ(e.codePage(), cp);
        EXPECT_FALSE(e.isUtf8());
        // Every byte, defined or not, comes back as itself.
        std::string all;
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        EXPECT_EQ(e.encode(e.decode(all)), all) << cp;
        EXPECT_EQ(e.fromUtf16(e.toUtf16(all)), all) << cp;
    }
    EXPECT_EQ(page(1252).decode("\x80\x81"), (std::u32string{0x20AC, 0xDC81}));  // 0x81 is undefined
    EXPECT_EQ(page(1252).encode(U"\u20AC\u4E2D"), "\x80?");  // a character the page lacks
    EXPECT_EQ(page(1251).decode("\xC0"), U"\u0410");

    EXPECT_FALSE(Encoding::codePage(932).has_value());  // more than one byte a character
    EXPECT_FALSE(Encoding::codePage(12345).has_value());

    EXPECT_TRUE(Encoding::forCharset(true, 204).isUtf8());
    EXPECT_EQ(Encoding::forCharset(false, 204).codePage(), 1251);
    EXPECT_EQ(Encoding::forCharset(false, 0).codePage(), 1252);
    EXPECT_EQ(Encoding::forCharset(false, 255).codePage(), 850);
    EXPECT_EQ(Encoding::forCharset(false, 77).decode("\x8A"), U"\u00E4");  // Mac Roman ä
    EXPECT_TRUE(Encoding::forCharset(false, 2).isUtf8());   // SYMBOL has no code page
    EXPECT_TRUE(Encoding::forCharset(false, 128).isUtf8());  // Shift-JIS is no single-byte page
    EXPECT_EQ(Encoding::utf8().codePage(), 65001);
}

TEST(Encoding, OemAndAnsi) {
    struct Case {
        std::string_view oem, ansi;
    };
    const Case cases[] = {
        {"abc 123", "abc 123"},
        {"\x82\x90\x81\x9A\xE1", "\xE9\xC9\xFC\xDC\xDF"},  // é É ü Ü ß
        {"\xD5", "?"},                                      // dotless ı has no place in 1252
    };
    for (const Case& c : cases)
        EXPECT_EQ(OemToAnsi(c.oem), c.ansi) << c.oem;
    EXPECT_EQ(AnsiToOem("\xE9\xC9\xFC\xDC\xDF"), "\x82\x90\x81\x9A\xE1");
    EXPECT_EQ(AnsiToOem("\x80\x81"), "??");  // € is not in CP850; 0x81 means nothing in 1252
}

}  // namespace
}  // namespace rivel
