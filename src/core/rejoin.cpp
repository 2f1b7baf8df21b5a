#include "core/rejoin.h"

#include <algorithm>

#include "core/new_csv.h"

namespace rivel {

namespace {

// The plain way: split, then join what is wanted.
std::size_t rejoinBySplitting(std::string_view record, std::string_view from, std::string_view to,
                              std::size_t columns, const QuoteSettings& settings, std::string& out) {
    thread_local NewCSV split;
    split.setSeparator(from);
    split.split(record);
    const std::size_t n = std::min(split.fieldCount(), columns);
    JoinRecord(split.fields().first(n), to, settings, out);
    return std::min(split.fieldCount(), columns + 1);
}

}  // namespace

// One pass over the record writes each field's text to a scratch buffer and
// notes whether it holds a quote or the new separator; at the field's end it
// goes to `out`, trimmed, or through QuoteField when it needs quotes (rare).
// Double-quote mode and separators of other than one character take the
// plain way.
std::size_t RejoinRecord(std::string_view record, std::string_view from, std::string_view to,
                         std::size_t columns, const QuoteSettings& settings, std::string& out) {
    if (settings.dq || from.size() != 1 || to.size() != 1 || from[0] == '"')
        return rejoinBySplitting(record, from, to, columns, settings, out);
    if (columns == 0)
        return 1;  // every record has at least one field, which is one more than none
    const char a = from[0], b = to[0];
    const char* const s = record.data();
    const std::size_t n = record.size();
    out.reserve(out.size() + n + 16);
    thread_local std::string scratch;
    if (scratch.size() < n)
        scratch.resize(n);  // a field's text is never longer than the record
    char* const base = scratch.data();
    char* w = base;

    std::size_t fields = 1;
    bool needsQuotes = false;
    auto finishField = [&] {
        const std::string_view field(base, std::size_t(w - base));
        if (needsQuotes)
            QuoteField(field, to, settings, out);
        else
            out.append(settings.trim ? trimControls(field) : field);
        w = base;
        needsQuotes = false;
    };

    bool inQuotes = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (c != '"' && c != a && c != b) {
            *w++ = c;
        } else if (c == '"') {
            if (inQuotes && i + 1 < n && s[i + 1] == '"') {
                *w++ = '"';
                needsQuotes = true;
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (c == a && !inQuotes) {
            finishField();
            if (fields == columns)
                return columns + 1;  // the rest is dropped
            ++fields;
            out += b;
        } else {  // the new separator, or the old one inside quotes
            *w++ = c;
            needsQuotes |= c == b;
        }
    }
    finishField();
    return fields;
}

}  // namespace rivel
