/*
 * Holds the command registry and the Invocation each command runs through. run picks the command
 * by its first argument, and the constructor parses the rest against the command's own options,
 * then the shared ones, over the defaults and any --ini file. A command reads its input whole
 * through load, or through openStream, which loads only the head lines, opens the output first and
 * registers a FileRecordStream as the active record source. save writes the whole document,
 * finishes the staged stream output, or in a script only records line end and quoting for the
 * final write. Usage errors exit 2, run errors their own code, other exceptions 1.
 */
#include "app/cli/cli.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "files/ini_file.h"
#include "files/load.h"
#include "files/settings.h"

namespace rivel::cli {

namespace {

// A function-local static, so registrations made by other files' static objects find the map
// constructed whatever order the files are initialized in.
std::map<std::string, Command>& registry() {
    static std::map<std::string, Command> table;
    return table;
}

// Linear search by exact name; nullptr when the list has no such option.
const OptionSpec* findOption(const std::vector<OptionSpec>& specs, const std::string& name) {
    for (const auto& s : specs)
        if (s.name == name)
            return &s;
    return nullptr;
}

}  // namespace

// Both "tab" and a backslash followed by t give a tab; any other text goes through the settings
// file's naming. The result must be exactly one character and not a double quote, CR or LF, which
// mark quoted fields and record ends.
std::string separatorArgument(const std::string& text) {
    const std::string separator =
        text == "tab" || text == "\\t" ? "\t" : separatorFromSetting(text);  // "_TAB_", as the settings file writes a tab
    if (separator.size() != 1)
        throw UsageError("a separator is one character (\"tab\" for a tab), not \"" + text + "\"");
    if (separator == "\"" || separator == "\r" || separator == "\n")
        throw UsageError("a double quote, CR or LF cannot be the separator");
    return separator;
}

// A later registration under the same name replaces the earlier one.
CommandRegistration::CommandRegistration(Command command) {
    registry()[command.name] = std::move(command);
}

const std::map<std::string, Command>& commands() { return registry(); }

// Options every command accepts besides its own. The constructor looks in the command's list
// first, so a command's own spec of the same name wins.
std::vector<OptionSpec> sharedOptions() {
    return {
        {"--sep", "C", "separator of the input (\"tab\" for a tab; default \",\")"},
        {"--detect", "", "detect the separator from the first record"},
        {"--start-row", "N", "line of the file where records begin (default 1)"},
        {"--captions", "", "the start row holds the column captions"},
        {"--no-trim", "", "keep spaces around fields when records are rewritten"},
        {"--dq", "", "quote every non-empty field when records are rewritten"},
        {"--dq-alpha", "", "with --dq, leave fields that begin with a digit bare"},
        {"--dq-empty", "", "with --dq, write empty fields as \"\""},
        {"--ini", "FILE", "take the settings above from a settings file first"},
        {"--encoding", "NAME", "read a file without byte-order mark in this encoding (windows-1252, UTF-16LE, ...)"},
        {"--backups", "N", "backups kept of an output file that is replaced (default 0)"},
        {"--show-errors", "", "print the error list of the operation to stderr"},
        {"--force", "", "write over an output file that is read-only or changed since it was read"},
        {"--stop-after", "N", "stop the operation after N records, as the window's Stop does (a replayed stopped command)"},
        {"-o", "OUT", "output file (\"-\" for standard output)"},
        {"--no-stream", "", "load the whole input even where the command could stream it"},
        {"--chunk-bytes", "N", "read a streamed input N bytes at a time (default 1 MiB)"},
    };
}

Invocation::Invocation(const Command& command, std::vector<std::string> args, SharedDocument* script)
    : command_(command), shared_(script), doc_(script ? script->document : own_) {
    const auto shared = sharedOptions();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A leading '-' marks an option unless a digit follows, so "-5" stays a positional
        // argument; a lone "-" is positional too.
        if (a.size() > 1 && a[0] == '-' && !(a.size() > 1 && std::isdigit(static_cast<unsigned char>(a[1])))) {
            std::string name = a, inlineValue;
            bool hasInline = false;
            // Only long options split at '=': "--sep=;" gives name --sep and value ";", while
            // "-o=x" keeps the whole text as its name and is refused as unknown.
            if (const auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
                name = a.substr(0, eq);
                inlineValue = a.substr(eq + 1);
                hasInline = true;
            }
            const OptionSpec* option = findOption(command.options, name);
            if (!option)
                option = findOption(shared, name);
            if (!option)
                throw UsageError("unknown option " + name + " for " + command.name + " (see rivel-cli " +
                                 command.name + " --help)");
            // A flag is stored as "1" and tested only for presence; an option given twice keeps
            // its last value.
            if (option->valueName.empty()) {
                if (hasInline)
                    throw UsageError("option " + name + " takes no value");
                values_[name] = "1";
            } else if (hasInline) {
                values_[name] = inlineValue;
            } else {
                if (i + 1 >= args.size())
                    throw UsageError("option " + name + " needs a value (" + option->valueName + ")");
                // The next argument is taken as the value even when it begins with '-', so --value
                // -x puts "-x".
                values_[name] = args[++i];
            }
        } else {
            positional_.push_back(a);
        }
    }
    // The first positional argument is the input; the rest may number at most moreArguments, so
    // with 0 a second file name is refused as unexpected.
    if (command.needsInput) {
        if (positional_.empty())
            throw UsageError("missing input FILE (usage: rivel-cli " + command.name + " " + command.usage + ")");
        input_ = positional_.front();
        positional_.erase(positional_.begin());
    }
    if (positional_.size() > std::size_t(command.moreArguments))
        throw UsageError("unexpected argument \"" + positional_[std::size_t(command.moreArguments)] + "\" (usage: rivel-cli " + command.name +
                         " " + command.usage + ")");
    for (const auto& [name, text] : values_)
        if (text.find_first_of("\r\n") != std::string::npos)
            throw UsageError("option " + name + " holds a line break (CR or LF); a record cannot hold one");

