#pragma once
// The fields a fixed-length file is written from: the first fields of a record
// line as the splitter reads them, each with its length in characters, without
// copying the line. A line of ASCII bytes (or any line in a code page) counts
// every field by its size; only a field of a line with other bytes is counted
// character by character. A field whose only quotes are the two around it is
// the view between them; any other field with quotes goes through the splitter.
// WritePadded puts a field and its padding into the output.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/byte_scan.h"
#include "core/encoding.h"
#include "core/new_csv.h"
#include "core/wide_bit_steps.h"

namespace rivel {

class GridFieldReader {
public:
    GridFieldReader(std::string_view separator, const Encoding& encoding);
    const std::string& separator() const { return separator_; }
    const Encoding& encoding() const { return encoding_; }

    // Calls fn(k, text, characters) for the fields k = 0 .. count - 1 of `line`
    // (the text valid until the next field); false when the line has fewer
    // fields than `count` (fn has then seen the ones it has).
    template <class Fn>
    bool read(std::string_view line, std::size_t count, Fn&& fn);

private:
    // Finds the separators and quotes of `line` 16 bytes at a time, and whether
    // it holds a byte that is not ASCII.
    void scan(std::string_view line);
    // The text of a field with quotes that is not simply "between two quotes".
    std::string_view unquote(std::string_view raw);

