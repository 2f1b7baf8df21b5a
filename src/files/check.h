#pragma once
// Checking that every record has as many fields as the first, and repairing
// those that do not.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document.h"
#include "core/operation_context.h"
#include "core/quoting.h"

namespace rivel {

struct CheckReport {
    std::vector<std::string> lines;  // the report text, line by line
    std::size_t errors = 0;          // records whose field count differs from the first
    std::size_t expected = 0;        // the first record's field count
    bool repaired = false;           // repair mode changed records
    bool stopped = false;            // the pass was stopped: the report is as far as it got
    std::size_t stoppedAt = 0;       // stopped: the record the stop came at (those before it were walked)
};

// Walks every record. With `repair`, a longer record is cut to the first
// record's field count and a shorter one padded with empty fields, both joined
// again through QuoteField; records with the right count keep their text.
// Repair takes no undo copy; it marks the document modified. `createdAt` is
// the date and time for the report's last line.
CheckReport CheckRecords(CsvDocument& doc, bool repair, const QuoteSettings& quote,
                         const std::string& createdAt, OperationContext& context);

// The row a line of an error list names: its words split at spaces (quotes
// as in records), the second word a number followed by ":", as in "Row 12: a,b"
// or "line 7: a,b [with: 2 columns]" (12 and 7, counted from 1). None otherwise.
std::optional<std::size_t> RowNamedInLine(std::string_view line);

// The current date and time in the user's short date and long time format.
std::string reportTimestamp();

}  // namespace rivel
