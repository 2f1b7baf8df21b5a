#pragma once
// One export of the open document: the row source (grid rows or the typed
// table), the layout, and the writer of the chosen format.
#include <optional>
#include <vector>

#include "convert/export_formats.h"
#include "core/document.h"
#include "core/encoding.h"
#include "core/row_ranges.h"

namespace rivel {

struct ExportRequest {
    ExportFormat format = ExportFormat::Xlsx;
    ExportLayout layout = ExportLayout::Columnar;  // the database is always Columnar
    // With field definitions the rows come from the typed table read from the
    // document's file; without, from the grid's rows.
    std::optional<std::vector<FieldDefinition>> fields;
    // Only these grid rows (indexes into the records): a list in its order, or
    // the grid's blocks of rows.
    std::optional<SelectedRows> rows;
    Encoding encoding;
    ExportSettings settings;  // an empty generator takes the format's own
};

// Runs `writer` (the format's writer) over the document.
ExportResult RunExport(const CsvDocument& doc, ExportRequest request, ExportWriter writer, OperationContext& context);

}  // namespace rivel
