/*
 * Maps letters to Words or Sentences case across a record's written form, with its quotes and
 * separators in place. For each byte it tracks whether the next letter is raised, whether a field
 * starts and whether quotes are open. WrittenRecordCaseFor turns a case and its delimiters into a
 * rule, MapWrittenRecordCase applies that rule in place, and ControlAtFieldStart tells callers
 * when the written form cannot be used. With SSE2, both scanners read 16-byte blocks as bit masks
 * and hand the same carried state to a byte-wise loop that finishes the tail, so the two paths
 * must keep the same rules.
 */
#include "operations/written_record_case.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/char_classes.h"

namespace rivel {

namespace {

// The state carried from one byte to the next.
struct Carry {
    bool raise = true;       // the next byte's letter is raised
    bool fieldStart = true;  // the next byte starts a field
    bool inside = false;     // within quotes
};

// One byte the plain way: maps it and moves the state on.
void mapByte(char& c, const WrittenRecordCase& rule, Carry& carry) {
    // The letter is mapped by the state the previous byte left, then the flags are set for the
    // byte after. Raise holds for that one byte only: in x,1a the separator raises '1', and 'a' is
    // lowered.
    if (carry.raise && c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 0x20);
    else if (!carry.raise && c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 0x20);
    const bool quote = c == '"';
    const bool separator = rule.splits && c == rule.separator && !carry.inside;
    bool delimiter = false;
    for (std::size_t k = 0; k < rule.delimiterCount; ++k)
        delimiter |= c == rule.delimiters[k];
    // A quote raises the next letter when it is a field's first byte, which opens its text, or
    // always for Words with the quote among the delimiters; in ,"ab" the 'a' is raised.
    carry.raise = separator || delimiter || (quote && (rule.quoteRaises || carry.fieldStart));
    carry.fieldStart = separator;
    // Inside flips on every quote, so a doubled quote within a quoted text leaves it inside.
    carry.inside ^= quote;
}

#if defined(__SSE2__)
// Bit k of a byte b spread to byte k of a word (0x00 or 0xFF).
constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 8; ++k)
            if (b & (1u << k))
                t[b] |= std::uint64_t(0xFF) << (8 * k);
    return t;
}();

// Bit k set when an odd number of bits 0 .. k of x are set.
unsigned prefixParity(unsigned x) {
    // Prefix XOR by doubling shifts: quotes at bits 1 and 6 give bits 1 to 5, the opening quote up
    // to the byte before the closing one. Each bit is the quote state after its byte.
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    return x & 0xFFFF;
}
#endif

}  // namespace

std::optional<WrittenRecordCase> WrittenRecordCaseFor(LetterCase letterCase, std::string_view separator,
                                                      std::string_view delimiters) {
    // Mapping would change a separator that holds a letter, so such a separator gets no rule.
    if (letterCase != LetterCase::Words && letterCase != LetterCase::Sentences)
        return std::nullopt;
    for (char c : separator)
        if (IsAsciiLetter(c))
            return std::nullopt;
    WrittenRecordCase rule;
    // Only a one-byte separator other than the quote splits. For any other separator the field
    // holds the quote, and every separator test is masked by splits, so it matches nothing.
    rule.splits = separator.size() == 1 && separator[0] != '"';
    rule.separator = rule.splits ? separator[0] : '"';
    // Sentences raise only at the record's start and its fields' starts, so they take no
    // delimiters.
    if (letterCase == LetterCase::Sentences)
        return rule;
    // Delimiters " -\"" give ' ' and '-' with quoteRaises set. A repeat is skipped, and a fourth
    // distinct delimiter, a letter or a byte of 0x80 or more gives no rule.
    for (char d : delimiters) {
        if (d == '"') {
            rule.quoteRaises = true;
            continue;
        }
        if (std::string_view(rule.delimiters, rule.delimiterCount).find(d) != std::string_view::npos)
            continue;
        if (rule.delimiterCount == 3 || IsAsciiLetter(d) || static_cast<unsigned char>(d) >= 0x80)
            return std::nullopt;
        rule.delimiters[rule.delimiterCount++] = d;
    }
    return rule;
}

