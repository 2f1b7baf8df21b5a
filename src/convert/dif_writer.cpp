// DIF: a header (title, vectors = columns, tuples = rows), then per row a
// BOT marker and one value pair per cell. Text in Windows-1252 within double
// quotes, a quote inside doubled.
#include <charconv>

#include "convert/export_formats.h"
#include "convert/output_file.h"
#include "convert/typed_values.h"

namespace rivel {

ExportResult WriteDif(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    const Encoding ansi = *Encoding::codePage(1252);
    // The header counts vectors as columns and tuples as rows, with one more tuple when the layout
    // writes a header row, so 10 Columnar rows give TUPLES 0,11.
    std::string head = "TABLE\r\n0,1\r\n\"";
    AppendInCodePage(settings.generator, ansi, head);
    head += "\"\r\nVECTORS\r\n0," + std::to_string(sheet.columns().size()) + "\r\n\"\"\r\nTUPLES\r\n0," +
           std::to_string(sheet.rowCount() + (sheet.headerRow() ? 1 : 0)) + "\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n";
    // Counts every visited row, the header included, so CellPlace names the row as it stands in
    // the file.
    std::size_t row = 0;
    std::string text;
    return WriteTextExport(sheet, settings, context, std::move(head), [&](const std::vector<Cell>& cells, bool, std::string& out, std::string& problem) {
        ++row;
        // Each row opens with the special pair -1,0 and BOT; the trailer passed below closes the
        // data with -1,0 and EOD.
        out += "-1,0\r\nBOT\r\n";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            if (cell.kind == CellKind::Integer || cell.kind == CellKind::Float || cell.kind == CellKind::Currency) {
                char buffer[32];
                // Numbers take the numeric pair 0,value with indicator V; to_chars writes the
                // shortest form that reads back as the same double, such as 0.1.
                const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, cell.number);
                out += "0,";
                out.append(buffer, end);
                out += "\r\nV\r\n";
                continue;
            }
            if (cell.kind == CellKind::Boolean) {
                out += cell.number != 0 ? "0,1\r\nTRUE\r\n" : "0,0\r\nFALSE\r\n";
                continue;
            }
            // Every other kind, Empty included, goes out as a string pair 1,0 with the quoted
            // display text.
            text.clear();
            if (!AppendInCodePage(DisplayText(cell), ansi, text)) {
                problem = CellPlace(row, c + 1) + ": a character that Windows-1252 lacks";
                return false;
            }
            out += "1,0\r\n\"";
            for (char ch : text) {
                // The test runs on the converted bytes: below 0x20 only tab, CR and LF pass, while
                // bytes from 0x80 up are Windows-1252 characters and pass.
                if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\r' && ch != '\n') {
                    problem = CellPlace(row, c + 1) + ": a control character DIF cannot hold";
                    return false;
                }
                out += ch;
                // A quote is doubled, so a"b is written as "a""b".
                if (ch == '"')
                    out += '"';
            }
            out += "\"\r\n";
        }
        return true;
    }, "-1,0\r\nEOD\r\n");
}

}  // namespace rivel
