#include <gtest/gtest.h>

#include "files/check.h"

namespace rivel {
namespace {

using Texts = std::vector<std::string>;

CsvDocument document(Texts records) {
    CsvDocument doc;
    doc.Records = RecordList::fromTexts(records);
    doc.SetUpColumns("/data/list.csv", doc.Records[0]);
    return doc;
}

// Stops when the pass reaches record `at`.
struct StopAt : OperationContext {
    std::size_t at;
    explicit StopAt(std::size_t k) : OperationContext(true), at(k) {}
    // `done` counts records finished, so StopAt(0) stops before any record and StopAt(2) after the
    // header and the first data record.
    void yield(std::size_t done, std::size_t) override {
        if (done == at)
            requestStop();
    }
};

TEST(Check, ReportsRecordsWithAnotherFieldCount) {
    CsvDocument doc = document({"a,b,c,d", "1,2,3,4", "1,2,3,4", "1,2,3,4", "1,2,3,4", "1,2,3,4", "a,b,c"});
    SilentContext context;
    // The second argument turns repair off; "NOW" is copied as it is into the closing "created at"
    // line.
    const CheckReport r = CheckRecords(doc, false, {}, "NOW", context);
    EXPECT_EQ(r.lines, (Texts{"Found: 1 errors in: /data/list.csv",
                              "(They had less/more columns than the first row which has 4 columns)",
                              "",
                              "line 7: a,b,c [with: 3 columns]",
                              "",
                              "Run [Edit] [Repair CSV File] to repair your file",
                              "",
                              "created at: NOW"}));
    EXPECT_EQ(r.errors, 1u);
    EXPECT_FALSE(doc.Modified);
}

TEST(Check, NoErrors) {
    CsvDocument doc = document({"a,b", "c,d"});
    SilentContext context;
    const CheckReport r = CheckRecords(doc, false, {}, "NOW", context);
    EXPECT_EQ(r.lines, (Texts{"No errors found in: /data/list.csv", "", "created at: NOW"}));
}

TEST(Check, RepairCutsAndPads) {
    CsvDocument doc = document({"x,y,z", "a,b,c,d", "a", "\"p,q\",r", " keep , me ,as is"});
    SilentContext context;
    // Against a three-field header, "a,b,c,d" is cut and "a" padded to "a,,". The quoted "p,q"
    // counts as one field, so that record gains one empty field. The spaced last record already
    // has three fields and stays exactly as written.
    const CheckReport r = CheckRecords(doc, true, {}, "NOW", context);
    // Only the repaired records are joined again (every field through the quoting rule).
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"x,y,z", "a,b,c", "a,,", "\"p,q\",r,", " keep , me ,as is"}));
    EXPECT_EQ(r.lines, (Texts{"Found: 3 errors in: /data/list.csv",
                              "(They had less/more columns than the first row which has 3 columns)",
                              "",
                              "Repaired line 2: a,b,c,d [with: 4 columns]",
                              "Repaired line 3: a [with: 1 columns]",
                              "Repaired line 4: \"p,q\",r [with: 2 columns]",
                              "",
                              "Save your file before you go on",
                              "",
                              "created at: NOW"}));
    EXPECT_TRUE(doc.Modified);
    EXPECT_FALSE(doc.UndoArmed);  // repair takes no undo copy
}

TEST(Check, StoppedPassKeepsWhatWasRepaired) {
    CsvDocument doc = document({"a,b", "1", "2", "3"});
    StopAt context(2);
    const CheckReport r = CheckRecords(doc, true, {}, "NOW", context);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"a,b", "1,", "2", "3"}));
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(r.lines.back(), "Repaired line 2: 1 [with: 1 columns]");  // the report as far as it got
}

TEST(Check, StoppedBeforeTheFirstRecordChangesNothing) {
    CsvDocument doc = document({"a,b", "1"});
    StopAt context(0);
    // A stop before any record leaves an empty report and an unmodified document.
    const CheckReport r = CheckRecords(doc, true, {}, "NOW", context);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_FALSE(doc.Modified);
}

// The row an error-list line names: the second word, a number ended by ":".
TEST(Check, RowNamedInLine) {
    const struct {
        const char* line;
        std::optional<std::size_t> row;
    } cases[] = {
        {"Row 12: a;b;c", 12},
        {"line 7: a,b,c [with: 3 columns]", 7},
        {"Row 3:", 3},
        {"Row 3:x", std::nullopt},        // the word is "3:x"
        {"Repaired line 7: x", std::nullopt},  // second word "line"
        {"Errors found in: x.csv", std::nullopt},
        {"Row :", std::nullopt},
        {"Row -1: x", std::nullopt},
        {"Row 99999999999999999999999: x", std::nullopt},  // too large for a row number
        {"Row", std::nullopt},
        {"", std::nullopt},
        {"\"Row 1: x\" 2: y", 2},  // words are split as records are: the quoted first word is one
    };
    // The number must be all digits, fit a row number and be followed directly by ":" closing the
    // word. In the last case the quoted part is one word, so the second word is "2:".
    for (const auto& c : cases)
        EXPECT_EQ(RowNamedInLine(c.line), c.row) << c.line;
}

}  // namespace
}  // namespace rivel
