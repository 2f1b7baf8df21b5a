#pragma once
// The conversions of the import wizard: they turn the lines of a text file the
// editor cannot open directly into delimited records. Each takes the source's
// lines (the import list) and returns the records, the separator and the line
// the columns are set up from; FinishImport hands them to the document and
// writes the target file.
//
// Positions count characters of the display encoding, from 1.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document.h"
#include "core/encoding.h"
#include "core/operation_context.h"
#include "core/quoting.h"
#include "core/record_list.h"
#include "files/safe_write.h"

namespace rivel {

enum class ImportError {
    None,
    SelectRows,   // "Please select row(s)": no start or separator row, or one past the lines
    FixedLength,  // "An error occured, set the correct separator try again"
};

struct ImportResult {
    ImportError error = ImportError::None;
    RecordList records;
    std::string separator;
    std::string firstLine;                  // the columns are set up from it
    bool fixedLength = false;
    std::vector<long long> positions;       // the positions a fixed-length import cut at
};

// Kind 0, "with Delimiters": the lines from `startRow` on, unchanged.
ImportResult ImportDelimited(const RecordList& lines, long long startRow, const std::string& separator);

// Kind 1, "without Delimiters": a space is inserted into every line at each of
// `positions` in increasing order (each shifting the rest of the line), and the
// space is the separator. The first line is `firstLine` when given (the marked
// row, trimmed), else the first converted record.
ImportResult InsertSeparatorSpaces(const RecordList& lines, long long startRow, const std::vector<long long>& positions,
                                   std::optional<std::string> firstLine, const Encoding& display);
// The positions of kind 1: where the marked row, trimmed, holds a space.
std::vector<long long> SpacePositions(std::string_view separatorRow, const Encoding& display);

// Kind 2, "Fixed Length Fields": every line is cut into fields at `positions`
// (those of the separator characters in a row that holds them, so each
// position is moved back by the number of separators before it); each field is
// trimmed, quoted for `separator` and joined with it. The first line is
// `firstLine` when given (the marked row), else the first converted record.
ImportResult SplitFixedFields(const RecordList& lines, long long startRow, const std::string& separator,
                              const std::vector<long long>& positions, std::optional<std::string> firstLine,
                              const QuoteSettings& quote, const Encoding& display, OperationContext& context);
// The positions of the "Manual" tab: every position of `separator` in the row; none when it has none.
std::optional<std::vector<long long>> MarkedPositions(std::string_view separatorRow, const std::string& separator,
                                                      const Encoding& display);
// The positions of the "Template" tab, as typed: numbers between single spaces
// ("1 45 60"); none when a part is no whole number (two spaces, letters) or there is none.
std::optional<std::vector<long long>> TemplatePositions(std::string_view text);
// One line cut the fixed-length way, before trimming and quoting.
std::vector<std::string_view> CutFixedFields(std::string_view line, const std::vector<long long>& positions,
                                             const Encoding& display);

// The end of kinds 0 to 2: the document becomes `target` with the imported
// records (columns from the first line, not modified, no head lines, no undo;
// the fixed-length origin and positions set for kind 2), and the records are
// written to `target` with CR LF, safely, keeping `backups` of an existing file.
// When the write fails the document keeps the records, marked modified, so
// they can be saved elsewhere.
WriteResult FinishImport(CsvDocument& doc, const std::string& target, ImportResult imported, int backups);

// Kind 3, "crippled CSV File": line `index` (from 0) of the source file is
// replaced by `line` and the file written back to `target` (the source itself
// in the window) safely: a temporary file, flushed, renamed over it, with
// `backups` of the old one. A line beyond the file's end is refused
// (SelectRows) and nothing is written.
struct CrippledFixResult {
    ImportError error = ImportError::None;
    WriteResult written;
    int readError = 0;  // errno when the source could not be read
};
CrippledFixResult FixCrippledRow(const std::string& source, const std::string& target, std::size_t index,
                                 std::string_view line, int backups,
                                 const std::function<ssize_t(int, const void*, std::size_t)>& write = {});

}  // namespace rivel
