/*
 * Lists the characters of a document that a target encoding cannot hold, each with its row and
 * field number. A line is first checked whole, and only a line holding such a character is split
 * into fields, so most lines are never split. Head lines count as row 0 and records count from 1.
 * Every character is counted, but only the first `limit` are kept.
 */
#include "files/unmappable.h"

namespace rivel {

namespace {

bool plainAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

}  // namespace

std::vector<UnmappableCharacter> FindUnmappable(CsvDocument& doc, const FileEncoding& encoding, std::size_t limit,
                                                std::size_t* total) {
    std::vector<UnmappableCharacter> found;
    std::size_t count = 0;
    auto scan = [&](std::string_view line, std::size_t row) {
        if (plainAscii(line))
            return;  // the common case: nothing to split
        // A UTF-8 mark at the very start is the file's own, not a character of it.
        if (row <= 1 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        if (UnmappableCharacters(line, encoding).empty())
            return;
        NewCSV& split = doc.splitter();
        split.split(line);
        for (std::size_t f = 0; f < split.fieldCount(); ++f)
            for (std::string& c : UnmappableCharacters(split.field(f), encoding)) {
                // The count goes on past `limit`: with limit 10 and 25 found, 10 are returned and
                // `total` gets 25.
                ++count;
                if (found.size() < limit)
                    found.push_back({row, f + 1, std::move(c)});
            }
    };
    if (doc.HeadLinesHeld)
        for (std::string_view line : doc.HeadLines)
            scan(line, 0);
    std::size_t row = 0;
    for (std::string_view line : doc.Records)
        scan(line, ++row);
    if (total)
        *total = count;
    return found;
}

std::string UnmappableLine(const UnmappableCharacter& u) {
    return "Row " + std::to_string(u.row) + ": column " + std::to_string(u.column) + ": '" + u.character + "'";
}

}  // namespace rivel
