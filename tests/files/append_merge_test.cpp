/*
 * Exercises two ways of bringing another CSV file into a document. AppendFiles adds a file's lines
 * below the records; MergeFile pairs its lines with the records as new columns. Both decode a
 * file's encoding mark, or read a file without one in the document's code page. Both report
 * progress through an OperationContext and take an undo copy. A failure or stop in AppendFiles
 * keeps the files finished before it, while MergeFile changes nothing unless it completes.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "files/append_merge.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using Texts = std::vector<std::string>;
using test::TempDir;

// Columns are set up from the first record, so the list must hold at least one, and that record's
// field count becomes the document's.
CsvDocument document(const Texts& records) {
    CsvDocument doc;
    doc.Records = RecordList::fromTexts(records);
    doc.SetUpColumns("/data/doc.csv", doc.Records[0]);
    return doc;
}

// Asks for a stop once `after` records were ticked.
class StopAfter : public OperationContext {
public:
    explicit StopAfter(std::size_t after) : OperationContext(true), after_(after) {}

protected:
    // Called once per record ticked; the stop is asked on the tick after `after`, so StopAfter(2)
    // lets two through and stops on the third.
    void yield(std::size_t, std::size_t) override {
        if (++seen_ > after_)
            requestStop();
    }

private:
    std::size_t after_, seen_ = 0;
};

// The file's first line decides the rest. When its field count matches the document's, every line
// goes in as written, so "4,5" stays short. Otherwise every line is cut or padded to that count
// and joined again through the quoting rule, which drops quotes no field needs. Omit drops the
// file's first line. Skip drops StartRow minus one lines: two for StartRow 3, none for StartRow 1.
TEST(Append, FieldCountAndFirstLines) {
    const struct {
        const char* name;
        Texts doc;
        std::string file;
        FirstLines first;
        int startRow;
        Texts want;
    } cases[] = {
        {"same count: lines as they are", {"a,b,c"}, "1,2,3\n4,5\n", FirstLines::All, 1, {"a,b,c", "1,2,3", "4,5"}},
        {"two fields padded", {"a,b,c"}, "1,2\n3,4\n", FirstLines::All, 1, {"a,b,c", "1,2,", "3,4,"}},
        {"four fields cut and re-quoted", {"a,b,c"}, "1,\"x,y\",3,4\n5,6\n", FirstLines::All, 1,
         {"a,b,c", "1,\"x,y\",3", "5,6,"}},
        {"quotes that are not needed go", {"a,b"}, "\"p\",q,r\n", FirstLines::All, 1, {"a,b", "p,q"}},
        {"omit the caption line", {"a,b"}, "h1,h2\r\n1,2\r\n", FirstLines::Omit, 1, {"a,b", "1,2"}},
        {"skip start row minus one", {"a,b"}, "title\nnote\n1,2\n", FirstLines::Skip, 3, {"a,b", "1,2"}},
        {"skip with start row 1 keeps all", {"a,b"}, "1,2\n", FirstLines::Skip, 1, {"a,b", "1,2"}},
        {"UTF-8 mark dropped", {"a,b"}, "\xEF\xBB\xBFx,y\n", FirstLines::All, 1, {"a,b", "x,y"}},
        {"UTF-16 decoded", {"a,b"}, std::string("\xFF\xFE" "x\0,\0\xE9\0\n\0", 10), FirstLines::All, 1,
         {"a,b", "x,\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CsvDocument doc = document(c.doc);
        doc.StartRow = c.startRow;
        SilentContext context;
        // One file per case; linesAdded counts the records that came in, and a single Undo
        // restores the records from before.
        const AppendResult r = AppendFiles(doc, {dir.write("f.csv", c.file)}, c.first, {}, context);
        EXPECT_EQ(doc.Records.toTexts(), c.want);
        EXPECT_EQ(r.filesAppended, 1u);
        EXPECT_EQ(r.linesAdded, c.want.size() - c.doc.size());
        EXPECT_TRUE(doc.Modified);
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.Records.toTexts(), c.doc);
    }
}

// A document read in a code page reads the appended file (no mark) in it too.
TEST(Append, FileWithoutMarkInTheDocumentsCodePage) {
    TempDir dir;
    CsvDocument doc = document({"a,b"});
    doc.SourceEncoding = FileEncoding{FileEncodingKind::CodePage, 1252};
    SilentContext context;
    // The file has no mark, so its bytes are read in the document's code page 1252 and stored as
    // UTF-8.
    AppendFiles(doc, {dir.write("f.csv", "x,\xE9\n")}, FirstLines::All, {}, context);
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"a,b", "x,\xC3\xA9"}));
}

// Several files in the given order; an empty one (or one emptied by Omit) adds nothing.
TEST(Append, SeveralFilesInOrderEmptyOnesSkipped) {
    TempDir dir;
    CsvDocument doc = document({"a,b"});
    SilentContext context;
    const Texts files = {dir.write("1.csv", "c,1\n1,1\n"), dir.write("e.csv", ""), dir.write("h.csv", "h\n"),
                         dir.write("2.csv", "c,2\n2,2\n")};
    // With Omit each file loses its first line. e.csv has none and h.csv has only that one, so
    // both are listed as empty and neither counts as appended.
    const AppendResult r = AppendFiles(doc, files, FirstLines::Omit, {}, context);
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"a,b", "1,1", "2,2"}));
    EXPECT_EQ(r.emptyFiles, (Texts{files[1], files[2]}));
    EXPECT_EQ(r.filesAppended, 2u);
}

// An unreadable file or a stop ends the command: the files before stay appended, undo goes back.
TEST(Append, UnreadableFileOrStopInTheMiddle) {
    TempDir dir;
    const std::string one = dir.write("1.csv", "1,1\n");
    const std::string missing = dir.file("missing.csv");
    const std::string wide = dir.write("w.csv", "1,2,3\n4,5,6\n");
    const std::string two = dir.write("2.csv", "2,2\n");
    {
        CsvDocument doc = document({"a,b"});
        SilentContext context;
        // The missing file ends the run with its errno; 1.csv stays appended and 2.csv is never
        // read.
        const AppendResult r = AppendFiles(doc, {one, missing, two}, FirstLines::All, {}, context);
        EXPECT_EQ(r.failedFile, missing);
        EXPECT_EQ(r.error, ENOENT);
        EXPECT_EQ(doc.Records.toTexts(), (Texts{"a,b", "1,1"}));
        EXPECT_TRUE(doc.Modified);
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.Records.toTexts(), Texts{"a,b"});
    }
    {
        CsvDocument doc = document({"a,b"});
        StopAfter context(2);  // 1.csv done, the first line of w.csv rewritten
        // w.csv has three fields against two, so its lines are rewritten. The stop on the third
        // tick falls inside it, and it is reported as failedFile with none of its lines kept.
        const AppendResult r = AppendFiles(doc, {one, wide, two}, FirstLines::All, {}, context);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.failedFile, wide);
        EXPECT_EQ(doc.Records.toTexts(), (Texts{"a,b", "1,1"}));
    }
}

// Records and file lines are paired by position, and a side that runs out is filled with empty
// fields. In the first case the third line gets two, one per document field. In the second, record
// "b" gets two for the file's two fields. The quoted "p,q" counts as one field and is joined with
// its quotes kept. In every case ColumnCount ends as the document's count plus the file's.
TEST(Merge, BothSizeCases) {
    const struct {
        const char* name;
        Texts doc;
        std::string file;
        Texts want;
        std::size_t columns;
    } cases[] = {
        {"more lines than records", {"a,b", "c,d"}, "x\ny\nz\n", {"a,b,x", "c,d,y", ",,z"}, 3},
        {"fewer lines than records", {"a", "b"}, "x,y\n", {"a,x,y", "b,,"}, 3},
        {"equal, joined as text", {"a", "b"}, "\"p,q\"\r\nr\r\n", {"a,\"p,q\"", "b,r"}, 2},
        {"UTF-8 mark dropped", {"a"}, "\xEF\xBB\xBFx\n", {"a,x"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CsvDocument doc = document(c.doc);
        const std::size_t columnsBefore = doc.ColumnCount;
        SilentContext context;
        const MergeResult r = MergeFile(doc, dir.write("o.csv", c.file), context);
        EXPECT_TRUE(r.merged);
        EXPECT_EQ(doc.Records.toTexts(), c.want);
        EXPECT_EQ(doc.ColumnCount, c.columns);
        EXPECT_TRUE(doc.Modified);
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.Records.toTexts(), c.doc);
        // Undo brings the column count back along with the records.
        EXPECT_EQ(doc.ColumnCount, columnsBefore);
    }
}

// An empty or unreadable file, or a stop half way, leaves the document as it was, with nothing to undo.
TEST(Merge, NothingChangedWithoutACompleteMerge) {
    TempDir dir;
    CsvDocument doc = document({"a", "b"});
    SilentContext silent;
    EXPECT_TRUE(MergeFile(doc, dir.write("e.csv", ""), silent).emptyFile);
    EXPECT_EQ(MergeFile(doc, dir.file("missing.csv"), silent).error, ENOENT);
    StopAfter stop(1);
    // StopAfter(1) stops on the second of o.csv's two lines, so the merge is dropped half way.
    EXPECT_TRUE(MergeFile(doc, dir.write("o.csv", "x\ny\n"), stop).stopped);
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"a", "b"}));
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.Undo());
}

}  // namespace
}  // namespace rivel
