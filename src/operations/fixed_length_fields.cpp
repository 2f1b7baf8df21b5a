#include "operations/fixed_length_fields.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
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
