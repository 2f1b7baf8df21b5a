/*
 * Tests searching with FindNextLine over each stored line and CellMatches as the cell rule. It
 * also tests RunColumnSearch, which finds the first matching cell in one column from a start row
 * or, with replaceAll, rewrites every matching cell and requotes its record.
 */
#include "operations/search.h"

#include <gtest/gtest.h>

#include "operations/column_fixture.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::StopAt;
using Lines = std::vector<std::string>;

TEST(GlobalFind, SearchesStoredLinesFromTheStartRow) {
    CsvDocument doc;
    openLines(doc, {"x", "a,b", "\"a\",b", "A,B"});
    StopAt context;
    struct Case {
        const char* text;
        std::size_t start;
        bool caseSensitive;
        std::optional<std::size_t> want;
    };
    // The start row is searched itself. From 0, "a,b" is found at row 1; from 2, with case
    // ignored, "A,B" at row 3 is the next hit. A start past the last row finds nothing.
    const Case cases[] = {
        {"a,b", 0, false, 1},
        {"a,b", 2, false, 3},          // quotes are part of the stored line, so row 2 does not hold "a,b"
        {"a,b", 2, true, std::nullopt},
        {"\"a\"", 0, true, 2},
        {"", 0, false, std::nullopt},  // an empty text never matches
        {"x", 4, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNextLine(doc.Records, c.start, c.text, c.caseSensitive, context), c.want) << c.text << " " << c.start;
}

TEST(ColumnSearch, CellRule) {
    struct Case {
        const char* cell;
        const char* find;
        bool exact, caseSensitive, want;
    };
    // Without exact the text may lie anywhere in the cell. With exact the whole cell must equal
    // it, so "xAB" fails for "ab".
    const Case cases[] = {
        {"xABy", "ab", false, false, true},
        {"xABy", "ab", false, true, false},
        {"AB", "ab", true, false, true},
        {"xAB", "ab", true, false, false},
        {"ab", "ab", true, true, true},
        {"", "", false, false, true},   // an empty text finds the empty cell
        {"a", "", true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellMatches(c.cell, c.find, c.exact, c.caseSensitive), c.want) << c.cell << " / " << c.find;
}

TEST(ColumnSearch, FindStopsAtTheFirstMatchFromTheStartRow) {
    CsvDocument doc;
    openLines(doc, {"1,ab", "2", "3,xaBy", "4,ab"});
    StopAt context;
    ColumnSearch s;
    s.column = 1;
    s.find = "ab";
    const QuoteSettings quote;
    // Row 1 has no field 1, so it is counted unreadable and reported. "xaBy" matches only as a
    // partial, case-ignoring match, so those are the ColumnSearch defaults.
    auto r = RunColumnSearch(doc, s, 1, quote, {}, context);
    EXPECT_EQ(r.found, 2u);
    EXPECT_EQ(r.unreadable, 1u);  // row 2 has no second field
    EXPECT_EQ(context.errors, (Lines{"Row 2: 2"}));
    r = RunColumnSearch(doc, s, 3, quote, {}, context);
    EXPECT_EQ(r.found, 3u);
    EXPECT_FALSE(doc.Modified);
}

TEST(ColumnSearch, ReplaceAll) {
    struct Case {
        const char* name;
        Lines in;
        std::string find, with;
        bool caseSensitive;
        Lines want;
        std::size_t replaced;
    };
    // Replacing ignores case, so "Aa" becomes "bb", and an empty find replaces only empty cells.
    // The rewritten record is trimmed and requoted: " p " becomes p, and a cell holding the
    // separator is quoted.
    const Case cases[] = {
        {"case is ignored when replacing, even with Case sensitive", {"1,Aa"}, "a", "b", true, {"1,bb"}, 1},
        {"empty text fills empty cells", {"1,", "2,x", "3,"}, "", "R", false, {"1,R", "2,x", "3,R"}, 2},
        {"every field is quoted again", {"\" p \",a b"}, "a", "x,y", false, {"p,\"x,y b\""}, 1},
        {"nothing matches", {"1,a"}, "z", "y", false, {"1,a"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CsvDocument doc;
        openLines(doc, c.in);
        StopAt context;
        ColumnSearch s;
        s.column = 1;
        s.find = c.find;
        s.replacement = c.with;
        s.caseSensitive = c.caseSensitive;
        s.replaceAll = true;
        const auto r = RunColumnSearch(doc, s, 0, QuoteSettings{}, {}, context);
        EXPECT_EQ(lines(doc), c.want);
        EXPECT_EQ(r.replaced, c.replaced);
        EXPECT_EQ(doc.Modified, c.replaced > 0);
    }
}

TEST(ColumnSearch, StopEndsTheWalk) {
    CsvDocument doc;
    openLines(doc, {"1,a", "2,a", "3,a"});
    // StopAt(1) ends the walk after the first record, which keeps its replacement.
    StopAt context(1);
    ColumnSearch s;
    s.column = 1;
    s.find = "a";
    s.replacement = "b";
    s.replaceAll = true;
    const auto r = RunColumnSearch(doc, s, 0, QuoteSettings{}, {}, context);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(lines(doc), (Lines{"1,b", "2,a", "3,a"}));  // rows done keep their change
}

}  // namespace
}  // namespace rivel
