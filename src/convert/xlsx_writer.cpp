// .xlsx through libxlsxwriter, one worksheet, rows streamed in order (the
// library's constant-memory mode) so a million records need little memory.
#include <xlsxwriter.h>

#include "convert/export_formats.h"
#include "convert/typed_values.h"
#include "core/encoding.h"

namespace rivel {

namespace {

// These are a worksheet's row, column and per-cell character limits. Rows and columns are checked
// before any file is created.
constexpr std::size_t kMaxRows = 1048576, kMaxColumns = 16384, kMaxCellChars = 32767;

}  // namespace

ExportResult WriteXlsx(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    // The header row, when there is one, takes a worksheet row too.
    const std::size_t rows = sheet.rowCount() + (sheet.headerRow() ? 1 : 0);
    if (rows > kMaxRows)
        return ExportResult::failure(std::to_string(rows) + " rows do not fit in a worksheet (" +
                                     std::to_string(kMaxRows) + " at most)");
    if (sheet.columns().size() > kMaxColumns)
        return ExportResult::failure(std::to_string(sheet.columns().size()) + " columns do not fit in a worksheet (" +
                                     std::to_string(kMaxColumns) + " at most)");
    return WriteThroughTemporary(settings.path, [&](const std::string& path) {
        lxw_workbook_options options{};
        // Constant-memory mode writes each row out as it goes, so rows must arrive in ascending
        // order, and row here only ever grows.
        options.constant_memory = LXW_TRUE;
        // ZIP64 lets the package exceed the plain ZIP size limits when sheets are very large.
        options.use_zip64 = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
        if (!book)
            return ExportResult::failure("Cannot create " + settings.path);
        // properties.comments takes a char*, and this local copy gives a writable buffer that
        // lives until workbook_close below.
        std::string generator = settings.generator;
        lxw_doc_properties properties{};
        properties.comments = generator.data();
        workbook_set_properties(book, &properties);
        // The name is checked before the sheet is added. On failure the workbook is closed before
        // returning so its handle is released.
        if (const lxw_error e = workbook_validate_sheet_name(book, settings.sheetName.c_str()); e != LXW_NO_ERROR) {
            workbook_close(book);
            return ExportResult::failure("Worksheet name \"" + settings.sheetName + "\": " + lxw_strerror(e));
        }
        lxw_worksheet* ws = workbook_add_worksheet(book, settings.sheetName.c_str());
        auto numberFormat = [&](const char* code) {
            lxw_format* f = workbook_add_format(book);
            format_set_num_format(f, code);
            return f;
        };
        // Each number format is created once and shared by every cell of its kind.
        lxw_format* money = numberFormat("#,##0.00 \"\xE2\x82\xAC\"");
        lxw_format* date = numberFormat("dd-mm-yyyy");
        lxw_format* time = numberFormat("hh:mm:ss");
        lxw_format* dateTime = numberFormat("dd-mm-yyyy hh:mm:ss");
        std::string text;
        lxw_row_t row = 0;
        ExportResult result = ForEachRow(sheet, context, [&](const std::vector<Cell>& cells, bool, std::string& problem) {
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const Cell& cell = cells[c];
                const auto col = lxw_col_t(c);
                lxw_error e = LXW_NO_ERROR;
                switch (cell.kind) {
                case CellKind::Empty:
                    break;
                case CellKind::Text:
                    // UTF-8 needs at least one byte per character, so only texts longer than the
                    // limit in bytes need their characters counted.
                    if (cell.text.size() > kMaxCellChars &&
                        Encoding::utf8().charCount(cell.text) > kMaxCellChars) {
                        problem = CellPlace(row + 1, c + 1) + ": " +
                                  std::to_string(Encoding::utf8().charCount(cell.text)) +
                                  " characters, a worksheet cell holds " + std::to_string(kMaxCellChars);
                        return false;
                    }
                    // The text is copied into one reused string so that the library receives a
                    // NUL-terminated text.
                    text.assign(cell.text);
                    e = worksheet_write_string(ws, row, col, text.c_str(), nullptr);
                    break;
                case CellKind::Integer:
                case CellKind::Float:
                    e = worksheet_write_number(ws, row, col, cell.number, nullptr);
                    break;
                case CellKind::Currency:
                    e = worksheet_write_number(ws, row, col, cell.number, money);
                    break;
                case CellKind::Boolean:
                    e = worksheet_write_boolean(ws, row, col, cell.number != 0, nullptr);
                    break;
                case CellKind::Date:
                    e = worksheet_write_number(ws, row, col, SerialDate(cell.when), date);
                    break;
                case CellKind::Time:
                    e = worksheet_write_number(ws, row, col, SerialDate(cell.when), time);
                    break;
                case CellKind::DateTime:
                    e = worksheet_write_number(ws, row, col, SerialDate(cell.when), dateTime);
                    break;
                }
                // Any library error stops the export, and CellPlace gets the row and column
                // counted from 1.
                if (e != LXW_NO_ERROR) {
                    problem = CellPlace(row + 1, c + 1) + ": " + lxw_strerror(e);
                    return false;
                }
            }
            // row is incremented after every row, including one with only empty cells, so
            // worksheet rows stay aligned with the sheet's rows.
            ++row;
            return true;
        });
        // The workbook is closed even after a failed row. A close error is reported only when all
        // rows went through, so the first problem is the one returned.
        const lxw_error closed = workbook_close(book);
        if (result.ok && closed != LXW_NO_ERROR)
            return ExportResult::failure("Cannot write " + settings.path + ": " + lxw_strerror(closed));
        return result;
    });
}

}  // namespace rivel
