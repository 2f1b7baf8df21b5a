// rivel-cli run: a script's lines on one loaded document give the bytes of
// the same lines run one by one with a file in between, and of the script run by sh.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/shell_words.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

// Holds what the command lists act on: a quoted field with a comma, doubled quotes, spaces around
// a city, signed and zero-padded numbers, two date forms, an empty line, row 6 repeating row 3,
// and a short last row "4,short".
const std::string kInput =
    "id,name,city,amount,day\r\n"
    "1,\"Doe, John\",Oslo-North,+12,03.04.2024\r\n"
    "2,ann smith,Bergen,007,1.2.99\r\n"
    "\r\n"
    "3,\"Ann \"\"A\"\" Smith\", Trondheim ,-5,31.12.2023\r\n"
    "2,ann smith,Bergen,007,1.2.99\r\n"
    "4,short\r\n";

using Line = std::vector<std::string>;  // a command and its options, without the file

// The lines as a script file: each line gets "$FILE" -o "$FILE".
std::string scriptText(const std::vector<Line>& lines) {
    // set -e makes sh stop at the first failing line, and FILE falls back to unused.csv when the
    // script gets no argument.
    std::string text = "#!/bin/sh\nset -e\nFILE=${1:-'unused.csv'}\n";
    for (const Line& line : lines) {
        text += "rivel-cli";
        // QuoteWord quotes each word so the shell hands rivel-cli the same word back, such as
        // "x,y", " / " or it's "x".
        for (const std::string& word : line)
            text += " " + QuoteWord(word);
        // Each line reads and writes the same "$FILE", the only form the refusal cases below
        // accept.
        text += " \"$FILE\" -o \"$FILE\"\n";
    }
    return text;
}

