/*
 * Checks the filter's match rule and the commands built on it. A case table runs
 * RecordMatchesFilter under both FilterUse::Command and FilterUse::Paint, with the grid's column
 * count fixed at 3. ContainsText and LinesHolding are checked against each other on a chunk with
 * mixed line ends. SaveFilteredItems and DeleteFilteredItems then run on documents opened by
 * openLines, checking the written bytes, the counts, the backup copy, untestable rows listed
 * through the StopAt context, undo, and a stop part-way through.
 */
#include "operations/filter.h"

#include <gtest/gtest.h>

#include "core/line_scan.h"
#include "operations/column_fixture.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::readFile;
using test::StopAt;
using test::TempDir;

// Short aliases so that each row of the case table reads as two Yes/No/Untestable columns.
constexpr auto Yes = FilterMatch::Yes;
constexpr auto No = FilterMatch::No;
constexpr auto Untestable = FilterMatch::Untestable;

// Turns the filter on for the whole record. With the defaults it is a containment (Global) search,
// not reversed, with case ignored.
FilterOptions whole(std::string text, bool exact = false, bool reverse = false, bool caseSensitive = false) {
    FilterOptions f;
    f.on = true;
    f.text = std::move(text);
    f.exact = exact;
    f.reverse = reverse;
    f.caseSensitive = caseSensitive;
    return f;
}

// Same as whole, but tests one column. A nullopt column stands for no column chosen, which the
// table expects to give Untestable for both uses.
FilterOptions inColumn(std::optional<std::size_t> column, std::string text, bool exact = false, bool reverse = false,
                       bool caseSensitive = false) {
    FilterOptions f = whole(std::move(text), exact, reverse, caseSensitive);
    f.columnFilter = true;
    f.column = column;
    return f;
}

TEST(Filter, MatchRule) {
    struct Case {
        const char* name;
        FilterOptions filter;
        const char* line;
        // Two expectations are kept because the uses can differ: with reverse and empty text, the
        // commands take every line while the grid marks none.
        FilterMatch command, paint;
    };
    const Case cases[] = {
        {"off matches nothing", FilterOptions{}, "abc", No, No},
        // whole record, Global: the stored line, separators and quotes included
        {"contains, case ignored", whole("abc"), "x,ABCD,y", Yes, Yes},
        {"contains, case kept", whole("abc", false, false, true), "x,ABCD,y", No, No},
        {"the separator is in the line", whole(","), "a,b", Yes, Yes},
        {"one field has no separator", whole(","), "ab", No, No},
        {"quotes are in the line", whole("\"a"), "\"a,b\",c", Yes, Yes},
        {"reverse", whole("abc", false, true), "x,y", Yes, Yes},
        {"reverse of a hit", whole("abc", false, true), "abc", No, No},
        {"empty text", whole(""), "abc", No, No},
        {"empty text, reverse: the commands take all, the grid marks none", whole("", false, true), "abc", Yes, No},
        {"only A to Z fold", whole("\xc3\xa9"), "\xc3\x89", No, No},
        // whole record, Exact: some field among the grid's columns
        {"exact field", whole("x", true), "a,x,b", Yes, Yes},
        {"exact is not containment", whole("x", true), "a,xx,b", No, No},
        {"exact reverse", whole("x", true, true), "a,xx,b", Yes, Yes},
        {"exact reverse of a hit", whole("x", true, true), "a,x,b", No, No},
        {"exact quoted field", whole("p,q", true), "a,\"p,q\"", Yes, Yes},
        {"exact beyond the grid's columns", whole("d", true), "a,b,c,d", No, No},
        {"exact on a short line", whole("b", true), "b", Yes, Yes},
        {"exact empty text finds an empty field", whole("", true), "a,,c", Yes, Yes},
        {"exact case", whole("X", true, false, true), "a,x", No, No},
        // one column, Global
        {"column contains", inColumn(1, "b"), "b,abc", Yes, Yes},
        {"column other field", inColumn(1, "b"), "b,xyz", No, No},
        {"column empty text: empty field", inColumn(1, ""), "a,,c", Yes, Yes},
        {"column empty text: filled field", inColumn(1, ""), "a,b,c", No, No},
        {"column empty text reversed", inColumn(1, "", false, true), "a,b,c", Yes, Yes},
        {"column reversed", inColumn(1, "b", false, true), "a,abc", No, No},
        // one column, Exact
        {"column exact", inColumn(0, "Ab", true), "ab,x", Yes, Yes},
        {"column exact, case kept", inColumn(0, "Ab", true, false, true), "ab,x", No, No},
        {"column exact reversed", inColumn(0, "ab", true, true), "abc,x", Yes, Yes},
        // a line that cannot be tested
        {"line lacks the column", inColumn(2, "a"), "a,b", Untestable, Untestable},
        {"no column chosen", inColumn(std::nullopt, "a"), "a,b", Untestable, Untestable},
        {"reverse does not make a missing column match", inColumn(2, "a", false, true), "a", Untestable, Untestable},
    };
    // One splitter serves every case. The 3 passed below is the grid's column count, so an Exact
    // whole-record search looks only at fields 0 to 2: "d" in "a,b,c,d" gives No.
    NewCSV split;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordMatchesFilter(c.line, c.filter, split, 3, FilterUse::Command), c.command);
        EXPECT_EQ(RecordMatchesFilter(c.line, c.filter, split, 3, FilterUse::Paint), c.paint);
    }
}

