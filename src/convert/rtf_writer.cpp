// RTF: a table with borders, the header row repeated on every page. Characters
// outside ASCII are \u escapes (UTF-16 units, "?" for readers that skip them).
#include "convert/export_formats.h"
#include "convert/output_file.h"
#include "convert/typed_values.h"

namespace rivel {

namespace {

constexpr std::size_t kMaxColumns = 63;

bool appendRtfText(std::string_view utf8, std::string& out) {
    const std::u32string text = Encoding::utf8().decode(utf8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        } else if (c == '\n' || c == '\r') {
            out += "\\line ";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c < 0x20) {
            return false;
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x10000) {
            out += "\\u" + std::to_string(int(static_cast<std::int16_t>(c))) + "?";
        } else {
            const char32_t v = c - 0x10000;
            out += "\\u" + std::to_string(int(static_cast<std::int16_t>(0xD800 + (v >> 10)))) + "?";
            out += "\\u" + std::to_string(int(static_cast<std::int16_t>(0xDC00 + (v & 0x3FF)))) + "?";
        }
    }
    return true;
}

}  // namespace

ExportResult WriteRtf(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    const auto& columns = sheet.columns();
    if (columns.empty() || columns.size() > kMaxColumns)
        return ExportResult::failure(std::to_string(columns.size()) + " columns: an RTF table holds 1 to " +
                                     std::to_string(kMaxColumns));
    std::string rowStart = "\\trowd\\trgaph60\\trleft0";
    // Columns share 14500 twips evenly but never get less than 400: 10 columns give 1450 each with
    // right edges at 1450, 2900 and on, while 63 columns give 400 and a last edge at 25200.
    const int width = std::max(400, int(14500 / columns.size()));
    std::string cellDefinitions;
    for (std::size_t c = 0; c < columns.size(); ++c)
        cellDefinitions += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                           "\\clbrdrr\\brdrs\\brdrw10\\cellx" + std::to_string(width * int(c + 1));
    std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}{\\info{\\comment ";
    appendRtfText(settings.generator, head);
    // Page size and margins are in twips, with the width larger than the height.
    head += "}}\\paperw16838\\paperh11906\\landscape\\margl1134\\margr1134\\margt1134\\margb1134\\f0\\fs18\n";
    std::size_t row = 0;
    return WriteTextExport(sheet, settings, context, std::move(head), [&](const std::vector<Cell>& cells, bool header, std::string& out, std::string& problem) {
        ++row;
        out += rowStart;
        // \trhdr marks this row to be repeated at the top of each page.
        if (header)
            out += "\\trhdr";
        out += cellDefinitions;
        out += "\n";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            out += header ? "\\pard\\intbl{\\b " : "\\pard\\intbl{";
            if (!appendRtfText(DisplayText(cells[c]), out)) {
                problem = CellPlace(row, c + 1) + ": a control character RTF cannot hold";
                return false;
            }
            out += "}\\cell\n";
        }
        out += "\\row\n";
        return true;
    }, "\\pard\\par}\n");
}

}  // namespace rivel
