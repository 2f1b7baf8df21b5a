#pragma once
// Where an export takes its rows from: the grid's rows as displayed (all of
// them or only the selected ones), or the typed table read from the document's
// file with the field definitions. Both give UTF-8 cells, one per column.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/encoding.h"
#include "core/new_csv.h"
#include "core/record_list.h"
#include "core/row_ranges.h"
#include "convert/export_types.h"

namespace rivel {

class RowSource {
public:
    virtual ~RowSource() = default;
    const std::vector<ExportColumn>& columns() const { return columns_; }
    virtual std::size_t rowCount() const = 0;
    // Fills `cells` with row i, one cell per column; the cells stay valid until
    // the next call. False with `problem` set when a cell cannot be exported.
    virtual bool readRow(std::size_t i, std::vector<Cell>& cells, std::string& problem) = 0;

protected:
    std::vector<ExportColumn> columns_;
};

// Appends `bytes` of the display encoding to `out` as UTF-8. False when the
// bytes hold one that is no character of the encoding (a stray byte).
bool AppendDisplayAsUtf8(std::string_view bytes, const Encoding& encoding, std::string& out);

// Appends UTF-8 `text` to `out` in a single-byte code page. False when a
// character of the text is not in the code page.
bool AppendInCodePage(std::string_view text, const Encoding& codePage, std::string& out);

// The grid's rows in display order. With captions taken from the start row the
// caption row is the header and is not repeated as data. `rows` (indexes into
// the records) restricts the export to the selected rows.
class GridRowSource : public RowSource {
public:
    GridRowSource(const CsvDocument& doc, Encoding encoding, std::optional<SelectedRows> rows = {});
    std::size_t rowCount() const override;
    bool readRow(std::size_t i, std::vector<Cell>& cells, std::string& problem) override;

private:
    const CsvDocument& doc_;
    Encoding encoding_;
    std::optional<SelectedRows> rows_;
    std::size_t first_ = 0;
    NewCSV split_;
    std::string converted_;
    std::vector<std::size_t> ends_;  // where each converted field ends in converted_
};

// The typed table: every line of `path` below the head lines, split with
// `separator`, each field read as its definition's type. `header` skips the
// first of those lines (the captions). Field names become the column names.
class TypedTableSource : public RowSource {
public:
    TypedTableSource(const std::vector<FieldDefinition>& fields, Encoding encoding);
    // False with errno when the file cannot be read.
    int open(const std::string& path, std::string_view separator, std::size_t headLines, bool header);
    void selectRows(SelectedRows rows) { rows_ = std::move(rows); }
    std::size_t rowCount() const override;
    bool readRow(std::size_t i, std::vector<Cell>& cells, std::string& problem) override;

private:
    std::vector<FieldDefinition> fields_;
    Encoding encoding_;
    RecordList lines_;
    std::size_t first_ = 0;
    std::optional<SelectedRows> rows_;
    NewCSV split_;
    std::string converted_;
    std::vector<std::size_t> ends_;  // where each converted field ends in converted_
};

// The document's typed table: its file, its separator's first character, its
// head lines, and a header line exactly when the start row gives the captions.
int OpenDocumentTable(TypedTableSource& table, const CsvDocument& doc);

// "Row 3, column 2" for messages (both counted from 1).
std::string CellPlace(std::size_t row, std::size_t column);

}  // namespace rivel
