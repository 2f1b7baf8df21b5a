/*
 * Checks the record rewriters on small in-memory documents. FieldRewriter joins a record's fields
 * through a FieldMap, RewriteFieldsInPlace applies a FieldRule to each record in scope,
 * RebuildAside builds new records under a map, and RewriteInPlace runs a LineRule over whole
 * lines. Each test opens lines, makes one call, then compares the lines, the RewriteResult, the
 * Modified and UndoArmed flags and the errors StopAt kept. StopAt stops after the given number of
 * records, and its errors read "Row N: line" with N one above the record's index.
 */
#include "operations/rewrite.h"

#include <gtest/gtest.h>

#include "column_fixture.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::StopAt;
using Lines = std::vector<std::string>;

// Sets field 1 to "X" over the record's own fields.
const FieldRule kSetSecond = [](RecordFields& f) { f.set(1, "X"); };

TEST(FieldMapJoin, ShortAndLongRecords) {
    struct Case {
        const char* name;
        std::string record;
        FieldMap map;
        std::size_t positions;
        std::string want;
        std::size_t missing;
    };
    // In "missing first", record "a" with map {1, 0} has no field 1 for position 0, so that
    // position is left empty and field 0 follows, giving ",a" and one misfit. In "missing later"
    // the absent field 2 at position 1 drops out entirely, giving "a,b".
    const Case cases[] = {
        {"identity", "a,b,c", {0, 1, 2}, 3, "a,b,c", 0},
        {"reordered", "a,b,c", {2, 0, 1}, 3, "c,a,b", 0},
        {"missing first: line starts with the separator", "a", {1, 0}, 2, ",a", 1},
        {"missing later: drops out", "a,b", {0, 2, 1}, 3, "a,b", 1},
        {"long record: surplus beyond the positions dropped", "a,b,c,d", {0, 1}, 2, "a,b", 0},
        {"positions beyond the map keep their field", "a,b,c,d", {1, 0}, 4, "b,a,c,d", 0},
        {"every field requoted", " a ,\"b,c\"", {1, 0}, 2, "\"b,c\",a", 0},
        {"split parts at the markers", "a,b", {0, kFirstPart, kSecondPart}, 3, "a,P1,P2", 0},
    };
    for (const Case& c : cases) {
        CsvDocument doc;
        openLines(doc, {c.record});
        SilentContext context;
        // GridColumns walks the map's positions; OwnFields walks on to the record's own count.
        const RecordSpan span = c.positions > c.map.size() ? RecordSpan::OwnFields : RecordSpan::GridColumns;
        // The rule writes only the split parts, which show up only at positions mapped to
        // kFirstPart or kSecondPart, as in "a,P1,P2". Under FieldLevel a missing field is counted
        // but the record is still rewritten.
        FieldRewriter rewriter(doc, {}, span, c.map, Misfit::FieldLevel,
                               [](RecordFields& f) { f.setParts("P1", "P2"); }, context);
        std::string out;
        // Fields are trimmed and requoted on the way out: " a " becomes a, and "b,c" gets its
        // quotes back because it holds the separator.
        ASSERT_TRUE(rewriter(0, c.record, out)) << c.name;
        EXPECT_EQ(out, c.want) << c.name;
        EXPECT_EQ(rewriter.misfits(), c.missing) << c.name;
    }
}

// Under GridColumns with RecordLevel, the two-field record is shorter than the three-column grid,
// so it is left as it was and reported once. The four-field record is cut to three positions
// before field 1 is set.
TEST(FieldMapJoin, RecordLevelLeavesTheRecordAndListsItOnce) {
    CsvDocument doc;
    openLines(doc, {"a,b,c", "x,y", "1,2,3,4"});
    StopAt context;
    const RewriteResult r = RewriteFieldsInPlace(doc, {}, {}, RecordSpan::GridColumns, {}, Misfit::RecordLevel,
                                                 kSetSecond, context);
    EXPECT_EQ(lines(doc), (Lines{"a,X,c", "x,y", "1,X,3"}));  // the long record loses its surplus
    EXPECT_EQ(context.errors, (Lines{"Row 2: x,y"}));
    EXPECT_EQ(r.failed, 1u);
}

// For "x", the map {2, 1, 0} finds neither field 2 nor field 1. FieldLevelReported reports each
// missing position, so two identical errors are kept and failed is 2. The first gap leaves an
// empty field and the second drops out, giving ",x". A null rule only reorders.
TEST(FieldMapJoin, FieldLevelReportedListsEveryMissingPosition) {
    CsvDocument doc;
    openLines(doc, {"a,b,c", "x"});
    StopAt context;
    const RewriteResult r = RewriteFieldsInPlace(doc, {}, {}, RecordSpan::GridColumns, {2, 1, 0},
                                                 Misfit::FieldLevelReported, nullptr, context);
    EXPECT_EQ(lines(doc), (Lines{"c,b,a", ",x"}));
    EXPECT_EQ(context.errors, (Lines{"Row 2: x", "Row 2: x"}));
    EXPECT_EQ(r.failed, 2u);
}

