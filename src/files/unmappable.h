#pragma once
// Before a document is written in another encoding: the characters that encoding
// cannot hold, with the row and column they stand in, so the user can decide.
#include <cstddef>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/file_encoding.h"

namespace rivel {

struct UnmappableCharacter {
    std::size_t row;     // 1-based, as the grid counts records (0 for a head line)
    std::size_t column;  // 1-based field of the record
    std::string character;  // as UTF-8 (a stray byte as itself)
};

// At most `limit` of them, in record order; `total` gets how many there are in all.
std::vector<UnmappableCharacter> FindUnmappable(CsvDocument& doc, const FileEncoding& encoding,
                                                std::size_t limit, std::size_t* total = nullptr);

// "Row 12: column 3: 'ż'"
std::string UnmappableLine(const UnmappableCharacter& u);

}  // namespace rivel
