#include "core/new_csv.h"

#include <cstring>

#include "core/byte_scan.h"

namespace rivel {

NewCSV::NewCSV() : separator_(",") {
    split("one,two,three");
}

void NewCSV::split(std::string_view line) {
    source_.assign(line);
    splitBytes(source_.data(), source_.size());
}

void NewCSV::splitInPlace(std::string_view line) {
    splitBytes(line.data(), line.size());
}

// Field by field. A field without quotes is a view of its bytes. In a field
// with quotes, outside quotes the next quote or separator decides, inside
// quotes the next quote; the runs between them are copied whole into
// `unquoted_`, back to back (never longer than the line, so it never
// reallocates under the views).
void NewCSV::splitBytes(const char* const s, const std::size_t n) {
    fields_.clear();
    rawStarts_.clear();
    line_ = s;
    lineSize_ = n;
    const bool canSplit = separator_.size() == 1 && separator_[0] != '"';
    const char sep = canSplit ? separator_[0] : '"';  // '"' never reaches the separator test
    TwoByteScanner next(s, n, '"', sep);
    char* out = nullptr;
    std::size_t len = 0;
    for (std::size_t i = 0;;) {
        rawStarts_.push_back(i);
        std::size_t j = next.find(i);
        if (j == n || s[j] != '"') {
            fields_.emplace_back(s + i, j - i);
        } else {
            if (out == nullptr) {  // the line's first quote
                unquoted_.resize(n);
                out = unquoted_.data();
            }
            const std::size_t start = len;
            bool inQuotes = false;
            for (;;) {
                std::memcpy(out + len, s + i, j - i);
                len += j - i;
                if (j == n || s[j] != '"')  // the line's end, or a separator outside quotes
                    break;
                if (inQuotes && j + 1 < n && s[j + 1] == '"') {  // a doubled quote inside quotes
                    out[len++] = '"';
                    i = j + 2;
                } else {  // a quote toggles
                    inQuotes = !inQuotes;
                    i = j + 1;
                }
                j = next.find(i);
                while (inQuotes && j < n && s[j] != '"')  // separators inside quotes are text
                    j = next.find(j + 1);
            }
            fields_.emplace_back(out + start, len - start);
        }
        if (j == n)
            return;
        i = j + 1;
    }
}

std::optional<FieldBounds> LocateField(std::string_view line, std::string_view separator, std::size_t k) {
    const char* const s = line.data();
    const std::size_t n = line.size();
    if (separator.size() != 1 || separator[0] == '"') {  // nothing splits: one field
        if (k != 0)
            return std::nullopt;
        return FieldBounds{0, n, std::memchr(s, '"', n) != nullptr};
    }
    const char sep = separator[0];
    TwoByteScanner next(s, n, '"', sep);
    std::size_t start = 0, field = 0, i = 0;
    bool inQuotes = false, quoted = false;
    for (;;) {
        std::size_t j = next.find(i);
        while (inQuotes && j < n && s[j] != '"')  // separators inside quotes are text
            j = next.find(j + 1);
        if (j == n || s[j] != '"') {  // the end of a field: a separator outside quotes or the line's end
            if (field == k)
                return FieldBounds{start, j, quoted};
            if (j == n)
                return std::nullopt;
            ++field;
            start = i = j + 1;
            quoted = false;
        } else {  // a quote toggles; a doubled one inside quotes toggles twice, which is the same
            quoted = true;
            inQuotes = !inQuotes;
            i = j + 1;
        }
    }
}

FieldWalker::FieldWalker(std::string_view separator) {
    unquoter_.setSeparator("");
    setSeparator(separator);
}

void FieldWalker::setSeparator(std::string_view separator) {
    separator_.assign(separator);
    splits_ = separator.size() == 1 && separator[0] != '"';
    sep_ = splits_ ? separator[0] : '"';
}

std::size_t FieldWalker::quotedFieldEnd(std::string_view line, std::size_t quote) const {
    const char* const s = line.data();
    const std::size_t n = line.size();
    std::size_t i = quote + 1;
    for (;;) {  // inside quotes at i; a doubled quote toggles twice, which is the same
        const void* q = std::memchr(s + i, '"', n - i);
        if (q == nullptr)
            return n;
        i = std::size_t(static_cast<const char*>(q) - s) + 1;
        const std::size_t j = FindAnyOf(s, i, n, '"', sep_, sep_);  // outside quotes at i
        if (j == n || s[j] != '"')
            return j;
        i = j + 1;
    }
}

std::string_view FieldWalker::unquote(std::string_view raw) {
    unquoter_.split(raw);
    return unquoter_.field(0);
}

std::vector<std::string> splitReference(std::string_view s, std::string_view separator) {
    std::vector<std::string> fields;
    std::string current;
    bool inQuotes = false;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            if (inQuotes && i + 1 < s.size() && s[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (!inQuotes && separator == std::string_view(&c, 1)) {
            fields.push_back(current);
            current.clear();
        } else {
            current += c;
        }
        ++i;
    }
    fields.push_back(current);
    return fields;
}

}  // namespace rivel
