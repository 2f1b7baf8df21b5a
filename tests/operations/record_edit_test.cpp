/*
 * These tests cover whole-record editing on small documents built by documentOf. The operations
 * are delete, move, copy, paste, drag, single-cell edits and the record editor's apply. Lines are
 * numbered texts, so a row's text shows where it started, and each test checks the records, the
 * undo copy, the undo flag and the modified flag. StoppingContext counts yields and requests a
 * stop at a chosen one; this drives the gathering and deleting phases reported through the phase
 * hook. The range forms of delete, move and copy are checked against the row-list forms on random
 * input.
 */
#include "operations/record_edit.h"

#include <gtest/gtest.h>

#include <random>

namespace rivel {
namespace {

// Yields on every record and asks to stop at the `stopAt`-th yield (never when 0).
class StoppingContext : public OperationContext {
public:
    explicit StoppingContext(std::size_t stopAt = 0) : OperationContext(true), stopAt_(stopAt) {}
    // yields is public and counts every call; stopAt_ is compared against the count after the
    // increment.
    std::size_t yields = 0;

protected:
    // The pre-increment makes the first yield count 1. A stopAt of 3 therefore requests the stop
    // on the third yield, and 0 never matches.
    void yield(std::size_t, std::size_t) override {
        if (++yields == stopAt_)
            requestStop();
    }

private:
    std::size_t stopAt_;
};

// Columns are set up from the first line, or from an empty view when there are no lines, so an
// empty document can be built too.
CsvDocument documentOf(std::vector<std::string> lines, const std::string& name = "/tmp/x.csv") {
    CsvDocument doc;
    doc.Records = RecordList::fromTexts(lines);
    doc.SetUpColumns(name, doc.Records.empty() ? std::string_view() : doc.Records[0]);
    return doc;
}

// Each line is its own row number as text, e.g. numbered(3) gives "0", "1", "2", so any reordering
// shows in the texts.
std::vector<std::string> numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back(std::to_string(i));
    return lines;
}

using Lines = std::vector<std::string>;

TEST(DeleteRecords, DeletesTheSelectedRowsAndKeepsTheRestInOrder) {
    CsvDocument doc = documentOf(numbered(10));
    StoppingContext context;
    std::vector<RecordEditPhase> phases;
    // The list is unsorted, names 5 twice and names 42, which is past the end. The deleted count
    // is 3, one each for rows 2, 5 and 9.
    const auto r = DeleteRecords(doc, {9, 2, 5, 5, 42}, context, [&](RecordEditPhase p) { phases.push_back(p); });
    EXPECT_EQ(r.deleted, 3u);
    EXPECT_FALSE(r.stopped);
    EXPECT_FALSE(r.allDeleted);
    EXPECT_EQ(doc.Records.toTexts(), (Lines{"0", "1", "3", "4", "6", "7", "8"}));
    EXPECT_TRUE(doc.UndoArmed);
    // The undo copy holds all ten records from before the delete.
    EXPECT_EQ(doc.UndoCopy.size(), 10u);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(phases, (std::vector{RecordEditPhase::Gathering, RecordEditPhase::Deleting}));
}

TEST(DeleteRecords, DeletingEveryRowSaysSo) {
    CsvDocument doc = documentOf(numbered(3));
    StoppingContext context;
    const auto r = DeleteRecords(doc, {0, 1, 2}, context);
    EXPECT_TRUE(r.allDeleted);
    EXPECT_TRUE(doc.Records.empty());
}

TEST(DeleteRecords, NothingSelectedChangesNothing) {
    CsvDocument doc = documentOf(numbered(3));
    StoppingContext context;
    // Row 7 does not exist in three records, so the selection is empty after dropping it and
    // nothing is touched.
    const auto r = DeleteRecords(doc, {7}, context);  // past the end only
    EXPECT_TRUE(r.nothingSelected);
    EXPECT_FALSE(doc.UndoArmed);
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(doc.Records.size(), 3u);
}

// A stop while gathering deletes nothing, drops the undo copy it took (so Undo
// has nothing to undo), and leaves the modified flag alone: nothing changed.
TEST(DeleteRecords, StopWhileGatheringDeletesNothingAndLeavesNoUndo) {
    // Three selected rows give three gathering yields, and each stop falls within them.
    for (std::size_t stopAt : {1u, 2u, 3u}) {
        SCOPED_TRACE(stopAt);
        CsvDocument doc = documentOf(numbered(5));
        StoppingContext context(stopAt);
        const auto r = DeleteRecords(doc, {0, 1, 2}, context);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.deleted, 0u);
        EXPECT_EQ(doc.Records.toTexts(), numbered(5));
        // Undo returning false shows no undo copy is left to restore.
        EXPECT_FALSE(doc.Undo());
        EXPECT_FALSE(doc.Modified);
    }
}

