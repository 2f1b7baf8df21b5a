// Lotus 1-2-3 (.wk1) and Quattro Pro for DOS (.wq1) worksheets, written from
// their record layout: each record is a 16-bit opcode, a 16-bit length and its
// data, all little-endian. A cell record holds a format byte, the column and
// row (from 0) and the value: INTEGER (16 bits), NUMBER (a double) or LABEL
// (a prefix character, the text in code page 437, a NUL; 240 characters at
// most). A worksheet has 256 columns and 8192 rows.
#include <cstring>

#include "convert/export_formats.h"
#include "convert/output_file.h"
#include "convert/typed_values.h"

namespace rivel {

namespace {

// The limits of a worksheet and of one label, in bytes of code page 437.
constexpr std::size_t kMaxRows = 8192, kMaxColumns = 256, kMaxLabel = 240;
enum : std::uint16_t { kBof = 0x00, kEof = 0x01, kRange = 0x06, kInteger = 0x0D, kNumber = 0x0E, kLabel = 0x0F };
// Format bytes: protected, then the format kind and its decimals.
enum : std::uint8_t {
    kGeneral = 0xF1, kMoney = 0xA2, kDate = 0xF9, kTime = 0xFB, kText = 0xFF
};

void put16(std::uint16_t v, std::string& out) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void record(std::uint16_t opcode, std::string_view data, std::string& out) {
    put16(opcode, out);
    put16(std::uint16_t(data.size()), out);
    out += data;
}

std::string cellHead(std::uint8_t format, std::size_t column, std::size_t row) {
    std::string data(1, char(format));
    put16(std::uint16_t(column), data);
    put16(std::uint16_t(row), data);
    return data;
}

ExportResult writeLotus(Sheet& sheet, const ExportSettings& settings, OperationContext& context, std::uint16_t version) {
    // The header row takes a worksheet row too: 8192 data rows plus a header gives 8193, which is
    // refused.
    const std::size_t rows = sheet.rowCount() + (sheet.headerRow() ? 1 : 0);
    const std::size_t columns = sheet.columns().size();
    // A sheet with no columns is refused as well, which keeps columns - 1 below from wrapping.
    if (rows > kMaxRows || columns > kMaxColumns || columns == 0)
        return ExportResult::failure(std::to_string(rows) + " rows and " + std::to_string(columns) +
                                     " columns do not fit in a worksheet of " + std::to_string(kMaxRows) + " rows and " +
                                     std::to_string(kMaxColumns) + " columns");
    // The code page 437 Encoding is dereferenced without a check.
    const Encoding dos = *Encoding::codePage(437);
    std::string head, data;
    // The BOF record's data is just the version word, the only difference between the two formats.
    put16(version, data);
    record(kBof, data, head);
    data.clear();
    // The RANGE record gives the used area, from column 0 row 0 to the last column and row; the
    // rows == 0 guard keeps rows - 1 from wrapping.
    for (std::size_t v : {std::size_t(0), std::size_t(0), columns - 1, rows == 0 ? 0 : rows - 1})
        put16(std::uint16_t(v), data);
    record(kRange, data, head);
    std::size_t row = 0;
    std::string text;

    std::string tail;
    // The EOF record has no data and is written after the last row.
    record(kEof, {}, tail);
    // The header flag is ignored, so a header row is written as worksheet row 0, like any other
    // row; row advances once per call.
    return WriteTextExport(sheet, settings, context, std::move(head), [&](const std::vector<Cell>& cells, bool, std::string& out, std::string& problem) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            switch (cell.kind) {
            case CellKind::Empty:
                continue;
            case CellKind::Integer:
                // Only values that fit 16 bits become INTEGER records. 40000 falls through and is
                // written as a NUMBER from cell.number, with General format.
                if (cell.integer >= -32768 && cell.integer <= 32767) {
                    data = cellHead(kGeneral, c, row);
                    put16(std::uint16_t(std::int16_t(cell.integer)), data);
                    record(kInteger, data, out);
                    continue;
                }
                [[fallthrough]];
            case CellKind::Float:
            case CellKind::Currency:
            case CellKind::Date:
            case CellKind::Time:
            case CellKind::DateTime: {
                const std::uint8_t format = cell.kind == CellKind::Currency ? kMoney
                                            : cell.kind == CellKind::Date   ? kDate
                                            : cell.kind == CellKind::Time   ? kTime
                                                                            : kGeneral;
                // Dates and times are stored as a serial day number from SerialDate, and the
                // format byte selects how it is shown.
                const double value = cell.kind == CellKind::Date || cell.kind == CellKind::Time ||
                                             cell.kind == CellKind::DateTime
                                         ? SerialDate(cell.when)
                                         : cell.number;
                data = cellHead(format, c, row);
                char bytes[8];
                std::memcpy(bytes, &value, 8);  // the machine is little-endian, as the format
                data.append(bytes, 8);
                record(kNumber, data, out);
                continue;
            }
            // Booleans, like text, leave the switch and are written as labels of their display
            // text.
            case CellKind::Boolean:
            case CellKind::Text:
                break;
            }
            text.clear();
            if (!AppendInCodePage(DisplayText(cell), dos, text)) {
                // row is 0-based, so one is added for the message.
                problem = CellPlace(row + 1, c + 1) + ": a character that code page 437 lacks";
                return false;
            }
            // Code page 437 is one byte per character, so the byte count is the character count.
            if (text.size() > kMaxLabel) {
                problem = CellPlace(row + 1, c + 1) + ": " + std::to_string(text.size()) +
                          " characters, a worksheet label holds " + std::to_string(kMaxLabel);
                return false;
            }
            for (unsigned char ch : text) {
                if (ch < 0x20) {
                    problem = CellPlace(row + 1, c + 1) + ": a line break or control character a label cannot hold";
                    return false;
                }
            }
            data = cellHead(kText, c, row);
            // The apostrophe is the label's prefix character, and the NUL ends the label text.
            data += '\'';
            data += text;
            data += '\0';
            record(kLabel, data, out);
        }
        ++row;
        return true;
    }, tail);
}

}  // namespace

ExportResult WriteWk1(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    // The version word goes into the BOF record.
    return writeLotus(sheet, settings, context, 0x0406);
}

ExportResult WriteWq1(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    // Identical to WriteWk1 except for the BOF version word.
    return writeLotus(sheet, settings, context, 0x5120);
}

}  // namespace rivel
