/*
 * Saves chosen rows and columns of a document to a new file through SaveSelection, then compares
 * the bytes written and the rows reported. A SelectionToSave says whether rows and columns are
 * chosen, which ones, and the separator to write. Rows may be a plain list or blocks of rows.
 * Records lacking a chosen column are skipped and reported to the context.
 */
#include <gtest/gtest.h>

#include "files/save_selection.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::TempDir;
using Rows = std::vector<std::size_t>;

// Keeps each error line the context receives, in order, with showing errors switched on from
// construction, so tests can compare the rows reported.
class ErrorLines : public OperationContext {
public:
    std::vector<std::string> lines;
    ErrorLines() { setShowErrors(true); }

protected:
    void errorLine(std::string line) override { lines.push_back(std::move(line)); }
};

// The first record sets the columns, so records must hold at least one text.
CsvDocument document(const std::vector<std::string>& records) {
    CsvDocument doc;
    doc.Records = RecordList::fromTexts(records);
    doc.SetUpColumns("/data/d.csv", doc.Records[0]);
    return doc;
}

TEST(SaveSelection, RowsColumnsAndSeparators) {
    // In the third case, record 2 goes to ';' and keeps the quotes around e;f because that field
    // holds a ';'. In the fourth, the quotes of "b" go because b needs none. With the same
    // separator and no columns, records are written as held.
    const struct {
        const char* name;
        bool useRows;
        Rows rows;
        bool useColumns;
        Rows columns;
        std::string separator;
        std::string want;
        Rows written;
    } cases[] = {
        {"columns 1 and 3", false, {}, true, {0, 2}, ",", "h1,h3\r\na,c\r\nd,f\r\n", {0, 1, 2}},
        {"rows as held, byte for byte", true, {1, 2}, false, {}, ",", "a,\"b\",c\r\nd,\"e;f\",f\r\n", {1, 2}},
        {"rows to another separator", true, {2}, false, {}, ";", "d;\"e;f\";f\r\n", {2}},
        {"rows to another separator, quotes not needed go", true, {1}, false, {}, ";", "a;b;c\r\n", {1}},
        {"rows and columns", true, {0, 2}, true, {1}, ";", "h2\r\n\"e;f\"\r\n", {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const CsvDocument doc = document({"h1,h2,h3", "a,\"b\",c", "d,\"e;f\",f"});
        const SelectionToSave s{c.useRows, c.rows, c.useColumns, c.columns, c.separator};
        SilentContext context;
        // The 0 asks for no backup; BackupAndFailure passes 1 and gets one.
        const SaveSelectionResult r = SaveSelection(doc, dir.file("out.csv"), s, {}, 0, context);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(readFile(dir.file("out.csv")), c.want);
        EXPECT_EQ(r.writtenRows, c.written);
        EXPECT_FALSE(doc.Modified);
    }
}

// The grid's selection as blocks of rows (Ctrl+A on millions of rows lists no
// row) writes what the sorted list of the same rows writes.
TEST(SaveSelection, RowsAsBlocksWriteAsTheirSortedList) {
    const CsvDocument doc = document({"h1,h2,h3", "a,b,c", "short", "d,\"e;f\",f", "g,h,i", "j", "k,l,m"});
    // Blocks are a first row and a count. {4,3} is rows 4 to 6, so the second case covers rows 1
    // to 6 with overlaps. The third takes rows 0 to 2 and 5 to 6, which include the one-field
    // records short and j.
    const struct {
        const char* name;
        RowRanges blocks;
        bool useColumns;
    } cases[] = {
        {"every row", {{0, 7}}, false},
        {"unsorted and overlapping", {{4, 3}, {1, 2}, {2, 3}}, false},
        {"columns, short records listed", {{5, 2}, {0, 3}}, true},
        {"one row", {{3, 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rows sorted;
        // The row list expanded from the normalised blocks is the reference that the save from
        // blocks must match.
        for (const RowRange& b : NormaliseRanges(c.blocks, doc.Records.size()))
            for (std::size_t i = 0; i < b.count; ++i)
                sorted.push_back(b.first + i);
        TempDir dir;
        const auto save = [&](SelectedRows rows, const char* name, ErrorLines& context) {
            // Column 2 comes before column 0, so one-field records lack a chosen column and are
            // reported.
            const SelectionToSave s{true, std::move(rows), c.useColumns, {2, 0}, ";"};
            return SaveSelection(doc, dir.file(name), s, {}, 0, context);
        };
        ErrorLines listed, blocked;
        const SaveSelectionResult want = save(sorted, "list.csv", listed);
        const SaveSelectionResult got = save(c.blocks, "blocks.csv", blocked);
        ASSERT_TRUE(got.ok);
        EXPECT_EQ(readFile(dir.file("blocks.csv")), readFile(dir.file("list.csv")));
        EXPECT_EQ(blocked.lines, listed.lines);
        EXPECT_EQ(got.failed, want.failed);
        Rows written;
        // A save from blocks reports what it wrote as ranges, which are expanded here to compare
        // with the listed save.
        for (const RowRange& b : got.writtenRanges)
            for (std::size_t i = 0; i < b.count; ++i)
                written.push_back(b.first + i);
        EXPECT_EQ(written, want.writtenRows);
        EXPECT_TRUE(got.writtenRows.empty());  // not listed row by row
    }
}

// A record without a chosen column is not written, and is listed.
TEST(SaveSelection, ShortRecordSkippedAndListed) {
    TempDir dir;
    const CsvDocument doc = document({"a,b,c", "x", "d,e,f"});
    const SelectionToSave s{false, {}, true, {2}, ","};
    ErrorLines context;
    const SaveSelectionResult r = SaveSelection(doc, dir.file("o.csv"), s, {}, 0, context);
    EXPECT_EQ(readFile(dir.file("o.csv")), "c\r\nf\r\n");
    EXPECT_EQ(r.failed, 1u);
    // Row numbers in the message count from 1, so record index 1 is Row 2, followed by its text.
    EXPECT_EQ(context.lines, std::vector<std::string>{"Row 2: x"});
    EXPECT_EQ(r.writtenRows, (Rows{0, 2}));
}

// The new file is in the document's encoding, with one mark in front whatever rows are chosen.
TEST(SaveSelection, DocumentsEncoding) {
    const struct {
        const char* name;
        FileEncodingKind kind;
        Rows rows;
        std::string want;
    } cases[] = {
        {"UTF-8 mark kept once", FileEncodingKind::Utf8Bom, {0, 1}, "\xEF\xBB\xBFh\xC3\xA9\r\nx\r\n"},
        {"UTF-8 mark without the first row", FileEncodingKind::Utf8Bom, {1}, "\xEF\xBB\xBFx\r\n"},
        {"UTF-16", FileEncodingKind::Utf16LE, {1}, std::string("\xFF\xFEx\0\r\0\n\0", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CsvDocument doc = document({"\xEF\xBB\xBFh\xC3\xA9", "x"});
        doc.SourceEncoding = FileEncoding{c.kind};
        // Only the UTF-8 mark kind keeps the mark bytes in the first record; for other kinds the
        // record is reset without them, so the single mark written comes from the encoding.
        if (c.kind != FileEncodingKind::Utf8Bom)
            doc.Records.set(0, "h\xC3\xA9");
        SilentContext context;
        ASSERT_TRUE(SaveSelection(doc, dir.file("o.csv"), {true, c.rows, false, {}, ","}, {}, 0, context).ok);
        EXPECT_EQ(readFile(dir.file("o.csv")), c.want);
    }
}

// An existing target is kept under its backup name; a target in a missing folder fails and writes no row.
TEST(SaveSelection, BackupAndFailure) {
    TempDir dir;
    const CsvDocument doc = document({"a,b"});
    const SelectionToSave s{true, {0}, false, {}, ","};
    SilentContext context;
    const std::string path = dir.write("t.csv", "old\r\n");
    ASSERT_TRUE(SaveSelection(doc, path, s, {}, 1, context).ok);
    EXPECT_EQ(readFile(path), "a,b\r\n");
    EXPECT_EQ(readFile(dir.file("t.~csv")), "old\r\n");
    // The folder no/such does not exist, so the target cannot be created.
    const SaveSelectionResult bad = SaveSelection(doc, dir.file("no/such/x.csv"), s, {}, 1, context);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error, 0);
    EXPECT_TRUE(bad.writtenRows.empty());
}

}  // namespace
}  // namespace rivel
