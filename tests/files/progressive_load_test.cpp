#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "core/file_encoding.h"
#include "core/line_scan.h"
#include "files/load.h"
#include "files/progressive_load.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using Texts = std::vector<std::string>;
using test::TempDir;

// Lets the reader read only as many slices as the test allows, so the test
// can step the load between slices; a read may be made to fail.
class Gate {
public:
    ssize_t read(int fd, void* buffer, std::size_t size) {
        std::unique_lock lock(mutex_);
        blocked_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return allowed_ > 0 || open_; });
        blocked_ = false;
        if (!open_)
            --allowed_;
        if (failAt_ == 0) {
            errno = EIO;
            return -1;
        }
        --failAt_;
        lock.unlock();
        return ::read(fd, buffer, size);
    }
    void allow(std::size_t slices) {
        std::lock_guard lock(mutex_);
        allowed_ += slices;
        changed_.notify_all();
    }
    // Takes back the slices allowed and not yet read, and waits (a few
    // seconds at most) until the reader waits for the next one, so that what
    // it has read stays put.
    void hold() {
        std::unique_lock lock(mutex_);
        allowed_ = 0;
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return blocked_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void failAfter(std::size_t reads) {
        std::lock_guard lock(mutex_);
        failAt_ = reads;
    }
    BackgroundReadOptions options(std::size_t slice) {
        BackgroundReadOptions o;
        o.sliceBytes = slice;
        o.readCall = [this](int fd, void* b, std::size_t n) { return read(fd, b, n); };
        return o;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t allowed_ = 0;
    std::size_t failAt_ = std::size_t(-1);
    bool open_ = false;
    bool blocked_ = false;  // the reader waits for a slice
};

// Opens the gate when the test leaves its scope (declared after the load, so
// before the load's workers are joined).
struct OpenAtEnd {
    Gate& gate;
    ~OpenAtEnd() { gate.open(); }
};

// Steps `load` until `done` holds, giving the reader one slice at a time.
template <class Done>
bool stepUntil(ProgressiveLoad& load, Gate& gate, Done done) {
    for (int i = 0; i < 20000 && !done(); ++i) {
        gate.allow(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        load.append(1 + std::size_t(i) % 3);  // a few at a time, as a window would between paints
        load.step();
    }
    return done();
}

Texts referenceLines(const std::string& bytes) {
    std::vector<std::string_view> views;
    scanLinesReference(bytes.data(), bytes.size(), views);
    return {views.begin(), views.end()};
}

void prepare(CsvDocument& doc, int startRow) {
    doc.StartRow = startRow;
    doc.UseStartRowAsCaptions = true;
    doc.ChosenSeparator = ",";
}

// Loaded slice by slice and stepped while it comes in, a file ends as the same
// document the plain load gives: records, head lines, separator detected from
// the start row's line, columns and captions. Line ends of every kind fall on
// slice edges (slices of 1, 2, 3 and 5 bytes).
TEST(ProgressiveLoad, EndsWithTheDocumentOfThePlainLoad) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int startRow;
        LoadOutcome outcome;
    } cases[] = {
        {"lf", "a,b\nc,d\ne,f\n", 1, LoadOutcome::Loaded},
        {"crlf_no_last_end", "h1;h2\r\nx;y\r\nz;w", 1, LoadOutcome::Loaded},
        {"lone_cr", "1|2\r3|4\r\r5|6\r", 1, LoadOutcome::Loaded},
        {"mixed_with_blank_lines", "\r\n\na\tb\r\r\nc\td\n\r", 1, LoadOutcome::Loaded},
        {"head_lines_detection_from_start_row", "title line\r\nmade by x\r\nk;v\r\n1;2\r\n3;4\r\n", 3,
         LoadOutcome::Loaded},
        {"start_row_last_line", "a\nb\nc,d", 3, LoadOutcome::Loaded},
        {"start_row_one_past_end", "a\r\nb\r\n", 3, LoadOutcome::Empty},
        {"start_row_beyond_end", "a\r\nb\r\n", 4, LoadOutcome::Failed},
        {"empty_file", "", 1, LoadOutcome::Empty},
        {"only_line_ends", "\r\n\r\n", 1, LoadOutcome::Loaded},
        {"long_file", [] {
             std::string s;
             for (int i = 0; i < 300; ++i)
                 s += "r" + std::to_string(i) + ",\"q\"" + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
             return s;
         }(),
         2, LoadOutcome::Loaded},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write(std::string(c.name) + ".csv", c.bytes);
        CsvDocument plain;
        prepare(plain, c.startRow);
        const LoadResult want = LoadFile(plain, path, true);
        ASSERT_EQ(want.outcome, c.outcome) << c.name;
        if (c.outcome == LoadOutcome::Loaded) {
            Texts lines = referenceLines(c.bytes);
            ASSERT_EQ(plain.Records.toTexts(), Texts(lines.begin() + c.startRow - 1, lines.end())) << c.name;
        }
        for (std::size_t slice : {1, 2, 3, 5}) {
            CsvDocument doc;
            prepare(doc, c.startRow);
            Gate gate;
            ProgressiveLoad load(doc, path, true, std::nullopt, gate.options(slice));
            OpenAtEnd opener{gate};
            ASSERT_TRUE(stepUntil(load, gate, [&] { return load.ended(); })) << c.name;
            const std::string where = std::string(c.name) + ", slices of " + std::to_string(slice);
            EXPECT_EQ(load.result().outcome, want.outcome) << where;
            EXPECT_EQ(load.result().detected, want.detected) << where;
            EXPECT_EQ(doc.Records.toTexts(), plain.Records.toTexts()) << where;
            EXPECT_EQ(doc.HeadLines.toTexts(), plain.HeadLines.toTexts()) << where;
            EXPECT_EQ(doc.HeadLinesHeld, plain.HeadLinesHeld) << where;
            EXPECT_EQ(doc.Separator, plain.Separator) << where;
            EXPECT_EQ(doc.ColumnCount, plain.ColumnCount) << where;
            EXPECT_EQ(doc.ColumnCaptions.toVector(), plain.ColumnCaptions.toVector()) << where;
            EXPECT_EQ(doc.FileName, plain.FileName) << where;
            EXPECT_EQ(doc.LoadSucceeded, plain.LoadSucceeded) << where;
            EXPECT_EQ(doc.EmptyFileLoaded, plain.EmptyFileLoaded) << where;
        }
    }
}

