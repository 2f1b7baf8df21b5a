#include "operations/rewrite.h"

#include "core/byte_scan.h"
#include "core/record_chunks.h"
#include "core/rejoin.h"
#include "files/load.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace rivel {

namespace {

// Joins `map` over the fields of one record: the separator (from position 1 on)
// and the quoted source field per position. A position whose source is missing
// writes nothing and is counted in the return value.
std::size_t JoinWithMap(const RecordFields& fields, const FieldMap& map, std::size_t positions,
                        std::string_view separator, const QuoteSettings& quote, std::string& out) {
    std::size_t missing = 0;
    for (std::size_t p = 0; p < positions; ++p) {
        const std::ptrdiff_t from = p < map.size() ? map[p] : std::ptrdiff_t(p);
        const auto field = fields.source(from);
        if (!field) {
            ++missing;  // neither separator nor field
            continue;
        }
        if (p > 0)
            out.append(separator);
        QuoteField(*field, separator, quote, out);
    }
    return missing;
}

std::atomic<bool> untouchedFieldsCopied{true};

// JoinWithMap, where runs of fields the rule left alone are copied from the
// line: `split` holds the record as split, `now` its fields after the rule.
std::size_t JoinWithSlices(const NewCSV& split, const RecordFields& fields, std::span<const std::string_view> now,
                           const FieldMap& map, std::size_t positions, char separator, const QuoteSettings& quote,
                           std::string& out) {
    const std::span<const std::string_view> before = split.fields();
    const std::size_t count = before.size();
    // Field s is written as it stands in the line: the rule left it, and its raw bytes are its written form.
    auto asIs = [&](std::ptrdiff_t s) {
        if (s < 0 || std::size_t(s) >= count)
            return false;
        const std::string_view was = before[std::size_t(s)], is = now[std::size_t(s)];
        if (was.data() != is.data() || was.size() != is.size())
            return false;
        // A field with quotes is unquoted elsewhere; one without them is a view of its raw bytes.
        const std::string_view raw = split.rawField(std::size_t(s));
        if (raw.data() != was.data() || raw.empty())
            return raw.empty();
        return !quote.trim ||
               (static_cast<unsigned char>(raw.front()) > 32 && static_cast<unsigned char>(raw.back()) > 32);
    };
    auto sourceAt = [&](std::size_t p) { return p < map.size() ? map[p] : std::ptrdiff_t(p); };
    std::size_t missing = 0;
    for (std::size_t p = 0; p < positions;) {
        const std::ptrdiff_t from = sourceAt(p);
        if (asIs(from)) {
            if (p > 0)
                out += separator;
            std::ptrdiff_t last = from;
            for (++p; p < positions && sourceAt(p) == last + 1 && asIs(last + 1); ++p)
                ++last;
            const std::string_view a = split.rawField(std::size_t(from)), b = split.rawField(std::size_t(last));
            out.append(a.data(), std::size_t(b.data() + b.size() - a.data()));
            continue;
        }
        const auto field = fields.source(from);
        ++p;
        if (!field) {
            ++missing;  // neither separator nor field
            continue;
        }
        if (p > 1)
            out += separator;
        QuoteField(*field, std::string_view(&separator, 1), quote, out);
    }
    return missing;
}

// JoinWithMap over a record whose fields the rule left alone: the record is
// put in its written form once (each field as QuoteField writes it, see
// RejoinFields), and each run of positions taking consecutive fields is one
// slice of it, separators included. Returns the positions whose source is
// missing.
std::size_t JoinWrittenForm(std::string_view line, const FieldMap& map, RecordSpan span, char separator,
                            const QuoteSettings& quote, std::string& out) {
    thread_local std::string written;
    thread_local std::vector<std::size_t> starts;
    written.clear();
    starts.clear();
    const std::size_t count = RejoinFields(line, separator, quote, written, starts);
    auto sourceAt = [&](std::size_t p) { return p < map.size() ? map[p] : std::ptrdiff_t(p); };
    auto present = [&](std::ptrdiff_t s) { return s >= 0 && std::size_t(s) < count; };
    auto end = [&](std::size_t s) { return s + 1 < count ? starts[s + 1] - 1 : written.size(); };
    const std::size_t positions = span == RecordSpan::OwnFields ? std::max(count, map.size()) : map.size();
    std::size_t missing = 0;
    for (std::size_t p = 0; p < positions;) {
        const std::ptrdiff_t from = sourceAt(p);
        if (!present(from)) {
            ++missing;  // neither separator nor field
            ++p;
            continue;
        }
        if (p > 0)
            out += separator;
        std::ptrdiff_t last = from;
        for (++p; p < positions && sourceAt(p) == last + 1 && present(last + 1); ++p)
            ++last;
        out.append(written, starts[std::size_t(from)], end(std::size_t(last)) - starts[std::size_t(from)]);
    }
    return missing;
}

bool hasRepeats(std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    return std::adjacent_find(rows.begin(), rows.end()) != rows.end();
}

}  // namespace

