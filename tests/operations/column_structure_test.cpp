/*
 * Tests the commands that change the column layout: adding columns and row numbers, deleting,
 * copying, moving and joining columns, reordering them, editing a column and naming columns. Most
 * cases go through runCases, which also checks the column count and that ColumnCaptions keeps one
 * entry per column, and then undoes. Separate tests cover what a command returns beyond its lines:
 * the caption chosen, whether an increment was dropped, the field map of a move, refusals, stops,
 * and the selection and time text of an edit.
 */
#include "operations/column_structure.h"

#include <functional>

#include <gtest/gtest.h>

#include "column_fixture.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::StopAt;
using Lines = std::vector<std::string>;

// columns is the expected ColumnCount after the command runs, not before.
struct Case {
    const char* name;
    Lines input;
    std::function<RewriteResult(CsvDocument&, OperationContext&)> run;
    Lines want;
    std::size_t columns;  // afterwards
    Lines errors = {};
};

// Runs each case, then Undo, which must give the input back.
void runCases(std::initializer_list<Case> cases) {
    // Besides the lines and the error list, each case must leave exactly one caption per grid
    // column. Undo must restore the input lines.
    for (const Case& c : cases) {
        CsvDocument doc;
        openLines(doc, c.input);
        StopAt context;
        const RewriteResult r = c.run(doc, context);
        EXPECT_TRUE(r.ran) << c.name;
        EXPECT_EQ(lines(doc), c.want) << c.name;
        EXPECT_EQ(doc.ColumnCount, c.columns) << c.name;
        EXPECT_EQ(doc.ColumnCaptions.size(), doc.ColumnCount) << c.name;
        EXPECT_EQ(context.errors, c.errors) << c.name;
        EXPECT_TRUE(doc.Modified) << c.name;
        ASSERT_TRUE(doc.Undo()) << c.name;
        EXPECT_EQ(lines(doc), c.input) << c.name << " (undo)";
    }
}

// Default quote settings: a value that contains the separator or a quote is quoted when it is
// written.
const QuoteSettings kDefaults;

// Builds the options in the order value, caption, increment, step. By default no caption is set
// and the value is not incremented.
AddColumnOptions add(std::string value, std::string caption = "", bool increment = false, long long step = 0) {
    return {std::move(value), std::move(caption), increment, step};
}

// With an increment, each numbered record adds the step to the previous number. Without a caption,
// numbering starts at record 0: from 7 with step -2, the records get 5, 3 and 1. With a caption,
// record 0 gets the caption, shown here without its blanks and quoted for its comma, and numbering
// starts at record 1 with 0+1. A value that is not a number is written unchanged to every record.
TEST(AddColumn, ValuesCaptionsAndIncrements) {
    auto addWith = [](AddColumnOptions o) {
        return [o](CsvDocument& d, OperationContext& c) -> RewriteResult { return AddColumn(d, o, kDefaults, c); };
    };
    const Lines abc{"a,b", "c,d", "e,f"};
    runCases({
        {"value, no caption", abc, addWith(add("x")), {"a,b,x", "c,d,x", "e,f,x"}, 3},
        {"no number: increment dropped", abc, addWith(add("abc", "", true, 1)), {"a,b,abc", "c,d,abc", "e,f,abc"}, 3},
        {"step -2 from 7", abc, addWith(add("7", "", true, -2)), {"a,b,5", "c,d,3", "e,f,1"}, 3},
        {"empty value: trailing separator", abc, addWith(add("")), {"a,b,", "c,d,", "e,f,"}, 3},
        {"caption goes to record 0 only", abc, addWith(add("0", " n,r ", true, 1)), {"a,b,\"n,r\"", "c,d,1", "e,f,2"}, 3},
        {"value quoted", abc, addWith(add("say \"hi\"")),
         {"a,b,\"say \"\"hi\"\"\"", "c,d,\"say \"\"hi\"\"\"", "e,f,\"say \"\"hi\"\"\""}, 3},
        {"the line is extended, not rejoined", {" \"a\" ,b", "x"}, addWith(add("v")), {" \"a\" ,b,v", "x,v"}, 3},
    });
}

