/*
 * Tests for CsvDocument and RecordList: head lines held back before StartRow, column set-up and
 * captions, the separator a set-up takes, undo copies taken whole, by replacing the records or in
 * steps, and RecordList edits whose records share buffers. The Recorder observer logs each
 * notification as a string, so tests can check which events a call sends and in what order. Every
 * test builds its own document, and most set columns up before they change or undo anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/document.h"

namespace rivel {
namespace {

using Texts = std::vector<std::string>;

// Takes the texts by value and builds a RecordList with one record per text.
RecordList lines(Texts texts) { return RecordList::fromTexts(texts); }

// Observer that logs notifications as short strings; group is what it hands back when a set-up
// asks for the separator group.
struct Recorder : DocumentObserver {
    std::vector<std::string> events;
    std::string group = ",";
    // Ignores its argument: whatever group holds becomes the separator of a FromGroup set-up.
    std::string separatorGroupValue(const std::string&) override { return group; }
    void fileNameChanged(const std::string& name, bool modified) override {
        events.push_back("name " + name + (modified ? " *" : ""));
    }
    void columnsSetUp() override { events.push_back("columns"); }
    void undoAvailabilityChanged(bool on) override { events.push_back(on ? "undo on" : "undo off"); }
};

TEST(Document, StartsEmpty) {
    CsvDocument doc;
    EXPECT_EQ(doc.FileName, "[none]");
    EXPECT_FALSE(doc.isOpen());
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.UndoArmed);
    EXPECT_TRUE(doc.Records.empty());
}

TEST(Document, HoldHeadLines) {
    struct Case {
        int startRow;
        std::size_t fileLines;
        bool ok;
        Texts records, head;
    } cases[] = {
        {1, 5, true, {"1", "2", "3", "4", "5"}, {}},
        {3, 5, true, {"3", "4", "5"}, {"1", "2"}},
        {6, 5, true, {}, {"1", "2", "3", "4", "5"}},  // one past the last line: no records
        {7, 5, false, {"1", "2", "3", "4", "5"}, {}},  // beyond: the load fails, Records as read
    };
    // StartRow 3 over five lines moves "1" and "2" to HeadLines, so HeadLineCount is 2; StartRow 7
    // is beyond the file, so HoldHeadLines fails and Records stay as read.
    for (const Case& c : cases) {
        CsvDocument doc;
        doc.StartRow = c.startRow;
        doc.Records = lines({"1", "2", "3", "4", "5"});
        EXPECT_EQ(doc.HoldHeadLines(), c.ok) << c.startRow;
        EXPECT_EQ(doc.Records.toTexts(), c.records) << c.startRow;
        if (c.ok) {
            EXPECT_EQ(doc.HeadLines.toTexts(), c.head) << c.startRow;
            // Lines are held only when StartRow is above 1; StartRow 1 holds none and leaves
            // HeadLinesHeld false.
            EXPECT_EQ(doc.HeadLinesHeld, c.startRow > 1);
            EXPECT_EQ(doc.HeadLineCount, std::size_t(c.startRow - 1));
        }
    }
}

TEST(Document, ColumnSetUpCaptions) {
    struct Case {
        const char* name;
        bool fromStartRow;
        int base;
        std::string firstRecord;
        Texts captions;
    } cases[] = {
        {"generated", false, 1, "a,b,c", {"Column 1", "Column 2", "Column 3"}},
        {"generated_from_zero", false, 0, "a,b", {"Column 0", "Column 1"}},
        {"start_row_trimmed", true, 1, " a , b ", {"a", "b"}},
        {"start_row_quoted", true, 1, "\"x,y\",z", {"x,y", "z"}},
    };
    for (const Case& c : cases) {
        CsvDocument doc;
        doc.UseStartRowAsCaptions = c.fromStartRow;
        doc.CaptionBase = c.base;
        doc.Records = lines({c.firstRecord});
        // SetUpColumns also takes the file name, and the document counts as unmodified afterwards.
        doc.SetUpColumns("/f.csv", doc.Records[0]);
        EXPECT_EQ(doc.ColumnCaptions, c.captions) << c.name;
        EXPECT_EQ(doc.ColumnCount, c.captions.size()) << c.name;
        EXPECT_EQ(doc.FileName, "/f.csv");
        EXPECT_FALSE(doc.Modified);
    }
}

TEST(Document, SetUpColumnsTakesTheSeparatorGroup) {
    Recorder window;
    window.group = ";";
    CsvDocument doc;
    doc.setObserver(&window);
    doc.Records = lines({"a;b,c"});
    // With FromGroup the separator comes from the observer: "a;b,c" split on ";" gives "a" and
    // "b,c", two columns.
    doc.SetUpColumns("/f.csv", doc.Records[0], CsvDocument::Separators::FromGroup);
    EXPECT_EQ(doc.Separator, ";");
    EXPECT_EQ(doc.ChosenSeparator, ";");
    EXPECT_EQ(doc.ColumnCount, 2u);
    // The columns event comes before the file name event.
    EXPECT_EQ(window.events, (Texts{"columns", "name /f.csv"}));
}

// Another separator chosen but not applied yet: undo and column changes keep
// splitting the records with the one they are written in.
TEST(Document, SetUpAfterAChangeKeepsTheSeparator_ChosenNotApplied) {
    Recorder window;
    CsvDocument doc;
    doc.setObserver(&window);
    doc.Records = lines({"a,b;c", "d,e"});
    doc.SetUpColumns("/f.csv", doc.Records[0], CsvDocument::Separators::FromGroup);
    // The group and ChosenSeparator now say ";", but the set-up below is not FromGroup, so it
    // keeps splitting on ",": "a,b;c,x" gives three fields.
    window.group = ";";
    doc.ChosenSeparator = ";";
    doc.TakeUndoCopy();
    doc.Records.set(0, "a,b;c,x");
    doc.SetUpColumns(doc.FileName, doc.Records[0]);
    EXPECT_EQ(doc.Separator, ",");
    EXPECT_EQ(doc.ColumnCount, 3u);
    // Undo sets columns up again from the restored "a,b;c", which still splits on "," into two
    // fields.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Separator, ",");
    EXPECT_EQ(doc.ColumnCount, 2u);
    EXPECT_EQ(doc.ChosenSeparator, ";");  // still waiting for the save that converts
}

TEST(Document, RecaptionKeepsSpacesAndStopsAtMissingField) {
    CsvDocument doc;
    doc.UseStartRowAsCaptions = true;
    doc.Records = lines({" a , b ,c"});
    doc.SetUpColumns("/f.csv", doc.Records[0]);
    EXPECT_EQ(doc.ColumnCaptions, (Texts{"a", "b", "c"}));
    // An empty result means success; recaptioning takes the start row's fields untrimmed, unlike
    // the first set-up.
    EXPECT_FALSE(doc.RecaptionColumns());
    EXPECT_EQ(doc.ColumnCaptions, (Texts{" a ", " b ", "c"}));

    doc.Records.set(0, "x,y");
    // "x,y" has no third field, so recaptioning stops with an error naming column index 2 and
    // leaves the third caption as it was.
    const auto error = doc.RecaptionColumns();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->column, 2u);
    EXPECT_EQ(doc.ColumnCaptions, (Texts{"x", "y", "c"}));  // what changed stays changed

    doc.UseStartRowAsCaptions = false;
    doc.CaptionPrefix = "Veld";
    EXPECT_FALSE(doc.RecaptionColumns());
    // Generated captions are the prefix, a space and a number counted from the default base of 1.
    EXPECT_EQ(doc.ColumnCaptions, (Texts{"Veld 1", "Veld 2", "Veld 3"}));
}

TEST(Document, UndoRestoresOnceAndMarksModified) {
    Recorder window;
    CsvDocument doc;
    doc.setObserver(&window);
    doc.Records = lines({"a,b", "c,d"});
    doc.SetUpColumns("/f.csv", doc.Records[0]);

    // Without a copy taken, Undo returns false and changes nothing.
    EXPECT_FALSE(doc.Undo());  // nothing to undo yet
    doc.TakeUndoCopy();
    doc.Records.set(0, "x,y,z");
    doc.Records.erase(1);
    // Three fields in the new first record give three columns, so the check after Undo shows the
    // columns were set up again.
    doc.SetUpColumns(doc.FileName, doc.Records[0]);
    doc.markModified();
    EXPECT_EQ(doc.ColumnCount, 3u);

    window.events.clear();
    EXPECT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"a,b", "c,d"}));
    EXPECT_EQ(doc.ColumnCount, 2u);
    // After one undo the copy is gone: UndoArmed is false and the observer's last event is "undo
    // off".
    EXPECT_TRUE(doc.Modified);  // the undone state counts as a change
    EXPECT_FALSE(doc.UndoArmed);
    EXPECT_EQ(window.events.back(), "undo off");
    EXPECT_FALSE(doc.Undo());  // the second undo: "Nothing to Undo"
}

TEST(Document, UndoCopySharesBytesAndSurvivesRewrites) {
    CsvDocument doc;
    doc.Records = lines({"one", "two"});
    doc.TakeUndoCopy();
    // The copy holds views of the same bytes, so later rewrites of Records must not touch the
    // buffers it points into.
    EXPECT_EQ(doc.UndoCopy[0].data(), doc.Records[0].data());  // views, not bytes
    for (int i = 0; i < 100000; ++i)
        doc.Records.set(1, "rewritten " + std::to_string(i));
    EXPECT_EQ(doc.UndoCopy.toTexts(), (Texts{"one", "two"}));
    EXPECT_EQ(doc.Records[1], "rewritten 99999");
}

TEST(Document, UndoCopyTakenByReplacingTheRecords) {
    Recorder window;
    CsvDocument doc;
    doc.setObserver(&window);
    doc.Records = lines({"a,b", "c,d"});
    const char* const bytes = doc.Records[0].data();
    doc.TakeUndoCopyReplacing(lines({"b,a"}));
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"b,a"}));
    // The old list is moved into UndoCopy: its first record still points at the bytes read before
    // the call.
    EXPECT_EQ(doc.UndoCopy[0].data(), bytes);  // the old list itself, no copy
    EXPECT_TRUE(doc.UndoArmed);
    EXPECT_EQ(window.events.back(), "undo on");
    EXPECT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"a,b", "c,d"}));
}

// The undo copy taken in steps: whatever order the records are changed in,
// and wherever the changes stop, finishing it gives the copy TakeUndoCopy
// would have taken before the first change (the same views of the same
// bytes), and putting it back gives the records as they were.
TEST(Document, UndoCopyTakenInStepsEqualsTheCopyTakenBefore) {
    const Texts original{"a,b", "c,d", "e,f", "g", "h,i,j", "k,l"};
    // Orders cover forward, backward, repeated indexes (2 three times) and partial sets; every
    // prefix of each order is tried, both finished and undone.
    const std::vector<std::vector<std::size_t>> orders = {
        {}, {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 2, 4, 0, 2, 5}, {5}, {1, 3},
    };
    for (const auto& order : orders) {
        for (std::size_t done = 0; done <= order.size(); ++done) {
            for (const bool finish : {true, false}) {
                Recorder window;
                CsvDocument doc;
                doc.setObserver(&window);
                doc.Records = lines(original);
                doc.SetUpColumns("/f.csv", doc.Records[0]);
                // A stale copy must not leak into the copy grown below.
                doc.TakeUndoCopy();  // an older copy, dropped by the new one
                const std::vector<std::string_view> before = doc.Records.views();
                // Finishing a grown copy must raise the generation by exactly one.
                const std::size_t generation = doc.UndoGeneration;
                // While the copy grows, undo stays unavailable.
                doc.BeginGrowingUndoCopy();
                EXPECT_FALSE(doc.UndoArmed);
                auto fresh = std::make_shared<std::string>("x,y,z");  // as a rewrite's output buffer
                // Records adopts fresh's buffer so that setView can point a record into it, as a
                // rewrite's output would.
                doc.Records.adoptBuffer(fresh);
                for (std::size_t i = 0; i < done; ++i) {
                    // Each record is announced with one past its index before it changes; odd
                    // steps copy new text in with set, even steps point into fresh with setView,
                    // so both kinds of edit are checked.
                    doc.GrowUndoCopy(order[i] + 1);
                    if (i % 2)
                        doc.Records.set(order[i], "changed " + std::to_string(i));
                    else
                        doc.Records.setView(order[i], *fresh);
                }
                const std::string where = "order of " + std::to_string(order.size()) + ", " +
                                          std::to_string(done) + " changed";
                if (finish) {
                    doc.FinishGrowingUndoCopy();
                    EXPECT_TRUE(doc.UndoArmed) << where;
                    EXPECT_EQ(doc.UndoGeneration, generation + 1) << where;
                    EXPECT_EQ(window.events.back(), "undo on") << where;
                    ASSERT_EQ(doc.UndoCopy.size(), before.size()) << where;
                    for (std::size_t r = 0; r < before.size(); ++r)
                        EXPECT_EQ(doc.UndoCopy[r].data(), before[r].data()) << where << ", row " << r;
                    // Dropping Records shows the finished copy owns its bytes: Undo still gives
                    // back the original texts.
                    doc.Records = RecordList();  // the copy keeps its bytes alive on its own
                    EXPECT_TRUE(doc.Undo()) << where;
                } else {
                    // A one-field set-up, so a ColumnCount of 2 afterwards proves UndoGrowingCopy
                    // set columns up again from the restored records.
                    doc.SetUpColumns(doc.FileName, "one");
                    doc.UndoGrowingCopy();
                    EXPECT_FALSE(doc.UndoArmed) << where;
                    EXPECT_EQ(window.events.back(), "undo off") << where;
                    EXPECT_EQ(doc.ColumnCount, 2u) << where;  // set up again from the records put back
                    EXPECT_TRUE(doc.Modified) << where;
                }
                EXPECT_EQ(doc.Records.toTexts(), original) << where;
            }
        }
    }
}

TEST(RecordList, EditsKeepOtherViewsValid) {
    RecordList list = lines({"a", "b", "c"});
    list.insert(1, "x");
    // The pushed record is a view of the list's own first record; it must stay valid while the
    // list grows.
    list.push_back(list[0]);  // a copy of its own record
    list.erase(2);
    EXPECT_EQ(list.toTexts(), (Texts{"a", "x", "c", "a"}));

    RecordList other;
    // Appends records 1 and 2, "x" and "c", sharing their buffers instead of copying, so clearing
    // list leaves them readable.
    other.appendShared(list, 1, 2);
    list.clear();
    EXPECT_EQ(other.toTexts(), (Texts{"x", "c"}));  // the shared buffers live on
    // Appending a list to itself doubles it without invalidating the views being read.
    other.appendShared(other);
    EXPECT_EQ(other.toTexts(), (Texts{"x", "c", "x", "c"}));
}

}  // namespace
}  // namespace rivel
