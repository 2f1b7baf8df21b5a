// The formats written by hand, on a two-cell document, against their published
// record layouts: what a reader of each needs to find, byte for byte.
#include <gtest/gtest.h>

#include "convert/export_run.h"
#include "files/load.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::TempDir;

std::string exportBytes(ExportFormat format, const std::string& csv) {
    TempDir dir;
    CsvDocument doc;
    doc.UseStartRowAsCaptions = true;
    LoadFile(doc, dir.write("in.csv", csv), false);
    ExportRequest request;
    request.format = format;
    request.settings.path = dir.file("out");
    SilentContext context;
    const ExportResult result = RunExport(doc, request, PlainExportWriter(format), context);
    EXPECT_TRUE(result.ok) << result.message;
    return test::readFile(request.settings.path);
}

TEST(HandWrittenFormats, RecordsAsTheLayoutsSay) {
    // One header row (A, B) and one record: a text with a ";" and a quote, and "é".
    const std::string csv = "A,B\n\"x;\"\"y\",\xC3\xA9\n";
    struct Case {
        ExportFormat format;
        std::vector<std::string> parts;  // each must occur, in this order
    } cases[] = {
        {ExportFormat::Slk, {"ID;PCSV Exporter to SYLK\r\n", "B;Y2;X2\r\n", "C;Y1;X1;K\"A\"\r\nC;X2;K\"B\"\r\n",
                             "C;Y2;X1;K\"x;;\"y\"\r\nC;X2;K\"\xC3\xA9\"\r\n", "E\r\n"}},
        {ExportFormat::Dif, {"TABLE\r\n0,1\r\n\"CSV Exporter to DIF\"\r\n", "VECTORS\r\n0,2\r\n", "TUPLES\r\n0,2\r\n",
                             "DATA\r\n0,0\r\n\"\"\r\n-1,0\r\nBOT\r\n1,0\r\n\"A\"\r\n1,0\r\n\"B\"\r\n",
                             "-1,0\r\nBOT\r\n1,0\r\n\"x;\"\"y\"\r\n1,0\r\n\"\xE9\"\r\n", "-1,0\r\nEOD\r\n"}},
        {ExportFormat::Ldif, {"version: 1\n\ndn: o=x\\;\\\"y\nobjectClass: top\nobjectClass: organization\n"
                              "o: x;\"y\nA: x;\"y\nB:: w6k=\n"}},
        {ExportFormat::Rtf, {"{\\rtf1\\ansi\\ansicpg1252", "\\trhdr", "{\\b A}\\cell", "{x;\"y}\\cell",
                             "{\\u233?}\\cell\n\\row", "}\n"}},
        // BOF (WK1 0x0406), RANGE 0..1 x 0..1, LABEL records with format 0xFF and prefix "'", EOF.
        {ExportFormat::Wk1, {std::string("\x00\x00\x02\x00\x06\x04", 6),
                             std::string("\x06\x00\x08\x00\x00\x00\x00\x00\x01\x00\x01\x00", 12),
                             std::string("\x0F\x00\x08\x00\xFF\x00\x00\x00\x00'A\0", 12),
                             std::string("\x0F\x00\x08\x00\xFF\x01\x00\x01\x00'\x82\0", 12),
                             std::string("\x01\x00\x00\x00", 4)}},
        {ExportFormat::Wq1, {std::string("\x00\x00\x02\x00\x20\x51", 6)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatInfo(c.format).name);
        const std::string bytes = exportBytes(c.format, csv);
        std::size_t at = 0;
        for (const std::string& part : c.parts) {
            const std::size_t found = bytes.find(part, at);
            ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << part << "\nin: " << bytes;
            at = found + part.size();
        }
    }
}

}  // namespace
}  // namespace rivel
