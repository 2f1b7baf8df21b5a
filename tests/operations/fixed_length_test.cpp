/*
 * Tests the fixed-length writers. WriteMeasuredFixedFile sizes each column to its longest field
 * plus three, leaving the last column bare, unless widths are given. WriteManagedFixedFile pads
 * each field to a given width. Both skip records that lack a column and list them as "Row n:
 * line". The helpers open a document, write to a temporary file and return the result, the bytes
 * and the listed rows. These are compared against hand-written tables, a one-thread run, streamed
 * input and a plain split-count-pad loop, along with checks of stops, open failures, backups,
 * WidthsFromPositions and FieldManager.
 */
#include "operations/fixed_length.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/record_chunks.h"
#include "files/record_stream.h"

#include "column_fixture.h"
#include "core/new_csv.h"
#include "support/random_records.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::openLines;
using test::readFile;
using test::StopAt;
using test::TempDir;
using Lines = std::vector<std::string>;

// The encoding that the helpers use by default.
const Encoding kUtf8 = Encoding::utf8();

// Bundles the writer's result with the file's bytes and the rows the context listed, so a case can
// check all three.
struct Written {
    FixedWriteResult result;
    std::string bytes;
    Lines errors;
};

// Empty widths mean the writer measures the columns. The file is read back before the temporary
// folder goes out of scope.
Written measured(const Lines& records, const std::vector<std::size_t>& widths = {},
                 const Encoding& encoding = kUtf8) {
    TempDir dir;
    CsvDocument doc;
    openLines(doc, records);
    StopAt context;
    Written w{WriteMeasuredFixedFile(doc, {dir.file("out.txt")}, widths, encoding, context), "", {}};
    w.bytes = readFile(dir.file("out.txt"));
    w.errors = context.errors;
    return w;
}

// Managed counterpart of measured: widths are always given, and a field longer than its width is
// kept whole.
Written managed(const Lines& records, const std::vector<std::size_t>& widths, const Encoding& encoding = kUtf8) {
    TempDir dir;
    CsvDocument doc;
    openLines(doc, records);
    StopAt context;
    Written w{WriteManagedFixedFile(doc, {dir.file("out.txt")}, widths, encoding, context), "", {}};
    w.bytes = readFile(dir.file("out.txt"));
    w.errors = context.errors;
    return w;
}

// First case: column 0's longest field "dd" gives width 5, so "a" gets 4 spaces. Column 1's
// longest field "bbb" gives 6, so "b" gets 5 spaces, and column 2 is written bare.
TEST(FixedLength, MeasuredWriter) {
    const struct {
        const char* name;
        Lines records;
        std::string want;
    } cases[] = {
        {"longest plus three, last column bare", {"a,bbb,c", "dd,b,cc"}, "a    bbb   c\r\ndd   b     cc\r\n"},
        {"fields as held: unquoted, untrimmed", {"\"x,y\", a ,z", "\"q\"\"\",b,"},
         "x,y    a    z\r\nq\"    b     \r\n"},
        {"UTF-8 characters count once", {"\xC3\xA4\xC3\xA4,1", "abc,2"}, "\xC3\xA4\xC3\xA4    1\r\nabc   2\r\n"},
        {"one column", {"abc", "d"}, "abc\r\nd\r\n"},
        {"more fields than columns: only the grid's", {"a,b", "c,d,e"}, "a   b\r\nc   d\r\n"},
    };
    // Every record here has all columns, so the line count equals the record count.
    for (const auto& c : cases) {
        const Written w = measured(c.records);
        EXPECT_EQ(w.bytes, c.want) << c.name;
        EXPECT_EQ(w.result.lines, c.records.size()) << c.name;
    }
    // A code page counts bytes.
    EXPECT_EQ(measured({"\xC3\xA4,1", "a,2"}, {}, *Encoding::codePage(1252)).bytes, "\xC3\xA4   1\r\na    2\r\n");
    // Widths given (a fixed-length import): width + 3, last bare, nothing cut.
    EXPECT_EQ(measured({"abcdef,x,y"}, {2, 1, 5}).bytes, "abcdefx   y\r\n");
}

