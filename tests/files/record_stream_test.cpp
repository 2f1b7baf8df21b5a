/*
 * Checks the chunked reading of CSV files. LastLineCut picks where a buffer may be cut without
 * splitting a line. EndsEveryLineWith tells whether bytes already end each line with a given line
 * end. FileRecordStream is held to the lines that scanLines finds in the whole file: each stream
 * reads lines ahead with firstLines, drops head lines with skipLines, then pulls chunks as lines
 * with nextChunk or as raw bytes with nextBytes.
 */
#include "files/record_stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "core/line_scan.h"
#include "support/test_support.h"

namespace rivel {
namespace {

TEST(LastLineCut, OnlyAfterAWholeLineEnd) {
    struct Case {
        std::string bytes;
        bool fileEnds;
        std::size_t want;
    };
    // A CR as the very last byte is a line end only when fileEnds is set. So "a\nb\r" cuts at 2,
    // after the LF, and "a\r" cuts at 0, or at 2 when the file ends there. A CR followed by
    // anything else, as in "a\rb", ends a line and cuts at 2.
    const Case cases[] = {
        {"ab", false, 0},        {"a\r\nb", false, 3}, {"a\nb\r", false, 2}, {"a\r", false, 0},
        {"a\r", true, 2},        {"a\rb", false, 2},   {"\r\n", false, 2},   {"a\r\n\r", false, 3},
        {"", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastLineCut(c.bytes.data(), c.bytes.size(), c.fileEnds), c.want) << "[" << c.bytes << "]";
}

TEST(EndsEveryLineWith, OnlyWhenTheBytesNeedNoChange) {
    struct Case {
        std::string bytes, lineEnd;
        bool want;
    };
    // True only when every line, the last included, ends with exactly lineEnd. "a\r\nb" fails for
    // its unended last line and "a\r\r\n" for the lone CR; empty bytes need no change.
    const Case cases[] = {
        {"", "\r\n", true},         {"a\r\n\r\n", "\r\n", true}, {"a\n", "\r\n", false},
        {"a\r\nb", "\r\n", false}, {"a\r\r\n", "\r\n", false}, {"a\nb\r\n", "\r\n", false},
        {"a\nb\n", "\n", true},     {"a\r\n", "\n", false},    {"a\r", "\r", true},
        {"a\n\r", "\r", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndsEveryLineWith(c.bytes, c.lineEnd), c.want) << "[" << c.bytes << "] with " << c.lineEnd.size();
}

// The records of a stream are the lines of the whole file after the head
// lines, for any chunk size and with the slots reused as the rewrite reuses them.
TEST(FileRecordStream, LinesAsTheWholeFileHasThem) {
    const std::string files[] = {
        "a,b\r\nc\rd\n\ne\r\n\r\r\nlast",
        "\r\n\r\n",
        "one line",
        "x\r",
        "\"q\r\"\n\"",
    };
    test::TempDir dir;
    for (const std::string& bytes : files) {
        const std::string path = dir.write("f.csv", bytes);
        std::vector<std::string_view> views;
        // The expected lines of every case come from scanLines over the whole file, so the stream
        // must agree with it for each head and chunk size.
        scanLines(bytes.data(), bytes.size(), views);
        const std::vector<std::string> all(views.begin(), views.end());
        for (std::size_t head : {0, 1, 2}) {
            for (std::size_t chunk : {1, 2, 3, 7, 100}) {
                FileRecordStream stream(path, chunk);
                const auto first = stream.firstLines(head + 1);
                // The stream gives at most the lines the file has: for "one line" with head 2 it
                // is asked for three lines and returns one.
                EXPECT_EQ(first, std::vector<std::string>(all.begin(), all.begin() + std::min(all.size(), head + 1)));
                stream.skipLines(head);
                std::vector<std::string> got;
                std::vector<std::string_view> lines;
                for (std::size_t c = 0; stream.nextChunk(c % 3, lines); ++c) {
                    got.insert(got.end(), lines.begin(), lines.end());
                    lines.clear();
                }
                // When the head is longer than the file, nothing is left to stream, so the
                // expected tail clamps the same way.
                const std::vector<std::string> want(all.begin() + std::min(all.size(), head), all.end());
                EXPECT_EQ(got, want) << "[" << bytes << "] head " << head << ", chunks of " << chunk;
                EXPECT_EQ(stream.error(), 0);

                // The chunks' bytes, from the mapped file, hold the same lines;
                // so do those of a stream that reads the file again through that mapping.
                auto linesOfBytes = [&](FileRecordStream& s) {
                    s.firstLines(head + 1);
                    s.skipLines(head);
                    std::vector<std::string> all;
                    std::string_view piece;
                    for (std::size_t c = 0; s.nextBytes(c % 3, piece); ++c) {
                        // Each byte piece is scanned on its own, so the pieces must end on whole
                        // line ends for the lines to match.
                        scanLines(piece.data(), piece.size(), lines);
                        all.insert(all.end(), lines.begin(), lines.end());
                        lines.clear();
                    }
                    EXPECT_EQ(s.error(), 0);
                    return all;
                };
                FileRecordStream bytesStream(path, chunk);
                EXPECT_EQ(linesOfBytes(bytesStream), want) << "bytes of [" << bytes << "] head " << head << ", chunks of " << chunk;
                FileRecordStream again(path, chunk);
                // again takes over the mapping of bytesStream and must still give the same lines.
                again.takeMapping(bytesStream);
                EXPECT_EQ(linesOfBytes(again), want) << "again [" << bytes << "] head " << head << ", chunks of " << chunk;
            }
        }
    }
}

// A mapped file cut short by another program while it is read: the pages past
// its new end read as zeros instead of stopping the program, and the stream
// tells the file changed.
TEST(FileRecordStream, MappedFileCutShortWhileRead) {
    test::TempDir dir;
    std::string bytes;
    // Whole 7-byte records up to 64 KiB gives 9363 records and 65541 bytes, many times the
    // 4096-byte chunk, so much is left to read after the cut.
    while (bytes.size() < 64 * 1024)
        bytes += "a,b,c\r\n";
    const std::string path = dir.write("f.csv", bytes);
    FileRecordStream stream(path, 4096);
    std::string_view piece;
    ASSERT_TRUE(stream.nextBytes(0, piece));
    EXPECT_EQ(piece.substr(0, 7), "a,b,c\r\n");
    ASSERT_EQ(::truncate(path.c_str(), 100), 0);
    std::size_t zeros = 0;
    // Counting resumes at 1 so the slot order continues after the first piece.
    for (std::size_t c = 1; stream.nextBytes(c % 3, piece); ++c)
        zeros += std::size_t(std::count(piece.begin(), piece.end(), '\0'));
    EXPECT_GT(zeros, 0u);
    EXPECT_TRUE(stream.changedSinceOpened());
}

TEST(FileRecordStream, NoticesAFileChangedWhileRead) {
    test::TempDir dir;
    const std::string path = dir.write("f.csv", "a\nb\n");
    FileRecordStream stream(path, 2);
    stream.firstLines(1);
    EXPECT_FALSE(stream.changedSinceOpened());
    // The temporary stream is flushed and closed at the end of this statement, so the file has
    // grown before the next check.
    std::ofstream(path, std::ios::app) << "c\n";
    EXPECT_TRUE(stream.changedSinceOpened());
}

}  // namespace
}  // namespace rivel
