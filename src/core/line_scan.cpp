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

void scanLines(const char* data, std::size_t size, std::vector<std::string_view>& out) {
    std::size_t lineStart = 0;
    // A break at `at`: end the line there. A CR directly followed by LF takes the
    // LF with it; that LF is then seen with at < lineStart and passed over.
    auto lineBreak = [&](std::size_t at) {
        if (at < lineStart)
            return;
        out.emplace_back(data + lineStart, at - lineStart);
        lineStart = (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n') ? at + 2 : at + 1;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        for (unsigned mask = breakMask(data + i); mask != 0; mask &= mask - 1)
            lineBreak(i + std::size_t(std::countr_zero(mask)));
    }
#endif
    for (; i < size; ++i)
        if (data[i] == '\n' || data[i] == '\r')
            lineBreak(i);
    if (lineStart < size)
        out.emplace_back(data + lineStart, size - lineStart);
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
