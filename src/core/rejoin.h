#pragma once
// Splitting a record and joining its fields again in one pass: the work of
// every save that converts the separator.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/quoting.h"

namespace rivel {

// Appends to `out` the first `columns` fields of `record` (split at `from` as
// NewCSV splits) joined with `to`, each through QuoteField: the same bytes as
// NewCSV followed by JoinRecord over those fields. Returns the record's field
// count when it is at most `columns`, and columns + 1 when it has more.
std::size_t RejoinRecord(std::string_view record, std::string_view from, std::string_view to,
                         std::size_t columns, const QuoteSettings& settings, std::string& out);

}  // namespace rivel