// A document to go back to: loaded, edited (modified, undo copy armed), with
// head lines, its own separator and captions.
struct OldDocument {
    CsvDocument doc;
    explicit OldDocument(const TempDir& dir) {
        prepare(doc, 2);
        EXPECT_EQ(LoadFile(doc, dir.write("old.csv", "head\ncol1|col2\n1|2\n"), true).outcome, LoadOutcome::Loaded);
        doc.TakeUndoCopy();
        doc.Records.set(1, "9|9");
        doc.markModified();
        doc.StartRow = 1;  // the next load starts at row 1
    }
    void expectUnchanged(const std::string& where) {
        EXPECT_EQ(doc.Records.toTexts(), (Texts{"col1|col2", "9|9"})) << where;
        EXPECT_EQ(doc.HeadLines.toTexts(), Texts{"head"}) << where;
        EXPECT_TRUE(doc.HeadLinesHeld) << where;
        EXPECT_EQ(doc.Separator, "|") << where;
        EXPECT_EQ(doc.ChosenSeparator, "|") << where;
        EXPECT_EQ(doc.ColumnCaptions.toVector(), (Texts{"col1", "col2"})) << where;
        EXPECT_TRUE(doc.Modified) << where;
        EXPECT_TRUE(doc.UndoArmed) << where;
        EXPECT_EQ(doc.UndoCopy.toTexts(), (Texts{"col1|col2", "1|2"})) << where;
        EXPECT_NE(doc.FileName.find("old.csv"), std::string::npos) << where;
    }
};

std::string manyLines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "a" + std::to_string(i) + ",b\n";
    return s;
}

// A read that fails after the first records were shown, and a load stopped
// then, put the document back as it was; stopped before anything was shown,
// the document was never touched.
TEST(ProgressiveLoad, FailureOrStopAfterTheFirstScreenRestoresTheDocument) {
    TempDir dir;
    const std::string path = dir.write("new.csv", manyLines(200));
    for (const char* how : {"read_error", "stop_after_shown", "stop_before_shown", "destroyed_while_loading"}) {
        OldDocument old(dir);
        Gate gate;
        const std::string what = how;
        {
            auto load = std::make_unique<ProgressiveLoad>(old.doc, path, true, std::nullopt, gate.options(64));
            OpenAtEnd opener{gate};
            if (what != "stop_before_shown") {
                ASSERT_TRUE(stepUntil(*load, gate, [&] { return load->shown(); })) << how;
                EXPECT_EQ(old.doc.Records[0], "a0,b") << how;
                EXPECT_EQ(old.doc.Separator, ",") << how;
                EXPECT_FALSE(old.doc.UndoArmed) << how;
            }
            if (what == "read_error") {
                gate.hold();
                gate.failAfter(0);  // the next read fails
                ASSERT_TRUE(stepUntil(*load, gate, [&] { return load->ended(); }));
                EXPECT_EQ(load->result().outcome, LoadOutcome::Failed);
                EXPECT_EQ(load->result().error, EIO);
                EXPECT_FALSE(load->stopped());
                EXPECT_FALSE(old.doc.LoadSucceeded);
            } else if (what != "destroyed_while_loading") {
                load->stop();
                EXPECT_TRUE(load->ended()) << how;
                EXPECT_TRUE(load->stopped()) << how;
            }
            gate.open();
            load.reset();
        }
        old.expectUnchanged(how);
    }
}