TEST(DeleteRecords, StopAfterGatheringIsIgnored) {
    CsvDocument doc = documentOf(numbered(5));
    StoppingContext context(4);  // the three gathering yields pass; the first delete yield stops
    const auto r = DeleteRecords(doc, {0, 1, 2}, context);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(doc.Records.toTexts(), (Lines{"3", "4"}));
}

TEST(MoveRecords, MovesToTopOrBottomKeepingTheirOrder) {
    struct Case {
        MoveTarget target;
        Lines want;
    };
    for (const Case& c : {Case{MoveTarget::Top, {"3", "7", "0", "1", "2", "4", "5", "6", "8", "9"}},
                          Case{MoveTarget::Bottom, {"0", "1", "2", "4", "5", "6", "8", "9", "3", "7"}}}) {
        CsvDocument doc = documentOf(numbered(10));
        StoppingContext context;
        // The rows are given as 7 then 3, yet they land in row order, 3 before 7, at either end.
        const auto r = MoveRecords(doc, {7, 3}, c.target, context);
        EXPECT_EQ(r.moved, 2u);
        EXPECT_EQ(doc.Records.toTexts(), c.want);
        EXPECT_EQ(doc.UndoCopy.toTexts(), numbered(10));
        EXPECT_TRUE(doc.Modified);
    }
}

TEST(MoveRecords, StopWhileGatheringMovesNothing) {
    CsvDocument doc = documentOf(numbered(10));
    // The stop hits the second of three gathering yields.
    StoppingContext context(2);
    const auto r = MoveRecords(doc, {3, 7, 8}, MoveTarget::Top, context);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(doc.Records.toTexts(), numbered(10));
    EXPECT_FALSE(doc.UndoArmed);
}

TEST(CopyRecords, EveryLineEndsInCrLfInRowOrder) {
    CsvDocument doc = documentOf({"a,b", "c,\"d\"", "e", "f"});
    // The rows are given as 3, 1, 0 but come out in row order 0, 1, 3. Each line ends in CRLF with
    // its quotes as they stand, and an empty list gives an empty string.
    EXPECT_EQ(CopyRecordsText(doc, {3, 1, 0}), "a,b\r\nc,\"d\"\r\nf\r\n");
    EXPECT_EQ(CopyRecordsText(doc, {}), "");
}