// An empty or all-blank caption falls back to "Column " plus the 1-based position of the new
// column, which is 3 here. Any other caption is returned and stored with its blanks kept.
TEST(AddColumn, HeaderCaption) {
    const struct {
        std::string caption, want;
    } cases[] = {{"", "Column 3"}, {"   ", "Column 3"}, {" Total ", " Total "}};
    for (const auto& c : cases) {
        CsvDocument doc;
        openLines(doc, {"a,b", "c,d"});
        SilentContext context;
        const AddColumnResult r = AddColumn(doc, add("v", c.caption), kDefaults, context);
        EXPECT_EQ(r.caption, c.want);
        EXPECT_EQ(doc.ColumnCaptions.back(), c.want);
    }
}

// An empty value, text, a decimal and the eleven-digit number are all refused as a start for
// counting. Each one reports incrementDropped.
TEST(AddColumn, IncrementDroppedIsReported) {
    for (const char* value : {"", "abc", "1.5", "99999999999"}) {
        CsvDocument doc;
        openLines(doc, {"a", "b"});
        SilentContext context;
        EXPECT_TRUE(AddColumn(doc, add(value, "", true, 1), kDefaults, context).incrementDropped) << value;
    }
}

// The number column is added at the end and then moved to the front as a separate step. One Undo
// reverses only the move, so the column is left at the end. The name, or the caption text when
// there is no name, takes record 0. With neither, record 0 gets number 1.
TEST(AddRowNumbers, NumberColumnInFrontAndUndoKeepsItAtTheEnd) {
    const struct {
        const char* name;
        std::string columnName, captionText;
        Lines want, afterUndo;
    } cases[] = {
        {"named", "nr", "", {"nr,a,b", "1,c,d"}, {"a,b,nr", "c,d,1"}},
        {"unnamed", "", "", {"1,a,b", "2,c,d"}, {"a,b,1", "c,d,2"}},
        {"caption box used without a name", "", "no", {"no,a,b", "1,c,d"}, {"a,b,no", "c,d,1"}},
    };
    for (const auto& c : cases) {
        CsvDocument doc;
        openLines(doc, {"a,b", "c,d"});
        SilentContext context;
        const AddRowNumbersResult r = AddRowNumbers(doc, c.columnName, c.captionText, kDefaults, context);
        EXPECT_TRUE(r.moved.ran) << c.name;
        EXPECT_EQ(lines(doc), c.want) << c.name;
        EXPECT_EQ(doc.ColumnCount, 3u) << c.name;
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(lines(doc), c.afterUndo) << c.name;
    }
}

// A stop during the add step means the move never runs, and the lines come back unchanged.
TEST(AddRowNumbers, StoppedAddMovesNothing) {
    CsvDocument doc;
    openLines(doc, {"a,b", "c,d"});
    StopAt context(1);
    const AddRowNumbersResult r = AddRowNumbers(doc, "nr", "", kDefaults, context);
    EXPECT_TRUE(r.added.stopped);
    EXPECT_FALSE(r.moved.ran);
    EXPECT_EQ(lines(doc), (Lines{"a,b", "c,d"}));
}

// Columns 0 and 2 are deleted, so "a,b,c,d" becomes "b,d" and the one-field "x" becomes empty.
// Fields beyond the two grid columns are also dropped, so "1,2,3" becomes just "2". Deleting every
// column is caught by CheckDeleteColumns and by DeleteColumns itself, which warns without arming
// undo.
TEST(DeleteColumns, KeptColumnsAndChecks) {
    auto del = [](std::vector<std::size_t> cols) {
        return [cols](CsvDocument& d, OperationContext& c) { return DeleteColumns(d, cols, kDefaults, c); };
    };
    runCases({
        {"columns 1 and 3", {"a,b,c,d", "x"}, del({0, 2}), {"b,d", ""}, 2},
        {"row numbers", {"nr,a", "1,b"}, del(RowNumberColumn()), {"a", "b"}, 1},
        {"surplus beyond the grid dropped", {"a,b", "1,2,3"}, del({0}), {"b", "2"}, 1},
    });
    CsvDocument doc;
    openLines(doc, {"a,b"});
    EXPECT_EQ(CheckDeleteColumns(doc, {}), "Select one or more columns to delete");
    EXPECT_EQ(CheckDeleteColumns(doc, {0, 1}), "You cannot delete all columns");
    EXPECT_EQ(CheckDeleteColumns(doc, {1}), std::nullopt);
    SilentContext context;
    const RewriteResult r = DeleteColumns(doc, {0, 1}, kDefaults, context);
    EXPECT_FALSE(r.ran);
    EXPECT_TRUE(r.warning);
    EXPECT_EQ(lines(doc), (Lines{"a,b"}));
    EXPECT_FALSE(doc.UndoArmed);
}