    std::string separator_;
    Encoding encoding_;
    bool splits_ = true;  // a separator of one character other than the quote
    char sep_ = ',';
    NewCSV unquoter_;  // nothing splits: only quotes are taken out
    std::vector<std::uint64_t> hits_;  // bit b of word w: byte 64 w + b is a separator or a quote
    std::size_t words_ = 0;            // the words of hits_ the line fills
    bool ascii_ = true;
};

template <class Fn>
bool GridFieldReader::read(std::string_view line, std::size_t count, Fn&& fn) {
    if (count == 0)
        return true;
    if (splits_)
        scan(line);
    else
        ascii_ = AsciiPrefixLength(line) == line.size();
    const bool sizesAreCounts = !encoding_.isUtf8() || ascii_;
    // The field line[start, end) holding `quotes` quotes.
    auto give = [&](std::size_t k, std::size_t start, std::size_t end, std::size_t quotes) {
        std::string_view text = line.substr(start, end - start);
        if (quotes == 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        else if (quotes > 0)
            text = unquote(text);
        fn(k, text, sizesAreCounts ? text.size() : encoding_.charCount(text));
    };
    if (!splits_) {  // the whole line is the one field
        give(0, 0, line.size(), line.find('"') == std::string_view::npos ? 0 : 1);
        return count == 1;
    }
    // A quote switches the separator off until the next quote.
    std::size_t k = 0, start = 0, quotes = 0;
    for (std::size_t w = 0; w < words_; ++w) {
        for (std::uint64_t m = hits_[w]; m != 0; m &= m - 1) {
            const std::size_t at = w * 64 + std::size_t(std::countr_zero(m));
            if (line[at] == '"') {
                ++quotes;
                continue;
            }
            if (quotes % 2 != 0)
                continue;
            give(k, start, at, quotes);
            if (++k == count)
                return true;
            start = at + 1;
            quotes = 0;
        }
    }
    give(k, start, line.size(), quotes);
    return k + 1 == count;
}

// What the chunk scans below share: the separator, the encoding, the block
// form, and the GridFieldReader a line goes through when its bytes are not
// all ASCII in UTF-8 (or when the separator does not split).
class ChunkFieldScan {
public:
    ChunkFieldScan(std::string_view separator, const Encoding& encoding);
    // Blocks classified 32 bytes at a time where the processor has AVX2 (the
    // default there), or 16 bytes at a time: the same results either way.
    void setWide(bool wide) { wide_ = wide && ProcessorHasWideSteps(); }

protected:
    GridFieldReader exact_;
    bool splits_;  // a separator a line can hold splits it (not a line end byte, not the quote)
    char sep_;
    bool utf8_;
    bool wide_;
};

// The longest field of each grid column but the last over a chunk of lines,
// for the measured widths: a line counts when it has all the grid's columns,
// and each field is counted as GridFieldReader counts it. One scan of the
// chunk 64 bytes at a time finds the separators, quotes and line ends; a
// field's length is the bytes between its separators (less the quotes taken
// out).
class LongestFields : public ChunkFieldScan {
public:
    LongestFields(std::string_view separator, const Encoding& encoding, std::size_t columns);

    // Raises longest[i] (i < columns - 1) to the length of field i of every
    // line of `bytes` that has all columns; returns the number of lines. The
    // lines end at CR LF, a lone CR or a lone LF, as the line scan cuts them
    // (the last line needs no line end).
    std::size_t measure(std::string_view bytes, std::size_t* longest);
    // The same with the line scan and the GridFieldReader: the reference.
    std::size_t measurePlain(std::string_view bytes, std::size_t* longest);

private:
    template <class Blocks>
    std::size_t measureWith(const char* s, std::size_t n, std::size_t* longest);
    std::size_t measureWide(const char* s, std::size_t n, std::size_t* longest);
    // Measures one line through the GridFieldReader.
    void measureExactly(std::string_view line, std::size_t* longest);

    std::size_t columns_;
    std::vector<std::size_t> line_;  // the lengths of the fields of the line in hand
};

// Chunks of lines written with fixed-length fields: every field of the grid's
// columns (read as GridFieldReader reads it) padded to its column's width, CR
// LF after each line that has all columns, nothing for a line that lacks one.
// The fields are found in one scan of the chunk, as LongestFields finds them.
class FixedLines : public ChunkFieldScan {
public:
    // One width per grid column.
    FixedLines(std::string_view separator, const Encoding& encoding, std::vector<std::size_t> widths);

    // Writes the lines of `bytes` (cut as LongestFields::measure cuts them).
    void write(std::string_view bytes);
    // The same with the line scan and the GridFieldReader: the reference.
    void writePlain(std::string_view bytes);

    // What the last write wrote, valid until the next one.
    std::string_view output() const { return {out_.get(), size_}; }
    // For each line, where its output ends.
    const std::vector<std::size_t>& ends() const { return ends_; }
    // The lines that lack a column: their place among the chunk's lines and their text.
    const std::vector<std::pair<std::size_t, std::string_view>>& lacking() const { return lacking_; }

private:
    template <class Blocks>
    void writeWith(const char* s, std::size_t n);
    void writeWide(const char* s, std::size_t n);
    // Room for `need` more bytes from `at`; returns where `at` is then.
    char* reserve(char* at, std::size_t need);
    // Writes `line` (line number `index` of the chunk) through the GridFieldReader from `at`.
    char* writeExactly(std::string_view line, std::size_t index, char* at);
    // Ends the line `index` written up to `at` (`whole`: it has all columns).
    char* endLine(std::string_view line, std::size_t index, char* lineStart, char* at, bool whole);

    std::vector<std::size_t> widths_;
    std::size_t padTotal_ = 0;
    std::unique_ptr<char[]> out_;
    std::size_t capacity_ = 0, size_ = 0;
    std::vector<std::size_t> ends_;
    std::vector<std::pair<std::size_t, std::string_view>> lacking_;
};

// Room to keep after a record for the stores of WritePadded.
constexpr std::size_t kPaddedSlack = 32;

// Writes the spaces after a field of `length` characters up to `width` at
// `at`, 16 at a time (up to 16 bytes past them); returns where they end.
inline char* WritePadding(char* at, std::size_t length, std::size_t width) {
    if (width <= length)
        return at;
#if defined(__SSE2__)
    const __m128i spaces = _mm_set1_epi8(' ');
    for (std::size_t k = 0; k < width - length; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + k), spaces);
#else
    std::memset(at, ' ', width - length);
#endif
    return at + (width - length);
}

// Writes `field` at `at` and spaces after it up to `width` characters (it has
// `length`); returns where it ends. A short field and the spaces are written
// 16 bytes at a time, which may write up to 16 bytes past the end.
inline char* WritePadded(char* at, std::string_view field, std::size_t length, std::size_t width) {
    const std::size_t size = field.size();
#if defined(__SSE2__)
    // The 16 bytes from the field's start lie in one page, which holds the field: readable.
    if (size > 0 && size <= 16 && (reinterpret_cast<std::uintptr_t>(field.data()) & (kPage - 1)) <= kPage - 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(field.data())));
    else
        std::memcpy(at, field.data(), size);
#else
    std::memcpy(at, field.data(), size);
#endif
    return WritePadding(at + size, length, width);
}

}  // namespace rivel
