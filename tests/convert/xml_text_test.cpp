#include <gtest/gtest.h>

#include "convert/xml_text.h"

namespace rivel {
namespace {

const Encoding kCp1252 = *Encoding::codePage(1252);

TEST(MakeXmlName, Captions) {
    struct Case {
        const char* caption;
        const char* name;
    };
    const Case utf8[] = {
        {"", ""},
        {"Name", "Name"},
        {"Zip code", "Zip_code"},
        {"1st Name", "_1st_Name"},
        {"a-b/c", "abc"},
        {"%%%", ""},
        {"!\"#$%&'()*+,-/:;<=>?@[\\]^`{|}~x", "x"},
        {"tab\there\x01", "tabhere"},
        {"x.y_z9", "x.y_z9"},
        {".5", "_.5"},            // a name cannot start with "."
        {"%1a", "_1a"},           // the digit is first once "%" is gone
        {" lead", "_lead"},
        {"Stra\xc3\x9f" "e", "Stra\xc3\x9f" "e"},   // letters above 127 stay
        {"\xc2\xa3\xc2\xa5\xc6\x92x", "x"},         // pound, yen and florin signs go
        {"a\xc3\x97" "b\x7f", "ab"},                // multiplication sign and DEL are no name characters
        {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"\xff" "a", "a"},                          // a byte that is no UTF-8
    };
    for (const auto& c : utf8)
        EXPECT_EQ(MakeXmlName(c.caption), c.name) << c.caption;
    // In Windows-1252 the bytes are characters of their own: 233 is e acute, 163 the pound sign.
    EXPECT_EQ(MakeXmlName("caf\xe9 \xa3", kCp1252), "caf\xc3\xa9_");
    EXPECT_EQ(MakeXmlName("\x83\xa5x", kCp1252), "x");
}

TEST(EscapeXmlText, Values) {
    struct Case {
        const char* text;
        bool translate;
        const char* escaped;
    };
    const Case utf8[] = {
        {"", false, ""},
        {"plain text 123", false, "plain text 123"},
        {"Tom & \"Jerry\" <x>", false, "Tom &amp; &quot;Jerry&quot; &lt;x&gt;"},
        {"it's", false, "it&apos;s"},
        {"a\tb\rc\x01" "d", false, "a b c d"},
        {"caf\xc3\xa9", false, "caf\xc3\xa9"},
        {"caf\xc3\xa9", true, "caf&#233;"},
        {"\xe2\x82\xac", true, "&#8364;"},
        {"\xf0\x9f\x98\x80", true, "&#128512;"},
        {"a\xff" "b", false, "a\xef\xbf\xbd" "b"},   // no UTF-8: U+FFFD
        {"a\xff" "b", true, "a&#65533;b"},
        {"\xef\xbf\xbe", false, "\xef\xbf\xbd"},     // U+FFFE is no XML character
        {"]]>", false, "]]&gt;"},
    };
    for (const auto& c : utf8)
        EXPECT_EQ(EscapeXmlText(c.text, c.translate), c.escaped) << c.text;
    EXPECT_EQ(EscapeXmlText("\xe9", true, kCp1252), "&#233;");
    EXPECT_EQ(EscapeXmlText("\x80", true, kCp1252), "&#8364;");  // the euro sign, not U+0080
    EXPECT_EQ(EscapeXmlText("\xe9\x80", false, kCp1252), "\xc3\xa9\xe2\x82\xac");
}

TEST(XmlCommentText, NeverEndsTheComment) {
    EXPECT_EQ(XmlCommentText("/data/a--b---c.csv"), "/data/a- -b- - -c.csv");
    EXPECT_EQ(XmlCommentText("new\nline\xff"), "new line\xef\xbf\xbd");
}

}  // namespace
}  // namespace rivel
