#pragma once
// The rows a writer writes: a row source laid out as Columnar (a header of
// field names, then one row per record), Reversed Columnar (one row per field:
// its name, then its value in every record) or Tabular (per record one row per
// field with its name and value, an empty row between records).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/export_types.h"
#include "convert/row_source.h"
#include "core/operation_context.h"

namespace rivel {

class Sheet {
public:
    Sheet(RowSource& source, ExportLayout layout);

    ExportLayout layout() const { return layout_; }
    // The columns; in Columnar those of the source, otherwise text columns.
    const std::vector<ExportColumn>& columns() const { return columns_; }
    // Whether the spreadsheet and text formats write the column names as a first row.
    bool headerRow() const { return layout_ == ExportLayout::Columnar; }
    std::size_t rowCount() const { return rowCount_; }
    // Row r (not counting the header); valid until the next call. False with
    // `problem` set when the source cannot give it.
    bool row(std::size_t r, const std::vector<Cell>*& cells, std::string& problem);
    // Reversed Columnar reads every record before its first row: call once before row().
    bool prepare(std::string& problem);

private:
    RowSource& source_;
    ExportLayout layout_;
    std::vector<ExportColumn> columns_;
    std::size_t rowCount_ = 0;
    std::vector<Cell> cells_;
    std::vector<Cell> out_;
    std::size_t sourceRow_ = std::size_t(-1);
    std::vector<std::string> texts_;  // Reversed Columnar: every cell's display text, by record
};

// The writers' common frame: the header row (when the layout has one) and every
// row in order, `visit(cells, isHeader)` for each, the context ticked per row.
// Returns the failure of the first row that cannot be read, or a stop.
template <class Visit>
ExportResult ForEachRow(Sheet& sheet, OperationContext& context, Visit visit);

// The header's cells: each column's name as text.
std::vector<Cell> HeaderCells(const std::vector<ExportColumn>& columns);

// Writes to a temporary file beside `path` and renames it into place only when
// `write` succeeded, so a failed export never leaves half a file nor destroys
// an existing one. `write` gets the temporary name.
ExportResult WriteThroughTemporary(const std::string& path, const std::function<ExportResult(const std::string&)>& write);

template <class Visit>
ExportResult ForEachRow(Sheet& sheet, OperationContext& context, Visit visit) {
    ExportResult result;
    std::string problem;
    if (!sheet.prepare(problem))
        return ExportResult::failure(problem);
    if (sheet.headerRow()) {
        const std::vector<Cell> header = HeaderCells(sheet.columns());
        if (!visit(header, true, problem))
            return ExportResult::failure(problem);
    }
    const std::size_t total = sheet.rowCount();
    for (std::size_t r = 0; r < total; ++r) {
        if (context.tick(r, total)) {
            result.stopped = true;
            result.ok = false;
            return result;
        }
        const std::vector<Cell>* cells = nullptr;
        if (!sheet.row(r, cells, problem) || !visit(*cells, false, problem))
            return ExportResult::failure(problem);
        ++result.rows;
    }
    return result;
}

}  // namespace rivel