bool SetUntouchedFieldsCopied(bool on) {
    return untouchedFieldsCopied.exchange(on);
}

FieldMap IdentityMap(std::size_t n) {
    FieldMap map(n);
    for (std::size_t p = 0; p < n; ++p)
        map[p] = std::ptrdiff_t(p);
    return map;
}

std::size_t FirstRecordFieldCount(const CsvDocument& doc) {
    if (doc.Records.empty())
        return 0;
    NewCSV split;
    split.setSeparator(doc.Separator);
    split.split(doc.Records[0]);
    return split.fieldCount();
}

RowScope RowScope::selectedRows(SelectedRows rows, Walk walk) {
    RowScope scope;
    scope.kind = Kind::SelectedRows;
    scope.walk = walk;
    scope.selected = std::move(rows);
    return scope;
}

bool ColumnScope::selected(std::size_t p, std::size_t gridColumns, bool beyondGrid) const {
    switch (kind) {
    case Kind::One:
        return p == column;
    case Kind::AllColumns:
        return beyondGrid || p < gridColumns;
    case Kind::CheckedColumns:
        return p < gridColumns && p < checked.size() && checked[p];
    }
    return false;
}

std::string_view RecordFields::operator[](std::size_t i) const {
    if (i >= fields_.size())
        throw std::out_of_range("field index out of range");
    return fields_[i];
}

void RecordFields::set(std::size_t i, std::string_view text) {
    if (i >= fields_.size())
        throw std::out_of_range("field index out of range");
    fields_[i] = text;
}

std::string& RecordFields::spareBuffer(std::size_t i) {
    if (i >= fields_.size())
        throw std::out_of_range("field index out of range");
    if (used_ == buffers_.size())
        buffers_.emplace_back();
    buffers_[used_].clear();
    return buffers_[used_];
}

std::string& RecordFields::replace(std::size_t i) {
    std::string& buffer = spareBuffer(i);
    pending_.emplace_back(i, used_++);
    return buffer;
}

void RecordFields::change(std::size_t i, const CellRule& rule) {
    std::string& room = spareBuffer(i);
    const std::string_view now = rule(fields_[i], room);
    if (!room.empty())
        ++used_;  // the buffer stays the record's
    fields_[i] = now;
}

std::optional<std::string_view> RecordFields::source(std::ptrdiff_t source) const {
    if (source == kFirstPart)
        return first_;
    if (source == kSecondPart)
        return second_;
    if (source < 0 || std::size_t(source) >= fields_.size())
        return std::nullopt;
    return fields_[std::size_t(source)];
}

void RecordFields::reset(std::size_t row, std::span<const std::string_view> fields) {
    row_ = row;
    fields_.assign(fields.begin(), fields.end());
    pending_.clear();
    used_ = 0;
    first_ = second_ = {};
}

void RecordFields::settle() {
    for (const auto& [field, slot] : pending_)
        fields_[field] = buffers_[slot];
    pending_.clear();
}

RewriteResult refused(std::string text, bool warning) {
    RewriteResult r;
    r.message = std::move(text);
    r.warning = warning;
    return r;
}

FieldRewriter::FieldRewriter(const CsvDocument& doc, const QuoteSettings& quote, RecordSpan span, FieldMap map,
                             Misfit misfit, FieldRule rule, OperationContext& context)
    : quote_(quote),
      separator_(doc.Separator),
      span_(span),
      map_(std::move(map)),
      misfit_(misfit),
      rule_(std::move(rule)),
      context_(context),
      gridColumns_(doc.ColumnCount) {
    identityMap_ = map_.empty();
    if (map_.empty() && span_ != RecordSpan::OwnFields)
        map_ = IdentityMap(span_ == RecordSpan::GridColumns ? gridColumns_ : FirstRecordFieldCount(doc) + 1);
}