// Widths past the grid's columns are ignored, and columns without a width get 0. The last column
// is padded here, unlike in the measured writer.
TEST(FixedLength, ManagedWriter) {
    const struct {
        const char* name;
        Lines records;
        std::vector<std::size_t> widths;
        std::string want;
    } cases[] = {
        {"long field kept, last padded", {"abcdef,x"}, {4, 4}, "abcdefx   \r\n"},
        {"a column without a row has width 0", {"ab,c,d"}, {3}, "ab cd\r\n"},
        {"rows beyond the columns are ignored", {"a"}, {2, 9, 9}, "a \r\n"},
        {"UTF-8", {"\xC3\xA4,\xC3\xB6"}, {2, 2}, "\xC3\xA4 \xC3\xB6 \r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(managed(c.records, c.widths).bytes, c.want) << c.name;
}

// "g,h" lacks column 2 and is written by neither writer. The managed writer pads every column to
// 2. The measured writer gets 1 + 3 = 4 and leaves the last column bare.
TEST(FixedLength, RecordsLackingAColumnAreListedNotWritten) {
    const Lines records{"a,b,c", "d,e,f", "g,h", "i,j,k"};
    const Written two = managed(records, {2, 2, 2});
    EXPECT_EQ(two.bytes, "a b c \r\nd e f \r\ni j k \r\n");
    EXPECT_EQ(two.result.failed, 1u);
    EXPECT_EQ(two.errors, (Lines{"Row 3: g,h"}));
    const Written one = measured(records);
    EXPECT_EQ(one.bytes, "a   b   c\r\nd   e   f\r\ni   j   k\r\n");
    EXPECT_EQ(one.errors, (Lines{"Row 3: g,h"}));
}

// Both passes run on record chunks side by side: the widths, the bytes and the
// listed records are those of a run on the calling thread alone.
TEST(FixedLength, ChunksOnWorkersWriteWhatOneThreadWrites) {
    // The pool includes a quoted field holding a separator and a doubled quote, two-byte letters,
    // an empty field and a field with spaces around it.
    const char* const fields[] = {"a", "bbbbbbbbbbbb", "\"q,\"\"x\"", "\xC3\xA4\xC3\xB6", "", " s "};
    std::mt19937 random(11);
    Lines records;
    for (int k = 0; k < 300; ++k) {
        std::string line;
        for (int n = int(random() % 5); n >= 0; --n)  // one to five fields: some lack a column
            line += std::string(n < 4 ? "," : "") + fields[random() % std::size(fields)];
        records.push_back(line);
    }
    records.front() = "1,2,3,4";  // the grid has four columns
    // Each run sets the chunking and then restores the previous setting, so later runs and tests
    // see it unchanged.
    const auto run = [&](RecordChunking chunking) {
        const RecordChunking old = SetRecordChunking(chunking);
        Written w = measured(records);
        Written m = managed(records, {3, 0, 7, 2});
        SetRecordChunking(old);
        return std::pair{w, m};
    };
    const auto [alone, alonePadded] = run({0, 8192, 1 << 20});
    const auto [chunked, chunkedPadded] = run({2, 3, 1 << 20});
    EXPECT_EQ(chunked.bytes, alone.bytes);
    EXPECT_EQ(chunked.errors, alone.errors);
    EXPECT_EQ(chunkedPadded.bytes, alonePadded.bytes);
    EXPECT_EQ(chunkedPadded.errors, alonePadded.errors);
    // The random lines must produce some short records, or the comparison of listed rows above
    // proves nothing.
    EXPECT_FALSE(alone.errors.empty());

    // Stopped at any record, the file holds the lines of the records before it,
    // wherever in its chunk the stop falls.
    for (const std::size_t stopAt : {1, 2, 3, 4, 5, 7, 151, 299}) {
        const RecordChunking old = SetRecordChunking({2, 3, 1 << 20});
        TempDir dir;
        CsvDocument doc;
        openLines(doc, records);
        StopAt stop(stopAt);
        const FixedWriteResult r = WriteManagedFixedFile(doc, {dir.file("out.txt")}, {3, 0, 7, 2}, kUtf8, stop);
        SetRecordChunking(old);
        const std::string bytes = readFile(dir.file("out.txt"));
        EXPECT_TRUE(r.stopped);
        // Every record handled before the stop is either written or listed, so the two counts add
        // up to the stop point.
        EXPECT_EQ(r.lines + r.failed, stopAt);
        // The stopped file is a prefix of the full run's output, and its line ends count only the
        // written lines.
        EXPECT_EQ(bytes, alonePadded.bytes.substr(0, bytes.size())) << "stopped at " << stopAt;
        EXPECT_EQ(std::size_t(std::count(bytes.begin(), bytes.end(), '\n')), r.lines) << "stopped at " << stopAt;
        // The rows listed before the stop are the first r.failed rows listed by the full run, in
        // row order.
        EXPECT_EQ(Lines(alonePadded.errors.begin(), alonePadded.errors.begin() + std::ptrdiff_t(r.failed)), stop.errors);

        // The same records streamed from a file in small chunks, written a chunk at a time: the same stop.
        std::string text;
        for (const std::string& line : records)
            text += line + "\r\n";
        FileRecordStream stream(dir.write("in.csv", text), 64);
        // The managed writer reads the records once, so no function is given to reopen the stream.
        const StreamedRecords streamed{&stream, nullptr};
        StopAt stopStreamed(stopAt);
        const FixedWriteResult s =
            WriteManagedFixedFile(doc, {dir.file("s.txt")}, {3, 0, 7, 2}, kUtf8, stopStreamed, &streamed);
        EXPECT_TRUE(s.stopped);
        EXPECT_EQ(readFile(dir.file("s.txt")), bytes) << "streamed, stopped at " << stopAt;
        EXPECT_EQ(std::pair(s.lines, s.failed), std::pair(r.lines, r.failed)) << "streamed, stopped at " << stopAt;
        EXPECT_EQ(stopStreamed.errors, stop.errors) << "streamed, stopped at " << stopAt;
    }

    // Measured from the streamed file (read twice), on workers: the bytes and the listed records of one thread.
    TempDir dir;
    CsvDocument doc;
    openLines(doc, records);
    std::string text;
    for (const std::string& line : records)
        text += line + "\n";
    const std::string path = dir.write("in.csv", text);
    FileRecordStream first(path, 64);
    std::unique_ptr<FileRecordStream> again;
    // The measured writer reads the records twice. The function opens a fresh stream for the
    // second read, and `again` owns it for the length of the call.
    const StreamedRecords streamed{&first, [&] { return (again = std::make_unique<FileRecordStream>(path, 64)).get(); }};
    const RecordChunking old = SetRecordChunking({2, 3, 1 << 20});
    StopAt context;
    const FixedWriteResult m = WriteMeasuredFixedFile(doc, {dir.file("m.txt")}, {}, kUtf8, context, &streamed);
    SetRecordChunking(old);
    // The bytes must match the one-thread run on the in-memory document.
    EXPECT_EQ(readFile(dir.file("m.txt")), alone.bytes);
    EXPECT_EQ(context.errors, alone.errors);
    EXPECT_EQ(m.failed, alone.result.failed);
}

// The writers against the plain loop (split, count, pad) on random records:
// UTF-8 letters of several bytes, stray bytes, a code page, quotes, separators
// inside quotes, records with fewer fields than columns, long fields.
std::string plainFixed(const Lines& records, const std::string& separator, std::size_t columns,
                       std::vector<std::size_t> widths, const Encoding& encoding, Lines& errors) {
    std::vector<Lines> split;
    for (const std::string& line : records)
        split.push_back(splitReference(line, separator));
    if (widths.empty()) {  // measured: longest + 3, the last column bare
        widths.assign(columns, 0);
        for (const Lines& fields : split)
            for (std::size_t i = 0; i + 1 < columns && fields.size() >= columns; ++i)
                widths[i] = std::max(widths[i], encoding.charCount(fields[i]) + 3);
    }
    // Surplus given widths are dropped and missing ones count as 0, matching the managed writer.
    widths.resize(columns, 0);
    std::string out;
    for (std::size_t k = 0; k < records.size(); ++k) {
        // A short record is listed with its 1-based row and skipped, so the following rows keep
        // their own numbers.
        if (split[k].size() < columns) {
            errors.push_back("Row " + std::to_string(k + 1) + ": " + records[k]);
            continue;
        }
        for (std::size_t i = 0; i < columns; ++i) {
            const std::size_t characters = encoding.charCount(split[k][i]);
            // Widths count characters in the encoding. A field at or past its width gets no
            // padding and is never cut.
            out += split[k][i] + std::string(widths[i] > characters ? widths[i] - characters : 0, ' ');
        }
        out += "\r\n";
    }
    return out;
}

TEST(FixedLength, SameBytesAsThePlainWriter) {
    const Encoding cp1252 = *Encoding::codePage(1252);
    const Lines extra = {"\xC3\xA9", "\xE2\x82\xAC", "\xFF", "\xC3", "\"\"", "0123456789abcdefghijklmnopqrstuvwxyz"};
    for (const char* separator : {",", ";", "\t", ",;"}) {
        for (unsigned round = 0; round < 4; ++round) {
            Lines records = test::randomRecords(round * 7 + unsigned(separator[0]), 150, 2 + 3 * round,
                                                separator[1] == 0 ? separator[0] : ',', round % 2 ? extra : Lines{});
            for (const Encoding* encoding : {&kUtf8, &cp1252})
                for (const std::vector<std::size_t>& given :
                     {std::vector<std::size_t>{}, std::vector<std::size_t>{0, 5, 40, 1, 12, 3, 9, 70, 2, 6, 4, 8}}) {
                    TempDir dir;
                    CsvDocument doc;
                    // The document is opened with the same separator that splitReference uses, so
                    // both sides split the records alike.
                    openLines(doc, records, separator);
                    StopAt context;
                    if (given.empty())
                        WriteMeasuredFixedFile(doc, {dir.file("out.txt")}, {}, *encoding, context);
                    else
                        WriteManagedFixedFile(doc, {dir.file("out.txt")}, given, *encoding, context);
                    Lines errors;
                    const std::string want = plainFixed(records, separator, doc.ColumnCount, given, *encoding, errors);
                    EXPECT_EQ(readFile(dir.file("out.txt")), want)
                        << "separator [" << separator << "], round " << round << ", code page "
                        << encoding->codePage() << ", widths " << (given.empty() ? "measured" : "given");
                    EXPECT_EQ(context.errors, errors);
                }
        }
    }
}

// The widths of 1 equal each field's length, so no padding is added and the bytes show exactly
// which lines were written before the stop.
TEST(FixedLength, StopsAndFailures) {
    TempDir dir;
    CsvDocument doc;
    openLines(doc, {"a,b", "c,d", "e,f"});
    StopAt stop(2);
    FixedWriteResult r = WriteManagedFixedFile(doc, {dir.file("out.txt")}, {1, 1}, kUtf8, stop);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.stopText, "Stopped by user");
    EXPECT_EQ(readFile(dir.file("out.txt")), "ab\r\ncd\r\n");  // the lines written so far stay

    SilentContext context;
    // An open failure reports opened false and the shared kCannotOpenFile message.
    r = WriteManagedFixedFile(doc, {dir.file("no/such/folder/out.txt")}, {1, 1}, kUtf8, context);
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.message, kCannotOpenFile);

    // An existing file is copied to its backup first.
    const std::string target = dir.write("list.txt", "old");
    r = WriteManagedFixedFile(doc, {target, 1}, {1, 1}, kUtf8, context);
    // The backup name puts "~" before the extension: list.txt becomes list.~txt.
    EXPECT_EQ(r.backupName, dir.file("list.~txt"));
    EXPECT_EQ(readFile(dir.file("list.~txt")), "old");
    EXPECT_EQ(readFile(target), "ab\r\ncd\r\nef\r\n");
}

