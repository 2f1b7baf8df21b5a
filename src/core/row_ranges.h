#pragma once
// A selection of rows kept as blocks, as the grid's selection model keeps it.
#include <cstddef>
#include <initializer_list>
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
// Adds `row` after the rows of `ranges`: the last range grows when it ends just before it.
void AppendRow(RowRanges& ranges, std::size_t row);
// The rows of normalised `from` that are not in `take` (any order, overlapping).
RowRanges SubtractRanges(const RowRanges& from, RowRanges take);

// Chosen rows counted through from 0, `rows[k]` the k-th: either a list (any
// order, repeats kept) or blocks of rows, sorted and merged when made. Ctrl+A
// on ten million rows is then one block, not a list of ten million rows.
class SelectedRows {
public:
    SelectedRows() = default;
    SelectedRows(std::vector<std::size_t> list);  // NOLINT: a list converts
    SelectedRows(RowRanges ranges);               // NOLINT: ranges convert
    SelectedRows(std::initializer_list<std::size_t> list) : list_(list) {}

    bool isRanges() const { return isRanges_; }
    const std::vector<std::size_t>& list() const { return list_; }
    const RowRanges& ranges() const { return ranges_; }
    std::size_t size() const { return isRanges_ ? before_.back() : list_.size(); }
    bool empty() const { return size() == 0; }
    std::size_t operator[](std::size_t k) const;
    // The ranges from the k-th row on (the ranges form only).
    RowRanges rangesFrom(std::size_t k) const;

private:
    std::size_t rangeOf(std::size_t k) const;

    bool isRanges_ = false;
    std::vector<std::size_t> list_;
    RowRanges ranges_;
    std::vector<std::size_t> before_{0};  // rows in the ranges before each range; the total last
};

}  // namespace rivel