    // Settings: defaults, then the settings file, then the options.
    if (auto ini = value("--ini")) {
        IniFile file(*ini);
        if (!file.load())
            throw UsageError("cannot read settings file " + *ini + ": " + std::strerror(errno));
        const MainSettings settings = ReadSettings(file);
        try {
            separator_ = separatorArgument(settings.sep);
        } catch (const UsageError& e) {
            throw UsageError(*ini + ": sep: " + e.what());
        }
        detect_ = settings.lDetectSep;
        quote_ = quoteSettings(settings);
        captions_ = settings.firstrow;
        // The settings file's start row is used only when it is flagged as set, and never below 1.
        if (settings.firstrowKV)
            startRow_ = std::max(1, settings.firstrowValue);
        backups_ = settings.iNumberOfBackUps;
        showErrors_ = settings.lRegShowErrors;
        captionBase_ = settings.Colstart;
        captionPrefix_ = settings.cColNameIndex;
    }
    // Command-line options come after the settings file and override it. Each flag only sets its
    // one value, so a captions or detect setting the file turned on stays on.
    if (auto sep = value("--sep"))
        separator_ = separatorArgument(*sep);
    if (flag("--detect"))
        detect_ = true;
    if (value("--start-row"))
        startRow_ = int(integer("--start-row", 1, 1, INT_MAX));
    if (flag("--captions"))
        captions_ = true;
    if (flag("--no-trim"))
        quote_.trim = false;
    if (flag("--dq"))
        quote_.dq = true;
    if (flag("--dq-alpha"))
        quote_.dqan = false;
    if (flag("--dq-empty"))
        quote_.dqEmptyCells = true;
    if (value("--backups"))
        backups_ = int(integer("--backups", 0, 0, 1000));
    if (flag("--show-errors"))
        showErrors_ = true;
    // export-xml's own --encoding names the encoding it writes.
    const auto& own = command_.options;
    const bool ownEncoding =
        std::any_of(own.begin(), own.end(), [](const OptionSpec& o) { return o.name == "--encoding"; });
    // The shared --encoding names the input encoding only when the command has no --encoding of
    // its own; in that case findOption picked the command's spec.
    if (auto name = value("--encoding"); name && !ownEncoding)
        encoding_ = encodingArgument(*name);
    context_.setShowErrors(showErrors_);
    if (value("--stop-after"))
        context_.stopAfter(std::size_t(integer("--stop-after", 0, 0)));
}

bool Invocation::flag(const std::string& name) const { return values_.count(name) > 0; }

std::optional<std::string> Invocation::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

// The default applies only when the option is absent; --value= gives an empty text, not the
// default.
std::string Invocation::value(const std::string& name, const std::string& def) const {
    return value(name).value_or(def);
}

