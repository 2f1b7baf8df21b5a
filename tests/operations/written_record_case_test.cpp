// Words and Sentences over a whole written record: the places where a field's
// text starts (after a separator outside quotes, after an opening quote), a
// separator inside quotes that starts nothing, a doubled quote, and the same
// across the 16-byte steps. The random records of proper_strings_test compare
// the whole command with the plain field rewrite.
#include "operations/written_record_case.h"

#include <gtest/gtest.h>

namespace rivel {
namespace {

TEST(WrittenRecordCase, MapsAsEachFieldIsMapped) {
    const std::string pad(20, 'x');  // moves the interesting bytes across a 16-byte step
    const struct {
        LetterCase letterCase;
        const char* delimiters;
        std::string record, want;
    } cases[] = {
        {LetterCase::Words, " \"", "aB,cD eF,\"gH,iJ\"", "Ab,Cd Ef,\"Gh,ij\""},
        {LetterCase::Words, " ", "\"sAY \"\"hI\"\" yO\"", "\"Say \"\"hi\"\" Yo\""},
        {LetterCase::Words, " \"", "\"sAY \"\"hI\"\" yO\"", "\"Say \"\"Hi\"\" Yo\""},
        {LetterCase::Words, "-", "a-b c,,d", "A-B c,,D"},
        {LetterCase::Sentences, " \"", "hELLO wORLD,\"a,b\",c", "Hello world,\"A,b\",C"},
        {LetterCase::Words, " ", pad + ",\"" + pad + ",a b\"," + pad,
         "X" + std::string(19, 'x') + ",\"X" + std::string(19, 'x') + ",a B\",X" + std::string(19, 'x')},
    };
    for (const auto& c : cases) {
        const auto rule = WrittenRecordCaseFor(c.letterCase, ",", c.delimiters);
        ASSERT_TRUE(rule) << c.record;
        std::string text = c.record;
        EXPECT_TRUE(MapWrittenRecordCase(text.data(), text.size(), *rule));
        EXPECT_EQ(text, c.want) << c.record;
    }
    std::string mixed = pad + "\xC3\xA4";
    EXPECT_FALSE(MapWrittenRecordCase(mixed.data(), mixed.size(), *WrittenRecordCaseFor(LetterCase::Words, ",", " ")));
    // Not for upper case, a separator with a letter, or delimiters that do not fit.
    EXPECT_FALSE(WrittenRecordCaseFor(LetterCase::Upper, ",", " "));
    EXPECT_FALSE(WrittenRecordCaseFor(LetterCase::Words, "x", " "));
    EXPECT_FALSE(WrittenRecordCaseFor(LetterCase::Words, ",", " -.;"));
    EXPECT_FALSE(WrittenRecordCaseFor(LetterCase::Words, ",", "a"));
}

TEST(WrittenRecordCase, ControlAtFieldStart) {
    const std::string pad(20, 'x');
    const struct {
        std::string line;
        bool want;
    } cases[] = {
        {"a,b", false},        {" a,b", true},          {"a, b", true},        {"a,\tb", true},
        {"\"a, b\",c", false}, {"a,\" b\"", true},      {"a,\"\" b", true},    {"a,b ,c", false},
        {pad + ", a", true},   {pad + "\", a\"", false}, {pad + ",\" a", true}, {"a;, b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControlAtFieldStart(c.line, c.line.find(';') != std::string::npos ? ";" : ","), c.want) << c.line;
}

}  // namespace
}  // namespace rivel
