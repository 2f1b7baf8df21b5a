#include "core/quoting.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rivel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendQuoted(std::string_view text, std::string& out) {
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    // Each run up to a quote goes in whole, and the quote twice.
    for (std::size_t i = 0;;) {
        const void* hit = std::memchr(text.data() + i, '"', text.size() - i);
        if (hit == nullptr) {
            out.append(text.data() + i, text.size() - i);
            break;
        }
        const std::size_t q = std::size_t(static_cast<const char*>(hit) - text.data());
        out.append(text.data() + i, q + 1 - i);
        out += '"';
        i = q + 1;
    }
    out += '"';
}

// Fields are short: one pass over the bytes beats two searches.
bool holdsSeparatorOrQuote(std::string_view f, std::string_view s) {
    if (s.size() == 1) {
        const char sep = s[0];
        for (char c : f)
            if (c == sep || c == '"')
                return true;
        return false;
    }
    return (!s.empty() && f.find(s) != std::string_view::npos) || f.find('"') != std::string_view::npos;
}

}  // namespace

// The common case first: outside double-quote mode, with a separator of one
// character, a field without the separator and without quotes is written as
// one slice (trimmed when trimming is on). The rest as the reference does.
void QuoteField(std::string_view f, std::string_view s, const QuoteSettings& q, std::string& out) {
    if (!q.dq && s.size() == 1 && FindAnyOf(f.data(), 0, f.size(), s[0], '"', '"') == f.size()) {
        out.append(q.trim ? trimControls(f) : f);
        return;
    }
    QuoteFieldReference(f, s, q, out);
}

// The tests look at the untrimmed field; what is written is the trimmed one
// when trimming is on. A field that needs quotes (it holds the separator or a
// quote) is trimmed whatever the setting says.
void QuoteFieldReference(std::string_view f, std::string_view s, const QuoteSettings& q, std::string& out) {
    const std::string_view g = q.trim ? trimControls(f) : f;
    const bool needsQuotes = holdsSeparatorOrQuote(f, s);
    if (q.dq) {
        if (f.empty()) {
            if (q.dqEmptyCells)
                out += "\"\"";
            return;
        }
        // A field that starts with a digit stays bare in the "alpha only" mode,
        // unless writing it bare would change how it reads back: then it is
        // quoted like any field that needs quotes.
        if (!q.dqan && isDigit(f[0])) {
            if (needsQuotes)
                appendQuoted(trimControls(f), out);
            else
                out.append(g);
            return;
        }
        appendQuoted(g, out);
        return;
    }
    if (needsQuotes)
        appendQuoted(trimControls(f), out);
    else
        out.append(g);
}

std::string QuoteField(std::string_view field, std::string_view separator, const QuoteSettings& settings) {
    std::string out;
    QuoteField(field, separator, settings, out);
    return out;
}

void JoinRecord(std::span<const std::string_view> fields, std::string_view separator,
                const QuoteSettings& settings, std::string& out) {
    // Room for every field, its separator and a pair of quotes: no growth on the way.
    std::size_t room = 0;
    for (std::string_view f : fields)
        room += f.size() + separator.size() + 2;
    out.reserve(out.size() + room);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(separator);
        QuoteField(fields[i], separator, settings, out);
    }
}

std::string JoinRecord(std::span<const std::string_view> fields, std::string_view separator,
                       const QuoteSettings& settings) {
    std::string out;
    JoinRecord(fields, separator, settings, out);
    return out;
}

std::string JoinRecord(std::span<const std::string> fields, std::string_view separator,
                       const QuoteSettings& settings) {
    std::vector<std::string_view> views(fields.begin(), fields.end());
    return JoinRecord(views, separator, settings);
}

std::string QuoteWith(std::string_view text, char quote) {
    std::string out;
    out += quote;
    for (char c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

}  // namespace rivel
