#include <gtest/gtest.h>

#include "core/line_scan.h"

namespace rivel {
namespace {

using Lines = std::vector<std::string>;

Lines scan(std::string_view bytes, bool reference) {
    std::vector<std::string_view> views;
    (reference ? scanLinesReference : scanLines)(bytes.data(), bytes.size(), views);
    return {views.begin(), views.end()};
}

struct ScanCase {
    const char* name;
    std::string bytes;
    Lines want;
};

const ScanCase kCases[] = {
    {"empty_file_no_lines", "", {}},
    {"lone_lf_one_empty_line", "\n", {""}},
    {"crlf", "a\r\nb\r\n", {"a", "b"}},
    {"lf", "a\nb\n", {"a", "b"}},
    {"lone_cr", "a\rb\r", {"a", "b"}},
    {"no_final_line_end", "a\nb", {"a", "b"}},
    {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"lf_cr_is_two_breaks", "a\n\rb", {"a", "", "b"}},
    {"cr_cr_lf", "a\r\r\nb", {"a", "", "b"}},
    {"blank_lines", "\r\n\r\n", {"", ""}},
    {"nul_bytes_are_ordinary", std::string("a\0b\nc\0", 6), {std::string("a\0b", 3), std::string("c\0", 2)}},
    // Breaks at and across the 16-byte blocks of the fast scan.
    {"crlf_across_block", std::string(15, 'x') + "\r\n" + std::string(20, 'y'),
     {std::string(15, 'x'), std::string(20, 'y')}},
    {"break_at_block_end", std::string(16, 'x') + "\n" + std::string(31, 'y') + "\r",
     {std::string(16, 'x'), std::string(31, 'y')}},
};

class ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, FastAndReferenceAgree) {
    EXPECT_EQ(scan(GetParam().bytes, false), GetParam().want);
    EXPECT_EQ(scan(GetParam().bytes, true), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineScan, AgreesWithReferenceOnRandomBytes) {
    unsigned seed = 7;
    const char alphabet[] = {'a', '\r', '\n', ',', '\0'};
    for (int n = 0; n < 2000; ++n) {
        std::string bytes;
        const int len = int(seed % 70);
        for (int i = 0; i < len; ++i) {
            seed = seed * 1103515245 + 12345;
            bytes += alphabet[(seed >> 16) % sizeof alphabet];
        }
        seed = seed * 1103515245 + 12345;
        ASSERT_EQ(scan(bytes, false), scan(bytes, true));
        EXPECT_LE(scan(bytes, false).size(), countLineBreakBytes(bytes.data(), bytes.size()));
    }
}

}  // namespace
}  // namespace rivel

namespace rivel {
namespace {

// Fed in pieces of every size, the scanner finds the same lines as in one go.
TEST(LineScan, PiecesGiveTheSameLines) {
    const std::string bytes = "a\r\nbb\rc\n\r\n" + std::string(40, 'x') + "\r\r\n\n\ny\r";
    std::vector<std::string_view> whole;
    scanLinesReference(bytes.data(), bytes.size(), whole);
    for (std::size_t piece = 1; piece <= bytes.size(); ++piece) {
        std::vector<std::string_view> lines;
        LineScanner scanner;
        std::size_t got = 0;
        while (got + piece < bytes.size()) {
            got += piece;
            scanner.feed(bytes.data(), got, lines);
        }
        scanner.finish(bytes.data(), bytes.size(), lines);
        ASSERT_EQ(lines, whole) << "pieces of " << piece;
    }
}

}  // namespace
}  // namespace rivel