// The cases cover column, cell-text, record and row commands, repair, a last save, and reading
// options such as --captions, --dq, --start-row and --sep.
TEST(RunCli, ScriptGivesTheBytesOfItsLinesRunOneByOne) {
    TempDir dir;
    const std::string pasted = dir.write("clip.txt", "p1,p2\r\nq1,q2\r\n");
    // Each case lists command lines that must give the same bytes three ways. Its paste-rows line
    // reads the fixed clip file, which a script may name, unlike "$FILE" as an option value.
    const struct {
        const char* name;
        std::vector<Line> lines;
    } cases[] = {
        {"columns",
         {{"add-column", "--value", "0", "--increment", "5", "--caption", "n"},
          {"move-column", "--from", "6", "--to", "1"},
          {"join-columns", "--first", "3", "--second", "4", "--text", " / "},
          {"delete-columns", "--columns", "2"},
          {"column-order", "--order", "2,1,3,4"}}},
        {"row numbers and splits",
         {{"add-row-numbers", "--name", "nr"},
          {"split-at-text", "--column", "4", "--text", "-"},
          {"copy-column", "--from", "1", "--to", "5"},
          {"delete-row-numbers"},
          {"split-at-pos", "--column", "2", "--pos", "3"},
          {"split-at-numeric", "--column", "6", "--signs"}}},
        {"edit column and names",
         {{"edit-column", "--column", "2", "--value", "x,y", "--rows", "2-3"},
          {"insert-column-names", "--prefix", "F"},
          {"edit-column", "--column", "3", "--value", "z"}}},
        {"cell texts",
         {{"prefix", "--column", "2", "--value", ">", "--rows", "1,3"},
          {"suffix", "--column", "3", "--value", "<"},
          {"prefix-suffix", "--column", "1", "--prefix", "[", "--suffix", "]"},
          {"insert-chars", "--column", "2", "--value", "#", "--pos", "2"},
          {"move-sign", "--column", "4", "--spaces", "1"},
          {"trim", "--side", "both"},
          {"proper", "--case", "words", "--columns", "2"},
          {"delete-chars", "--first", "1", "--columns", "3"},
          {"delete-zeros", "--columns", "4"},
          {"add-zeros", "--width", "5", "--columns", "1"}}},
        {"replace, code pages and dates",
         {{"replace", "--search", "ann", "--replace", "Eve's"},
          {"oem-to-ansi"},
          {"ansi-to-oem"},
          {"change-date", "--columns", "5", "--pattern", "yyyy-mm-dd", "--today", "2026-01-01"}}},
        {"records",
         {{"delete-rows", "--rows", "4"},
          {"move-rows", "--rows", "3", "--to", "top"},
          {"edit-cell", "--row", "2", "--col", "2", "--text", "it's \"x\""},
          {"edit-record", "--row", "1", "--fields", "[\"a\",\"b, c\"]"},
          {"insert-record", "--row", "2", "--fields", "[\"i\"]"},
          {"add-record", "--fields", "[\"z\",\"\"]"},
          {"paste-rows", "--from", pasted, "--at", "2", "--below"},
          {"drag-row", "--from", "1", "--to", "4"}}},
        {"rows",
         {{"remove-blank"},
          {"delete-filtered", "--text", "short"},
          {"sort", "--column", "2", "--descending"},
          {"dedupe", "--columns", "2"},
          {"replace-in-column", "--column", "2", "--find", "ann smith", "--with", "Eve"},
          {"global-sort", "--case-insensitive"}}},
        {"repair and a last save", {{"repair"}, {"trim"}, {"save", "--to-sep", ";", "--line-end", "unix"}}},
        {"captions, quoting and a start row",
         {{"add-column", "--value", "v", "--captions", "--dq", "--start-row", "2"},
          {"edit-cell", "--row", "1", "--col", "1", "--text", "h", "--captions", "--start-row", "2"},
          {"trim", "--captions", "--dq", "--dq-empty", "--start-row", "2"}}},
        {"another separator",
         {{"edit-column", "--column", "1", "--value", "a;b", "--sep", ";"},
          {"add-column", "--value", "c", "--sep", ";"}}},
    };
    for (const auto& c : cases) {
        // in.csv, step.csv and shell.csv are rewritten from kInput for every case, since all cases
        // share one TempDir and the earlier case changed step.csv and shell.csv.
        const std::string input = dir.write("in.csv", kInput);
        const std::string script = dir.write("script.sh", scriptText(c.lines));

        // One by one, each line reading the file the line before wrote.
        const std::string step = dir.write("step.csv", kInput);
        // Each line reads and overwrites step.csv, so it sees what the line before wrote; the
        // ASSERT stops the case at the first failing line.
        for (const Line& line : c.lines) {
            Line args = line;
            // Here the file follows the command word, whereas scriptText puts it after the
            // options; both placements must give the same result.
            args.insert(args.begin() + 1, step);
            args.insert(args.end(), {"-o", step});
            const auto r = runCli(args);
            ASSERT_EQ(r.exitCode, 0) << c.name << ": " << line[0] << ": " << r.err;
        }
        // run executes the whole script on the loaded input and writes once to out.csv, so in.csv
        // must keep kInput.
        const auto r = runCli({"run", script, input, "-o", dir.file("out.csv")});
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(readFile(dir.file("out.csv")), readFile(step)) << c.name;
        EXPECT_EQ(readFile(input), kInput) << c.name;

        // sh runs the same script line by line on its argument.
        const std::string viaShell = dir.write("shell.csv", kInput);
        // sh -c gets "sh" as $0, then the folder of the built rivel-cli, the script and the file
        // as $1 to $3. Putting that folder first in PATH makes the script's bare rivel-cli start
        // this build.
        const auto sh = test::runProgram(
            "sh", {"-c", "PATH=\"$1:$PATH\" sh \"$2\" \"$3\"", "sh",
                   std::filesystem::path(RIVEL_CLI).parent_path().string(), script, viaShell});
        ASSERT_EQ(sh.exitCode, 0) << c.name << ": " << sh.err;
        EXPECT_EQ(readFile(viaShell), readFile(step)) << c.name;
    }
}

