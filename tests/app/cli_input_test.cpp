/*
 * Checks how the command line handles hostile or edge-case arguments and how it maps JSON string
 * escapes to bytes. Bad separators, line breaks inside values, row ranges past the file, numbers
 * that would wrap, extra positionals and lone surrogates must all end with exit 2 and a message,
 * without writing output or changing the input. The JSON part calls cli::jsonString and
 * cli::parseJsonStringArray directly, then runs "fields" and "join" to show that bytes which are
 * not UTF-8 survive the round trip.
 */
#include <gtest/gtest.h>

#include "app/cli/cli.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

// Input that would destroy data or run away is refused with exit 2 and a
// message, and the output file is not written.
TEST(CliInput, HostileArgumentsAreRefused) {
    TempDir dir;
    // The file has three records, so any row beyond 3 is past the end.
    const auto f = dir.write("f.csv", "a,b\nc,d\ne,f\n");
    const auto out = dir.file("out.csv");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"empty_to_sep", {"save", f, "--to-sep", "", "-o", out}, "separator"},
        {"quote_to_sep", {"save", f, "--to-sep", "\"", "-o", out}, "separator"},
        {"cr_to_sep", {"save", f, "--to-sep", "\r", "-o", out}, "line break"},
        {"lf_to_sep", {"save", f, "--to-sep", "\n", "-o", out}, "line break"},
        {"two_char_to_sep", {"save", f, "--to-sep", ";;", "-o", out}, "separator"},
        {"empty_sep", {"save", f, "--sep", "", "-o", out}, "separator"},
        {"lf_in_cell", {"edit-cell", f, "--row", "1", "--col", "1", "--text", "x\ny", "-o", out}, "line break"},
        {"cr_in_column_value", {"add-column", f, "--value", "x\ry", "-o", out}, "line break"},
        {"lf_in_edit_column", {"edit-column", f, "--column", "1", "--value", "\n", "-o", out}, "line break"},
        {"lf_in_json_field", {"edit-record", f, "--row", "1", "--fields", "[\"a\\nb\"]", "-o", out}, "line break"},
        {"huge_row_range", {"delete-rows", f, "--rows", "2-9223372036854775807", "-o", out}, "past the last"},
        {"beyond_range_limit", {"delete-rows", f, "--rows", "2-99999999999999999999", "-o", out}, "--rows"},
        {"huge_move_range", {"move-rows", f, "--rows", "1-9223372036854775807", "--to", "top", "-o", out},
         "past the last"},
        {"edit_column_rows_past_end", {"edit-column", f, "--column", "1", "--rows", "9", "-o", out}, "past the last"},
        {"start_row_wraps", {"info", "--start-row", "4294967298", f}, "--start-row"},
        {"backups_wrap", {"save", f, "--backups", "4294967296", "-o", out}, "--backups"},
        {"extra_positional", {"save", f, "g.csv", "-o", out}, "g.csv"},
        {"lone_surrogate", {"edit-record", f, "--row", "1", "--fields", "[\"\\udc41\"]", "-o", out}, "surrogate"},
        {"lone_high_surrogate", {"edit-record", f, "--row", "1", "--fields", "[\"\\ud83dx\"]", "-o", out},
         "surrogate"},
    };
    // 4294967298 is 2^32+2 and 4294967296 is 2^32, so cutting them to 32 bits would silently give
    // 2 and 0. A 20-digit row bound is past the 64-bit range and is rejected as a bad --rows
    // value, while 9223372036854775807 parses but lies past the last record.
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
    // Every case must have failed before touching the input file.
    EXPECT_EQ(readFile(f), "a,b\nc,d\ne,f\n");
}

// Ranges inside the file still work, and overlapping ones count once.
TEST(CliInput, RangesWithinTheFile) {
    TempDir dir;
    const auto f = dir.write("f.csv", "a\nb\nc\nd\n");
    // The ranges 2-3, 3 and 3-4 merge into rows 2 to 4. Only "a" is left, and it is written with a
    // CRLF ending.
    const auto r = runCli({"delete-rows", f, "--rows", "2-3,3,3-4", "-o", dir.file("o.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("o.csv")), "a\r\n");
}

// Bytes that are not UTF-8 go out as U+DC80..U+DCFF and come back as the same
// bytes; a standard escape such as \u00e9 is the character é.
TEST(CliInput, JsonEscapes) {
    using cli::jsonString;
    using cli::parseJsonStringArray;
    EXPECT_EQ(jsonString("caf\xe9"), "\"caf\\udce9\"");
    EXPECT_EQ(jsonString("\xff\xfe\x01\xc3\xa9"), "\"\\udcff\\udcfe\\u0001\xc3\xa9\"");
    struct Case {
        const char* json;
        std::string want;
    } cases[] = {
        {R"(["caf\u00e9"])", "caf\xc3\xa9"},
        {R"(["caf\udce9"])", "caf\xe9"},
        {R"(["\u0041\u00ff"])", "A\xc3\xbf"},
        {R"(["\ud83d\ude00"])", "\xf0\x9f\x98\x80"},
        {R"(["\udc80\udcff"])", "\x80\xff"},
    };
    for (const Case& c : cases) {
        const auto fields = parseJsonStringArray(c.json);
        ASSERT_EQ(fields.size(), 1u) << c.json;
        EXPECT_EQ(fields[0], c.want) << c.json;
    }
    // These are rejected: low surrogates below DC80 that map to no byte, a high surrogate at the
    // end, a high surrogate followed by a non-surrogate, and a pair in reverse order.
    for (const char* bad : {R"(["\udc00"])", R"(["\udd00"])", R"(["\ud800"])", R"(["\ud800\u0041"])",
                            R"(["\ude00\ud800"])"})
        EXPECT_THROW(parseJsonStringArray(bad), cli::UsageError) << bad;

    // Through the command line: fields, then join, gives the same bytes back.
    TempDir dir;
    // The records mix a lone 0xE9, a valid "é", the bytes 0x80 and 0xFF, and a quoted field that
    // holds the separator.
    const std::string records = "caf\xe9,\xc3\xa9\r\n\x80\xff,\"a,b\"\r\n";
    const auto fields = runCli({"fields", dir.write("f.csv", records)});
    EXPECT_EQ(fields.out, "[\"caf\\udce9\",\"\xc3\xa9\"]\n[\"\\udc80\\udcff\",\"a,b\"]\n");
    const auto joined = runCli({"join", dir.write("f.json", fields.out)});
    // join writes LF line ends and quotes only the field that contains a comma, so the bytes match
    // apart from the line ends.
    EXPECT_EQ(joined.out, "caf\xe9,\xc3\xa9\n\x80\xff,\"a,b\"\n");
}

}  // namespace
}  // namespace rivel
