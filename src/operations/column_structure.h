#pragma once
// Commands that add, remove, copy, move and join whole columns, number the
// rows, reorder the columns, set one column's value and write column names.
// Columns are 0-based grid positions. Each command takes the undo copy before
// it changes a record (Insert of the column names excepted) and returns what
// the window shows: a refusal, a stop text, whether the columns changed.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/operation_context.h"
#include "core/quoting.h"
#include "operations/rewrite.h"

namespace rivel {

// Precondition texts.
inline constexpr const char* kSelectDifferentColumns = "Select different columns";
inline constexpr const char* kSelectColumnsToDelete = "Select one or more columns to delete";
inline constexpr const char* kCannotDeleteAllColumns = "You cannot delete all columns";
inline constexpr const char* kConfirmDeleteColumns = "Are you sure to delete the selected columns";

struct AddColumnOptions {
    std::string value;    // "Value for Column:"
    std::string caption;  // "Column Caption:"
    bool increment = false;
    long long step = 0;
};

struct AddColumnResult : RewriteResult {
    bool incrementDropped = false;  // the value was no whole number: the increment box is unchecked
    std::string caption;            // the new column's header
};

// Appends a column to every record without splitting it: the caption (when not
// blank) to record 0, then the value, or a running number with the increment.
AddColumnResult AddColumn(CsvDocument& doc, const AddColumnOptions& options, const QuoteSettings& quote,
                          OperationContext& context);

// Add Column with the row numbers (caption `columnName` unless empty, then
// `captionText`), then the new column moved to the front aside.
struct AddRowNumbersResult {
    AddColumnResult added;
    RewriteResult moved;  // ran == false when there was nothing to move or the add stopped
};
AddRowNumbersResult AddRowNumbers(CsvDocument& doc, const std::string& columnName, const std::string& captionText,
                                  const QuoteSettings& quote, OperationContext& context);

// The checks before the confirmation: a refusal (warning) or nothing.
std::optional<std::string> CheckDeleteColumns(const CsvDocument& doc, const std::vector<std::size_t>& columns);
// Deletes `columns` (after CheckDeleteColumns and the confirmation).
RewriteResult DeleteColumns(CsvDocument& doc, const std::vector<std::size_t>& columns, const QuoteSettings& quote,
                            OperationContext& context);
// The first column; the caller asks the confirmation as for DeleteColumns.
inline std::vector<std::size_t> RowNumberColumn() { return {0}; }

// `order`: for each display position the field index the column had at the last set-up.
RewriteResult SetNewColumnOrder(CsvDocument& doc, const std::vector<std::size_t>& order, const QuoteSettings& quote,
                                OperationContext& context);

RewriteResult CopyColumn(CsvDocument& doc, std::size_t source, std::size_t target, const QuoteSettings& quote,
                         OperationContext& context);
RewriteResult MoveColumn(CsvDocument& doc, std::size_t source, std::size_t target, const QuoteSettings& quote,
                         OperationContext& context);
// The FieldMap that takes `source` out and puts it in at `target`.
FieldMap MoveColumnMap(std::size_t columns, std::size_t source, std::size_t target);

struct JoinColumnsOptions {
    std::size_t first = 0, second = 0;
    bool addText = false;
    std::string text;
};
RewriteResult JoinColumns(CsvDocument& doc, const JoinColumnsOptions& options, const QuoteSettings& quote,
                          OperationContext& context);

struct EditColumnResult : RewriteResult {
    std::string timeText;  // "changed in: ..."
};
// Sets field `column` to `value` in all rows, or in the selected rows when `rows`
// is a selected-rows scope (collecting walk).
EditColumnResult EditColumn(CsvDocument& doc, std::size_t column, const std::string& value, const RowScope& rows,
                            const QuoteSettings& quote, OperationContext& context);

// "Add": the captions become prefix + " " + number (no record changes).
void AddColumnName(CsvDocument& doc, const std::string& prefix);
// "Insert": a line of generated names, each followed by the separator, becomes record 0.
void InsertColumnNames(CsvDocument& doc, const std::string& prefix, const QuoteSettings& quote);

// A refusal when `column` is no grid column (for callers without pickers).
std::optional<std::string> CheckColumn(const CsvDocument& doc, std::size_t column);
std::optional<std::string> CheckColumns(const CsvDocument& doc, std::initializer_list<std::size_t> columns);

}  // namespace rivel