// The record is cut around the one field. The fields on either side are put
// in their written form as they are copied, the runs that stand so as one
// slice each. Over the grid's columns a record with another field count than
// the grid's is left to the plain walk (false).
bool FieldRewriter::oneField(std::string_view line, std::string& out) {
    const std::size_t c = *onlyField_;
    const bool overGrid = span_ == RecordSpan::GridColumns;
    if (overGrid && c >= gridColumns_)
        return false;
    const char separator = separator_[0];
    std::size_t start = 0;  // field c's
    if (c > 0) {
        const FieldRun before = AppendWrittenFields(line, 0, c, separator, quote_, out);
        if (before.end == line.size())
            return false;  // the record lacks the field
        out += separator;
        start = before.end + 1;
    }
    thread_local NewCSV unquote;  // nothing splits: a field's quotes are taken out
    thread_local std::string room;
    const std::size_t n = line.size();
    std::size_t end = FindAnyOf(line.data(), start, n, separator, '"', '"');
    std::string_view text = line.substr(start, end - start);
    const bool opens = end == start && end < n && line[end] == '"';
    const std::size_t close = opens ? line.find('"', start + 1) : std::string_view::npos;
    if (close != std::string_view::npos && (close + 1 == n || line[close + 1] == separator)) {
        text = line.substr(start + 1, close - start - 1);  // "text" without a quote inside: the text
        end = close + 1;
    } else if (end < n && line[end] == '"') {  // another field with quotes: where the split ends it, and its text
        end = start + LocateField(line.substr(start), separator_, 0)->end;
        text = line.substr(start, end - start);
        unquote.setSeparator({});
        unquote.splitInPlace(text);
        text = unquote.field(0);
    }
    room.clear();
    QuoteField(cellRule_(text, room), separator_, quote_, out);
    std::size_t behind = 0;  // the fields behind it
    if (end < line.size()) {
        out += separator;
        behind = AppendWrittenFields(line, end + 1, std::size_t(-1), separator, quote_, out).fields;
    }
    return !overGrid || c + 1 + behind == gridColumns_;
}

bool FieldRewriter::operator()(std::size_t row, std::string_view line, std::string& out) {
    // Scratch space of the thread running this record.
    thread_local NewCSV split;
    thread_local RecordFields fields_;
    const bool slices = untouchedFieldsCopied.load(std::memory_order_relaxed) && !quote_.dq &&
                        separator_.size() == 1 && separator_[0] != '"';
    if (slices && onlyField_ && identityMap_ && span_ != RecordSpan::FirstRecordPlusOne) {
        const std::size_t size = out.size();
        if (oneField(line, out))
            return true;
        out.resize(size);
    }
    if (slices && !rule_ && !map_.empty() &&
        std::none_of(map_.begin(), map_.end(), [](std::ptrdiff_t s) { return s < 0; })) {
        return settleMissing(row, line, JoinWrittenForm(line, map_, span_, separator_[0], quote_, out));
    }
    split.setSeparator(separator_);
    split.splitInPlace(line);  // the line outlives the record's rewrite
    fields_.reset(row, split.fields());
    if (rule_) {
        try {
            rule_(fields_);
        } catch (const std::out_of_range&) {
            return false;
        }
        fields_.settle();
    }
    if (span_ == RecordSpan::OwnFields && map_.empty()) {
        if (slices)
            JoinWithSlices(split, fields_, fields_.fields_, map_, fields_.count(), separator_[0], quote_, out);
        else
            JoinRecord(std::span<const std::string_view>(fields_.fields_), separator_, quote_, out);
        return true;
    }
    // Over its own fields a record shorter than the map is still walked to the
    // map's end: the map is a permutation of the grid's columns, and stopping at
    // the record's own count would drop the fields the map moves beyond it
    // (moving column 1 to 3 on ⟨x,y⟩ would write ⟨y⟩ and lose x; it gives ⟨y,x⟩).
    const std::size_t positions =
        span_ == RecordSpan::OwnFields ? std::max(fields_.count(), map_.size()) : map_.size();
    const std::size_t missing =
        slices ? JoinWithSlices(split, fields_, fields_.fields_, map_, positions, separator_[0], quote_, out)
               : JoinWithMap(fields_, map_, positions, separator_, quote_, out);
    return settleMissing(row, line, missing);
}

