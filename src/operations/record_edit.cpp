/*
 * Carries out row-level edits on a document's record list, mostly by moving the line views in
 * `doc.Records.views()` rather than rewriting text. Delete and move share one path: `start`
 * normalises the selection, takes the undo copy and runs the stoppable gathering ticks. The
 * `removeRows` overload for the selection's type then compacts the views, and the public functions
 * only instantiate these templates for row lists or ranges. Copy, paste and drag work on the views
 * directly. The cell edit, short-line padding and record editor split lines with NewCSV and join
 * them through JoinRecord. Each command that changes the document calls markModified.
 */
#include "operations/record_edit.h"

#include <algorithm>

#include "core/line_scan.h"

namespace rivel {

namespace {

// Sorted, without repeats, without rows past the end.
void normalise(std::vector<std::size_t>& rows, std::size_t size) {
    // Sorting must come before unique, which drops only adjacent repeats. Example: rows {5,2,5,9}
    // with size 6 sort to {2,5,5,9}, become {2,5,9}, and the lower_bound of 6 cuts 9, leaving
    // {2,5}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::lower_bound(rows.begin(), rows.end(), size), rows.end());
}

void normalise(RowRanges& ranges, std::size_t size) { ranges = NormaliseRanges(std::move(ranges), size); }

// These overloads let the templates below count either selection form.
std::size_t selectedCount(const std::vector<std::size_t>& rows) { return rows.size(); }
std::size_t selectedCount(const RowRanges& ranges) { return RowCount(ranges); }

void announce(const PhaseHook& phase, RecordEditPhase p) {
    if (phase)
        phase(p);
}

// The start that delete and move share: the undo copy, then one pass over the
// selection that yields per row (the rows come out in ascending order, as the
// window's gathering gives them). False when a stop came first; the undo copy
// is then dropped again, and since nothing was touched the modified flag stays.
bool gather(CsvDocument& doc, std::size_t count, OperationContext& context, const PhaseHook& phase) {
    // The undo copy comes before any tick, so a stop during the loop can discard it before the
    // records have been touched.
    doc.TakeUndoCopy();
    announce(phase, RecordEditPhase::Gathering);
    // A true tick is the only point at which a stop is honoured; the later phases ignore what tick
    // returns.
    for (std::size_t done = 0; done < count; ++done)
        if (context.tick(done, count)) {
            doc.DiscardUndoCopy();
            return false;
        }
    return true;
}

// Normalises the selection and gathers it; false (and the result says why) when
// there is nothing to do: nothing selected, or a stop while gathering.
template <class Selection, class Result>
bool start(CsvDocument& doc, Selection& selected, OperationContext& context, const PhaseHook& phase,
           Result& result) {
    // Every later step needs a sorted, in-range selection without repeats, so this normalising
    // comes first.
    normalise(selected, doc.Records.size());
    if (selected.empty()) {
        result.nothingSelected = true;
        return false;
    }
    if (!gather(doc, selectedCount(selected), context, phase)) {
        result.stopped = true;
        return false;
    }
    return true;
}

// Removes the lines at the sorted indexes `rows` in one pass over the views;
// the removed views are appended to `removed` when given.
void removeRows(RecordList& records, const std::vector<std::size_t>& rows, OperationContext& context,
                std::vector<std::string_view>* removed) {
    auto& views = records.views();
    // `next` walks the sorted rows while `write` compacts the kept views. Example: views a b c d
    // with rows {1,3} keep a, drop b, move c to slot 1, drop d, and resize to a c. A repeated row
    // would leave `next` stuck, so the rows must be normalised.
    std::size_t next = 0, write = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (next < rows.size() && rows[next] == i) {
            if (removed)
                removed->push_back(views[i]);
            context.tick(next, rows.size());  // no stop once the work has begun
            ++next;
            continue;
        }
        views[write++] = views[i];
    }
    views.resize(write);
}

// The same for normalised ranges: the kept lines between them move down a
// block at a time. Ticks once per range.
void removeRows(RecordList& records, const RowRanges& ranges, OperationContext& context,
                  std::vector<std::string_view>* removed) {
    auto& views = records.views();
    if (ranges.empty())
        return;
    const std::size_t total = RowCount(ranges);
    // The lines before the first range never move, so writing starts at its first row.
    auto write = views.begin() + std::ptrdiff_t(ranges.front().first);
    std::size_t done = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const auto first = views.begin() + std::ptrdiff_t(ranges[i].first);
        const auto last = first + std::ptrdiff_t(ranges[i].count);
        // The removed views are saved before the copy below, which may overwrite the slots they
        // occupy.
        if (removed)
            removed->insert(removed->end(), first, last);
        done += ranges[i].count;
        context.tick(done, total);  // no stop once the work has begun
        // Each range ends at the start of the next, or at the end for the last one. Example: 10
        // views with ranges {2,3} and {7,1} copy 5..6 to 2..3, then 8..9 to 4..5, and erase from
        // 6. The ranges must be ascending and must not overlap.
        const auto keptEnd = i + 1 < ranges.size() ? views.begin() + std::ptrdiff_t(ranges[i + 1].first) : views.end();
        write = std::copy(last, keptEnd, write);
    }
    views.erase(write, views.end());
}

