#include <gtest/gtest.h>

#include <random>

#include "operations/cell_rules.h"

namespace rivel {
namespace {

// "ä" and "ö" in UTF-8; the same bytes are four characters in Windows-1252.
const std::string ae = "\xC3\xA4", oe = "\xC3\xB6";
// A byte that starts no valid UTF-8 sequence.
const std::string stray = "\xFF";

Encoding cp1252() {
    const auto e = Encoding::codePage(1252);
    EXPECT_TRUE(e);
    return e.value_or(Encoding::utf8());
}

TEST(CellRules, InsertCharsAt) {
    const struct {
        std::string field;
        std::size_t k;
        bool utf8;
        std::string want;
    } cases[] = {
        {"abcdef", 3, true, "ab--cdef"},
        {"abcdef", 1, true, "--abcdef"},
        {"abcdef", 7, true, "abcdef--"},
        {"abcdef", 10, true, "abcdef--"},
        {"", 1, true, "--"},
        {ae + oe + "x", 2, true, ae + "--" + oe + "x"},    // after one character, not one byte
        {ae + oe + "x", 2, false, "\xC3--\xA4\xC3\xB6x"},  // a code page counts bytes
        {stray + "ab", 2, true, stray + "--ab"},           // a stray byte is one character
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsertCharsAt(c.field, "--", c.k, c.utf8 ? Encoding::utf8() : cp1252()), c.want)
            << c.field << " @" << c.k;
}

TEST(CellRules, MoveSignText) {
    using S = SignMove;
    const struct {
        std::string field;
        S direction;
        std::size_t spaces;
        std::string want;
    } cases[] = {
        {" - 1 234", S::FrontToBack, 1, "1234 -"},
        {"12.50-", S::BackToFront, 0, "-12.50"},
        {"+5", S::FrontToBack, 0, "5+"},
        {"5", S::FrontToBack, 0, "5"},
        {" 12 ", S::FrontToBack, 0, " 12 "},  // no sign: left exactly as it was
        {"-5", S::BackToFront, 0, "-5"},      // the sign is on the other side
        {"5-", S::BackToFront, 3, "-   5"},
        {"", S::FrontToBack, 2, ""},
        {"-", S::FrontToBack, 1, " -"},
        {"-" + ae + " 1", S::FrontToBack, 0, ae + "1-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveSignText(c.field, c.direction, c.spaces), c.want) << "[" << c.field << "]";
}

TEST(CellRules, TrimSpaces) {
    const std::string field = "\t " + ae + " a\x01";
    EXPECT_EQ(TrimSpaces(field, TrimSide::Leading), ae + " a\x01");
    EXPECT_EQ(TrimSpaces(field, TrimSide::Trailing), "\t " + ae + " a");
    EXPECT_EQ(TrimSpaces(field, TrimSide::Both), ae + " a");
    EXPECT_EQ(TrimSpaces("   ", TrimSide::Both), "");
    EXPECT_EQ(TrimSpaces(" \xA0", TrimSide::Both), "\xA0");  // above code 32: kept in every encoding
}

TEST(CellRules, ProperText) {
    using C = LetterCase;
    const std::string words = " \"";
    const struct {
        std::string field;
        C letterCase;
        std::string delimiters;
        bool utf8;
        std::string want;
    } cases[] = {
        {"hELLO wORLD", C::Words, words, true, "Hello World"},
        {"o'neil-smith", C::Words, words, true, "O'neil-smith"},
        {"o'neil-smith", C::Words, "'-", true, "O'Neil-Smith"},
        {"\"quoted text\"", C::Words, words, true, "\"Quoted Text\""},
        {"hello. world", C::Sentences, words, true, "Hello. world"},
        {"MiXeD", C::Lower, words, true, "mixed"},
        {"MiXeD", C::Upper, words, true, "MIXED"},
        {"", C::Words, words, true, ""},
        // UTF-8 letters change case as whole characters; stray bytes stay.
        {ae + "pfel " + oe + "l", C::Words, words, true, "\xC3\x84pfel \xC3\x96l"},
        {ae + stray + "b", C::Upper, words, true, "\xC3\x84" + stray + "B"},
        {stray + "ab " + stray, C::Words, words, true, stray + "ab " + stray},
        {"x" + ae + "y", C::Words, ae, true, "X" + ae + "Y"},  // a delimiter of two bytes
        // Windows-1252: one byte per letter, the page's own accented letters.
        {"\xE4pfel \xF6l", C::Words, words, false, "\xC4pfel \xD6l"},
        {"\xE9t\xE9", C::Upper, words, false, "\xC9T\xC9"},
        {"\xC9T\xC9", C::Sentences, words, false, "\xC9t\xE9"},
        {"a\x81z", C::Upper, words, false, "A\x81Z"},  // a byte the page leaves undefined
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProperText(c.field, c.letterCase, c.delimiters, c.utf8 ? Encoding::utf8() : cp1252()), c.want)
            << c.field;
}

// The proper strings command appends each field's new text to the line it
// writes: the same bytes as ProperText, for random fields of ASCII letters,
// delimiters (none, one named twice, one that is a letter, up to five), UTF-8 letters,
// stray bytes, in UTF-8 and two code pages.
TEST(CellRules, AppendProperTextAsProperText) {
    const std::vector<std::string> alphabet = {"a", "B", "z", "I", "i", " ", "\"", "-", "'", "1", ae, oe, stray,
                                               "\xC5\xBF", "\xE2\x84\xAA", "\xDD", "\xFD", "\xC3"};
    const std::vector<Encoding> encodings = {Encoding::utf8(), cp1252(), Encoding::codePage(1254).value_or(cp1252())};
    std::mt19937 random(5);
    for (int round = 0; round < 400; ++round) {
        std::string field;
        for (int n = int(random() % 12); n > 0; --n)
            field += alphabet[random() % (round % 2 ? alphabet.size() : 10)];  // every other field ASCII
        for (LetterCase c : {LetterCase::Lower, LetterCase::Upper, LetterCase::Sentences, LetterCase::Words})
            for (const std::string& delimiters : {std::string(" \""), std::string(), std::string("  -"),
                                                  std::string("'a"), std::string(" -'"), std::string("-' .\""),
                                                  ae + " "})
                for (const Encoding& encoding : encodings) {
                    std::string out = "pre";
                    AppendProperText(field, c, delimiters, encoding, out);
                    EXPECT_EQ(out, "pre" + ProperText(field, c, delimiters, encoding))
                        << "[" << field << "] case " << int(c) << " delimiters [" << delimiters << "] code page "
                        << encoding.codePage();
                }
    }
}

TEST(CellRules, DeleteChars) {
    const struct {
        std::string field;
        CutEnd end;
        std::size_t n;
        bool utf8;
        std::string want;
    } cases[] = {
        {"abc", CutEnd::First, 2, true, "c"},
        {"abc", CutEnd::Last, 2, true, "a"},
        {"abc", CutEnd::First, 5, true, ""},
        {"abc", CutEnd::Last, 3, true, ""},
        {ae + oe + "x", CutEnd::First, 1, true, oe + "x"},
        {"x" + ae + oe, CutEnd::Last, 1, true, "x" + ae},
        {"x" + ae + oe, CutEnd::Last, 1, false, "x\xC3\xA4\xC3"},
        {ae + stray, CutEnd::Last, 1, true, ae},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeleteChars(c.field, c.end, c.n, c.utf8 ? Encoding::utf8() : cp1252()), c.want) << c.field;
}

TEST(CellRules, LeadingZeros) {
    const struct {
        std::string field, deleted;
    } deletes[] = {{"007", "7"}, {"000", ""}, {" 07", " 07"}, {"-07", "-07"}, {"0" + ae, ae}, {"", ""}};
    for (const auto& c : deletes)
        EXPECT_EQ(DeleteLeadingZeros(c.field), c.deleted) << c.field;

    const struct {
        std::string field;
        std::size_t width;
        bool utf8;
        std::string want;
    } adds[] = {
        {"42", 5, true, "00042"},
        {"-42", 5, true, "00-42"},
        {"123456", 5, true, "123456"},  // never cut
        {"", 2, true, "00"},
        {ae + oe, 4, true, "00" + ae + oe},
        {ae + oe, 4, false, ae + oe},  // four bytes are four characters already
        {stray, 3, true, "00" + stray},
    };
    for (const auto& c : adds)
        EXPECT_EQ(AddLeadingZeros(c.field, c.width, c.utf8 ? Encoding::utf8() : cp1252()), c.want) << c.field;
}

}  // namespace
}  // namespace rivel
