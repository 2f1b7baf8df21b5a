#pragma once
// The four whole-line sorts: ascending or descending, with or without regard to
// letter case. Each is an in-place quicksort over the record views (one
// RecordList::views()), so equal lines may change order.
#include <string_view>
#include <vector>

namespace rivel {

// Byte order; a text sorts before every longer text it is a prefix of.
int CompareLines(std::string_view a, std::string_view b);
// The same after folding "a" to "z" to upper case.
int CompareLinesNoCase(std::string_view a, std::string_view b);

void SortLinesAscending(std::vector<std::string_view>& lines);
void SortLinesDescending(std::vector<std::string_view>& lines);
void SortLinesAscendingNoCase(std::vector<std::string_view>& lines);
void SortLinesDescendingNoCase(std::vector<std::string_view>& lines);

}  // namespace rivel
