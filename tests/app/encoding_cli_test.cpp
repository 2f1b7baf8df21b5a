// rivel-cli on files in other encodings: the encoding it reads, characters
// counted the same in UTF-16 as in UTF-8, and the refusal to write characters
// the target encoding cannot hold.
#include <gtest/gtest.h>

#include "core/file_encoding.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

// Encodes UTF-8 text to UTF-16LE with the library's writer. put appends the encoded text to out
// and finish is called last on the same buffer, so the result is a complete UTF-16LE file image.
std::string utf16(std::string_view utf8) {
    EncodingWriter w({FileEncodingKind::Utf16LE});
    std::string out;
    w.put(utf8, out);
    w.finish(out);
    return out;
}

// The text contains two-byte characters and a four-byte emoji, which is a surrogate pair in
// UTF-16. Splits and deletions must count it as one character in both encodings.
TEST(EncodingCli, InfoNamesTheEncodingAndSplitsCountCharactersAlike) {
    TempDir dir;
    const std::string text = "\xC5\xBC\xC3\xB3\xC5\x82w,x\n\xF0\x9F\x98\x80" "abc,y\n";  // żółw, 😀abc
    const auto u8 = dir.write("u8.csv", text);
    const auto u16 = dir.write("u16.csv", utf16(text));
    EXPECT_NE(runCli({"info", u16}).out.find("encoding: UTF-16LE\n"), std::string::npos);
    EXPECT_NE(runCli({"info", u8}).out.find("encoding: UTF-8\n"), std::string::npos);

    for (const auto& args : std::vector<std::vector<std::string>>{{"split-at-pos", "--column", "1", "--pos", "2"},
                                                                    {"delete-chars", "--first", "1", "--columns", "1"}}) {
        auto run = [&](const std::string& in, const std::string& out) {
            std::vector<std::string> a = args;
            a.insert(a.end(), {in, "-o", out});
            return runCli(a);
        };
        ASSERT_EQ(run(u8, dir.file("o8.csv")).exitCode, 0) << args[0];
        ASSERT_EQ(run(u16, dir.file("o16.csv")).exitCode, 0) << args[0];
        // The UTF-16 run must equal the UTF-8 run's output re-encoded, which shows that positions
        // count characters, not code units.
        EXPECT_EQ(readFile(dir.file("o16.csv")), utf16(readFile(dir.file("o8.csv")))) << args[0];
    }
}

TEST(EncodingCli, SavingToAnEncodingThatLacksCharactersNeedsConsent) {
    TempDir dir;
    // "é" exists in windows-1252 but "ż" does not.
    const auto f = dir.write("f.csv", "a,b\ncaf\xC3\xA9,\xC5\xBC\n");
    const auto refused = runCli({"save", "--to-encoding", "windows-1252", f, "-o", dir.file("out.csv")});
    EXPECT_EQ(refused.exitCode, 1);
    // The refusal names the row, the column and the character that cannot be written, and exits
    // with 1.
    EXPECT_NE(refused.err.find("Row 2: column 2: '\xC5\xBC'"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(dir.file("out.csv")), "");

    const auto replaced = runCli({"save", "--to-encoding", "windows-1252", "--replace-unmappable", "--line-end", "unix",
                                  f, "-o", dir.file("out.csv")});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    // With --replace-unmappable, "é" becomes byte 0xE9 and "ż" becomes "?".
    EXPECT_EQ(readFile(dir.file("out.csv")), "a,b\ncaf\xE9,?\n");

    const auto wide = runCli({"save", "--to-encoding", "UTF-16BE", "--line-end", "unix", f, "-o", dir.file("w.csv")});
    EXPECT_EQ(wide.exitCode, 0) << wide.err;
    // The UTF-16BE output starts with the byte-order mark FE FF, then "a" as 00 61.
    EXPECT_EQ(readFile(dir.file("w.csv")).substr(0, 6), std::string("\xFE\xFF\0a\0,", 6));

    // Unknown encoding names are usage errors with exit 2, both for writing and for reading.
    EXPECT_EQ(runCli({"save", "--to-encoding", "klingon", f, "-o", dir.file("k.csv")}).exitCode, 2);
    EXPECT_EQ(runCli({"info", "--encoding", "klingon", f}).exitCode, 2);
}

}  // namespace
}  // namespace rivel
