#pragma once
// The field splitter: one record line in, its fields out.
//
// It knows two rules only. A separator of exactly one character splits fields,
// and a double quote switches the separator off until the next one. Inside
// quotes a doubled quote stands for one quote character. A quote toggles
// wherever it stands, so ab"c,d"e is the one field abc,de, and outside quotes
// "" toggles twice and keeps nothing: x""y is xy. An unterminated quote is no
// error: the rest of the line belongs to the last field. Any line, the empty
// one included, gives at least one field. A separator of two characters, of
// none, or the quote itself never splits anything.
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_scan.h"

namespace rivel {

class NewCSV {
public:
    // A new splitter uses "," and holds the fields of "one,two,three".
    NewCSV();

    void setSeparator(std::string_view separator) { separator_.assign(separator); }
    const std::string& separator() const { return separator_; }

    // Splits `line`. The splitter keeps its own copy of the line, so the views
    // returned by field() stay valid until the next split.
    void split(std::string_view line);
    const std::string& sourceString() const { return source_; }
    // As split, without the copy: fields without quotes are views into `line`
    // itself, which must outlive them. sourceString() does not change.
    void splitInPlace(std::string_view line);
    // The bytes field i takes up in the line last split, quotes included (i < fieldCount()).
    std::string_view rawField(std::size_t i) const {
        const std::size_t end = i + 1 < rawStarts_.size() ? rawStarts_[i + 1] - 1 : lineSize_;
        return {line_ + rawStarts_[i], end - rawStarts_[i]};
    }

    std::size_t fieldCount() const { return fields_.size(); }
    // Throws std::out_of_range at or beyond fieldCount(): callers that read
    // more columns than a line has decide what that means.
    std::string_view field(std::size_t i) const {
        if (i >= fields_.size())
            throw std::out_of_range("field index out of range");
        return fields_[i];
    }
    std::span<const std::string_view> fields() const { return fields_; }
    std::vector<std::string> fieldTexts() const { return {fields_.begin(), fields_.end()}; }

private:
    void splitBytes(const char* data, std::size_t n);

    std::string separator_;
    std::string source_;
    const char* line_ = nullptr;  // the bytes last split (source_ or the caller's line)
    std::size_t lineSize_ = 0;
    std::vector<std::size_t> rawStarts_;  // where each field starts in the line
    std::string unquoted_;  // the fields with quotes of a line, back to back
    std::vector<std::string_view> fields_;
};

// Where field `k` of `line` lies without splitting the rest: the bytes of the
// field as they stand in the line (quotes included) and whether they hold a
// quote. A field without quotes is exactly those bytes; a field with quotes is
// what the splitter makes of them (a field always starts outside quotes, so
// splitting the raw bytes alone gives the same text). None when the line has
// fewer than k + 1 fields. Agrees with NewCSV on every line.
struct FieldBounds {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool quoted = false;
};
std::optional<FieldBounds> LocateField(std::string_view line, std::string_view separator, std::size_t k);

// The fields of a line as NewCSV splits them, one after the other, without
// copying the line: a field without quotes is a view into the line, a field
// with quotes is unquoted into the walker's own buffer (its view is valid
// until the next field). For loops that look at each field once.
class FieldWalker {
public:
    explicit FieldWalker(std::string_view separator = ",");
    void setSeparator(std::string_view separator);
    const std::string& separator() const { return separator_; }

    // Calls fn(k, field) for the fields k = 0, 1, ... of `line`, at most `limit` of them.
    template <class Fn>
    void walk(std::string_view line, std::size_t limit, Fn&& fn);

private:
    // Where the field whose first quote stands at `quote` ends: at the next
    // separator outside quotes, or at the line's end.
    std::size_t quotedFieldEnd(std::string_view line, std::size_t quote) const;
    // The text of the raw bytes of one field with quotes.
    std::string_view unquote(std::string_view raw);

    std::string separator_;
    bool splits_ = true;  // a separator of one character other than the quote
    char sep_ = ',';
    NewCSV unquoter_;  // nothing splits: only quotes are taken out
};

template <class Fn>
void FieldWalker::walk(std::string_view line, std::size_t limit, Fn&& fn) {
    if (limit == 0)
        return;
    if (!splits_) {
        fn(std::size_t(0), line.find('"') == std::string_view::npos ? line : unquote(line));
        return;
    }
    const std::size_t n = line.size();
    std::size_t start = 0;
    for (std::size_t k = 0; k < limit; ++k) {
        std::size_t end = FindAnyOf(line.data(), start, n, '"', sep_, sep_);
        const bool quoted = end < n && line[end] == '"';
        if (quoted)
            end = quotedFieldEnd(line, end);
        const std::string_view raw = line.substr(start, end - start);
        fn(k, quoted ? unquote(raw) : raw);
        if (end == n)
            return;
        start = end + 1;
    }
}

// The plain character-by-character form of the split, kept as the reference the
// fast splitter is tested against.
std::vector<std::string> splitReference(std::string_view line, std::string_view separator);

}  // namespace rivel
