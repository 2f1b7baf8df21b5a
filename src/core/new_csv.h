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
    void splitQuoted();

    std::string separator_;
    std::string source_;
    std::string unquoted_;  // the fields of a line with quotes, back to back
    std::vector<std::string_view> fields_;
    std::vector<std::size_t> ends_;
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

// The plain character-by-character form of the split, kept as the reference the
// fast splitter is tested against.
std::vector<std::string> splitReference(std::string_view line, std::string_view separator);

}  // namespace rivel
