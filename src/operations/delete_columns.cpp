/*
 * Removes the selected columns from every record: after the same check the command can run
 * beforehand, it hands the kept columns, in order, to the in-place field rewrite.
 */
#include <algorithm>

#include "operations/column_structure.h"

namespace rivel {

std::optional<std::string> CheckDeleteColumns(const CsvDocument& doc, const std::vector<std::size_t>& columns) {
    // Counts the grid columns found in `columns`, so a repeated or out-of-range index adds
    // nothing; none counted, or all of them, means a refusal.
    std::size_t checked = 0;
    for (std::size_t c = 0; c < doc.ColumnCount; ++c)
        checked += std::find(columns.begin(), columns.end(), c) != columns.end();
    if (checked == 0)
        return std::string(kSelectColumnsToDelete);
    if (checked == doc.ColumnCount)
        return std::string(kCannotDeleteAllColumns);
    return std::nullopt;
}

RewriteResult DeleteColumns(CsvDocument& doc, const std::vector<std::size_t>& columns, const QuoteSettings& quote,
                            OperationContext& context) {
    if (auto refusal = CheckDeleteColumns(doc, columns))
        return refused(*refusal, true);
    // The surviving column numbers in order: 4 columns with column 1 deleted give 0, 2, 3.
    FieldMap kept;
    for (std::size_t c = 0; c < doc.ColumnCount; ++c)
        if (std::find(columns.begin(), columns.end(), c) == columns.end())
            kept.push_back(std::ptrdiff_t(c));
    InPlaceOptions in;
    in.clearsErrorList = false;
    in.changesColumns = true;
    in.stopLeavesModified = true;
    return RewriteFieldsInPlace(doc, in, quote, RecordSpan::GridColumns, std::move(kept), Misfit::FieldLevel,
                                nullptr, context);
}

}  // namespace rivel
