/*
 * Holds three splitters to the same rules: NewCSV, which keeps its own field texts and can also
 * split in place with raw field bytes; FieldWalker, which calls back once per field up to a limit;
 * and splitReference. Quotes group text and are removed wherever they appear, and a doubled quote
 * yields one quote only inside a quoted run. A separator splits only when it is one character that
 * is not a quote. Table cases fix these rules, random lines check that the splitters agree, and
 * LocateField must find the byte range of the field the splitter reports at each index.
 */
#include <gtest/gtest.h>

#include "core/new_csv.h"

namespace rivel {
namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string line;
    std::string separator;
    Fields want;
};

// An empty line is one empty field, n separators give n+1 fields, and an unterminated quote takes
// the rest of the line. Spaces outside quotes stay, and NUL, CR and high bytes are ordinary.
const SplitCase kCases[] = {
    {"empty_line_one_empty_field", "", ",", {""}},
    {"trailing_separator", "a,b,", ",", {"a", "b", ""}},
    {"leading_separator", ",a", ",", {"", "a"}},
    {"empty_middle", "a,,b", ",", {"a", "", "b"}},
    {"quoted_separator", "\"a,b\",c", ",", {"a,b", "c"}},
    {"doubled_quote_inside", "\"a\"\"b\"", ",", {"a\"b"}},
    {"empty_quotes", "\"\"", ",", {""}},
    {"doubled_quote_outside_keeps_nothing", "x\"\"y", ",", {"xy"}},
    {"quotes_toggle_mid_field", "ab\"c,d\"e", ",", {"abc,de"}},
    {"doubled_quote_at_end_unterminated", "\"abc\"\"", ",", {"abc\""}},
    {"unterminated_takes_rest", "\"a,b", ",", {"a,b"}},
    {"spaces_stay", " \"a\" , b", ",", {" a ", " b"}},
    {"semicolon", "a,b;c", ";", {"a,b", "c"}},
    {"tab", "a,b\tc", "\t", {"a,b", "c"}},
    {"two_char_separator_never_splits", "a;;b,c", ";;", {"a;;b,c"}},
    {"empty_separator_never_splits", "a,b", "", {"a,b"}},
    {"two_char_separator_quotes_still_removed", "\"a\",b", "ab", {"a,b"}},
    {"quote_as_separator_never_splits", "a\"b\"c", "\"", {"abc"}},
    {"quote_separator_without_quotes", "a,b", "\"", {"a,b"}},
    {"only_separators", ",,,", ",", {"", "", "", ""}},
    {"nul_byte_is_ordinary", std::string("a\0b,c", 5), ",", {std::string("a\0b", 3), "c"}},
    {"cr_inside_field", "a\rb,c", ",", {"a\rb", "c"}},
    {"high_bytes", "\xff\xfe,\xc3\xa9", ",", {"\xff\xfe", "\xc3\xa9"}},
    {"quoted_then_unquoted_separator", "\"a\"b,c", ",", {"ab", "c"}},
    {"separator_after_closing_quote_in_quoted_line", "\"x\",\"y,z\",", ",", {"x", "y,z", ""}},
};

