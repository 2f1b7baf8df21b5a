// PDF and ODT, written through Qt's text document, read back by pdftotext and
// by a zip and XML read of the ODT's content.
#include <gtest/gtest.h>

#include "convert_gui/gui_export_formats.h"
#include "support/export_documents.h"

namespace rivel {
namespace {

using namespace test;

TEST(TextDocumentExport, EveryDocumentAsPdfAndOdt) {
    for (const ExportDocument& document : ExportDocuments()) {
        for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Odt}) {
            const std::string name = FormatInfo(format).name;
            SCOPED_TRACE(document.name + " as " + name);
            TempDir dir;
            CsvDocument doc;
            ExportRequest request = document.load(doc, dir);
            request.format = format;
            request.settings.path = dir.file("out." + name);
            SilentContext context;
            const ExportResult result = RunExport(doc, request, ExportWriterFor(format), context);
            ASSERT_TRUE(result.ok) << result.message;
            EXPECT_EQ(readBack(name, request.settings.path, document.expected, dir), "");
        }
    }
}

// Columns beyond a page's width go to tables of their own on later pages: every cell stays readable.
TEST(TextDocumentExport, WidePdfKeepsEveryCell) {
    TempDir dir;
    std::string line;
    std::vector<Expect> row;
    std::vector<std::string> header;
    for (int c = 1; c <= 25; ++c) {
        line += (c > 1 ? "," : "") + std::string("v") + std::to_string(c);
        header.push_back("Column " + std::to_string(c));
    }
    CsvDocument doc;
    LoadFile(doc, dir.write("wide.csv", line + "\n"), false);
    ExportRequest request;
    request.format = ExportFormat::Pdf;
    request.settings.path = dir.file("wide.pdf");
    SilentContext context;
    ASSERT_TRUE(RunExport(doc, request, WritePdf, context).ok);
    // Read per group of ten columns, in the order the pages hold them.
    std::vector<std::vector<Expect>> groups;
    ExpectedTable expected;
    for (int first = 0; first < 25; first += 10) {
        std::vector<Expect> captions, values;
        for (int c = first; c < std::min(25, first + 10); ++c) {
            captions.push_back(Text(header[c]));
            values.push_back(Text("v" + std::to_string(c + 1)));
        }
        expected.rows.push_back(captions);
        expected.rows.push_back(values);
    }
    EXPECT_EQ(readBack("pdf", request.settings.path, expected, dir), "");
}

}  // namespace
}  // namespace rivel