TEST(ColumnOrder, CopyMoveJoinAndOrder) {
    auto copy = [](std::size_t s, std::size_t t) {
        return [=](CsvDocument& d, OperationContext& c) { return CopyColumn(d, s, t, kDefaults, c); };
    };
    auto move = [](std::size_t s, std::size_t t) {
        return [=](CsvDocument& d, OperationContext& c) { return MoveColumn(d, s, t, kDefaults, c); };
    };
    auto join = [](std::size_t a, std::size_t b, bool addText, std::string text) {
        return [=](CsvDocument& d, OperationContext& c) {
            return JoinColumns(d, {a, b, addText, text}, kDefaults, c);
        };
    };
    auto order = [](std::vector<std::size_t> o) {
        return [o](CsvDocument& d, OperationContext& c) { return SetNewColumnOrder(d, o, kDefaults, c); };
    };
    // A copy overwrites the target field, so column 2 gets "a", and the surplus "e" is dropped. A
    // record without the target column is listed and left as is. In both join cases the joined
    // field takes the lower of the two positions, with the first named column's text first, so
    // join(1, 0) gives "ba". A joined field that contains the separator is quoted. The new order
    // lists, for each new position, the old column it takes.
    runCases({
        {"copy 1 to 3, surplus dropped", {"a,b,c,d", "a,b,c,d,e"}, copy(0, 2), {"a,b,a,d", "a,b,a,d"}, 4},
        {"copy: short record unchanged", {"a,b,c", "x,y"}, copy(0, 2), {"a,b,a", "x,y"}, 3, {"Row 2: x,y"}},
        {"move 1 to 3", {"a,b,c"}, move(0, 2), {"b,c,a"}, 3},
        {"move 3 to 1", {"a,b,c"}, move(2, 0), {"c,a,b"}, 3},
        {"move: short record keeps its fields", {"a,b,c", "x,y"}, move(0, 2), {"b,c,a", "y,x"}, 3,
         {"Row 2: x,y"}},
        {"join with text", {"a,b,c"}, join(0, 1, true, "-"), {"a-b,c"}, 2},
        {"join 2 and 1 without text", {"a,b,c"}, join(1, 0, false, "-"), {"ba,c"}, 2},
        {"join: short record unchanged", {"a,b,c", "x,y"}, join(0, 2, false, ""), {"ac,b", "x,y"}, 2,
         {"Row 2: x,y"}},
        {"join requotes", {"a,b,c"}, join(0, 1, true, ","), {"\"a,b\",c"}, 2},
        {"new order", {"a,b,c", "1,2,3"}, order({2, 0, 1}), {"c,a,b", "3,1,2"}, 3},
    });
}

// Entry i is the source column for new position i. Moving column 0 to 2 gives b,c,a,d, that is
// sources 1,2,0,3. Moving 3 to 1 gives a,d,b,c, that is sources 0,3,1,2. A move onto itself is the
// identity.
TEST(ColumnOrder, MoveMap) {
    EXPECT_EQ(MoveColumnMap(4, 0, 2), (FieldMap{1, 2, 0, 3}));
    EXPECT_EQ(MoveColumnMap(4, 3, 1), (FieldMap{0, 3, 1, 2}));
    EXPECT_EQ(MoveColumnMap(3, 1, 1), (FieldMap{0, 1, 2}));
}

