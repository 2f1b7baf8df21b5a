/*
 * Turns a raw list of row blocks into sorted, disjoint blocks clipped to `size`, so RowCount can
 * sum them without counting a row twice.
 */
#include "operations/row_ranges.h"

#include <algorithm>

namespace rivel {

RowRanges NormaliseRanges(RowRanges ranges, std::size_t size) {
    std::erase_if(ranges, [size](const RowRange& r) { return r.count == 0 || r.first >= size; });
    std::sort(ranges.begin(), ranges.end(), [](const RowRange& a, const RowRange& b) { return a.first < b.first; });
    RowRanges merged;
    for (const RowRange& r : ranges) {
        // The clip keeps a block inside the rows: first 8 and count 5 with size 10 give end 10,
        // not 13, and first + count can never overflow.
        const std::size_t end = r.first + std::min(r.count, size - r.first);
        // Touching blocks merge too: {2,3} then {5,1} gives {2,4}, since 5 equals the previous
        // end.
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

}  // namespace rivel
