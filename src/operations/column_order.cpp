/*
 * Reorders grid columns by building a FieldMap, which holds one source field index for each output
 * position, and handing it to RebuildAside. SetNewColumnOrder takes the map as given, while
 * MoveColumn derives it from a source and a target position.
 */
#include "operations/column_structure.h"

namespace rivel {

RewriteResult SetNewColumnOrder(CsvDocument& doc, const std::vector<std::size_t>& order, const QuoteSettings& quote,
                                OperationContext& context) {
    FieldMap map(order.begin(), order.end());
    context.clearErrorList();
    return RebuildAside(doc, map, quote, context);
}

FieldMap MoveColumnMap(std::size_t columns, std::size_t source, std::size_t target) {
    FieldMap map = IdentityMap(columns);
    // A position past the last column leaves the identity map, so nothing moves.
    if (source >= columns || target >= columns)
        return map;
    const auto s = std::ptrdiff_t(source), t = std::ptrdiff_t(target);
    if (t < s) {
        // For 5 columns, moving 3 to 1 gives {0,3,1,2,4}, and moving 1 to 3 gives {0,2,3,1,4}: the
        // target takes the source and the fields between shift by one toward the old place.
        map[target] = s;
        for (std::ptrdiff_t p = t + 1; p <= s; ++p)
            map[std::size_t(p)] = p - 1;
    } else if (s < t) {
        map[target] = s;
        for (std::ptrdiff_t p = s; p < t; ++p)
            map[std::size_t(p)] = p + 1;
    }
    return map;
}

RewriteResult MoveColumn(CsvDocument& doc, std::size_t source, std::size_t target, const QuoteSettings& quote,
                         OperationContext& context) {
    if (source == target)
        return {};
    if (auto refusal = CheckColumns(doc, {source, target}))
        return refused(*refusal);
    return RebuildAside(doc, MoveColumnMap(doc.ColumnCount, source, target), quote, context);
}

}  // namespace rivel