// Covers a first-byte hit that fails before a later one holds, a needle longer than the text, an
// empty text, an empty needle (never a match), and folding that applies only to letters.
TEST(Filter, ContainsTextFindsEveryPlace) {
    struct Case {
        const char* text;
        const char* find;
        bool caseSensitive, want;
    };
    const Case cases[] = {
        {"aaab", "AAB", false, true},  // a first-byte hit that fails, then one that holds
        {"xAbAB", "ab", false, true},
        {"ab", "abc", false, false},
        {"", "a", false, false},
        {"a", "", true, false},
        {"x_y", "_Y", false, true},
        {"a@b", "A`B", false, false},  // "@" and "`" are no letters
        {"ABC", "abc", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsText(c.text, c.find, c.caseSensitive), c.want) << c.text << " / " << c.find;
}

// One search through a chunk finds the lines that the line-by-line test finds:
// hits at a line's start and end, empty lines, a text that would only match
// across a line end, two hits in one line.
TEST(Filter, LinesHoldingAgreesWithEachLinesTest) {
    // The chunk mixes CR LF, lone CR and LF ends and has an empty line. "b\r\nc" and "\nx" could
    // only match across a line end, so neither test may report them.
    const std::string chunk = "ab\r\ncab\rx\n\nAB\r\nb\r\nc\nabab\r\nzzab";
    std::vector<std::string_view> lines;
    scanLines(chunk.data(), chunk.size(), lines);
    // The empty find is included because ContainsText never matches empty text, so LinesHolding
    // must also return no lines for it.
    for (const char* find : {"ab", "AB", "b", "b\r\nc", "\nx", "zzab", "abab", "", "q"})
        for (const bool caseSensitive : {false, true}) {
            std::vector<std::size_t> want, got;
            for (std::size_t k = 0; k < lines.size(); ++k)
                if (ContainsText(lines[k], find, caseSensitive))
                    want.push_back(k);
            // got must hold the same indices in the same ascending order as the line-by-line loop
            // above.
            LinesHolding(lines, find, caseSensitive, got);
            EXPECT_EQ(got, want) << find << (caseSensitive ? ", case kept" : "");
        }
}

// The head lines written are the rows before the start row, plus the start row itself when
// captions are on. So start row 3 writes rows 1 and 2 and, with captions, also "h1,h2", which then
// comes again as a match. Start row 1 without captions writes no head line.
TEST(Filter, SaveWritesHeaderLinesThenTheMatches) {
    struct Case {
        const char* name;
        int startRow;
        bool captions;
        const char* want;
    };
    // The file: two head lines, then "h1,h2" (the start row), then the records.
    const Case cases[] = {
        {"start row 3, captions: the caption line matches too and comes twice", 3, true,
         "top 1\r\ntop 2\r\nh1,h2\r\nh1,h2\r\nb,h\r\n"},
        {"start row 3, no captions", 3, false, "top 1\r\ntop 2\r\nh1,h2\r\nb,h\r\n"},
        {"start row 1, captions", 1, true, "top 1\r\nh1,h2\r\nb,h\r\n"},
        {"start row 1, no captions", 1, false, "h1,h2\r\nb,h\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CsvDocument doc;
        openLines(doc, {"top 1", "top 2", "h1,h2", "a,x", "b,h"});
        doc.StartRow = c.startRow;
        doc.UseStartRowAsCaptions = c.captions;
        // The head lines must be held before the save, and the case cannot go on if holding them
        // fails.
        ASSERT_TRUE(doc.HoldHeadLines());
        TempDir dir;
        StopAt context;
        const auto r = SaveFilteredItems(doc, dir.file("out.csv"), whole("h"), 1, context);
        EXPECT_TRUE(r.written);
        EXPECT_EQ(readFile(dir.file("out.csv")), c.want);
        EXPECT_EQ(r.saved, 2u);  // header lines not counted
    }
}

// "c" has no column 1, so it is neither written nor dropped silently: it is counted as untestable
// and listed with its 1-based row. The old target is copied to "out.~csv" first, and saving leaves
// the document unmodified.
TEST(Filter, SaveListsUntestableLinesAndBacksUpAnExistingFile) {
    CsvDocument doc;
    openLines(doc, {"a,b", "c", "d,b"});
    TempDir dir;
    const auto target = dir.write("out.csv", "old\r\n");
    StopAt context;
    const auto r = SaveFilteredItems(doc, target, inColumn(1, "b"), 1, context);
    EXPECT_EQ(readFile(target), "a,b\r\nd,b\r\n");
    EXPECT_EQ(readFile(dir.file("out.~csv")), "old\r\n");
    EXPECT_EQ(r.untestable, 1u);
    EXPECT_EQ(context.errors, (std::vector<std::string>{"Row 2: c"}));
    EXPECT_FALSE(doc.Modified);
}

// A target in a folder that does not exist gives written false and nothing counted as saved.
TEST(Filter, SaveToAMissingFolderFails) {
    CsvDocument doc;
    openLines(doc, {"a"});
    StopAt context;
    const auto r = SaveFilteredItems(doc, "/nonexistent/folder/out.csv", whole("a"), 0, context);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.saved, 0u);
}

// "h,x" stays because its column 1 is "x". "a,b" and "b,b" go, and "c" (row 3, no column 1) is
// kept and listed. One Undo brings back all four lines in their order.
TEST(Filter, DeleteRemovesMatchesKeepsUntestableAndUndoes) {
    CsvDocument doc;
    openLines(doc, {"h,x", "a,b", "c", "b,b"});
    StopAt context;
    const auto r = DeleteFilteredItems(doc, inColumn(1, "b"), context);
    EXPECT_EQ(r.deleted, 2u);
    EXPECT_EQ(r.untestable, 1u);
    EXPECT_EQ(lines(doc), (std::vector<std::string>{"h,x", "c"}));
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(context.errors, (std::vector<std::string>{"Row 3: c"}));
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(lines(doc), (std::vector<std::string>{"h,x", "a,b", "c", "b,b"}));
}

// Reverse with empty text matches every line for commands, so all three records are deleted.
TEST(Filter, DeleteWithReverseAndEmptyTextDeletesEverything) {
    CsvDocument doc;
    openLines(doc, {"a", "b", "c"});
    StopAt context;
    EXPECT_EQ(DeleteFilteredItems(doc, whole("", false, true), context).deleted, 3u);
    EXPECT_TRUE(doc.Records.empty());
}

// The delete is all or nothing: a stop leaves the lines and the Modified flag as they were. Both
// starting flag values are run, so the flag is shown to be restored rather than cleared.
TEST(Filter, DeleteStoppedHalfWayChangesNothing) {
    for (const bool modifiedBefore : {false, true}) {
        CsvDocument doc;
        openLines(doc, {"a", "ab", "b", "ab"});
        // Keeps the file name and sets the starting Modified state for this round.
        doc.SetFileName(doc.FileName, modifiedBefore);
        StopAt context(2);
        const auto r = DeleteFilteredItems(doc, whole("a"), context);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(lines(doc), (std::vector<std::string>{"a", "ab", "b", "ab"}));
        EXPECT_EQ(doc.Modified, modifiedBefore);  // earlier edits still count as unsaved
    }
}

}  // namespace
}  // namespace rivel
