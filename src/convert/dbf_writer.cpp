// .dbf through shapelib's DBF functions: typed fields (numbers, dates,
// logicals, character fields sized to their texts), text in Windows-1252
// with that code page named in the header.
#include <shapefil.h>

#include <cinttypes>
#include <cstdio>
#include <strings.h>

#include "convert/export_formats.h"
#include "convert/typed_values.h"

namespace rivel {

namespace {

// The limits the checks below enforce: a character field width, the field count and the record
// length.
constexpr int kMaxCharWidth = 254, kMaxFields = 255, kMaxRecordLength = 65535;
// Fixed widths and decimals for typed numeric fields.
constexpr int kIntegerWidth = 19, kFloatWidth = 24, kFloatDecimals = 8, kMoneyWidth = 20, kMoneyDecimals = 4;

// The field's type letter, its width in bytes and its decimals.
struct DbfField {
    char type;  // C N D L
    int width;
    int decimals;
};

// Without typing every field is a character field of the column's width; time and date-time values
// are stored as character fields 8 and 19 wide.
DbfField fieldFor(const ExportColumn& column, bool typed) {
    if (!typed)
        return {'C', column.width, 0};
    switch (column.type) {
    case FieldType::Boolean: return {'L', 1, 0};
    case FieldType::Integer: return {'N', kIntegerWidth, 0};
    case FieldType::Float: return {'N', kFloatWidth, kFloatDecimals};
    case FieldType::Currency: return {'N', kMoneyWidth, kMoneyDecimals};
    case FieldType::Date: return {'D', 8, 0};
    case FieldType::Time: return {'C', 8, 0};
    case FieldType::DateTime: return {'C', 19, 0};
    case FieldType::String:
    case FieldType::Memo: return {'C', column.width, 0};
    }
    // Reached only for a type outside the listed enumerators, which is then treated as text.
    return {'C', column.width, 0};
}

// Field names: ASCII letters, digits and "_", at most 10 characters, all different.
std::vector<std::string> fieldNames(const std::vector<ExportColumn>& columns) {
    std::vector<std::string> names;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::string name;
        // Each byte that is not an ASCII letter or digit becomes '_', so a two-byte UTF-8 letter
        // gives "__", and only the first 10 are kept.
        for (char ch : columns[c].name) {
            const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
            if (name.size() < 10)
                name += plain ? ch : '_';
        }
        // An empty name or one that starts with a digit gets an F in front: "2024" becomes "F2024"
        // and "" becomes "F", cut to 10.
        if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
            name = ("F" + name).substr(0, 10);
        // Names clash regardless of letter case, so "amount" and "AMOUNT" count as the same.
        auto taken = [&](const std::string& n) {
            for (const auto& other : names)
                if (strcasecmp(other.c_str(), n.c_str()) == 0)
                    return true;
            return false;
        };
        const std::string stem = name;
        // Tries _2, _3 and so on, cutting the stem so the name stays at 10: a second "LongNameXY"
        // becomes "LongName_2".
        for (int k = 2; taken(name); ++k) {
            const std::string suffix = "_" + std::to_string(k);
            name = stem.substr(0, 10 - suffix.size()) + suffix;
        }
        names.push_back(name);
    }
    return names;
}

ExportResult writeDbfFile(const std::string& path, Sheet& sheet, const ExportSettings& settings,
                          OperationContext& context, const std::vector<DbfField>& fields, const Encoding& ansi);

}  // namespace

ExportResult WriteDbf(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    const auto& columns = sheet.columns();
    // Zero columns, or more than 255, cannot make a DBF file.
    if (columns.empty() || columns.size() > std::size_t(kMaxFields))
        return ExportResult::failure(std::to_string(columns.size()) + " columns: a DBF file holds 1 to " +
                                     std::to_string(kMaxFields) + " fields");
    const Encoding ansi = *Encoding::codePage(1252);
    // Typed fields are used only for the columnar layout; any other layout writes character fields
    // only.
    const bool typed = sheet.layout() == ExportLayout::Columnar;
    std::vector<DbfField> fields;
    for (const auto& column : columns)
        fields.push_back(fieldFor(column, typed));

    // Character fields without a width get the widest text of their column.
    std::string bytes;
    bool measure = false;
    // A character field with no positive width is marked -1 to be measured from the data.
    for (auto& f : fields)
        if (f.type == 'C' && f.width <= 0)
            f.width = -1, measure = true;
    if (measure) {
        SilentContext quiet;
        // Widths start at 1, so a column that is empty in every row still gets a width of 1.
        std::vector<int> widest(fields.size(), 1);
        // The measuring pass skips header rows and reports nothing through the caller's context.
        ExportResult measured = ForEachRow(sheet, quiet, [&](const std::vector<Cell>& cells, bool header, std::string& problem) {
            if (header)
                return true;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (fields[c].width != -1)
                    continue;
                // UTF-8 takes at least as many bytes as the code page.
                const Cell& cell = cells[c];
                // Text is measured by its bytes; a non-text cell is measured by its display text.
                std::size_t size = cell.text.size();
                if (cell.kind != CellKind::Text && cell.kind != CellKind::Empty) {
                    bytes.clear();
                    AppendDisplayText(cell, bytes);
                    size = bytes.size();
                }
                widest[c] = std::max(widest[c], int(size));
            }
            return true;
        });
        if (!measured.ok)
            return measured;
        for (std::size_t c = 0; c < fields.size(); ++c)
            if (fields[c].width == -1)
                fields[c].width = std::min(widest[c], kMaxCharWidth);
    }
    // The record length starts at 1 before the field widths are added: widths 10, 19 and 8 give
    // 38.
    int recordLength = 1;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        // Only a width given by the column can still exceed 254 here, since measured widths are
        // already capped.
        if (fields[c].width > kMaxCharWidth && fields[c].type == 'C')
            return ExportResult::failure("Field \"" + columns[c].name + "\": " + std::to_string(fields[c].width) +
                                         " characters, a DBF character field holds " + std::to_string(kMaxCharWidth));
        recordLength += fields[c].width;
    }
    if (recordLength > kMaxRecordLength)
        return ExportResult::failure("A record of " + std::to_string(recordLength) + " bytes does not fit in a DBF file");

    // shapelib writes to the temporary name plus ".dbf", which is then renamed onto the temporary
    // path.
    return WriteThroughTemporary(settings.path, [&](const std::string& path) {
        // shapelib puts ".dbf" in place of the name's extension: give it one to replace.
        const std::string created = path + ".dbf";
        ExportResult result = writeDbfFile(created, sheet, settings, context, fields, ansi);
        if (result.ok && std::rename(created.c_str(), path.c_str()) != 0)
            result = ExportResult::failure("Cannot write " + settings.path);
        // After a rename that succeeded the file is already gone; after a failure this removes
        // what is left.
        std::remove(created.c_str());
        return result;
    });
}