// An absent option returns def unchecked against min and max. stoll skips leading spaces and takes
// a sign, and used must reach the end, so "12x" and "1e3" are refused while " 5" gives 5. The
// invalid_argument and out_of_range that stoll throws are both logic_errors and are reported as
// needing a whole number.
long long Invocation::integer(const std::string& name, long long def, long long min, long long max) const {
    auto v = value(name);
    if (!v)
        return def;
    try {
        std::size_t used = 0;
        const long long n = std::stoll(*v, &used);
        if (used != v->size())
            throw std::invalid_argument(*v);
        if (n < min)
            throw UsageError("option " + name + " must be at least " + std::to_string(min) + ", not " + *v);
        if (n > max)
            throw UsageError("option " + name + " must be at most " + std::to_string(max) + ", not " + *v);
        return n;
    } catch (const std::logic_error&) {
        throw UsageError("option " + name + " needs a whole number, not \"" + *v + "\"");
    }
}

// Counted from 1 on the command line: --column 1 gives index 0, and 0 or less is refused by the
// lower bound.
std::optional<std::size_t> Invocation::optionalColumn(const std::string& name) const {
    if (!value(name))
        return std::nullopt;
    return std::size_t(integer(name, 1, 1) - 1);
}

std::size_t Invocation::column(const std::string& name) const {
    auto c = optionalColumn(name);
    if (!c)
        throw UsageError("option " + name + " is required (a column number counted from 1)");
    return *c;
}

