// Loading a file and saving it unchanged gives back the same bytes, apart
// from the line ends, which become CR LF after every line (in UTF-16 and UTF-32
// files, CR LF in the file's own code units).
#include <gtest/gtest.h>

#include <filesystem>

#include "core/line_scan.h"
#include "files/load.h"
#include "files/save.h"
#include "support/test_support.h"

namespace rivel {
namespace {

namespace fs = std::filesystem;

std::string withCrLf(const std::string& bytes) {
    std::vector<std::string_view> lines;
    scanLinesReference(bytes.data(), bytes.size(), lines);
    std::string out;
    for (auto l : lines)
        out.append(l).append("\r\n");
    return out;
}

// What an unchanged save writes: the lines with CR LF, in the file's encoding.
std::string savedForm(const std::string& bytes) {
    std::size_t mark = 0;
    const FileEncoding encoding = DetectByteOrderMark(bytes, &mark);
    if (!encoding.isWide())
        return withCrLf(bytes);
    EncodingWriter writer(encoding);
    std::string out;
    writer.put(withCrLf(DecodeToUtf8(std::string_view(bytes).substr(mark), encoding.kind)), out);
    writer.finish(out);
    return out;
}

void expectRoundTrip(const fs::path& file) {
    const std::string original = test::readFile(file.string());
    test::TempDir dir;
    const std::string copy = dir.write("copy.csv", original);
    CsvDocument doc;
    const LoadResult loaded = LoadFile(doc, copy, true);
    if (loaded.outcome == LoadOutcome::Empty) {
        EXPECT_EQ(withCrLf(original), "") << file;
        return;
    }
    ASSERT_EQ(loaded.outcome, LoadOutcome::Loaded) << file;
    SilentContext context;
    ASSERT_EQ(SaveDocument(doc, copy, SaveOptions{}, context).outcome, SaveOutcome::Saved) << file;
    EXPECT_TRUE(test::readFile(copy) == savedForm(original)) << file << " changed on a round trip";
}

TEST(RoundTrip, Fixtures) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(RIVEL_TEST_DATA))
        if (e.is_regular_file()) {
            expectRoundTrip(e.path());
            ++n;
        }
    EXPECT_GE(n, 7);
}

TEST(RoundTrip, Corpus) {
    if (!fs::exists(RIVEL_CORPUS))
        GTEST_SKIP() << "no corpus at " << RIVEL_CORPUS;
    for (const auto& e : fs::directory_iterator(RIVEL_CORPUS)) {
        const auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".csv" || ext == ".tsv"))
            expectRoundTrip(e.path());
    }
}

// A start row above 1 holds lines aside; they are written back in front, in order.
TEST(RoundTrip, HeadLines) {
    test::TempDir dir;
    const std::string path = dir.write("f.csv", "title\r\n\r\na,b\nc,d\n");
    CsvDocument doc;
    doc.StartRow = 3;
    ASSERT_EQ(LoadFile(doc, path, false).outcome, LoadOutcome::Loaded);
    SilentContext context;
    ASSERT_EQ(SaveDocument(doc, path, SaveOptions{}, context).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), "title\r\n\r\na,b\r\nc,d\r\n");
}

}  // namespace
}  // namespace rivel
