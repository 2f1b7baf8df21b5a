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
    const std::size_t quotes = std::size_t(std::count(text.begin(), text.end(), '"'));
    out.reserve(out.size() + text.size() + quotes + 2);
    out += '"';
    if (quotes == 0) {
        out.append(text);
    } else {
        for (char c : text) {
            if (c == '"')
                out += '"';
            out += c;
        }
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

// A field's end byte of code 32 or less is one next to a separator or at the
// run's ends (the separator itself is no field byte, even a tab). Per block of
// 16 bytes: the separators S, such bytes C, the quotes Q; a C with an S on
// either side fails, also across blocks (the bits carried over), and the
// run's ends count as separators.
bool FieldsInWrittenForm(std::string_view run, char separator, bool trim) {
    const char* const s = run.data();
    const std::size_t n = run.size();
    if (!trim)
        return n == 0 || std::memchr(s, '"', n) == nullptr;
    unsigned sepBefore = 1;   // bit 0: the byte before the block is a separator (or the run's start)
    unsigned edgeBefore = 0;  // bit 0: the byte before the block is one of code 32 or less
    std::size_t i = 0;
    auto fails = [&](unsigned sep, unsigned low, unsigned quote, unsigned width) {
        low &= ~sep;
        if (quote != 0 || (low & ((sep << 1) | sepBefore)) != 0 || (low & (sep >> 1)) != 0 || (edgeBefore & sep & 1))
            return true;
        sepBefore = (sep >> (width - 1)) & 1;
        edgeBefore = (low >> (width - 1)) & 1;
        return false;
    };
#if defined(__SSE2__)
    const __m128i vs = _mm_set1_epi8(separator), vq = _mm_set1_epi8('"'), v32 = _mm_set1_epi8(32);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const auto sep = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vs)));
        const auto low = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, v32), v)));
        const auto quote = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vq)));
        if (fails(sep, low, quote, 16))
            return false;
    }
    // The last few bytes in one load when it stays within a page (see FindAnyOf).
    if (i < n && (reinterpret_cast<std::uintptr_t>(s + i) & (kPage - 1)) <= kPage - 16) {
        const unsigned width = unsigned(n - i), keep = (1u << width) - 1;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const auto sep = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vs))) & keep;
        const auto low = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, v32), v))) & keep;
        const auto quote = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vq))) & keep;
        if (fails(sep, low, quote, width))
            return false;
        i = n;
    }
#endif
    for (; i < n; ++i) {
        const char c = s[i];
        if (fails(c == separator, static_cast<unsigned char>(c) <= 32, c == '"', 1))
            return false;
    }
    return n == 0 || edgeBefore == 0;  // the last byte ends a field
}

bool FieldsInWrittenFormReference(std::string_view run, char separator, bool trim) {
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(run.find(separator, start), run.size());
        const std::string_view field = run.substr(start, end - start);
        if (field.find('"') != std::string_view::npos || (trim && trimControls(field) != field))
            return false;
        if (end == run.size())
            return true;
        start = end + 1;
    }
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
