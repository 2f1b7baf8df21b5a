/*
 * Builds the fixed sample documents that every export format is tested on. Each one carries the
 * CSV bytes, how to load them, and what each reader must find after export: a table for the
 * read-back, LDIF attribute names, and trimmed DBF fields. load writes the bytes into a temporary
 * folder and loads them into a document. It then returns an export request with the matching
 * encoding and, for a typed table, field definitions. The four documents cover quoted separators
 * and doubled quotes, a code-page file without captions, empty and short rows, and one column of
 * each field type.
 */
#pragma once
// The small documents every export format is tested on, with what each reader must find.
#include <string>
#include <vector>

#include "convert/export_run.h"
#include "convert/export_template.h"
#include "files/load.h"
#include "support/export_read_back.h"

namespace rivel::test {

struct ExportDocument {
    std::string name;
    std::string bytes;           // the file
    bool captions = false;       // "Use Start Row as Column Captions"
    // 65001 selects Encoding::utf8 in load; any other value is looked up through
    // Encoding::codePage.
    int codePage = 65001;
    std::vector<ExportTemplateRow> types;  // a typed table when not empty
    ExpectedTable expected;
    std::vector<std::string> attributeNames;         // the LDIF attributes of the columns
    // Left empty in a document that has no DBF expectation, such as the first one, where
    // fitsWindows1252 is false.
    std::vector<std::vector<std::string>> dbf;       // the .dbf fields as shapelib reads them, trimmed
    bool fitsWindows1252 = true;                     // DBF stores Windows-1252 text

