#include "operations/fixed_length_fields.h"

#include <algorithm>

#include "core/line_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rivel {

GridFieldReader::GridFieldReader(std::string_view separator, const Encoding& encoding)
    : separator_(separator), encoding_(encoding) {
    splits_ = separator.size() == 1 && separator[0] != '"';
    sep_ = splits_ ? separator[0] : '"';
    unquoter_.setSeparator("");
}

void GridFieldReader::scan(std::string_view line) {
    const char* const s = line.data();
    const std::size_t n = line.size();
    words_ = (n + 63) / 64;
    if (hits_.size() < words_)
        hits_.resize(words_);
    std::uint64_t high = 0;  // any byte of 0x80 or more, in the low bits
#if defined(__SSE2__)
    const __m128i vs = _mm_set1_epi8(sep_), vq = _mm_set1_epi8('"');
    auto block = [&](__m128i v) {
        high |= unsigned(_mm_movemask_epi8(v));
        return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, vs), _mm_cmpeq_epi8(v, vq)))));
    };
    std::size_t i = 0;
    for (std::size_t w = 0; w < words_; ++w) {
        std::uint64_t bits = 0;
        for (unsigned shift = 0; shift < 64 && i < n; shift += 16, i += 16) {
            std::uint64_t hit;
            if (i + 16 <= n) {
                hit = block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
            } else {
                // The last few bytes: in one load when the 16 bytes from s + i lie in
                // the page that holds s[i] (readable), else from a copy. The bytes
                // past the line are masked off.
                alignas(16) char tail[16] = {};
                const char* from = s + i;
                if ((reinterpret_cast<std::uintptr_t>(from) & (kPage - 1)) > kPage - 16)
                    from = static_cast<const char*>(std::memcpy(tail, from, n - i));
                const unsigned keep = (1u << (n - i)) - 1;
                const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)),
                                                _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                                               _mm_set1_epi8(char(n - i))));
                hit = block(v) & keep;
            }
            bits |= hit << shift;
        }
        hits_[w] = bits;
    }
#else
    std::fill(hits_.begin(), hits_.begin() + words_, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] == sep_ || s[i] == '"')
            hits_[i >> 6] |= std::uint64_t(1) << (i & 63);
        high |= static_cast<unsigned char>(s[i]) >> 7;
    }
#endif
    ascii_ = high == 0;
}

std::string_view GridFieldReader::unquote(std::string_view raw) {
    unquoter_.split(raw);
    return unquoter_.field(0);
}

}  // namespace rivel

namespace rivel {

std::size_t UnquotedSize(const char* raw, std::size_t size) {
    std::size_t length = 0;
    bool inQuotes = false;
    for (std::size_t i = 0; i < size; ++i) {
        if (raw[i] != '"') {
            ++length;
        } else if (inQuotes && i + 1 < size && raw[i + 1] == '"') {  // a doubled quote inside quotes
            ++length;
            ++i;
        } else {
            inQuotes = !inQuotes;
        }
    }
    return length;
}

namespace {

// The bits of one block of 64 bytes: separators, quotes, line end bytes (CR
// and LF), and bytes of 0x80 or more.
struct LineBits {
    std::uint64_t sep = 0, quote = 0, end = 0, high = 0;
};

// 16 bytes at a time, with the steps every x86-64 processor has.
struct PlainLineBlocks {
    static LineBits classify(const char* p, char sep) {
        LineBits bits;
#if defined(__SSE2__)
        const __m128i vs = _mm_set1_epi8(sep), vq = _mm_set1_epi8('"'), vr = _mm_set1_epi8('\r'),
                      vn = _mm_set1_epi8('\n');
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            auto mask = [&](__m128i m) { return std::uint64_t(unsigned(_mm_movemask_epi8(m))) << (16 * k); };
            bits.sep |= mask(_mm_cmpeq_epi8(v, vs));
            bits.quote |= mask(_mm_cmpeq_epi8(v, vq));
            bits.end |= mask(_mm_or_si128(_mm_cmpeq_epi8(v, vr), _mm_cmpeq_epi8(v, vn)));
            bits.high |= mask(v);
        }
#else
        for (std::size_t k = 0; k < 64; ++k) {
            const std::uint64_t bit = std::uint64_t(1) << k;
            bits.sep |= p[k] == sep ? bit : 0;
            bits.quote |= p[k] == '"' ? bit : 0;
            bits.end |= p[k] == '\r' || p[k] == '\n' ? bit : 0;
            bits.high |= static_cast<unsigned char>(p[k]) >= 0x80 ? bit : 0;
        }
#endif
        return bits;
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define RIVEL_LINES_WIDE __attribute__((target("avx2,bmi")))

// 32 bytes at a time, where the processor has AVX2.
struct WideLineBlocks {
    RIVEL_LINES_WIDE static LineBits classify(const char* p, char sep) {
        LineBits bits;
        const __m256i vs = _mm256_set1_epi8(sep), vq = _mm256_set1_epi8('"'), vr = _mm256_set1_epi8('\r'),
                      vn = _mm256_set1_epi8('\n');
        for (int k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
            const int shift = 32 * k;  // no lambda: it would not be compiled for AVX2
            bits.sep |= std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, vs)))) << shift;
            bits.quote |= std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, vq)))) << shift;
            bits.end |= std::uint64_t(unsigned(_mm256_movemask_epi8(
                            _mm256_or_si256(_mm256_cmpeq_epi8(v, vr), _mm256_cmpeq_epi8(v, vn)))))
                        << shift;
            bits.high |= std::uint64_t(unsigned(_mm256_movemask_epi8(v))) << shift;
        }
        return bits;
    }
};
#endif

}  // namespace

