#pragma once
// Commands that change whole records by row: delete and move the selected
// records, copy and paste them as clipboard text, drag one row to another
// place, edit one cell in place, and write back what the record editor holds.
//
// Rows are indexes into doc.Records (grid row i is line i). Lines are copied,
// pasted and moved as raw bytes; only the cell edit and the record editor split
// and join a record, and they re-quote every field, not only the changed one.
//
// None of these talks to the user. The window asks its questions first
// ("Sure to delete ...?"), then calls in here, then shows what the result says.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/document.h"
#include "core/operation_context.h"
#include "core/quoting.h"
#include "core/row_ranges.h"

namespace rivel {

// The stage a delete or a move has reached, so the window can caption its gauge.
enum class RecordEditPhase {
    Gathering,         // walking the selection; Stop is honoured here only
    Deleting,
    MovingFirstPass,   // taking the moved lines out
    MovingSecondPass,  // putting them in at the top or the bottom
};
using PhaseHook = std::function<void(RecordEditPhase)>;

struct DeleteRecordsResult {
    bool nothingSelected = false;
    // Stopped while gathering: nothing was deleted and the undo copy taken at
    // the start was dropped again, so Undo has nothing to undo.
    bool stopped = false;
    std::size_t deleted = 0;
    bool allDeleted = false;  // the records list is empty now
};

// Deletes the `selected` rows (any order; repeats and rows past the end are
// ignored). Takes the undo copy first. One pass over the list, so deleting
// many rows of a long list is not quadratic.
DeleteRecordsResult DeleteRecords(CsvDocument& doc, std::vector<std::size_t> selected,
                                  OperationContext& context, const PhaseHook& phase = {});

enum class MoveTarget { Top, Bottom };

struct MoveRecordsResult {
    bool nothingSelected = false;
    bool stopped = false;  // as for DeleteRecords: nothing moved, no undo copy
    std::size_t moved = 0;
};

// Moves the `selected` rows to the top or the bottom, keeping their order.
MoveRecordsResult MoveRecords(CsvDocument& doc, std::vector<std::size_t> selected, MoveTarget target,
                              OperationContext& context, const PhaseHook& phase = {});

// The clipboard text of the selected lines in row order, each followed by CR LF.
// Empty when nothing is selected.
std::string CopyRecordsText(const CsvDocument& doc, std::vector<std::size_t> selected);

// ---- the same on ranges of rows, as the grid keeps its selection ----
//
// The range forms give what the row lists holding every row of the ranges give
// (result, records, undo copy, phases, the ticks of the gathering), in time
// that grows with the number of ranges and the lines moved: Ctrl+A then Delete
// on millions of rows builds no list of every row.

DeleteRecordsResult DeleteRecordRanges(CsvDocument& doc, RowRanges selected, OperationContext& context,
                                       const PhaseHook& phase = {});
MoveRecordsResult MoveRecordRanges(CsvDocument& doc, RowRanges selected, MoveTarget target,
                                   OperationContext& context, const PhaseHook& phase = {});
std::string CopyRecordRangesText(const CsvDocument& doc, RowRanges selected);

// Clipboard text cut into lines at CR, LF or CR LF; a final line break does not
// make an empty last line ("a\r\nb\r\n" is a, b; "a\n\nb" is a, "", b).
std::vector<std::string_view> ClipboardLines(std::string_view text);

enum class PastePlace { AtCursor, BelowCursor };

struct PasteResult {
    std::size_t pasted = 0;
    std::size_t firstRow = 0;  // where the first pasted line now is
};

// Inserts the lines of `text` as they are (neither split nor checked) at
// `cursorRow` or just below it, in clipboard order. Takes the undo copy and
// marks the document modified when anything is pasted.
PasteResult PasteRecords(CsvDocument& doc, std::string_view text, std::size_t cursorRow, PastePlace place);

// Takes line `from` out and puts it in at `to`; the lines between shift by one.
// False (nothing changes) when from == to or either lies past the last line.
// No undo copy is taken.
bool DragRecord(CsvDocument& doc, std::size_t from, std::size_t to);

// The cell edit could not replace the field: the line has no field `column`.
struct CellBeyondLine {
    std::size_t row;
    std::size_t column;
    std::size_t fieldCount;
};

// Splits line `row`, replaces field `column` by `text`, and joins every field
// again through the quoting rule. No undo copy is taken. On error the line is
// unchanged.
std::optional<CellBeyondLine> EditCell(CsvDocument& doc, std::size_t row, std::size_t column,
                                       std::string_view text, const QuoteSettings& quote);

// The grid shows every column of every row: line `row`, which splits into
// `fieldCount` fields, fewer than the grid has columns, gets one separator
// appended for each missing field, and the document counts as changed. A line
// the padding cannot help (it ends inside an open quote, so the separators
// would be quoted) is left alone: padding it at every showing would grow it
// without end. True when the line was padded.
bool PadShortRecord(CsvDocument& doc, std::size_t row, std::size_t fieldCount);

// ---- the record editor's side ----

enum class EditorMode { Edit, Insert, Add };

// The fields of line `row` for `columns` boxes: fields the line lacks are empty,
// fields past the last column are left out.
std::vector<std::string> RecordFields(CsvDocument& doc, std::size_t row, std::size_t columns);

struct ApplyRecordResult {
    std::size_t row = 0;         // the line written
    bool recaptioned = false;    // current index 0: the captions were read again
    std::optional<CaptionRowTooShort> captionError;
};

// Joins `fields` through the quoting rule and, by mode, replaces line
// `currentIndex` (Edit), inserts it there (Insert) or appends it (Add). Marks
// the document modified; re-captions the columns when `currentIndex` is 0.
// An Edit index past the last line, or an Insert index past the end, writes at
// the end instead of failing.
ApplyRecordResult ApplyRecord(CsvDocument& doc, EditorMode mode, std::size_t currentIndex,
                              std::span<const std::string> fields, const QuoteSettings& quote);

}  // namespace rivel
