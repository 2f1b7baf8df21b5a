#include "core/rejoin.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/byte_scan.h"
#include "core/new_csv.h"
#include "core/wide_bit_steps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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

// The bits of one block of 64 bytes of a record: the old separator, the new
// one, the quote, and the other bytes of code 32 or less.
struct BlockBits {
    std::uint64_t from = 0, to = 0, quote = 0, low = 0;
};

// Writes the `size` bytes at `p` to `w` with every `a` replaced by `b`, 16
// at a time: reads and writes up to 15 bytes beyond them.
inline void CopyReplaced(const char* p, std::size_t size, char a, char b, char* w) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    for (std::size_t k = 0; k < size; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i hit = _mm_cmpeq_epi8(v, va);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + k), _mm_or_si128(_mm_andnot_si128(hit, v), _mm_and_si128(hit, vb)));
    }
#else
    for (std::size_t k = 0; k < size; ++k)
        w[k] = p[k] == a ? b : p[k];
#endif
}

// The block steps any x86-64 processor has: 16 bytes at a time, and bits
// counted and scanned without the newer instructions.
struct PlainBlocks {
    static BlockBits classify(const char* p, char a, char b) {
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

    // The bits set in `x`, without a library call where the processor may
    // lack a counting instruction.
    static int countBits(std::uint64_t x) {
        x -= (x >> 1) & 0x5555555555555555ull;
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
        return int((x * 0x0101010101010101ull) >> 56);
    }

    static std::uint64_t prefixParity(std::uint64_t x) { return PrefixParity(x); }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define RIVEL_WIDE_BLOCKS 1

// The block steps of processors with AVX2 (and with it the carry-less
// multiply and the bit counting instructions): 32 bytes at a time, the quote
// parity in one multiply. Only called where the processor has them.
struct WideBlocks {
    RIVEL_WIDE static BlockBits classify(const char* p, char a, char b) {
        BlockBits bits;
        const __m256i va = _mm256_set1_epi8(a), vb = _mm256_set1_epi8(b), vq = _mm256_set1_epi8('"'),
                      v32 = _mm256_set1_epi8(32);
        for (int k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
            const int shift = 32 * k;
            bits.from |= std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, va)))) << shift;
            bits.to |= std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, vb)))) << shift;
            bits.quote |= std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, vq)))) << shift;
            bits.low |= std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, v32), v))))
                        << shift;
        }
        bits.low &= ~bits.from;
        return bits;
    }

    RIVEL_WIDE static int countBits(std::uint64_t x) { return WideCountBits(x); }
    RIVEL_WIDE static std::uint64_t prefixParity(std::uint64_t x) { return WidePrefixParity(x); }
};
#endif

// How far the block rewrite reads from a block's start.
constexpr std::size_t kBlockReach = 80;

// Writes the block of `width` bytes at `p` (80 readable) to `w` with the
// separators replaced and the quotes left out, and returns the end of what it
// wrote. The runs between quotes are copied 16 bytes at a time from the block
// itself (not from a copy just stored, which the processor would have to wait
// for): 64 bytes beyond what it writes must be writable.
char* WriteBlock(const char* p, std::size_t width, std::uint64_t quotes, char a, char b, char* w) {
    std::size_t from = 0;
    for (; quotes != 0; quotes &= quotes - 1) {
        const std::size_t at = std::size_t(std::countr_zero(quotes));
        CopyReplaced(p + from, at - from, a, b, w);
        w += at - from;
        from = at + 1;
    }
    CopyReplaced(p + from, width - from, a, b, w);
    return w + (width - from);
}

struct BlockRun {
    std::size_t stop;        // the field the run stopped at, or the record's end
    std::size_t separators;  // the separators passed before it
    char* written;           // the end of the output
};