TEST(FieldMapJoin, ErrorsAreKeptOnlyWhenShown) {
    CsvDocument doc;
    openLines(doc, {"a,b", "x"});
    // The second argument turns off showing errors. Record "x" has no field 1 to set, so it still
    // counts in failed, but no error text is kept.
    StopAt context(std::size_t(-1), false);
    const RewriteResult r = RewriteFieldsInPlace(doc, {}, {}, RecordSpan::OwnFields, {}, Misfit::RecordLevel,
                                                 kSetSecond, context);
    EXPECT_TRUE(context.errors.empty());
    EXPECT_EQ(r.failed, 1u);
}

TEST(RowScope, SelectedRowsWalks) {
    struct Case {
        const char* name;
        RowScope scope;
        std::size_t stopAt;
        Lines want;
        std::vector<std::size_t> selectionAfter;
        std::string message;
    };
    using W = RowScope::Walk;
    // Collecting leaves the taken rows selected, and Consuming clears the rows it reached. So a
    // stop after row 0 of {0, 2, 3} leaves 2 and 3 selected. Consuming an empty selection changes
    // nothing and returns "Nothing selected". skipFirstRecord leaves record 0 untouched.
    const Case cases[] = {
        {"all rows", RowScope::allRows(), std::size_t(-1), {"a,X", "b,X", "c,X", "d,X"}, {}, ""},
        {"all rows without the caption row", [] { auto s = RowScope::allRows(); s.skipFirstRecord = true; return s; }(),
         std::size_t(-1), {"a,1", "b,X", "c,X", "d,X"}, {}, ""},
        {"collecting: taken rows selected again", RowScope::selectedRows({1, 3}, W::Collecting), std::size_t(-1),
         {"a,1", "b,X", "c,3", "d,X"}, {1, 3}, ""},
        {"collecting, nothing selected: nothing done", RowScope::selectedRows({}, W::Collecting), std::size_t(-1),
         {"a,1", "b,2", "c,3", "d,4"}, {}, ""},
        {"consuming: nothing left selected", RowScope::selectedRows({0, 2}, W::Consuming), std::size_t(-1),
         {"a,X", "b,2", "c,X", "d,4"}, {}, ""},
        {"consuming with nothing selected", RowScope::selectedRows({}, W::Consuming), std::size_t(-1),
         {"a,1", "b,2", "c,3", "d,4"}, {}, "Nothing selected"},
        {"consuming, stopped: rows not reached stay selected",
         RowScope::selectedRows({0, 2, 3}, W::Consuming), 1, {"a,X", "b,2", "c,3", "d,4"}, {2, 3}, ""},
    };
    for (const Case& c : cases) {
        CsvDocument doc;
        openLines(doc, {"a,1", "b,2", "c,3", "d,4"});
        StopAt context(c.stopAt);
        InPlaceOptions options;
        options.rows = c.scope;
        // KeepDone keeps the records already rewritten when StopAt ends the walk early.
        options.stop = StopEffect::KeepDone;
        const RewriteResult r = RewriteFieldsInPlace(doc, options, {}, RecordSpan::OwnFields, {}, Misfit::RecordLevel,
                                                     kSetSecond, context);
        EXPECT_EQ(lines(doc), c.want) << c.name;
        EXPECT_EQ(r.selectionAfter, c.selectionAfter) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_TRUE(doc.Modified) << c.name;  // also when nothing was selected
    }
}

// selected(p, 3, beyondGrid) asks whether position p of a three-column grid is in scope. A checked
// mask ends at the grid. allColumns reaches position 3 only when beyondGrid is set.
TEST(ColumnScope, MaskByGridPosition) {
    const ColumnScope checked = ColumnScope::checkedColumns({true, false, true});
    const ColumnScope all = ColumnScope::allColumns();
    const ColumnScope one = ColumnScope::one(1);
    const struct {
        const ColumnScope& scope;
        std::size_t p;
        bool beyondGrid, want;
    } cases[] = {
        {checked, 0, false, true}, {checked, 1, false, false}, {checked, 2, false, true},
        {checked, 3, true, false},  // beyond the grid: never checked
        {all, 2, false, true},      {all, 3, false, false},   {all, 3, true, true},
        {one, 1, false, true},      {one, 0, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.scope.selected(c.p, 3, c.beyondGrid), c.want) << c.p;
}

// The three stop effects, each stopped before the first record and half way.
class StopEffects : public ::testing::TestWithParam<std::size_t> {
protected:
    const Lines original{"a,1", "b,2", "c,3", "d,4"};
};

// The default stop effect undoes. The records come back from the undo copy, the copy is used up,
// and Modified returns to its earlier value, which is checked for both starting values.
TEST_P(StopEffects, UndoPutsTheRecordsBackAndTheModifiedFlag) {
    for (const bool modifiedBefore : {false, true}) {
        CsvDocument doc;
        openLines(doc, original);
        doc.Modified = modifiedBefore;
        StopAt context(GetParam());
        const RewriteResult r = RewriteFieldsInPlace(doc, {}, {}, RecordSpan::OwnFields, {}, Misfit::RecordLevel,
                                                     kSetSecond, context);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.stopText, "Stopped by User");
        EXPECT_EQ(lines(doc), original);
        EXPECT_FALSE(doc.UndoArmed);  // the undo used the copy
        // Unsaved changes made before the command must not look saved after it.
        EXPECT_EQ(doc.Modified, modifiedBefore);
    }
}

