// CSV in UTF-8 with "," between fields and CR LF after each row; a field with
// a separator, a quote, a line break or surrounding spaces is quoted, a quote
// inside doubled.
#include "convert/export_formats.h"
#include "convert/output_file.h"
#include "convert/typed_values.h"

namespace rivel {

ExportResult WriteCsv(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    std::string text;
    return WriteTextExport(sheet, settings, context, {}, [&](const std::vector<Cell>& cells, bool, std::string& out, std::string&) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out += ',';
            text.clear();
            AppendDisplayText(cells[c], text);
            const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
            if (!quote) {
                out += text;
                continue;
            }
            out += '"';
            for (char ch : text) {
                out += ch;
                if (ch == '"')
                    out += '"';
            }
            out += '"';
        }
        out += "\r\n";
        return true;
    }, "");
}

}  // namespace rivel
