/*
 * Tests ColumnSort, which orders records by the text of one field, and GlobalSort, which orders
 * whole lines. The checks cover order, case, a caption row kept on top, stops and Undo. ColumnSort
 * reports each pass it begins through an optional callback, which the stop tests use to see or act
 * on the pass reached. The two-thread column sort must place records exactly as the one-thread
 * sort does.
 */
#include "operations/sort_records.h"

#include <gtest/gtest.h>

#include <random>

#include "core/line_sorts.h"
#include "operations/column_fixture.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::StopAt;
using Lines = std::vector<std::string>;

// Builds SortOptions with only the order set, direction first, then case.
SortOptions order(bool ascending, bool caseSensitive) {
    SortOptions o;
    o.order = {ascending, caseSensitive};
    return o;
}

TEST(ColumnSort, Orders) {
    struct Case {
        const char* name;
        Lines in;
        std::size_t column;
        SortOptions options;
        Lines want;
    };
    // Keys compare as text. With case kept, B sorts before _ and _ before a; "10" precedes "100",
    // which precedes "9"; and a missing field is the empty key, so it comes first. Quoted keys
    // compare unquoted, so key a" comes before ab, and the unquoted "abcdefghij0" leads the quoted
    // ones.
    const Case cases[] = {
        {"case kept: upper case, then _, then lower case", {"1,b", "2,a", "3,B", "4,_"}, 1, order(true, true),
         {"3,B", "4,_", "2,a", "1,b"}},
        // b and B are equal keys; the quicksort leaves them in this order
        {"case ignored: letters before _", {"1,b", "2,a", "3,B", "4,_"}, 1, order(true, false),
         {"2,a", "3,B", "1,b", "4,_"}},
        {"text order, not numbers", {"10", "9", "100"}, 0, order(true, true), {"10", "100", "9"}},
        {"a prefix first", {"abc", "ab"}, 0, order(true, true), {"ab", "abc"}},
        {"descending", {"abc", "ab", "b"}, 0, order(false, true), {"b", "abc", "ab"}},
        {"a line without the column has the empty key", {"a,x", "b", "c,a"}, 1, order(true, true),
         {"b", "c,a", "a,x"}},
        {"quoted keys are unquoted", {"\"b,z\",1", "\"a\"\"\",2", "ab,3"}, 0, order(true, true),
         {"\"a\"\"\",2", "ab,3", "\"b,z\",1"}},
        {"long quoted keys", {"\"abcdefghij2\"", "\"abcdefghij1\"", "abcdefghij0"}, 0, order(true, true),
         {"abcdefghij0", "\"abcdefghij1\"", "\"abcdefghij2\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CsvDocument doc;
        openLines(doc, c.in);
        StopAt context;
        const auto r = ColumnSort(doc, c.column, c.options, context);
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(lines(doc), c.want);
        EXPECT_TRUE(doc.Modified);
    }
}

TEST(ColumnSort, CaptionRowStaysAtTheTop) {
    CsvDocument doc;
    doc.UseStartRowAsCaptions = true;
    openLines(doc, {"name,n", "b,1", "a,2"});
    StopAt context;
    ColumnSort(doc, 0, order(true, true), context);
    EXPECT_EQ(lines(doc), (Lines{"name,n", "a,2", "b,1"}));
    GlobalSort(doc, order(false, true));
    EXPECT_EQ(lines(doc), (Lines{"name,n", "b,1", "a,2"}));
}

TEST(ColumnSort, StopInEitherPassGivesBackTheOrderAndTheModifiedFlag) {
    // Four lines: pass 1 ticks 0..3, pass 3 ticks after each line placed (1..).
    const Lines in = {"d", "c", "b", "a"};
    struct Case {
        const char* name;
        std::size_t stopAt;
        bool modifiedBefore;
    };
    // A stop in pass 1, at its third tick or before its first, restores the input order and the
    // earlier Modified value, and no later pass begins.
    for (const Case& c : {Case{"pass 1", 2, false}, Case{"pass 1, edited before", 0, true}}) {
        SCOPED_TRACE(c.name);
        CsvDocument doc;
        openLines(doc, in);
        // Sets Modified to the case's starting value while keeping the file name.
        doc.SetFileName(doc.FileName, c.modifiedBefore);
        StopAt context(c.stopAt);
        std::vector<SortPass> passes;
        const auto r = ColumnSort(doc, 0, order(true, true), context, [&](SortPass p) { passes.push_back(p); });
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(lines(doc), in);
        EXPECT_EQ(doc.Modified, c.modifiedBefore);
        EXPECT_EQ(passes, std::vector<SortPass>{SortPass::TakingKeys});
    }
}

// A context that stops once the third pass has begun.
class StopInPassThree : public OperationContext {
public:
    StopInPassThree() : OperationContext(true) {}
    bool passThree = false;

protected:
    // Asks for a stop at the second tick counted, and only once passThree is set.
    void yield(std::size_t done, std::size_t) override {
        if (passThree && done == 2)
            requestStop();
    }
};

TEST(ColumnSort, StopInPassThreePutsTheUndoCopyBack) {
    const Lines in = {"d", "c", "b", "a", "e"};
    CsvDocument doc;
    openLines(doc, in);
    StopInPassThree context;
    const auto r = ColumnSort(doc, 0, order(true, true), context,
                              [&](SortPass p) { context.passThree = p == SortPass::Reordering; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(lines(doc), in);
    EXPECT_FALSE(doc.Modified);
}

TEST(ColumnSort, UndoGivesBackTheOrder) {
    CsvDocument doc;
    openLines(doc, {"b", "a"});
    StopAt context;
    ColumnSort(doc, 0, order(true, true), context);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(lines(doc), (Lines{"b", "a"}));
}

// Equal keys: the column sort on two threads places records exactly as the
// single-threaded line sort of the same keys does (random data, few distinct keys).
TEST(ColumnSort, EqualKeysAsTheSingleThreadedSortPlacesThem) {
    std::mt19937 rng(4);
    Lines in;
    // Field 1 holds one to three copies of one of three letters, giving many equal keys. Fields 0
    // and 2 hold the index, so any difference in how equal keys are placed shows up.
    for (int i = 0; i < 100000; ++i)
        in.push_back(std::to_string(i) + "," + std::string(1 + rng() % 3, "aAb"[rng() % 3]) + "," + std::to_string(i));
    for (const bool caseSensitive : {true, false}) {
        for (const bool ascending : {true, false}) {
            CsvDocument one, two;
            openLines(one, in);
            openLines(two, in);
            SortOptions single = order(ascending, caseSensitive), both = single;
            single.threads = 1;
            both.threads = 2;
            StopAt context;
            ColumnSort(one, 1, single, context);
            ColumnSort(two, 1, both, context);
            ASSERT_EQ(lines(one), lines(two));
        }
    }
}

TEST(GlobalSort, SortsWholeLinesAsTheLineSortsDo) {
    CsvDocument doc;
    openLines(doc, {"b,1", "a,2"});
    GlobalSort(doc, order(true, true));
    EXPECT_EQ(lines(doc), (Lines{"a,2", "b,1"}));
    GlobalSort(doc, order(false, true));
    EXPECT_EQ(lines(doc), (Lines{"b,1", "a,2"}));
    EXPECT_TRUE(doc.Modified);

    // Lines equal but for case: the same order as the whole-line quicksort gives.
    std::mt19937 rng(9);
    Lines in;
    for (int i = 0; i < 50000; ++i)
        in.push_back(std::string(1 + rng() % 10, "aA"[rng() % 2]));
    CsvDocument big;
    openLines(big, in);
    // Views of the unsorted records, sorted by SortLinesDescendingNoCase as the reference for the
    // descending, case-ignoring GlobalSort.
    std::vector<std::string_view> plain(big.Records.begin(), big.Records.end());
    SortLinesDescendingNoCase(plain);
    GlobalSort(big, order(false, false));
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), big.Records.begin()));
}

}  // namespace
}  // namespace rivel
