#pragma once
// Finding the lines of a file: a line ends at CR LF, at a lone CR or at a lone
// LF; the last line needs no line end, and a line end at the very end of the
// file makes no empty last line. A NUL byte is an ordinary byte.
#include <cstddef>
#include <string_view>
#include <vector>

namespace rivel {

// An upper bound on the number of lines, for reserving: CR and LF bytes + 1.
std::size_t countLineBreakBytes(const char* data, std::size_t size);

// Appends a view of every line of [data, data + size) to `out`.
void scanLines(const char* data, std::size_t size, std::vector<std::string_view>& out);

// The same scan fed piece by piece while a file is read, so each piece is
// scanned while it is still in the cache. `data` is the start of the whole
// buffer every time, and the bytes before `size` never change.
class LineScanner {
public:
    // Scans what it can of the first `size` bytes. The last byte waits for the
    // next call: a CR there may be the first half of a CR LF.
    void feed(const char* data, std::size_t size, std::vector<std::string_view>& out);
    // The file ends at `size`: scans the rest and the last line.
    void finish(const char* data, std::size_t size, std::vector<std::string_view>& out);

private:
    std::size_t pos_ = 0;        // next byte to look at
    std::size_t lineStart_ = 0;  // where the current line began
};

// Counts the lines LineScanner would find, fed piece by piece, without keeping
// them: every CR, every LF not right after a CR, and a last line without a line end.
class LineCounter {
public:
    void feed(const char* data, std::size_t size);
    std::size_t lines() const { return breaks_ + (last_ != 0 && last_ != '\r' && last_ != '\n'); }

private:
    std::size_t breaks_ = 0;
    char last_ = 0;  // the last byte fed (0 before any; a NUL byte counts as 'x')
};

// The same, one byte at a time: the reference the fast scan is tested against.
void scanLinesReference(const char* data, std::size_t size, std::vector<std::string_view>& out);

}  // namespace rivel
