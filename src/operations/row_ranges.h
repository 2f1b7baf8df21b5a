#pragma once
// A selection of rows kept as blocks, as the grid's selection model keeps it.
#include <cstddef>
#include <vector>

namespace rivel {

// Rows first .. first + count - 1.
struct RowRange {
    std::size_t first = 0;
    std::size_t count = 0;
    friend bool operator==(const RowRange&, const RowRange&) = default;
};
using RowRanges = std::vector<RowRange>;

// Sorted, overlapping or touching ranges merged, cut at `size`, empty ones dropped.
RowRanges NormaliseRanges(RowRanges ranges, std::size_t size);
// The number of rows the ranges hold (after NormaliseRanges: each row once).
std::size_t RowCount(const RowRanges& ranges);

}  // namespace rivel
