/*
 * Tests the cell-level commands: prefix and suffix, inserting characters, moving signs, proper
 * case, trimming, deleting and padding characters, global replace, code page conversion and field
 * width measuring. Each command is wrapped as a Command so that one driver can open lines, run it,
 * compare the records and the error list, and then undo. Other tests check refused preconditions,
 * stop handling and caption rows one command at a time. StopAt from the fixture is both the
 * progress context and the collector of "Row n: text" lines for records that lack a column.
 */
#include "operations/cell_transforms.h"

#include <functional>

#include <gtest/gtest.h>

#include "column_fixture.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::StopAt;
using Lines = std::vector<std::string>;

// Default quote settings shared by every case; the RemoveSpaces test shows that trimming is on in
// them.
const QuoteSettings kDefaults;
// Field positions and lengths are counted in characters of this encoding, so a multi-byte
// character counts as one.
const Encoding kUtf8 = Encoding::utf8();

using Command = std::function<RewriteResult(CsvDocument&, OperationContext&)>;

// One table row for runCases. errors defaults to empty, so a case that lists nothing expects every
// record to have had the column it needed.
struct Case {
    const char* name;
    Lines input;
    Command run;
    Lines want;
    Lines errors = {};
};

// Runs each case with the error list on, then Undo, which must give the input back.
void runCases(std::initializer_list<Case> cases) {
    // Each case gets a fresh document. The command must report ran, match want and the error list,
    // and set Modified. Undo must then give back exactly the input lines, which shows that the
    // command took its undo copy before changing anything.
    for (const Case& c : cases) {
        CsvDocument doc;
        openLines(doc, c.input);
        // With the default stopAt of size_t(-1), the yield never matches a record number, so the
        // run always finishes and the error lines are collected.
        StopAt context;
        const RewriteResult r = c.run(doc, context);
        EXPECT_TRUE(r.ran) << c.name << ": " << r.message;
        EXPECT_EQ(lines(doc), c.want) << c.name;
        EXPECT_EQ(context.errors, c.errors) << c.name;
        EXPECT_TRUE(doc.Modified) << c.name;
        ASSERT_TRUE(doc.Undo()) << c.name;
        EXPECT_EQ(lines(doc), c.input) << c.name << " (undo)";
    }
}

// Captures the column, text, flag and rows by value, so each case owns its own copy and the lambda
// can outlive the call. isPrefix false turns the same call into a suffix.
Command prefix(std::size_t column, std::string value, bool isPrefix, RowScope rows = RowScope::allRows()) {
    return [=](CsvDocument& d, OperationContext& c) {
        return AddPrefixOrSuffix(d, column, value, isPrefix, rows, kDefaults, c);
    };
}

// The mask is indexed by grid column and true marks a checked column. An empty or all-false mask
// is the "none checked" case used below.
ColumnScope checked(std::vector<bool> mask) { return ColumnScope::checkedColumns(std::move(mask)); }

