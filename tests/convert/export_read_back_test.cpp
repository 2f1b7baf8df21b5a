// Every format written from a table of small documents and read back by an
// independent reader, cell by cell.
#include <gtest/gtest.h>

#include <shapefil.h>

#include "convert/export_run.h"
#include "files/load.h"
#include "support/export_read_back.h"
#include "support/export_documents.h"

namespace rivel {
namespace {

using namespace test;

// Each document from ExportDocuments is written in five formats, each run in a fresh temporary
// directory. readBack reports differences as text, so "" means the file matched.
TEST(ExportReadBack, EveryDocumentInEveryFormat) {
    for (const ExportDocument& document : ExportDocuments()) {
        for (const char* formatName : {"xlsx", "sqlite", "docx", "xml2003", "ldif"}) {
            SCOPED_TRACE(document.name + " as " + formatName);
            TempDir dir;
            CsvDocument doc;
            // load fills doc from the document's data and returns the request that the export
            // starts from.
            ExportRequest request = document.load(doc, dir);
            request.format = FindExportFormat(formatName)->format;
            request.settings.path = dir.file(std::string("out.") + formatName);
            // A sheet name with a non-ASCII letter, expected back only from the xlsx file.
            request.settings.sheetName = "Läufe";
            SilentContext context;
            const ExportResult result = RunExport(doc, request, PlainExportWriter(request.format), context);
            ASSERT_TRUE(result.ok) << result.message;
            EXPECT_EQ(result.rows, document.expected.rows.size());
            ExpectedTable expected = document.expected;
            // An LDIF file's expected header is the document's attribute names rather than its
            // caption row.
            if (std::string(formatName) == "ldif")
                expected.header = document.attributeNames;
            if (std::string(formatName) == "xlsx")
                expected.sheet = "Läufe";
            EXPECT_EQ(readBack(formatName, request.settings.path, expected, dir), "");
        }
    }
}

// shapelib reads the .dbf back: character fields in Windows-1252, typed fields natively.
TEST(ExportReadBack, DbfThroughShapelib) {
    // The character fields are written in Windows-1252, so they are decoded with it.
    const Encoding ansi = *Encoding::codePage(1252);
    for (const ExportDocument& document : ExportDocuments()) {
        // Documents with text outside Windows-1252 are skipped; the limits test shows that such a
        // DBF export is refused.
        if (!document.fitsWindows1252)
            continue;
        SCOPED_TRACE(document.name);
        TempDir dir;
        CsvDocument doc;
        ExportRequest request = document.load(doc, dir);
        request.format = ExportFormat::Dbf;
        request.settings.path = dir.file("out.dbf");
        SilentContext context;
        // WriteDbf is passed directly as the writer, instead of PlainExportWriter.
        const ExportResult result = RunExport(doc, request, WriteDbf, context);
        ASSERT_TRUE(result.ok) << result.message;
        DBFHandle dbf = DBFOpen(request.settings.path.c_str(), "rb");
        ASSERT_NE(dbf, nullptr);
        ASSERT_EQ(DBFGetRecordCount(dbf), int(document.dbf.size()));
        // The field count comes from the first expected record; with no records, no fields are
        // expected.
        ASSERT_EQ(DBFGetFieldCount(dbf), int(document.dbf.empty() ? 0 : document.dbf[0].size()));
        for (int r = 0; r < DBFGetRecordCount(dbf); ++r) {
            for (int f = 0; f < DBFGetFieldCount(dbf); ++f) {
                std::string got;
                // A NULL attribute compares as an empty string.
                if (!DBFIsAttributeNULL(dbf, r, f)) {
                    std::string raw = DBFReadStringAttribute(dbf, r, f);
                    // The stored field comes back padded with spaces to its width, so spaces are
                    // cut from both ends before comparing.
                    while (!raw.empty() && raw.back() == ' ')
                        raw.pop_back();
                    while (!raw.empty() && raw.front() == ' ')
                        raw.erase(0, 1);
                    // The Windows-1252 bytes are turned into UTF-8 to match the expected text.
                    got = Encoding::utf8().encode(ansi.decode(raw));
                }
                EXPECT_EQ(got, document.dbf[r][f]) << "row " << r + 1 << " field " << f + 1;
            }
        }
        DBFClose(dbf);
    }
}

}  // namespace
}  // namespace rivel