// The range forms against the row lists holding the same rows: random ranges
// (unsorted, overlapping, past the end) over random documents, every outcome
// compared, also when stopped at each yield of the gathering (after it, the
// ranges tick once a range where the rows tick once a row).
TEST(RowRanges, DeleteMoveAndCopyGiveWhatTheRowListsGive) {
    struct Outcome {
        Lines records, undo;
        bool undoArmed = false, modified = false;
        std::vector<RecordEditPhase> phases;
        bool operator==(const Outcome&) const = default;
    };
    using Run = std::function<std::string(CsvDocument&, OperationContext&, const PhaseHook&)>;
    // outcome builds a fresh numbered document and runs one form with a stopping context. It
    // records the phases the hook reports and returns the document's state. Through said, it also
    // returns the run's own summary.
    const auto outcome = [](std::size_t size, std::size_t stopAt, const Run& run, std::string& said) {
        CsvDocument doc = documentOf(numbered(int(size)));
        StoppingContext context(stopAt);
        Outcome o;
        said = run(doc, context, [&](RecordEditPhase p) { o.phases.push_back(p); });
        o.records = doc.Records.toTexts();
        o.undo = doc.UndoCopy.toTexts();
        o.undoArmed = doc.UndoArmed;
        o.modified = doc.Modified;
        return o;
    };
    std::mt19937 rng(8);
    for (int round = 0; round < 300; ++round) {
        // Sizes run from 0 to 11, so empty documents are included.
        const std::size_t size = rng() % 12;
        RowRanges ranges(rng() % 4);
        std::vector<std::size_t> rows;
        for (RowRange& r : ranges) {
            // Ranges start at 0 to 13 and hold 0 to 4 rows. rows lists every row of every range,
            // repeating rows where ranges overlap, and is shuffled before use.
            r = {rng() % 14, rng() % 5};
            for (std::size_t row = r.first; row < r.first + r.count; ++row)
                rows.push_back(row);
        }
        std::shuffle(rows.begin(), rows.end(), rng);
        const std::string trace = "round " + std::to_string(round) + ", size " + std::to_string(size);
        SCOPED_TRACE(trace);
        EXPECT_EQ(CopyRecordRangesText(documentOf(numbered(int(size))), ranges),
                  CopyRecordsText(documentOf(numbered(int(size))), rows));
        // stopAt 0 never stops; 1 to 3 stop at that yield, mostly during gathering.
        for (std::size_t stopAt = 0; stopAt <= 3; ++stopAt) {
            const auto same = [&](const Run& byRanges, const Run& byRows) {
                std::string saidByRanges, saidByRows;
                EXPECT_EQ(outcome(size, stopAt, byRanges, saidByRanges), outcome(size, stopAt, byRows, saidByRows));
                EXPECT_EQ(saidByRanges, saidByRows);
            };
            // Each result is turned into a string, so its count and every flag are compared, not
            // only the document.
            const auto deleted = [](const DeleteRecordsResult& r) {
                return std::to_string(r.deleted) + (r.nothingSelected ? " none" : "") + (r.stopped ? " stopped" : "") +
                       (r.allDeleted ? " all" : "");
            };
            same([&](CsvDocument& d, OperationContext& c, const PhaseHook& p) { return deleted(DeleteRecordRanges(d, ranges, c, p)); },
                 [&](CsvDocument& d, OperationContext& c, const PhaseHook& p) { return deleted(DeleteRecords(d, rows, c, p)); });
            for (MoveTarget target : {MoveTarget::Top, MoveTarget::Bottom}) {
                const auto moved = [](const MoveRecordsResult& r) {
                    return std::to_string(r.moved) + (r.nothingSelected ? " none" : "") + (r.stopped ? " stopped" : "");
                };
                same([&](CsvDocument& d, OperationContext& c, const PhaseHook& p) {
                         return moved(MoveRecordRanges(d, ranges, target, c, p));
                     },
                     [&](CsvDocument& d, OperationContext& c, const PhaseHook& p) {
                         return moved(MoveRecords(d, rows, target, c, p));
                     });
            }
        }
    }
}

// The cases show the splitting rules. CRLF is one break, and a lone CR or LF is a break each. A
// final break adds no empty line, yet "\n" alone gives one empty line.
TEST(ClipboardLines, SplitsAtAnyLineBreak) {
    struct Case {
        const char* text;
        Lines want;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\r", {"a", ""}},  // LF then CR are two breaks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto lines = ClipboardLines(c.text);
        EXPECT_EQ(Lines(lines.begin(), lines.end()), c.want);
    }
}