// Both "ab" and "ragged" get their grid width from the first record. In "ragged", record "c" has
// no column 1, so it is kept as is and listed as row 2. A separator added as a prefix makes the
// field need quotes, so ",a" is written as "\",a\"". ConsumingRows({{0, 2}}) touches only records
// 0 and 2. In the sign case, " - 1 234" becomes "1234 -" while "12", which has no sign, stays as
// it is.
TEST(CellCommands, OneColumnRules) {
    const Lines ab{"a,b", "c,d"};
    const Lines ragged{"a,b", "c", "e,f"};
    runCases({
        {"prefix", ab, prefix(1, "X-", true), {"a,X-b", "c,X-d"}},
        {"suffix", ab, prefix(1, "X-", false), {"a,bX-", "c,dX-"}},
        {"prefix with the separator is quoted", ab, prefix(0, ",", true), {"\",a\",b", "\",c\",d"}},
        {"record lacking the column: unchanged and listed", ragged, prefix(1, "X", true),
         {"a,Xb", "c", "e,Xf"}, {"Row 2: c"}},
        {"selected rows, consuming walk", {"a", "b", "c"}, prefix(0, "X", true, ConsumingRows({{0, 2}})),
         {"Xa", "b", "Xc"}},
        {"prefix and suffix", ab,
         [](CsvDocument& d, OperationContext& c) {
             // Both the prefix and the suffix go into the same field of each record, column 0
             // here.
             return AddPrefixAndSuffix(d, 0, "<", ">", RowScope::allRows(), kDefaults, c);
         },
         {"<a>,b", "<c>,d"}},
        {"insert chars at 2", {"abc,x", "\xC3\xA4\xC3\xB6,y"},
         [](CsvDocument& d, OperationContext& c) {
             // Position 2 inserts before the second character, so "abc" becomes "a--bc". In the
             // UTF-8 row the dashes land after the first encoded character and not after two
             // bytes, which shows that the position counts characters.
             return InsertChars(d, 0, "--", 2, RowScope::allRows(), kUtf8, kDefaults, c);
         },
         {"a--bc,x", "\xC3\xA4--\xC3\xB6,y"}},
        {"move sign", {"x, - 1 234", "y,12"},
         [](CsvDocument& d, OperationContext& c) { return MoveSign(d, 1, SignMove::FrontToBack, 1, kDefaults, c); },
         {"x,1234 -", "y,12"}},
    });
}

// Each refusal must return ran false with its message, leave the lines as they were, and leave
// both Modified and UndoArmed false. So each check has to run before any undo copy or change is
// made.
TEST(CellCommands, PreconditionsChangeNothing) {
    const struct {
        const char* name;
        Command run;
        std::string message;
    } cases[] = {
        {"empty prefix", prefix(0, "", true), kNothingToAdd},
        {"empty suffix of the pair",
         [](CsvDocument& d, OperationContext& c) {
             return AddPrefixAndSuffix(d, 0, "p", "", RowScope::allRows(), kDefaults, c);
         },
         kNothingToAdd},
        {"empty insert",
         [](CsvDocument& d, OperationContext& c) {
             return InsertChars(d, 0, "", 1, RowScope::allRows(), kUtf8, kDefaults, c);
         },
         kNothingToAdd},
        {"proper on checked columns with none checked",
         [](CsvDocument& d, OperationContext& c) {
             ProperOptions o;
             o.columns = checked({false, false});
             return ProperStrings(d, o, kUtf8, kDefaults, c);
         },
         kSelectSomeColumns},
        {"empty search text",
         [](CsvDocument& d, OperationContext& c) { return GlobalReplace(d, "", "x", true, kUtf8, c); },
         kNothingToDo},
        {"separator in the replacement",
         [](CsvDocument& d, OperationContext& c) { return GlobalReplace(d, "a", "x,y", true, kUtf8, c); },
         "Don't use the current separator [,] to replace"},
    };
    // Every case gets the same two-record document, so the unchanged-lines check is the same for
    // all of them.
    for (const auto& c : cases) {
        CsvDocument doc;
        openLines(doc, {"a,b", "c,d"});
        // SilentContext is used here because a refused command never walks the records.
        SilentContext context;
        const RewriteResult r = c.run(doc, context);
        EXPECT_FALSE(r.ran) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(lines(doc), (Lines{"a,b", "c,d"})) << c.name;
        EXPECT_FALSE(doc.Modified) << c.name;
        EXPECT_FALSE(doc.UndoArmed) << c.name;
    }
}

// An empty consuming selection is not a refusal. The command reports ran with kNothingSelected and
// still sets Modified, even though no record changes.
TEST(CellCommands, NothingSelectedFinishesAsARun) {
    CsvDocument doc;
    openLines(doc, {"a,b"});
    SilentContext context;
    const RewriteResult r = AddPrefixOrSuffix(doc, 0, "X", true, ConsumingRows(std::vector<std::size_t>{}),
                                              kDefaults, context);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.message, kNothingSelected);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(lines(doc), (Lines{"a,b"}));
}