// Positions whose source field was missing: the record fails, or they are counted (and listed).
bool FieldRewriter::settleMissing(std::size_t row, std::string_view line, std::size_t missing) {
    if (missing == 0)
        return true;
    if (misfit_ == Misfit::RecordLevel)
        return false;
    DeferredReports::count(misfits_, missing);
    if (misfit_ == Misfit::FieldLevelReported)
        DeferredReports::errorLine(context_, row + 1, line, missing);
    return true;
}

RewriteResult RewriteInPlace(CsvDocument& doc, const InPlaceOptions& options, const LineRule& rule,
                             OperationContext& context) {
    const auto started = std::chrono::steady_clock::now();
    RewriteResult r;
    r.ran = true;
    const bool wasModified = doc.Modified;
    if (options.clearsErrorList)
        context.clearErrorList();
    doc.BeginGrowingUndoCopy();  // each record's view is copied before its change

    const RowScope& scope = options.rows;
    const bool selectedRows = scope.kind == RowScope::Kind::SelectedRows;
    const std::size_t total = selectedRows ? scope.selected.size() : doc.Records.size();
    if (selectedRows && scope.walk == RowScope::Walk::Consuming && total == 0)
        r.message = kNothingSelected;  // and the run finishes as a completed one

    enum Status { Skipped, Rewritten, Failed };
    RecordWork work;
    // rivel-cli may stream the records from a file instead: then every record
    // goes out, rewritten or as it was, and the document keeps its first record only.
    work.source = selectedRows ? nullptr : TakeActiveRecordSource();
    work.total = work.source ? 0 : total;
    // Rows listed twice must see their first rewrite: those runs go record by record.
    work.oneByOne = selectedRows && !scope.selected.isRanges() && hasRepeats(scope.selected.list());
    auto rowOf = [&](std::size_t k) { return selectedRows ? scope.selected[k] : k; };
    work.input = [&](std::size_t k) {
        const std::size_t row = rowOf(k);
        return row < doc.Records.size() ? doc.Records[row] : std::string_view();
    };
    work.produce = [&](std::size_t k, std::string_view line, std::string& out) {
        const std::size_t row = rowOf(k);
        if ((!work.source && row >= doc.Records.size()) || (row == 0 && scope.skipFirstRecord)) {
            out.append(line);
            return int(Skipped);
        }
        if (options.ruleAppends) {  // straight into the chunk's output
            const std::size_t start = out.size();
            if (rule(row, line, out))
                return int(Rewritten);
            out.resize(start);
            out.append(line);
            return int(Failed);
        }
        thread_local std::string rewritten;  // the rule's own buffer: it may clear or assign it
        rewritten.clear();
        const bool ok = rule(row, line, rewritten);
        out.append(ok ? std::string_view(rewritten) : line);
        return int(ok ? Rewritten : Failed);
    };
    if (!work.source)
        work.adopt = [&](std::shared_ptr<const void> owner) { doc.Records.adoptBuffer(std::move(owner)); };
    work.commit = [&](std::size_t k, int status, std::string_view out) {
        if (status == Skipped)
            return;
        const std::size_t row = rowOf(k);
        ++r.processed;
        if (status == Failed) {
            ++r.failed;
            context.addErrorLine(row + 1, out);  // the record as it was
        } else if (!work.source) {
            doc.GrowUndoCopy(row + 1);
            doc.Records.setView(row, out);
        }
    };
    RecordRunEnd end;
    try {
        end = RunRecords(work, context);
    } catch (...) {
        doc.FinishGrowingUndoCopy();  // the records as they were: the window puts them back
        throw;
    }
    r.stopped = end.stopped;
    const std::size_t k = end.done;

    if (selectedRows && scope.selected.isRanges()) {
        r.selectionAfterRanges = scope.walk == RowScope::Walk::Collecting ? scope.selected.ranges()
                                                                          : scope.selected.rangesFrom(k);
    } else if (selectedRows) {
        const std::vector<std::size_t>& list = scope.selected.list();
        if (scope.walk == RowScope::Walk::Collecting)
            r.selectionAfter = list;
        else
            r.selectionAfter.assign(list.begin() + std::ptrdiff_t(k), list.end());
    }

    if (r.stopped && options.stop == StopEffect::Undo) {
        r.stopText = kStoppedUndone;
        doc.UndoGrowingCopy();
        r.columnsChanged = true;
        // The records are as before the command, so is the modified flag: a
        // document with unsaved changes before the command must not look saved.
        if (!options.stopLeavesModified)
            doc.SetFileName(doc.FileName, wasModified);
    } else {
        doc.FinishGrowingUndoCopy();
        if (r.stopped)
            r.stopText = kStoppedKeptDone;
        if (options.changesColumns) {
            FinishColumnChange(doc);
            r.columnsChanged = true;
        } else {
            doc.markModified();
        }
    }
    r.elapsedMs = MillisecondsSince(started);
    return r;
}

