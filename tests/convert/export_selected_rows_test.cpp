// Exporting selected rows given as the grid's blocks of rows (Ctrl+A on
// millions of rows lists no row) writes what the sorted list of the same rows
// writes: from the grid's rows and from the typed table, with and without the
// caption row.
#include <gtest/gtest.h>

#include "convert/export_run.h"
#include "convert/export_template.h"
#include "files/load.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::TempDir;

TEST(ExportSelectedRows, BlocksWriteAsTheirSortedList) {
    const std::string csv = "name,n\na,1\nb,2\nc,3\nd,4\ne,5\n";
    // Blocks are {first, count} pairs: one block over all six lines, three blocks out of order
    // with {1, 1} inside {0, 2}, and two single rows.
    const RowRanges blockCases[] = {{{0, 6}}, {{4, 3}, {0, 2}, {1, 1}}, {{3, 1}}, {{0, 1}}};
    for (const bool captions : {false, true}) {
        for (const bool typed : {false, true}) {
            for (const RowRanges& blocks : blockCases) {
                SCOPED_TRACE(testing::Message() << "captions " << captions << ", typed " << typed << ", first block "
                                                << blocks.front().first);
                TempDir dir;
                CsvDocument doc;
                doc.UseStartRowAsCaptions = captions;
                ASSERT_EQ(LoadFile(doc, dir.write("in.csv", csv), false).outcome, LoadOutcome::Loaded);
                std::vector<std::size_t> sorted;
                // The reference is the ranges that NormaliseRanges returns for the record count,
                // expanded row by row in the order returned.
                for (const RowRange& b : NormaliseRanges(blocks, doc.Records.size()))
                    for (std::size_t i = 0; i < b.count; ++i)
                        sorted.push_back(b.first + i);
                // Exports the document with the given selection to a file of its own and returns
                // its bytes. In the typed runs both columns become string fields, 5 and 4
                // characters wide.
                const auto exported = [&](SelectedRows rows, const char* name) {
                    ExportRequest request;
                    request.format = ExportFormat::Csv;
                    request.rows = std::move(rows);
                    if (typed)
                        request.fields = FieldDefinitionsFor(
                            doc.ColumnCaptions, {{"Name", 5, false, int(FieldType::String)},
                                                 {"N", 4, false, int(FieldType::String)}});
                    request.settings.path = dir.file(name);
                    SilentContext context;
                    const ExportResult result = RunExport(doc, request, PlainExportWriter(request.format), context);
                    EXPECT_TRUE(result.ok) << result.message;
                    return test::readFile(request.settings.path);
                };
                const std::string want = exported(sorted, "list.csv");
                EXPECT_EQ(exported(blocks, "blocks.csv"), want);
                // A line end in the output rules out both runs matching only because both wrote
                // nothing.
                EXPECT_NE(want.find('\n'), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace rivel