// With captions taken from record 0, that record is left alone. A record shorter than the insert
// position gets the text appended, so "c" becomes "c-" and is not listed as an error.
TEST(CellCommands, InsertCharsKeepsTheCaptionRow) {
    CsvDocument doc;
    openLines(doc, {"name,city", "ab,x", "c", "de,y"});
    doc.UseStartRowAsCaptions = true;
    StopAt context;
    InsertChars(doc, 0, "-", 2, RowScope::allRows(), kUtf8, kDefaults, context);
    EXPECT_EQ(lines(doc), (Lines{"name,city", "a-b,x", "c-", "d-e,y"}));
    EXPECT_TRUE(context.errors.empty());
    // Rows are numbered as the grid shows them, the caption row being row 1.
    openLines(doc, {"name,city", "x", "y,z"});
    doc.UseStartRowAsCaptions = true;
    // Column 1 is missing from "x", so that record stays as it is and is listed. Its record index
    // is 1 but it shows as row 2, as the comment above explains.
    InsertChars(doc, 1, "-", 1, RowScope::allRows(), kUtf8, kDefaults, context);
    EXPECT_EQ(lines(doc), (Lines{"name,city", "x", "y,-z"}));
    EXPECT_EQ(context.errors, (Lines{"Row 2: x"}));
}

// The fields are quoted to keep their blanks. Each side setting must strip only its own blanks,
// even though the default trim would strip both sides when the record is joined again.
TEST(CellCommands, RemoveSpacesTrimsOnlyItsSide) {
    const QuoteSettings trimming;  // trim on: the join would trim both sides
    ASSERT_TRUE(trimming.trim);
    const struct {
        TrimSide side;
        Lines want;
    } cases[] = {
        {TrimSide::Leading, {"a ,b "}},
        {TrimSide::Trailing, {" a, b"}},
        {TrimSide::Both, {"a,b"}},
    };
    for (const auto& c : cases) {
        CsvDocument doc;
        openLines(doc, {"\" a \",\" b \""});
        SilentContext context;
        // Each pass undoes its change, so the next side starts again from the quoted input.
        RemoveSpaces(doc, c.side, trimming, context);
        EXPECT_EQ(lines(doc), c.want);
        ASSERT_TRUE(doc.Undo());
    }
}

// The grid has three columns, taken from record 0, but record 1 has four fields. allColumns still
// reaches "ii", while a checked mask only reaches the columns it names. LetterCase::Words
// capitalizes each blank-separated word, so "aa bb" becomes "Aa Bb".
TEST(CellCommands, ProperStringsScopes) {
    const Lines in{"aa bb,cc dd,ee", "ff,gg,hh,ii"};
    auto proper = [](ColumnScope columns, RowScope rows = RowScope::allRows()) -> Command {
        return [=](CsvDocument& d, OperationContext& c) {
            ProperOptions o;
            o.letterCase = LetterCase::Words;
            o.columns = columns;
            o.rows = rows;
            return ProperStrings(d, o, kUtf8, kDefaults, c);
        };
    };
    runCases({
        // every field of the record, also one beyond the grid's columns
        {"all columns", in, proper(ColumnScope::allColumns()), {"Aa Bb,Cc Dd,Ee", "Ff,Gg,Hh,Ii"}},
        {"checked columns", in, proper(checked({false, true, false})), {"aa bb,Cc Dd,ee", "ff,Gg,hh,ii"}},
        {"selected rows", in, proper(ColumnScope::allColumns(), RowScope::selectedRows({1}, RowScope::Walk::Collecting)),
         {"aa bb,cc dd,ee", "Ff,Gg,Hh,Ii"}},
    });
}