// The default limit of size_t(-1) means no limit. Each callback index must equal the count seen so
// far, so fields arrive once each, in order, starting from 0.
Fields walkFields(FieldWalker& walker, std::string_view line, std::size_t limit = std::size_t(-1)) {
    Fields fields;
    walker.walk(line, limit, [&](std::size_t k, std::string_view field) {
        EXPECT_EQ(k, fields.size());
        fields.emplace_back(field);
    });
    return fields;
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// sourceString must return the line as given, quotes included, not a rebuilt one.
TEST_P(SplitTest, FastAndReferenceAgree) {
    const SplitCase& c = GetParam();
    NewCSV split;
    split.setSeparator(c.separator);
    split.split(c.line);
    EXPECT_EQ(split.fieldTexts(), c.want);
    EXPECT_EQ(split.fieldCount(), c.want.size());
    EXPECT_EQ(split.sourceString(), c.line);
    EXPECT_EQ(splitReference(c.line, c.separator), c.want);
    FieldWalker walker(c.separator);
    EXPECT_EQ(walkFields(walker, c.line), c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new splitter already holds three fields with a comma separator before any split.
TEST(NewCSV, NewSplitterHoldsOneTwoThree) {
    NewCSV split;
    EXPECT_EQ(split.fieldTexts(), (Fields{"one", "two", "three"}));
    EXPECT_EQ(split.separator(), ",");
}

// With two fields, index 2 is the first one out of range, and field must throw std::out_of_range
// for it.
TEST(NewCSV, ReadingBeyondTheFieldsThrows) {
    NewCSV split;
    split.split("a,b");
    EXPECT_EQ(split.field(1), "b");
    EXPECT_THROW(split.field(2), std::out_of_range);
}

// The caller's string is overwritten and destroyed before the fields are read, so the fields must
// not point into it.
TEST(NewCSV, FieldsOutliveTheCallersLine) {
    NewCSV split;
    {
        std::string line = "\"a,b\",c,d";
        split.split(line);
        line.assign(line.size(), 'x');
    }
    EXPECT_EQ(split.fieldTexts(), (Fields{"a,b", "c", "d"}));
}

// The walker stops after `limit` fields, and a walker whose separator changes
// splits at the new one.
TEST(FieldWalker, StopsAtTheLimitAndFollowsItsSeparator) {
    // Limit 2 stops right after the quoted second field, and limit 0 gives no callbacks. Once the
    // separator becomes a quote, the line is one field whatever the limit.
    FieldWalker walker;
    EXPECT_EQ(walkFields(walker, "a,\"b,c\",d", 2), (Fields{"a", "b,c"}));
    EXPECT_EQ(walkFields(walker, "a,b", 0), Fields{});
    walker.setSeparator("\"");
    EXPECT_EQ(walkFields(walker, "a,\"b\"", 5), Fields{"a,b"});
    walker.setSeparator(";");
    EXPECT_EQ(walkFields(walker, "a,b;c"), (Fields{"a,b", "c"}));
}

// Random lines over a small alphabet: the fast split must agree with the plain one.
TEST(NewCSV, AgreesWithReferenceOnRandomLines) {
    // The separators include a two-character one and an empty one, which never split, so every
    // random line is also checked as a single field.
    const char alphabet[] = {'a', ',', '"', ';', ' ', '\t'};
    unsigned seed = 12345;
    NewCSV split, inPlace;
    FieldWalker walker;
    for (const char* sep : {",", ";", "\t", ",;", ""}) {
        split.setSeparator(sep);
        inPlace.setSeparator(sep);
        walker.setSeparator(sep);
        for (int n = 0; n < 3000; ++n) {
            std::string line;
            // Every fourth line is long and mostly letters, for the 16-byte scans.
            const bool longLine = n % 4 == 0;
            const int len = int(seed % (longLine ? 70 : 12));
            for (int i = 0; i < len; ++i) {
                seed = seed * 1103515245 + 12345;
                // In long lines about four bytes in five are letters, so the 16-byte scans cover
                // long runs.
                const bool letter = longLine && (seed >> 12) % 5 != 0;
                line += letter ? 'a' : alphabet[(seed >> 16) % sizeof alphabet];
            }
            seed = seed * 1103515245 + 12345;
            split.split(line);
            ASSERT_EQ(split.fieldTexts(), splitReference(line, sep)) << "line [" << line << "] sep [" << sep << "]";
            ASSERT_EQ(walkFields(walker, line), split.fieldTexts()) << "line [" << line << "] sep [" << sep << "]";
            // In place: the same fields, and the raw bytes of the fields put back together are the line.
            inPlace.splitInPlace(line);
            ASSERT_EQ(inPlace.fieldTexts(), split.fieldTexts()) << "line [" << line << "] sep [" << sep << "]";
            std::string raw;
            for (std::size_t i = 0; i < inPlace.fieldCount(); ++i)
                raw.append(i > 0 ? sep : "").append(inPlace.rawField(i));
            ASSERT_EQ(raw, line) << "sep [" << sep << "]";
        }
    }
}

// LocateField must find what the splitter finds: the raw bytes of a field
// without quotes, and bytes that split to the same text for a field with them.
TEST(NewCSV, LocateFieldAgreesWithTheSplitter) {
    const char alphabet[] = {'a', ',', '"', ';', ' '};
    unsigned seed = 777;
    NewCSV split, one;
    for (const char* sep : {",", ";", ",;", "\""}) {
        split.setSeparator(sep);
        one.setSeparator(sep);
        for (int n = 0; n < 3000; ++n) {
            std::string line;
            const int len = int(seed % 14);
            for (int i = 0; i < len; ++i) {
                seed = seed * 1103515245 + 12345;
                line += alphabet[(seed >> 16) % sizeof alphabet];
            }
            seed = seed * 1103515245 + 12345;
            split.split(line);
            const auto fields = split.fieldTexts();
            // k runs one past the last field, so LocateField must return nothing for an index
            // equal to the field count.
            for (std::size_t k = 0; k <= fields.size(); ++k) {
                const auto at = LocateField(line, sep, k);
                ASSERT_EQ(at.has_value(), k < fields.size()) << "[" << line << "] " << k;
                if (!at)
                    continue;
                const std::string_view raw = std::string_view(line).substr(at->begin, at->end - at->begin);
                // quoted must be true exactly when the range contains a quote, and splitting that
                // range alone must give one field with the same text.
                ASSERT_EQ(at->quoted, raw.find('"') != std::string_view::npos);
                one.split(raw);
                ASSERT_EQ(one.fieldCount(), 1u) << "[" << line << "] " << k;
                ASSERT_EQ(one.field(0), fields[k]) << "[" << line << "] " << k;
            }
        }
    }
}

}  // namespace
}  // namespace rivel
