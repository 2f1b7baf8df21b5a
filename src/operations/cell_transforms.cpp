/*
 * Runs the cell text commands over a whole document by handing a rule to one of the in-place
 * rewrite drivers. There is a single-field rewrite for one column, a grid-cells rewrite for chosen
 * grid positions, a rewrite of every field, and a whole-line rewrite. A command whose input leaves
 * nothing to do returns a refused result and rewrites nothing. The field rules come from
 * cell_rules; each command here picks the row and column scope, the quote settings and how a short
 * record is treated. Letter case can map a whole written ASCII record at once, and a measuring
 * pass over one column supplies the default width for leading zeros.
 */
#include "operations/cell_transforms.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/byte_scan.h"
#include "core/char_classes.h"
#include "core/new_csv.h"
#include "core/rejoin.h"
#include "core/text_utils.h"
#include "operations/written_record_case.h"

namespace rivel {

namespace {

// The commands that change one column in all or the selected rows.
RewriteResult RewriteOneColumn(CsvDocument& doc, std::size_t column, const RowScope& rows, const QuoteSettings& quote,
                               const CellRule& rule, OperationContext& context) {
    // Only the rows differ from the default options; the column and rule go to the driver as they
    // are.
    InPlaceOptions in;
    in.rows = rows;
    return RewriteOneFieldInPlace(doc, in, quote, column, rule, context);
}

// The grid positions a ColumnScope selects (AllColumns: every grid column).
std::vector<std::size_t> GridPositions(const ColumnScope& columns, std::size_t gridColumns) {
    // Positions come out in ascending grid order.
    std::vector<std::size_t> positions;
    for (std::size_t p = 0; p < gridColumns; ++p)
        if (columns.selected(p, gridColumns))
            positions.push_back(p);
    return positions;
}

// Only the frame of a command: the undo copy and the modified flag.
RewriteResult FrameOnly(CsvDocument& doc) {
    // Runs when no column is chosen. The command still counts as run, with an undo copy and the
    // modified mark, but no record is touched.
    doc.TakeUndoCopy();
    doc.markModified();
    RewriteResult r;
    r.ran = true;
    return r;
}

// The commands that change the fields at `positions` and write the grid's
// columns; the rule reads no other field.
RewriteResult RewriteGridColumns(CsvDocument& doc, const std::vector<std::size_t>& positions, Misfit misfit,
                                 const QuoteSettings& quote, const CellRule& rule, OperationContext& context) {
    InPlaceOptions in;
    // Unlike the other helpers here, this one sets KeepDone as the stop effect.
    in.stop = StopEffect::KeepDone;
    return RewriteGridCellsInPlace(doc, in, quote, positions, misfit, rule, context);
}

// Every record rewritten as a whole line, with nothing to report and no columns
// set up. The rule appends its line to `out`.
RewriteResult RewriteLines(CsvDocument& doc, bool changesColumns, const LineRule& rule, OperationContext& context) {
    // The rule appends the whole new line to `out` itself. The document's error list is left as it
    // is, and `changesColumns` goes to the driver.
    InPlaceOptions in;
    in.clearsErrorList = false;
    in.changesColumns = changesColumns;
    in.ruleAppends = true;
    return RewriteInPlace(doc, in, rule, context);
}

// The bytes of `out` from `start` on are a field's text: they become its
// written form, as QuoteField writes it. The common case stays in place.
void QuoteAppendedField(std::string& out, std::size_t start, std::string_view separator, const QuoteSettings& quote) {
    // The quick case needs no dq setting, a one-byte separator, and neither the separator nor a
    // quote in the text. FindAnyOf takes three bytes, so '"' is given twice. The text then stays
    // where it is and is only trimmed of controls when the settings trim.
    const std::string_view field(out.data() + start, out.size() - start);
    if (!quote.dq && separator.size() == 1 && FindAnyOf(field.data(), 0, field.size(), separator[0], '"', '"') == field.size()) {
        if (!quote.trim)
            return;
        const std::string_view kept = trimControls(field);
        if (kept.size() != field.size()) {
            // `kept` lies inside `out`, and memmove allows the overlap.
            std::memmove(out.data() + start, kept.data(), kept.size());
            out.resize(start + kept.size());
        }
        return;
    }
    // `field` views the bytes of `out`, which resizing and appending can move. So the text is
    // first copied into a buffer that each call on this thread reuses.
    thread_local std::string text;
    text.assign(field);
    out.resize(start);
    QuoteField(text, separator, quote, out);
}

}  // namespace

RowScope ConsumingRows(const std::optional<std::vector<std::size_t>>& selected) {
    // Selected rows are walked in Consuming mode; no selection means all rows.
    return selected ? RowScope::selectedRows(*selected, RowScope::Walk::Consuming) : RowScope::allRows();
}

RewriteResult AddPrefixOrSuffix(CsvDocument& doc, std::size_t column, const std::string& value, bool prefix,
                                const RowScope& rows, const QuoteSettings& quote, OperationContext& context) {
    // An empty value is refused before any rewrite.
    if (value.empty())
        return refused(kNothingToAdd);
    // The rule writes into `room` and returns a view of it as the field's new text.
    return RewriteOneColumn(doc, column, rows, quote, [&](std::string_view text, std::string& room) {
        if (prefix)
            room.append(value).append(text);
        else
            room.append(text).append(value);
        return std::string_view(room);
    }, context);
}

RewriteResult AddPrefixAndSuffix(CsvDocument& doc, std::size_t column, const std::string& prefix,
                                 const std::string& suffix, const RowScope& rows, const QuoteSettings& quote,
                                 OperationContext& context) {
    // Both parts must be given; if either is empty the command is refused.
    if (prefix.empty() || suffix.empty())
        return refused(kNothingToAdd);
    return RewriteOneColumn(doc, column, rows, quote, [&](std::string_view text, std::string& room) {
        room.append(prefix).append(text).append(suffix);
        return std::string_view(room);
    }, context);
}

RewriteResult InsertChars(CsvDocument& doc, std::size_t column, const std::string& value, std::size_t position,
                          const RowScope& rows, const Encoding& encoding, const QuoteSettings& quote,
                          OperationContext& context) {
    if (value.empty())
        return refused(kNothingToAdd);
    RowScope scope = rows;
    // When the first record is the captions row, a rewrite over all rows leaves it out. A row
    // selection is used as given.
    if (scope.kind == RowScope::Kind::AllRows && doc.UseStartRowAsCaptions)
        scope.skipFirstRecord = true;
    return RewriteOneColumn(doc, column, scope, quote, [&](std::string_view text, std::string& room) {
        // `room` is replaced, not appended to, since InsertCharsAt builds the whole new field.
        room = InsertCharsAt(text, value, position, encoding);
        return std::string_view(room);
    }, context);
}

RewriteResult MoveSign(CsvDocument& doc, std::size_t column, SignMove direction, std::size_t spaces,
                       const QuoteSettings& quote, OperationContext& context) {
    return RewriteOneColumn(doc, column, RowScope::allRows(), quote, [&](std::string_view text, std::string& room) {
        room = MoveSignText(text, direction, spaces);
        return std::string_view(room);
    }, context);
}

RewriteResult RemoveSpaces(CsvDocument& doc, TrimSide side, const QuoteSettings& quote, OperationContext& context) {
    // Quoting runs with trim off, so only TrimSpaces decides which side loses its blanks.
    QuoteSettings untrimmed = quote;
    untrimmed.trim = false;
    InPlaceOptions in;
    in.clearsErrorList = false;
    // Each record's own fields are rewritten, however many it has, rather than the grid columns.
    return RewriteFieldsInPlace(doc, in, untrimmed, RecordSpan::OwnFields, {}, Misfit::RecordLevel,
                                [side](RecordFields& f) {
                                    for (std::size_t i = 0; i < f.count(); ++i)
                                        f.set(i, TrimSpaces(f[i], side));
                                },
                                context);
}

RewriteResult ProperStrings(CsvDocument& doc, const ProperOptions& options, const Encoding& encoding,
                            const QuoteSettings& quote, OperationContext& context) {
    const std::size_t grid = doc.ColumnCount;
    const bool everyField = options.columns.kind == ColumnScope::Kind::AllColumns;
    // AllColumns is never refused; any other scope must select at least one grid column.
    if (!everyField && GridPositions(options.columns, grid).empty())
        return refused(kSelectSomeColumns);
    InPlaceOptions in;
    in.rows = options.rows;
    // The selected rows are walked in Collecting mode, and the rule appends each whole line
    // itself.
    in.rows.walk = RowScope::Walk::Collecting;
    in.clearsErrorList = false;
    in.ruleAppends = true;
    // Every field of the record is written, none can be missing: each one goes
    // straight into the new line, mapped where selected, then put in its written form.
    const std::string separator = doc.Separator;
    // A case change over every field of an ASCII record in UTF-8 is the written
    // record with its letters mapped: quoting looks at the separator, the quote,
    // bytes of code 32 or less and leading digits, and a letter is none of them
    // (so the separator must hold no letter) and stays a letter.
    const bool wholeRecord = everyField && encoding == Encoding::utf8() &&
                             std::none_of(separator.begin(), separator.end(), IsAsciiLetter);
    // Words and Sentences the same way, where no field starts with a byte the written form may leave out.
    const std::optional<WrittenRecordCase> written =
        WrittenRecordCaseFor(options.letterCase, separator, options.delimiters);
    const bool upper = options.letterCase == LetterCase::Upper;
    const bool mapped = upper || options.letterCase == LetterCase::Lower;
    return RewriteInPlace(doc, in, [&, grid, everyField, upper, mapped, wholeRecord](std::size_t, std::string_view line,
                                                                                    std::string& out) {
        // On the quick path, RejoinRecord appends the record in its written form and its letters
        // are then mapped in place. Upper and Lower always try it. Words and Sentences try it only
        // when a WrittenRecordCase was found and no field starts with a control byte. If the
        // mapping returns false, the line is cut back and built field by field.
        if (wholeRecord && (mapped || (written && !ControlAtFieldStart(line, separator)))) {
            const std::size_t start = out.size();
            RejoinRecord(line, separator, separator, std::size_t(-1), quote, out);
            char* const text = out.data() + start;
            const std::size_t n = out.size() - start;
            if (mapped ? MapAsciiLetterCase(text, n, upper) : MapWrittenRecordCase(text, n, *written))
                return true;
            out.resize(start);
        }
        // One splitter serves each thread and is reused across lines. Its separator is set on
        // every call, since documents differ.
        thread_local NewCSV split;
        split.setSeparator(separator);
        split.splitInPlace(line);
        const std::span<const std::string_view> fields = split.fields();
        for (std::size_t p = 0; p < fields.size(); ++p) {
            if (p > 0)
                out.append(separator);
            // An unselected field is written back in its written form unchanged. A selected one
            // gets its new text appended and then quoted in place.
            if (!options.columns.selected(p, grid, everyField)) {
                QuoteField(fields[p], separator, quote, out);
                continue;
            }
            const std::size_t start = out.size();
            AppendProperText(fields[p], options.letterCase, options.delimiters, encoding, out);
            QuoteAppendedField(out, start, separator, quote);
        }
        return true;
    }, context);
}

RewriteResult DeleteCharacters(CsvDocument& doc, const ColumnScope& columns, CutEnd end, std::size_t count,
                               const Encoding& encoding, const QuoteSettings& quote, OperationContext& context) {
    const std::vector<std::size_t> positions = GridPositions(columns, doc.ColumnCount);
    // With no column selected, FrameOnly still runs the command without rewriting.
    if (positions.empty())
        return FrameOnly(doc);
    return RewriteGridColumns(doc, positions, Misfit::RecordLevel, quote, [&](std::string_view text, std::string&) {
        // The result is a view into `text` itself, so `room` is not used.
        return DeleteChars(text, end, count, encoding);
    }, context);
}

RewriteResult DeleteLeadingZerosIn(CsvDocument& doc, const ColumnScope& columns, const QuoteSettings& quote,
                                   OperationContext& context) {
    const std::vector<std::size_t> positions = GridPositions(columns, doc.ColumnCount);
    return RewriteGridColumns(doc, positions, Misfit::RecordLevel, quote, [](std::string_view text, std::string&) {
        return DeleteLeadingZeros(text);
    }, context);
}

RewriteResult AddLeadingZerosIn(CsvDocument& doc, const ColumnScope& columns, std::size_t width,
                                const Encoding& encoding, const QuoteSettings& quote, OperationContext& context) {
    const std::vector<std::size_t> positions = GridPositions(columns, doc.ColumnCount);
    if (positions.empty())
        return FrameOnly(doc);
    // With checked columns a record lacking a field is written with the fields it has.
    const Misfit misfit =
        columns.kind == ColumnScope::Kind::CheckedColumns ? Misfit::FieldLevelReported : Misfit::RecordLevel;
    return RewriteGridColumns(doc, positions, misfit, quote, [&](std::string_view text, std::string& room) {
        // The zeros are appended straight into `room`. A field already `width` or more characters
        // long is kept whole.
        AppendLeadingZeros(text, width, encoding, room);
        return std::string_view(room);
    }, context);
}

ColumnMeasure MeasureColumn(const CsvDocument& doc, std::size_t column, const Encoding& encoding,
                            OperationContext& context) {
    ColumnMeasure m;
    NewCSV split;
    split.setSeparator(doc.Separator);
    const std::size_t total = doc.Records.size();
    for (std::size_t k = 0; k < total; ++k) {
        // tick is called before each record with its index and the total. A true result stops the
        // walk, and what was measured so far is returned, marked as stopped.
        if (context.tick(k, total)) {
            m.stopped = true;
            break;
        }
        split.split(doc.Records[k]);
        // The walk ends at the first record without this column, so later records are not
        // measured.
        if (column >= split.fieldCount())
            break;  // the values found so far stand
        // Lengths count characters, so "ż" in UTF-8 counts 1, not 2.
        const std::size_t length = encoding.charCount(split.field(column));
        m.shortest = std::min(m.shortest, length);
        m.longest = std::max(m.longest, length);
    }
    // The stop request is cleared whether or not one came.
    context.clearStop();
    return m;
}

std::optional<std::size_t> GetZerosFieldWidth(const CsvDocument& doc, const ColumnScope& columns,
                                              const Encoding& encoding, OperationContext& context) {
    const std::vector<std::size_t> positions = GridPositions(columns, doc.ColumnCount);
    // Only a single checked column is measured. All columns, or two or more checked ones, give
    // width 1.
    if (columns.kind != ColumnScope::Kind::CheckedColumns || positions.size() != 1)
        return 1;
    const ColumnMeasure m = MeasureColumn(doc, positions[0], encoding, context);
    // A stopped measure gives no width at all.
    if (m.stopped)
        return std::nullopt;
    // The width is the longest field's length, at least 1: a column whose fields are all empty
    // gives 1.
    return std::max<std::size_t>(m.longest, 1);
}

std::string SeparatorInReplaceText(const std::string& separator) {
    return "Don't use the current separator [" + separator + "] to replace";
}

RewriteResult GlobalReplace(CsvDocument& doc, const std::string& search, const std::string& replacement,
                            bool caseSensitive, const Encoding& encoding, OperationContext& context) {
    if (search.empty())
        return refused(kNothingToDo);
    // The separator may appear in neither text, because a replacement on the whole line could
    // otherwise add or remove fields.
    if (search.find(doc.Separator) != std::string::npos || replacement.find(doc.Separator) != std::string::npos)
        return refused(SeparatorInReplaceText(doc.Separator), true);
    return RewriteLines(doc, false, [&](std::size_t, std::string_view line, std::string& out) {
        // A case-sensitive replacement appends straight to `out`. Otherwise ReplaceAllText builds
        // the new line with the encoding and it is appended.
        if (caseSensitive)
            AppendReplaced(line, search, replacement, out);
        else
            out.append(ReplaceAllText(line, search, replacement, encoding));
        return true;
    }, context);
}

RewriteResult ConvertOemToAnsi(CsvDocument& doc, OperationContext& context) {
    // The code page conversions rewrite whole lines with changesColumns set, unlike GlobalReplace.
    return RewriteLines(doc, true, [](std::size_t, std::string_view line, std::string& out) {
        out.append(OemToAnsi(line));
        return true;
    }, context);
}

RewriteResult ConvertAnsiToOem(CsvDocument& doc, OperationContext& context) {
    return RewriteLines(doc, true, [](std::size_t, std::string_view line, std::string& out) {
        out.append(AnsiToOem(line));
        return true;
    }, context);
}

}  // namespace rivel