// Parses items such as 1,3,5-7 into 0-based inclusive ranges, sorts them by start and merges
// overlapping or touching ones. "5-7,1,3,4" gives {4..6},{0},{2},{3}, sorted {0},{2},{3},{4..6},
// merged {0},{2..6}. An absent option gives no ranges.
std::vector<Invocation::NumberRange> Invocation::numberRanges(const std::string& name) const {
    std::vector<NumberRange> out;
    auto v = value(name);
    if (!v)
        return out;
    auto bad = [&]() {
        return UsageError("option " + name + " needs numbers counted from 1 such as 1,3,5-7, not \"" + *v + "\"");
    };
    // A number from 1 up that fits in 64 bits: digits only.
    auto number = [&](std::string_view digits) {
        // At most 19 digits keeps stoull below 10^19, inside 64 bits. An empty part, as in "1,,3",
        // "1,", "3-" or "-3", fails here, and so does "1-2-3", since "2-3" is not all digits.
        if (digits.empty() || digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            throw bad();
        const unsigned long long n = std::stoull(std::string(digits));
        if (n < 1 || n > std::numeric_limits<std::size_t>::max())
            throw bad();
        return std::size_t(n - 1);
    };
    for (std::size_t pos = 0; pos <= v->size();) {
        std::size_t end = v->find(',', pos);
        if (end == std::string::npos)
            end = v->size();
        const std::string_view item = std::string_view(*v).substr(pos, end - pos);
        const auto dash = item.find('-');
        NumberRange r{};
        r.first = number(item.substr(0, dash));
        r.last = dash == std::string_view::npos ? r.first : number(item.substr(dash + 1));
        if (r.last < r.first)
            throw bad();
        out.push_back(r);
        pos = end + 1;
    }
    std::sort(out.begin(), out.end(), [](const NumberRange& a, const NumberRange& b) { return a.first < b.first; });
    std::vector<NumberRange> merged;
    for (const NumberRange& r : out)
        if (!merged.empty() && r.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, r.last);
        else
            merged.push_back(r);
    return merged;
}

// Refuses any range reaching the limit, naming the first number past it, counted from 1. With 10
// records, "8-12" is the range 7..11, and max(7, 10) + 1 reports row 11 past the last record (10).
// The ranges are expanded only after every one passed.
std::vector<std::size_t> Invocation::numberList(const std::string& name, std::size_t limit,
                                                const std::string& what) const {
    const auto ranges = numberRanges(name);
    for (const NumberRange& r : ranges)
        if (r.last >= limit)
            throw UsageError(what + " " + std::to_string(std::max(r.first, limit) + 1) + " is past the last " +
                             (what == "row" ? "record" : what) + " (" + std::to_string(limit) + ")");
    std::vector<std::size_t> out;
    for (const NumberRange& r : ranges)
        for (std::size_t n = r.first; n <= r.last; ++n)
            out.push_back(n);
    return out;
}

std::vector<std::size_t> Invocation::numberList(const std::string& name) const {
    if (doc_.isOpen() && name != "--columns")
        return numberList(name, doc_.Records.size(), "row");
    // Columns are checked by the operation, which names the first past the
    // last; a list read before the load has nothing to be checked against. Both
    // are listed only as far as one past the limit, so no range runs away.
    const std::size_t limit = doc_.isOpen() ? doc_.ColumnCount : std::size_t(1) << 24;
    std::vector<std::size_t> out;
    for (const NumberRange& r : numberRanges(name))
        for (std::size_t n = r.first; n <= std::min(r.last, limit); ++n)
            out.push_back(n);
    return out;
}

// Unlike numberList, keeps the given order and duplicates and takes no ranges. Each
// comma-separated item must be a whole decimal number within min..max, and any failure, an empty
// item included, throws the one error text given.
std::vector<long> NumbersInOrder(const std::string& text, long min, long max, const std::string& error) {
    std::vector<long> numbers;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find(',', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(pos, end - pos);
        char* stop = nullptr;
        // errno is cleared first so an ERANGE seen below comes from this strtol.
        errno = 0;
        const long n = std::strtol(item.c_str(), &stop, 10);
        if (item.empty() || *stop != '\0' || errno == ERANGE || n < min || n > max)
            throw UsageError(error);
        numbers.push_back(n);
        pos = end + 1;
    }
    return numbers;
}

FileEncoding encodingArgument(const std::string& name) {
    if (auto encoding = EncodingFromName(name))
        return *encoding;
    throw UsageError("unknown encoding \"" + name + "\" (UTF-8, UTF-8-BOM, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE, "
                     "windows-1250 .. windows-1258, CP850, ...)");
}

namespace {

// Chooses the message from the outcome: an empty file, the system error text when error is set,
// else a start row past the last line.
[[noreturn]] void loadFailed(const std::string& input, int startRow, const LoadResult& r) {
    if (r.outcome == LoadOutcome::Empty)
        throw RunError("File is empty: " + input);
    if (r.error != 0)
        throw RunError("Error with loading " + input + ": " + std::strerror(r.error));
    throw RunError("Error with loading " + input + ": start row " + std::to_string(startRow) +
                   " is past the end of the file");
}

// Callers come here only after a failure; Saved and WriteFailed both fall through to the general
// message with the system error text.
[[noreturn]] void saveFailed(SaveOutcome outcome, int error, const std::string& out) {
    switch (outcome) {
    case SaveOutcome::Declined:
        throw RunError("Errors found, save file? answered no: nothing written");
    case SaveOutcome::BackupFailed:
        throw RunError("Unable to create backup file for " + out + ": " + std::strerror(error));
    case SaveOutcome::NotWritable:
        throw RunError(out + " is read-only for you: nothing written (--force writes over it)");
    case SaveOutcome::ChangedOnDisk:
        throw RunError(out + " was changed by another program since it was read: nothing written (--force "
                       "writes over it)");
    case SaveOutcome::Saved:
    case SaveOutcome::WriteFailed:
        break;
    }
    throw RunError("Cannot save/create file: " + out + ": " + std::strerror(error));
}

// Maps a stream write's result onto the save outcomes, checking the refusals before a failed
// backup, so both paths share saveFailed's messages.
[[noreturn]] void writeFailed(const WriteResult& w, const std::string& out) {
    const SaveOutcome outcome = w.refusal == WriteRefusal::NotWritable    ? SaveOutcome::NotWritable
                                : w.refusal == WriteRefusal::ChangedOnDisk ? SaveOutcome::ChangedOnDisk
                                : w.backupFailed                           ? SaveOutcome::BackupFailed
                                                                           : SaveOutcome::WriteFailed;
    saveFailed(outcome, w.error, out);
}

}  // namespace

Invocation::~Invocation() {
    // A stream still registered as the active source is unregistered before the member stream_ is
    // destroyed.
    if (stream_ && HasActiveRecordSource())
        TakeActiveRecordSource();  // never read: the stream goes with this run
}

// Copies the parsed settings into the document; load and openInput both call it before reading.
void Invocation::prepareDocument() {
    doc_.ChosenSeparator = separator_;
    doc_.StartRow = startRow_;
    doc_.UseStartRowAsCaptions = captions_;
    doc_.CaptionPrefix = captionPrefix_;
    doc_.CaptionBase = captionBase_;
}

CsvDocument& Invocation::load() {
    if (shared_ && shared_->loaded) {
        // A later line may take the start row as captions where an earlier one did not
        // (the window's check box): the columns are captioned again, as a load would.
        if (doc_.UseStartRowAsCaptions != captions_) {
            doc_.UseStartRowAsCaptions = captions_;
            doc_.RecaptionColumns();
        }
        return doc_;
    }
    prepareDocument();
    const LoadResult r = LoadFile(doc_, input_, detect_, encoding_);
    loadMs_ = r.elapsedMs;
    if (r.outcome != LoadOutcome::Loaded)
        loadFailed(input_, startRow_, r);
    // Marking the shared document loaded makes later script lines reuse it.
    if (shared_)
        shared_->loaded = true;
    return doc_;
}

bool Invocation::mayStream() const {
    // A script's lines work on one loaded document; a file read in another
    // encoding is decoded whole by the loader.
    if (shared_ || !command_.streams || flag("--no-stream") || !command_.streams(*this) ||
        (encoding_ && encoding_->converts()))
        return false;
    // A file written over itself is loaded first: what is written is what was
    // read, even when another program changes it while the save waits for its lock.
    const auto out = value("-o");
    // When either stat fails the paths count as different files and streaming goes on. The same
    // device and inode, even under another name, means -o is the input, which is then loaded
    // whole.
    struct stat in {}, target {};
    return !out || ::stat(input_.c_str(), &in) != 0 || ::stat(out->c_str(), &target) != 0 ||
           in.st_dev != target.st_dev || in.st_ino != target.st_ino;
}

CsvDocument& Invocation::loadForOutput() {
    outputPath();  // a missing -o fails before the work
    if (mayStream())
        return openStream();
    return load();
}

// Returns the open stream for the caller to read, or nullptr after loading the whole file when
// mayStream says no or openInput declines a file with a byte-order mark.
FileRecordStream* Invocation::streamInput() {
    if (mayStream() && openInput())
        return stream_.get();
    load();
    return nullptr;
}

// A read error or a change to the file since it was opened fails the run; nothingWritten only adds
// that fact to the message.
void Invocation::finishReading(bool nothingWritten) {
    if (stream_->error() != 0)
        throw RunError("Error with loading " + input_ + ": " + std::strerror(stream_->error()));
    if (stream_->changedSinceOpened())
        throw RunError("Error with loading " + input_ + ": the file was changed while it was read" +
                       (nothingWritten ? "; nothing written" : ""));
}

// Opens the input again for another pass. The current stream must have read cleanly, the new one
// must be the same file by identity, and it skips the startRow_ - 1 head lines (start row 3 skips
// 2) before taking the old stream's mapping and replacing it.
FileRecordStream* Invocation::readAgain(bool nothingWritten) {
    finishReading(nothingWritten);
    auto stream = std::make_unique<FileRecordStream>(input_, chunkBytes());
    if (stream->error() != 0)
        throw RunError("Error with loading " + input_ + ": " + std::strerror(stream->error()));
    if (!stream->identity().sameFileAs(stream_->identity()))
        throw RunError("Error with loading " + input_ + ": the file was changed while it was read" +
                       (nothingWritten ? "; nothing written" : ""));
    stream->skipLines(std::size_t(startRow_ - 1));
    stream->takeMapping(*stream_);
    stream_ = std::move(stream);
    return stream_.get();
}

std::size_t Invocation::chunkBytes() const {
    // Six chunks are in flight on two cores: 1 MiB chunks keep the whole run near 40 MB.
    return std::size_t(integer("--chunk-bytes", std::size_t(1) << 20, 1, std::size_t(1) << 30));
}

bool Invocation::openInput() {
    prepareDocument();
    const auto started = std::chrono::steady_clock::now();
    auto stream = std::make_unique<FileRecordStream>(input_, chunkBytes());
    // Start row 3 gives two head lines, and firstLines(3) reads them plus the first record line.
    // LoadLines loads the document's head and captions from these lines.
    const std::size_t headCount = std::size_t(startRow_ - 1);
    std::vector<std::string> first = stream->firstLines(headCount + 1);
    // A file with a byte-order mark is decoded, or written back with its mark, by the loader and the save.
    if (!first.empty() && DetectByteOrderMark(first.front()).kind != FileEncodingKind::Utf8)
        return false;
    ReadLines read;
    read.error = stream->error();
    LoadResult r;
    r.error = read.error;
    if (read.error == 0) {
        read.lines = RecordList::fromTexts(first);
        read.identity = stream->identity();
        r = LoadLines(doc_, input_, std::move(read), detect_);
    }
    loadMs_ = MillisecondsSince(started);
    if (r.outcome != LoadOutcome::Loaded)
        loadFailed(input_, startRow_, r);
    stream->skipLines(headCount);
    // The head lines are kept for the output only when the document holds them; otherwise first is
    // emptied.
    first.resize(doc_.HeadLinesHeld ? headCount : 0);
    head_ = std::move(first);
    stream_ = std::move(stream);
    return true;
}

// Counts records through a stream without building them when it can. In a script, with
// --no-stream, with a converting encoding or when openInput declines, it loads the document and
// counts its records.
std::size_t Invocation::countRecords() {
    const auto started = std::chrono::steady_clock::now();
    if (shared_ || flag("--no-stream") || (encoding_ && encoding_->converts()) || !openInput())
        return load().Records.size();
    const std::size_t count = stream_->countRecords();
    if (stream_->error() != 0)
        throw RunError("Error with loading " + input_ + ": " + std::strerror(stream_->error()));
    loadMs_ = MillisecondsSince(started);
    return count;
}

CsvDocument& Invocation::openStream() {
    // If openInput declines, the whole file is loaded and no output is opened here; save then
    // writes the document.
    if (!openInput())
        return load();
    // The output is opened (locked, checked) before any work, as a save checks it first.
    const std::string out = outputPath();
    WriteOptions options;
    options.backups = backups_;
    options.expected = &doc_.DiskIdentity;
    options.force = flag("--force");
    // For "-" standard output is flushed first, so text already written there comes before the
    // records.
    if (out == "-") {
        std::cout.flush();
        options.descriptor = STDOUT_FILENO;
    }
    streamOut_ = std::make_unique<StagedWrite>(out, options);
    if (!streamOut_->writable())
        writeFailed(streamOut_->result(), out);
    // The held head lines and normal line ends go to the stream's output. Registering the stream
    // as the active source lets the rewrite read the records from it.
    stream_->setOutput(*streamOut_, std::move(head_), LineEndBytes(LineEnd::Normal));
    SetActiveRecordSource(stream_.get());
    return doc_;
}

void Invocation::saveStream(LineEnd lineEnd) {
    const std::string out = outputPath();
    std::size_t shortRecords = 0;
    // A stream still registered means no rewrite took it, so the save makes its own pass with the
    // requested line end and quoting. Otherwise the records were already written with normal line
    // ends, the separator as read and no rewrite on save, so any other conversion here is a logic
    // error.
    if (HasActiveRecordSource()) {
        // No rewrite read the records: the save's own pass does.
        TakeActiveRecordSource();
        SaveOptions options;
        options.lineEnd = lineEnd;
        options.quote = quote_;
        stream_->setLineEnd(LineEndBytes(lineEnd));
        doc_.ChosenSeparator = doc_.observer().separatorGroupValue(doc_.ChosenSeparator);
        shortRecords = SaveStreamedRecords(doc_, *stream_, options, context_);
    } else if (lineEnd != LineEnd::Normal || doc_.ChosenSeparator != doc_.Separator || doc_.RewriteOnSave) {
        throw std::logic_error("a streamed rewrite cannot be converted again on saving");
    }
    // The input is checked for read errors and changes only after every record was written, before
    // the staged output is finished and committed.
    finishReading();
    if (!streamOut_->finish() || !streamOut_->commit())
        writeFailed(streamOut_->result(), out);
    if (shortRecords > 0)
        std::cerr << "rivel-cli: " << shortRecords
                  << " records had fewer fields than columns; saved with the fields they have\n";
    if (out != "-")
        doc_.SetFileName(out, false);
}

std::string Invocation::outputPath() const {
    auto out = value("-o");
    if (!out)
        throw UsageError("missing -o OUT (the input file is never changed)");
    return *out;
}

// In a script only the last line end and quoting are kept, for saveScriptDocument to write once at
// the end. A stream is finished by saveStream; otherwise the whole document is written.
void Invocation::save(LineEnd lineEnd) {
    if (shared_) {
        shared_->lineEnd = lineEnd;
        shared_->quote = quote_;
        return;
    }
    if (stream_) {
        saveStream(lineEnd);
        return;
    }
    write(doc_, lineEnd, quote_);
}

void Invocation::saveScriptDocument(SharedDocument& shared) { write(shared.document, shared.lineEnd, shared.quote); }

// Backups, --force and the "-" descriptor apply as for a stream. Any outcome but Saved fails
// through saveFailed, while short records are only reported.
void Invocation::write(CsvDocument& doc, LineEnd lineEnd, const QuoteSettings& quote) {
    SaveOptions options;
    options.lineEnd = lineEnd;
    options.backups = backups_;
    options.quote = quote;
    options.force = flag("--force");
    const std::string out = outputPath();
    if (out == "-") {
        std::cout.flush();
        options.descriptor = STDOUT_FILENO;
    }
    const SaveResult r = SaveDocument(doc, out, options, context_);
    if (r.outcome != SaveOutcome::Saved)
        saveFailed(r.outcome, r.error, out);
    if (r.conversionErrors > 0)
        std::cerr << "rivel-cli: " << r.conversionErrors
                  << " records had fewer fields than columns; saved with the fields they have\n";
}

// Prints the collected error lines only with --show-errors, then clears them, so the second call
// in run, after the one in finish, prints only lines added since.
void Invocation::flushErrors() {
    if (!showErrors_ || context_.lines.empty())
        return;
    std::cerr << "Errors found in: " << doc_.FileName << "\n";
    for (const auto& line : context_.lines)
        std::cerr << line << "\n";
    context_.lines.clear();
}

namespace {

void printUsage(std::ostream& out) {
    out << "usage: rivel-cli <command> [options] FILE [-o OUT]\n\n"
           "Runs the editor's commands on a delimited file without a window. The input\n"
           "file is never changed unless -o names it. Column and row numbers count from 1.\n\n"
           "commands:\n";
    for (const auto& [name, command] : commands())
        out << "  " << name << std::string(name.size() < 22 ? 22 - name.size() : 1, ' ') << command.summary << "\n";
    out << "\nrivel-cli <command> --help lists the options of one command.\n";
}

void printCommandHelp(const Command& command, std::ostream& out) {
    out << "usage: rivel-cli " << command.name << " " << command.usage << "\n\n" << command.summary << "\n";
    auto list = [&](const std::vector<OptionSpec>& specs) {
        for (const auto& s : specs) {
            std::string left = "  " + s.name + (s.valueName.empty() ? "" : " " + s.valueName);
            // Pads the left column to 24 characters, always leaving at least one space before the
            // help.
            left.resize(std::max<std::size_t>(left.size() + 1, 24), ' ');
            out << left << s.help << "\n";
        }
    };
    if (!command.options.empty()) {
        out << "\noptions:\n";
        list(command.options);
    }
    out << "\nshared options:\n";
    list(sharedOptions());
}

}  // namespace

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments the usage goes to stderr and the exit code is 2; an explicit help request
    // prints it to stdout with 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    const auto it = commands().find(args[0]);
    if (it == commands().end()) {
        std::cerr << "rivel-cli: unknown command \"" << args[0] << "\" (rivel-cli --help lists them)\n";
        return 2;
    }
    args.erase(args.begin());
    // Any argument equal to --help, even one following an option that takes a value, prints the
    // command's help instead of running the command.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        printCommandHelp(it->second, std::cout);
        return 0;
    }
    try {
        // Built inside the try, so option errors from the constructor exit 2 like other usage
        // errors.
        auto invocation = std::make_unique<Invocation>(it->second, args);
        const int code = it->second.run(*invocation);
        invocation->flushErrors();
        // The run is over and its output in place: the document's memory goes
        // back with the process, which is quicker than freeing a loaded file
        // page by page. A failed run is cleaned up (its temporary output removed).
        if (code == 0)
            (void)invocation.release();
        return code;
    } catch (const UsageError& e) {
        std::cerr << "rivel-cli " << it->first << ": " << e.what() << "\n";
        return 2;
    } catch (const RunError& e) {
        std::cerr << "rivel-cli " << it->first << ": " << e.what() << "\n";
        return e.exitCode;
    } catch (const std::exception& e) {
        std::cerr << "rivel-cli " << it->first << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace rivel::cli
