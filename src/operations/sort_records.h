#pragma once
// The two sorts of the records list: by the text of one column (three passes:
// take the keys, sort them, put the records in their order) and by the whole
// stored line. Both compare text, never numbers, and leave the caption row in
// place when the captions come from the start row.
#include <cstddef>
#include <functional>

#include "core/document.h"
#include "core/key_sort.h"
#include "core/operation_context.h"

namespace rivel {

enum class SortPass { TakingKeys = 1, SortingKeys = 2, Reordering = 3 };
using SortPassHook = std::function<void(SortPass)>;

struct SortOptions {
    KeyOrder order;
    // The window keeps an undo copy; the command-line tool, which cannot undo,
    // saves the copy's 16 bytes a record. Without it a stop request is ignored.
    bool takeUndoCopy = true;
    unsigned threads = 0;  // for the key sort; 0: every core
};

struct SortResult {
    bool stopped = false;  // the records are as before and the modified flag is as it was
    long long elapsedMs = 0;
};

// Orders the records by field `column` (a line without it has the empty key).
// Stops are honoured in passes 1 and 3 only; a finished sort marks the
// document modified.
SortResult ColumnSort(CsvDocument& doc, std::size_t column, const SortOptions& options, OperationContext& context,
                      const SortPassHook& pass = {});

// Orders the records by their whole stored lines, in one go: no stop.
SortResult GlobalSort(CsvDocument& doc, const SortOptions& options);

}  // namespace rivel
