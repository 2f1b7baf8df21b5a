/*
 * Checks how fields are quoted for writing. QuoteField is tested against a table of expected
 * outputs for each setting and separator, and the fast QuoteField is compared with
 * QuoteFieldReference on random fields. JoinRecord is tested on its joined output and on a round
 * trip through the NewCSV splitter, and QuoteWith on doubling its quote character. The
 * QuoteSettings constants are positional aggregates, and the table cases are what show the
 * behaviour of each one.
 */
#include <gtest/gtest.h>

#include "core/new_csv.h"
#include "core/quoting.h"

namespace rivel {
namespace {

// One table case. name becomes the test's name suffix, and the table uses separators longer than
// one byte as well as an empty one.
struct QuoteCase {
    const char* name;
    QuoteSettings settings;
    std::string separator;
    std::string field;
    std::string want;
};

// As the table shows, kDefaults trims blanks and quotes only fields that hold the separator or a
// quote. kNoTrim keeps the outer blanks of bare fields. kDqAn quotes every field that is not empty
// on input, and kDqAnEmpty quotes empty ones too. kDqAlpha leaves a field bare when it starts with
// a digit and holds no separator or quote.
constexpr QuoteSettings kDefaults{};
constexpr QuoteSettings kNoTrim{false, false, true, false};
constexpr QuoteSettings kDqAn{true, true, true, false};
constexpr QuoteSettings kDqAnEmpty{true, true, true, true};
constexpr QuoteSettings kDqAlpha{true, true, false, false};

const QuoteCase kCases[] = {
    {"defaults_trim", kDefaults, ",", " abc ", "abc"},
    {"defaults_separator_quoted", kDefaults, ",", "a,b", "\"a,b\""},
    {"defaults_separator_quoted_and_trimmed", kDefaults, ",", " a,b ", "\"a,b\""},
    {"defaults_quote_doubled", kDefaults, ",", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"defaults_empty", kDefaults, ",", "", ""},
    {"defaults_tab_trimmed", kDefaults, ",", "\tx\r", "x"},
    {"no_trim_keeps_spaces", kNoTrim, ",", " abc ", " abc "},
    {"no_trim_quoted_field_trimmed_anyway", kNoTrim, ",", " a,b ", "\"a,b\""},
    {"dq_an_text", kDqAn, ",", "abc", "\"abc\""},
    {"dq_an_number", kDqAn, ",", "123", "\"123\""},
    {"dq_an_empty", kDqAn, ",", "", ""},
    {"dq_an_empty_cells", kDqAnEmpty, ",", "", "\"\""},
    {"dq_alpha_number_bare", kDqAlpha, ",", "123", "123"},
    {"dq_alpha_digit_first_bare", kDqAlpha, ",", "12ab", "12ab"},
    {"dq_alpha_sign_quoted", kDqAlpha, ",", "-5", "\"-5\""},
    {"dq_alpha_space_first_quoted", kDqAlpha, ",", " 5", "\"5\""},
    // A digit-first field holding the separator would not read back bare: it is quoted.
    {"dq_alpha_decimal_comma_quoted", kDqAlpha, ",", "3,5", "\"3,5\""},
    {"dq_alpha_digit_first_quote_quoted", kDqAlpha, ",", "5\"", "\"5\"\"\""},
    {"dq_spaces_only_quoted_empty", kDqAn, ",", "   ", "\"\""},
    {"semicolon_comma_plain", kDefaults, ";", "a,b", "a,b"},
    {"two_char_separator_matched_whole", kDefaults, "ab", "xaby", "\"xaby\""},
    {"two_char_separator_part_not_matched", kDefaults, "ab", "xa", "xa"},
    {"empty_separator_never_matches", kDefaults, "", "a,b", "a,b"},
    {"line_break_not_special", kDefaults, ",", "a\nb", "a\nb"},
};

class QuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTest, Writes) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(QuoteField(c.field, c.separator, c.settings), c.want);
}

// The generator turns each case name into the test name, so names must stay unique and be made
// only of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, QuoteTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fast form writes what the reference writes, on random fields short and
// long (mostly letters, so that whole 16-byte blocks hold nothing special).
TEST(QuoteField, FastAndReferenceAgreeOnRandomFields) {
    // Separators, the quote, blanks, a control byte, a digit for the digit-first rule, and 'b',
    // which after an 'a' forms the two-byte separator "ab".
    const char special[] = {',', ';', '"', ' ', '\t', '\x01', '1', 'b'};
    unsigned seed = 5;
    // A fixed-seed linear congruential step, so every run tests the same fields; the shift drops
    // the weak low bits.
    auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int n = 0; n < 4000; ++n) {
        std::string field;
        // Odd rounds make fields under 8 bytes and even rounds fields under 60. About three bytes
        // in four are 'a'.
        for (unsigned len = next() % (n % 2 ? 8 : 60); len > 0; --len)
            field += next() % 4 ? 'a' : special[next() % sizeof special];
        for (const QuoteSettings& q : {kDefaults, kNoTrim, kDqAn, kDqAlpha})
            for (const char* sep : {",", ";", "ab", ""}) {
                // Both outputs start as "x", so the appending forms are also checked to write
                // after earlier content and leave it in place.
                std::string want = "x", got = "x";
                QuoteFieldReference(field, sep, q, want);
                QuoteField(field, sep, q, got);
                ASSERT_EQ(got, want) << "[" << field << "] sep [" << sep << "]";
            }
    }
}

TEST(JoinRecord, JoinsWithSeparator) {
    const std::vector<std::string> fields{"a", "", "b c"};
    // Empty fields stay empty under kDefaults, and a blank inside a field is no reason to quote
    // it.
    EXPECT_EQ(JoinRecord(std::span<const std::string>(fields), ";", kDefaults), "a;;b c");
    // kDqAnEmpty quotes all three fields, the empty one as two quote marks.
    EXPECT_EQ(JoinRecord(std::span<const std::string>(fields), "\t", kDqAnEmpty), "\"a\"\t\"\"\t\"b c\"");
    // An empty record joins to an empty string, and a span of string_view is accepted as well.
    EXPECT_EQ(JoinRecord(std::span<const std::string_view>(), ",", kDefaults), "");
}

// What JoinRecord writes, the splitter reads back as the same fields (trimmed).
TEST(JoinRecord, SplitsBackToTheSameFields) {
    // These records are hard to read back: separators and quotes sit inside fields, some fields
    // are only quotes, and in one record of empty fields only the separators carry the field
    // count.
    const std::vector<std::vector<std::string>> records{
        {"a", "b,c", "say \"hi\""}, {"", "", ""}, {"\"", "\"\"", ","}, {"x;y", "1,5", "end"}};
    for (const QuoteSettings& q : {kDefaults, kDqAn, kDqAnEmpty, kDqAlpha}) {
        for (const char* sep : {",", ";", "\t"}) {
            for (const auto& fields : records) {
                NewCSV split;
                split.setSeparator(sep);
                split.split(JoinRecord(std::span<const std::string>(fields), sep, q));
                // No field has outer blanks, so trimming on the way out cannot change them, and
                // the split must return them exactly.
                EXPECT_EQ(split.fieldTexts(), fields) << "sep " << sep;
            }
        }
    }
}

TEST(QuoteWith, DoublesTheQuoteCharacter) {
    // Only the given quote character is doubled, and an empty text still gets both quote marks.
    EXPECT_EQ(QuoteWith("a'b", '\''), "'a''b'");
    EXPECT_EQ(QuoteWith("", '"'), "\"\"");
}

}  // namespace
}  // namespace rivel
