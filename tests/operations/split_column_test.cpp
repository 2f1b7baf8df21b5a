/*
 * Tests splitting, starting with part functions that cut a field at a character position, a
 * numeric run or a text. The column commands replace a field with its two parts through a
 * FieldMap, adding a column, listing misfits and supporting stop and Undo. SplitFile writes the
 * columns before and from a given column into two files. Part results compare as SplitParts, first
 * part then second.
 */
#include <gtest/gtest.h>

#include "column_fixture.h"
#include "operations/split.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::StopAt;
using Lines = std::vector<std::string>;

TEST(SplitParts, AtPosition) {
    const Encoding utf8 = Encoding::utf8();
    const struct {
        std::string field;
        std::size_t k;
        SplitParts want;
    } cases[] = {
        {"abcdef", 3, {"abc", "def"}},
        {"abcdef", 10, {"abcdef", ""}},
        {"abcdef", 6, {"abcdef", ""}},
        {" ab ", 1, {" ", "ab "}},                   // no trimming
        {"\xC3\xA4\xC3\xB6x", 1, {"\xC3\xA4", "\xC3\xB6x"}},  // characters, never half a UTF-8 sequence
        {"", 2, {"", ""}},
    };
    // The position counts characters in the given encoding. A position at or past the end leaves
    // the whole field first and an empty second part.
    for (const auto& c : cases)
        EXPECT_EQ(SplitPartsAtPosition(c.field, c.k, utf8), c.want) << c.field << " @" << c.k;
    const auto latin1 = Encoding::codePage(1252);
    ASSERT_TRUE(latin1);
    // Code page 1252 counts each byte as a character, so the same bytes split after one byte.
    EXPECT_EQ(SplitPartsAtPosition("\xC3\xA4\xC3\xB6x", 1, *latin1), (SplitParts{"\xC3", "\xA4\xC3\xB6x"}));
}

TEST(SplitParts, AtNumeric) {
    using N = NumericSplit;
    const struct {
        std::string field;
        N where;
        bool signs;
        SplitParts want;
    } cases[] = {
        {"Main Street 12a", N::BeforeFirstNumber, false, {"Main Street", "12a"}},
        {"12 ab", N::BeforeFirstNumber, false, {"", "12 ab"}},
        {"abc", N::BeforeFirstNumber, false, {"abc", ""}},
        {" abc ", N::BeforeFirstNumber, false, {" abc ", ""}},  // whole field, untrimmed
        {"total -5", N::BeforeFirstNumber, true, {"total", "-5"}},
        {"total -5", N::BeforeFirstNumber, false, {"total -", "5"}},
        {"a,5", N::BeforeFirstNumber, false, {"a", ",5"}},  // the comma is numeric
        {"12 ab 34", N::AfterLastNumber, false, {"12", "ab 34"}},
        {"ab 1.5", N::AfterLastNumber, false, {"ab 1.5", ""}},  // the run reaches the end
        {"ab 1.5 x 7", N::AfterLastNumber, false, {"ab 1.5", "x 7"}},  // after the first run
        {"abc", N::AfterLastNumber, false, {"abc", ""}},
        {"x+1y", N::AfterLastNumber, true, {"x+1", "y"}},
        {"\xC3\xA4 12 \xC3\xB6", N::BeforeFirstNumber, false, {"\xC3\xA4", "12 \xC3\xB6"}},
    };
    // BeforeFirstNumber cuts before the first numeric run, and AfterLastNumber, as the cases show,
    // after the first run. The space at the cut goes to neither part, so "Main Street 12a" gives
    // "Main Street" and "12a". With signs, a + or - joins the run. With no number, the field stays
    // whole.
    for (const auto& c : cases)
        EXPECT_EQ(SplitPartsAtNumeric(c.field, c.where, c.signs), c.want) << c.field;
}