TEST_P(StopEffects, UndoThatLeavesTheModifiedFlagSet) {
    CsvDocument doc;
    openLines(doc, original);
    StopAt context(GetParam());
    InPlaceOptions options;
    // The records are restored, but Modified stays set although the lines equal the original.
    options.stopLeavesModified = true;
    RewriteFieldsInPlace(doc, options, {}, RecordSpan::OwnFields, {}, Misfit::RecordLevel, kSetSecond, context);
    EXPECT_EQ(lines(doc), original);
    EXPECT_TRUE(doc.Modified);
}

TEST_P(StopEffects, KeepDoneKeepsTheProcessedRecords) {
    CsvDocument doc;
    openLines(doc, original);
    StopAt context(GetParam());
    InPlaceOptions options;
    options.stop = StopEffect::KeepDone;
    const RewriteResult r =
        RewriteFieldsInPlace(doc, options, {}, RecordSpan::OwnFields, {}, Misfit::RecordLevel, kSetSecond, context);
    EXPECT_EQ(r.stopText, "Proccess stopped by user");
    Lines want = original;
    // The first GetParam records keep their key and comma, e.g. "b,", plus "X". With 0 nothing
    // changes, yet the command still counts as modified and Undo still works.
    for (std::size_t k = 0; k < GetParam(); ++k)
        want[k] = want[k].substr(0, 2) + "X";
    EXPECT_EQ(lines(doc), want);
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(doc.UndoArmed);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(lines(doc), original);
}

TEST_P(StopEffects, AsideWritesNothingBack) {
    CsvDocument doc;
    openLines(doc, original);
    StopAt context(GetParam());
    // RebuildAside builds its records apart from the document, so a stop leaves the records, the
    // columns and Modified as they were.
    const RewriteResult r = RebuildAside(doc, {1, 0}, {}, context);
    EXPECT_EQ(r.stopText, "Stopped by user");
    EXPECT_FALSE(r.columnsChanged);
    EXPECT_EQ(lines(doc), original);
    EXPECT_FALSE(doc.Modified);
}

// With 0 the stop comes before the first record, and with 2 after two records.
INSTANTIATE_TEST_SUITE_P(BeforeFirstAndHalfWay, StopEffects, ::testing::Values(0u, 2u));

TEST(RebuildAside, ReplacesTheRecordsAndSetsUpTheColumns) {
    CsvDocument doc;
    doc.UseStartRowAsCaptions = true;
    openLines(doc, {"id,name", "1,a", "2", "3,c,extra"});
    StopAt context;
    // Map {1, 0} swaps the columns, and the captions come from the rebuilt record 0. "2" at index
    // 2 lacks field 1, so it gets a leading empty field and is reported as "Row 3: 2". "extra"
    // stays after the mapped fields.
    const RewriteResult r = RebuildAside(doc, {1, 0}, {}, context);
    EXPECT_TRUE(r.columnsChanged);
    // The short record keeps its field; the long one keeps its surplus in place.
    EXPECT_EQ(lines(doc), (Lines{"name,id", "a,1", ",2", "c,3,extra"}));
    EXPECT_EQ(doc.ColumnCaptions, (Lines{"name", "id"}));
    EXPECT_EQ(context.errors, (Lines{"Row 3: 2"}));
    EXPECT_TRUE(doc.Modified);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(lines(doc), (Lines{"id,name", "1,a", "2", "3,c,extra"}));
}

TEST(RewriteInPlace, ChangesColumnsSetsThemUpFromRecordZero) {
    CsvDocument doc;
    openLines(doc, {"a,b", "c,d"});
    SilentContext context;
    InPlaceOptions options;
    // changesColumns sets the columns up again from record 0 after the rewrite, so "a,b,z" gives
    // three columns.
    options.changesColumns = true;
    const LineRule addField = [](std::size_t, std::string_view line, std::string& out) {
        out.append(line).append(",z");
        return true;
    };
    const RewriteResult r = RewriteInPlace(doc, options, addField, context);
    EXPECT_TRUE(r.columnsChanged);
    EXPECT_EQ(doc.ColumnCount, 3u);
    EXPECT_TRUE(doc.Modified);
}

}  // namespace
}  // namespace rivel
