#pragma once
// Removing duplicate records (the first of equal keys stays) and blank lines.
//
// The key of a record is its whole line, or its key columns' fields joined
// with nothing between them. Keys are equal when they are equal ignoring
// letter case by the display encoding's rules: Unicode case folding for UTF-8,
// the code page's own letters for a single-byte code page. So "Smith" and
// "SMITH" are one key, and so are "ab" + "c" and "a" + "bc".
#include <cstddef>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/encoding.h"
#include "core/operation_context.h"

namespace rivel {

struct DuplicateOptions {
    bool allColumns = true;
    std::vector<std::size_t> keyColumns;  // in column order; used without allColumns
    Encoding encoding;                    // for letter case
    bool keepDuplicateLines = false;      // fill DuplicatesResult::duplicateLines
    bool takeUndoCopy = true;             // the command-line tool has no undo
};

struct DuplicatesResult {
    bool noKeyColumns = false;  // "There are no columns selected": nothing ran
    bool stopped = false;       // nothing removed; the modified flag is as before
    std::size_t removed = 0;
    // The removed lines in file order, when asked for (views sharing the records' buffers).
    RecordList duplicateLines;
    // Lines lacking a key column, "Row i: line" with i counted from 0. Their
    // missing fields count as empty texts.
    std::vector<std::string> shortLines;
};

// Removes every record whose key equals an earlier record's key. Takes the undo
// copy first (when asked). The records change only when the run was not stopped
// and found a duplicate; the document is then marked modified.
DuplicatesResult RemoveDuplicates(CsvDocument& doc, const DuplicateOptions& options, OperationContext& context);

// Where the duplicates go when no name is fixed: "duplicates.csv" in `folder`,
// or the first of "duplicates_dup1.csv", "duplicates_dup2.csv", ... that does
// not exist there. `folder` ends with "/" (or is empty for the current folder).
std::string DuplicatesFileName(const std::string& folder);

// Writes the duplicate lines, each ended by CR LF, through the safe write (no backup).
// False when the file could not be written.
bool WriteDuplicatesFile(const std::string& path, const RecordList& lines);

// Removes the lines of length 0 (a line of spaces or separators is not blank).
// Marks the document modified when one was removed; takes no undo copy and
// has no stop. Returns how many were removed.
std::size_t RemoveBlankLines(CsvDocument& doc, OperationContext& context);

}  // namespace rivel
