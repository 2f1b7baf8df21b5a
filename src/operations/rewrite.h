#pragma once
// The record rewrite shared by every column and cell operation.
//
// An operation names the rows it touches (RowScope), and for each record either
// gives a new line directly (a LineRule) or changes fields (a FieldRule) that
// are then joined again over a record span or a FieldMap. Two forms run it:
//
//   RewriteInPlace  writes each new line back at its index as it goes; a stop
//                   undoes everything or keeps what is done (StopEffect).
//   RebuildAside    builds a complete new list and swaps it in at the end; a
//                   stop drops the new list, so the records are as before.
//
// Both take an undo copy (RewriteInPlace in steps as it goes, RebuildAside at
// the end from the old list), tick the context once per record and end with
// the document marked modified (and the columns set up again when the
// operation changed them). The caller shows RewriteResult::stopText, if any.
//
// Records whose field count does not fit (a field index at or beyond the
// record's own count) are treated as the operation's Misfit says:
//   RecordLevel  the record stays exactly as it was and is listed once
//                ("Row n: record", n counted from 1);
//   FieldLevel   a FieldMap position whose source is missing writes nothing,
//                neither separator nor field; FieldLevelReported lists the
//                record once per such position.
#include <cstddef>
#include <deque>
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

// The three stop texts.
inline constexpr const char* kStoppedUndone = "Stopped by User";            // the records are put back
inline constexpr const char* kStoppedAside = "Stopped by user";             // nothing was written
inline constexpr const char* kStoppedKeptDone = "Proccess stopped by user";  // done records keep their change
inline constexpr const char* kNothingSelected = "Nothing selected";

// Which rows an operation walks.
struct RowScope {
    enum class Kind { AllRows, SelectedRows };
    // Consuming: each processed row is deselected; afterwards the rows not reached
    // stay selected. Collecting: every taken row is selected again at the end.
    enum class Walk { Consuming, Collecting };

    Kind kind = Kind::AllRows;
    Walk walk = Walk::Collecting;
    // Grid rows selected when the command starts: a list walked in its order,
    // or the grid's blocks of rows walked in row order.
    SelectedRows selected;
    bool skipFirstRecord = false;  // leave record 0 (the caption row) out

    static RowScope allRows() { return {}; }
    static RowScope selectedRows(SelectedRows rows, Walk walk);
};

// Which columns a cell operation works on: one column, every column, or the
// checked items of a check list turned into a mask by grid position.
struct ColumnScope {
    enum class Kind { One, AllColumns, CheckedColumns };
    Kind kind = Kind::One;
    std::size_t column = 0;
    std::vector<bool> checked;  // by grid position

    static ColumnScope one(std::size_t c) { return {Kind::One, c, {}}; }
    static ColumnScope allColumns() { return {Kind::AllColumns, 0, {}}; }
    static ColumnScope checkedColumns(std::vector<bool> mask) { return {Kind::CheckedColumns, 0, std::move(mask)}; }

    // Whether field position `p` is in scope; `gridColumns` bounds AllColumns unless
    // `beyondGrid` (a field beyond the grid's columns is never a checked one).
    bool selected(std::size_t p, std::size_t gridColumns, bool beyondGrid = false) const;
};

// The fields a rebuilt line consists of, when no FieldMap says otherwise.
enum class RecordSpan {
    OwnFields,           // every field the splitter returned for the record
    GridColumns,         // positions 0 .. ColumnCount - 1; the surplus is dropped
    FirstRecordPlusOne,  // as many positions as record 0 has fields, plus one
};

// One entry per output position: the index of the source field, or a marker for
// the two parts of a split field.
using FieldMap = std::vector<std::ptrdiff_t>;
inline constexpr std::ptrdiff_t kFirstPart = -1;
inline constexpr std::ptrdiff_t kSecondPart = -2;

// The map that keeps positions 0 .. n - 1 as they are.
FieldMap IdentityMap(std::size_t n);

// The field count of record 0 split with the current separator (0 without records).
std::size_t FirstRecordFieldCount(const CsvDocument& doc);

enum class Misfit { RecordLevel, FieldLevel, FieldLevelReported };