TEST(FixedLength, WidthsFromImportPositions) {
    // The first width is the first position, and each later width is the gap to the one before: 10
    // - 4 = 6 and 12 - 10 = 2.
    EXPECT_EQ(WidthsFromPositions({4, 10, 12}), (std::vector<std::size_t>{4, 6, 2}));
    EXPECT_TRUE(WidthsFromPositions({}).empty());
}

// With captions on, the rows take their captions from the first line. build gives one row per
// column at width 65 and clears a pending rebuild.
TEST(FieldManager, BuildAndCommands) {
    CsvDocument doc;
    doc.UseStartRowAsCaptions = true;
    openLines(doc, {"id,name,city", "1,2,3"});
    FieldManager manager;
    manager.requestRebuild();
    manager.build(doc);
    EXPECT_FALSE(manager.rebuildPending());
    ASSERT_EQ(manager.rows().size(), 3u);
    EXPECT_EQ(manager.rows()[1].caption, "name");
    EXPECT_EQ(manager.widths(), (std::vector<std::size_t>{65, 65, 65}));

    manager.setAllWidths(7);
    manager.rows()[1].checked = true;
    manager.setCheckedWidths(2);
    EXPECT_EQ(manager.widths(), (std::vector<std::size_t>{7, 2, 7}));
    // After the reverse, rows 0 and 2 are checked and row 1 is not, so only those two become 4.
    manager.reverseSelection();
    manager.setCheckedWidths(4);
    EXPECT_EQ(manager.widths(), (std::vector<std::size_t>{4, 2, 4}));

    manager.build(doc);  // widths back to 65, no check marks
    EXPECT_EQ(manager.widths(), (std::vector<std::size_t>{65, 65, 65}));
    EXPECT_FALSE(manager.rows()[0].checked);
}

}  // namespace
}  // namespace rivel
