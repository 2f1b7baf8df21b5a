#include "operations/fixed_length_fields.h"

#include <algorithm>

#include "core/line_scan.h"
#include "core/wide_bit_steps.h"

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

namespace {

// Hands each byte of a field's text to `emit`, with quotes as the splitter
// reads them: a quote switches quoting on or off, and inside quotes two quotes
// stand for one.
template <class Emit>
void ForEachUnquoted(const char* raw, std::size_t size, Emit&& emit) {
    bool inQuotes = false;
    for (std::size_t i = 0; i < size; ++i) {
        if (raw[i] != '"') {
            emit(raw[i]);
        } else if (inQuotes && i + 1 < size && raw[i + 1] == '"') {  // a doubled quote inside quotes
            emit('"');
            ++i;
        } else {
            inQuotes = !inQuotes;
        }
    }
}

// The length of that text.
std::size_t UnquotedSize(const char* raw, std::size_t size) {
    std::size_t length = 0;
    ForEachUnquoted(raw, size, [&](char) { ++length; });
    return length;
}

// Writes that text at `w`; returns where it ends.
char* WriteUnquoted(const char* raw, std::size_t size, char* w) {
    ForEachUnquoted(raw, size, [&](char c) { *w++ = c; });
    return w;
}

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
    static std::uint64_t prefixParity(std::uint64_t x) { return PrefixParity(x); }
    static std::size_t countBits(std::uint64_t x) { return std::size_t(std::popcount(x)); }
};

#if defined(__x86_64__) && defined(__GNUC__)

// 32 bytes at a time, where the processor has AVX2.
struct WideLineBlocks {
    RIVEL_WIDE static LineBits classify(const char* p, char sep) {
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
    RIVEL_WIDE static std::uint64_t prefixParity(std::uint64_t x) { return WidePrefixParity(x); }
    RIVEL_WIDE static std::size_t countBits(std::uint64_t x) { return std::size_t(WideCountBits(x)); }
};
#endif

}  // namespace

ChunkFieldScan::ChunkFieldScan(std::string_view separator, const Encoding& encoding) : exact_(separator, encoding) {
    splits_ = separator.size() == 1 && separator[0] != '"' && separator[0] != '\r' && separator[0] != '\n';
    sep_ = splits_ ? separator[0] : ',';
    utf8_ = encoding.isUtf8();
    wide_ = ProcessorHasWideSteps();
}

