/*
 * Lays out the rows of a RowSource for the writers and builds the temporary file name they write
 * through. The constructor fixes the columns and row count for the layout, prepare() fills the
 * Reversed Columnar cache, and row() then builds each row on demand. Rows go into buffers the
 * Sheet owns, so a row pointer lasts only until the next call.
 */
#include "convert/export_sheet.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "convert/typed_values.h"

namespace rivel {

Sheet::Sheet(RowSource& source, ExportLayout layout) : source_(source), layout_(layout) {
    const auto& in = source.columns();
    switch (layout) {
    case ExportLayout::Columnar:
        columns_ = in;
        rowCount_ = source.rowCount();
        break;
    // One column "Field" plus one per record, so 3 records give Field, Record 1, Record 2 and
    // Record 3, with one row per source field.
    case ExportLayout::ReversedColumnar:
        columns_.push_back({"Field", FieldType::String, 0});
        for (std::size_t r = 0; r < source.rowCount(); ++r)
            columns_.push_back({"Record " + std::to_string(r + 1), FieldType::String, 0});
        rowCount_ = in.size();
        break;
    case ExportLayout::Tabular:
        columns_ = {{"Field", FieldType::String, 0}, {"Value", FieldType::String, 0}};
        // Each record takes one row per field plus a blank separator, with no separator after the
        // last record: 3 records of 4 fields give 3 * 5 - 1 = 14 rows.
        rowCount_ = in.empty() || source.rowCount() == 0 ? 0 : source.rowCount() * (in.size() + 1) - 1;
        break;
    }
}

bool Sheet::prepare(std::string& problem) {
    if (layout_ != ExportLayout::ReversedColumnar)
        return true;
    const std::size_t fields = source_.columns().size();
    const std::size_t records = source_.rowCount();
    // Stored field by field: the text of field f in record r sits at f * records + r, so row f
    // reads one contiguous block.
    texts_.assign(fields * records, std::string());
    for (std::size_t r = 0; r < records; ++r) {
        if (!source_.readRow(r, cells_, problem))
            return false;
        for (std::size_t f = 0; f < fields; ++f)
            texts_[f * records + r] = DisplayText(cells_[f]);
    }
    return true;
}

bool Sheet::row(std::size_t r, const std::vector<Cell>*& cells, std::string& problem) {
    const auto& in = source_.columns();
    switch (layout_) {
    case ExportLayout::Columnar:
        if (!source_.readRow(r, cells_, problem))
            return false;
        cells = &cells_;
        return true;
    case ExportLayout::ReversedColumnar: {
        const std::size_t records = source_.rowCount();
        // Cell 0 holds the field name and cell i its text in record i - 1; every cell becomes Text
        // or Empty, so numbers lose their kind here.
        out_.assign(records + 1, Cell{});
        out_[0].text = in[r].name;
        for (std::size_t i = 0; i <= records; ++i) {
            if (i > 0)
                out_[i].text = texts_[r * records + i - 1];
            out_[i].kind = out_[i].text.empty() ? CellKind::Empty : CellKind::Text;
        }
        cells = &out_;
        return true;
    }
    case ExportLayout::Tabular: {
        // With 4 fields each record spans 5 rows: r = 7 is record 1, field 2, and r = 4 or r = 9
        // is a separator.
        const std::size_t record = r / (in.size() + 1), field = r % (in.size() + 1);
        out_.assign(2, Cell{});
        cells = &out_;
        if (field == in.size())
            return true;  // the empty row between two records
        // sourceRow_ keeps the record last read and starts at none, so the source is read once per
        // record rather than once per field.
        if (record != sourceRow_) {
            if (!source_.readRow(record, cells_, problem))
                return false;
            sourceRow_ = record;
        }
        out_[0].text = in[field].name;
        out_[0].kind = out_[0].text.empty() ? CellKind::Empty : CellKind::Text;
        // The value keeps its source kind, unlike the name cell.
        out_[1] = cells_[field];
        return true;
    }
    }
    // Reached only by a layout outside the enum.
    return false;
}

std::vector<Cell> HeaderCells(const std::vector<ExportColumn>& columns) {
    std::vector<Cell> cells(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        cells[c].text = columns[c].name;
        cells[c].kind = cells[c].text.empty() ? CellKind::Empty : CellKind::Text;
    }
    return cells;
}

ExportResult WriteThroughTemporary(const std::string& path,
                                   const std::function<ExportResult(const std::string&)>& write) {
    // The temporary name keeps the extension: some libraries choose by it.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot, as in .profile, counts as part of the name rather than as an extension.
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    // The temporary file sits in the same folder, hidden and tagged with the process id:
    // /out/data.xlsx is written as /out/.data-1234.part.xlsx, so the final rename stays within one
    // file system.
    const std::string temporary = folder + "." + name.substr(0, name.size() - extension.size()) + "-" +
                                  std::to_string(::getpid()) + ".part" + extension;
    ExportResult result = write(temporary);
    if (!result.ok) {
        std::remove(temporary.c_str());
        return result;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // errno is saved before remove can change it.
        const int error = errno;
        std::remove(temporary.c_str());
        return ExportResult::failure("Cannot write " + path + ": " + std::strerror(error));
    }
    return result;
}

}  // namespace rivel
