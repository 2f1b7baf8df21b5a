#include "core/rejoin.h"

#include <algorithm>
#include <cstring>

#include "core/byte_scan.h"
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

// Writes the rest of a field that holds a quote or the new separator: its
// text goes to a scratch buffer, run by run, and then through QuoteField when
// it needs quotes. `j` is the first quote or new separator after the field's
// start `i`. Returns where the field ends (its separator, or the record's end).
std::size_t rejoinMarkedField(const char* s, std::size_t i, std::size_t j, std::size_t n, char a, std::string_view to,
                              const QuoteSettings& settings, std::string& out) {
    const char b = to[0];
    thread_local std::string scratch;
    if (scratch.size() < n)
        scratch.resize(n);  // a field's text is never longer than the record
    char* const base = scratch.data();
    char* w = base;
    std::memcpy(w, s + i, j - i);
    w += j - i;
    i = j;
    bool needsQuotes = false, inQuotes = false;
    while (i < n) {
        const char c = s[i];
        if (c == '"') {
            if (inQuotes && i + 1 < n && s[i + 1] == '"') {
                *w++ = '"';
                needsQuotes = true;
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
        } else if (c == a && !inQuotes) {
            break;
        } else {  // the new separator, or the old one inside quotes
            *w++ = c;
            needsQuotes |= c == b;
            ++i;
        }
        // The plain run up to the next byte that matters, copied whole.
        const std::size_t k = inQuotes ? FindAnyOf(s, i, n, '"', b, b) : FindAnyOf(s, i, n, a, '"', b);
        std::memcpy(w, s + i, k - i);
        w += k - i;
        i = k;
    }
    const std::string_view field(base, std::size_t(w - base));
    if (needsQuotes)
        QuoteField(field, to, settings, out);
    else
        out.append(settings.trim ? trimControls(field) : field);
    return i;
}

}  // namespace

// A field without quotes and without the new separator is already in its
// written form: it goes to `out` as one slice (trimmed). Other fields take
// the careful way. Double-quote mode and separators of other than one
// character split and join.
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
    std::size_t fields = 1;
    for (std::size_t i = 0;; ++fields) {
        std::size_t j = FindAnyOf(s, i, n, a, '"', b);
        if (j == n || s[j] == a) {
            const std::string_view field(s + i, j - i);
            out.append(settings.trim ? trimControls(field) : field);
        } else {
            j = rejoinMarkedField(s, i, j, n, a, to, settings, out);
        }
        if (j == n)
            return fields;
        if (fields == columns)
            return columns + 1;  // the rest is dropped
        out += b;
        i = j + 1;
    }
}

}  // namespace rivel