// Copy and join refuse the same column with a message. A move onto itself just does nothing, with
// no message and no undo armed.
TEST(ColumnOrder, SameColumnIsRefusedOrIgnored) {
    CsvDocument doc;
    openLines(doc, {"a,b"});
    SilentContext context;
    EXPECT_EQ(CopyColumn(doc, 1, 1, kDefaults, context).message, "Select different columns");
    EXPECT_EQ(JoinColumns(doc, {0, 0, false, ""}, kDefaults, context).message, "Select different columns");
    const RewriteResult moved = MoveColumn(doc, 1, 1, kDefaults, context);
    EXPECT_FALSE(moved.ran);
    EXPECT_TRUE(moved.message.empty());
    EXPECT_FALSE(doc.UndoArmed);
}

// An edit keeps surplus fields, unlike a copy, so "b,2,extra" keeps "extra". A record that lacks
// the column is listed. With selected rows, only records 1 and 4 change.
TEST(EditColumn, AllAndSelectedRows) {
    auto edit = [](std::size_t col, std::string v, RowScope rows) {
        return [=](CsvDocument& d, OperationContext& c) -> RewriteResult {
            return EditColumn(d, col, v, rows, kDefaults, c);
        };
    };
    const Lines five{"a,1", "b,2", "c,3", "d,4", "e,5"};
    runCases({
        {"all rows", {"a,1", "b,2,extra", "c"}, edit(1, "v", RowScope::allRows()), {"a,v", "b,v,extra", "c"}, 2,
         {"Row 3: c"}},
        {"rows 2 and 5", five, edit(1, "v", RowScope::selectedRows({1, 4}, RowScope::Walk::Collecting)),
         {"a,1", "b,v", "c,3", "d,4", "e,v"}, 2},
    });
    CsvDocument doc;
    openLines(doc, five);
    SilentContext context;
    const EditColumnResult r =
        EditColumn(doc, 0, "z", RowScope::selectedRows({1, 4}, RowScope::Walk::Collecting), kDefaults, context);
    // The selection is passed back unchanged, and the time text starts with "changed in: ", which
    // rfind at 0 checks.
    EXPECT_EQ(r.selectionAfter, (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(r.timeText.rfind("changed in: ", 0), 0u);
}

// The lines are rolled back by the stop, but unlike the prefix command the Modified flag stays
// set.
TEST(EditColumn, StopLeavesTheModifiedFlagSet) {
    CsvDocument doc;
    openLines(doc, {"a,1", "b,2"});
    StopAt context(1);
    const EditColumnResult r = EditColumn(doc, 1, "v", RowScope::allRows(), kDefaults, context);
    EXPECT_EQ(r.stopText, "Stopped by User");
    EXPECT_EQ(lines(doc), (Lines{"a,1", "b,2"}));
    EXPECT_TRUE(doc.Modified);
}

// AddColumnName only renames the captions to name plus a 1-based number and leaves the records
// alone. InsertColumnNames writes those names as a new record 0 that ends with a separator.
TEST(ColumnNames, AddRecaptionsAndInsertWritesARecord) {
    CsvDocument doc;
    openLines(doc, {"a,b,c"});
    AddColumnName(doc, "Field");
    EXPECT_EQ(doc.ColumnCaptions, (Lines{"Field 1", "Field 2", "Field 3"}));
    EXPECT_EQ(lines(doc), (Lines{"a,b,c"}));

    InsertColumnNames(doc, "Column", kDefaults);
    EXPECT_EQ(lines(doc), (Lines{"Column 1,Column 2,Column 3,", "a,b,c"}));
    EXPECT_TRUE(doc.Modified);
    EXPECT_FALSE(doc.UndoArmed);  // Insert takes no undo copy

    CsvDocument semi;
    // CaptionBase 0 makes numbering start at 0. A name that contains ";" gets quoted under the ";"
    // separator, and the record still ends with a separator.
    semi.CaptionBase = 0;
    openLines(semi, {"a;b"}, ";");
    InsertColumnNames(semi, "c;x", kDefaults);
    EXPECT_EQ(lines(semi).front(), "\"c;x 0\";\"c;x 1\";");
}

}  // namespace
}  // namespace rivel