LongestFields::LongestFields(std::string_view separator, const Encoding& encoding, std::size_t columns)
    : ChunkFieldScan(separator, encoding), columns_(columns) {
    line_.assign(columns, 0);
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

// Walks the lines of [s, s + n) 64 bytes at a time. For every separator
// outside quotes: field(start, end, quotes), the field before it with the
// quotes it holds. For every line: line(start, end, fieldStart, quotes, high),
// with the line's last field and whether the line holds a byte of 0x80 or more
// (looked for only with `findHigh`). A quote switches separators off until the
// next quote, and every line starts outside quotes.
template <class Blocks, class Field, class Line>
void WalkLines(const char* const s, const std::size_t n, char sep, bool findHigh, Field&& field, Line&& line) {
    // Where the line and the field in hand start, and the quotes before the field.
    std::size_t lineStart = 0, fieldStart = 0, fieldQuotes = 0;
    // A byte of 0x80 or more in the line, in the blocks before the one in hand.
    bool highBefore = false;
    // The quotes before the block in hand, and all ones when the block starts inside quotes.
    std::size_t quotesBefore = 0;
    std::uint64_t inQuotes = 0;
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
        const LineBits bits = Blocks::classify(p, sep);
        const std::uint64_t high = findHigh ? bits.high & valid : 0;
        const std::uint64_t quote = bits.quote & valid, ends = bits.end & valid, seps = bits.sep & valid;
        // A separator between quotes is text: an odd number of quotes since the line began.
        std::uint64_t quoted = Blocks::prefixParity(quote) ^ inQuotes;
        std::uint64_t events = (seps & ~quoted) | ends;
        for (; events != 0; events &= events - 1) {
            const int b = std::countr_zero(events);
            const std::uint64_t bit = std::uint64_t(1) << b;
            const std::size_t at = i + std::size_t(b);
            const std::size_t quotes = quotesBefore + Blocks::countBits(quote & (bit - 1));
            if ((ends & bit) == 0) {  // a separator outside quotes
                field(fieldStart, at, quotes - fieldQuotes);
                fieldStart = at + 1;
                fieldQuotes = quotes;
            } else if (at >= lineStart) {  // a line end (the LF of a CR LF was taken with its CR)
                const std::size_t from = lineStart > i ? lineStart - i : 0;
                line(lineStart, at, fieldStart, quotes - fieldQuotes,
                     highBefore || (high & (bit - 1) & (~std::uint64_t(0) << from)) != 0);
                highBefore = false;
                lineStart = fieldStart = at + ((s[at] == '\r' && at + 1 < n && s[at + 1] == '\n') ? 2 : 1);
                fieldQuotes = quotes;
                if (quoted & bit) {  // the line ended inside quotes: the next one starts outside
                    quoted ^= ~(bit - 1);  // from the line end on, which may be the block's last byte
                    const std::uint64_t after = ~((bit << 1) - 1);
                    events = (events & ~after) | (((seps & ~quoted) | ends) & after);
                }
            }
        }
        if (high != 0 && lineStart < i + 64 && (high >> (lineStart > i ? lineStart - i : 0)) != 0)
            highBefore = true;
        quotesBefore += Blocks::countBits(quote);
        inQuotes = quoted >> 63 ? ~std::uint64_t(0) : 0;
    }
    if (lineStart < n)
        line(lineStart, n, fieldStart, quotesBefore - fieldQuotes, highBefore);
}

// The text of the field [start, end) of `s` holding `quotes` quotes, when it
// is its bytes or the bytes between its two quotes; else false.
inline bool PlainFieldText(const char* s, std::size_t start, std::size_t end, std::size_t quotes, std::string_view& text) {
    if (quotes == 0) {
        text = std::string_view(s + start, end - start);
        return true;
    }
    if (quotes == 2 && s[start] == '"' && s[end - 1] == '"') {
        text = std::string_view(s + start + 1, end - start - 2);
        return true;
    }
    return false;
}

template <class Blocks>
std::size_t LongestFields::measureWith(const char* const s, const std::size_t n, std::size_t* longest) {
    const std::size_t measured = columns_ - 1;
    std::size_t* const lengths = line_.data();
    std::size_t lines = 0, fields = 0;
    WalkLines<Blocks>(
        s, n, sep_, utf8_,
        [&](std::size_t start, std::size_t end, std::size_t quotes) {
            if (fields >= measured)
                return;
            std::string_view text;
            lengths[fields++] = PlainFieldText(s, start, end, quotes, text) ? text.size()
                                                                            : UnquotedSize(s + start, end - start);
        },
        [&](std::size_t start, std::size_t end, std::size_t, std::size_t, bool high) {
            ++lines;
            if (high) {
                measureExactly(std::string_view(s + start, end - start), longest);
            } else if (fields >= measured) {
                for (std::size_t i = 0; i < measured; ++i)
                    longest[i] = std::max(longest[i], lengths[i]);
            }
            fields = 0;
        });
    return lines;
}