TEST(SplitParts, AtText) {
    const struct {
        std::string field;
        SplitTextOptions options;
        SplitParts want;
    } cases[] = {
        {"a-b-c", {"-", true, false}, {"a-", "b-c"}},
        {"a-b-c", {"-", true, true}, {"a-b-", "c"}},
        {"a-b-c", {"-", false, false}, {"a", "-b-c"}},
        {"a-b-c", {"-", false, true}, {"a-b", "-c"}},
        {"-abc", {"-", false, false}, {"-abc", ""}},  // before a text at the start: whole
        {"-abc", {"-", true, false}, {"-", "abc"}},
        {"abc", {"x", true, false}, {"abc", ""}},
        {"abc", {"", true, false}, {"abc", ""}},
        {"aXbxc", {"x", true, false}, {"aXbx", "c"}},  // exact case
        {"abc--", {"--", true, false}, {"abc--", ""}},
    };
    // The second option ends the first part with the text, and the third takes the last
    // occurrence. With no occurrence, an empty text, a cut before a leading text or a cut after a
    // trailing text, the field stays whole.
    for (const auto& c : cases)
        EXPECT_EQ(SplitPartsAtText(c.field, c.options), c.want) << c.field;
}

TEST(SplitColumn, AddsAColumnAndListsMisfits) {
    CsvDocument doc;
    doc.UseStartRowAsCaptions = true;
    openLines(doc, {"name-first,age", "Doe-John,40", "short", "Roe-Ann,30,extra", "  Poe , 1"});
    StopAt context;
    // Cuts column 0 before the first "-". "short" is left as it was and reported, "extra" is
    // dropped, and "  Poe " has no "-", so it gets an empty second part. The captions follow the
    // rewritten record 0.
    const RewriteResult r = SplitAtText(doc, 0, {"-", false, false}, {}, context);
    EXPECT_TRUE(r.columnsChanged);
    EXPECT_EQ(lines(doc), (Lines{"name,-first,age", "Doe,-John,40", "short", "Roe,-Ann,30", "Poe,,1"}));
    EXPECT_EQ(doc.ColumnCount, 3u);
    EXPECT_EQ(doc.ColumnCaptions, (Lines{"name", "-first", "age"}));
    EXPECT_EQ(context.errors, (Lines{"Row 3: short"}));
    EXPECT_TRUE(doc.Modified);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.ColumnCount, 2u);
    EXPECT_EQ(lines(doc).front(), "name-first,age");
}

TEST(SplitColumn, EachCommandOnTheLastColumn) {
    const struct {
        const char* name;
        std::function<RewriteResult(CsvDocument&, OperationContext&)> run;
        std::string want;
    } cases[] = {
        {"position", [](CsvDocument& d, OperationContext& c) {
             return SplitAtPosition(d, 1, 2, Encoding::utf8(), {}, c);
         }, "a,12,34b"},
        {"numeric", [](CsvDocument& d, OperationContext& c) {
             return SplitAtNumeric(d, 1, NumericSplit::AfterLastNumber, false, {}, c);
         }, "a,1234,b"},
        {"text", [](CsvDocument& d, OperationContext& c) { return SplitAtText(d, 1, {"3", true, false}, {}, c); },
         "a,123,4b"},
    };
    // On "1234b", position 2 gives "12" and "34b", the numeric run gives "1234" and "b", and after
    // "3" gives "123" and "4b".
    for (const auto& c : cases) {
        CsvDocument doc;
        openLines(doc, {"a,1234b"});
        SilentContext context;
        c.run(doc, context);
        EXPECT_EQ(lines(doc).front(), c.want) << c.name;
        EXPECT_EQ(doc.ColumnCount, 3u) << c.name;
    }
}

TEST(SplitColumn, StopPutsTheColumnsBack) {
    CsvDocument doc;
    openLines(doc, {"a-b,c", "d-e,f", "g-h,i"});
    StopAt context(2);
    // The stop undoes the records and puts ColumnCount and Modified back.
    const RewriteResult r = SplitAtText(doc, 0, {"-", true, false}, {}, context);
    EXPECT_EQ(r.stopText, "Stopped by User");
    EXPECT_EQ(lines(doc), (Lines{"a-b,c", "d-e,f", "g-h,i"}));
    EXPECT_EQ(doc.ColumnCount, 2u);
    EXPECT_FALSE(doc.Modified);
}