// Rewrites the record from `pos` (a field's start) 64 bytes at a time, as long
// as every field is written as its text stands: its text is its bytes without
// the quotes, and the output is the bytes without the quotes with each
// separator replaced. A field stands so when it holds no new separator (other
// than the old one), no old one inside quotes, no two quotes side by side (a
// quote inside the text, or x""y), and, when trimming, no byte of code 32 or
// less at its ends: next to a separator, a quote or the record's ends. The run
// stops at the start of the first field that does not, with the output written
// up to it. `w` needs room for the rest of the record and 64 bytes more.
// With `starts`, where each field after a separator it passed begins in the
// output is appended to it, counted from `w` plus `offset`.
template <class Blocks>
BlockRun RewriteBlocksWith(const char* s, std::size_t pos, std::size_t n, char a, char b, bool trim, char* w,
                           std::vector<std::size_t>* starts, std::size_t offset) {
    const char* const first = w;
    std::uint64_t inQuotes = 0;  // all ones inside quotes at the end of the previous block
    std::uint64_t quoteBefore = 0, edgeBefore = 1, lowBefore = 0;  // bit 0: of the byte before the block
    std::size_t fieldStart = pos, separators = 0;
    char* fieldOutput = w;  // where the field at fieldStart is written
    for (std::size_t i = pos; i < n; i += 64) {
        const std::size_t width = std::min<std::size_t>(64, n - i);
        const char* p = s + i;
        // 80 bytes are read from p: beyond the record only within p's page
        // (which is readable as a whole), else from a copy.
        char padded[kBlockReach];
        if (n - i < kBlockReach && (reinterpret_cast<std::uintptr_t>(p) & (kPage - 1)) > kPage - kBlockReach) {
            std::memcpy(padded, p, n - i);
            p = padded;
        }
        BlockBits bits = Blocks::classify(p, a, b);
        const std::uint64_t valid = width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
        bits.from &= valid;  // the bytes beyond the record are no part of it
        bits.to &= valid;
        bits.quote &= valid;
        bits.low &= valid;
        const std::uint64_t quoted = Blocks::prefixParity(bits.quote) ^ inQuotes;
        const std::uint64_t edge = bits.from | bits.quote;  // what a field's end byte stands next to
        const std::uint64_t low = trim ? bits.low : 0;
        if ((lowBefore & edge & 1) != 0)  // the field before the block ends on a byte of code 32 or less
            return {fieldStart, separators, fieldOutput};
        const std::uint64_t newSeparator = a == b ? 0 : bits.to;
        const std::uint64_t unfit = newSeparator | (bits.from & quoted) |
                                    (bits.quote & ((bits.quote << 1) | quoteBefore)) |
                                    (low & ((edge << 1) | edgeBefore | (edge >> 1)));
        // The field ends before the first unfit byte.
        const std::uint64_t ends = bits.from & ~quoted & (unfit ? (unfit & (0 - unfit)) - 1 : ~std::uint64_t(0));
        char* const blockOutput = w;
        w = WriteBlock(p, width, bits.quote, a, b, w);
        separators += std::size_t(Blocks::countBits(ends));
        // The output of the byte after the separator at k: the quotes before it are left out.
        auto outputAfter = [&](int k) {
            const std::uint64_t upTo = k == 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << k) - 1;
            return blockOutput + (k + 1) - Blocks::countBits(bits.quote & upTo);
        };
        if (starts)
            for (std::uint64_t e = ends; e != 0; e &= e - 1)
                starts->push_back(offset + std::size_t(outputAfter(std::countr_zero(e)) - first));
        if (ends != 0) {
            const int last = 63 - std::countl_zero(ends);
            fieldStart = i + std::size_t(last) + 1;
            fieldOutput = outputAfter(last);
        }
        if (unfit != 0)
            return {fieldStart, separators, fieldOutput};
        inQuotes = quoted >> 63 ? ~std::uint64_t(0) : 0;
        quoteBefore = bits.quote >> 63;
        edgeBefore = edge >> 63;
        lowBefore = low >> (width - 1);
    }
    if (lowBefore != 0)  // the record ends on a byte of code 32 or less
        return {fieldStart, separators, fieldOutput};
    return {n, separators, w};
}

BlockRun RewriteBlocksPlain(const char* s, std::size_t pos, std::size_t n, char a, char b, bool trim, char* w,
                            std::vector<std::size_t>* starts, std::size_t offset) {
    return RewriteBlocksWith<PlainBlocks>(s, pos, n, a, b, trim, w, starts, offset);
}

using RewriteBlocksForm = BlockRun (*)(const char*, std::size_t, std::size_t, char, char, bool, char*,
                                       std::vector<std::size_t>*, std::size_t);

#if defined(RIVEL_WIDE_BLOCKS)
// Everything it calls is compiled into it, for the wider instructions.
RIVEL_WIDE __attribute__((flatten)) BlockRun RewriteBlocksWide(const char* s, std::size_t pos, std::size_t n, char a,
                                                              char b, bool trim, char* w,
                                                              std::vector<std::size_t>* starts, std::size_t offset) {
    return RewriteBlocksWith<WideBlocks>(s, pos, n, a, b, trim, w, starts, offset);
}

#endif

std::atomic<BlockForm> gBlockForm{ProcessorHasWideSteps() ? BlockForm::Wide : BlockForm::Plain};

RewriteBlocksForm ChosenRewriteBlocks() {
#if defined(RIVEL_WIDE_BLOCKS)
    if (gBlockForm.load(std::memory_order_relaxed) == BlockForm::Wide)
        return RewriteBlocksWide;
#endif
    return RewriteBlocksPlain;
}