template <class Selection>
DeleteRecordsResult deleteSelected(CsvDocument& doc, Selection& selected, OperationContext& context,
                                   const PhaseHook& phase) {
    DeleteRecordsResult result;
    if (!start(doc, selected, context, phase, result))
        return result;
    announce(phase, RecordEditPhase::Deleting);
    removeRows(doc.Records, selected, context, nullptr);
    // The count is that of the normalised selection, so repeats and rows past the end are not
    // counted.
    result.deleted = selectedCount(selected);
    result.allDeleted = doc.Records.empty();
    doc.observer().rowCountChanged();
    doc.markModified();
    return result;
}

template <class Selection>
MoveRecordsResult moveSelected(CsvDocument& doc, Selection& selected, MoveTarget target, OperationContext& context,
                               const PhaseHook& phase) {
    MoveRecordsResult result;
    if (!start(doc, selected, context, phase, result))
        return result;
    announce(phase, RecordEditPhase::MovingFirstPass);
    std::vector<std::string_view> moved;
    moved.reserve(selectedCount(selected));
    // The moved views come out in ascending row order, which keeps their relative order at the
    // target.
    removeRows(doc.Records, selected, context, &moved);

    announce(phase, RecordEditPhase::MovingSecondPass);
    auto& views = doc.Records.views();
    const auto at = target == MoveTarget::Top ? views.begin() : views.end();
    views.insert(at, moved.begin(), moved.end());
    // These ticks only report progress: the lines are already in place.
    for (std::size_t done = 0; done < moved.size(); ++done)
        context.tick(done, moved.size());
    result.moved = moved.size();
    doc.observer().rowCountChanged();
    doc.markModified();
    return result;
}

}  // namespace

DeleteRecordsResult DeleteRecords(CsvDocument& doc, std::vector<std::size_t> selected,
                                  OperationContext& context, const PhaseHook& phase) {
    return deleteSelected(doc, selected, context, phase);
}

DeleteRecordsResult DeleteRecordRanges(CsvDocument& doc, RowRanges selected, OperationContext& context,
                                       const PhaseHook& phase) {
    return deleteSelected(doc, selected, context, phase);
}

MoveRecordsResult MoveRecords(CsvDocument& doc, std::vector<std::size_t> selected, MoveTarget target,
                              OperationContext& context, const PhaseHook& phase) {
    return moveSelected(doc, selected, target, context, phase);
}

MoveRecordsResult MoveRecordRanges(CsvDocument& doc, RowRanges selected, MoveTarget target,
                                   OperationContext& context, const PhaseHook& phase) {
    return moveSelected(doc, selected, target, context, phase);
}

std::string CopyRecordRangesText(const CsvDocument& doc, RowRanges selected) {
    // Each row costs its size plus 2 for CR LF, so the text is reserved once before it is filled.
    normalise(selected, doc.Records.size());
    std::size_t bytes = 0;
    for (const RowRange& r : selected)
        for (std::size_t row = r.first; row < r.first + r.count; ++row)
            bytes += doc.Records[row].size() + 2;
    std::string text;
    text.reserve(bytes);
    for (const RowRange& r : selected)
        for (std::size_t row = r.first; row < r.first + r.count; ++row) {
            text += doc.Records[row];
            text += "\r\n";
        }
    return text;
}

std::string CopyRecordsText(const CsvDocument& doc, std::vector<std::size_t> selected) {
    // After normalising, the rows are copied once each in ascending order, whatever order they
    // were selected in.
    normalise(selected, doc.Records.size());
    std::string text;
    for (std::size_t row : selected) {
        text += doc.Records[row];
        text += "\r\n";
    }
    return text;
}

std::vector<std::string_view> ClipboardLines(std::string_view text) {
    std::vector<std::string_view> lines;
    scanLines(text.data(), text.size(), lines);
    return lines;
}

PasteResult PasteRecords(CsvDocument& doc, std::string_view text, std::size_t cursorRow, PastePlace place) {
    PasteResult result;
    const auto lines = ClipboardLines(text);
    if (lines.empty())
        return result;
    doc.TakeUndoCopy();
    const std::size_t before = doc.Records.size();
    // Clamping to `before` makes a cursor past the end append. Example: with 5 lines, cursorRow 4
    // and BelowCursor, `at` is 5, so the rotate below leaves the lines where they are.
    std::size_t at = place == PastePlace::AtCursor ? cursorRow : cursorRow + 1;
    at = std::min(at, before);
    // Append (copying into the list's own arena), then rotate into place: one
    // pass however many lines are pasted.
    for (std::string_view line : lines)
        doc.Records.push_back(line);
    auto& views = doc.Records.views();
    // The appended block [before, end) is rotated to `at`. Example: A B C with X Y pasted at 1
    // becomes A B C X Y, and then A X Y B C.
    std::rotate(views.begin() + std::ptrdiff_t(at), views.begin() + std::ptrdiff_t(before), views.end());
    result.pasted = lines.size();
    result.firstRow = at;
    doc.observer().rowCountChanged();
    doc.markModified();
    return result;
}