// Gives the new text of one field from its text alone: a view of that text,
// of the operation's own parameters, or of `room` (handed over empty), which
// the rule fills.
using CellRule = std::function<std::string_view(std::string_view text, std::string& room)>;

// The fields of the record being rewritten. Reading a field the record lacks
// throws std::out_of_range, which makes the record fail at record level.
class RecordFields {
public:
    std::size_t count() const { return fields_.size(); }
    bool has(std::size_t i) const { return i < fields_.size(); }
    std::string_view operator[](std::size_t i) const;
    std::size_t row() const { return row_; }

    // Field i becomes `text`, which must outlive the record's rewrite (the
    // operation's own parameters, or a part of another field of this record).
    void set(std::size_t i, std::string_view text);
    // A buffer that becomes field i; fill it after the call. Views taken from the
    // record's fields stay valid while it is filled.
    std::string& replace(std::size_t i);
    // Field i becomes what `rule` gives for its text.
    void change(std::size_t i, const CellRule& rule);
    // The two parts of a split field, written at the FieldMap markers.
    void setParts(std::string_view first, std::string_view second) {
        first_ = first;
        second_ = second;
    }

    // Field at map entry `source` (a field index or a part marker); none when the record lacks it.
    std::optional<std::string_view> source(std::ptrdiff_t source) const;

private:
    friend class FieldRewriter;
    void reset(std::size_t row, std::span<const std::string_view> fields);
    void settle();
    // The first buffer the record has not taken, emptied, for a new text of
    // field i (which must exist); taking it is the caller's.
    std::string& spareBuffer(std::size_t i);

    std::size_t row_ = 0;
    std::vector<std::string_view> fields_;
    std::deque<std::string> buffers_;  // a deque: growing it never moves a buffer
    std::size_t used_ = 0;             // buffers taken by the record
    std::vector<std::pair<std::size_t, std::size_t>> pending_;  // field, buffer
    std::string_view first_, second_;
};

// Changes the fields of one record. Throwing std::out_of_range (by reading a
// missing field) leaves the record unchanged and lists it.
using FieldRule = std::function<void(RecordFields&)>;
// Writes the new line of record `row` into `out` (cleared for it, unless
// InPlaceOptions::ruleAppends); false leaves the record unchanged and lists it.
using LineRule = std::function<bool(std::size_t row, std::string_view line, std::string& out)>;

enum class StopEffect {
    Undo,      // "Stopped by User": the undo copy is put back
    KeepDone,  // "Proccess stopped by user": done records keep their change
};

struct InPlaceOptions {
    RowScope rows;
    StopEffect stop = StopEffect::Undo;
    // After a stop that undid the work the document keeps the modified flag the
    // undo gives it (Delete Columns, Copy Column, Edit Column) instead of the one it had before.
    bool stopLeavesModified = false;
    bool clearsErrorList = true;
    bool changesColumns = false;  // the columns are set up again from record 0 at the end
    // The rule only appends its line to `out` (it never clears, assigns or
    // reads what `out` held before): it then writes straight into the output
    // of its chunk of records instead of a buffer of its own that is copied there.
    bool ruleAppends = false;
};

struct RewriteResult {
    bool ran = false;             // false: a precondition refused the command and nothing changed
    std::string message;          // the refusal or notice to show (information box), or empty
    bool warning = false;         // show `message` as a warning instead
    std::size_t processed = 0;    // records walked
    std::size_t failed = 0;       // records or positions that did not fit
    bool stopped = false;
    std::string stopText;         // shown when stopped
    bool columnsChanged = false;  // the columns were set up again (or, stopped, by the undo)
    std::vector<std::size_t> selectionAfter;  // rows selected afterwards (selected-rows runs from a list)
    RowRanges selectionAfterRanges;           // the same for rows selected as blocks
    long long elapsedMs = 0;
};

// A refusal: nothing ran, `text` is shown.
RewriteResult refused(std::string text, bool warning = false);

// The in-place rewrite with a rule that builds whole lines. The rule runs on
// chunks of records on every core (see core/record_chunks.h), so it must be a
// pure function of its record and the operation's options; the records, the
// error list and the stop effects are those of a record-by-record walk. Stopped with
// StopEffect::Undo, the records, the columns and (unless stopLeavesModified) the
// modified flag are as before the command and the undo copy is used up; with
// KeepDone the records walked keep their change and the undo copy stays.
RewriteResult RewriteInPlace(CsvDocument& doc, const InPlaceOptions& options, const LineRule& rule,
                             OperationContext& context);

