#pragma once
// Finding the next of a few bytes, 16 bytes at a time where the processor has SSE2.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rivel {

// How many bytes at the front of `text` are ASCII (below 0x80), eight at a time.
inline std::size_t AsciiPrefixLength(std::string_view text) {
    std::size_t n = 0;
    for (std::uint64_t word; n + 8 <= text.size(); n += 8) {
        std::memcpy(&word, text.data() + n, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (n < text.size() && static_cast<unsigned char>(text[n]) < 0x80)
        ++n;
    return n;
}

// The smallest page the processor maps: memory is readable or not page by page.
inline constexpr std::size_t kPage = 4096;

// The first position at or after `i` (and before `n`) holding `a`, `b` or `c`,
// or `n`. Name a byte twice to look for fewer.
inline std::size_t FindAnyOf(const char* s, std::size_t i, std::size_t n, char a, char b, char c) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
    // A bit for each of the 16 bytes from s + at that is one of the three.
    auto hits = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        return unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc))));
    };
    for (; i + 16 <= n; i += 16)
        if (const unsigned mask = hits(i))
            return i + std::size_t(std::countr_zero(mask));
    // The last few bytes (most fields are shorter than 16) in one load as well,
    // when the 16 bytes from s + i lie in one page: that page holds s[i], so it
    // is readable, and the bytes read past n are masked off. (The C library's
    // own memchr reads the same way.)
    if (i < n && (reinterpret_cast<std::uintptr_t>(s + i) & (kPage - 1)) <= kPage - 16) {
        const unsigned mask = hits(i) & ((1u << (n - i)) - 1);
        return mask != 0 ? i + std::size_t(std::countr_zero(mask)) : n;
    }
#endif
    while (i < n && s[i] != a && s[i] != b && s[i] != c)
        ++i;
    return i;
}

// FindAnyOf for two bytes over one text, for loops that look for the next hit
// again and again (a record's separators and quotes): the hits of 64 bytes at a
// time are found at once and kept, so most calls only read the kept bits.
class TwoByteScanner {
public:
    TwoByteScanner(const char* s, std::size_t n, char a, char b) : s_(s), n_(n), a_(a), b_(b) {}

    // The first position at or after `i` holding `a` or `b`, or the text's size.
    std::size_t find(std::size_t i) {
        if ((i & ~std::size_t(63)) == block_)
            if (const std::uint64_t hits = bits_ >> (i - block_))
                return i + std::size_t(std::countr_zero(hits));
        return findFurther(i);
    }

private:
    std::size_t findFurther(std::size_t i) {
        while (i < n_) {
            const std::size_t block = i & ~std::size_t(63);
            if (block != block_)
                load(block);
            const std::uint64_t hits = bits_ >> (i - block);
            if (hits != 0)
                return i + std::size_t(std::countr_zero(hits));
            i = block + 64;
        }
        return n_;
    }

    void load(std::size_t block) {
        block_ = block;
        bits_ = 0;
        const std::size_t end = block + 64 < n_ ? block + 64 : n_;
        std::size_t i = block;
#if defined(__SSE2__)
        const __m128i va = _mm_set1_epi8(a_), vb = _mm_set1_epi8(b_);
        auto hits = [&](std::size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s_ + at));
            const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
            return std::uint64_t(unsigned(_mm_movemask_epi8(hit)));
        };
        for (; i + 16 <= end; i += 16)
            bits_ |= hits(i) << (i - block);
        // The last few bytes in one load within a page (see FindAnyOf).
        if (i < end && (reinterpret_cast<std::uintptr_t>(s_ + i) & (kPage - 1)) <= kPage - 16) {
            bits_ |= (hits(i) & ((std::uint64_t(1) << (end - i)) - 1)) << (i - block);
            return;
        }
#endif
        for (; i < end; ++i)
            if (s_[i] == a_ || s_[i] == b_)
                bits_ |= std::uint64_t(1) << (i - block);
    }

    const char* s_;
    std::size_t n_;
    char a_, b_;
    std::size_t block_ = std::size_t(-1);
    std::uint64_t bits_ = 0;  // bit k: s_[block_ + k] is a or b
};

}  // namespace rivel