    // Writes the file, loads it into `doc` and returns the request for it.
    ExportRequest load(CsvDocument& doc, const TempDir& dir) const {
        // The flag is set before LoadFile. For the typed table, the field definitions are then
        // matched by name against doc.ColumnCaptions, which come from its start row.
        doc.UseStartRowAsCaptions = captions;
        const std::string path = dir.write(name + ".csv", bytes);
        LoadFile(doc, path, false);
        ExportRequest request;
        request.encoding = codePage == 65001 ? Encoding::utf8() : *Encoding::codePage(codePage);
        // Without types, request.fields keeps its default and the export gets no field
        // definitions.
        if (!types.empty())
            request.fields = FieldDefinitionsFor(doc.ColumnCaptions, types);
        return request;
    }
};

inline std::vector<ExportDocument> ExportDocuments() {
    std::vector<ExportDocument> documents;
    {
        // Each document is built in its own block, so every d starts from default members and is
        // copied into the list.
        ExportDocument d;
        d.name = "utf8_quotes_and_separators";
        d.bytes = "Name,City,Note\nJos\xC3\xA9,Z\xC3\xBCrich,\"a;b \"\"q\"\"\"\nAnn,,\"x,y\"\n"
                  "\xE2\x82\xAC" "uro,\xE6\x97\xA5\xE6\x9C\xAC,'single'\n";
        d.captions = true;
        // The doubled quotes inside the quoted Note field read back as single quotes, the
        // semicolon inside it stays text, and single quotes are plain characters.
        d.expected = {std::vector<std::string>{"Name", "City", "Note"},
                      {{Text("Jos\xC3\xA9"), Text("Z\xC3\xBCrich"), Text("a;b \"q\"")},
                       {Text("Ann"), Empty(), Text("x,y")},
                       {Text("\xE2\x82\xAC" "uro"), Text("\xE6\x97\xA5\xE6\x9C\xAC"), Text("'single'")}}};
        d.attributeNames = {"Name", "City", "Note"};
        d.fitsWindows1252 = false;
        documents.push_back(d);
    }
    {
        ExportDocument d;
        d.name = "cp1252_without_captions";
        d.bytes = "Stra\xDF" "e,Caf\xE9\n\x80,  two  spaces \n";
        d.codePage = 1252;
        // Without captions, the header names are Column 1 and Column 2, while the LDIF attribute
        // names below use a hyphen instead of the space.
        d.expected = {std::vector<std::string>{"Column 1", "Column 2"},
                      {{Text("Stra\xC3\x9F" "e"), Text("Caf\xC3\xA9")},
                       {Text("\xE2\x82\xAC"), Text("  two  spaces ")}}};
        d.attributeNames = {"Column-1", "Column-2"};
        // The second row's second field keeps its edge spaces in expected but loses them here,
        // because DBF fields are compared trimmed.
        d.dbf = {{"Stra\xC3\x9F" "e", "Caf\xC3\xA9"}, {"\xE2\x82\xAC", "two  spaces"}};
        documents.push_back(d);
    }
    {
        ExportDocument d;
        d.name = "empty_cells_and_short_rows";
        d.bytes = "a,b,c\n,,\nx\n";
        // The row ",," gives three empty cells, and the short row "x" is padded with two empty
        // cells up to the three columns of the first row.
        d.expected = {std::vector<std::string>{"Column 1", "Column 2", "Column 3"},
                      {{Text("a"), Text("b"), Text("c")}, {Empty(), Empty(), Empty()}, {Text("x"), Empty(), Empty()}}};
        d.attributeNames = {"Column-1", "Column-2", "Column-3"};
        d.dbf = {{"a", "b", "c"}, {"", "", ""}, {"x", "", ""}};
        documents.push_back(d);
    }
    {
        ExportDocument d;
        d.name = "typed_table";
        d.bytes = "Flag,Price,Day,Stamp,Ratio,Count,Name,At\n"
                  "yes,1234.5,05-01-2024,2024-01-05 13:45:00,\"0,25\",-42,Zo\xC3\xAB,08:30\n"
                  "F,0,31.12.1999,29-02-2000 00:00:01,1e3,0,,23:59:59\n"
                  ",,,,,,,\n";
        d.captions = true;
        // Width 0 for every column except Name, which gets 10; the FieldType is stored as an int.
        auto row = [](const char* name, FieldType type, int width) {
            return ExportTemplateRow{name, width, false, int(type)};
        };
        d.types = {row("Flag", FieldType::Boolean, 0),   row("Price", FieldType::Currency, 0),
                   row("Day", FieldType::Date, 0),       row("Stamp", FieldType::DateTime, 0),
                   row("Ratio", FieldType::Float, 0),    row("Count", FieldType::Integer, 0),
                   row("Name", FieldType::String, 10),   row("At", FieldType::Time, 0)};
        // A worked row: "yes" reads as true, and "05-01-2024" becomes the ISO date 2024-01-05
        // shown as 05-01-2024. The quoted "0,25" is 0.25 and "08:30" gains seconds. In the next
        // row "F" is false, "31.12.1999" becomes 1999-12-31, and "1e3" is 1000. The currency text
        // uses a dot between thousands and a comma before two decimals.
        d.expected = {std::vector<std::string>{"Flag", "Price", "Day", "Stamp", "Ratio", "Count", "Name", "At"},
                      {{Bool(true), Number(1234.5, "1.234,50 \xE2\x82\xAC"), Typed("d", "2024-01-05", "05-01-2024"),
                        Typed("dt", "2024-01-05 13:45:00", "05-01-2024 13:45:00"), Number(0.25, "0,25"),
                        Number(-42, "-42"), Text("Zo\xC3\xAB"), Typed("t", "08:30:00", "08:30:00")},
                       {Bool(false), Number(0, "0,00 \xE2\x82\xAC"), Typed("d", "1999-12-31", "31-12-1999"),
                        Typed("dt", "2000-02-29 00:00:01", "29-02-2000 00:00:01"), Number(1000, "1000"),
                        Number(0, "0"), Empty(), Typed("t", "23:59:59", "23:59:59")},
                       {Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty()}}};
        d.attributeNames = {"Flag", "Price", "Day", "Stamp", "Ratio", "Count", "Name", "At"};
        // In DBF the date is written as digits with no separators, the timestamp stays text, and
        // Price and Ratio are padded to four and eight decimals.
        d.dbf = {{"T", "1234.5000", "20240105", "05-01-2024 13:45:00", "0.25000000", "-42", "Zo\xC3\xAB", "08:30:00"},
                 {"F", "0.0000", "19991231", "29-02-2000 00:00:01", "1000.00000000", "0", "", "23:59:59"},
                 {"", "", "", "", "", "", "", ""}};
        documents.push_back(d);
    }
    return documents;
}

}  // namespace rivel::test
