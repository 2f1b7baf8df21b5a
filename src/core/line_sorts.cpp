/*
 * Implements byte-order and case-folding line comparisons and the four whole-line sorts. Each sort
 * builds one SortKey per line, holding the line's original position. It orders those keys on the
 * calling thread with SortKeys, then moves the views into that order in place with
 * ApplySortedOrder, whose callback never asks to stop early.
 */
#include "core/line_sorts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/key_sort.h"

namespace rivel {

namespace {

unsigned char foldAZ(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Only ASCII lowercase is folded, 'q' (113) becoming 'Q' (81); bytes 128 and up are left as
    // they are.
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
}

// The key sort is the one quicksort; the lines are put in its order afterwards.
void sortWith(std::vector<std::string_view>& lines, KeyOrder order) {
    std::vector<SortKey> keys;
    keys.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        keys.push_back(MakeSortKey(lines[i], std::uint32_t(i), order.caseSensitive));
    // A thread count of 1 keeps the whole sort on the caller's thread.
    SortKeys(keys, order, 1);
    ApplySortedOrder(lines.data(), keys, [](std::size_t) { return false; });
}

}  // namespace

int CompareLines(std::string_view a, std::string_view b) {
    const int c = a.compare(b);  // char_traits<char> compares bytes as unsigned
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareLinesNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned char x = foldAZ(a[k]), y = foldAZ(b[k]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the common bytes match, the shorter text sorts first: "ab" before "aBc".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void SortLinesAscending(std::vector<std::string_view>& lines) { sortWith(lines, {true, true}); }

void SortLinesDescending(std::vector<std::string_view>& lines) { sortWith(lines, {false, true}); }

void SortLinesAscendingNoCase(std::vector<std::string_view>& lines) { sortWith(lines, {true, false}); }

void SortLinesDescendingNoCase(std::vector<std::string_view>& lines) { sortWith(lines, {false, false}); }

}  // namespace rivel
