/*
 * Tests records against the filter and carries out the filtered save and delete. FindText is the
 * byte search that every containment test rests on. RecordMatchesFilter picks the column or
 * whole-line test, exact or containing, and the commands walk the records with it, listing
 * untestable lines in the context's error list. When only whole-line containment is asked,
 * WriteFilteredItems instead searches each chunk of a file at once through LinesHolding.
 */
#include "operations/filter.h"

#include <algorithm>
#include <cstring>

#include "files/save.h"

namespace rivel {

namespace {

unsigned char lowerAZ(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

bool equalFrom(const char* a, const char* b, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        if (lowerAZ(static_cast<unsigned char>(a[k])) != lowerAZ(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// Reverse turns a match into a miss and a miss into a match.
bool holds(bool match, bool reverse) { return match != reverse; }

FilterMatch verdict(bool match) { return match ? FilterMatch::Yes : FilterMatch::No; }

// Whether a filtered save writes `line`, record `row` counted from 0; an
// untestable line is counted and listed instead.
bool savedLine(std::string_view line, std::size_t row, const FilterOptions& filter, NewCSV& split,
               std::size_t gridColumns, SaveFilteredResult& result, OperationContext& context) {
    switch (RecordMatchesFilter(line, filter, split, gridColumns)) {
    case FilterMatch::Yes: return true;
    case FilterMatch::No: break;
    case FilterMatch::Untestable:
        ++result.untestable;
        context.addErrorLine(row + 1, line);
        break;
    }
    return false;
}

}  // namespace

std::size_t FindText(std::string_view text, std::string_view find, bool caseSensitive) {
    // An empty or longer `find` is never found; this also keeps `last` below from falling before
    // the start of text.
    if (find.empty() || find.size() > text.size())
        return std::string_view::npos;
    auto at = [&](const void* hit) {
        return hit ? std::size_t(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
    };
    if (caseSensitive)
        return at(::memmem(text.data(), text.size(), find.data(), find.size()));
    // Look for the first byte in both cases, then compare the rest folded.
    const auto first = static_cast<unsigned char>(find[0]);
    const unsigned char lower = lowerAZ(first);
    const unsigned char upper = lower >= 'a' && lower <= 'z' ? static_cast<unsigned char>(lower - 32) : lower;
    const char* p = text.data();
    // The latest start where `find` still fits: text "xAbc" and find "ab" put last at offset 2.
    const char* const last = text.data() + (text.size() - find.size());
    while (p <= last) {
        const auto* a = static_cast<const char*>(std::memchr(p, lower, std::size_t(last - p) + 1));
        // For a first byte outside A to Z, upper equals lower and only one memchr runs.
        const auto* b = upper == lower ? nullptr : static_cast<const char*>(std::memchr(p, upper, std::size_t(last - p) + 1));
        // The earlier hit of either case is tested. For "xAbc" and "ab", the 'A' at offset 1 is
        // followed by "b", so 1 is returned.
        const char* hit = !a ? b : !b ? a : std::min(a, b);
        if (!hit)
            return std::string_view::npos;
        if (equalFrom(hit + 1, find.data() + 1, find.size() - 1))
            return at(hit);
        p = hit + 1;
    }
    return std::string_view::npos;
}

bool ContainsText(std::string_view text, std::string_view find, bool caseSensitive) {
    return FindText(text, find, caseSensitive) != std::string_view::npos;
}

void LinesHolding(const std::vector<std::string_view>& lines, std::string_view find, bool caseSensitive,
                  std::vector<std::size_t>& found) {
    if (lines.empty())
        return;
    // Each search runs over the whole buffer from line k to the last line's end, line ends
    // included.
    const char* const end = lines.back().data() + lines.back().size();
    auto lineAt = [&](const char* p) {  // the last line starting at or before p
        // The lines are in buffer order, so upper_bound on their start pointers finds the line a
        // hit falls in.
        const auto after = std::upper_bound(lines.begin(), lines.end(), p,
                                            [](const char* q, std::string_view line) { return q < line.data(); });
        return std::size_t(after - lines.begin()) - 1;
    };
    for (std::size_t k = 0; k < lines.size();) {
        const char* const from = lines[k].data();
        const std::size_t hit = FindText({from, std::size_t(end - from)}, find, caseSensitive);
        if (hit == std::string_view::npos)
            return;
        // The lines between `from` and the hit hold no match, so they are skipped.
        k = lineAt(from + hit);
        // A hit reaching past its line's end (a text holding a line end) proves nothing: test the line alone.
        const std::string_view line = lines[k];
        if (from + hit + find.size() <= line.data() + line.size() || ContainsText(line, find, caseSensitive))
            found.push_back(k);
        // The search goes on from the next line, so each line is listed at most once.
        ++k;
    }
}

bool EqualText(std::string_view a, std::string_view b, bool caseSensitive) {
    // Sizes are checked first because equalFrom reads a.size() bytes of both.
    if (a.size() != b.size())
        return false;
    return caseSensitive ? a == b : equalFrom(a.data(), b.data(), a.size());
}

FilterMatch RecordMatchesFilter(std::string_view line, const FilterOptions& filter, NewCSV& split,
                                std::size_t gridColumns, FilterUse use) {
    if (!filter.on)
        return FilterMatch::No;
    const std::string_view f = filter.text;
    if (filter.columnFilter) {
        if (!filter.column)
            return FilterMatch::Untestable;
        split.split(line);
        if (*filter.column >= split.fieldCount())
            return FilterMatch::Untestable;
        const std::string_view field = split.field(*filter.column);
        if (filter.exact)
            return verdict(holds(EqualText(field, f, filter.caseSensitive), filter.reverse));
        // Unlike containment, an empty text here matches an empty field.
        if (f.empty())
            return verdict(holds(field.empty(), filter.reverse));
        return verdict(holds(ContainsText(field, f, filter.caseSensitive), filter.reverse));
    }
    if (!filter.exact) {
        // Only painting shows nothing for an empty text. A command gets No from ContainsText,
        // which never holds an empty text, or Yes with Reverse.
        if (f.empty() && use == FilterUse::Paint)
            return FilterMatch::No;
        return verdict(holds(ContainsText(line, f, filter.caseSensitive), filter.reverse));
    }
    // Whole record, Exact: some field among the grid's columns equals F; fields
    // the line lacks take no part.
    split.split(line);
    // Missing fields and fields past the grid's column count are not tested: a 5-field line in a
    // 3-column grid tests fields 0 to 2.
    const std::size_t n = std::min(gridColumns, split.fieldCount());
    bool any = false;
    for (std::size_t k = 0; k < n && !any; ++k)
        any = EqualText(split.field(k), f, filter.caseSensitive);
    return verdict(holds(any, filter.reverse));
}

RecordList FilterHeaderLines(const CsvDocument& doc) {
    RecordList head;
    if (doc.HeadLinesHeld)
        head.appendShared(doc.HeadLines);
    if (doc.UseStartRowAsCaptions && !doc.Records.empty())
        head.appendShared(doc.Records, 0, 1);
    return head;
}

SaveFilteredResult SaveFilteredItems(const CsvDocument& doc, const std::string& path, const FilterOptions& filter,
                                     int backups, OperationContext& context) {
    SaveFilteredResult result;
    context.clearErrorList();
    NewCSV split;
    split.setSeparator(doc.Separator);
    RecordList matching;
    matching.appendShared(doc.Records, 0, 0);  // shares the buffers; the lines follow as views
    const std::size_t n = doc.Records.size();
    for (std::size_t i = 0; i < n; ++i) {
        context.tick(i, n);  // saving has no Stop: the request is ignored
        const std::string_view line = doc.Records[i];
        if (savedLine(line, i, filter, split, doc.ColumnCount, result, context))
            matching.pushView(line);
    }
    const RecordList head = FilterHeaderLines(doc);
    const WriteResult w = writeLinesSafely(path, &head, matching, LineEnd::Normal, backups);
    // saved stays 0 when the write failed, so it counts only lines that reached the file.
    result.written = w.ok;
    result.backupName = w.backupName;
    result.error = w.error;
    if (w.ok)
        result.saved = matching.size();
    return result;
}

SaveFilteredResult WriteFilteredItems(const CsvDocument& doc, RecordSource& records, StagedWrite& file,
                                      const FilterOptions& filter, OperationContext& context) {
    SaveFilteredResult result;
    context.clearErrorList();
    NewCSV split;
    split.setSeparator(doc.Separator);
    const std::string_view lineEnd = LineEndBytes(LineEnd::Normal);
    std::string out;
    for (std::string_view line : FilterHeaderLines(doc)) {
        out += line;
        out += lineEnd;
    }
    auto save = [&](std::string_view line) {
        out += line;
        out += lineEnd;
        ++result.saved;
    };
    // Containment in the whole line is one search through each chunk.
    const bool wholeLine = filter.on && !filter.columnFilter && !filter.exact;
    std::vector<std::string_view> lines;
    std::vector<std::size_t> holding;
    std::size_t row = 0;
    while (records.nextChunk(0, lines)) {
        if (wholeLine) {
            holding.clear();
            LinesHolding(lines, filter.text, filter.caseSensitive, holding);
            // lines.size() is a sentinel that no index reaches, so holding[next] stays in range
            // after the last hit: hits {1, 3} in 5 lines become {1, 3, 5}.
            holding.push_back(lines.size());
            for (std::size_t k = 0, next = 0; k < lines.size(); ++k) {
                const bool holds = k == holding[next];
                next += holds;
                if (holds != filter.reverse)
                    save(lines[k]);
            }
        } else {
            for (std::size_t k = 0; k < lines.size(); ++k)
                if (savedLine(lines[k], row + k, filter, split, doc.ColumnCount, result, context))
                    save(lines[k]);
        }
        row += lines.size();
        lines.clear();
        // Each chunk's output is written and dropped before the next chunk, so only one chunk's
        // text is held at a time.
        file.write(out);
        out.clear();
    }
    // Holds the header lines when no chunk came; otherwise out is already empty here.
    file.write(out);
    return result;
}

DeleteFilteredResult DeleteFilteredItems(CsvDocument& doc, const FilterOptions& filter, OperationContext& context) {
    DeleteFilteredResult result;
    const bool wasModified = doc.Modified;
    context.clearErrorList();
    doc.TakeUndoCopy();
    NewCSV split;
    split.setSeparator(doc.Separator);
    const std::size_t n = doc.Records.size();
    std::vector<bool> gone(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (context.tick(i, n)) {
            result.stopped = true;
            break;
        }
        switch (RecordMatchesFilter(doc.Records[i], filter, split, doc.ColumnCount)) {
        case FilterMatch::Yes:
            gone[i] = true;
            ++result.deleted;
            break;
        case FilterMatch::No: break;
        case FilterMatch::Untestable:
            ++result.untestable;
            context.addErrorLine(i + 1, doc.Records[i]);
            break;
        }
    }
    if (result.stopped) {
        // The records were not changed, so nothing counts as deleted.
        result.deleted = 0;
        doc.SetFileName(doc.FileName, wasModified);
        return result;
    }
    // All marks are erased at once after the pass, so indexes stay valid while testing.
    doc.Records.eraseMarked(gone);
    doc.observer().rowCountChanged();
    doc.markModified();
    return result;
}

}  // namespace rivel