// AtCursor inserts before the cursor row and BelowCursor after it. With cursor 5, the last of six
// rows, the paste goes to the end; firstRow is the index of the first pasted line.
TEST(PasteRecords, AtAndBelowTheCursor) {
    struct Case {
        PastePlace place;
        std::size_t cursor;
        std::size_t firstRow;
        Lines want;
    };
    const Case cases[] = {
        {PastePlace::AtCursor, 4, 4, {"0", "1", "2", "3", "a", "b", "c", "4", "5"}},
        {PastePlace::BelowCursor, 4, 5, {"0", "1", "2", "3", "4", "a", "b", "c", "5"}},
        {PastePlace::BelowCursor, 5, 6, {"0", "1", "2", "3", "4", "5", "a", "b", "c"}},
        {PastePlace::AtCursor, 0, 0, {"a", "b", "c", "0", "1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        CsvDocument doc = documentOf(numbered(6));
        const auto r = PasteRecords(doc, "a\r\nb\r\nc\r\n", c.cursor, c.place);
        EXPECT_EQ(r.pasted, 3u);
        EXPECT_EQ(r.firstRow, c.firstRow);
        EXPECT_EQ(doc.Records.toTexts(), c.want);
        EXPECT_EQ(doc.UndoCopy.toTexts(), numbered(6));
        EXPECT_TRUE(doc.Modified);
    }
}

TEST(PasteRecords, LinesGoInAsTheyAreAndEmptyTextDoesNothing) {
    CsvDocument doc = documentOf({"a,b,c"});
    // Pasted lines are not parsed. A lone LF still splits them, and the unbalanced quote in
    // "y,\"z" goes in as it is.
    PasteRecords(doc, "x\ny,\"z", 0, PastePlace::BelowCursor);
    EXPECT_EQ(doc.Records.toTexts(), (Lines{"a,b,c", "x", "y,\"z"}));

    CsvDocument untouched = documentOf({"a"});
    // Empty text pastes nothing and leaves both flags clear.
    EXPECT_EQ(PasteRecords(untouched, "", 0, PastePlace::AtCursor).pasted, 0u);
    EXPECT_FALSE(untouched.UndoArmed);
    EXPECT_FALSE(untouched.Modified);
}

// In the cases, the dragged row ends at index `to` of the new list: 2 to 6 gives "2" at index 6,
// and 6 to 2 gives "6" at index 2. A drag onto itself, or to 8 (past the last of eight rows),
// returns false and changes nothing. No case arms undo.
TEST(DragRecord, MovesTheOneRowUnderThePress) {
    struct Case {
        std::size_t from, to;
        bool moved;
        Lines want;
    };
    const Case cases[] = {
        {2, 6, true, {"0", "1", "3", "4", "5", "6", "2", "7"}},
        {6, 2, true, {"0", "1", "6", "2", "3", "4", "5", "7"}},
        {0, 7, true, {"1", "2", "3", "4", "5", "6", "7", "0"}},
        {3, 3, false, numbered(8)},
        {3, 8, false, numbered(8)},  // below the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        CsvDocument doc = documentOf(numbered(8));
        EXPECT_EQ(DragRecord(doc, c.from, c.to), c.moved);
        EXPECT_EQ(doc.Records.toTexts(), c.want);
        EXPECT_EQ(doc.Modified, c.moved);
        EXPECT_FALSE(doc.UndoArmed);
    }
}

// The whole record is rewritten with the quote settings, not just the edited field. A false return
// means no error.
TEST(EditCell, ReQuotesEveryField) {
    struct Case {
        const char* line;
        std::size_t column;
        const char* text;
        QuoteSettings quote;
        const char* want;
    };
    QuoteSettings noTrim;
    noTrim.trim = false;
    QuoteSettings everyField;
    everyField.dq = true;
    // Default settings trim every field. noTrim keeps the spaces. everyField quotes every field,
    // even a number such as 12. A quote inside the text is doubled.
    const Case cases[] = {
        {"a, b,c", 1, "x", {}, "a,x,c"},
        {" a ,b,c", 1, "x", {}, "a,x,c"},          // field 0 is trimmed too
        {" a ,b,c", 1, "x", noTrim, " a ,x,c"},
        {"a,b,c", 2, "x,y", {}, "a,b,\"x,y\""},     // a separator in the text is quoted
        {"a,\"b,c\",d", 0, "q", {}, "q,\"b,c\",d"},
        {"a,b", 0, "say \"hi\"", {}, "\"say \"\"hi\"\"\",b"},
        {"a,12", 0, "z", everyField, "\"z\",\"12\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CsvDocument doc = documentOf({"h1,h2,h3", c.line});
        EXPECT_FALSE(EditCell(doc, 1, c.column, c.text, c.quote));
        EXPECT_EQ(doc.Records[1], c.want);
        EXPECT_TRUE(doc.Modified);
        EXPECT_FALSE(doc.UndoArmed);
    }
}

TEST(EditCell, AColumnPastTheLineLeavesItUnchanged) {
    CsvDocument doc = documentOf({"a,b,c", "x"});
    // Column 2 on a one-field line is refused; the error reports the line's field count as 1.
    const auto error = EditCell(doc, 1, 2, "new", {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fieldCount, 1u);
    EXPECT_EQ(doc.Records[1], "x");
    EXPECT_FALSE(doc.Modified);
}

TEST(EditCell, BytesOfOtherFieldsStayAsTheyWere) {
    // The edited field carries multi-byte text, and the other field's raw bytes must come back
    // unchanged.
    CsvDocument doc = documentOf({"a,b", "\xff\xfe,old"});
    EXPECT_FALSE(EditCell(doc, 1, 1, "n\xc3\xa9w", {}));
    EXPECT_EQ(doc.Records[1], "\xff\xfe,n\xc3\xa9w");
}

// RecordFields takes a row and a field count. It pads with empty strings, drops fields past the
// count and unquotes fields, so "\"2,3\"" gives "2,3". A missing row gives all empty fields.
TEST(RecordFields, PadsShortLinesAndCutsLongOnes) {
    CsvDocument doc = documentOf({"a,b,c", "x", "1,\"2,3\",4,5"});
    EXPECT_EQ(RecordFields(doc, 1, 3), (Lines{"x", "", ""}));
    EXPECT_EQ(RecordFields(doc, 2, 3), (Lines{"1", "2,3", "4"}));
    EXPECT_EQ(RecordFields(doc, 9, 2), (Lines{"", ""}));
}

TEST(ApplyRecord, WritesByMode) {
    struct Case {
        EditorMode mode;
        std::size_t index;
        std::size_t row;
        Lines want;
    };
    // Edit replaces the row at index and Insert puts the record before it. Add appends at the end
    // whatever the index, here 1 giving row 4. Insert past the end, at 9, also lands at row 4.
    const Case cases[] = {
        {EditorMode::Edit, 2, 2, {"h,k", "1,2", "x,\"y,z\"", "5,6"}},
        {EditorMode::Insert, 2, 2, {"h,k", "1,2", "x,\"y,z\"", "3,4", "5,6"}},
        {EditorMode::Add, 1, 4, {"h,k", "1,2", "3,4", "5,6", "x,\"y,z\""}},
        {EditorMode::Insert, 9, 4, {"h,k", "1,2", "3,4", "5,6", "x,\"y,z\""}},
    };
    const Lines fields{"x", "y,z"};
    for (const Case& c : cases) {
        CsvDocument doc = documentOf({"h,k", "1,2", "3,4", "5,6"});
        const auto r = ApplyRecord(doc, c.mode, c.index, fields, {});
        EXPECT_EQ(r.row, c.row);
        EXPECT_FALSE(r.recaptioned);
        EXPECT_EQ(doc.Records.toTexts(), c.want);
        EXPECT_TRUE(doc.Modified);
    }
}

// Editing row 0 changes the captions only when the start row supplies them.
TEST(ApplyRecord, EditingLineZeroRecaptionsWhenItGivesTheCaptions) {
    CsvDocument doc;
    doc.UseStartRowAsCaptions = true;
    doc.Records = RecordList::fromTexts(std::vector<std::string>{"name,age", "bo,3"});
    doc.SetUpColumns("/tmp/x.csv", doc.Records[0]);
    const auto r = ApplyRecord(doc, EditorMode::Edit, 0, Lines{"Name", "Years"}, {});
    EXPECT_TRUE(r.recaptioned);
    EXPECT_EQ(doc.ColumnCaptions, (Lines{"Name", "Years"}));
}

// The editor has a box per column; a longer line keeps its fields past the last column.
TEST(ApplyRecord, EditKeepsFieldsPastTheLastColumn) {
    // Only the first two fields are replaced; "3" and the quoted "4,5" are kept byte for byte.
    CsvDocument doc = documentOf({"a,b", "1,2,3,\"4,5\""});
    ApplyRecord(doc, EditorMode::Edit, 1, Lines{"x", "y"}, {});
    EXPECT_EQ(doc.Records[1], "x,y,3,\"4,5\"");
}

}  // namespace
}  // namespace rivel
