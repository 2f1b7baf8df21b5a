#include "core/rejoin.h"

#include <algorithm>
#include <cstring>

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

// One pass over the record writes each field's text straight to `out` and
// notes whether it holds a quote or the new separator. A field that needs
// quotes (rare) is taken back and written again through QuoteField; one that
// only needs trimming is trimmed where it stands. Double-quote mode and
// separators of other than one character take the plain way.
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
    std::size_t fieldStart = out.size();
    bool needsQuotes = false;
    std::string held;
    auto finishField = [&] {
        if (needsQuotes) {
            held.assign(out, fieldStart);
            out.resize(fieldStart);
            QuoteField(held, to, settings, out);
            return;
        }
        if (!settings.trim)
            return;
        const std::string_view field(out.data() + fieldStart, out.size() - fieldStart);
        const std::string_view trimmed = trimControls(field);
        if (trimmed.size() == field.size())
            return;
        std::memmove(out.data() + fieldStart, trimmed.data(), trimmed.size());
        out.resize(fieldStart + trimmed.size());
    };

    bool inQuotes = false;
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '"') {
            if (inQuotes && i + 1 < n && s[i + 1] == '"') {
                out += '"';
                needsQuotes = true;
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
        } else if (c == a && !inQuotes) {
            finishField();
            if (fields == columns)
                return columns + 1;  // the rest is dropped
            ++fields;
            out += b;
            fieldStart = out.size();
            needsQuotes = false;
        } else {
            out += c;
            needsQuotes |= c == b;
        }
        ++i;
    }
    finishField();
    return fields;
}

}  // namespace rivel