// The first records are in the document before the rest of the file was read.
TEST(ProgressiveLoad, ShowsTheFirstRecordsBeforeTheRestIsRead) {
    TempDir dir;
    const std::string bytes = manyLines(1000);
    const std::string path = dir.write("big.csv", bytes);
    CsvDocument doc;
    prepare(doc, 1);
    Gate gate;
    ProgressiveLoad load(doc, path, true, std::nullopt, gate.options(100));
    OpenAtEnd opener{gate};
    ASSERT_TRUE(stepUntil(load, gate, [&] { return load.shown(); }));
    gate.hold();
    EXPECT_LT(load.bytesRead(), bytes.size());
    EXPECT_EQ(load.fileSize(), bytes.size());
    EXPECT_LT(doc.Records.size(), 1000u);
    EXPECT_EQ(doc.ColumnCaptions.toVector(), (Texts{"a0", "b"}));
    EXPECT_EQ(doc.FileName, path);
    EXPECT_FALSE(load.ended());
    gate.open();
    EXPECT_EQ(load.finish().outcome, LoadOutcome::Loaded);
    EXPECT_EQ(doc.Records.toTexts(), referenceLines(bytes));
}

// A file cut short by another program while it is read loads what was there:
// the lines of the bytes before the cut.
TEST(ProgressiveLoad, FileTruncatedWhileReadLoadsWhatIsThere) {
    TempDir dir;
    const std::string bytes = manyLines(100);
    const std::string path = dir.write("shrinks.csv", bytes);
    CsvDocument doc;
    prepare(doc, 1);
    Gate gate;
    ProgressiveLoad load(doc, path, false, std::nullopt, gate.options(16));
    OpenAtEnd opener{gate};
    ASSERT_TRUE(stepUntil(load, gate, [&] { return load.shown(); }));
    gate.hold();  // a loaded machine may have left the reader slices it has not read yet
    const std::size_t cut = 301;
    ASSERT_GT(cut, load.bytesRead());
    ASSERT_EQ(::truncate(path.c_str(), off_t(cut)), 0);
    gate.open();
    EXPECT_EQ(load.finish().outcome, LoadOutcome::Loaded);
    EXPECT_EQ(doc.Records.toTexts(), referenceLines(bytes.substr(0, cut)));
}

// The UTF-8 check made beside the read says what checking every line says,
// also when the slices cut a character of several bytes.
TEST(BackgroundRead, FindsWhetherTheLinesAreUtf8) {
    TempDir dir;
    const std::string cases[] = {
        "plain,ascii\r\nlines\n",
        "caf\xC3\xA9,na\xC3\xAFve\n\xE2\x82\xAC 5\r\n\xF0\x9F\x98\x80\r",
        "cut at the line end \xC3\nnext\n",
        "cut at the file end \xE2\x82",
        "a surrogate \xED\xA0\x80\n",
        "a stray continuation \x80 byte\n",
        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
    };
    for (const std::string& bytes : cases) {
        bool want = true;
        for (const std::string& line : referenceLines(bytes))
            want = want && IsValidUtf8(line);
        const std::string path = dir.write("utf8.csv", bytes);
        for (std::size_t slice : {1, 2, 3, 5, 4096}) {
            BackgroundReadOptions options;
            options.sliceBytes = slice;
            options.checkUtf8 = true;
            BackgroundRead read(path, std::nullopt, options);
            read.wait();
            EXPECT_EQ(read.validUtf8(), want) << bytes << ", slices of " << slice;
        }
    }
}

// Lines taken in batches of random sizes while the file is still read (the
// reader kept a few slices ahead or far ahead) come out once each, in file
// order, and waiting() counts exactly those found and not taken.
TEST(BackgroundRead, TakesInBatchesWhileReading) {
    TempDir dir;
    std::mt19937 random(7);
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += "line " + std::to_string(i) + std::string(random() % 12, 'x') + (i % 4 == 0 ? "\r\n" : "\n");
    const std::string path = dir.write("batches.csv", bytes);
    const Texts want = referenceLines(bytes);
    for (std::size_t ahead : {1, 40}) {  // slices the reader is let on per batch taken
        Gate gate;
        BackgroundRead read(path, std::nullopt, gate.options(64));
        OpenAtEnd opener{gate};
        RecordList taken;
        while (!(read.finished() && read.waiting() == 0)) {
            gate.allow(ahead);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            const std::size_t before = read.waiting();
            const std::size_t most = 1 + random() % 60;
            const std::size_t got = read.take(taken, most);
            ASSERT_EQ(got, std::min(most, before)) << "ahead " << ahead;  // the reader only adds meanwhile
            ASSERT_GE(read.waiting() + got, before) << "ahead " << ahead;
        }
        EXPECT_EQ(taken.toTexts(), want) << "ahead " << ahead;
    }
}

}  // namespace
}  // namespace rivel