#if defined(RIVEL_WIDE)
// Everything it calls is compiled into it, for the wider instructions.
RIVEL_WIDE __attribute__((flatten)) std::size_t LongestFields::measureWide(const char* s, std::size_t n,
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


FixedLines::FixedLines(std::string_view separator, const Encoding& encoding, std::vector<std::size_t> widths)
    : ChunkFieldScan(separator, encoding), widths_(std::move(widths)) {
    for (std::size_t width : widths_)
        padTotal_ += width;
}

char* FixedLines::reserve(char* at, std::size_t need) {
    const std::size_t used = std::size_t(at - out_.get());
    if (capacity_ - used >= need)
        return at;
    const std::size_t capacity = std::max(used + need, capacity_ + capacity_ / 2);
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(bigger.get(), out_.get(), used);
    out_ = std::move(bigger);
    capacity_ = capacity;
    return out_.get() + used;
}

char* FixedLines::endLine(std::string_view line, std::size_t index, char* lineStart, char* at, bool whole) {
    if (whole) {
        at = reserve(at, 2);
        std::memcpy(at, "\r\n", 2);
        at += 2;
    } else {  // nothing is written for it: it is listed as it was
        at = lineStart;
        lacking_.emplace_back(index, line);
    }
    ends_.push_back(std::size_t(at - out_.get()));
    return at;
}

char* FixedLines::writeExactly(std::string_view line, std::size_t index, char* at) {
    // A field is never longer than its line, so the room for the fields, the
    // padding and the line end is known before writing.
    at = reserve(at, line.size() + padTotal_ + 2 + kPaddedSlack);
    char* const lineStart = at;
    const bool whole = exact_.read(line, widths_.size(), [&](std::size_t i, std::string_view field, std::size_t length) {
        at = WritePadded(at, field, length, widths_[i]);
    });
    return endLine(line, index, lineStart, at, whole);
}

template <class Blocks>
void FixedLines::writeWith(const char* const s, const std::size_t n) {
    const std::size_t columns = widths_.size();
    const std::size_t* const widths = widths_.data();
    char* at = out_.get();
    std::size_t lineOutput = 0, fields = 0, index = 0;  // where the line in hand is written
    auto field = [&](std::size_t start, std::size_t end, std::size_t quotes) {
        if (fields >= columns)
            return;
        at = reserve(at, end - start + widths[fields] + kPaddedSlack);
        std::string_view text;
        if (PlainFieldText(s, start, end, quotes, text)) {
            at = WritePadded(at, text, text.size(), widths[fields]);
        } else {
            char* const from = at;
            at = WriteUnquoted(s + start, end - start, at);
            at = WritePadding(at, std::size_t(at - from), widths[fields]);
        }
        ++fields;
    };
    WalkLines<Blocks>(s, n, sep_, utf8_,
                      field,
                      [&](std::size_t start, std::size_t end, std::size_t fieldStart, std::size_t quotes, bool high) {
                          const std::string_view line(s + start, end - start);
                          field(fieldStart, end, quotes);  // the line's last field
                          if (high)  // written again, its fields counted in characters
                              at = writeExactly(line, index, out_.get() + lineOutput);
                          else
                              at = endLine(line, index, out_.get() + lineOutput, at, fields >= columns);
                          lineOutput = std::size_t(at - out_.get());
                          fields = 0;
                          ++index;
                      });
    size_ = std::size_t(at - out_.get());
}

#if defined(RIVEL_WIDE)
RIVEL_WIDE __attribute__((flatten)) void FixedLines::writeWide(const char* s, std::size_t n) {
    writeWith<WideLineBlocks>(s, n);
}
#else
void FixedLines::writeWide(const char* s, std::size_t n) {
    writeWith<PlainLineBlocks>(s, n);
}
#endif

void FixedLines::write(std::string_view bytes) {
    if (!splits_) {
        writePlain(bytes);
        return;
    }
    ends_.clear();
    lacking_.clear();
    reserve(out_.get(), bytes.size() + bytes.size() / 2 + padTotal_ + 64);
    if (wide_)
        writeWide(bytes.data(), bytes.size());
    else
        writeWith<PlainLineBlocks>(bytes.data(), bytes.size());
}

void FixedLines::writePlain(std::string_view bytes) {
    ends_.clear();
    lacking_.clear();
    std::vector<std::string_view> lines;
    scanLines(bytes.data(), bytes.size(), lines);
    char* at = out_.get();
    for (std::size_t i = 0; i < lines.size(); ++i)
        at = writeExactly(lines[i], i, at);
    size_ = std::size_t(at - out_.get());
}

}  // namespace rivel
