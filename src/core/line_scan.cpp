#include "core/line_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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

#if defined(__x86_64__)
namespace {
// The count below 32 bytes at a time, on processors that have AVX2. Counts the
// CRs, LFs and CR LF pairs of whole 32-byte blocks and returns where it stopped.
__attribute__((target("avx2"))) std::size_t sumLanes(__m256i lanes) {
    const __m256i s = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    return std::size_t(_mm256_extract_epi64(s, 0) + _mm256_extract_epi64(s, 1) + _mm256_extract_epi64(s, 2) +
                       _mm256_extract_epi64(s, 3));
}

__attribute__((target("avx2"))) std::size_t countBreaksWide(const char* data, std::size_t size, std::size_t& crs,
                                                            std::size_t& lfs, std::size_t& pairs) {
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n'), zero = _mm256_setzero_si256();
    std::size_t i = 0;
    while (i + 33 <= size) {
        __m256i crLanes = zero, lfLanes = zero, pairLanes = zero;
        for (int round = 0; round < 255 && i + 33 <= size; ++round, i += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 1));
            const __m256i isCr = _mm256_cmpeq_epi8(v, cr);
            crLanes = _mm256_sub_epi8(crLanes, isCr);
            lfLanes = _mm256_sub_epi8(lfLanes, _mm256_cmpeq_epi8(v, lf));
            pairLanes = _mm256_sub_epi8(pairLanes, _mm256_and_si256(isCr, _mm256_cmpeq_epi8(next, lf)));
        }
        crs += sumLanes(crLanes);
        lfs += sumLanes(lfLanes);
        pairs += sumLanes(pairLanes);
    }
    return i;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
}  // namespace
#endif

void LineCounter::feed(const char* data, std::size_t size) {
    if (size == 0)
        return;
    // Line ends = CRs + LFs - (CR LF pairs). A pair cut between two pieces is
    // the LF at the start of this one after a CR at the end of the last.
    std::size_t crs = 0, lfs = 0, pairs = (last_ == '\r' && data[0] == '\n');
    std::size_t i = 0;
#if defined(__x86_64__)
    if (kHasAvx2)
        i = countBreaksWide(data, size, crs, lfs, pairs);
#endif
#if defined(__SSE2__)
    // Each compare gives 0xFF per hit; subtracting it counts hits per byte lane,
    // summed up before a lane can overflow.
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    auto sum = [&](__m128i lanes) {
        const __m128i s = _mm_sad_epu8(lanes, zero);
        return std::size_t(_mm_cvtsi128_si32(s)) + std::size_t(_mm_extract_epi16(s, 4));
    };
    while (i + 17 <= size) {  // the rest of the blocks, 16 bytes at a time
        __m128i crLanes = zero, lfLanes = zero, pairLanes = zero;
        for (int round = 0; round < 255 && i + 17 <= size; ++round, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
            const __m128i isCr = _mm_cmpeq_epi8(v, cr);
            crLanes = _mm_sub_epi8(crLanes, isCr);
            lfLanes = _mm_sub_epi8(lfLanes, _mm_cmpeq_epi8(v, lf));
            pairLanes = _mm_sub_epi8(pairLanes, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf)));
        }
        crs += sum(crLanes);
        lfs += sum(lfLanes);
        pairs += sum(pairLanes);
    }
#endif
    for (; i < size; ++i) {
        crs += data[i] == '\r';
        lfs += data[i] == '\n';
        pairs += data[i] == '\r' && i + 1 < size && data[i + 1] == '\n';
    }
    breaks_ += crs + lfs - pairs;
    last_ = data[size - 1] == 0 ? 'x' : data[size - 1];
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