LongestFields::LongestFields(std::string_view separator, const Encoding& encoding, std::size_t columns)
    : exact_(separator, encoding), columns_(columns) {
    splits_ = separator.size() == 1 && separator[0] != '"' && separator[0] != '\r' && separator[0] != '\n';
    sep_ = splits_ ? separator[0] : ',';
    utf8_ = encoding.isUtf8();
    wide_ = processorHasWide();
    line_.assign(columns, 0);
}

bool LongestFields::processorHasWide() {
#if defined(RIVEL_LINES_WIDE)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
    }();
    return has;
#else
    return false;
#endif
}

void LongestFields::measureExactly(std::string_view line, std::size_t* longest) {
    std::size_t* const lengths = line_.data();
    const std::size_t measured = columns_ - 1;
    if (exact_.read(line, columns_, [&](std::size_t k, std::string_view, std::size_t length) {
            if (k < measured)
                lengths[k] = length;
        }))
        for (std::size_t i = 0; i < measured; ++i)
            longest[i] = std::max(longest[i], lengths[i]);
}

template <class Blocks>
std::size_t LongestFields::measureWith(const char* const s, const std::size_t n, std::size_t* longest) {
    const std::size_t measured = columns_ - 1;
    std::size_t* const lengths = line_.data();
    std::size_t lines = 0;
    // The line in hand: where it starts, its field count so far, where the
    // field in hand starts and the quotes in it. A line with bytes that are not
    // ASCII in UTF-8, seen in blocks before the one in hand, goes to the reader.
    std::size_t lineStart = 0, fields = 0, fieldStart = 0, quotes = 0;
    bool highBefore = false;
    auto endLine = [&](std::size_t at, bool high) {
        ++lines;
        if (high) {
            measureExactly(std::string_view(s + lineStart, at - lineStart), longest);
        } else if (fields >= measured) {
            for (std::size_t i = 0; i < measured; ++i)
                longest[i] = std::max(longest[i], lengths[i]);
        }
        highBefore = false;
        fields = quotes = 0;
    };
    for (std::size_t i = 0; i < n; i += 64) {
        const char* p = s + i;
        alignas(64) char last[64];
        std::uint64_t valid = ~std::uint64_t(0);
        if (n - i < 64) {  // the last bytes, from a copy: nothing past the chunk is read
            std::memset(last, 0, sizeof last);
            std::memcpy(last, p, n - i);
            p = last;
            valid = (std::uint64_t(1) << (n - i)) - 1;
        }
        const LineBits bits = Blocks::classify(p, sep_);
        const std::uint64_t high = utf8_ ? bits.high & valid : 0;
        std::uint64_t events = (bits.sep | bits.quote | bits.end) & valid;
        for (; events != 0; events &= events - 1) {
            const int b = std::countr_zero(events);
            const std::uint64_t bit = std::uint64_t(1) << b;
            const std::size_t at = i + std::size_t(b);
            if (bits.quote & bit) {
                ++quotes;
            } else if (bits.sep & bit) {
                if (quotes % 2 != 0 || fields >= measured)
                    continue;
                std::size_t length = at - fieldStart;
                if (quotes != 0) {
                    if (quotes == 2 && s[fieldStart] == '"' && s[at - 1] == '"')
                        length -= 2;
                    else
                        length = UnquotedSize(s + fieldStart, length);
                }
                lengths[fields++] = length;
                fieldStart = at + 1;
                quotes = 0;
            } else if (at >= lineStart) {  // a line end (the LF of a CR LF was taken with its CR)
                const std::size_t from = lineStart > i ? lineStart - i : 0;
                endLine(at, highBefore || (high & (bit - 1) & (~std::uint64_t(0) << from)) != 0);
                lineStart = fieldStart = at + ((s[at] == '\r' && at + 1 < n && s[at + 1] == '\n') ? 2 : 1);
            }
        }
        if (high != 0 && lineStart < i + 64 && (high >> (lineStart > i ? lineStart - i : 0)) != 0)
            highBefore = true;
    }
    if (lineStart < n)
        endLine(n, highBefore);
    return lines;
}

#if defined(RIVEL_LINES_WIDE)
// Everything it calls is compiled into it, for the wider instructions.
RIVEL_LINES_WIDE __attribute__((flatten)) std::size_t LongestFields::measureWide(const char* s, std::size_t n,
                                                                                  std::size_t* longest) {
    return measureWith<WideLineBlocks>(s, n, longest);
}
#else
std::size_t LongestFields::measureWide(const char* s, std::size_t n, std::size_t* longest) {
    return measureWith<PlainLineBlocks>(s, n, longest);
}
#endif

std::size_t LongestFields::measure(std::string_view bytes, std::size_t* longest) {
    if (!splits_ || columns_ < 2) {  // no line has two fields, or only the last column: nothing to measure
        LineCounter counter;
        counter.feed(bytes.data(), bytes.size());
        return counter.lines();
    }
    if (wide_)
        return measureWide(bytes.data(), bytes.size(), longest);
    return measureWith<PlainLineBlocks>(bytes.data(), bytes.size(), longest);
}

std::size_t LongestFields::measurePlain(std::string_view bytes, std::size_t* longest) {
    std::vector<std::string_view> lines;
    scanLines(bytes.data(), bytes.size(), lines);
    if (columns_ >= 2)
        for (std::string_view line : lines)
            measureExactly(line, longest);
    return lines.size();
}

}  // namespace rivel