// The record rewritten 64 bytes at a time where its fields stand as written
// (see RewriteBlocksWith), the other fields one by one. Returns the field count,
// or 0 when the record has more than `columns` fields (nothing written then).
// With `starts`, where each field begins in the output is appended to it
// (counted from the output's start).
std::size_t RejoinInBlocks(std::string_view record, char a, std::string_view to, std::size_t columns,
                           const QuoteSettings& settings, std::string& out,
                           std::vector<std::size_t>* starts = nullptr) {
    const char b = to[0];
    const char* const s = record.data();
    const std::size_t n = record.size();
    const std::size_t start = out.size();
    std::size_t fields = 1;
    if (starts)
        starts->push_back(0);
    const RewriteBlocksForm rewriteBlocks = ChosenRewriteBlocks();
    for (std::size_t pos = 0;;) {
        const std::size_t at = out.size();
        out.resize(at + (n - pos) + 64);
        const BlockRun run = rewriteBlocks(s, pos, n, a, b, settings.trim, out.data() + at, starts, at - start);
        out.resize(std::size_t(run.written - out.data()));
        fields += run.separators;
        if (fields > columns)
            break;
        if (run.stop == n)
            return fields;
        std::size_t j = FindAnyOf(s, run.stop, n, a, '"', b);
        if (j == n || s[j] == a) {
            const std::string_view field(s + run.stop, j - run.stop);
            out.append(settings.trim ? trimControls(field) : field);
        } else {
            j = rejoinMarkedField(s, run.stop, j, n, a, to, settings, out);
        }
        if (j == n)
            return fields;
        if (++fields > columns)
            break;
        out += b;
        if (starts)
            starts->push_back(out.size() - start);
        pos = j + 1;
    }
    out.resize(start);  // the careful way drops the fields beyond the columns
    return 0;
}

}  // namespace

// Runs of fields that stand as written are rewritten 64 bytes at a time, the
// others one by one (RejoinInBlocks). A record with more fields than
// `columns` takes the careful way: a field without quotes and without the
// new separator goes to `out` as one slice (trimmed), the others through
// rejoinMarkedField. Double-quote mode and separators of other than one
// character split and join.
std::size_t RejoinRecord(std::string_view record, std::string_view from, std::string_view to,
                         std::size_t columns, const QuoteSettings& settings, std::string& out) {
    if (settings.dq || from.size() != 1 || to.size() != 1 || from[0] == '"')
        return rejoinBySplitting(record, from, to, columns, settings, out);
    if (columns == 0)
        return 1;  // every record has at least one field, which is one more than none
    const char a = from[0], b = to[0];
    if (b != '"')
        if (const std::size_t fields = RejoinInBlocks(record, a, to, columns, settings, out))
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

std::size_t RejoinFields(std::string_view record, char separator, const QuoteSettings& settings, std::string& out,
                         std::vector<std::size_t>& starts) {
    return RejoinInBlocks(record, separator, std::string_view(&separator, 1), std::size_t(-1), settings, out, &starts);
}

FieldRun AppendWrittenFields(std::string_view record, std::size_t pos, std::size_t limit, char a,
                             const QuoteSettings& settings, std::string& out) {
    const char* const s = record.data();
    const std::size_t n = record.size();
    if (limit == 0)
        return {0, pos};
    auto next = [&](std::size_t from) { return FindAnyOf(s, from, n, a, '"', '"'); };
    const bool trim = settings.trim;
    auto low = [&](std::size_t k) { return static_cast<unsigned char>(s[k]) <= 32; };
    std::size_t copied = pos;  // the bytes from here to the field at `pos` stand as written, not appended yet
    auto flush = [&](std::size_t to) {
        out.append(s + copied, to - copied);
    };
    for (std::size_t fields = 1;; ++fields) {
        std::size_t end = next(pos);
        if (end < n && s[end] == '"') {
            // "text", where a quote inside is doubled: written as it stands when it
            // needs its quotes (and has no byte of code 32 or less at its ends), else as the text alone.
            bool simple = end == pos, separator = false, doubled = false;
            std::size_t close = n;
            for (std::size_t k = end; simple;) {  // inside quotes after the quote at k
                std::size_t q = next(k + 1);
                for (; q < n && s[q] != '"'; q = next(q + 1))
                    separator = true;
                if (q + 1 < n && s[q + 1] == '"') {
                    doubled = true;
                    k = q + 1;
                    continue;
                }
                simple = q < n && (q + 1 == n || s[q + 1] == a);
                close = q;
                break;
            }
            if (simple && (separator || doubled)) {
                if (low(pos + 1) || low(close - 1))
                    simple = false;  // the text is trimmed inside its quotes
            } else if (simple) {
                flush(pos);
                const std::string_view text(s + pos + 1, close - pos - 1);
                out.append(trim ? trimControls(text) : text);
                copied = close + 1;
            }
            if (simple) {
                end = close + 1;
            } else {
                flush(pos);
                end = rejoinMarkedField(s, pos, end, n, a, std::string_view(&a, 1), settings, out);
                copied = end;
            }
        } else if (trim && end > pos && (low(pos) || low(end - 1))) {
            flush(pos);
            out.append(trimControls(std::string_view(s + pos, end - pos)));
            copied = end;
        }
        if (end == n || fields == limit) {
            flush(end);
            return {fields, end};
        }
        pos = end + 1;  // the separator stays in the run
    }
}

bool HasWideBlockForm() {
    return ProcessorHasWideSteps();
}

BlockForm SetBlockForm(BlockForm form) {
    if (form == BlockForm::Wide && !ProcessorHasWideSteps())
        form = BlockForm::Plain;
    return gBlockForm.exchange(form);
}

}  // namespace rivel
