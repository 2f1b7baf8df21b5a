/*
 * Text search over the document's stored lines, and find and replace in one column. FindNextLine
 * tests whole stored lines. RunColumnSearch splits each row with one reused NewCSV and tests the
 * chosen field with CellMatches. In replace-all mode it rebuilds the line through ReplaceInLine
 * and writes it back. Both tick the operation context once per row and give up on a stop.
 */
#include "operations/search.h"

#include "core/new_csv.h"
#include "core/text_utils.h"
#include "operations/filter.h"

namespace rivel {

std::optional<std::size_t> FindNextLine(const RecordList& records, std::size_t start, std::string_view text,
                                        bool caseSensitive, OperationContext& context) {
    if (text.empty())
        return std::nullopt;
    const std::size_t n = records.size();
    for (std::size_t i = start; i < n; ++i) {
        if (context.tick(i, n))
            return std::nullopt;
        if (ContainsText(records[i], text, caseSensitive))
            return i;
    }
    return std::nullopt;
}

bool CellMatches(std::string_view cell, std::string_view find, bool exact, bool caseSensitive) {
    if (find.empty())
        return cell.empty();
    return exact ? EqualText(cell, find, caseSensitive) : ContainsText(cell, find, caseSensitive);
}

std::optional<std::string> ReplaceInLine(std::string_view line, const ColumnSearch& search,
                                         const std::string& separator, const QuoteSettings& quote,
                                         const Encoding& encoding) {
    NewCSV split;
    split.setSeparator(separator);
    split.split(line);
    if (search.column >= split.fieldCount())
        return std::nullopt;
    std::string out;
    for (std::size_t k = 0; k < split.fieldCount(); ++k) {
        if (k)
            out += separator;
        if (k != search.column)
            QuoteField(split.field(k), separator, quote, out);
        else if (search.find.empty())
            QuoteField(search.replacement, separator, quote, out);
        else
            QuoteField(ReplaceAllText(split.field(k), search.find, search.replacement, encoding), separator, quote, out);
    }
    return out;
}

ColumnSearchResult RunColumnSearch(CsvDocument& doc, const ColumnSearch& search, std::size_t startRow,
                                   const QuoteSettings& quote, const Encoding& encoding, OperationContext& context) {
    ColumnSearchResult result;
    NewCSV split;
    split.setSeparator(doc.Separator);
    const std::size_t n = doc.Records.size();
    for (std::size_t r = startRow; r < n; ++r) {
        // stoppedAt is the row not yet examined; rows already rewritten stay rewritten and still
        // mark the document modified below.
        if (context.tick(r, n)) {
            result.stopped = true;
            result.stoppedAt = r;
            break;
        }
        const std::string_view line = doc.Records[r];
        split.split(line);
        // A row whose fields do not reach the column is counted, logged with its 1-based row
        // number and skipped; it never matches.
        if (search.column >= split.fieldCount()) {
            ++result.unreadable;
            context.addErrorLine(r + 1, line);
            continue;
        }
        if (!CellMatches(split.field(search.column), search.find, search.exact, search.caseSensitive))
            continue;
        if (!search.replaceAll) {
            result.found = r;
            break;
        }
        // ReplaceInLine re-splits this same line with the same separator, so the column check
        // above already ensures it returns a line.
        doc.Records.set(r, *ReplaceInLine(line, search, doc.Separator, quote, encoding));
        ++result.replaced;
        result.lastReplaced = r;
    }
    if (result.replaced > 0)
        doc.markModified();
    return result;
}

}  // namespace rivel