namespace {

RewriteResult RunFieldRewriter(CsvDocument& doc, const InPlaceOptions& options, FieldRewriter& rewriter,
                               OperationContext& context) {
    InPlaceOptions appending = options;
    appending.ruleAppends = true;
    RewriteResult r = RewriteInPlace(doc, appending, rewriter.asLineRule(), context);
    r.failed += rewriter.misfits();
    return r;
}

}  // namespace

RewriteResult RewriteFieldsInPlace(CsvDocument& doc, const InPlaceOptions& options, const QuoteSettings& quote,
                                   RecordSpan span, FieldMap map, Misfit misfit, FieldRule rule,
                                   OperationContext& context) {
    FieldRewriter rewriter(doc, quote, span, std::move(map), misfit, std::move(rule), context);
    return RunFieldRewriter(doc, options, rewriter, context);
}

RewriteResult RewriteGridCellsInPlace(CsvDocument& doc, const InPlaceOptions& options, const QuoteSettings& quote,
                                      const std::vector<std::size_t>& positions, Misfit misfit, CellRule rule,
                                      OperationContext& context) {
    FieldRule fieldRule = [&positions, &rule](RecordFields& f) {
        for (std::size_t p : positions)
            if (f.has(p))  // a missing position is the join's to count
                f.change(p, rule);
    };
    FieldRewriter rewriter(doc, quote, RecordSpan::GridColumns, {}, misfit, std::move(fieldRule), context);
    if (positions.size() == 1)
        rewriter.touchesOnly(positions[0], rule);
    return RunFieldRewriter(doc, options, rewriter, context);
}

RewriteResult RewriteOneFieldInPlace(CsvDocument& doc, const InPlaceOptions& options, const QuoteSettings& quote,
                                     std::size_t field, CellRule rule, OperationContext& context) {
    FieldRule fieldRule = [field, &rule](RecordFields& f) { f.change(field, rule); };
    FieldRewriter rewriter(doc, quote, RecordSpan::OwnFields, {}, Misfit::RecordLevel, std::move(fieldRule), context);
    rewriter.touchesOnly(field, rule);
    return RunFieldRewriter(doc, options, rewriter, context);
}

RewriteResult RebuildAside(CsvDocument& doc, const FieldMap& map, const QuoteSettings& quote,
                           OperationContext& context) {
    const auto started = std::chrono::steady_clock::now();
    RewriteResult r;
    r.ran = true;
    // The undo copy is taken at the end, where the old records themselves become
    // it (no copy of their views) when the new list replaces them.
    FieldRewriter rewriter(doc, quote, RecordSpan::OwnFields, map, Misfit::FieldLevelReported, nullptr, context);

    RecordList fresh;
    fresh.reserve(doc.Records.size());
    RecordWork work;
    work.source = TakeActiveRecordSource();  // rivel-cli streaming, as in RewriteInPlace
    work.total = work.source ? 0 : doc.Records.size();
    work.input = [&](std::size_t k) { return doc.Records[k]; };
    work.produce = [&](std::size_t k, std::string_view line, std::string& out) {
        return int(rewriter(k, line, out));
    };
    if (!work.source)
        work.adopt = [&](std::shared_ptr<const void> owner) { fresh.adoptBuffer(std::move(owner)); };
    work.commit = [&](std::size_t, int, std::string_view out) {
        if (!work.source)
            fresh.pushView(out);
        ++r.processed;
    };
    r.stopped = RunRecords(work, context).stopped;
    r.failed = rewriter.misfits();
    if (work.source || r.stopped)
        doc.TakeUndoCopy();
    else
        doc.TakeUndoCopyReplacing(std::move(fresh));
    if (r.stopped) {
        r.stopText = kStoppedAside;  // the new lines are dropped
    } else {
        FinishColumnChange(doc);
        r.columnsChanged = true;
    }
    r.elapsedMs = MillisecondsSince(started);
    return r;
}

void FinishColumnChange(CsvDocument& doc) {
    doc.SetUpColumns(doc.FileName, doc.Records.empty() ? std::string_view() : doc.Records[0]);
    doc.markModified();
}

}  // namespace rivel
