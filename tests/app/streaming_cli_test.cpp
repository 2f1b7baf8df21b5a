// A command that streams its records must write what the same command writes
// from the loaded document, byte for byte, whatever the chunk size: with chunks
// of a few bytes every line end, quote and field edge meets a chunk's edge.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

// CR LF, a lone CR, a lone LF, an empty line, quotes (doubled, holding the
// separator, left open), spaces to trim, short and long records, leading zeros,
// a date, signs, a last line without its line end.
const std::string kRecords =
    "id,name,\"note\"\r\n"
    "1, a ,\"x,y\"\r"
    "2,b\n"
    "3,\"q\"\"\",z,extra\r\n"
    "\r\n"
    "4,\"open,5\r"
    "\"\",\"\r\n"
    "6,7.5kg,-8\r\n"
    "0012,2026-03-05,+7\r\n"
    "7,\"a;b\",c";

// The error list and messages, without edit-column's time line.
std::string withoutTime(std::string err) {
    // Cuts from "changed in: " up to, but not including, the next line end, so an empty line
    // remains; text without it is returned unchanged.
    if (const auto at = err.find("changed in: "); at != std::string::npos)
        err.erase(at, err.find('\n', at) - at);
    return err;
}

// One command: its name first, then its options, which run() places after the input file.
struct StreamCase {
    const char* name;
    std::vector<std::string> args;  // after FILE
};

// Each case runs once with --no-stream into want.csv and then streamed with six chunk sizes into
// got.csv. Bytes and stderr, apart from the time line, must equal the loaded run's.
TEST(Streaming, SameBytesAsTheLoadedDocument) {
    // The cases mix saves with other line ends, separators and start rows, column and cell edits,
    // filters across a quote, reversed, exact or with empty text, and fixed-width saves, with
    // --show-errors where records lack a column.
    const StreamCase cases[] = {
        {"save unchanged", {"save"}},
        {"save unchanged below head lines", {"save", "--start-row", "3"}},
        {"save unchanged mac", {"save", "--line-end", "mac"}},
        {"save converting", {"save", "--to-sep", ";"}},
        {"save converting, quoted", {"save", "--to-sep", "tab", "--dq"}},
        {"save unix", {"save", "--line-end", "unix"}},
        {"save mac", {"save", "--line-end", "mac", "--to-sep", ";"}},
        {"save dos", {"save", "--line-end", "dos"}},
        {"save below a head line", {"save", "--start-row", "2", "--to-sep", "|"}},
        {"save detected", {"save", "--detect", "--to-sep", ","}},
        {"add column", {"add-column", "--value", "3", "--caption", "Nr", "--increment", "2"}},
        {"delete columns", {"delete-columns", "--columns", "2"}},
        {"delete row numbers", {"delete-row-numbers", "--no-trim"}},
        {"column order", {"column-order", "--order", "3,1,2"}},
        {"copy column", {"copy-column", "--from", "1", "--to", "3", "--show-errors"}},
        {"move column", {"move-column", "--from", "1", "--to", "3", "--show-errors"}},
        {"join columns", {"join-columns", "--first", "1", "--second", "2", "--text", "-"}},
        {"edit column", {"edit-column", "--column", "2", "--value", "v,w", "--show-errors"}},
        {"split at pos", {"split-at-pos", "--column", "3", "--pos", "1"}},
        {"split at numeric", {"split-at-numeric", "--column", "2", "--after", "--signs"}},
        {"split at text", {"split-at-text", "--column", "2", "--text", "a", "--start-row", "2"}},
        {"prefix", {"prefix", "--column", "2", "--value", "p", "--captions"}},
        {"suffix", {"suffix", "--column", "3", "--value", "s,", "--show-errors"}},
        {"prefix and suffix", {"prefix-suffix", "--column", "1", "--prefix", "<", "--suffix", ">"}},
        {"insert chars", {"insert-chars", "--column", "2", "--value", "_", "--pos", "2"}},
        {"move sign", {"move-sign", "--column", "3", "--spaces", "1"}},
        {"trim", {"trim", "--side", "leading"}},
        {"proper", {"proper", "--case", "words", "--columns", "2,3"}},
        {"delete chars", {"delete-chars", "--last", "1"}},
        {"delete zeros", {"delete-zeros"}},
        {"add zeros", {"add-zeros", "--width", "4", "--columns", "1"}},
        {"replace", {"replace", "--search", "a", "--replace", "b"}},
        {"oem to ansi", {"oem-to-ansi"}},
        {"change date", {"change-date", "--columns", "2", "--pattern", "dd.mm.yy", "--order", "ymd"}},
        {"filter contained", {"filter", "--text", "A"}},
        {"filter across a quote", {"filter", "--text", "\",", "--case-sensitive"}},
        {"filter below head lines, captions", {"filter", "--text", "7", "--start-row", "3", "--captions"}},
        {"filter column, untestable listed", {"filter", "--text", "b", "--column", "2", "--exact", "--show-errors"}},
        {"filter reverse", {"filter", "--text", "z", "--column", "3", "--reverse", "--show-errors"}},
        {"filter whole record exact", {"filter", "--text", "7.5KG", "--exact"}},
        {"filter empty text, reverse", {"filter", "--reverse"}},
        {"save fixed, measured", {"save-fixed", "--show-errors"}},
        {"save fixed, measured below head lines", {"save-fixed", "--start-row", "3", "--show-errors"}},
        {"save fixed, widths", {"save-fixed", "--widths", "2,0,4", "--show-errors"}},
        {"save fixed, code page", {"save-fixed", "--code-page", "1252", "--start-row", "2"}},
    };
    TempDir dir;
    const std::string input = dir.write("in.csv", kRecords);
    for (const StreamCase& c : cases) {
        auto run = [&](std::vector<std::string> extra, const std::string& out) {
            // The command name stays first and the input file follows it, ahead of the options,
            // the extra flag and -o.
            std::vector<std::string> args{c.args[0], input};
            args.insert(args.end(), c.args.begin() + 1, c.args.end());
            args.insert(args.end(), extra.begin(), extra.end());
            args.insert(args.end(), {"-o", out});
            return runCli(args);
        };
        // The loaded run is the reference; if it fails, the ASSERT ends the test, as there is
        // nothing to compare.
        const auto want = run({"--no-stream"}, dir.file("want.csv"));
        ASSERT_EQ(want.exitCode, 0) << c.name << ": " << want.err;
        const std::string wantBytes = readFile(dir.file("want.csv"));
        // Chunks of 1, 2, 3, 5 and 13 bytes split kRecords at many places, inside quotes and CR LF
        // pairs included, while 4096 bytes holds the whole file at once.
        for (const char* chunk : {"1", "2", "3", "5", "13", "4096"}) {
            // --chunk-bytes makes the same command read its input in pieces of that many bytes.
            const auto got = run({"--chunk-bytes", chunk}, dir.file("got.csv"));
            EXPECT_EQ(got.exitCode, 0) << c.name << ", chunks of " << chunk << ": " << got.err;
            EXPECT_EQ(readFile(dir.file("got.csv")), wantBytes) << c.name << ", chunks of " << chunk;
            EXPECT_EQ(withoutTime(got.err), withoutTime(want.err)) << c.name << ", chunks of " << chunk;
        }
    }
    // No case may change in.csv, which every run reads.
    EXPECT_EQ(readFile(input), kRecords);
}

