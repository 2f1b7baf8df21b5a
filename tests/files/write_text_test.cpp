#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/write_text.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::TempDir;

// The text is written as it is: no line end added, none changed, NUL bytes kept.
TEST(WriteText, BytesAsTheyAre) {
    const std::string texts[] = {"", "a", "a\r\nb", "a\nb\n", std::string("n\0l\r", 4),
                                 std::string(3 << 20, 'x') + "tail"};  // longer than one buffer
    for (const std::string& text : texts) {
        TempDir dir;
        const std::string path = dir.write("t.csv", "old\n");
        WriteOptions options;
        options.backups = 1;
        const WriteResult r = WriteText(path, text, options);
        ASSERT_TRUE(r.ok) << text.size();
        EXPECT_EQ(readFile(path), text);
        EXPECT_EQ(readFile(dir.file("t.~csv")), "old\n");
    }
}

// A disk that takes a few bytes at a time still gets the whole text and nothing more.
TEST(WriteText, ShortWrites) {
    TempDir dir;
    const std::string path = dir.file("s.txt");
    WriteOptions options;
    options.write = [](int fd, const void* data, std::size_t size) {
        return ::write(fd, data, std::min<std::size_t>(size, 3));
    };
    ASSERT_TRUE(WriteText(path, "abcdefgh", options).ok);
    EXPECT_EQ(readFile(path), "abcdefgh");
}

// A full disk half way leaves the old file as it was.
TEST(WriteText, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.write("f.txt", "keep");
    WriteOptions options;
    std::size_t taken = 0;
    options.write = [&taken](int fd, const void* data, std::size_t size) -> ssize_t {
        if (taken >= 4) {
            errno = ENOSPC;
            return -1;
        }
        const std::size_t n = std::min<std::size_t>(size, 4 - taken);
        taken += n;
        return ::write(fd, data, n);
    };
    const WriteResult r = WriteText(path, "new content", options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(readFile(path), "keep");
}

}  // namespace
}  // namespace rivel