bool DragRecord(CsvDocument& doc, std::size_t from, std::size_t to) {
    auto& views = doc.Records.views();
    if (from == to || from >= views.size() || to >= views.size())
        return false;
    const auto first = views.begin();
    // Moving down rotates [from, to] left by one: from 1 to 3 turns A B C D E into A C D B E.
    // Moving up rotates [to, from] right by one: from 3 to 1 gives A D B C E.
    if (from < to)
        std::rotate(first + std::ptrdiff_t(from), first + std::ptrdiff_t(from + 1), first + std::ptrdiff_t(to + 1));
    else
        std::rotate(first + std::ptrdiff_t(to), first + std::ptrdiff_t(from), first + std::ptrdiff_t(from + 1));
    doc.markModified();
    return true;
}

std::optional<CellBeyondLine> EditCell(CsvDocument& doc, std::size_t row, std::size_t column,
                                       std::string_view text, const QuoteSettings& quote) {
    // A splitter of its own: the grid's shared one may be holding a row it shows.
    NewCSV split;
    split.setSeparator(doc.Separator);
    // An out-of-range row still splits an empty view, so the error can carry a field count.
    split.split(row < doc.Records.size() ? doc.Records[row] : std::string_view());
    if (row >= doc.Records.size() || column >= split.fieldCount())
        return CellBeyondLine{row, column, split.fieldCount()};
    // These views point into the old line, so the join must finish before `set` replaces that
    // line.
    std::vector<std::string_view> fields(split.fields().begin(), split.fields().end());
    fields[column] = text;
    doc.Records.set(row, JoinRecord(std::span<const std::string_view>(fields), doc.Separator, quote));
    doc.markModified();
    return std::nullopt;
}

bool PadShortRecord(CsvDocument& doc, std::size_t row, std::size_t fieldCount) {
    if (row >= doc.Records.size() || fieldCount >= doc.ColumnCount)
        return false;
    std::string padded(doc.Records[row]);
    // One separator is appended per missing field: 2 fields in a 5-column grid get 3.
    for (std::size_t i = fieldCount; i < doc.ColumnCount; ++i)
        padded += doc.Separator;
    NewCSV check;
    check.setSeparator(doc.Separator);
    // The check runs on the padded copy, so the record is written only when the padding actually
    // gives it enough fields.
    check.split(padded);
    if (check.fieldCount() < doc.ColumnCount)
        return false;
    doc.Records.set(row, padded);
    doc.markModified();
    return true;
}

std::vector<std::string> RecordFields(CsvDocument& doc, std::size_t row, std::size_t columns) {
    std::vector<std::string> fields(columns);
    if (row >= doc.Records.size())
        return fields;
    // This uses the document's shared splitter; the fields are copied into strings, so it may be
    // reused as soon as this returns.
    NewCSV& split = doc.splitter();
    split.split(doc.Records[row]);
    for (std::size_t c = 0; c < columns && c < split.fieldCount(); ++c)
        fields[c] = split.field(c);
    return fields;
}

ApplyRecordResult ApplyRecord(CsvDocument& doc, EditorMode mode, std::size_t currentIndex,
                              std::span<const std::string> fields, const QuoteSettings& quote) {
    ApplyRecordResult result;
    std::string line;
    std::vector<std::string_view> all(fields.begin(), fields.end());
    // The editor has a box per column only; a line with more fields than that
    // keeps the fields it has past the last column instead of losing them.
    NewCSV split;
    split.setSeparator(doc.Separator);
    if (mode == EditorMode::Edit && currentIndex < doc.Records.size()) {
        split.split(doc.Records[currentIndex]);
        // Example: three boxes and a 5-field line append old fields 3 and 4 after the edited ones.
        for (std::size_t c = all.size(); c < split.fieldCount(); ++c)
            all.push_back(split.field(c));
    }
    // The join runs before the records change, because the appended views point into the current
    // line.
    JoinRecord(std::span<const std::string_view>(all), doc.Separator, quote, line);

    const std::size_t size = doc.Records.size();
    if (mode == EditorMode::Edit && currentIndex < size) {
        doc.Records.set(currentIndex, line);
        result.row = currentIndex;
    } else if (mode == EditorMode::Insert && currentIndex < size) {
        doc.Records.insert(currentIndex, line);
        result.row = currentIndex;
    } else {
        doc.Records.push_back(line);
        result.row = size;
    }
    // Only Insert and Add change the size; an in-place Edit keeps the row count.
    if (doc.Records.size() != size)
        doc.observer().rowCountChanged();
    doc.markModified();
    // The decision rests on `currentIndex`, not on `result.row`, so an Add or out-of-range call
    // with index 0 re-captions as well.
    if (currentIndex == 0) {
        result.recaptioned = true;
        result.captionError = doc.RecaptionColumns();
    }
    return result;
}

}  // namespace rivel
