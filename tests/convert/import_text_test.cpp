/*
 * Tests the steps that turn text lines into records. These are keeping lines from a start row,
 * inserting separator spaces at marked positions, cutting and splitting fixed-width lines, and
 * reading a typed list of positions. They also cover finishing an import into a document and its
 * target file, rewriting one row of a file, and reading lines with MapTextfile. Both file-writing
 * steps are checked to keep the old file as a backup.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "convert/import_text.h"
#include "convert/map_textfile.h"
#include "files/file_identity.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::TempDir;

RecordList lines(std::vector<std::string> texts) { return RecordList::fromTexts(texts); }

const Encoding kUtf8 = Encoding::utf8();

TEST(ImportDelimited, LinesFromTheStartRowUnchanged) {
    std::vector<std::string> ten;
    for (int i = 1; i <= 10; ++i)
        ten.push_back("r" + std::to_string(i) + ";x");
    const auto r = ImportDelimited(lines(ten), 3, ";");
    ASSERT_EQ(r.error, ImportError::None);
    EXPECT_EQ(r.records.toTexts(), std::vector<std::string>(ten.begin() + 2, ten.end()));
    EXPECT_EQ(r.firstLine, "r3;x");
    EXPECT_EQ(r.separator, ";");
    // Start rows count from 1 up to the line count, so 0 and 11 are both refused with SelectRows.
    EXPECT_EQ(ImportDelimited(lines(ten), 11, ";").error, ImportError::SelectRows);
    EXPECT_EQ(ImportDelimited(lines(ten), 0, ";").error, ImportError::SelectRows);
}

TEST(InsertSeparatorSpaces, TheLinesTakeTheLayoutOfTheMarkedRow) {
    // The positions are the 1-based places of the spaces in "AB CD EF": 3 and 6.
    const auto positions = SpacePositions("  AB CD EF \t", kUtf8);  // trimmed first
    EXPECT_EQ(positions, (std::vector<long long>{3, 6}));
    // Spaces go in at 3 and then at 6, each counted in the line as already widened. So "123456"
    // gives "12 3456", then "12 34 56", and "12" gets one appended space per position.
    const auto r = InsertSeparatorSpaces(lines({"ABCDEF", "123456", "12"}), 1, positions, "AB CD EF", kUtf8);
    ASSERT_EQ(r.error, ImportError::None);
    // A position past the end of a line appends the space.
    EXPECT_EQ(r.records.toTexts(), (std::vector<std::string>{"AB CD EF", "12 34 56", "12  "}));
    EXPECT_EQ(r.separator, " ");
    EXPECT_EQ(r.firstLine, "AB CD EF");
    // Positions count characters: an e acute in UTF-8 is one.
    const auto utf8 = InsertSeparatorSpaces(lines({"\xc3\xa9" "abc"}), 1, {3}, std::nullopt, kUtf8);
    // Position 3 counts the two-byte letter as one character, so the space follows "éa".
    EXPECT_EQ(utf8.records[0], "\xc3\xa9" "a bc");
    EXPECT_EQ(utf8.firstLine, "\xc3\xa9" "a bc");
}

// Each position is a separator's place in the marked text, so the k-th one (from 0) is moved back
// by k + 1: {5, 13} cuts "JohnSmith  NY" after 4 and 11 characters. The last field starts at the
// last cut, which for {4, 3} lies after 1 character, leaving "bcdef".
TEST(CutFixedFields, Positions) {
    struct Case {
        const char* line;
        std::vector<long long> positions;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"JohnSmith  NY", {5, 13}, {"John", "Smith  ", "NY"}},  // marks "John,Smith  ,NY"
        {"abcd", {3, 6}, {"ab", "cd", ""}},          // marks "ab,cd,": the last field is empty
        {"abcdXY", {3, 6}, {"ab", "cd", "XY"}},
        {"abc", {1, 45}, {"", "abc", ""}},            // position 1 leaves nothing before it
        {"abcdef", {4, 3}, {"abc", "", "bcdef"}},     // a count below zero gives an empty field
        {"ab", {10, 20}, {"ab", "", ""}},             // fields beyond the end are empty
    };
    for (const auto& c : cases) {
        const auto got = CutFixedFields(c.line, c.positions, kUtf8);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.fields) << c.line;
    }
}

// Positions are digits separated by single spaces, kept in the order typed. An empty text, a
// doubled, leading or trailing space, a letter and an 11-digit number each give nullopt.
TEST(TemplatePositions, AsTyped) {
    EXPECT_EQ(TemplatePositions("1 45 60 90 100"), (std::vector<long long>{1, 45, 60, 90, 100}));
    EXPECT_EQ(TemplatePositions("12"), (std::vector<long long>{12}));
    EXPECT_EQ(TemplatePositions("20 10"), (std::vector<long long>{20, 10}));  // in the order typed
    for (const char* bad : {"", "1  45", "1 x", " 1", "1 ", "99999999999"})
        EXPECT_EQ(TemplatePositions(bad), std::nullopt) << bad;
}

TEST(SplitFixedFields, TrimsQuotesAndJoins) {
    // MarkedPositions gives the 1-based places of the separator in the marked text, and nullopt
    // when the text holds none.
    const auto marks = MarkedPositions("John,Smith  ,NY", ",", kUtf8);
    ASSERT_TRUE(marks);
    EXPECT_EQ(*marks, (std::vector<long long>{5, 13}));
    EXPECT_EQ(MarkedPositions("no marks", ",", kUtf8), std::nullopt);
    SilentContext context;
    // From row 2 on, each line is cut after 4 and 11 characters and trimmed: "Ann,O Lee  LA" gives
    // "Ann,", "O Lee" and "LA".
    const auto r = SplitFixedFields(lines({"John,Smith  ,NY", "JohnSmith  NY", "Ann,O Lee  LA"}), 2, ",", *marks,
                                    "John,Smith  ,NY", QuoteSettings{}, kUtf8, context);
    ASSERT_EQ(r.error, ImportError::None);
    // A field that holds the separator is quoted.
    EXPECT_EQ(r.records.toTexts(), (std::vector<std::string>{"John,Smith,NY", "\"Ann,\",O Lee,LA"}));
    EXPECT_EQ(r.firstLine, "John,Smith  ,NY");
    EXPECT_TRUE(r.fixedLength);
    EXPECT_EQ(r.positions, *marks);

    // {1, 4} cuts after 0 and 2 characters, so the first field is empty.
    const auto templ = SplitFixedFields(lines({"abcdef"}), 1, ";", {1, 4}, std::nullopt, QuoteSettings{}, kUtf8, context);
    // Each position is moved back by the separators before it: 4 cuts after "ab".
    EXPECT_EQ(templ.records.toTexts(), std::vector<std::string>{";ab;cdef"});
    EXPECT_EQ(templ.firstLine, ";ab;cdef");
    // Empty positions, and a start row past the single line, both end in FixedLength.
    EXPECT_EQ(SplitFixedFields(lines({"a"}), 1, ";", {}, std::nullopt, {}, kUtf8, context).error,
              ImportError::FixedLength);
    EXPECT_EQ(SplitFixedFields(lines({"a"}), 2, ";", {1}, std::nullopt, {}, kUtf8, context).error,
              ImportError::FixedLength);
}

TEST(FinishImport, TheDocumentBecomesTheTargetAndTheTargetIsWritten) {
    TempDir dir;
    const std::string target = dir.write("t.csv", "old\n");
    CsvDocument doc;
    doc.UseStartRowAsCaptions = true;
    doc.HeadLines = lines({"held"});
    doc.HeadLinesHeld = true;
    SilentContext context;
    // Only "abcdXY" lies at or after row 2, and it is cut after 2 and 4 characters into ab, cd and
    // XY.
    auto r = SplitFixedFields(lines({"ab,cd,", "abcdXY"}), 2, ",", {3, 6}, "ab,cd,", {}, kUtf8, context);
    const WriteResult written = FinishImport(doc, target, std::move(r), 1);
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(readFile(target), "ab,cd,XY\r\n");
    // The old target is kept as a backup, with ~ put in front of its extension.
    EXPECT_EQ(readFile(dir.file("t.~csv")), "old\n");
    EXPECT_EQ(doc.FileName, target);
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.HeadLinesHeld);
    EXPECT_EQ(doc.ColumnCount, 3u);
    // The captions are the three fields of the first line "ab,cd,", the last one empty.
    EXPECT_EQ(doc.ColumnCaptions, (std::vector<std::string>{"ab", "cd", ""}));
    EXPECT_TRUE(doc.FixedLengthOrigin);
    EXPECT_EQ(doc.FixedLengthPositions, (std::vector<long long>{3, 6}));
    // The document is the written file: its identity for the save's check and the action log.
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_TRUE(doc.DiskIdentity.sameFileAs(IdentityFromStat(target, st)));

    // A target that cannot be written: the records stay in the document, marked modified.
    auto again = ImportDelimited(lines({"x;y"}), 1, ";");
    // The write fails, yet the delimited result still replaces the fixed-length state, as the
    // checks below show.
    EXPECT_FALSE(FinishImport(doc, dir.file("missing/t.csv"), std::move(again), 1).ok);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.Records[0], "x;y");
    EXPECT_FALSE(doc.FixedLengthOrigin);
    EXPECT_EQ(doc.Separator, ";");
    EXPECT_FALSE(doc.DiskIdentity.known());  // no file holds these records
}

TEST(FixCrippledRow, WritesThroughATemporaryFileAndKeepsABackup) {
    TempDir dir;
    const std::string original = "a,b\nx,y,z\n1,2,3\n";
    const std::string source = dir.write("c.csv", original);
    // A disk that fills half way: the source is untouched and no temporary file is left.
    int calls = 0;
    // The first write stores half the bytes and reports that short count, so a further call is
    // needed. That call fails with ENOSPC, which the result carries.
    const auto half = FixCrippledRow(source, source, 0, "a,b,", 1, [&](int fd, const void* p, std::size_t n) -> ssize_t {
        if (calls++ == 0)
            return ::write(fd, p, n / 2);
        errno = ENOSPC;
        return -1;
    });
    EXPECT_FALSE(half.written.ok);
    EXPECT_EQ(half.written.error, ENOSPC);
    EXPECT_EQ(readFile(source), original);
    // Only c.csv remains: neither a temporary file nor a backup.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    const auto fixed = FixCrippledRow(source, source, 0, "a,b,", 1);
    ASSERT_TRUE(fixed.written.ok);
    // Row 0 is replaced by "a,b,", and each line is written with CR LF.
    EXPECT_EQ(readFile(source), "a,b,\r\nx,y,z\r\n1,2,3\r\n");
    EXPECT_EQ(readFile(dir.file("c.~csv")), original);
    EXPECT_EQ(FixCrippledRow(source, source, 3, "q", 1).error, ImportError::SelectRows);
    // An unreadable source shows up as a nonzero readError.
    EXPECT_NE(FixCrippledRow(dir.file("none.csv"), source, 0, "q", 1).readError, 0);
}

TEST(MapTextfile, ReadLine) {
    TempDir dir;
    MapTextfile map;
    // Open returns 0 on success; a lone CR and a CR LF both end a line.
    EXPECT_EQ(map.Open(dir.write("a.txt", "a\rb\r\nc\x07\td\x1b"), false), 0);
    EXPECT_EQ(map.ReadLine(), "a");
    EXPECT_EQ(map.ReadLine(), "b");
    EXPECT_EQ(map.ReadLine(), "c\td\x1b");  // the bell is dropped, tab and escape stay
    // Past the end, and after Close, ReadLine returns an empty string.
    EXPECT_EQ(map.ReadLine(), "");
    map.Close();
    EXPECT_EQ(map.ReadLine(), "");
    // An empty file fails to open just as a missing one does, both returning -1.
    EXPECT_EQ(map.Open(dir.write("empty.txt", ""), false), -1);
    EXPECT_EQ(map.Open(dir.file("missing.txt"), false), -1);
    EXPECT_FALSE(map.isOpen());
}

}  // namespace
}  // namespace rivel
