/*
 * Checks the key sort against the line sorts it must reproduce. MakeSortKey builds a key for a
 * line with its index, SortKeys orders keys by direction, case rule and thread count, and
 * ApplySortedOrder moves items into that order. The quicksort being matched is not stable, so the
 * test compares positions rather than equality alone. Lines with equal text must land exactly
 * where a single-threaded copy of that quicksort leaves them. CompareSortKeys must also return
 * what the line compares return, for every pair.
 */
#include "core/key_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "core/line_sorts.h"

namespace rivel {
namespace {

// The plain quicksort of the line sorts on (text, index) pairs, one thread,
// recursing into the left part and looping over the right: the order equal
// keys must come out in.
void plainQuickSort(std::vector<std::pair<std::string, std::uint32_t>>& a, std::ptrdiff_t left,
                    std::ptrdiff_t right, int (*cmp)(std::string_view, std::string_view), bool descending) {
    // Descending order swaps the arguments instead of negating the result, so equal texts still
    // compare as 0.
    auto c = [&](std::size_t x, std::size_t y) { return descending ? cmp(a[y].first, a[x].first) : cmp(a[x].first, a[y].first); };
    while (left < right) {
        std::ptrdiff_t i = left, j = right, p = left + (right - left) / 2;
        do {
            while (c(i, p) < 0)
                ++i;
            while (c(j, p) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(a[i], a[j]);
                // The pivot is read through its index while elements move, so a swap that moves
                // the pivot element must move p with it. Otherwise later comparisons would use
                // whatever element landed in its old slot.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // Where equal keys land depends on this exact order of work: recurse on the left part,
        // then loop on the right. The reference therefore keeps that order.
        if (left < j)
            plainQuickSort(a, left, j, cmp, descending);
        left = i;
    }
}

// The explicit length 7 keeps the two non-letter bytes in the alphabet. The first six characters
// are only a or A, so many lines tie once case is ignored, and lengths run from 0 to 11.
std::vector<std::string> randomTexts(std::size_t n, unsigned seed) {
    // Few distinct texts (many equal keys), lengths around the 8-byte prefix,
    // letters of both cases and bytes on both sides of the letters.
    const std::string alphabet = std::string("aAbB_\x01\xff", 7);
    std::mt19937 rng(seed);
    std::vector<std::string> texts(n);
    for (auto& t : texts) {
        const std::size_t len = rng() % 12;
        for (std::size_t k = 0; k < len; ++k)
            t += k < 6 ? "aA"[rng() % 2] : alphabet[rng() % alphabet.size()];
    }
    return texts;
}

// For every direction and case rule, with one and with three threads, each of the 100000 indices
// must sit where the reference put it. ASSERT stops at the first mismatch.
TEST(KeySort, EqualKeysEndWhereThePlainQuicksortPutsThem) {
    for (const KeyOrder order : {KeyOrder{true, true}, KeyOrder{false, true}, KeyOrder{true, false}, KeyOrder{false, false}}) {
        for (const unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(order.ascending) + std::to_string(order.caseSensitive) + " threads " +
                         std::to_string(threads));
            const auto texts = randomTexts(100000, 17 + threads);
            std::vector<std::pair<std::string, std::uint32_t>> plain;
            std::vector<SortKey> keys;
            for (std::uint32_t i = 0; i < texts.size(); ++i) {
                plain.emplace_back(texts[i], i);
                keys.push_back(MakeSortKey(texts[i], i, order.caseSensitive));
            }
            plainQuickSort(plain, 0, std::ptrdiff_t(plain.size()) - 1,
                           order.caseSensitive ? CompareLines : CompareLinesNoCase, !order.ascending);
            SortKeys(keys, order, threads);
            for (std::size_t i = 0; i < keys.size(); ++i)
                ASSERT_EQ(keys[i].index, plain[i].second) << "at " << i;
        }
    }
}

// The key compare must return the same value as the line compare, not just the same sign, for all
// 160000 pairs.
TEST(KeySort, CompareAgreesWithTheLineCompare) {
    const auto texts = randomTexts(400, 5);
    for (const bool caseSensitive : {true, false}) {
        const auto cmp = caseSensitive ? CompareLines : CompareLinesNoCase;
        for (const auto& a : texts)
            for (const auto& b : texts)
                ASSERT_EQ(CompareSortKeys(MakeSortKey(a, 0, caseSensitive), MakeSortKey(b, 0, caseSensitive), caseSensitive),
                          cmp(a, b))
                    << "[" << a << "] [" << b << "]";
    }
}

// The default KeyOrder sorts ascending here. The callback runs once per moved item and returns
// false each time, yet the whole order is applied and ApplySortedOrder returns true.
TEST(KeySort, ApplySortedOrderMovesEachItemToItsPlace) {
    std::vector<std::string> items = {"c", "a", "d", "b", "e"};
    std::vector<SortKey> keys;
    for (std::uint32_t i = 0; i < items.size(); ++i)
        keys.push_back(MakeSortKey(items[i], i, true));
    SortKeys(keys, {}, 1);
    std::size_t moves = 0;
    EXPECT_TRUE(ApplySortedOrder(items.data(), keys, [&](std::size_t) { return ++moves, false; }));
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(moves, 4u);  // "e" stays where it is
}

}  // namespace
}  // namespace rivel
