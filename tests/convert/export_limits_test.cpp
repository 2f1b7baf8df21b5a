// What a format cannot hold is refused with the cell or limit named, and the
// target file is left as it was.
#include <gtest/gtest.h>

#include "convert/export_run.h"
#include "convert/export_template.h"
#include "convert/typed_values.h"
#include "files/load.h"
#include "support/export_read_back.h"

namespace rivel {
namespace {

using test::TempDir;

// Puts between in front of each copy but the first: repeated("x", 3, ",") gives "x,x,x".
std::string repeated(const std::string& piece, int times, const std::string& between) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += (i ? between : "") + piece;
    return out;
}

TEST(ExportLimits, RefusedWithTheReasonAndTheOldFileKept) {
    // One line of 300 cells: too many columns for the formats whose limits the cases below name.
    const std::string wide = repeated("x", 300, ",") + "\n";
    // 70000 lines of two cells each, for the WK1 case, whose message counts rows and columns.
    const std::string tall = repeated("a,b", 70000, "\n") + "\n";
    // The second cell is one character longer than the 32767 the xlsx case names.
    const std::string longCell = "a," + std::string(32768, 'y') + "\n";
    // types holds template rows only for the typed cases. In the last case a width of -1 and type
    // 0 make, as its message shows, a string field of 80 characters. message is a part that the
    // result's message must contain.
    struct Case {
        const char* name;
        ExportFormat format;
        std::string bytes;
        std::vector<ExportTemplateRow> types;
        const char* message;
    } cases[] = {
        {"wk1_rows", ExportFormat::Wk1, tall, {}, "70001 rows and 2 columns do not fit"},
        {"wq1_columns", ExportFormat::Wq1, wide, {}, "300 columns do not fit"},
        {"docx_columns", ExportFormat::Docx, wide, {}, "300 columns: a Word table holds 1 to 63"},
        {"rtf_columns", ExportFormat::Rtf, wide, {}, "300 columns: an RTF table holds 1 to 63"},
        {"xlsx_cell", ExportFormat::Xlsx, longCell, {}, "Row 2, column 2: 32768 characters, a worksheet cell holds 32767"},
        {"dbf_cell", ExportFormat::Dbf, "a," + std::string(300, 'y') + "\n", {}, "Row 1, column 2: 300 characters, the field holds 254"},
        {"dbf_code_page", ExportFormat::Dbf, "\xE6\x97\xA5\n", {}, "Row 1, column 1: a character that Windows-1252 lacks"},
        {"dif_code_page", ExportFormat::Dif, "\xE6\x97\xA5\n", {}, "Row 2, column 1: a character that Windows-1252 lacks"},
        {"wk1_label", ExportFormat::Wk1, std::string(241, 'z') + "\n", {}, "241 characters, a worksheet label holds 240"},
        {"xml_control", ExportFormat::Docx,
         "a\x01" "b\n", {}, "Row 2, column 1: a control character"},
        {"typed_width", ExportFormat::Csv, "abcdef\n", {{"Name", 5, false, int(FieldType::String)}},
         "Row 1, column 1: 6 characters, field \"Name\" holds 5"},
        {"typed_value", ExportFormat::Csv, "12x\n", {{"Count", 0, false, int(FieldType::Integer)}},
         "Row 1, column 1: \"12x\" is no Integer value"},
        {"typed_default_is_string_80", ExportFormat::Csv, std::string(81, 'q') + "\n", {{"Any", -1, false, 0}},
         "81 characters, field \"Any\" holds 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CsvDocument doc;
        ASSERT_EQ(LoadFile(doc, dir.write("in.csv", c.bytes), false).outcome, LoadOutcome::Loaded);
        ExportRequest request;
        request.format = c.format;
        // The target exists beforehand with known content, so the check below shows that a refused
        // export leaves it as it was.
        request.settings.path = dir.write("out", "old content");
        // Field definitions join the loaded captions with the case's template rows.
        if (!c.types.empty())
            request.fields = FieldDefinitionsFor(doc.ColumnCaptions, c.types);
        SilentContext context;
        const ExportResult result = RunExport(doc, request, PlainExportWriter(c.format), context);
        EXPECT_FALSE(result.ok);
        // Matched with find, so the message may carry more text than the expected part.
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(test::readFile(request.settings.path), "old content");
        // The directory holds exactly in.csv and out; a third entry would be a temporary file left
        // behind by the refused export.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "a temporary file was left";
    }
}

// Reading texts as typed values and writing them with the fixed settings.
TEST(TypedValues, ReadAndShown) {
    // Each case reads text as type. ok is the expected result of the read, and shown is the
    // display text, compared only when the read succeeds.
    struct Case {
        const char* text;
        FieldType type;
        bool ok;
        const char* shown;
    } cases[] = {
        {"TRUE", FieldType::Boolean, true, "True"},  {"n", FieldType::Boolean, true, "False"},
        {"maybe", FieldType::Boolean, false, ""},    {"+17", FieldType::Integer, true, "17"},
        {"1.5", FieldType::Integer, false, ""},      {"99999999999999999999", FieldType::Integer, false, ""},
        {"1.234.567,5", FieldType::Currency, true, "1.234.567,50 \xE2\x82\xAC"},
        {"1,234,567.5", FieldType::Float, true, "1234567,5"},
        {"-0.5", FieldType::Currency, true, "-0,50 \xE2\x82\xAC"},
        {"1.2.3,4,5", FieldType::Float, false, ""},  {"2.5e-3", FieldType::Float, true, "0,0025"},
        {"29.02.2001", FieldType::Date, false, ""},  {"29/02/2004", FieldType::Date, true, "29-02-2004"},
        {"2004-2-9", FieldType::Date, true, "09-02-2004"}, {"9-2-04", FieldType::Date, false, ""},
        {"24:00", FieldType::Time, false, ""},       {"7:05", FieldType::Time, true, "07:05:00"},
        {"2024-01-05T23:59:59", FieldType::DateTime, true, "05-01-2024 23:59:59"},
        {" 12 ", FieldType::Integer, true, "12"},    {"", FieldType::Integer, true, ""},
    };
    // Both "1.234.567,5" and "1,234,567.5" are read, while "1.2.3,4,5" fits neither reading.
    // Currency shows two decimals after a comma. 29 February counts only in a leap year, and
    // "9-2-04" and "24:00" are refused. Spaces around an Integer are ignored, and empty text reads
    // as an empty value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Cell cell;
        EXPECT_EQ(ReadTypedValue(c.text, c.type, cell), c.ok);
        if (c.ok)
            EXPECT_EQ(DisplayText(cell), c.shown);
    }
    // Serial day numbers as spreadsheets count them, the missing 1900-02-29 included.
    EXPECT_EQ(SerialDate({1900, 2, 28}), 59);
    // The step from 59 to 61 leaves day 60 to the counted leap day, so every later date is one
    // higher than a plain count from day 0.
    EXPECT_EQ(SerialDate({1900, 3, 1}), 61);
    EXPECT_EQ(SerialDate({2024, 1, 5}), 45296);
    // Day 0 is 1899-12-30, and a time adds its fraction of a day: noon adds 0.5.
    EXPECT_DOUBLE_EQ(SerialDate({1899, 12, 30, 12, 0, 0}), 0.5);
}

}  // namespace
}  // namespace rivel
