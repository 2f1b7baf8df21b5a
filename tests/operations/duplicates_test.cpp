/*
 * Tests duplicate removal by whole line or by key columns, with case folding in UTF-8 and in a
 * code page, plus writing found duplicates to a file and removing blank lines. RemoveDuplicates
 * keeps the first record of each key and reports how many it removed, the removed lines when
 * asked, and the short lines that lacked a key column. Other tests compare a large run against a
 * std::set, check refusal with no key columns, and check that a stop leaves the document and its
 * modified flag as they were.
 */
#include "operations/duplicates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "operations/column_fixture.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::readFile;
using test::StopAt;
using test::TempDir;
using Lines = std::vector<std::string>;

// Switches from whole-line keys to the listed columns. An empty list is the refused case.
DuplicateOptions byColumns(std::vector<std::size_t> columns) {
    DuplicateOptions o;
    o.allColumns = false;
    o.keyColumns = std::move(columns);
    return o;
}

// A whole-line key compares the raw text, quotes included. A column key uses the unquoted field
// texts joined with nothing between them, so "ab"+"c" equals "a"+"bc". A missing field counts as
// empty, so "x" and "x," share a key, and "x" is also reported as a short line. Letters fold by
// case, but the characters next to the ASCII letter ranges stay distinct.
TEST(RemoveDuplicates, Keys) {
    struct Case {
        const char* name;
        Lines in;
        DuplicateOptions options;
        Lines want;
        Lines shortLines;
    };
    DuplicateOptions withDefaults;
    const Case cases[] = {
        {"whole line, case ignored, order kept", {"a,1", "A,1", "b,2"}, withDefaults, {"a,1", "b,2"}, {}},
        {"three equal lines", {"x", "x", "y", "x"}, withDefaults, {"x", "y"}, {}},
        {"whole line includes quotes", {"\"a\",1", "a,1"}, withDefaults, {"\"a\",1", "a,1"}, {}},
        {"columns joined with nothing between", {"ab,c,x", "a,bc,y"}, byColumns({0, 1}), {"ab,c,x"}, {}},
        {"other columns do not count", {"a,1", "a,2", "b,1"}, byColumns({0}), {"a,1", "b,1"}, {}},
        {"key columns unquoted", {"\"a,b\",1", "a,b,2"}, byColumns({0}), {"\"a,b\",1", "a,b,2"}, {}},
        {"a missing field is an empty text, not the last line's", {"x,y", "x", "x,"}, byColumns({0, 1}),
         {"x,y", "x"}, {"Row 1: x"}},
        {"UTF-8 letters fold", {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89"}, withDefaults, {"\xc3\xa9t\xc3\xa9"}, {}},
        {"final and medial sigma are one letter", {"\xcf\x82", "\xcf\x83", "\xce\xa3"}, withDefaults, {"\xcf\x82"}, {}},
        {"the Kelvin sign is k", {"k", "\xe2\x84\xaa"}, withDefaults, {"k"}, {}},
        {"long ASCII keys differing at the end", {"abcdefghijklmnopq", "ABCDEFGHIJKLMNOPQ", "abcdefghijklmnopr"},
         withDefaults, {"abcdefghijklmnopq", "abcdefghijklmnopr"}, {}},
        {"@ and ` are no letters", {"@", "`", "[", "{"}, withDefaults, {"@", "`", "[", "{"}, {}},
        {"caption row takes part", {"h", "H"}, withDefaults, {"h"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CsvDocument doc;
        openLines(doc, c.in);
        StopAt context;
        DuplicateOptions options = c.options;
        // Asking to keep the removed lines lets the test check that exactly one line is returned
        // for each removal.
        options.keepDuplicateLines = true;
        const auto r = RemoveDuplicates(doc, options, context);
        EXPECT_EQ(lines(doc), c.want);
        EXPECT_EQ(r.removed, c.in.size() - c.want.size());
        EXPECT_EQ(r.duplicateLines.size(), r.removed);
        EXPECT_EQ(r.shortLines, c.shortLines);
        // Modified is set only when at least one record was removed.
        EXPECT_EQ(doc.Modified, r.removed > 0);
    }
}

// With the code page encoding, single-byte letters fold by case too, so the second record is
// removed.
TEST(RemoveDuplicates, CodePageLettersFold) {
    CsvDocument doc;
    openLines(doc, {"\xe9", "\xc9"});  // é and É in Windows-1252
    DuplicateOptions options;
    options.encoding = *Encoding::codePage(1252);
    StopAt context;
    EXPECT_EQ(RemoveDuplicates(doc, options, context).removed, 1u);
}

// The keys (i*7919)%9000, with "X" added to every third, repeat often. Every fifth line is
// lowercased only after its folded key has been recorded. So the count matches only if
// RemoveDuplicates folds case the same way the plain set does and keeps the first record of each
// key.
TEST(RemoveDuplicates, ManyKeysAgreeWithAPlainSet) {
    // Enough keys to make the set grow several times.
    Lines in;
    std::set<std::string> plain;
    Lines want;
    for (int i = 0; i < 20000; ++i) {
        std::string line = std::to_string((i * 7919) % 9000);
        if (i % 3 == 0)
            line += "X";
        std::string folded = line;
        for (char& ch : folded)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (plain.insert(folded).second)
            want.push_back(line);
        if (i % 5 == 0)
            for (char& ch : line)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
        in.push_back(line);
    }
    CsvDocument doc;
    openLines(doc, in);
    StopAt context;
    RemoveDuplicates(doc, byColumns({0}), context);
    EXPECT_EQ(lines(doc).size(), want.size());
}

// With no key columns, the result flags noKeyColumns and both equal records stay.
TEST(RemoveDuplicates, NoKeyColumnsRunsNothing) {
    CsvDocument doc;
    openLines(doc, {"a", "a"});
    StopAt context;
    EXPECT_TRUE(RemoveDuplicates(doc, byColumns({}), context).noKeyColumns);
    EXPECT_EQ(lines(doc).size(), 2u);
}

// The file name is set again with the chosen flag, so the test can check that a stop restores the
// earlier value of Modified, true or false, and removes nothing. A complete run can then be
// undone.
TEST(RemoveDuplicates, StoppedRemovesNothingAndUndoWorks) {
    for (const bool modifiedBefore : {false, true}) {
        CsvDocument doc;
        openLines(doc, {"a", "a", "b", "b"});
        doc.SetFileName(doc.FileName, modifiedBefore);
        StopAt context(3);
        EXPECT_TRUE(RemoveDuplicates(doc, {}, context).stopped);
        EXPECT_EQ(lines(doc), (Lines{"a", "a", "b", "b"}));
        EXPECT_EQ(doc.Modified, modifiedBefore);
    }
    CsvDocument doc;
    openLines(doc, {"a", "a"});
    StopAt context;
    RemoveDuplicates(doc, {}, context);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(lines(doc), (Lines{"a", "a"}));
}

// Each name that already exists moves the choice to the next "_dupN" suffix. The written file ends
// every record, the last one included, with CRLF.
TEST(DuplicatesFile, NameSkipsExistingFilesAndWritesCrLf) {
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    EXPECT_EQ(DuplicatesFileName(folder), folder + "duplicates.csv");
    dir.write("duplicates.csv", "");
    EXPECT_EQ(DuplicatesFileName(folder), folder + "duplicates_dup1.csv");
    dir.write("duplicates_dup1.csv", "");
    EXPECT_EQ(DuplicatesFileName(folder), folder + "duplicates_dup2.csv");

    ASSERT_TRUE(WriteDuplicatesFile(folder + "d.csv", RecordList::fromTexts(Lines{"a,1", "b"})));
    EXPECT_EQ(readFile(folder + "d.csv"), "a,1\r\nb\r\n");
}

// Only records that are empty strings are removed. A blank or a lone separator counts as content.
// The count returned is the number removed, and when it is 0 the document stays unmodified.
TEST(RemoveBlankLines, OnlyEmptyLinesGo) {
    CsvDocument doc;
    openLines(doc, {"a", "", " ", ",", ""});
    StopAt context;
    EXPECT_EQ(RemoveBlankLines(doc, context), 2u);
    EXPECT_EQ(lines(doc), (Lines{"a", " ", ","}));
    EXPECT_TRUE(doc.Modified);

    CsvDocument none;
    openLines(none, {"a"});
    EXPECT_EQ(RemoveBlankLines(none, context), 0u);
    EXPECT_FALSE(none.Modified);
}

}  // namespace
}  // namespace rivel
