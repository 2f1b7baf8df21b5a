#pragma once
// Writing a part of the document to a file of its own: chosen rows, chosen
// columns or both, in another separator if asked. The document is not changed.
#include <cstddef>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/operation_context.h"
#include "core/quoting.h"
#include "core/row_ranges.h"

namespace rivel {

struct SelectionToSave {
    bool useRows = false;
    SelectedRows rows;  // record indexes in grid order, or the grid's blocks of rows
    bool useColumns = false;
    std::vector<std::size_t> columns;  // column indexes in the order they are written
    std::string separator;             // the separator written (the separator group's choice)
};

struct SaveSelectionResult {
    bool ok = false;                       // the file was written
    bool backupFailed = false;             // "Unable to create backup file": nothing written
    int error = 0;                         // errno of a failed write
    std::string backupName;
    std::vector<std::size_t> writtenRows;  // the records written (their rows lose the selection); not
                                           // listed when the rows were given as blocks
    RowRanges writtenRanges;               // the same as blocks, in the order written
    std::size_t failed = 0;                // records without a chosen column: not written
    long long elapsedMs = 0;
};

// Writes one line per chosen record (every record when rows are not used),
// each ended by CR LF, in the document's file encoding, through the safe write
// (an existing file is kept under its backup name when `backups` > 0).
// With columns, a record's chosen fields are joined with the chosen separator
// through the quoting rule; a record lacking one of them is not written and is
// listed in the context's error list. Rows alone in the records' own separator
// are written as they are held; in another one, all their fields are joined
// again. Neither head lines nor captions are written. On failure nothing is
// left at `path` that was not there, and no row counts as written.
SaveSelectionResult SaveSelection(const CsvDocument& doc, const std::string& path, const SelectionToSave& selection,
                                  const QuoteSettings& quote, int backups, OperationContext& context);

}  // namespace rivel