// info counts the records as they stream by: the same report as from the loaded file.
TEST(Streaming, InfoCountsTheRecordsOfTheLoadedFile) {
    TempDir dir;
    const std::string input = dir.write("in.csv", kRecords);
    // info's report has a "loaded in: " time line whose value varies between runs, so it is cut
    // before comparing.
    auto withoutTime = [](std::string out) {
        const auto at = out.find("loaded in: ");
        return out.erase(at, out.find('\n', at) - at);
    };
    for (const char* startRow : {"1", "2", "9"}) {
        const auto want = runCli({"info", input, "--start-row", startRow, "--no-stream"});
        ASSERT_EQ(want.exitCode, 0) << want.err;
        for (const char* chunk : {"1", "3", "4096"}) {
            const auto got = runCli({"info", input, "--start-row", startRow, "--chunk-bytes", chunk});
            EXPECT_EQ(withoutTime(got.out), withoutTime(want.out)) << "start row " << startRow << ", chunks of " << chunk;
        }
    }
}

// find prints the row numbers as the records stream by: the same output, messages
// and exit code as from the loaded file, also when nothing matches.
TEST(Streaming, FindPrintsTheRowsOfTheLoadedFile) {
    // The second case looks for quote, comma, quote, which kRecords has only across field edges;
    // the last finds nothing, as kRecords holds no capital A.
    const std::vector<std::vector<std::string>> cases = {
        {"--text", "a"},
        {"--text", "\",\"", "--case-sensitive"},
        {"--text", "4", "--start-row", "2"},
        {"--text", "A", "--case-sensitive"},
    };
    TempDir dir;
    const std::string input = dir.write("in.csv", kRecords);
    for (const auto& c : cases) {
        std::vector<std::string> args{"find", input};
        args.insert(args.end(), c.begin(), c.end());
        auto run = [&](std::vector<std::string> extra) {
            auto all = args;
            all.insert(all.end(), extra.begin(), extra.end());
            return runCli(all);
        };
        const auto want = run({"--no-stream"});
        for (const char* chunk : {"1", "2", "3", "5", "13", "4096"}) {
            const auto got = run({"--chunk-bytes", chunk});
            // Exit code, stdout and stderr must all match, so a search with no hit must fail the
            // same way when streamed.
            EXPECT_EQ(got.exitCode, want.exitCode) << c[1] << ", chunks of " << chunk;
            EXPECT_EQ(got.out, want.out) << c[1] << ", chunks of " << chunk;
            EXPECT_EQ(got.err, want.err) << c[1] << ", chunks of " << chunk;
        }
    }
}