TEST(SplitColumn, FieldMap) {
    // The two part markers take the column's place, and later columns shift one place right.
    EXPECT_EQ(SplitFieldMap(3, 0), (FieldMap{kFirstPart, kSecondPart, 1, 2}));
    EXPECT_EQ(SplitFieldMap(3, 1), (FieldMap{0, kFirstPart, kSecondPart, 2}));
    EXPECT_EQ(SplitFieldMap(3, 2), (FieldMap{0, 1, kFirstPart, kSecondPart}));
}

TEST(SplitFile, TwoFilesWithTheHeadLines) {
    test::TempDir dir;
    CsvDocument doc;
    doc.Records = RecordList::fromTexts(std::vector<std::string>{"head 1", "head 2", "a,b,c,d", "1,2,\"3,x\",4",
                                                                 "s,t", "5,6,7,8,9"});
    doc.StartRow = 3;
    ASSERT_TRUE(doc.HoldHeadLines());
    doc.SetUpColumns(dir.file("x.csv"), doc.Records[0]);
    StopAt context;
    // The two lines above StartRow are head lines written atop both files. "?" in the prefix
    // becomes 1 or 2 before the file name. The first file gets columns 0 and 1 and the second
    // columns 2 and 3, with CR LF line ends; the fifth field of the long record is dropped.
    const SplitFileResult r = SplitFile(doc, 2, "_?_", {}, context);
    ASSERT_TRUE(r.ran) << r.message;
    EXPECT_EQ(r.names.first, dir.file("_1_x.csv"));
    EXPECT_EQ(r.names.second, dir.file("_2_x.csv"));
    EXPECT_EQ(test::readFile(r.names.first), "head 1\r\nhead 2\r\na,b\r\n1,2\r\n5,6\r\n");
    EXPECT_EQ(test::readFile(r.names.second), "head 1\r\nhead 2\r\nc,d\r\n\"3,x\",4\r\n7,8\r\n");
    // The short record goes to neither file, so the rows of the two files still match.
    EXPECT_EQ(r.failed, 1u);
    EXPECT_EQ(context.errors, (Lines{"Row 3: s,t"}));
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(doc.Records.size(), 4u);
}

TEST(SplitFile, NothingToDo) {
    CsvDocument closed;
    CsvDocument open;
    openLines(open, {"a,b,c"});
    CsvDocument single;
    openLines(single, {"a"});
    SilentContext context;
    const struct {
        const char* name;
        const CsvDocument& doc;
        std::size_t column;
        std::string prefix;
    } cases[] = {
        {"no file", closed, 1, "_?_"},
        {"first column", open, 0, "_?_"},
        {"no question mark", open, 1, "part"},
        {"one column", single, 1, "_?_"},
    };
    // Each setup returns kSplitFileNothingToDo: no file, column 0, a prefix without "?", or one
    // column only.
    for (const auto& c : cases) {
        const SplitFileResult r = SplitFile(c.doc, c.column, c.prefix, {}, context);
        EXPECT_FALSE(r.ran) << c.name;
        EXPECT_EQ(r.message, kSplitFileNothingToDo) << c.name;
    }
    EXPECT_EQ(PreviewSplitFileNames(open, "?-").names.second, "/data/2-list.csv");
    EXPECT_EQ(PreviewSplitFileNames(open, "-").message, kPreviewNothingToDo);
    EXPECT_EQ(PreviewSplitFileNames(closed, "?").message, kPreviewNothingToDo);
}

TEST(SplitFile, WriteFailureNamesTheFile) {
    CsvDocument doc;
    doc.Records = RecordList::fromTexts(std::vector<std::string>{"a,b"});
    doc.SetUpColumns("/nonexistent-folder/x.csv", doc.Records[0]);
    SilentContext context;
    // The folder cannot be written, so the result names the first file and holds a non-zero error.
    const SplitFileResult r = SplitFile(doc, 1, "_?_", {}, context);
    EXPECT_EQ(r.failedFile, "/nonexistent-folder/_1_x.csv");
    EXPECT_NE(r.error, 0);
}

}  // namespace
}  // namespace rivel
