#include "core/line_sorts.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace rivel {

namespace {

unsigned char foldAZ(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
}

// Quicksort with the middle element as pivot. The pivot is compared by index, and
// the index follows the pivot when a swap moves it, so the pivot never leaves the
// range between i and j:
//   i runs right while line[i] < pivot, j runs left while line[j] > pivot,
//   then they swap and step once each, until they cross.
// The smaller part is sorted by recursion and the larger by the loop, which keeps the
// stack at log2(n) frames whatever the input; the two parts are disjoint, so the
// order in which they are done does not change the result.
template <class Less>
void quickSort(std::vector<std::string_view>& line, std::ptrdiff_t left, std::ptrdiff_t right, Less cmp) {
    while (left < right) {
        std::ptrdiff_t i = left, j = right, p = left + (right - left) / 2;
        do {
            while (cmp(line[i], line[p]) < 0)
                ++i;
            while (cmp(line[j], line[p]) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(line[i], line[j]);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // Now [left, j] and [i, right] remain, each possibly empty.
        if (j - left < right - i) {
            if (left < j)
                quickSort(line, left, j, cmp);
            left = i;
        } else {
            if (i < right)
                quickSort(line, i, right, cmp);
            right = j;
        }
    }
}

template <class Compare>
void sortWith(std::vector<std::string_view>& lines, Compare cmp) {
    if (lines.size() > 1)
        quickSort(lines, 0, static_cast<std::ptrdiff_t>(lines.size()) - 1, cmp);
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
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void SortLinesAscending(std::vector<std::string_view>& lines) { sortWith(lines, CompareLines); }

void SortLinesDescending(std::vector<std::string_view>& lines) {
    sortWith(lines, [](std::string_view a, std::string_view b) { return CompareLines(b, a); });
}

void SortLinesAscendingNoCase(std::vector<std::string_view>& lines) { sortWith(lines, CompareLinesNoCase); }

void SortLinesDescendingNoCase(std::vector<std::string_view>& lines) {
    sortWith(lines, [](std::string_view a, std::string_view b) { return CompareLinesNoCase(b, a); });
}

}  // namespace rivel
