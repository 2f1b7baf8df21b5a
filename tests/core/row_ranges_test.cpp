// Rows kept as blocks: merging, counting through them, taking blocks away.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/row_ranges.h"

namespace rivel {
namespace {

// Reference listing of every row each range covers, in the ranges' own order. Duplicates are kept
// and empty ranges add nothing, so results can be compared row by row.
std::vector<std::size_t> expand(const RowRanges& ranges) {
    std::vector<std::size_t> rows;
    for (const RowRange& r : ranges)
        for (std::size_t i = 0; i < r.count; ++i)
            rows.push_back(r.first + i);
    return rows;
}

RowRanges randomRanges(std::mt19937& rng, std::size_t rows) {
    // Makes up to five ranges, each starting below rows with a count of 0 to 4, so a range may end
    // up to 3 rows past rows.
    RowRanges ranges(rng() % 6);
    for (RowRange& r : ranges)
        r = {rng() % rows, rng() % 5};  // unsorted, overlapping, empty ones too
    return ranges;
}

TEST(RowRanges, NormaliseSortsMergesAndCutsAtTheEnd) {
    struct Case {
        const char* name;
        RowRanges in;
        RowRanges want;
    };
    const Case cases[] = {
        {"sorted", {{5, 2}, {0, 1}}, {{0, 1}, {5, 2}}},
        {"overlapping", {{2, 4}, {4, 3}}, {{2, 5}}},
        {"touching", {{0, 2}, {2, 2}}, {{0, 4}}},
        {"inside another", {{1, 8}, {3, 1}}, {{1, 8}}},
        {"cut at the end", {{8, 5}}, {{8, 2}}},
        {"past the end or empty", {{10, 1}, {3, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With 10 rows, {2,4} covers rows 2-5 and {4,3} covers rows 4-6, which merge to {2,5}.
        // {8,5} is cut to rows 8-9, and {10,1} starts at the end and is dropped.
        EXPECT_EQ(NormaliseRanges(c.in, 10), c.want);
    }
    EXPECT_EQ(RowCount({{0, 3}, {7, 2}}), 5u);
}

// Counted through, the blocks give their rows in order, each once; a list is
// kept as it is.
TEST(RowRanges, SelectedRowsCountThroughTheirRows) {
    std::mt19937 rng(3);
    for (int round = 0; round < 300; ++round) {
        const RowRanges ranges = randomRanges(rng, 30);
        const std::vector<std::size_t> all = expand(ranges);
        const std::set<std::size_t> unique(all.begin(), all.end());
        const std::vector<std::size_t> want(unique.begin(), unique.end());
        // Although it is built from unsorted, overlapping ranges, SelectedRows yields each row
        // once and in ascending order, as the set-based want shows.
        const SelectedRows rows(ranges);
        ASSERT_TRUE(rows.isRanges());
        ASSERT_EQ(rows.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
            ASSERT_EQ(rows[k], want[k]) << round << " " << k;
            // rangesFrom(k) must cover exactly the rows from the k-th onward, so its first block
            // starts at that row.
            EXPECT_EQ(expand(rows.rangesFrom(k)), std::vector<std::size_t>(want.begin() + std::ptrdiff_t(k), want.end()));
        }
        EXPECT_TRUE(rows.rangesFrom(want.size()).empty());
    }
    // Built from a list, the rows keep their given order and duplicates: the size is 3, not 2.
    const SelectedRows list({4, 1, 4});
    EXPECT_FALSE(list.isRanges());
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], 1u);
    EXPECT_TRUE(SelectedRows().empty());
}

TEST(RowRanges, SubtractAndAppendAgainstSetsOfRows) {
    std::mt19937 rng(5);
    for (int round = 0; round < 500; ++round) {
        const RowRanges from = NormaliseRanges(randomRanges(rng, 40), 40);
        // take is left unnormalised and may reach past row 40, so subtraction must cope with
        // unsorted, overlapping and out-of-range pieces.
        const RowRanges take = randomRanges(rng, 45);
        const std::vector<std::size_t> fromRows = expand(from);
        std::set<std::size_t> want(fromRows.begin(), fromRows.end());
        for (std::size_t row : expand(take))
            want.erase(row);
        const RowRanges got = SubtractRanges(from, take);
        EXPECT_EQ(expand(got), std::vector<std::size_t>(want.begin(), want.end())) << round;
        EXPECT_EQ(NormaliseRanges(got, 40), got) << round;  // sorted, apart, none empty

        RowRanges appended;
        // Rows fed in ascending order must merge into the same blocks that the subtraction gave.
        for (std::size_t row : want)
            AppendRow(appended, row);
        EXPECT_EQ(appended, got) << round;
    }
}

}  // namespace
}  // namespace rivel
