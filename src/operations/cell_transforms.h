#pragma once
// The cell text commands on the document: prefixes and suffixes, inserted
// characters, moved signs, removed spaces, letter case, deleted characters,
// leading zeros, and the whole-text commands (replace, OEM <-> ANSI). Each
// applies a rule of cell_rules.h through the shared record rewrite and returns
// what the window shows. Columns are 0-based grid positions.
#include <cstddef>
#include <optional>
#include <string>

#include "core/document.h"
#include "core/encoding.h"
#include "core/operation_context.h"
#include "core/quoting.h"
#include "operations/cell_rules.h"
#include "operations/rewrite.h"

namespace rivel {

inline constexpr const char* kNothingToAdd = "Nothing to Add";
inline constexpr const char* kSelectSomeColumns = "Please select some columns";
inline constexpr const char* kNothingToDo = "Nothing to do ...";

// The rows of the prefix, suffix and insert commands: all rows, or the
// selected grid rows walked the consuming way.
RowScope ConsumingRows(const std::optional<std::vector<std::size_t>>& selected);

// v in front of (or behind) field `column`.
RewriteResult AddPrefixOrSuffix(CsvDocument& doc, std::size_t column, const std::string& value, bool prefix,
                                const RowScope& rows, const QuoteSettings& quote, OperationContext& context);
RewriteResult AddPrefixAndSuffix(CsvDocument& doc, std::size_t column, const std::string& prefix,
                                 const std::string& suffix, const RowScope& rows, const QuoteSettings& quote,
                                 OperationContext& context);
// On all rows the caption row (captions from the start row) keeps its text.
RewriteResult InsertChars(CsvDocument& doc, std::size_t column, const std::string& value, std::size_t position,
                          const RowScope& rows, const Encoding& encoding, const QuoteSettings& quote,
                          OperationContext& context);
RewriteResult MoveSign(CsvDocument& doc, std::size_t column, SignMove direction, std::size_t spaces,
                       const QuoteSettings& quote, OperationContext& context);
// Every field of every record; the join trims nothing more than the command does.
RewriteResult RemoveSpaces(CsvDocument& doc, TrimSide side, const QuoteSettings& quote, OperationContext& context);

struct ProperOptions {
    LetterCase letterCase = LetterCase::Lower;
    std::string delimiters = " \"";
    ColumnScope columns = ColumnScope::allColumns();  // AllColumns: every field of the record
    RowScope rows;                                    // all rows, or selected (collecting walk)
};
RewriteResult ProperStrings(CsvDocument& doc, const ProperOptions& options, const Encoding& encoding,
                            const QuoteSettings& quote, OperationContext& context);

// AllColumns: every grid column; CheckedColumns: the checked ones. The records
// are written over the grid's columns.
RewriteResult DeleteCharacters(CsvDocument& doc, const ColumnScope& columns, CutEnd end, std::size_t count,
                               const Encoding& encoding, const QuoteSettings& quote, OperationContext& context);
RewriteResult DeleteLeadingZerosIn(CsvDocument& doc, const ColumnScope& columns, const QuoteSettings& quote,
                                   OperationContext& context);
RewriteResult AddLeadingZerosIn(CsvDocument& doc, const ColumnScope& columns, std::size_t width,
                                const Encoding& encoding, const QuoteSettings& quote, OperationContext& context);

// The shortest and the longest length (in characters) of field `column` over
// the records; the scan ends at the first record that lacks the column.
struct ColumnMeasure {
    std::size_t shortest = 500000;
    std::size_t longest = 0;
    bool stopped = false;
};
ColumnMeasure MeasureColumn(const CsvDocument& doc, std::size_t column, const Encoding& encoding,
                            OperationContext& context);
// "Get Field Width": the longest length of the one checked column, at least 1;
// 1 unless exactly one column is checked; none when stopped (the width stays).
std::optional<std::size_t> GetZerosFieldWidth(const CsvDocument& doc, const ColumnScope& columns,
                                              const Encoding& encoding, OperationContext& context);

// Every occurrence of `search` replaced by `replacement`, left to right, within each record.
RewriteResult GlobalReplace(CsvDocument& doc, const std::string& search, const std::string& replacement,
                            bool caseSensitive, const Encoding& encoding, OperationContext& context);
// The warning when the separator occurs in either text.
std::string SeparatorInReplaceText(const std::string& separator);

// Every record recoded from the OEM code page (CP850) to the ANSI one (Windows-1252) or back.
RewriteResult ConvertOemToAnsi(CsvDocument& doc, OperationContext& context);
RewriteResult ConvertAnsiToOem(CsvDocument& doc, OperationContext& context);

}  // namespace rivel
