#pragma once
// Splitting one column into two adjacent ones (at a character position, at a
// run of numeric characters, at a search text), and splitting a file in two at
// a column. The part rules are pure functions; the column splits rewrite every
// record in place and add one column.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/document.h"
#include "core/encoding.h"
#include "core/operation_context.h"
#include "core/quoting.h"
#include "operations/column_structure.h"
#include "operations/rewrite.h"

namespace rivel {

struct SplitParts {
    std::string_view first, second;
    friend bool operator==(const SplitParts&, const SplitParts&) = default;
};

// The first `position` characters, and the rest. No trimming.
SplitParts SplitPartsAtPosition(std::string_view field, std::size_t position, const Encoding& encoding);

enum class NumericSplit { BeforeFirstNumber, AfterLastNumber };
// Numeric characters are , . and the digits, with `includeSigns` also + and -.
// "after last Number(s)" cuts after the first run of numeric characters.
SplitParts SplitPartsAtNumeric(std::string_view field, NumericSplit where, bool includeSigns);

struct SplitTextOptions {
    std::string text;
    bool after = true;     // "Split after Text" (else "Split before Text")
    bool fromEnd = false;  // "Split from End": the last occurrence
};
SplitParts SplitPartsAtText(std::string_view field, const SplitTextOptions& options);

// The split field map over record 0's field count plus one position.
FieldMap SplitFieldMap(std::size_t firstRecordFields, std::size_t column);

using PartRule = std::function<SplitParts(std::string_view field)>;
// The common frame of the column splits: every record is rebuilt with `column`
// in two parts; records lacking a field of the map stay unchanged and are listed.
RewriteResult SplitColumn(CsvDocument& doc, std::size_t column, const PartRule& rule, const QuoteSettings& quote,
                          OperationContext& context);

RewriteResult SplitAtPosition(CsvDocument& doc, std::size_t column, std::size_t position, const Encoding& encoding,
                              const QuoteSettings& quote, OperationContext& context);
RewriteResult SplitAtNumeric(CsvDocument& doc, std::size_t column, NumericSplit where, bool includeSigns,
                             const QuoteSettings& quote, OperationContext& context);
RewriteResult SplitAtText(CsvDocument& doc, std::size_t column, const SplitTextOptions& options,
                          const QuoteSettings& quote, OperationContext& context);

// --- Split File ---

inline constexpr const char* kSplitFileNothingToDo =
    "Nothing to do because:\r\n\r\n1. you did not load a file or;\r\n2. you did not select a column greater than "
    "one or;\r\n3. the prefix does not contain a question mark or;\r\n4. the opened file contains only one column.";
inline constexpr const char* kPreviewNothingToDo =
    "Nothing to do because:\r\n\r\n1. you did not load a file or;\r\n2. the prefix does not contain a question mark.";

struct SplitFileNames {
    std::string first, second;
};
// The folder of the open file, the prefix with "?" made "1" (and "2"), the file's name.
SplitFileNames SplitFileNamesFor(const std::string& fileName, const std::string& prefix);

struct SplitFileResult {
    bool ran = false;
    std::string message;       // the refusal to show
    SplitFileNames names;      // shown in the two labels
    std::size_t failed = 0;    // records that lacked a field
    std::string failedFile;    // the file that could not be written, if any
    int error = 0;             // its errno
};
// Writes the fields before `startColumn` to the first file and the rest (up to
// the grid's last column) to the second, the head lines in front of both. The
// document is unchanged. A record lacking any of these fields goes to neither
// file, so the two files keep the same rows.
SplitFileResult SplitFile(const CsvDocument& doc, std::size_t startColumn, const std::string& prefix,
                          const QuoteSettings& quote, OperationContext& context);
// The names only, or the refusal.
SplitFileResult PreviewSplitFileNames(const CsvDocument& doc, const std::string& prefix);

}  // namespace rivel
