// Files stored in UTF-16, UTF-32 or a code page: loaded as UTF-8 records and saved
// back in their own encoding, the same bytes apart from the line ends; the
// characters another encoding cannot hold, listed with their rows and columns.
#include <gtest/gtest.h>

#include "core/operation_context.h"
#include "files/load.h"
#include "files/save.h"
#include "files/unmappable.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using K = FileEncodingKind;
using test::readFile;
using namespace std::string_literals;

// `utf8` (LF line ends) as a file in `encoding`, with its mark.
std::string encoded(std::string_view utf8, FileEncoding encoding) {
    EncodingWriter w(encoding);
    std::string out;
    w.put(utf8, out);
    w.finish(out);
    return out;
}

std::string saveUnix(CsvDocument& doc, const std::string& path) {
    SilentContext context;
    SaveOptions options;
    options.lineEnd = LineEnd::Unix;
    options.backups = 0;
    EXPECT_EQ(SaveDocument(doc, path, options, context).outcome, SaveOutcome::Saved);
    return readFile(path);
}

TEST(FileEncodingLoadSave, WideFilesRoundTripAndAnEditChangesOnlyItsCell) {
    const std::string text = "id,name\n1,caf\xC3\xA9\n2,\"a,b\"\n3,\xF0\x9F\x98\x80 \xC5\xBC\n";
    for (K kind : {K::Utf16LE, K::Utf16BE, K::Utf32LE, K::Utf32BE}) {
        test::TempDir dir;
        const std::string bytes = encoded(text, {kind});
        const std::string path = dir.write("in.csv", bytes);
        CsvDocument doc;
        ASSERT_EQ(LoadFile(doc, path, false).outcome, LoadOutcome::Loaded);
        EXPECT_EQ(doc.SourceEncoding.kind, kind);
        ASSERT_EQ(doc.Records.size(), 4u);
        EXPECT_EQ(doc.Records[1], "1,caf\xC3\xA9");
        EXPECT_EQ(doc.ColumnCount, 2u);
        EXPECT_EQ(saveUnix(doc, dir.file("out.csv")), bytes) << EncodingName({kind});

        doc.Records.set(1, "1,cafe");
        EXPECT_EQ(saveUnix(doc, dir.file("edited.csv")),
                  encoded("id,name\n1,cafe\n2,\"a,b\"\n3,\xF0\x9F\x98\x80 \xC5\xBC\n", {kind}));
    }
}

TEST(FileEncodingLoadSave, ACharacterCutBetweenTwoReadsIsDecodedWhole) {
    // The file is read a MiB at a time after its mark: a four-byte character whose
    // units lie on both sides of a read's end, at every position around it.
    constexpr std::size_t kRead = std::size_t(1) << 20;
    for (K kind : {K::Utf16LE, K::Utf16BE, K::Utf32LE}) {
        const std::size_t unit = kind == K::Utf32LE ? 4 : 2;
        for (std::size_t shift : {0, 1, 2, 3}) {
            const std::string lead(kRead / unit - 3 + shift, 'a');
            const std::string text = lead + "\xF0\x9F\x98\x80\xC5\xBC\nlast";
            test::TempDir dir;
            const ReadLines read = readLines(dir.write("in.csv", encoded(text, {kind})));
            ASSERT_EQ(read.lines.size(), 2u);
            EXPECT_EQ(read.lines[0], lead + "\xF0\x9F\x98\x80\xC5\xBC") << EncodingName({kind}) << " " << shift;
            EXPECT_EQ(read.lines[1], "last");
        }
    }
}

TEST(FileEncodingLoadSave, CorpusUtf16FilesComeBackApartFromTheLastLineEnd) {
    for (const char* name : {"csvkit__test_utf16_little.csv", "csvkit__test_utf16_big.csv", "gen__utf16le_bom.csv"}) {
        const std::string path = std::string(RIVEL_CORPUS) + "/" + name;
        const std::string original = readFile(path);
        if (original.empty())
            GTEST_SKIP() << "no corpus at " << RIVEL_CORPUS;
        CsvDocument doc;
        ASSERT_EQ(LoadFile(doc, path, false).outcome, LoadOutcome::Loaded) << name;
        EXPECT_TRUE(doc.SourceEncoding.isWide()) << name;
        test::TempDir dir;
        SilentContext context;
        SaveOptions options;
        options.backups = 0;
        // The file's own line end, so that only a missing last one can differ.
        options.lineEnd = original.find("\r\0\n"s) != std::string::npos || original.find("\0\r\0\n"s) != std::string::npos
                              ? LineEnd::Normal
                              : LineEnd::Unix;
        ASSERT_EQ(SaveDocument(doc, dir.file("out.csv"), options, context).outcome, SaveOutcome::Saved);
        const std::string saved = readFile(dir.file("out.csv"));
        ASSERT_GE(saved.size(), original.size()) << name;
        EXPECT_EQ(saved.substr(0, original.size()), original) << name;
    }
}

TEST(FileEncodingLoadSave, ACodePageFileReadAsDeclaredIsSavedBackUnchanged) {
    test::TempDir dir;
    // Latin-1 letters and 0x81, a byte windows-1252 leaves undefined.
    const std::string bytes = "name,city\nM\xFCller,K\xF6ln\nx\x81y,\xE9t\xE9\n";
    const std::string path = dir.write("latin1.csv", bytes);
    CsvDocument doc;
    ASSERT_EQ(LoadFile(doc, path, false, FileEncoding{K::CodePage, 1252}).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(doc.Records[1], "M\xC3\xBCller,K\xC3\xB6ln");
    EXPECT_EQ(saveUnix(doc, dir.file("out.csv")), bytes);
    // Read as it is, the same file keeps its bytes too.
    CsvDocument plain;
    ASSERT_EQ(LoadFile(plain, path, false).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(plain.SourceEncoding.kind, K::Utf8);
    EXPECT_EQ(saveUnix(plain, dir.file("plain.csv")), bytes);
}

TEST(FileEncodingLoadSave, UnmappableCharactersAreListedWithRowAndColumn) {
    test::TempDir dir;
    const std::string path = dir.write("u.csv", "a,b,c\nx,\"\xC5\xBC,\xC3\xA9\",y\n\xE2\x82\xAC,z,\xC3\xB1\n");
    CsvDocument doc;
    ASSERT_EQ(LoadFile(doc, path, false).outcome, LoadOutcome::Loaded);
    struct Case {
        FileEncoding target;
        std::vector<std::string> lines;
    } cases[] = {
        {{K::CodePage, 1252}, {"Row 2: column 2: '\xC5\xBC'"}},
        {{K::CodePage, 850}, {"Row 2: column 2: '\xC5\xBC'", "Row 3: column 1: '\xE2\x82\xAC'"}},
        {{K::Utf16LE}, {}},
    };
    for (const Case& c : cases) {
        std::size_t total = 0;
        std::vector<std::string> lines;
        for (const auto& u : FindUnmappable(doc, c.target, 10, &total))
            lines.push_back(UnmappableLine(u));
        EXPECT_EQ(lines, c.lines) << EncodingName(c.target);
        EXPECT_EQ(total, c.lines.size());
    }
    // Written anyway, each becomes "?".
    doc.SourceEncoding = {K::CodePage, 850};
    EXPECT_EQ(saveUnix(doc, dir.file("oem.csv")), "a,b,c\nx,\"?,\x82\",y\n?,z,\xA4\n");
}

}  // namespace
}  // namespace rivel
