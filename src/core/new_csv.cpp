#include "core/new_csv.h"

#include <cstring>

namespace rivel {

NewCSV::NewCSV() : separator_(",") {
    split("one,two,three");
}

void NewCSV::split(std::string_view line) {
    source_.assign(line);
    fields_.clear();
    const char* const data = source_.data();
    const std::size_t n = source_.size();

    if (std::memchr(data, '"', n) != nullptr) {
        splitQuoted();
        return;
    }
    // No quote: the fields are the pieces between separators, views into the source.
    if (separator_.size() != 1) {
        fields_.emplace_back(data, n);
        return;
    }
    const char sep = separator_[0];
    const char* start = data;
    const char* const end = data + n;
    while (const char* hit = static_cast<const char*>(std::memchr(start, sep, std::size_t(end - start)))) {
        fields_.emplace_back(start, std::size_t(hit - start));
        start = hit + 1;
    }
    fields_.emplace_back(start, std::size_t(end - start));
}

// A line with quotes: the quote rule decides, one character at a time. Field
// texts are written back to back into `unquoted_` (never longer than the
// line), then cut into views, so `unquoted_` never reallocates under them.
void NewCSV::splitQuoted() {
    const std::string_view s = source_;
    const bool canSplit = separator_.size() == 1 && separator_[0] != '"';
    const char sep = canSplit ? separator_[0] : '\0';
    unquoted_.resize(s.size());
    char* const out = unquoted_.data();
    std::size_t len = 0;
    std::size_t fieldStart = 0;
    ends_.clear();  // end offset in `out` of each field but the last
    bool inQuotes = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            if (inQuotes && i + 1 < s.size() && s[i + 1] == '"') {
                out[len++] = '"';
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (!inQuotes && canSplit && c == sep) {
            ends_.push_back(len);
        } else {
            out[len++] = c;
        }
    }
    for (std::size_t end : ends_) {
        fields_.emplace_back(out + fieldStart, end - fieldStart);
        fieldStart = end;
    }
    fields_.emplace_back(out + fieldStart, len - fieldStart);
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
