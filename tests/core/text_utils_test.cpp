/*
 * Exercises the text helpers against tables of inputs and expected outputs. They cover
 * character-counted slicing and padding of UTF-8 text, changing path extensions, copying files,
 * and replacing text exactly or without regard to case, also in a code page. Further tests cover
 * searching backwards, capitalising, parsing integers and writing font settings to a string and
 * back. The byte class table is checked with the set scans built on it.
 */
#include "core/text_utils.h"

#include <gtest/gtest.h>

#include "core/char_classes.h"
#include "support/test_support.h"

namespace rivel {
namespace {

TEST(TextUtils, LeftAndRightChars) {
    struct Case {
        std::string_view text;
        std::size_t n;
        std::string_view left, right;
    };
    // n counts characters, not bytes. A count past the length returns the whole text, and a
    // multi-byte character is never split.
    const Case cases[] = {
        {"abc", 0, "", ""},
        {"abc", 2, "ab", "bc"},
        {"abc", 3, "abc", "abc"},
        {"abc", 5, "abc", "abc"},
        {"", 1, "", ""},
        {"h\xC3\xA9llo", 2, "h\xC3\xA9", "lo"},          // é is one character
        {"\xE2\x82\xAC" "x", 1, "\xE2\x82\xAC", "x"},   // never half of the euro sign
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeftChars(c.text, c.n), c.left) << c.text << " " << c.n;
        EXPECT_EQ(RightChars(c.text, c.n), c.right) << c.text << " " << c.n;
    }
}

TEST(TextUtils, PathHelpers) {
    struct Case {
        std::string_view path, ext, changed, stripped;
    };
    // ChangeExt trims blanks and dots around the new extension and joins it with a single dot,
    // replacing any extension after the last slash. StripExt removes only that part, so a dot in a
    // folder name is left alone.
    const Case cases[] = {
        {"/data/list.csv", ".~csv", "/data/list.~csv", "/data/list"},
        {"/data/list", "bak", "/data/list.bak", "/data/list"},
        {"/old.data/list", "bak", "/old.data/list.bak", "/old.data/list"},  // a dotted folder is no extension
        {"/data/a.b.csv", " ..dat ", "/data/a.b.dat", "/data/a.b"},
        {"list.", "csv", "list.csv", "list"},
        {"", "csv", ".csv", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChangeExt(c.path, c.ext), c.changed) << c.path;
        EXPECT_EQ(StripExt(c.path), c.stripped) << c.path;
    }

    // Trailing slashes collapse to one, a slash is added when there is none, and an empty path
    // stays empty.
    EXPECT_EQ(WithTrailingBackslash("/data//"), "/data/");
    EXPECT_EQ(WithTrailingBackslash("/data"), "/data/");
    EXPECT_EQ(WithTrailingBackslash("/"), "/");
    EXPECT_EQ(WithTrailingBackslash(""), "");
}

TEST(TextUtils, CopyFileTo) {
    test::TempDir dir;
    // The explicit length keeps the embedded zero byte and the byte after it, so the copy is
    // checked byte for byte. The longer old target must end up wholly replaced.
    const std::string source = dir.write("a.csv", std::string("x,y\r\n\0z", 7));
    const std::string target = dir.write("b.csv", "old and longer content");
    EXPECT_TRUE(CopyFileTo(source, target));
    EXPECT_EQ(test::readFile(target), std::string("x,y\r\n\0z", 7));
    // Both a missing source and a target in a folder that does not exist give false.
    EXPECT_FALSE(CopyFileTo(dir.file("missing"), target));
    EXPECT_FALSE(CopyFileTo(source, dir.file("no/such/folder/c.csv")));
}

TEST(TextUtils, ReplaceAll) {
    struct Case {
        std::string_view text, find, replacement, exact, anyCase;
    };
    // exact is the result of ReplaceAll and AppendReplaced, and anyCase is the result of
    // ReplaceAllText. The replacement goes in as written, so "AbaA" becomes "bbbb" when case is
    // ignored.
    const Case cases[] = {
        {"Abc aBC abc", "abc", "x", "Abc aBC x", "x x x"},
        {"aaaa", "aa", "a", "aa", "aa"},  // no overlaps, left to right
        {"abc", "", "x", "abc", "abc"},   // an empty find changes nothing
        {"abc", "abcd", "x", "abc", "abc"},
        {"a.b.c", ".", "", "abc", "abc"},
        {"AbaA", "a", "b", "AbbA", "bbbb"},  // one byte for another
        {"", "a", "b", "", ""},
        {"\xC3\x89t\xC3\xA9 \xC3\xA9T\xC3\x89", "\xC3\xA9t\xC3\xA9", "summer", "\xC3\x89t\xC3\xA9 \xC3\xA9T\xC3\x89",
         "summer summer"},  // Été and éTÉ match été without regard to case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.find, c.replacement), c.exact) << c.text;
        std::string appended = "a,";  // what the output held before stays as it was
        AppendReplaced(c.text, c.find, c.replacement, appended);
        EXPECT_EQ(appended, "a," + std::string(c.exact)) << c.text;
        EXPECT_EQ(ReplaceAllText(c.text, c.find, c.replacement), c.anyCase) << c.text;
    }
}

TEST(TextUtils, ReplaceAllTextKeepsStrayBytesAndLongRecords) {
    // A stray byte is kept as it is, and a match after it is still found.
    EXPECT_EQ(ReplaceAllText("\xFF" "ABC\xFF", "abc", "-"), "\xFF-\xFF");
    // In a code page the page's own letters match without regard to case.
    const Encoding cp1252 = *Encoding::codePage(1252);
    // Under code page 1252 the test expects \xC4 and \xE4 to match without regard to case, so both
    // runs become x.
    EXPECT_EQ(ReplaceAllText("\xC4rger \xE4RGER", "\xE4rger", "x", cp1252), "x x");

    std::string record;
    // The record is 40000 bytes of "aB" pairs. Each pair matches "Ab" without regard to case,
    // giving 20000 c's, which shows a long record is handled in full.
    for (int i = 0; i < 20000; ++i)
        record += "aB";
    const std::string replaced = ReplaceAllText(record, "Ab", "c");
    EXPECT_EQ(replaced, std::string(20000, 'c'));
}

TEST(TextUtils, FindLast) {
    struct Case {
        std::string_view text, find;
        std::size_t pos, expected;
    };
    // pos is the last start position allowed, and npos searches the whole text. An empty find or
    // no match gives npos.
    constexpr auto none = std::string_view::npos;
    const Case cases[] = {
        {"a-b-c", "-", none, 3},
        {"a-b-c", "-", 3, 3},  // an occurrence starting at the position counts
        {"a-b-c", "-", 2, 1},
        {"a-b-c", "-", 0, none},
        {"a-b-c", "", none, none},
        {"a-b-c", "x", none, none},
        {"abab", "ab", none, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindLast(c.text, c.find, c.pos), c.expected) << c.text << " " << c.pos;
}

TEST(TextUtils, Capitalize) {
    // Only the first character is made upper case and every other letter lower case. This holds in
    // UTF-8 by default and in the given code page when one is passed.
    EXPECT_EQ(Capitalize("hELLO wORLD"), "Hello world");
    EXPECT_EQ(Capitalize(""), "");
    EXPECT_EQ(Capitalize("\xC3\xA9T\xC3\x89"), "\xC3\x89t\xC3\xA9");  // éTÉ -> Été
    EXPECT_EQ(Capitalize("\xE9T\xC9", *Encoding::codePage(1252)), "\xC9t\xE9");
}

TEST(TextUtils, ToInteger) {
    struct Case {
        std::string_view text;
        std::optional<int> value;
    };
    // Leading blanks are skipped, but trailing ones make the parse fail. A leading $ or 0x reads
    // hex, and hex up to 32 bits wraps to a negative int: $FFFFFFFF is -1, while $100000000
    // overflows. The minimum is written as -2147483647 - 1 because 2147483648 is not an int
    // literal.
    const Case cases[] = {
        {"0", 0},
        {"-11", -11},
        {"+7", 7},
        {"  42", 42},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$FF", 255},
        {"0x10", 16},
        {"$FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"12 ", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToInteger(c.text), c.value) << "'" << c.text << "'";
        EXPECT_EQ(IsInteger(c.text), c.value.has_value()) << "'" << c.text << "'";
    }
}

TEST(TextUtils, PadLeft) {
    // Width counts characters, so a longer text is kept whole, é counts as one, and a multi-byte
    // pad string is repeated whole.
    EXPECT_EQ(PadLeft("7", 3, '0'), "007");
    EXPECT_EQ(PadLeft("1234", 3, '0'), "1234");
    EXPECT_EQ(PadLeft("", 2, ' '), "  ");
    EXPECT_EQ(PadLeft("\xC3\xA9", 3, "0"), "00\xC3\xA9");  // é counts as one character
    EXPECT_EQ(PadLeft("7", 3, "\xC2\xB7"), "\xC2\xB7\xC2\xB7" "7");
}

TEST(TextUtils, CharsetForCodePage) {
    const std::pair<int, int> cases[] = {{1252, 0}, {1250, 238}, {1251, 204}, {874, 222}, {932, 128},
                                         {1361, 130}, {850, 1}, {65001, 1}, {0, 1}};
    for (auto [codePage, charset] : cases)
        EXPECT_EQ(CharsetForCodePage(codePage), charset) << codePage;
}

TEST(TextUtils, FontRoundTrip) {
    FontSpec font;
    font.color = 0x00FF8040;
    font.name = "Courier New";
    font.pitch = 2;
    font.pixelsPerInch = 96;
    font.size = 10;
    font.height = -13;
    font.charset = 238;
    font.bold = true;
    font.strikeOut = true;
    const std::string text = FontToString(font);
    // The colour is written in decimal (0x00FF8040 is 16744512). Then come height, name, pitch,
    // pixels per inch, size and charset, followed by one y or n each for bold, italic, underline
    // and strikeOut.
    EXPECT_EQ(text, "16744512|-13|Courier New|2|96|10|238|ynny");

    FontSpec back;
    StringToFont(text, back);
    EXPECT_EQ(back.color, font.color);
    EXPECT_EQ(back.name, font.name);
    EXPECT_EQ(back.pitch, font.pitch);
    EXPECT_EQ(back.size, font.size);
    EXPECT_EQ(back.height, -13);  // from the size: 10 pt at 96 pixels per inch
    EXPECT_EQ(back.charset, font.charset);
    EXPECT_TRUE(back.bold);
    EXPECT_FALSE(back.italic);
    EXPECT_FALSE(back.underline);
    EXPECT_TRUE(back.strikeOut);
}

TEST(TextUtils, StringToFontStopsAtABadField) {
    FontSpec font;
    font.italic = true;
    StringToFont("", font);  // nothing changes
    EXPECT_EQ(font.name, "");

    // The size, read after the height, decides the height.
    StringToFont("5|-99|Arial|1|120|12|0|yyyy", font);
    // Both expected heights fit minus size times pixels per inch over 72: 12 * 120 / 72 is 20, and
    // 10 * 96 / 72 rounds to 13.
    EXPECT_EQ(font.height, -20);
    EXPECT_TRUE(font.underline);

    // Fields before the bad one stay; the style is not touched.
    StringToFont("7|-11|Mono|x|96|8|0|nnnn", font);
    // The pitch field "x" is bad. Colour, height and name before it are taken, and the height -11
    // stays because no size is read to replace it. Pitch 1 and size 12 from the previous call
    // remain.
    EXPECT_EQ(font.color, 7);
    EXPECT_EQ(font.height, -11);
    EXPECT_EQ(font.name, "Mono");
    EXPECT_EQ(font.pitch, 1);
    EXPECT_EQ(font.size, 12);
    EXPECT_TRUE(font.bold);

    // Leading "|" before a field are skipped; fewer than four style letters set what is there.
    StringToFont("||1|-11||Sans|0|96|9|0|ny", font);
    // The extra "|" before the name is skipped too. Underline, set by the earlier "yyyy", reads
    // false after "ny".
    EXPECT_EQ(font.color, 1);
    EXPECT_EQ(font.name, "Sans");
    EXPECT_EQ(font.size, 9);
    EXPECT_FALSE(font.bold);
    EXPECT_TRUE(font.italic);
    EXPECT_FALSE(font.underline);
}

TEST(CharClasses, Flags) {
    const auto& cls = CharClasses();
    struct Case {
        unsigned char c;
        std::uint16_t flags;
    };
    const Case cases[] = {
        {'A', ccUpper | ccUpperAZ},
        {'E', ccUpper | ccUpperAZ | ccFloat},
        {'e', ccLower | ccLowerAZ | ccFloat},
        {'5', ccDigit | ccSignedDigit | ccNumber | ccFloat},
        {'+', ccPunct | ccSignedDigit | ccNumber | ccFloat | ccNotAlnum},
        {',', ccPunct | ccNumber | ccFloat | ccNotAlnum},
        {'.', ccPunct | ccNumber | ccFloat | ccNotAlnum},
        {'/', ccPunct | ccNotAlnum},
        {'`', ccPunct},  // 96 is punctuation but not in the 91-95 range
        {'~', ccPunct | ccNotAlnum},
        {' ', ccNotAlnum},
        {'\t', ccNotAlnum | ccControl},
        {0, ccControl},
        {127, 0},
        {0xC9, 0},  // bytes above 127 belong to no class
    };
    for (const Case& c : cases)
        EXPECT_EQ(cls[c.c], c.flags) << int(c.c);
    EXPECT_EQ(UpperBytes()['q'], 'Q');
    EXPECT_EQ(LowerBytes()['Q'], 'q');
    // Case mapping changes ASCII letters, and the byte 0xE9 maps to itself.
    EXPECT_EQ(UpperBytes()[0xE9], 0xE9);
}

TEST(CharClasses, Scans) {
    // withSigns holds every byte of class ccNumber, which takes in the '-' the "total -5" case
    // finds. noSigns holds only digits, comma and dot.
    const ByteSet withSigns = ClassSet(ccNumber);
    const ByteSet noSigns = CharSet(",.0123456789");
    struct Case {
        std::string_view text;
        const ByteSet* set;
        std::size_t firstIn, runEnd;
    };
    const Case cases[] = {
        {"Main Street 12a", &noSigns, 12, 14},
        {"total -5", &withSigns, 6, 8},
        {"total -5", &noSigns, 7, 8},
        {"abc", &noSigns, 3, 3},
        {"\xC3\xA9\xC3\xA9" "1,5x", &noSigns, 4, 7},  // é é stepped over whole
        {"12 ab 34", &noSigns, 0, 2},
    };
    for (const Case& c : cases) {
        // SkipOutside finds the first byte in the set, and SkipInside finds the end of the run
        // from there. When nothing is found, the text's size comes back, and multi-byte characters
        // are stepped over whole.
        const std::size_t a = SkipOutside(c.text, 0, *c.set);
        EXPECT_EQ(a, c.firstIn) << c.text;
        EXPECT_EQ(SkipInside(c.text, a, *c.set), c.runEnd) << c.text;
    }
    // A stray lead byte at the very end does not step past the end.
    EXPECT_EQ(SkipOutside("ab\xE2", 0, noSigns), 3u);
}

}  // namespace
}  // namespace rivel
