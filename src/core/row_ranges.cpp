/*
 * Keeps row selections as sorted blocks of rows and works on them. NormaliseRanges turns any set
 * of blocks into sorted, merged and clipped form; SubtractRanges needs that form for its `take`
 * list, and SelectedRows applies it when built from blocks. SelectedRows answers "the k-th chosen
 * row" either from a plain list or, in block form, by a binary search over running counts of the
 * rows before each block.
 */
#include "core/row_ranges.h"

#include <algorithm>
#include <limits>

namespace rivel {

// Example with size 10: {5,3} {0,2} {2,2} {9,5} sort to {0,2} {2,2} {5,3} {9,5} and come out as
// {0,4} {5,3} {9,1}. Touching blocks merge because the test below is <=, not <.
RowRanges NormaliseRanges(RowRanges ranges, std::size_t size) {
    std::erase_if(ranges, [size](const RowRange& r) { return r.count == 0 || r.first >= size; });
    std::sort(ranges.begin(), ranges.end(), [](const RowRange& a, const RowRange& b) { return a.first < b.first; });
    RowRanges merged;
    for (const RowRange& r : ranges) {
        // Clipping count to size - first also keeps first + count from overflowing when size is
        // the largest size_t.
        const std::size_t end = r.first + std::min(r.count, size - r.first);
        if (!merged.empty() && r.first <= merged.back().first + merged.back().count)
            merged.back().count = std::max(merged.back().first + merged.back().count, end) - merged.back().first;
        else
            merged.push_back({r.first, end - r.first});
    }
    return merged;
}

std::size_t RowCount(const RowRanges& ranges) {
    std::size_t count = 0;
    for (const RowRange& r : ranges)
        count += r.count;
    return count;
}

void AppendRow(RowRanges& ranges, std::size_t row) {
    if (!ranges.empty() && ranges.back().first + ranges.back().count == row)
        ++ranges.back().count;
    else
        ranges.push_back({row, 1});
}

// `from` must already be sorted, because the cursor into `take` only moves forward. Example: from
// {0,10} with take {3,2} gives {0,3} {5,5}.
RowRanges SubtractRanges(const RowRanges& from, RowRanges take) {
    take = NormaliseRanges(std::move(take), std::numeric_limits<std::size_t>::max());
    RowRanges out;
    auto cut = take.begin();
    for (RowRange r : from) {
        while (r.count > 0) {
            while (cut != take.end() && cut->first + cut->count <= r.first)
                ++cut;
            if (cut == take.end() || cut->first >= r.first + r.count) {
                out.push_back(r);
                break;
            }
            if (cut->first > r.first)
                out.push_back({r.first, cut->first - r.first});
            const std::size_t end = r.first + r.count, cutEnd = cut->first + cut->count;
            // What is left of r past this cut; a count of 0 ends the inner loop.
            r = {std::min(cutEnd, end), end - std::min(cutEnd, end)};
        }
    }
    return out;
}

SelectedRows::SelectedRows(std::vector<std::size_t> list) : list_(std::move(list)) {}

// With blocks {0,4} {5,3} {9,1}, before_ becomes {0,4,7,8}.
SelectedRows::SelectedRows(RowRanges ranges)
    : isRanges_(true), ranges_(NormaliseRanges(std::move(ranges), std::numeric_limits<std::size_t>::max())) {
    before_.reserve(ranges_.size() + 1);
    for (const RowRange& r : ranges_)
        before_.push_back(before_.back() + r.count);
}

// Blocks are never empty after normalising, so before_ strictly rises; for k = 5 above,
// upper_bound finds index 2, giving block 1.
std::size_t SelectedRows::rangeOf(std::size_t k) const {
    // The last range starting at or before the k-th row.
    return std::size_t(std::upper_bound(before_.begin(), before_.end(), k) - before_.begin()) - 1;
}

std::size_t SelectedRows::operator[](std::size_t k) const {
    if (!isRanges_)
        return list_[k];
    const std::size_t i = rangeOf(k);
    // k is not bounds-checked here. Example: k = 5 gives 5 + (5 - 4) = 6.
    return ranges_[i].first + (k - before_[i]);
}

RowRanges SelectedRows::rangesFrom(std::size_t k) const {
    if (k >= size())
        return {};
    const std::size_t i = rangeOf(k);
    // Example: k = 5 gives {6,2}, then {9,1} is copied after it.
    RowRanges out{{ranges_[i].first + (k - before_[i]), ranges_[i].count - (k - before_[i])}};
    out.insert(out.end(), ranges_.begin() + std::ptrdiff_t(i) + 1, ranges_.end());
    return out;
}

}  // namespace rivel
