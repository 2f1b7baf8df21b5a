#pragma once
// Sorting keys that carry the index of their record: the column sort's and the
// global sort's pass that orders the keys.
//
// The order is the line sorts' quicksort (middle element as pivot, not stable),
// step for step: the same comparisons give the same result, so records with
// equal keys end up exactly where that quicksort puts them. Two things make it
// faster without changing a single comparison's outcome:
//   - each key holds its first eight bytes (case-folded when the sort ignores
//     case) as a big-endian number, so most comparisons never touch the record;
//   - after a partition the two parts are disjoint, so big parts are sorted on
//     threads of their own; what each part becomes does not depend on when.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rivel {

struct SortKey {
    std::uint64_t prefix = 0;     // the first 8 bytes, zero-padded, big-endian
    const char* data = nullptr;   // the whole key; read only past the first 8 bytes
    std::uint32_t size = 0;
    std::uint32_t index = 0;      // the record's position before the sort

    std::string_view text() const { return {data, size}; }
};

struct KeyOrder {
    bool ascending = true;
    bool caseSensitive = true;  // off: "a" to "z" compare as "A" to "Z"
};

// A key for `text`, which must outlive the sort unless it is 8 bytes or shorter
// (those are compared through the prefix alone). Keys longer than 4 GiB are cut there.
SortKey MakeSortKey(std::string_view text, std::uint32_t index, bool caseSensitive);

// -1, 0 or 1, as CompareLines / CompareLinesNoCase give for the two texts.
int CompareSortKeys(const SortKey& a, const SortKey& b, bool caseSensitive);

// Sorts in place. `threads` 0 takes the machine's cores; 1 sorts on the caller's thread only.
void SortKeys(std::vector<SortKey>& keys, KeyOrder order, unsigned threads = 0);

// Puts `items` (as many as there are keys) in the sorted order: items[i] becomes the item at keys[i].index.
// Moves each item once, in place; `keys` is used up (its indexes are overwritten).
// `moved` is called after each item placed and may return true to stop early;
// the items are then in a mixed order the caller must restore.
template <class T, class OnMoved>
bool ApplySortedOrder(T* items, std::vector<SortKey>& keys, OnMoved moved) {
    std::size_t done = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].index == i)
            continue;
        T first = items[i];  // each cycle i -> keys[i].index -> ... comes back to i
        std::size_t j = i;
        for (;;) {
            const std::size_t from = keys[j].index;
            keys[j].index = std::uint32_t(j);
            if (from == i) {
                items[j] = first;
                break;
            }
            items[j] = items[from];
            j = from;
            if (moved(++done))
                return false;
        }
        if (moved(++done))
            return false;
    }
    return true;
}

}  // namespace rivel
