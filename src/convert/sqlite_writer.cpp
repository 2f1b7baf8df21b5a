// A SQLite database with one table of typed columns, filled in one transaction.
#include <sqlite3.h>

#include <cstdio>

#include "convert/export_formats.h"
#include "convert/typed_values.h"

namespace rivel {

namespace {

// A name in double quotes, a quote inside doubled.
std::string quotedName(const std::string& name) {
    // A name like a"b becomes "a""b", so names holding quotes or matching keywords still work as
    // identifiers.
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string columnType(const ExportColumn& column) {
    switch (column.type) {
    case FieldType::Boolean: return "BOOLEAN";
    case FieldType::Currency: return "CURRENCY";
    case FieldType::Date: return "DATE";
    case FieldType::DateTime: return "DATETIME";
    case FieldType::Float: return "REAL";
    case FieldType::Integer: return "INTEGER";
    // A string field with width 20 becomes VARCHAR(20); without a positive width it is TEXT.
    case FieldType::String: return column.width > 0 ? "VARCHAR(" + std::to_string(column.width) + ")" : "TEXT";
    case FieldType::Memo: return "TEXT";
    case FieldType::Time: return "TIME";
    }
    return "TEXT";
}

// Dates and times as ISO 8601 text, which SQLite's date functions read.
std::string isoText(const Cell& cell) {
    char buffer[32];
    const DateTimeValue& v = cell.when;
    if (cell.kind == CellKind::Date)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", v.year, v.month, v.day);
    else if (cell.kind == CellKind::Time)
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", v.hour, v.minute, v.second);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month, v.day, v.hour,
                      v.minute, v.second);
    return buffer;
}

// Column names must differ in SQLite: a repeated or empty name gets a number.
std::vector<std::string> uniqueNames(const std::vector<ExportColumn>& columns) {
    std::vector<std::string> names;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // An empty name becomes Field plus its 1-based column, so column 3 gives Field3.
        std::string name = columns[c].name.empty() ? "Field" + std::to_string(c + 1) : columns[c].name;
        auto taken = [&](const std::string& n) {
            for (const auto& other : names)
                if (sqlite3_stricmp(other.c_str(), n.c_str()) == 0)
                    return true;
            return false;
        };
        for (int k = 2; taken(name); ++k)
            name = columns[c].name + "_" + std::to_string(k);
        names.push_back(name);
    }
    return names;
}

}  // namespace

ExportResult WriteSqlite(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    if (sheet.columns().empty())
        return ExportResult::failure("A table needs at least one column");
    // 2000 is SQLite's default limit on the columns of a table.
    if (sheet.columns().size() > 2000)
        return ExportResult::failure(std::to_string(sheet.columns().size()) +
                                     " columns do not fit in a table (2000 at most)");
    return WriteThroughTemporary(settings.path, [&](const std::string& path) {
        // The path is removed first so a leftover file is not opened as an existing database,
        // where CREATE TABLE could fail.
        std::remove(path.c_str());
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // The message is read from the handle before it is closed; sqlite3_close also takes
            // the handle that a failed open leaves.
            ExportResult failed = ExportResult::failure("Cannot create " + settings.path + ": " + sqlite3_errmsg(db));
            sqlite3_close(db);
            return failed;
        }
        auto fail = [&](const std::string& what) {
            ExportResult failed = ExportResult::failure(what + ": " + sqlite3_errmsg(db));
            sqlite3_close(db);
            return failed;
        };
        const auto names = uniqueNames(sheet.columns());
        std::string create = "CREATE TABLE " + quotedName(settings.tableName) + " (";
        std::string insert = "INSERT INTO " + quotedName(settings.tableName) + " VALUES (";
        for (std::size_t c = 0; c < names.size(); ++c) {
            create += (c ? ", " : "") + quotedName(names[c]) + " " + columnType(sheet.columns()[c]);
            insert += c ? ", ?" : "?";
        }
        create += ")";
        insert += ")";
        // With no journal, no syncing and every insert in one transaction the rows go in fast, at
        // the cost of a database that may be damaged if the process stops midway.
        if (sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("Cannot create the table");
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return fail("Cannot prepare the insert");
        // The database has column names of its own: the header row is not a record.
        std::size_t row = 0;
        ExportResult result = ForEachRow(sheet, context, [&](const std::vector<Cell>& cells, bool header, std::string& problem) {
            if (header)
                return true;
            // row counts data rows only, so Row 1 in a message is the first record after the
            // header.
            ++row;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const Cell& cell = cells[c];
                const int i = int(c + 1);
                switch (cell.kind) {
                case CellKind::Empty:
                    sqlite3_bind_null(statement, i);
                    break;
                case CellKind::Text:
                    // SQLITE_STATIC is enough because the cell text stays valid until the next row
                    // is read, and sqlite3_step runs before this callback returns.
                    sqlite3_bind_text(statement, i, cell.text.data(), int(cell.text.size()), SQLITE_STATIC);
                    break;
                case CellKind::Integer:
                case CellKind::Boolean:
                    // A boolean is stored as 0 or 1 from its number; an integer binds its own
                    // integer field.
                    sqlite3_bind_int64(statement, i, cell.kind == CellKind::Boolean ? cell.number != 0 : cell.integer);
                    break;
                case CellKind::Float:
                case CellKind::Currency:
                    sqlite3_bind_double(statement, i, cell.number);
                    break;
                case CellKind::Date:
                case CellKind::Time:
                case CellKind::DateTime: {
                    const std::string iso = isoText(cell);
                    // iso is destroyed at the end of this case, before sqlite3_step, so
                    // SQLITE_TRANSIENT makes SQLite keep its own copy.
                    sqlite3_bind_text(statement, i, iso.data(), int(iso.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (sqlite3_step(statement) != SQLITE_DONE) {
                problem = "Row " + std::to_string(row) + ": " + sqlite3_errmsg(db);
                return false;
            }
            // Reset makes the statement runnable again for the next row, whose call binds every
            // column anew.
            sqlite3_reset(statement);
            return true;
        });
        // The statement is finalized before COMMIT and close; a failed export skips COMMIT, and
        // closing with the transaction still open discards its rows.
        sqlite3_finalize(statement);
        if (result.ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("Cannot write " + settings.path);
        if (sqlite3_close(db) != SQLITE_OK && result.ok)
            return ExportResult::failure("Cannot close " + settings.path);
        return result;
    });
}

}  // namespace rivel
