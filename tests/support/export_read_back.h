#pragma once
// Reading an exported file back with an independent reader (tests/convert/read_back.py:
// openpyxl, Python's sqlite3, ElementTree over the zip, python-ldap, pdftotext) and
// comparing it cell by cell with what the test expects.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace rivel::test {

// One expected cell as JSON (see read_back.py): null, a string, or a typed value.
struct Expect {
    std::string json;
};

inline std::string jsonQuote(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

inline Expect Text(std::string_view text) { return {text.empty() ? "null" : jsonQuote(text)}; }
inline Expect Empty() { return {"null"}; }
// A typed value with the display text the text formats show for it.
inline Expect Number(double n, std::string_view shown) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", n);
    return {std::string("{\"n\": ") + buffer + ", \"text\": " + jsonQuote(shown) + "}"};
}
inline Expect Bool(bool b) { return {std::string("{\"b\": ") + (b ? "true" : "false") + ", \"text\": \"" + (b ? "True" : "False") + "\"}"}; }
inline Expect Typed(const char* key, std::string_view iso, std::string_view shown) {
    return {std::string("{\"") + key + "\": " + jsonQuote(iso) + ", \"text\": " + jsonQuote(shown) + "}"};
}

struct ExpectedTable {
    std::optional<std::vector<std::string>> header;
    std::vector<std::vector<Expect>> rows;
    std::optional<std::string> sheet;
};

// The reader's complaints; empty when every cell matched.
inline std::string readBack(const std::string& format, const std::string& file, const ExpectedTable& expected,
                            const TempDir& dir) {
    std::string json = "{\"header\": ";
    if (expected.header) {
        json += "[";
        for (std::size_t i = 0; i < expected.header->size(); ++i)
            json += (i ? ", " : "") + jsonQuote((*expected.header)[i]);
        json += "]";
    } else {
        json += "null";
    }
    if (expected.sheet)
        json += ", \"sheet\": " + jsonQuote(*expected.sheet);
    json += ", \"rows\": [";
    for (std::size_t r = 0; r < expected.rows.size(); ++r) {
        json += r ? ",\n[" : "[";
        for (std::size_t c = 0; c < expected.rows[r].size(); ++c)
            json += (c ? ", " : "") + expected.rows[r][c].json;
        json += "]";
    }
    json += "]}";
    const std::string expectedPath = dir.write("expected.json", json);
    const std::string command = std::string("/usr/bin/python3 " RIVEL_TEST_DATA "/../convert/read_back.py ") + format +
                                " '" + file + "' '" + expectedPath + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        const int status = pclose(pipe);
        if (status != 0 && output.empty())
            output = "reader failed with status " + std::to_string(status);
    }
    return output;
}

}  // namespace rivel::test
