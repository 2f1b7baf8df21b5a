/*
 * Loads files into a CsvDocument, saves them with SaveDocument, and checks the bytes on disk, the
 * outcome, and what the document holds afterwards. The tests cover line end conventions, head
 * lines held aside by StartRow, and conversion to another separator, including the question asked
 * about short records. They also cover backup names and numbering, failed writes that must leave
 * the old file, links, permissions and saving under a new name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "files/load.h"
#include "files/save.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using Texts = std::vector<std::string>;
using test::readFile;
using test::TempDir;
namespace fs = std::filesystem;

// Answers the "Errors found, save file?" question and counts how often it was asked.
struct Answering : OperationContext {
    bool answer = true;
    int asked = 0;
    // Any other question fails the test; the reply is whatever answer holds.
    bool ask(Question q) override {
        EXPECT_EQ(q, Question::ErrorsFoundSaveFile);
        ++asked;
        return answer;
    }
};

CsvDocument loaded(const std::string& path, int startRow = 1) {
    CsvDocument doc;
    // StartRow is set before loading, so lines above it are held aside as head lines rather than
    // records.
    doc.StartRow = startRow;
    EXPECT_EQ(LoadFile(doc, path, false).outcome, LoadOutcome::Loaded);
    return doc;
}

SaveResult save(CsvDocument& doc, const std::string& path, LineEnd lineEnd = LineEnd::Normal, int backups = 0) {
    SilentContext context;
    SaveOptions options;
    options.lineEnd = lineEnd;
    options.backups = backups;
    return SaveDocument(doc, path, options, context);
}

Texts filesIn(const TempDir& dir) {
    Texts names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Save, UnchangedFileComesBackWithCrLf) {
    TempDir dir;
    // The input mixes LF, CR LF, a lone CR and an unended last line, along with spaces around a
    // quoted field, doubled quotes and bytes that are not UTF-8. All of it comes back as it was,
    // except that the line ends turn to CR LF.
    const std::string path = dir.write("f.csv", "a, \"b\" ,c\nx\"\"y\r\n\xff\xfe,\xc3\xa9\rlast");
    CsvDocument doc = loaded(path);
    ASSERT_EQ(save(doc, path).outcome, SaveOutcome::Saved);
    EXPECT_EQ(readFile(path), "a, \"b\" ,c\r\nx\"\"y\r\n\xff\xfe,\xc3\xa9\r\nlast\r\n");
    EXPECT_FALSE(doc.Modified);
}

TEST(Save, Conventions) {
    struct Case {
        const char* name;
        LineEnd lineEnd;
        std::string want;
    } cases[] = {
        {"normal", LineEnd::Normal, "head\r\na\r\nb\r\n"},
        {"unix", LineEnd::Unix, "head\na\nb\n"},
        {"mac", LineEnd::Mac, "head\ra\rb\r"},
        {"dos", LineEnd::Dos, "head\r\na\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.write("f.csv", "head\na\nb\n");
        CsvDocument doc = loaded(path, 2);  // the head line is written in front in every convention
        ASSERT_EQ(save(doc, path, c.lineEnd).outcome, SaveOutcome::Saved) << c.name;
        EXPECT_EQ(readFile(path), c.want) << c.name;
        // The line end chosen for the save leaves the records as loaded.
        EXPECT_EQ(doc.Records.toTexts(), (Texts{"a", "b"})) << c.name;
    }
}

TEST(Save, MacAndDosCutRecordsAtTheirLineBreaks) {
    for (LineEnd lineEnd : {LineEnd::Mac, LineEnd::Dos}) {
        TempDir dir;
        const std::string path = dir.write("f.csv", "a\nb\n");
        CsvDocument doc = loaded(path);
        // One record holding an LF and a CR LF becomes three records, x, y and z, each ended by
        // the chosen convention.
        doc.Records.set(0, "x\ny\r\nz");
        doc.markModified();
        ASSERT_EQ(save(doc, path, lineEnd).outcome, SaveOutcome::Saved);
        EXPECT_EQ(doc.Records.toTexts(), (Texts{"x", "y", "z", "b"}));
        EXPECT_EQ(readFile(path), lineEnd == LineEnd::Mac ? "x\ry\rz\rb\r" : "x\r\ny\r\nz\r\nb\r\n");
    }
}

TEST(Save, ConversionToAnotherSeparator) {
    TempDir dir;
    // "b,c" loses its quotes because ';' is not in it. " x " is trimmed to x. "q""z" keeps its
    // quotes and its doubled quote.
    const std::string path = dir.write("f.csv", "a,\"b,c\",d\n\" x \",y,\"q\"\"z\"\n");
    CsvDocument doc = loaded(path);
    doc.ChosenSeparator = ";";
    const SaveResult r = save(doc, path);
    ASSERT_EQ(r.outcome, SaveOutcome::Saved);
    EXPECT_TRUE(r.converted);
    EXPECT_EQ(readFile(path), "a;b,c;d\r\nx;y;\"q\"\"z\"\r\n");
    EXPECT_EQ(doc.Separator, ";");
    // The document takes the converted texts and separator, so it matches the file on disk.
    EXPECT_EQ(doc.Records.toTexts(), (Texts{"a;b,c;d", "x;y;\"q\"\"z\""}));
}

TEST(Save, RewriteOnSaveRejoinsWithTheSameSeparator) {
    TempDir dir;
    const std::string path = dir.write("f.csv", " a , b \n");
    CsvDocument doc = loaded(path);
    doc.RewriteOnSave = true;
    ASSERT_EQ(save(doc, path).outcome, SaveOutcome::Saved);
    // The spaces around each field are trimmed, and the flag is cleared after one save.
    EXPECT_EQ(readFile(path), "a,b\r\n");
    EXPECT_FALSE(doc.RewriteOnSave);
}

TEST(Save, ShortRecordsAskBeforeSaving) {
    for (bool answer : {true, false}) {
        TempDir dir;
        // The first record sets three columns. d,e is short and f,g,h,i is long, but only the
        // short one counts as a conversion error.
        const std::string original = "a,b,c\nd,e\nf,g,h,i\n";
        const std::string path = dir.write("f.csv", original);
        CsvDocument doc = loaded(path);
        doc.ChosenSeparator = ";";
        Answering context;
        context.answer = answer;
        SaveOptions options;
        options.backups = 1;
        const SaveResult r = SaveDocument(doc, path, options, context);
        EXPECT_EQ(context.asked, 1);
        EXPECT_EQ(r.conversionErrors, 1u);
        if (answer) {
            EXPECT_EQ(r.outcome, SaveOutcome::Saved);
            // The short record keeps its two fields; the long one is cut to the columns.
            EXPECT_EQ(readFile(path), "a;b;c\r\nd;e\r\nf;g;h\r\n");
            EXPECT_EQ(readFile(dir.file("f.~csv")), original);
        } else {
            // No: nothing on disk changes and the document keeps its records and separator.
            EXPECT_EQ(r.outcome, SaveOutcome::Declined);
            EXPECT_EQ(readFile(path), original);
            EXPECT_EQ(filesIn(dir), (Texts{"f.csv"}));
            EXPECT_EQ(doc.Records.toTexts(), (Texts{"a,b,c", "d,e", "f,g,h,i"}));
            EXPECT_EQ(doc.Separator, ",");
            // ChosenSeparator is back to ',' although it was set to ';' before the save.
            EXPECT_EQ(doc.ChosenSeparator, ",");
        }
    }
}

TEST(Save, BackupNames) {
    TempDir dir;
    const std::string list = dir.file("list.csv");
    // Backups 0 gives no name. Backups 1 puts ~ before the extension, or adds .~ when there is
    // none. Backups 2 gives the first number, .~1.
    EXPECT_EQ(BackupName(list, 0), "");
    EXPECT_EQ(BackupName(list, 1), dir.file("list.~csv"));
    EXPECT_EQ(BackupName(dir.file("name"), 1), dir.file("name.~"));
    EXPECT_EQ(BackupName(dir.file("name"), 2), dir.file("name.~1"));
    dir.write("list.~csv1", "1");
    dir.write("list.~csv2", "2");
    // With .~csv1 and .~csv2 taken and three allowed, the next number is 3; once 3 is taken too,
    // the unnumbered name is used.
    EXPECT_EQ(BackupName(list, 3), dir.file("list.~csv3"));
    dir.write("list.~csv3", "3");
    EXPECT_EQ(BackupName(list, 3), dir.file("list.~csv"));
}

TEST(Save, BackupKeepsTheOldContent) {
    TempDir dir;
    const std::string path = dir.write("list.csv", "old\n");
    dir.write("list.~csv", "older\n");
    CsvDocument doc = loaded(path);
    doc.Records.set(0, "new");
    const SaveResult r = save(doc, path, LineEnd::Unix, 1);
    ASSERT_EQ(r.outcome, SaveOutcome::Saved);
    EXPECT_EQ(r.backupName, dir.file("list.~csv"));
    EXPECT_EQ(readFile(path), "new\n");
    EXPECT_EQ(readFile(dir.file("list.~csv")), "old\n");
    EXPECT_EQ(filesIn(dir), (Texts{"list.csv", "list.~csv"}));  // no temporary file left behind

    // No backups: only the file.
    doc.Records.set(0, "newer");
    ASSERT_EQ(save(doc, path, LineEnd::Unix, 0).outcome, SaveOutcome::Saved);
    EXPECT_EQ(readFile(dir.file("list.~csv")), "old\n");
}

TEST(Save, NumberedBackups) {
    TempDir dir;
    const std::string path = dir.write("list.csv", "v0\n");
    CsvDocument doc = loaded(path);
    // Each save backs up the content before it: v0 goes to ~csv1, v1 to ~csv2, v2 to ~csv3, and v3
    // to the unnumbered name.
    for (int v = 1; v <= 4; ++v) {
        doc.Records.set(0, "v" + std::to_string(v));
        ASSERT_EQ(save(doc, path, LineEnd::Unix, 3).outcome, SaveOutcome::Saved);
    }
    EXPECT_EQ(readFile(dir.file("list.~csv1")), "v0\n");
    EXPECT_EQ(readFile(dir.file("list.~csv2")), "v1\n");
    EXPECT_EQ(readFile(dir.file("list.~csv3")), "v2\n");
    EXPECT_EQ(readFile(dir.file("list.~csv")), "v3\n");  // all numbered names taken
    EXPECT_EQ(readFile(path), "v4\n");
}

// A disk that fills up half way: the old file must survive whole, nothing else is left behind,
// and the document still counts as changed.
TEST(Save, FailedWriteLeavesTheOldFile) {
    for (int backups : {0, 1}) {
        TempDir dir;
        const std::string path = dir.write("f.csv", "old,content\n");
        CsvDocument doc = loaded(path);
        // About 3 MB of records, several times the 1,000,000 bytes the fake write lets through, so
        // the failure comes part way.
        for (int i = 0; i < 50000; ++i)
            doc.Records.push_back("a fairly long record to fill more than one write buffer " + std::to_string(i));
        doc.markModified();
        std::size_t written = 0;
        SaveOptions options;
        options.backups = backups;
        // Counts the bytes handed to write and fails with ENOSPC on the first call once more than
        // 1,000,000 have gone through.
        options.write = [&](int fd, const void* p, std::size_t n) -> ssize_t {
            if (written > 1000000) {
                errno = ENOSPC;
                return -1;
            }
            written += n;
            return ::write(fd, p, n);
        };
        SilentContext context;
        const SaveResult r = SaveDocument(doc, path, options, context);
        EXPECT_EQ(r.outcome, SaveOutcome::WriteFailed);
        EXPECT_EQ(r.error, ENOSPC);
        EXPECT_EQ(readFile(path), "old,content\n");
        // No other file is left behind, with or without a backup.
        EXPECT_EQ(filesIn(dir), (Texts{"f.csv"}));
        EXPECT_TRUE(doc.Modified);
    }
}

TEST(Save, ReadOnlyFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    const std::string path = dir.write("f.csv", "old\n");
    CsvDocument doc = loaded(path);
    doc.Records.set(0, "new");
    doc.markModified();
    // Read and search but no write, so no new file can be made in the folder.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const SaveResult r = save(doc, path, LineEnd::Normal, 1);
    // Write permission is restored right after the save, before any check, so the folder can still
    // be removed at the end.
    fs::permissions(dir.path(), fs::perms::owner_all);
    // Any outcome but Saved passes; only the file and the document's state are checked.
    EXPECT_NE(r.outcome, SaveOutcome::Saved);
    EXPECT_EQ(readFile(path), "old\n");
    EXPECT_TRUE(doc.Modified);
}

TEST(Save, KeepsPermissionBitsAndFollowsLinks) {
    TempDir dir;
    const std::string target = dir.write("real.csv", "old\n");
    // Mode 0640 on the target, which the save must keep.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = dir.file("link.csv");
    fs::create_symlink(target, link);
    CsvDocument doc = loaded(link);
    doc.Records.set(0, "new");
    ASSERT_EQ(save(doc, link, LineEnd::Unix, 1).outcome, SaveOutcome::Saved);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), "new\n");
    // The backup is named after the link's target, not after the link.
    EXPECT_EQ(readFile(dir.file("real.~csv")), "old\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The document keeps the link's name, not the target's.
    EXPECT_EQ(doc.FileName, link);
}

TEST(Save, SaveAsNewFileTakesItsName) {
    TempDir dir;
    CsvDocument doc = loaded(dir.write("a.csv", "x\n"));
    doc.TakeUndoCopy();
    doc.markModified();
    const std::string other = dir.file("b.csv");
    ASSERT_EQ(save(doc, other, LineEnd::Normal, 1).outcome, SaveOutcome::Saved);
    EXPECT_EQ(doc.FileName, other);
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.UndoArmed);  // a save drops the undo copy
    EXPECT_EQ(readFile(other), "x\r\n");
    EXPECT_EQ(filesIn(dir), (Texts{"a.csv", "b.csv"}));  // nothing to back up for a new file
}

}  // namespace
}  // namespace rivel

namespace rivel {
namespace {

// Root may write into read-only folders, but nobody can create a file in a folder that is not there.
TEST(Save, MissingFolderFailsAndKeepsTheDocument) {
    test::TempDir dir;
    const std::string path = dir.write("f.csv", "a\n");
    CsvDocument doc;
    ASSERT_EQ(LoadFile(doc, path, false).outcome, LoadOutcome::Loaded);
    doc.markModified();
    SilentContext context;
    // The folder of the new path is missing, so the document keeps its old name and stays changed.
    const SaveResult r = SaveDocument(doc, dir.file("gone/f.csv"), SaveOptions{}, context);
    EXPECT_EQ(r.outcome, SaveOutcome::WriteFailed);
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_EQ(doc.FileName, path);
    EXPECT_TRUE(doc.Modified);
}

}  // namespace
}  // namespace rivel

namespace rivel {
namespace {

// A large conversion: the records in order, each joined again, every short
// record counted once.
TEST(Save, LargeConversionKeepsOrderAndCounts) {
    test::TempDir dir;
    std::string bytes, want;
    std::size_t shortRecords = 0;
    for (int i = 0; i < 200000; ++i) {
        // Every seventh record, counting from 0, has only two fields, so 28572 of the 200000 are
        // short. Its quoted field is trimmed and loses its quotes because it holds no ';'.
        if (i % 7 == 0) {
            bytes += std::to_string(i) + ",\" x, y \"\n";
            want += std::to_string(i) + ";x, y\n";
            ++shortRecords;
        } else {
            // Three fields: the spaces around a are trimmed, and "b;c" keeps its quotes because it
            // holds the new separator.
            bytes += std::to_string(i) + ", a ,\"b;c\"\n";
            want += std::to_string(i) + ";a;\"b;c\"\n";
        }
    }
    // The first record sets three columns.
    bytes = "h1,h2,h3\n" + bytes;
    want = "h1;h2;h3\n" + want;
    const std::string path = dir.write("big.csv", bytes);
    CsvDocument doc;
    ASSERT_EQ(LoadFile(doc, path, false).outcome, LoadOutcome::Loaded);
    doc.ChosenSeparator = ";";
    SaveOptions options;
    options.lineEnd = LineEnd::Unix;
    options.backups = 0;
    SilentContext context;
    const SaveResult r = SaveDocument(doc, path, options, context);
    ASSERT_EQ(r.outcome, SaveOutcome::Saved);
    EXPECT_EQ(r.conversionErrors, shortRecords);
    // EXPECT_TRUE keeps a failure from printing both strings of several megabytes.
    EXPECT_TRUE(test::readFile(path) == want);
    // The 200000 generated records plus the header line.
    EXPECT_EQ(doc.Records.size(), 200001u);
    // Index 200000 is the last record, i = 199999. Since 199999 % 7 is 2, it is a full three-field
    // record.
    EXPECT_EQ(doc.Records[200000], "199999;a;\"b;c\"");
}

}  // namespace
}  // namespace rivel