// Grid-column commands rejoin each record to the three grid columns. The five-field record loses
// "4,5" whenever it is rewritten. The two-field record "00,1" is listed as row 3 by every command
// that needs column 2.
TEST(CellCommands, GridColumnCommands) {
    // Three grid columns; the second record has five fields and the third lacks one.
    const Lines in{"007,abc,x", "0a,bcd,y,4,5", "00,1"};
    runCases({
        {"delete first 2 of checked column 2", in,
         [](CsvDocument& d, OperationContext& c) {
             // Cutting the first 2 characters of column 1 turns "abc" into "c" and "bcd" into "d".
             // Columns 0 and 2 come back unchanged.
             return DeleteCharacters(d, checked({false, true, false}), CutEnd::First, 2, kUtf8, kDefaults, c);
         },
         {"007,c,x", "0a,d,y", "00,1"}, {"Row 3: 00,1"}},
        {"delete last 1 of all columns", in,
         [](CsvDocument& d, OperationContext& c) {
             // Cutting the last character of every column turns "007,abc,x" into "00,ab,". The
             // one-character field "x" becomes empty but its separator stays.
             return DeleteCharacters(d, ColumnScope::allColumns(), CutEnd::Last, 1, kUtf8, kDefaults, c);
         },
         {"00,ab,", "0,bc,", "00,1"}, {"Row 3: 00,1"}},
        {"delete leading zeros", in,
         [](CsvDocument& d, OperationContext& c) {
             // Only leading '0' characters are stripped: "007" becomes "7" and "0a" becomes "a".
             // The short record still comes back unchanged.
             return DeleteLeadingZerosIn(d, ColumnScope::allColumns(), kDefaults, c);
         },
         {"7,abc,x", "a,bcd,y", "00,1"}, {"Row 3: 00,1"}},
        {"delete leading zeros, none checked: every record rejoined", in,
         [](CsvDocument& d, OperationContext& c) { return DeleteLeadingZerosIn(d, checked({}), kDefaults, c); },
         {"007,abc,x", "0a,bcd,y", "00,1"}, {"Row 3: 00,1"}},
        {"add zeros, all columns: a short record is left and listed", in,
         [](CsvDocument& d, OperationContext& c) {
             // Padding to width 3 turns "x" into "00x" and "0a" into "00a". "007" and "abc"
             // already have three characters. With all columns chosen, a record that lacks one is
             // left whole.
             return AddLeadingZerosIn(d, ColumnScope::allColumns(), 3, kUtf8, kDefaults, c);
         },
         {"007,abc,00x", "00a,bcd,00y", "00,1"}, {"Row 3: 00,1"}},
        {"add zeros, checked: a short record keeps the fields it has", in,
         [](CsvDocument& d, OperationContext& c) {
             // Here the short record gets column 0 padded, "00" to "000", even though column 2 is
             // missing. It is still listed as short.
             return AddLeadingZerosIn(d, checked({true, false, true}), 3, kUtf8, kDefaults, c);
         },
         {"007,abc,00x", "00a,bcd,00y", "000,1"}, {"Row 3: 00,1"}},
        {"add zeros, none checked: the frame only", in,
         [](CsvDocument& d, OperationContext& c) {
             // With no column checked, nothing is rewritten: the five-field record keeps all its
             // fields and no error line is written.
             return AddLeadingZerosIn(d, checked({false, false, false}), 3, kUtf8, kDefaults, c);
         },
         in},
    });
}

// The two commands handle a stop in different ways, as the inline comments show. A stop at record
// 1 of the prefix command rolls back everything. A stop at record 2 of the padding command keeps
// records 0 and 1 padded to width 2.
TEST(CellCommands, StopEffects) {
    // "Stopped by User": everything undone, the modified flag as before.
    CsvDocument doc;
    openLines(doc, {"a", "b", "c"});
    StopAt half(1);
    RewriteResult r = AddPrefixOrSuffix(doc, 0, "X", true, RowScope::allRows(), kDefaults, half);
    EXPECT_EQ(r.stopText, kStoppedUndone);
    EXPECT_EQ(lines(doc), (Lines{"a", "b", "c"}));
    EXPECT_FALSE(doc.Modified);

    // "Proccess stopped by user": the records done keep their change.
    StopAt again(2);
    r = AddLeadingZerosIn(doc, ColumnScope::allColumns(), 2, kUtf8, kDefaults, again);
    EXPECT_EQ(r.stopText, kStoppedKeptDone);
    EXPECT_EQ(lines(doc), (Lines{"0a", "0b", "c"}));
    EXPECT_TRUE(doc.Modified);
    // Undo after a stop that kept its changes still restores the text as it was before the
    // command.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(lines(doc), (Lines{"a", "b", "c"}));
}