// Each script breaks one rule of run: only rivel-cli lines without shell characters, known
// commands that change the document in place, "$FILE" as sole input and output and never an option
// value, no --ini or --duplicates-to, one set of reading options, save only last, valid options,
// and at least one rivel-cli line.
TEST(RunCli, RefusesScriptsItCannotRunSafely) {
    TempDir dir;
    const std::string input = dir.write("in.csv", kInput);
    const std::string other = dir.write("other.csv", "x\r\n");
    const struct {
        const char* name;
        std::string script;
        std::string err;
    } cases[] = {
        {"shell syntax", "FILE=a\nrivel-cli trim \"$FILE\" -o \"$FILE\" && rm -f x\n", "line 2: the character '&'"},
        {"not rivel-cli", "FILE=a\ntouch x\n", "line 2: not a rivel-cli command line"},
        {"unknown command", "FILE=a\nrivel-cli frobnicate \"$FILE\" -o \"$FILE\"\n", "line 2: unknown command"},
        {"command that writes elsewhere", "FILE=a\nrivel-cli split-file --column 2 \"$FILE\" -o \"$FILE\"\n",
         "line 2: split-file does not change the document in place"},
        {"export", "FILE=a\nrivel-cli export --to xlsx \"$FILE\" -o \"$FILE\"\n", "line 2: export does not"},
        {"input not the variable", "FILE=a\nrivel-cli trim " + other + " -o \"$FILE\"\n",
         "line 2: a script line reads \"$FILE\""},
        {"output not the variable", "FILE=a\nrivel-cli trim \"$FILE\" -o " + other + "\n",
         "line 2: a script line reads \"$FILE\""},
        {"variable as a value", "FILE=a\nrivel-cli paste-rows --from \"$FILE\" --at 1 \"$FILE\" -o \"$FILE\"\n",
         "line 2: a script line reads"},
        {"settings file", "FILE=a\nrivel-cli trim --ini " + other + " \"$FILE\" -o \"$FILE\"\n",
         "line 2: a script line cannot take --ini"},
        {"duplicates file", "FILE=a\nrivel-cli dedupe --duplicates-to " + other + " \"$FILE\" -o \"$FILE\"\n",
         "line 2: a script line cannot take --duplicates-to"},
        {"read two ways",
         "FILE=a\nrivel-cli trim \"$FILE\" -o \"$FILE\"\n\nrivel-cli trim --sep ';' \"$FILE\" -o \"$FILE\"\n",
         "line 4: reads the file with other settings"},
        {"save not last", "FILE=a\nrivel-cli save \"$FILE\" -o \"$FILE\"\nrivel-cli trim \"$FILE\" -o \"$FILE\"\n",
         "line 2: save must be the last line"},
        {"bad option", "FILE=a\nrivel-cli trim --side middle \"$FILE\" -o \"$FILE\"\n", "line 2: trim: --side"},
        {"failing line", "FILE=a\nrivel-cli trim \"$FILE\" -o \"$FILE\"\nrivel-cli delete-columns --columns 1-5 \"$FILE\" -o \"$FILE\"\n",
         "line 3: delete-columns: You cannot delete all columns"},
        {"empty", "# nothing\n", "has no rivel-cli lines"},
    };
    // A refusal must leave in.csv and other.csv with their bytes, even in "failing line", where
    // the trim on the line before already ran.
    for (const auto& c : cases) {
        const std::string script = dir.write("script.sh", c.script);
        const auto r = runCli({"run", script, input, "-o", dir.file("out.csv")});
        EXPECT_NE(r.exitCode, 0) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv"))) << c.name;  // nothing half done is written
        EXPECT_EQ(readFile(input), kInput);
        EXPECT_EQ(readFile(other), "x\r\n");
    }
    // A reading option given to run itself is refused with 2, even though the script's only line
    // takes no such option.
    const std::string script = dir.write("script.sh", "FILE=a\nrivel-cli trim \"$FILE\" -o \"$FILE\"\n");
    const auto r = runCli({"run", script, input, "--sep", ";", "-o", dir.file("out.csv")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("the script's lines say how FILE is read"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace rivel