namespace {

ExportResult writeDbfFile(const std::string& path, Sheet& sheet, const ExportSettings& settings,
                          OperationContext& context, const std::vector<DbfField>& fields, const Encoding& ansi) {
    const auto& columns = sheet.columns();
    std::string bytes, text;
    {
        // The header names the Windows ANSI code page 1252 that the text is converted to below.
        DBFHandle dbf = DBFCreateEx(path.c_str(), "LDID/3");  // 3: Windows ANSI, code page 1252
        if (!dbf)
            return ExportResult::failure("Cannot create " + settings.path);
        const auto names = fieldNames(columns);
        for (std::size_t c = 0; c < fields.size(); ++c) {
            // If a field cannot be added, the handle is closed before the failure returns.
            if (DBFAddNativeFieldType(dbf, names[c].c_str(), fields[c].type, fields[c].width, fields[c].decimals) < 0) {
                DBFClose(dbf);
                return ExportResult::failure("Cannot add the field \"" + names[c] + "\"");
            }
        }
        // Counts the data rows written from 0; messages show it plus 1.
        int record = 0;
        char number[64];
        ExportResult result = ForEachRow(sheet, context, [&](const std::vector<Cell>& cells, bool header, std::string& problem) {
            if (header)
                return true;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const Cell& cell = cells[c];
                const DbfField& f = fields[c];
                const int i = int(c);
                bool ok = true;
                if (cell.kind == CellKind::Empty) {
                    // An empty cell is written as NULL whatever the field's type.
                    ok = DBFWriteNULLAttribute(dbf, record, i);
                } else if (f.type == 'L') {
                    // Any nonzero number is true.
                    ok = DBFWriteLogicalAttribute(dbf, record, i, cell.number != 0 ? 'T' : 'F');
                } else if (f.type == 'D') {
                    // Dates are written as eight digits, YYYYMMDD.
                    std::snprintf(number, sizeof number, "%04d%02d%02d", cell.when.year, cell.when.month, cell.when.day);
                    ok = DBFWriteAttributeDirectly(dbf, record, i, number);
                } else if (f.type == 'N') {
                    // Integers are printed from cell.integer and decimal fields from cell.number,
                    // right-aligned to the field width; the 64-byte buffer is wider than any
                    // numeric field here.
                    const int written = f.decimals == 0
                                            ? std::snprintf(number, sizeof number, "%*" PRId64, f.width, cell.integer)
                                            : std::snprintf(number, sizeof number, "%*.*f", f.width, f.decimals, cell.number);
                    // snprintf returns the full length, so more characters than the width means
                    // the value does not fit: a 20-digit integer in a 19-wide field stops the
                    // export.
                    if (written > f.width) {
                        problem = CellPlace(record + 1, c + 1) + ": " + DisplayText(cell) + " does not fit in " +
                                  std::to_string(f.width) + " digits";
                        return false;
                    }
                    ok = DBFWriteAttributeDirectly(dbf, record, i, number);
                } else {
                    bytes.clear();
                    text.clear();
                    AppendDisplayText(cell, text);
                    // Any character that Windows-1252 cannot hold stops the export and names the
                    // cell.
                    if (!AppendInCodePage(text, ansi, bytes)) {
                        problem = CellPlace(record + 1, c + 1) + ": a character that Windows-1252 lacks";
                        return false;
                    }
                    // The check is on the converted bytes, which is what the field width counts.
                    if (bytes.size() > std::size_t(f.width)) {
                        problem = CellPlace(record + 1, c + 1) + ": " + std::to_string(bytes.size()) +
                                  " characters, the field holds " + std::to_string(f.width);
                        return false;
                    }
                    ok = DBFWriteAttributeDirectly(dbf, record, i, bytes.data());  // padded with spaces there
                }
                if (!ok) {
                    problem = CellPlace(record + 1, c + 1) + ": cannot be written";
                    return false;
                }
            }
            // The record number advances only after every cell of the row was written.
            ++record;
            return true;
        });
        // The file is closed whether the rows went through or not, and the result passes up to the
        // caller.
        DBFClose(dbf);
        return result;
    }
}

}  // namespace

}  // namespace rivel
