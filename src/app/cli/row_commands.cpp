// The row commands: filter (write or delete the matching records), the column
// and whole-line sorts, duplicate and blank-line removal, the global search and
// the column search's replace, with the window's rules.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/cli/cell_options.h"
#include "app/cli/cli.h"
#include "operations/duplicates.h"
#include "operations/filter.h"
#include "operations/search.h"
#include "operations/sort_records.h"

namespace rivel::cli {

namespace {

// The letter-case option that dedupe and replace-in-column both list; each of those commands reads
// its value through encodingOption.
const OptionSpec kLetterCase{"--code-page", "N", "letter case by this single-byte code page (default UTF-8)"};

// filter and delete-filtered share these options, so filterArgument reads the same set for both
// and the same option line tests the records either way.
const std::vector<OptionSpec> kFilterOptions = {
    {"--text", "TEXT", "the filter text (default empty)"},
    {"--column", "C", "test this column only (default: the whole record)"},
    {"--exact", "", "a field equals the text (default: the text is contained)"},
    {"--case-sensitive", "", "letter case must match"},
    {"--reverse", "", "take the records that do not match"},
};

// The filter and the search test each record by itself, from the options and record 0.
const auto kStreams = [](const Invocation&) { return true; };

// Builds the filter from the options alone: on is always set, the text defaults to empty, and
// columnFilter is true exactly when --column was given, so without it each record is tested as a
// whole.
FilterOptions filterArgument(Invocation& in) {
    FilterOptions f;
    f.on = true;
    f.text = in.value("--text", "");
    f.column = in.optionalColumn("--column");
    f.columnFilter = f.column.has_value();
    f.exact = in.flag("--exact");
    f.caseSensitive = in.flag("--case-sensitive");
    f.reverse = in.flag("--reverse");
    return f;
}

// The matching records written from chunks read one after another: the same
// bytes and messages as from the loaded file, without holding it.
SaveFilteredResult filterStream(Invocation& in, RecordSource& records, const std::string& out) {
    // The staged output takes the same backup setting as the loaded-file path passes to
    // SaveFilteredItems.
    WriteOptions options;
    options.backups = in.backups();
    StagedWrite file(out, options);
    // The records are pulled from the source chunk by chunk and the matches go into the staged
    // file, while the document supplies what the filter test needs beside the records.
    SaveFilteredResult r = WriteFilteredItems(in.document(), records, file, filterArgument(in), in.context());
    // Reading is finished before the staged file is finished and committed.
    in.finishReading();
    // Counts as written only when both steps succeed; && skips commit when finish fails.
    r.written = file.finish() && file.commit();
    // A NotWritable refusal carries no errno of its own, so it is reported as EACCES to give the
    // message a strerror text; any other outcome passes on the write's own error number.
    r.error = file.result().refusal == WriteRefusal::NotWritable ? EACCES : file.result().error;
    return r;
}

// Streams when the invocation offers a record source, otherwise filters the loaded document; both
// paths give the same result fields, so the reporting below is shared.
int filter(Invocation& in) {
    const std::string out = in.outputPath();
    RecordSource* records = in.streamInput();
    const SaveFilteredResult r = records ? filterStream(in, *records, out)
                                         : SaveFilteredItems(in.document(), out, filterArgument(in), in.backups(),
                                                             in.context());
    // Collected record errors are printed before a write failure is thrown, so they still appear
    // when the command fails.
    in.flushErrors();
    if (!r.written)
        throw RunError("cannot write " + out + (r.error ? std::string(": ") + std::strerror(r.error) : ""));
    // The count goes to stderr, so stdout carries nothing.
    std::cerr << "Saved: " << r.saved << " items\n";
    return 0;
}

// Unlike filter, this edits the loaded document in memory and saves what remains to -o through
// in.save.
int deleteFiltered(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    const DeleteFilteredResult r = DeleteFilteredItems(doc, filterArgument(in), in.context());
    in.flushErrors();
    std::cerr << "Deleted: " << r.deleted << " items\n";
    in.save();
    return 0;
}

// The key column is taken from the options before the file is loaded.
int sortColumn(Invocation& in) {
    const std::size_t column = in.column("--column");
    CsvDocument& doc = in.loadForOutput();
    SortOptions options;
    // The first value is true unless --descending is given and the second is true unless
    // --case-insensitive is given, so with no flags both are true.
    options.order = {!in.flag("--descending"), !in.flag("--case-insensitive")};
    options.takeUndoCopy = false;
    ColumnSort(doc, column, options, in.context());
    in.save();
    return 0;
}

int globalSort(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    SortOptions options;
    options.order = {!in.flag("--descending"), !in.flag("--case-insensitive")};
    options.takeUndoCopy = false;
    GlobalSort(doc, options);
    in.save();
    return 0;
}

// An empty --columns list makes the whole line the key; otherwise the listed columns form it.
int dedupe(Invocation& in) {
    DuplicateOptions options;
    options.keyColumns = in.numberList("--columns");
    options.allColumns = options.keyColumns.empty();
    options.encoding = encodingOption(in);
    const auto duplicatesTo = in.value("--duplicates-to");
    options.keepDuplicateLines = duplicatesTo.has_value();
    options.takeUndoCopy = false;
    CsvDocument& doc = in.loadForOutput();
    // Each key column is checked against the loaded column count and shown counted from 1: a
    // 3-column file with --columns 5 gives c = 4 and the message "the file has 3 columns, no
    // column 5".
    for (std::size_t c : options.keyColumns)
        if (c >= doc.ColumnCount)
            throw UsageError("--columns: the file has " + std::to_string(doc.ColumnCount) + " columns, no column " +
                             std::to_string(c + 1));
    const DuplicatesResult r = RemoveDuplicates(doc, options, in.context());
    // Short lines found while building keys are listed only when error display is on and there are
    // any.
    if (in.showErrors() && !r.shortLines.empty()) {
        std::cerr << "Errors found in: " << doc.FileName << "\n";
        for (const auto& line : r.shortLines)
            std::cerr << line << "\n";
    }
    if (r.removed == 0)
        std::cerr << "No duplicates found\n";
    else
        std::cerr << "Removed " << r.removed << " duplicates\n";
    // The duplicates file is written only when something was removed, so --duplicates-to with no
    // duplicates creates no file; a failure throws before in.save, so the output is not written.
    if (duplicatesTo && r.removed > 0 && !WriteDuplicatesFile(*duplicatesTo, r.duplicateLines))
        throw RunError("cannot write " + *duplicatesTo);
    in.save();
    return 0;
}

int removeBlank(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    const std::size_t removed = RemoveBlankLines(doc, in.context());
    if (removed == 0)
        std::cerr << "No blank lines found\n";
    else
        std::cerr << "Removed: " << removed << " blank lines\n";
    in.save();
    return 0;
}

// The exit code tells the result: 0 when at least one row matched, 1 when none did.
int find(Invocation& in) {
    const auto text = in.value("--text");
    // An empty or missing text is refused up front rather than run as a search that could find
    // nothing.
    if (!text || text->empty())
        throw UsageError("option --text is required (an empty text matches nothing)");
    const bool caseSensitive = in.flag("--case-sensitive");
    std::string out;
    std::size_t found = 0;
    // Row numbers are buffered and written to stdout once the buffer passes 65536 bytes; whatever
    // is left is written after the loop.
    auto print = [&](std::size_t row) {
        out += std::to_string(row);
        out += '\n';
        ++found;
        if (out.size() > (1 << 16)) {
            std::cout << out;
            out.clear();
        }
    };
    if (RecordSource* records = in.streamInput()) {
        // The stored lines are tested a chunk at a time as they stream by, by the same rule.
        std::vector<std::string_view> lines;
        std::vector<std::size_t> holding;
        std::size_t row = 0;
        // row holds the number of lines in earlier chunks and k is an index inside the current
        // chunk, so the printed number counts from 1: after a first chunk of 1000 lines, k = 4
        // prints 1005.
        while (records->nextChunk(0, lines)) {
            holding.clear();
            LinesHolding(lines, *text, caseSensitive, holding);
            for (std::size_t k : holding)
                print(row + k + 1);
            row += lines.size();
            lines.clear();
        }
        std::cout << out << std::flush;
        in.finishReading(false);
    } else {
        const CsvDocument& doc = in.document();
        std::size_t row = 0;
        // Setting row to hit + 1 both resumes the search after the hit and gives the number
        // counted from 1: a hit at index 0 prints 1, and the next search starts at index 1.
        while (const auto hit = FindNextLine(doc.Records, row, *text, caseSensitive, in.context())) {
            row = *hit + 1;
            print(row);
        }
        std::cout << out << std::flush;
    }
    return found > 0 ? 0 : 1;
}

int replaceInColumn(Invocation& in) {
    ColumnSearch search;
    search.column = in.column("--column");
    const auto findText = in.value("--find");
    // --find must be present but may be empty, which searches for the empty cells.
    if (!findText)
        throw UsageError("option --find is required (empty: the empty cells)");
    search.find = *findText;
    search.replacement = in.value("--with", "");
    search.exact = in.flag("--exact");
    search.caseSensitive = in.flag("--case-sensitive");
    // The command-line replace always replaces every match and never stops at the first.
    search.replaceAll = true;
    const Encoding encoding = encodingOption(in);
    // --from-row counts from 1 with a default and minimum of 1, and is turned into an index from
    // 0: --from-row 3 starts the search at index 2.
    const auto from = std::size_t(in.integer("--from-row", 1, 1) - 1);
    CsvDocument& doc = in.loadForOutput();
    // The list is cleared before the search, so the flush after it prints only what this search
    // collected.
    in.context().clearErrorList();
    const ColumnSearchResult r = RunColumnSearch(doc, search, from, in.quote(), encoding, in.context());
    in.flushErrors();
    std::cerr << (r.replaced > 0 ? "Search is ready, " + std::to_string(r.replaced) + " items replaced"
                                 : std::string("No match found"))
              << "\n";
    in.save();
    return 0;
}

// filter and find also pass kStreams, which accepts every invocation, so those two can read their
// input as a stream; the other commands keep the registration defaults.
const CommandRegistration registrations[] = {
    CommandRegistration{{"filter", "write the records that match the filter (after the head lines and captions)",
                         "FILE [--text T] [--column C] -o OUT", kFilterOptions, filter, true, 0, kStreams}},
    CommandRegistration{{"delete-filtered", "delete the records that match the filter",
                         "FILE [--text T] [--column C] -o OUT", kFilterOptions, deleteFiltered}},
    CommandRegistration{{"sort", "sort the records by the text of one column", "FILE --column C -o OUT",
                         {{"--column", "C", "the key column"},
                          {"--descending", "", "largest first"},
                          {"--case-insensitive", "", "a to z sort as A to Z"}},
                         sortColumn}},
    CommandRegistration{{"global-sort", "sort the records by their whole lines", "FILE -o OUT",
                         {{"--descending", "", "largest first"}, {"--case-insensitive", "", "a to z sort as A to Z"}},
                         globalSort}},
    CommandRegistration{{"dedupe", "remove records whose key (ignoring letter case) an earlier record has",
                         "FILE [--columns LIST] -o OUT",
                         {{"--columns", "LIST", "key columns, joined in column order (default: the whole line)"},
                          {"--duplicates-to", "FILE", "write the removed records there"},
                          kLetterCase},
                         dedupe}},
    CommandRegistration{{"remove-blank", "remove the empty lines", "FILE -o OUT", {}, removeBlank}},
    CommandRegistration{{"find", "print the numbers of the rows whose stored line holds the text, one a line (exit 1: none)",
                         "FILE --text T",
                         {{"--text", "T", "the text to find"}, {"--case-sensitive", "", "letter case must match"}},
                         find, true, 0, kStreams}},
    CommandRegistration{{"replace-in-column", "replace a text in the matching cells of one column",
                         "FILE --column C --find S --with R -o OUT",
                         {{"--column", "C", "the column to search"},
                          {"--find", "S", "the text to find (empty: the empty cells)"},
                          {"--with", "R", "the replacement (letter case is ignored when replacing)"},
                          {"--exact", "", "the whole cell equals the text"},
                          {"--case-sensitive", "", "letter case must match to find a cell"},
                          {"--from-row", "N", "start at this row counted from 1 (default 1)"},
                          kLetterCase},
                         replaceInColumn}},
};

}  // namespace

}  // namespace rivel::cli