bool MapWrittenRecordCase(char* text, std::size_t n, const WrittenRecordCase& rule) {
    Carry carry;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), separator = _mm_set1_epi8(rule.separator);
    const char none = static_cast<char>(0x80);  // no ASCII byte matches it
    const __m128i d0 = _mm_set1_epi8(rule.delimiterCount > 0 ? rule.delimiters[0] : none),
                  d1 = _mm_set1_epi8(rule.delimiterCount > 1 ? rule.delimiters[1] : none),
                  d2 = _mm_set1_epi8(rule.delimiterCount > 2 ? rule.delimiters[2] : none);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    // An inclusive range test with signed compares, which holds because every byte of v is below
    // 0x80 once the movemask test has passed.
    auto within = [](__m128i v, char first, char last) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(first - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(last + 1))));
    };
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // A block with a byte of 0x80 or more is returned from before it is stored, so it stays as
        // it was; blocks before it are already mapped.
        if (_mm_movemask_epi8(v) != 0)
            return false;
        const unsigned quotes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)));
        const unsigned separators = rule.splits ? unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, separator))) : 0;
        const unsigned delimiters = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, d0), _mm_cmpeq_epi8(v, d1)), _mm_cmpeq_epi8(v, d2))));
        // A separator byte is no quote, so the quotes up to it tell whether it stands inside.
        const unsigned inside = prefixParity(quotes) ^ (carry.inside ? 0xFFFFu : 0u);
        const unsigned splitting = separators & ~inside;
        // Bit k is set when byte k starts a field, that is, when byte k-1 is a splitting
        // separator; bit 0 comes from the carry.
        const unsigned fieldStarts = ((splitting << 1) | unsigned(carry.fieldStart)) & 0xFFFF;
        const unsigned raising = splitting | delimiters | (rule.quoteRaises ? quotes : quotes & fieldStarts);
        // Bit k is set when byte k's letter is raised. Bit 15 of raising passes to the next block
        // through the carry.
        const unsigned raised = ((raising << 1) | unsigned(carry.raise)) & 0xFFFF;
        carry = {bool(raising >> 15), bool(splitting >> 15), bool(inside >> 15)};
        // The low and high eight bits become byte masks for bytes 0-7 and 8-15; _mm_set_epi64x
        // takes the high half first.
        const __m128i up = _mm_set_epi64x(std::int64_t(kSpreadBits[raised >> 8]), std::int64_t(kSpreadBits[raised & 0xFF]));
        const __m128i toLower = _mm_andnot_si128(up, within(v, 'A', 'Z'));
        const __m128i toUpper = _mm_and_si128(up, within(v, 'a', 'z'));
        // Adding or subtracting 0x20 under these masks lowers capitals that are not raised and
        // raises small letters that are.
        v = _mm_add_epi8(v, _mm_and_si128(toLower, caseBit));
        v = _mm_sub_epi8(v, _mm_and_si128(toUpper, caseBit));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + i), v);
    }
#endif
    // Finishes the bytes after the last full block, or all of them without SSE2, from the same
    // carry.
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
        mapByte(text[i], rule, carry);
    }
    return true;
}

bool ControlAtFieldStart(std::string_view line, std::string_view separator) {
    const bool splits = separator.size() == 1 && separator[0] != '"';
    const char sep = splits ? separator[0] : '"';
    const char* const s = line.data();
    const std::size_t n = line.size();
    bool starts = true;   // the next byte may start a field's text
    bool inside = false;  // within quotes
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i vs = _mm_set1_epi8(sep), vq = _mm_set1_epi8('"'), space = _mm_set1_epi8(32);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const unsigned quotes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vq)));
        const unsigned separators = splits ? unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vs))) : 0;
        const unsigned within = prefixParity(quotes) ^ (inside ? 0xFFFFu : 0u);
        const unsigned before = (separators & ~within) | quotes;  // the next byte may start a text
        // The unsigned minimum with 32 equals v exactly where a byte is 32 or less.
        const unsigned control = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, space), v)));
        if ((((before << 1) | unsigned(starts)) & control & 0xFFFF) != 0)
            return true;
        starts = (before >> 15) & 1;
        inside = (within >> 15) & 1;
    }
#endif
    for (; i < n; ++i) {
        if (starts && static_cast<unsigned char>(s[i]) <= 32)
            return true;
        const bool quote = s[i] == '"';
        // Any quote, opening or closing, lets the next byte start a text; a separator does so only
        // outside quotes.
        starts = quote || (splits && s[i] == sep && !inside);
        inside ^= quote;
    }
    return false;
}

}  // namespace rivel
