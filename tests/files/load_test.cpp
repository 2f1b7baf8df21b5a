/*
 * Tests for LoadFile, DetectSeparator and TimeText. Each test writes files into a temporary folder
 * and loads them into a CsvDocument. They then check what the load left behind: records, head
 * lines, separator, column count, file name, and the flags for success, empty files and undo. A
 * failed load must leave the open document as it was, while an empty one resets its name to
 * "[none]".
 */
#include <gtest/gtest.h>

#include "files/load.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using Texts = std::vector<std::string>;
using test::TempDir;

TEST(Load, LinesAtEveryKindOfBreak) {
    TempDir dir;
    CsvDocument doc;
    // The explicit length of 18 keeps the embedded NUL, which a plain literal would stop at:
    // "a,b\r\n" (5) + "c,d\n" (4) + "e,f\r" (4) + "g\0h,i" (5), with no break after the last line.
    const std::string path = dir.write("mixed.csv", std::string("a,b\r\nc,d\ne,f\rg\0h,i", 18));
    const LoadResult r = LoadFile(doc, path, false);
    ASSERT_EQ(r.outcome, LoadOutcome::Loaded);
    // A NUL byte does not end the file: the lines after it are loaded.
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"a,b", "c,d", "e,f", std::string("g\0h,i", 5)}));
    EXPECT_EQ(doc.ColumnCount, 2u);
    EXPECT_EQ(doc.FileName, path);
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(doc.LoadSucceeded);
}

TEST(Load, StartRowAndEmptyFiles) {
    TempDir dir;
    const std::string five = dir.write("five.csv", "1\n2\n3\n4\n5\n");
    struct Case {
        const char* name;
        std::string path;
        int startRow;
        LoadOutcome outcome;
        Texts records;
    } cases[] = {
        {"start_row_3", five, 3, LoadOutcome::Loaded, {"3", "4", "5"}},
        {"start_row_one_past_end", five, 6, LoadOutcome::Empty, {}},
        {"start_row_beyond_end", five, 7, LoadOutcome::Failed, {"old"}},
        {"zero_bytes", dir.write("empty.csv", ""), 1, LoadOutcome::Empty, {}},
        {"one_line_start_row_2", dir.write("one.csv", "a,b"), 2, LoadOutcome::Empty, {}},
        {"missing_file", dir.file("nope.csv"), 1, LoadOutcome::Failed, {"old"}},
        {"folder", dir.path().string(), 1, LoadOutcome::Failed, {"old"}},
    };
    // With five lines, start row 6 is one past the end and loads as Empty, while row 7 fails; a
    // one-line file with start row 2 is likewise one past its end.
    for (const Case& c : cases) {
        CsvDocument doc;
        // The "old" records and the "/old.csv" name make it visible whether a failed load touched
        // the document.
        doc.Records = RecordList::fromTexts(Texts{"old"});
        doc.SetUpColumns("/old.csv", "old");
        doc.StartRow = c.startRow;
        const LoadResult r = LoadFile(doc, c.path, false);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(doc.Records.toTexts(), c.records) << c.name;
        if (c.outcome == LoadOutcome::Failed) {
            EXPECT_EQ(doc.FileName, "/old.csv") << c.name;  // the open document stays as it was
        } else if (c.outcome == LoadOutcome::Empty) {
            EXPECT_EQ(doc.FileName, "[none]") << c.name;
            EXPECT_TRUE(doc.EmptyFileLoaded) << c.name;
            EXPECT_FALSE(doc.LoadSucceeded) << c.name;
        }
    }
}

TEST(Load, HeadLinesAreTheLinesAboveTheStartRow) {
    TempDir dir;
    CsvDocument doc;
    doc.StartRow = 3;
    // Start row 3 makes "title" and the blank line the head lines, and "x;y" the first record.
    ASSERT_EQ(LoadFile(doc, dir.write("f.csv", "title\n\nx;y\n1;2\n"), true).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(doc.HeadLines.toTexts(), (Texts{"title", ""}));
    EXPECT_EQ(doc.Separator, ";");  // detected from the start-row line, not line 1
    EXPECT_EQ(doc.ColumnCount, 2u);
}

TEST(Load, DetectSeparator) {
    struct Case {
        std::string line;
        std::optional<char> want;
    } cases[] = {
        {"a;b,c", ';'}, {"a,b|c", ','}, {"a,b\tc", '\t'}, {"a b", std::nullopt},
        {"\"x;y\",z", ';'}, {"a:b^c", ':'}, {"a^b", '^'},
    };
    // The cases pin a precedence rather than first appearance: semicolon over comma, tab over
    // comma, comma over pipe, colon over caret. A separator inside quotes still counts, and a line
    // with none gives nullopt.
    for (const Case& c : cases)
        EXPECT_EQ(DetectSeparator(c.line), c.want) << c.line;
}

TEST(Load, DetectionOnlyWhenAllowed) {
    TempDir dir;
    const std::string path = dir.write("f.csv", "a;b\n");
    CsvDocument doc;
    // With detection off, the separator stays at the document's "," even though the line holds
    // ';'.
    EXPECT_EQ(LoadFile(doc, path, false).detected, std::nullopt);
    EXPECT_EQ(doc.Separator, ",");
    EXPECT_EQ(LoadFile(doc, path, true).detected, ';');
    EXPECT_EQ(doc.Separator, ";");
    // No candidate in the line: the separator group stays as it was.
    EXPECT_EQ(LoadFile(doc, dir.write("g.csv", "ab\n"), true).detected, std::nullopt);
    EXPECT_EQ(doc.Separator, ";");
}

TEST(Load, LoadingAnotherFileDropsTheUndoCopy) {
    TempDir dir;
    CsvDocument doc;
    LoadFile(doc, dir.write("a.csv", "a\n"), false);
    // The undo copy taken after the first load must not survive the second, so Undo then has
    // nothing to restore.
    doc.TakeUndoCopy();
    LoadFile(doc, dir.write("b.csv", "b\n"), false);
    EXPECT_FALSE(doc.UndoArmed);
    EXPECT_FALSE(doc.Undo());
}

TEST(TimeText, MillisecondsThenSeconds) {
    // Up to 1000 ms the text stays in milliseconds; above that it is seconds with three decimals,
    // e.g. 61250 gives "61.250 sec".
    EXPECT_EQ(TimeText("loaded in: ", 0), "loaded in: 0 ms");
    EXPECT_EQ(TimeText("loaded in: ", 999), "loaded in: 999 ms");
    EXPECT_EQ(TimeText("loaded in: ", 1000), "loaded in: 1000 ms");
    EXPECT_EQ(TimeText("loaded in: ", 1005), "loaded in: 1.005 sec");
    EXPECT_EQ(TimeText("saved in: ", 61250), "saved in: 61.250 sec");
}

}  // namespace
}  // namespace rivel
