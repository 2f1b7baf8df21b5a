/*
 * Turns the shared --columns and --code-page options into a column mask and a character encoding.
 * A column the document or a code page the system refuses fails as a usage error.
 */
#include "app/cli/cell_options.h"

#include "operations/column_structure.h"

namespace rivel::cli {

ColumnScope columnScopeOption(Invocation& in) {
    if (!in.value("--columns"))
        return ColumnScope::allColumns();
    const CsvDocument& doc = in.document();
    std::vector<bool> mask(doc.ColumnCount);
    for (std::size_t c : in.numberList("--columns")) {
        // CheckColumn runs first, so a column past the last never indexes the mask; a repeated
        // column sets the same slot again.
        if (auto refusal = CheckColumn(doc, c))
            throw UsageError("--columns: " + *refusal);
        mask[c] = true;
    }
    return ColumnScope::checkedColumns(std::move(mask));
}

Encoding encodingOption(Invocation& in) {
    if (!in.value("--code-page"))
        return Encoding::utf8();
    const long long page = in.integer("--code-page", 0, 1, INT_MAX);
    if (auto e = Encoding::codePage(int(page)))
        return *e;
    throw UsageError("--code-page " + std::to_string(page) + " is no single-byte code page this system knows");
}

}  // namespace rivel::cli
