#pragma once
// Bit steps shared by the scans that classify 64 bytes at a time into one bit
// per byte: the parity of the bits up to each bit (which bytes stand inside
// quotes), in a plain form and in one carry-less multiply, and whether the
// processor has the wide steps (AVX2, the carry-less multiply, the bit
// counting instructions), checked once.
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// A function using the wide steps; call it only where ProcessorHasWideSteps().
#define RIVEL_WIDE __attribute__((target("avx2,pclmul,popcnt,bmi")))
#endif

namespace rivel {

// For each bit, whether an odd number of bits at or below it are set.
inline std::uint64_t PrefixParity(std::uint64_t x) {
    for (int shift = 1; shift < 64; shift *= 2)
        x ^= x << shift;
    return x;
}

#if defined(RIVEL_WIDE)
// PrefixParity in one step: multiplied without carries by all ones, each bit
// becomes the parity of the bits up to it.
RIVEL_WIDE inline std::uint64_t WidePrefixParity(std::uint64_t x) {
    const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, std::int64_t(x)), _mm_set1_epi8(-1), 0);
    return std::uint64_t(_mm_cvtsi128_si64(product));
}

RIVEL_WIDE inline int WideCountBits(std::uint64_t x) { return int(_mm_popcnt_u64(x)); }
#endif

inline bool ProcessorHasWideSteps() {
#if defined(RIVEL_WIDE)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") &&
               __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace rivel
