#pragma once
// Searching: the global search over stored lines and the column search, which
// finds or replaces text in one column.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/document.h"
#include "core/encoding.h"
#include "core/operation_context.h"
#include "core/quoting.h"

namespace rivel {

// The next line from `start` on whose stored text (separators and quotes
// included) holds `text`; never one for an empty text. Ticks once per line;
// a stop ends the search with nothing found.
std::optional<std::size_t> FindNextLine(const RecordList& records, std::size_t start, std::string_view text,
                                        bool caseSensitive, OperationContext& context);

// The column search's cell test: an empty `find` matches the empty cell only;
// otherwise equality ("Exact") or containment, with or without regard to the
// case of "a" to "z".
bool CellMatches(std::string_view cell, std::string_view find, bool exact, bool caseSensitive);

struct ColumnSearch {
    std::size_t column = 0;
    std::string find;         // S
    std::string replacement;  // R
    bool exact = false;
    bool caseSensitive = false;
    bool replaceAll = false;
};

struct ColumnSearchResult {
    std::optional<std::size_t> found;  // without replaceAll: the first matching row
    std::size_t replaced = 0;          // with replaceAll: rows rewritten
    std::optional<std::size_t> lastReplaced;
    std::size_t unreadable = 0;        // rows without the column, listed as "Row n: line"
    bool stopped = false;
    std::size_t stoppedAt = 0;         // stopped: the row the stop came at (the rows before it were walked)
};

// The line with the column's field replaced and every field quoted again and
// joined with `separator`: the field becomes `replacement` when `find` is
// empty, otherwise every occurrence of `find` in it, ignoring letter case, is
// replaced. None when the line has no such column.
std::optional<std::string> ReplaceInLine(std::string_view line, const ColumnSearch& search,
                                         const std::string& separator, const QuoteSettings& quote,
                                         const Encoding& encoding);

// Walks the rows from `startRow`: without replaceAll it stops at the first
// match; with it, it rewrites every matching row and marks the document
// modified when it rewrote one. Ticks once per row and honours a stop.
ColumnSearchResult RunColumnSearch(CsvDocument& doc, const ColumnSearch& search, std::size_t startRow,
                                   const QuoteSettings& quote, const Encoding& encoding, OperationContext& context);

}  // namespace rivel
