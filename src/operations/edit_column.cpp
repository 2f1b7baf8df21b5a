/*
 * Sets one column of the records in a row scope to a fixed text through the one-field in-place
 * rewrite, then adds the elapsed-time text to the result.
 */
#include "files/load.h"
#include "operations/column_structure.h"

namespace rivel {

EditColumnResult EditColumn(CsvDocument& doc, std::size_t column, const std::string& value, const RowScope& rows,
                            const QuoteSettings& quote, OperationContext& context) {
    EditColumnResult result;
    if (auto refusal = CheckColumn(doc, column)) {
        static_cast<RewriteResult&>(result) = refused(*refusal);
        return result;
    }
    InPlaceOptions in;
    in.rows = rows;
    in.rows.walk = RowScope::Walk::Collecting;
    in.stopLeavesModified = true;
    // The old field is ignored, so every row in scope gets `value`.
    const CellRule edit = [&](std::string_view, std::string&) { return std::string_view(value); };
    static_cast<RewriteResult&>(result) =
        RewriteOneFieldInPlace(doc, in, quote, column, edit, context);
    result.timeText = TimeText("changed in: ", result.elapsedMs);
    return result;
}

}  // namespace rivel
