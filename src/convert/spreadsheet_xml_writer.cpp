// SpreadsheetML 2003 (.xml): one worksheet named after the sheet name, typed
// cells (String, Number, Boolean, DateTime), empty cells skipped with ss:Index.
#include <charconv>
#include <cstdio>

#include "convert/export_formats.h"
#include "convert/output_file.h"
#include "convert/typed_values.h"
#include "convert/export_xml_text.h"

namespace rivel {

namespace {

// Element text with line breaks as character references, so readers keep a CR.
bool appendData(std::string_view text, std::string& out) {
    std::size_t start = 0;
    // The loop runs one past the end so the text after the last line break is written too: a, CR,
    // LF, b becomes a&#13;&#10;b.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n')
            continue;
        // AppendXmlText refusing a run makes the whole cell fail, and the row callback reports it.
        if (!AppendXmlText(text.substr(start, i - start), out))
            return false;
        if (i < text.size())
            out += text[i] == '\r' ? "&#13;" : "&#10;";
        start = i + 1;
    }
    return true;
}

// Each attribute names one of the NumberFormat styles the head defines; kinds without one get no
// attribute.
const char* styleOf(CellKind kind) {
    switch (kind) {
    case CellKind::Currency: return " ss:StyleID=\"money\"";
    case CellKind::Date: return " ss:StyleID=\"date\"";
    case CellKind::Time: return " ss:StyleID=\"time\"";
    case CellKind::DateTime: return " ss:StyleID=\"datetime\"";
    default: return "";
    }
}

}  // namespace

ExportResult WriteSpreadsheetXml(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    std::string sheetName;
    // The sheet name goes into an attribute, so a name AppendXmlText rejects ends the export
    // before WriteTextExport is called.
    if (!AppendXmlText(settings.sheetName, sheetName))
        return ExportResult::failure("The worksheet name holds a control character");
    std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\"><Author>";
    AppendXmlText(settings.generator, head);
    head += "</Author></DocumentProperties>\n<Styles>"
           "<Style ss:ID=\"money\"><NumberFormat ss:Format=\"#,##0.00\\ &quot;\xE2\x82\xAC&quot;\"/></Style>"
           "<Style ss:ID=\"date\"><NumberFormat ss:Format=\"dd\\-mm\\-yyyy\"/></Style>"
           "<Style ss:ID=\"time\"><NumberFormat ss:Format=\"hh:mm:ss\"/></Style>"
           "<Style ss:ID=\"datetime\"><NumberFormat ss:Format=\"dd\\-mm\\-yyyy\\ hh:mm:ss\"/></Style>"
           "</Styles>\n<Worksheet ss:Name=\"" + sheetName + "\">\n<Table>\n";
    std::size_t row = 0;
    return WriteTextExport(sheet, settings, context, std::move(head), [&](const std::vector<Cell>& cells, bool, std::string& out, std::string& problem) {
        ++row;
        out += "<Row>";
        bool skipped = false;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            // Empty cells write nothing; the next written cell carries its 1-based column in
            // ss:Index so it lands in the right place. For Text, Empty, Empty, Number the number
            // gets ss:Index="4".
            if (cell.kind == CellKind::Empty) {
                skipped = true;
                continue;
            }
            out += "<Cell";
            if (skipped)
                out += " ss:Index=\"" + std::to_string(c + 1) + "\"";
            // Reset so a cell right after a written one needs no index.
            skipped = false;
            out += styleOf(cell.kind);
            char buffer[64];
            switch (cell.kind) {
            case CellKind::Text:
                out += "><Data ss:Type=\"String\">";
                if (!appendData(cell.text, out)) {
                    problem = CellPlace(row, c + 1) + ": a control character XML cannot hold";
                    return false;
                }
                break;
            case CellKind::Boolean:
                out += "><Data ss:Type=\"Boolean\">";
                // Boolean cells keep their value in number; any non-zero value gives 1.
                out += cell.number != 0 ? '1' : '0';
                break;
            case CellKind::Date:
            case CellKind::Time:
            case CellKind::DateTime: {
                const DateTimeValue& v = cell.when;
                // Dates, times and both are written alike as yyyy-mm-ddThh:mm:ss.000; the style
                // attribute chosen above decides what a reader shows.
                std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.000", v.year, v.month, v.day,
                              v.hour, v.minute, v.second);
                out += "><Data ss:Type=\"DateTime\">";
                out += buffer;
                break;
            }
            default: {
                // The remaining kinds, such as numbers and currency, write cell.number with
                // to_chars, the shortest text that reads back as the same double.
                const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, cell.number);
                out += "><Data ss:Type=\"Number\">";
                out.append(buffer, end);
                break;
            }
            }
            out += "</Data></Cell>";
        }
        out += "</Row>\n";
        return true;
    }, "</Table>\n</Worksheet>\n</Workbook>\n");
}

}  // namespace rivel
