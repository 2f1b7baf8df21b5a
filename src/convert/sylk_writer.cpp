// SYLK: one C record per non-empty cell, text in UTF-8, the system's encoding
// here (spreadsheets on Linux read SYLK in it). A ";" inside a
// text is doubled, a line break is written as ESC " :", numbers with ".".
#include <charconv>

#include "convert/export_formats.h"
#include "convert/output_file.h"
#include "convert/typed_values.h"

namespace rivel {

namespace {

// Number formats of the typed kinds, by their P record (counted from 0).
int pictureOf(CellKind kind) {
    switch (kind) {
    case CellKind::Currency: return 1;
    case CellKind::Date: return 2;
    case CellKind::Time: return 3;
    case CellKind::DateTime: return 4;
    default: return 0;
    }
}

void appendNumber(double value, std::string& out) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

}  // namespace

ExportResult WriteSylk(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    std::string head = "ID;P";
    head += settings.generator;
    // The P records are numbered from 0 in the order they are written, and pictureOf returns those
    // numbers, so a new format must be appended here and given its index there.
    head += "\r\nP;PGeneral\r\nP;P#,##0.00\\ \"\xE2\x82\xAC\"\r\nP;Pdd\\-mm\\-yyyy\r\nP;Phh:mm:ss\r\nP;Pdd\\-mm\\-yyyy\\ hh:mm:ss\r\n";
    // The B record gives the sheet's size. Y counts the data rows plus one when a header row is
    // written, and X counts the columns.
    head += "B;Y" + std::to_string(sheet.rowCount() + (sheet.headerRow() ? 1 : 0)) + ";X" +
           std::to_string(sheet.columns().size()) + "\r\n";
    std::size_t row = 0;
    // WriteTextExport gets the header text, calls this once per written row and ends the file with
    // the E record. row is 1-based and grows by one on each call, empty rows included.
    return WriteTextExport(sheet, settings, context, std::move(head), [&](const std::vector<Cell>& cells, bool, std::string& out, std::string& problem) {
        ++row;
        bool first = true;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            if (cell.kind == CellKind::Empty)
                continue;
            // Only a row's first C record carries Y, and later ones give just X and keep that row.
            // A row whose cells are all empty writes no record at all.
            const std::string place = (first ? "Y" + std::to_string(row) + ";" : "") + "X" + std::to_string(c + 1);
            // General is picture 0, which tests false, so text and plain numbers get no F record.
            // Typed cells get one naming their picture just before their value.
            if (const int picture = pictureOf(cell.kind))
                out += "F;P" + std::to_string(picture) + ";Y" + std::to_string(row) + ";X" +
                       std::to_string(c + 1) + "\r\n";
            out += "C;" + place + ";K";
            first = false;
            switch (cell.kind) {
            case CellKind::Text: {
                const std::string_view text = cell.text;
                out += '"';
                for (std::size_t i = 0; i < text.size(); ++i) {
                    const char ch = text[i];
                    if (ch == ';')
                        out += ";;";
                    else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                        continue;
                    else if (ch == '\n' || ch == '\r')
                        out += "\x1B :";
                    else if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') {
                        problem = CellPlace(row, c + 1) + ": a control character SYLK cannot hold";
                        return false;
                    } else
                        out += ch;
                }
                out += '"';
                break;
            }
            case CellKind::Boolean:
                out += cell.number != 0 ? "TRUE" : "FALSE";
                break;
            case CellKind::Date:
            case CellKind::Time:
            case CellKind::DateTime:
                appendNumber(SerialDate(cell.when), out);
                break;
            default:
                // Integer, Float and Currency all land here: ReadTypedValue also stores an
                // integer's value in number, and to_chars writes "." whatever the locale.
                appendNumber(cell.number, out);
                break;
            }
            out += "\r\n";
        }
        return true;
    }, "E\r\n");
}

}  // namespace rivel
