/*
 * Copies one grid column onto another, or joins two columns into one, through
 * RewriteFieldsInPlace. Each command refuses equal positions and positions past the grid before
 * any record is touched. CheckColumn reports a 0-based position as a 1-based column number.
 */
#include "operations/column_structure.h"

namespace rivel {

std::optional<std::string> CheckColumn(const CsvDocument& doc, std::size_t column) {
    if (column < doc.ColumnCount)
        return std::nullopt;
    // For column 5 in a file of 5 columns this reads "There is no column 6 (the file has 5)".
    return "There is no column " + std::to_string(column + 1) + " (the file has " + std::to_string(doc.ColumnCount) +
           ")";
}

std::optional<std::string> CheckColumns(const CsvDocument& doc, std::initializer_list<std::size_t> columns) {
    // The first refused position wins; later ones are not checked.
    for (std::size_t c : columns)
        if (auto refusal = CheckColumn(doc, c))
            return refusal;
    return std::nullopt;
}

RewriteResult CopyColumn(CsvDocument& doc, std::size_t source, std::size_t target, const QuoteSettings& quote,
                         OperationContext& context) {
    // Unlike MoveColumn, which returns an empty result here, copying refuses equal columns with a
    // warning.
    if (source == target)
        return refused(kSelectDifferentColumns);
    if (auto refusal = CheckColumns(doc, {source, target}))
        return refused(*refusal);
    InPlaceOptions in;
    in.stopLeavesModified = true;
    // Only field target changes; the source keeps its text.
    const FieldRule copy = [=](RecordFields& f) { f.set(target, f[source]); };
    return RewriteFieldsInPlace(doc, in, quote, RecordSpan::GridColumns, {}, Misfit::RecordLevel, copy, context);
}

RewriteResult JoinColumns(CsvDocument& doc, const JoinColumnsOptions& options, const QuoteSettings& quote,
                          OperationContext& context) {
    const std::size_t a = options.first, b = options.second;
    if (a == b)
        return refused(kSelectDifferentColumns);
    if (auto refusal = CheckColumns(doc, {a, b}))
        return refused(*refusal);
    // Every grid column but b is kept, so the joined text stays at a and later columns shift left:
    // joining 1 and 2 of 4 columns keeps {0,1,3}.
    FieldMap kept;
    for (std::size_t c = 0; c < doc.ColumnCount; ++c)
        if (c != b)
            kept.push_back(std::ptrdiff_t(c));
    const std::string between = options.addText ? options.text : std::string();
    const FieldRule join = [&](RecordFields& f) {
        const std::string_view first = f[a], second = f[b];
        std::string& joined = f.replace(a);
        // The joined field is the first text, then the optional text, then the second.
        joined.append(first).append(between).append(second);
    };
    InPlaceOptions in;
    // Set because the record loses one column.
    in.changesColumns = true;
    return RewriteFieldsInPlace(doc, in, quote, RecordSpan::GridColumns, std::move(kept), Misfit::RecordLevel, join,
                                context);
}

}  // namespace rivel