// Files with a byte-order mark or read in another encoding are decoded by the
// loader, and standard output is written as it is: the same bytes either way.
TEST(Streaming, EncodedFilesAndStandardOutput) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> args;  // FILE goes after the first
    };
    const Case cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBFid,name\r\n1,\xC3\xA9\r\n", {"save", "--to-sep", ";", "-o", "OUT"}},
        {"UTF-16 mark", std::string("\xFF\xFEi\0,\0j\0\r\0\n\0" "1\0,\0\xE9\0\r\0\n\0", 22),
         {"edit-column", "--column", "2", "--value", "v", "-o", "OUT"}},
        {"windows-1252", "a,\xE9t\xE9\r\n1,2\r\n", {"save", "--encoding", "windows-1252", "--to-sep", ";", "-o", "OUT"}},
        {"standard output", kRecords, {"delete-columns", "--columns", "1", "-o", "-"}},
    };
    // in.csv is rewritten with each case's bytes, and want.csv and got.csv are reused.
    TempDir dir;
    for (const Case& c : cases) {
        const std::string input = dir.write("in.csv", c.bytes);
        auto run = [&](const char* mode, const std::string& out) {
            // The mode flag goes right after the input file, and the placeholder "OUT" becomes
            // this run's output path.
            std::vector<std::string> args{c.args[0], input, mode};
            for (std::size_t i = 1; i < c.args.size(); ++i)
                args.push_back(c.args[i] == "OUT" ? out : c.args[i]);
            const auto r = runCli(args);
            EXPECT_EQ(r.exitCode, 0) << c.name << " " << mode << ": " << r.err;
            // When the options end in "-o -", the result is what the command printed on stdout;
            // otherwise it is the output file's bytes.
            return c.args.back() == "-" ? r.out : readFile(out);
        };
        const std::string want = run("--no-stream", dir.file("want.csv"));
        // A non-empty reference keeps two empty results from passing as equal.
        EXPECT_FALSE(want.empty()) << c.name;
        EXPECT_EQ(run("--chunk-bytes=3", dir.file("got.csv")), want) << c.name;
    }
}

// Every failure here must exit non-zero and leave out.csv unwritten.
TEST(Streaming, FailuresLeaveNoOutput) {
    TempDir dir;
    const std::string out = dir.file("out.csv");
    // An empty file, a missing file, --start-row 4 on a two-line file and a copy-column onto its
    // own column each exit with 1.
    const auto empty = runCli({"save", dir.write("empty.csv", ""), "--to-sep", ";", "-o", out});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("File is empty"), std::string::npos) << empty.err;
    const auto missing = runCli({"edit-column", dir.file("none.csv"), "--column", "1", "--value", "x", "-o", out});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Error with loading"), std::string::npos) << missing.err;
    const auto pastEnd = runCli({"save", dir.write("two.csv", "a\nb\n"), "--start-row", "4", "-o", out});
    EXPECT_EQ(pastEnd.exitCode, 1);
    const auto refused = runCli({"copy-column", dir.write("f.csv", "a,b\n"), "--from", "1", "--to", "1", "-o", out});
    EXPECT_EQ(refused.exitCode, 1);
    // A filter that cannot write its output reads the records and lists the untestable ones first, as from the loaded file.
    const std::vector<std::string> filter = {"filter", dir.file("f.csv"), "--column", "3", "--show-errors", "-o", dir.path()};
    auto loaded = filter;
    loaded.push_back("--no-stream");
    const auto want = runCli(loaded);
    EXPECT_EQ(want.exitCode, 1);
    EXPECT_NE(want.err.find("Row 1: a,b"), std::string::npos) << want.err;
    const auto got = runCli(filter);
    EXPECT_EQ(got.exitCode, want.exitCode);
    // The streamed run must give the same stderr, listing included, and the same exit code.
    EXPECT_EQ(got.err, want.err);
    EXPECT_FALSE(std::filesystem::exists(out));
    // Only empty.csv, two.csv and f.csv may be in the folder: none.csv was never made, and out.csv
    // must not appear.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);  // no temporary file left
}

}  // namespace
}  // namespace rivel
