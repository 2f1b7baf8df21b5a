#pragma once
// The command-line tool's frame: a table of commands, the options they share,
// loading the input with the program's loader and writing the result with its
// writer. Each group of commands lives in a file of its own in this folder and
// registers itself with a static CommandRegistration.
#include <climits>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/operation_context.h"
#include "core/quoting.h"
#include "files/record_stream.h"
#include "files/save.h"

namespace rivel::cli {

// A bad command line or input: the message goes to stderr, the exit code is 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A failure while running: the message goes to stderr, the exit code is 1 unless given.
struct RunError : std::runtime_error {
    explicit RunError(const std::string& message, int code = 1) : std::runtime_error(message), exitCode(code) {}
    int exitCode;
};

struct OptionSpec {
    std::string name;      // "--rows"
    std::string valueName; // "LIST"; empty for a flag
    std::string help;
};

class Invocation;

// A script's one document: its lines run on it one after another. The first
// line's load reads the file (unless `loaded`), a line's save only notes what
// it asked for, and the script's run writes the document once at the end.
struct SharedDocument {
    explicit SharedDocument(CsvDocument& doc, bool isLoaded = false) : document(doc), loaded(isLoaded) {}
    CsvDocument& document;
    bool loaded = false;
    // The operations report here instead of to the line's own context (the window's progress and Stop).
    OperationContext* context = nullptr;
    // The last line's save: its line end and quoting settings.
    LineEnd lineEnd = LineEnd::Normal;
    QuoteSettings quote;
};

struct Command {
    std::string name;
    std::string summary;
    std::string usage;  // the arguments after the command name, "FILE -o OUT"
    std::vector<OptionSpec> options;
    std::function<int(Invocation&)> run;
    bool needsInput = true;  // takes an input FILE as first positional argument
    int moreArguments = 0;   // positional arguments after FILE (run: the data file)
    // Whether this run may stream the records from the input instead of loading
    // them: its rule needs only the record in hand (and record 0 and the options).
    std::function<bool(const Invocation&)> streams = nullptr;
};

// An encoding named on the command line; a UsageError lists the known ones.
FileEncoding encodingArgument(const std::string& name);

// "3,1,2": whole numbers in the order given, each within min..max; a UsageError
// with `error` for an empty item, anything that is not a number, or one out of range.
std::vector<long> NumbersInOrder(const std::string& text, long min, long max, const std::string& error);

// Registers a command at start-up: `static CommandRegistration r{Command{...}};`
struct CommandRegistration {
    explicit CommandRegistration(Command command);
};
const std::map<std::string, Command>& commands();

// The shared options: every command takes them.
std::vector<OptionSpec> sharedOptions();

// One run of one command: the parsed options and the document.
class Invocation {
public:
    // With `shared`, the command works on that document (one line of a script).
    Invocation(const Command& command, std::vector<std::string> args, SharedDocument* shared = nullptr);
    ~Invocation();

    const Command& command() const { return command_; }

