#pragma once
// Adding other files' lines to the open document: Append puts them below the
// records, each forced to the document's field count; Merge puts line k of the
// other file at the end of record k, so its fields become new columns.
//
// Both write nothing to disk and leave the start row and the head lines as
// they are. The other files are read as the loader reads them: a UTF-16 or
// UTF-32 file (by its mark) is decoded, a UTF-8 mark is dropped, and a file
// without mark is read in the document's code page when the document was read
// in one.
#include <cstddef>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/operation_context.h"
#include "core/quoting.h"

namespace rivel {

// What to do with the first lines of each appended file.
enum class FirstLines {
    All,   // keep every line
    Omit,  // drop the first line (a caption line)
    Skip,  // drop the document's start row minus one lines (the file's own head lines)
};

struct AppendResult {
    std::size_t filesAppended = 0;
    std::size_t linesAdded = 0;
    // Files that had no line left to count fields from; they add nothing.
    std::vector<std::string> emptyFiles;
    // The file that could not be read (with its errno), or the one being
    // appended when a stop came. Either way the files before it stay appended
    // and the undo copy leads back to the document before the command.
    std::string failedFile;
    int error = 0;
    bool stopped = false;
};

// Appends `files` in their order, after taking the undo copy. A file whose
// first line has as many fields as the document's first record is added as
// it is (also lines of it with another count); otherwise every line of it is
// split and joined again with exactly that many fields (missing ones empty,
// extra ones dropped), through the quoting rules and the current separator.
// A document without records takes the count of the first file it gets.
// The document is marked modified when lines were added.
AppendResult AppendFiles(CsvDocument& doc, const std::vector<std::string>& files, FirstLines firstLines,
                         const QuoteSettings& quote, OperationContext& context);

struct MergeResult {
    bool merged = false;
    bool emptyFile = false;  // the other file has no lines: nothing changed
    int error = 0;           // errno of a failed read: nothing changed
    bool stopped = false;    // stopped half way: nothing changed
    std::size_t recordsAdded = 0;  // new records for the other file's extra lines
};

// Merges `file` side by side: record k gets the separator and line k of the
// other file; records beyond the other file's lines get as many empty fields
// as its first line has; lines beyond the records become records with as many
// empty fields in front as the document's first record has. Lines are joined
// as text, nothing is re-quoted, so the other file must use the same
// separator. The merged records are built aside: only a complete merge takes
// the undo copy, replaces the records, sets the columns up again from
// record 0 and marks the document modified.
MergeResult MergeFile(CsvDocument& doc, const std::string& file, OperationContext& context);

}  // namespace rivel
