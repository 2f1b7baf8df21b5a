#include "core/rejoin.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/byte_scan.h"
#include "core/new_csv.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bits of one block of up to 64 bytes of a record: the old separator, the
// new one, the quote, and the other bytes of code 32 or less.
struct BlockBits {
    std::uint64_t from = 0, to = 0, quote = 0, low = 0;
};

BlockBits ClassifyBlock(const char* p, std::size_t width, char a, char b) {
    char padded[64];
    if (width < 64) {  // the record's last bytes: read from a copy, never past the record
        std::memcpy(padded, p, width);
        std::memset(padded + width, 'x', 64 - width);
        p = padded;
    }
    BlockBits bits;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vq = _mm_set1_epi8('"'), v32 = _mm_set1_epi8(32);
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        auto mask = [&](__m128i m) { return std::uint64_t(unsigned(_mm_movemask_epi8(m))) << (16 * k); };
        bits.from |= mask(_mm_cmpeq_epi8(v, va));
        bits.to |= mask(_mm_cmpeq_epi8(v, vb));
        bits.quote |= mask(_mm_cmpeq_epi8(v, vq));
        bits.low |= mask(_mm_cmpeq_epi8(_mm_min_epu8(v, v32), v));
    }
#else
    for (std::size_t k = 0; k < 64; ++k) {
        const std::uint64_t bit = std::uint64_t(1) << k;
        bits.from |= p[k] == a ? bit : 0;
        bits.to |= p[k] == b ? bit : 0;
        bits.quote |= p[k] == '"' ? bit : 0;
        bits.low |= static_cast<unsigned char>(p[k]) <= 32 ? bit : 0;
    }
#endif
    bits.low &= ~bits.from;  // a separator is no field byte, even a tab
    return bits;
}

// For each bit, whether an odd number of bits at or below it are set.
std::uint64_t PrefixParity(std::uint64_t x) {
    for (int shift = 1; shift < 64; shift *= 2)
        x ^= x << shift;
    return x;
}

// Where every field is written as its text stands, the record is rewritten in
// one pass: its fields' texts are its bytes without the quotes, joined with
// the new separator. That holds when no new separator stands anywhere, no old
// one inside quotes, no two quotes side by side (a quote inside a field's text
// or x""y), and, when trimming, no byte of code 32 or less at a field's end:
// next to a separator, a quote or the record's ends. Fields beyond `columns`
// are left to the careful way. Returns the field count, or 0 when the record
// does not qualify (nothing written then).
std::size_t RejoinInOnePass(std::string_view record, char a, char b, std::size_t columns, bool trim,
                            std::string& out) {
    const char* const s = record.data();
    const std::size_t n = record.size();
    std::uint64_t inQuotes = 0;  // all ones inside quotes at the end of the previous block
    std::uint64_t quoteBefore = 0, edgeBefore = 1, lowBefore = 0;  // bit 0: of the byte before the block
    std::size_t fields = 1;
    for (std::size_t i = 0; i < n; i += 64) {
        const std::size_t width = std::min<std::size_t>(64, n - i);
        const BlockBits bits = ClassifyBlock(s + i, width, a, b);
        const std::uint64_t valid = width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
        const std::uint64_t quoted = PrefixParity(bits.quote) ^ inQuotes;
        const std::uint64_t edge = bits.from | bits.quote;  // what a field's end byte stands next to
        const std::uint64_t low = trim ? bits.low & valid : 0;
        if ((bits.to & valid) != 0 || (bits.from & quoted & valid) != 0 ||
            (bits.quote & ((bits.quote << 1) | quoteBefore)) != 0 ||
            (low & ((edge << 1) | edgeBefore | (edge >> 1))) != 0 || (lowBefore & edge & 1) != 0)
            return 0;
        fields += std::size_t(std::popcount(bits.from & valid));
        inQuotes = quoted >> 63 ? ~std::uint64_t(0) : 0;
        quoteBefore = bits.quote >> 63;
        edgeBefore = edge >> 63;
        lowBefore = low >> (width - 1);
    }
    if (lowBefore != 0 || fields > columns)  // the record ends on a byte of code 32 or less, or has fields to drop
        return 0;
    // Write: the runs between quotes, each old separator replaced.
    const std::size_t start = out.size();
    out.resize(start + n);
    char* w = out.data() + start;
    for (std::size_t i = 0; i < n;) {
        const void* q = std::memchr(s + i, '"', n - i);
        const std::size_t end = q ? std::size_t(static_cast<const char*>(q) - s) : n;
        std::size_t k = i;
#if defined(__SSE2__)
        const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
        for (; k + 16 <= end; k += 16, w += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
            const __m128i hit = _mm_cmpeq_epi8(v, va);
            const __m128i replaced = _mm_or_si128(_mm_andnot_si128(hit, v), _mm_and_si128(hit, vb));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w), replaced);
        }
#endif
        for (; k < end; ++k)
            *w++ = s[k] == a ? b : s[k];
        i = end + 1;
    }
    out.resize(std::size_t(w - out.data()));
    return fields;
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
    if (b != '"')
        if (const std::size_t fields = RejoinInOnePass(record, a, b, columns, settings.trim, out))
            return fields;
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
