// HTML: one table, the header row in <thead>, line breaks inside a cell as <br>.
#include "convert/export_formats.h"
#include "convert/output_file.h"
#include "convert/typed_values.h"
#include "convert/export_xml_text.h"

namespace rivel {

// The generator and sheet name are escaped into the head, but their return values are ignored: a
// forbidden character cuts that value short and nothing is refused.
ExportResult WriteHtml(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    std::string head = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"generator\" content=\"";
    AppendXmlText(settings.generator, head);
    head += "\">\n<title>";
    AppendXmlText(settings.sheetName, head);
    head += "</title>\n</head>\n<body>\n<table border=\"1\">\n";
    std::size_t row = 0;
    std::string text;
    return WriteTextExport(sheet, settings, context, std::move(head), [&](const std::vector<Cell>& cells, bool header, std::string& out, std::string& problem) {
        // The header call counts as well, so CellPlace numbers lines as they appear in the output,
        // from 1.
        ++row;
        out += header ? "<thead><tr>" : "<tr>";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            out += header ? "<th>" : "<td>";
            text.clear();
            AppendDisplayText(cells[c], text);
            std::size_t start = 0;
            // The loop runs to i == size so the last segment, after the final break, is also
            // flushed.
            for (std::size_t i = 0; i <= text.size(); ++i) {
                if (i < text.size() && text[i] != '\r' && text[i] != '\n')
                    continue;
                if (!AppendXmlText(std::string_view(text).substr(start, i - start), out)) {
                    problem = CellPlace(row, c + 1) + ": a control character HTML cannot hold";
                    return false;
                }
                // A CR LF pair gives one <br>, because an LF directly after a CR adds none. A lone
                // CR or LF adds one, so "a\r\nb" becomes "a<br>b".
                if (i < text.size() && !(text[i] == '\n' && i > 0 && text[i - 1] == '\r'))
                    out += "<br>";
                start = i + 1;
            }
            out += header ? "</th>" : "</td>";
        }
        // The header closes thead and opens tbody, which is why the tail closes tbody only when
        // the sheet has a header row.
        out += header ? "</tr></thead>\n<tbody>\n" : "</tr>\n";
        return true;
    }, sheet.headerRow() ? "</tbody>\n</table>\n</body>\n</html>\n" : "</table>\n</body>\n</html>\n");
}

}  // namespace rivel
