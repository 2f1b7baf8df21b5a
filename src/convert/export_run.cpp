/*
 * Prepares one export request and runs its writer. It fills in the generator, forces Columnar for
 * the database and turns the selected record indexes into row indexes of the chosen source. It
 * then builds a grid or typed-table source, lays it out as a Sheet and calls the writer with the
 * settings.
 */
#include "convert/export_run.h"

#include <algorithm>
#include <cstring>

namespace rivel {

ExportResult RunExport(const CsvDocument& doc, ExportRequest request, ExportWriter writer, OperationContext& context) {
    if (!writer)
        return ExportResult::failure(std::string("No writer for ") + FormatInfo(request.format).name);
    if (request.settings.generator.empty())
        request.settings.generator = FormatInfo(request.format).generator;
    if (request.format == ExportFormat::Sqlite)
        request.layout = ExportLayout::Columnar;
    // With captions from the start row, record 0 is the header, not a data row.
    const std::size_t captionRows = doc.UseStartRowAsCaptions ? 1 : 0;
    // Rows of the typed table are counted below its header.
    const std::size_t shift = request.fields ? captionRows : 0;
    if (request.rows && request.rows->isRanges()) {
        RowRanges ranges;
        for (RowRange r : NormaliseRanges(request.rows->ranges(), doc.Records.size())) {
            // skip is how many rows of the range fall on the caption row: with captions, {0,5}
            // skips 1 and becomes {1,4} for the grid or {0,4} for the typed table, while {3,2}
            // keeps its count and only loses shift from its start.
            const std::size_t skip = std::min(r.count, captionRows > r.first ? captionRows - r.first : 0);
            if (r.count > skip)
                ranges.push_back({r.first + skip - shift, r.count - skip});
        }
        request.rows = std::move(ranges);
    } else if (request.rows) {
        std::vector<std::size_t> rows;
        for (std::size_t r : request.rows->list())
            if (r >= captionRows && r < doc.Records.size())
                rows.push_back(r - shift);
        request.rows = std::move(rows);
    }
    if (!request.fields) {
        GridRowSource source(doc, request.encoding, request.rows);
        Sheet sheet(source, request.layout);
        return writer(sheet, request.settings, context);
    }
    // The typed table needs exactly one field definition per document column.
    if (request.fields->size() != doc.ColumnCount)
        return ExportResult::failure(std::to_string(request.fields->size()) + " field definitions for " +
                                     std::to_string(doc.ColumnCount) + " columns");
    TypedTableSource source(*request.fields, request.encoding);
    // A nonzero result is an errno value.
    if (const int error = OpenDocumentTable(source, doc))
        return ExportResult::failure("Cannot read " + doc.FileName + ": " + std::strerror(error));
    // The selection is applied after the table is read, using the shifted indexes.
    if (request.rows)
        source.selectRows(*request.rows);
    Sheet sheet(source, request.layout);
    return writer(sheet, request.settings, context);
}

}  // namespace rivel