// These commands work on the whole record text and not on fields. So a search text that contains a
// quote matches the raw quote characters, as in the second case, where `a"` is replaced and the
// field's closing quote goes with it. Ignoring case applies to multi-byte UTF-8 letters as well.
// The two conversion cases are inverses of each other on the same bytes.
TEST(CellCommands, WholeTextCommands) {
    runCases({
        {"replace, ignoring case", {"Aa,ab"},
         [](CsvDocument& d, OperationContext& c) { return GlobalReplace(d, "a", "b", false, kUtf8, c); },
         {"bb,bb"}},
        {"replace, case sensitive, quotes included", {"Aa,\"a\""},
         [](CsvDocument& d, OperationContext& c) { return GlobalReplace(d, "a\"", "b", true, kUtf8, c); },
         {"Aa,\"b"}},
        {"replace, ignoring the case of UTF-8 letters", {"\xC3\x84pfel,\xC3\xA4"},
         [](CsvDocument& d, OperationContext& c) { return GlobalReplace(d, "\xC3\xA4", "ae", false, kUtf8, c); },
         {"aepfel,ae"}},
        {"OEM -> ANSI", {"\x84,\x94\x81"},
         [](CsvDocument& d, OperationContext& c) { return ConvertOemToAnsi(d, c); }, {"\xE4,\xF6\xFC"}},
        {"ANSI -> OEM", {"\xE4,\xF6\xFC"},
         [](CsvDocument& d, OperationContext& c) { return ConvertAnsiToOem(d, c); }, {"\x84,\x94\x81"}},
    });
}

// The captions come from record 0, so converting the text must also rebuild ColumnCaptions from
// the converted record.
TEST(CellCommands, OemToAnsiRecaptions) {
    CsvDocument doc;
    doc.UseStartRowAsCaptions = true;
    openLines(doc, {"K\x84se,x", "1,2"});
    SilentContext context;
    ConvertOemToAnsi(doc, context);
    EXPECT_EQ(doc.ColumnCaptions, (Lines{"K\xE4se", "x"}));
}

// The width is taken only when exactly one column is checked; two checked columns or allColumns
// give 1. The scan stops at "c", which lacks column 1, so the longer last record is never read.
// Under UTF-8 the longest field read is "xxxx y", with 6 characters.
TEST(CellCommands, FieldWidthOfTheOneCheckedColumn) {
    CsvDocument doc;
    openLines(doc, {"a,\xC3\xA4\xC3\xB6\xC3\xBC", "b,xxxx y", "c", "d,longer than all"});
    SilentContext context;
    // the scan ends at the record that lacks the column
    EXPECT_EQ(GetZerosFieldWidth(doc, checked({false, true}), kUtf8, context), 6u);
    EXPECT_EQ(GetZerosFieldWidth(doc, checked({true, true}), kUtf8, context), 1u);
    EXPECT_EQ(GetZerosFieldWidth(doc, ColumnScope::allColumns(), kUtf8, context), 1u);
    // Under code page 1252 each byte is one character, so the six-byte first field also counts 6,
    // and shortest and longest both come out as 6.
    const ColumnMeasure m = MeasureColumn(doc, 1, *Encoding::codePage(1252), context);
    EXPECT_EQ(m.shortest, 6u);
    EXPECT_EQ(m.longest, 6u);
    // A stop requested before the first record makes the width query return nullopt instead of a
    // number.
    StopAt stop(0);
    EXPECT_EQ(GetZerosFieldWidth(doc, checked({false, true}), kUtf8, stop), std::nullopt);

    // With no records at all, shortest stays at 500000 and longest at 0, so here shortest is
    // greater than longest.
    CsvDocument empty;
    const ColumnMeasure none = MeasureColumn(empty, 0, kUtf8, context);
    EXPECT_EQ(none.shortest, 500000u);
    EXPECT_EQ(none.longest, 0u);
}

}  // namespace
}  // namespace rivel
