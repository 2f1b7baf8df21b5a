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

// The counter finds as many lines as the scan, whole and fed in pieces of any
// size, so a CR LF cut between two pieces counts once. Random texts long enough
// to reach the 16-byte blocks and the lane sums (4080 bytes) of the fast count.
TEST(LineCount, CountsWhatTheScanFinds) {
    unsigned seed = 11;
    const char alphabet[] = {'a', '\r', '\n', ',', '\0', 'b', 'c'};
    for (int n = 0; n < 400; ++n) {
        std::string bytes;
        const int len = n % 50 == 0 ? 9000 : int(seed % 120);
        for (int i = 0; i < len; ++i) {
            seed = seed * 1103515245 + 12345;
            bytes += alphabet[(seed >> 16) % (n % 2 ? sizeof alphabet : 3)];
        }
        seed = seed * 1103515245 + 12345;
        const std::size_t want = scan(bytes, true).size();
        LineCounter whole;
        whole.feed(bytes.data(), bytes.size());
        ASSERT_EQ(whole.lines(), want) << n;
        const std::size_t piece = 1 + seed % 37;
        LineCounter pieces;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            pieces.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
        ASSERT_EQ(pieces.lines(), want) << n << " in pieces of " << piece;
    }
}

TEST(LineCount, EdgeCases) {
    const ScanCase* begin = std::begin(kCases);
    for (const ScanCase* c = begin; c != std::end(kCases); ++c) {
        LineCounter counter;
        counter.feed(c->bytes.data(), c->bytes.size());
        EXPECT_EQ(counter.lines(), c->want.size()) << c->name;
    }
    // More than 255 blocks of 16 bytes of nothing but line ends: every lane at its limit.
    const std::string crlf = [] { std::string s; for (int i = 0; i < 5000; ++i) s += "\r\n"; return s; }();
    LineCounter counter;
    counter.feed(crlf.data(), crlf.size());
    EXPECT_EQ(counter.lines(), 5000u);
    const std::string lf(9000, '\n');
    LineCounter lfs;
    lfs.feed(lf.data(), lf.size());
    EXPECT_EQ(lfs.lines(), 9000u);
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
