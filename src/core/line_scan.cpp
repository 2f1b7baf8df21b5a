#include "core/line_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rivel {

#if defined(__SSE2__)
namespace {
// Bit i set when byte i of the 16 at `p` is CR or LF.
inline unsigned breakMask(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    return unsigned(_mm_movemask_epi8(hits));
}
}  // namespace
#endif

std::size_t countLineBreakBytes(const char* data, std::size_t size) {
    std::size_t count = 0, i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16)
        count += std::size_t(std::popcount(breakMask(data + i)));
#endif
    for (; i < size; ++i)
        count += (data[i] == '\n' || data[i] == '\r');
    return count + 1;
}

void LineScanner::feed(const char* data, std::size_t size, std::vector<std::string_view>& out) {
    if (size == 0)
        return;
    const std::size_t limit = size - 1;
    std::size_t lineStart = lineStart_;
    // A break at `at`: end the line there. A CR directly followed by LF takes the
    // LF with it; that LF is then seen with at < lineStart and passed over.
    // Every `at` is below size - 1, so data[at + 1] is always there to look at.
    auto lineBreak = [&](std::size_t at) {
        if (at < lineStart)
            return;
        out.emplace_back(data + lineStart, at - lineStart);
        lineStart = (data[at] == '\r' && data[at + 1] == '\n') ? at + 2 : at + 1;
    };
    std::size_t i = pos_;
#if defined(__SSE2__)
    for (; i + 16 <= limit; i += 16) {
        for (unsigned mask = breakMask(data + i); mask != 0; mask &= mask - 1)
            lineBreak(i + std::size_t(std::countr_zero(mask)));
    }
#endif
    for (; i < limit; ++i)
        if (data[i] == '\n' || data[i] == '\r')
            lineBreak(i);
    pos_ = i;
    lineStart_ = lineStart;
}

void LineScanner::finish(const char* data, std::size_t size, std::vector<std::string_view>& out) {
    feed(data, size, out);
    if (size > 0 && size - 1 >= lineStart_ && (data[size - 1] == '\n' || data[size - 1] == '\r')) {
        out.emplace_back(data + lineStart_, size - 1 - lineStart_);  // the last byte ends the last line
        lineStart_ = size;
    }
    if (lineStart_ < size)
        out.emplace_back(data + lineStart_, size - lineStart_);
    pos_ = lineStart_ = size;
}

void scanLines(const char* data, std::size_t size, std::vector<std::string_view>& out) {
    LineScanner scanner;
    scanner.finish(data, size, out);
}

void scanLinesReference(const char* data, std::size_t size, std::vector<std::string_view>& out) {
    std::size_t start = 0, i = 0;
    while (i < size) {
        if (data[i] == '\r' || data[i] == '\n') {
            out.emplace_back(data + start, i - start);
            i += (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < size)
        out.emplace_back(data + start, size - start);
}

}  // namespace rivel
