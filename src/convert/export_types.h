#pragma once
// The values an export works with: the field types of a typed table, one cell
// of a row, the columns of a sheet, the layouts, the settings every writer gets
// and the result it returns.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rivel {

// In the order of the field definition window's type list (a template stores the index).
enum class FieldType { Boolean, Currency, Date, DateTime, Float, Integer, String, Memo, Time };
inline constexpr int kFieldTypeCount = 9;
const char* FieldTypeName(FieldType type);

// One column of the typed table. A width of -1 makes a String field of 80
// characters whatever the type; a String's width is its most characters.
struct FieldDefinition {
    std::string name;
    FieldType type = FieldType::Boolean;
    int width = -1;
    // The type and width in force: -1 turns any type into String 80.
    FieldType effectiveType() const { return width == -1 ? FieldType::String : type; }
    int effectiveWidth() const { return width == -1 ? 80 : width; }
};

enum class CellKind : std::uint8_t { Empty, Text, Integer, Float, Currency, Boolean, Date, Time, DateTime };

// A calendar day and a time of day.
struct DateTimeValue {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// One cell. `text` is UTF-8 and valid until the next row is read; for typed
// kinds it is the text the value was read from. `number` holds Integer, Float,
// Currency and Boolean (0 or 1) values; Date, Time and DateTime keep `when`.
struct Cell {
    CellKind kind = CellKind::Empty;
    std::string_view text;
    double number = 0;
    std::int64_t integer = 0;
    DateTimeValue when;
};

struct ExportColumn {
    std::string name;  // UTF-8
    FieldType type = FieldType::String;
    int width = 0;     // most characters of a String or Memo column; 0 when not known
};

enum class ExportLayout { Columnar, ReversedColumnar, Tabular };

struct ExportSettings {
    std::string path;
    std::string sheetName = "Sheet1";   // worksheet of the spreadsheet formats
    std::string tableName = "table_001";  // table of the database
    std::string generator;                // written where a format has room for it
};

struct ExportResult {
    bool ok = true;
    bool stopped = false;
    std::string message;  // why it failed: the first cell that does not fit, a file error
    std::size_t rows = 0;  // data rows written
    static ExportResult failure(std::string message) { return {false, false, std::move(message), 0}; }
};

}  // namespace rivel