// Turns a FieldRule into a LineRule: split with the current separator, apply the
// rule (if any), join the output positions. The rewriter may run on several
// threads at once (its scratch space is per thread); what it counts and lists
// reaches misfits() and the context in record order. Without a map the positions are the
// identity over `span`. With a map they are the map's entries, except for the
// span OwnFields, where they run over the record's own field count (at least
// the map's size) and the positions beyond the map keep their own field.
class FieldRewriter {
public:
    FieldRewriter(const CsvDocument& doc, const QuoteSettings& quote, RecordSpan span, FieldMap map,
                  Misfit misfit, FieldRule rule, OperationContext& context);
    bool operator()(std::size_t row, std::string_view line, std::string& out);
    // Map positions whose source field was missing (FieldLevel misfits).
    std::size_t misfits() const { return misfits_; }
    // The rule only changes field `field` as `rule` does (a record lacking the
    // field is the FieldRule's to decide): a record is not split; the fields on
    // either side of that one are copied around its new text, put in their
    // written form where they do not stand in it. Over the grid's columns that
    // takes a record with as many fields as the grid.
    void touchesOnly(std::size_t field, CellRule rule) {
        onlyField_ = field;
        cellRule_ = std::move(rule);
    }
    LineRule asLineRule() {
        return [this](std::size_t row, std::string_view line, std::string& out) { return (*this)(row, line, out); };
    }

private:
    QuoteSettings quote_;
    std::string separator_;
    RecordSpan span_;
    FieldMap map_;
    Misfit misfit_;
    FieldRule rule_;
    OperationContext& context_;
    std::size_t gridColumns_;
    std::size_t misfits_ = 0;
    std::optional<std::size_t> onlyField_;
    CellRule cellRule_;
    bool identityMap_ = false;  // no map given: the positions are the span's

    bool oneField(std::string_view line, std::string& out);
    bool settleMissing(std::size_t row, std::string_view line, std::size_t missing);
};

// With a separator of one character (not the quote) and without double-quote
// mode, the rewriter copies a run of fields that the rule left alone and that
// already stand in the line as QuoteField writes them (no quote, and with
// trimming no byte of code 32 or less at either end) as one slice of the line,
// separators included. Tests switch that off to compare with the field-by-field
// join; returns the setting it replaces.
bool SetUntouchedFieldsCopied(bool on);

// Field rewrite in place: the common form of the cell and column operations.
RewriteResult RewriteFieldsInPlace(CsvDocument& doc, const InPlaceOptions& options, const QuoteSettings& quote,
                                   RecordSpan span, FieldMap map, Misfit misfit, FieldRule rule,
                                   OperationContext& context);

// RewriteFieldsInPlace over the grid's columns, the fields at `positions`
// changed by `rule` (a position the record lacks is the misfit's to decide).
RewriteResult RewriteGridCellsInPlace(CsvDocument& doc, const InPlaceOptions& options, const QuoteSettings& quote,
                                      const std::vector<std::size_t>& positions, Misfit misfit, CellRule rule,
                                      OperationContext& context);

// RewriteFieldsInPlace over the records' own fields, field `field` changed by
// `rule`; a record that lacks the field fails at record level.
RewriteResult RewriteOneFieldInPlace(CsvDocument& doc, const InPlaceOptions& options, const QuoteSettings& quote,
                                     std::size_t field, CellRule rule, OperationContext& context);

// The rebuild aside: every record is rebuilt over its own field count (at
// least the map's size) with `map` (positions beyond the map keep their field) into a new list that
// replaces the records at the end, followed by the column set-up. Missing
// source fields are listed once per position. A stop ("Stopped by user")
// drops the new list.
RewriteResult RebuildAside(CsvDocument& doc, const FieldMap& map, const QuoteSettings& quote,
                           OperationContext& context);

// The end of a command that changed the column structure: the columns are set
// up from record 0 and the document is marked modified.
void FinishColumnChange(CsvDocument& doc);

}  // namespace rivel