    // Options given on the command line. No value holds a CR or LF: a value
    // written into a record would make the file gain records (refused when parsed).
    bool flag(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    std::string value(const std::string& name, const std::string& def) const;
    // A whole number; a UsageError names the option when it is not one, or
    // below `min` or above `max` (a number is never cut to fit a smaller type).
    long long integer(const std::string& name, long long def, long long min = LLONG_MIN,
                      long long max = LLONG_MAX) const;
    // A column number counted from 1, returned counted from 0.
    std::size_t column(const std::string& name) const;
    std::optional<std::size_t> optionalColumn(const std::string& name) const;
    // A list of numbers counted from 1 ("1,3,5-7") as ranges counted from 0,
    // sorted and merged; a range is never expanded here, whatever its size.
    struct NumberRange {
        std::size_t first, last;  // inclusive
    };
    std::vector<NumberRange> numberRanges(const std::string& name) const;
    // The list checked against the loaded file, every number at most `limit`
    // (a UsageError names the first past it as a `what`: "row", "column"), then
    // listed counted from 0, sorted, without repeats.
    std::vector<std::size_t> numberList(const std::string& name, std::size_t limit, const std::string& what) const;
    // The same with the limit of the loaded file: --columns against its
    // columns, any other list against its rows.
    std::vector<std::size_t> numberList(const std::string& name) const;
    const std::vector<std::string>& positional() const { return positional_; }

    // The settings in force: defaults, then --ini, then the options.
    const std::string& separator() const { return separator_; }
    int captionBase() const { return captionBase_; }
    const QuoteSettings& quote() const { return quote_; }
    int backups() const { return backups_; }
    bool showErrors() const { return showErrors_; }

    // The input, loaded with the program's loader; a UsageError or RunError
    // (exit 1) when it cannot be read, is empty or the start row is past its end.
    CsvDocument& load();
    // The same for a command that writes -o: a missing -o fails before the work.
    // A command that streams gets a document holding the head lines and record
    // 0 only; its rewrite then reads every record from the input in chunks and
    // writes it to the output's temporary file, and save() puts that in place.
    CsvDocument& loadForOutput();
    // The number of records of the input, counted as they stream by when the
    // file can be read so; the document then holds the head lines and record 0.
    std::size_t countRecords();
    // When this run may stream: reads the head lines and record 0 into the
    // document and returns the input, whose records the command then reads in
    // chunks. Otherwise loads the whole input and returns nullptr.
    FileRecordStream* streamInput();
    // The streamed records were read: a RunError when reading failed or the
    // file was changed meanwhile (what was read may mix old and new bytes).
    // `nothingWritten`: the output is not committed yet (the message says so).
    void finishReading(bool nothingWritten = true);
    // For a command that reads the streamed records twice: the first pass is
    // finished (see finishReading, with `nothingWritten`) and the input opened
    // once more, at the same record 0; a RunError when the file is not the one read.
    FileRecordStream* readAgain(bool nothingWritten = true);
    CsvDocument& document() { return doc_; }
    // How long the load took.
    long long loadMs() const { return loadMs_; }
    const std::string& inputPath() const { return input_; }

    // Writes the document with the program's writer to -o (required unless `def` is given).
    void save(LineEnd lineEnd = LineEnd::Normal);
    // Writes a script's document to -o as its last line's save asked.
    void saveScriptDocument(SharedDocument& shared);
    std::string outputPath() const;

    // The script's context when it gives one (a line that stops after N records keeps its own).
    OperationContext& context() {
        return shared_ && shared_->context && !flag("--stop-after") ? *shared_->context : context_;
    }
    // Prints the collected error list to stderr (with --show-errors).
    void flushErrors();

private:
    class Context : public OperationContext {
    public:
        std::vector<std::string> lines;
        bool answer = true;
        bool ask(Question) override { return answer; }
        // Stops the operation when `records` are done, as the window's Stop did (--stop-after).
        void stopAfter(std::size_t records) {
            stopAfter_ = records;
            yieldEveryRecord();
        }

    protected:
        void yield(std::size_t done, std::size_t) override {
            if (done >= stopAfter_)
                requestStop();
        }
        void errorLine(std::string line) override { lines.push_back(std::move(line)); }

    private:
        std::size_t stopAfter_ = std::size_t(-1);
    };

    void write(CsvDocument& doc, LineEnd lineEnd, const QuoteSettings& quote);
    void prepareDocument();
    // Whether the command streams on this run: not in a script, not with
    // --no-stream, not decoding another encoding, not writing over its input.
    bool mayStream() const;
    // Reads the head lines and record 0 into the document and keeps the input
    // open for the records; false (nothing done) when the file must be loaded
    // whole (a byte-order mark).
    bool openInput();
    std::size_t chunkBytes() const;
    CsvDocument& openStream();
    void saveStream(LineEnd lineEnd);

    const Command& command_;
    SharedDocument* shared_ = nullptr;
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
    std::string input_;
    QuoteSettings quote_;
    int backups_ = 0;
    bool showErrors_ = false;
    std::string separator_ = ",";
    bool detect_ = false;
    int startRow_ = 1;
    std::optional<FileEncoding> encoding_;
    bool captions_ = false;
    std::string captionPrefix_ = "Column";
    int captionBase_ = 1;
    CsvDocument own_;
    CsvDocument& doc_;  // own_, or a script's document
    long long loadMs_ = 0;
    Context context_;
    std::unique_ptr<StagedWrite> streamOut_;  // before stream_: the stream writes to it
    std::unique_ptr<FileRecordStream> stream_;
    std::vector<std::string> head_;  // the head lines, until the output takes them
};

// A separator as given on the command line: "tab" (or "\t", "_TAB_") is a tab.
// One character, not a double quote, CR or LF (only one character splits a
// record, and the others would break the file): a UsageError otherwise.
std::string separatorArgument(const std::string& text);

// Runs the tool; returns the exit code.
int run(int argc, char** argv);

// JSON for the fields command. A byte that is no part of valid UTF-8 is
// written as \udc80..\udcff (U+DC80 + the byte's low seven bits, as the
// display encoding shows it), so any JSON reader takes the text and the bytes
// come back exactly.
std::string jsonString(std::string_view bytes);
// Parses one JSON array of strings: \u00e9 is the character é, \udc80..\udcff
// the byte 0x80..0xff, a surrogate pair its character. Throws UsageError on
// bad input: a lone surrogate that is not a byte, or a field holding a CR or LF
// (written into a record it would make the file gain records).
std::vector<std::string> parseJsonStringArray(std::string_view text);

}  // namespace rivel::cli
