// The column commands: add, delete, reorder, copy, move, join, edit and split
// columns, row numbers, generated column names, and splitting a file in two.
#include <algorithm>
#include <cstring>
#include <iostream>

#include "app/cli/cli.h"
#include "operations/column_structure.h"
#include "operations/split.h"

namespace rivel::cli {

namespace {

// A grid column counted from 1 on the command line, checked against the file.
std::size_t gridColumn(Invocation& in, const std::string& option) {
    // in.column turns the 1-based option into a 0-based index, and CheckColumn then judges it
    // against the document, so the input must already be loaded; every caller here calls
    // loadForOutput before gridColumn.
    const std::size_t c = in.column(option);
    if (auto refusal = CheckColumn(in.document(), c))
        throw UsageError(option + ": " + *refusal);
    return c;
}

// Ends a command: a refusal fails it, a finished run is written to -o.
int finish(Invocation& in, const RewriteResult& result) {
    // Only a result that did not run and carries a message fails here; its message becomes the
    // RunError text, with exit code 1 by RunError's default.
    if (!result.ran && !result.message.empty())
        throw RunError(result.message);
    in.flushErrors();  // before the save renames the document after the output
    // Writes to -o, whose presence loadForOutput already checked; on a streamed run this puts the
    // output's temporary file, filled during the rewrite, in place.
    in.save();
    return 0;
}

int addColumn(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    AddColumnOptions options;
    options.value = in.value("--value", "");
    options.caption = in.value("--caption", "");
    // The increment is switched on by --increment being given at all; without it the step stays at
    // its default 0.
    options.increment = in.value("--increment").has_value();
    // integer() checks only the lower bound here (its max defaults to LLONG_MAX), so the upper
    // bound is tested next with a message naming both ends: --increment 400000 passes integer()
    // and then fails below.
    options.step = in.integer("--increment", 0, -320000);
    if (options.step > 320000)
        throw UsageError("--increment must be between -320000 and 320000");
    const AddColumnResult r = AddColumn(doc, options, in.quote(), in.context());
    // A dropped increment is only a warning: the column is still added and the output written.
    if (r.incrementDropped)
        std::cerr << "rivel-cli add-column: the value is no whole number; added without increment\n";
    return finish(in, r);
}

int addRowNumbers(Invocation& in) {
    // add-row-numbers registers no streams function, so its input is always loaded whole.
    CsvDocument& doc = in.loadForOutput();
    const AddRowNumbersResult r =
        AddRowNumbers(doc, in.value("--name", "nr"), in.value("--caption", ""), in.quote(), in.context());
    return finish(in, r.added);
}

int deleteColumns(Invocation& in, std::vector<std::size_t> columns) {
    // delete-row-numbers passes RowNumberColumn(), delete-columns the --columns list, which
    // numberList has checked against the loaded file's columns, counted from 0, sorted and without
    // repeats.
    CsvDocument& doc = in.loadForOutput();
    return finish(in, DeleteColumns(doc, columns, in.quote(), in.context()));
}

int columnOrder(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    // The list in display order, not sorted: "3,1,2" puts the third column first.
    const std::string text = in.value("--order", "");
    std::vector<std::size_t> order;
    // NumbersInOrder checks each item against 1..ColumnCount but not repeats or gaps; each is
    // stored counted from 0, so "3,1,2" becomes 2,0,1.
    for (long n : NumbersInOrder(text, 1, long(doc.ColumnCount),
                                 "--order needs each column 1.." + std::to_string(doc.ColumnCount) +
                                     " once, such as 2,1,3, not \"" + text + "\""))
        order.push_back(std::size_t(n - 1));
    // Every index is in range after NumbersInOrder, so seen[c] cannot overflow.
    std::vector<bool> seen(doc.ColumnCount);
    for (std::size_t c : order)
        seen[c] = true;
    // The list is a permutation only when it has ColumnCount items and marks every column: with
    // three columns "1,1,2" has the right length but leaves column 3 unseen, and "1,2" is too
    // short.
    if (order.size() != doc.ColumnCount || std::find(seen.begin(), seen.end(), false) != seen.end())
        throw UsageError("--order needs each column 1.." + std::to_string(doc.ColumnCount) + " once, not \"" + text +
                         "\"");
    return finish(in, SetNewColumnOrder(doc, order, in.quote(), in.context()));
}

int copyOrMove(Invocation& in, bool move) {
    CsvDocument& doc = in.loadForOutput();
    // Both columns pass the document check before either operation runs, so a bad --to fails
    // before anything is written.
    const std::size_t source = gridColumn(in, "--from"), target = gridColumn(in, "--to");
    return finish(in, move ? MoveColumn(doc, source, target, in.quote(), in.context())
                           : CopyColumn(doc, source, target, in.quote(), in.context()));
}

int joinColumns(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    JoinColumnsOptions options;
    options.first = gridColumn(in, "--first");
    options.second = gridColumn(in, "--second");
    // addText records whether --text was given at all, so an explicitly empty --text is told apart
    // from no --text.
    options.addText = in.value("--text").has_value();
    options.text = in.value("--text", "");
    return finish(in, JoinColumns(doc, options, in.quote(), in.context()));
}

int editColumn(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    const std::size_t column = gridColumn(in, "--column");
    RowScope rows = RowScope::allRows();
    // edit-column streams only without --rows (see its registration), so a row list is always
    // checked against a fully loaded file's rows.
    if (in.value("--rows"))
        rows = RowScope::selectedRows(in.numberList("--rows"), RowScope::Walk::Collecting);
    const EditColumnResult r = EditColumn(doc, column, in.value("--value", ""), rows, in.quote(), in.context());
    // finish returns 0 or throws, so its value is not needed; the timing text goes to stderr only
    // after the output is saved.
    finish(in, r);
    std::cerr << r.timeText << "\n";
    return 0;
}

int insertColumnNames(Invocation& in) {
    // The base is read and limited to 0 or 1 before the load, so a bad --base fails before any
    // reading; the default is the setting in force, which may come from --ini.
    const long long base = in.integer("--base", in.captionBase(), 0, 1);
    CsvDocument& doc = in.loadForOutput();
    doc.CaptionBase = int(base);  // each line of a script says its own
    // The prefix falls back to the document's own CaptionPrefix when --prefix is not given.
    InsertColumnNames(doc, in.value("--prefix", doc.CaptionPrefix), in.quote());
    // InsertColumnNames gives no result to check, so the document is saved directly rather than
    // through finish.
    in.save();
    return 0;
}

// Loads, checks --column against the loaded document, then hands both to the command's split; the
// lambdas passed in capture locals by reference, which is sound because run is called before
// splitCommand returns.
int splitCommand(Invocation& in, const std::function<RewriteResult(CsvDocument&, std::size_t)>& run) {
    CsvDocument& doc = in.loadForOutput();
    const std::size_t column = gridColumn(in, "--column");
    return finish(in, run(doc, column));
}

int splitFile(Invocation& in) {
    // split-file writes its own two files beside FILE and takes no -o, so it uses load() rather
    // than loadForOutput.
    CsvDocument& doc = in.load();
    const std::string prefix = in.value("--prefix", "_?_");
    const SplitFileResult r = SplitFile(doc, in.column("--column"), prefix, in.quote(), in.context());
    if (!r.ran)
        throw RunError(r.message);
    // The split may run yet fail to create one of its files; r.error is an errno value turned into
    // text by strerror.
    if (!r.failedFile.empty())
        throw RunError("Cannot save/create file: " + r.failedFile + ": " + std::strerror(r.error));
    // On success the two file names go to stdout, one per line, for a caller to pick up.
    std::cout << r.names.first << "\n" << r.names.second << "\n";
    return 0;
}

// Each of these rewrites every record by itself, from the options and record 0.
const auto kStreams = [](const Invocation&) { return true; };

// The --rows option spec, kept as a constant so edit-column's option list can include it by name.
const OptionSpec kRows{"--rows", "LIST", "only these rows (\"Selected Rows\"), such as 1,3,5-7"};

// Each element registers its Command at static start-up; the fields after the run function are
// needsInput, moreArguments and streams, and an entry that leaves streams out (add-row-numbers,
// insert-column-names, split-file) never streams.
const CommandRegistration registrations[] = {
    CommandRegistration{{"add-column", "append a column with a value, a caption and an increment", "FILE -o OUT",
                         {{"--value", "TEXT", "value for every record (\"Value for Column:\")"},
                          {"--caption", "TEXT", "caption written into record 0 (\"Column Caption:\")"},
                          {"--increment", "STEP", "number the records: value + STEP, + 2 STEP, ..."}},
                         addColumn, true, 0, kStreams}},
    CommandRegistration{{"add-row-numbers", "put a column of row numbers in front", "FILE -o OUT",
                         {{"--name", "TEXT", "caption of the number column in record 0 (default \"nr\"; \"\" for none)"},
                          {"--caption", "TEXT", "caption used when --name is empty"}},
                         addRowNumbers}},
    CommandRegistration{{"delete-row-numbers", "delete the first column", "FILE -o OUT", {},
                         [](Invocation& in) { return deleteColumns(in, RowNumberColumn()); }, true, 0, kStreams}},
    CommandRegistration{{"delete-columns", "delete the listed columns", "FILE --columns LIST -o OUT",
                         {{"--columns", "LIST", "columns to delete, such as 1,3,5-7"}},
                         [](Invocation& in) { return deleteColumns(in, in.numberList("--columns")); }, true, 0, kStreams}},
    CommandRegistration{{"column-order", "write the columns in a new order", "FILE --order LIST -o OUT",
                         {{"--order", "LIST", "for each new position the old column, such as 3,1,2"}},
                         columnOrder, true, 0, kStreams}},
    CommandRegistration{{"copy-column", "copy the values of one column into another", "FILE --from C --to C -o OUT",
                         {{"--from", "C", "source column"}, {"--to", "C", "target column"}},
                         [](Invocation& in) { return copyOrMove(in, false); }, true, 0, kStreams}},
    CommandRegistration{{"move-column", "move a column to another position", "FILE --from C --to C -o OUT",
                         {{"--from", "C", "source column"}, {"--to", "C", "target position"}},
                         [](Invocation& in) { return copyOrMove(in, true); }, true, 0, kStreams}},
    CommandRegistration{{"join-columns", "join the second column onto the first and drop it",
                         "FILE --first C --second C -o OUT",
                         {{"--first", "C", "first column"},
                          {"--second", "C", "second column"},
                          {"--text", "TEXT", "text put between the two values"}},
                         joinColumns, true, 0, kStreams}},
    CommandRegistration{{"edit-column", "give one column a new value in all or the listed rows",
                         "FILE --column C --value TEXT -o OUT",
                         {{"--column", "C", "column to edit"}, {"--value", "TEXT", "new value"}, kRows},
                         editColumn, true, 0, [](const Invocation& in) { return !in.value("--rows"); }}},
    CommandRegistration{{"insert-column-names", "insert a record of generated column names in front", "FILE -o OUT",
                         {{"--prefix", "TEXT", "name before the numbers (default \"Column\")"},
                          {"--base", "N", "the first column's number: 0 or 1 (default 1, or the settings file's)"}},
                         insertColumnNames}},
    CommandRegistration{{"split-at-pos", "split a column after a character position",
                         "FILE --column C --pos N -o OUT",
                         {{"--column", "C", "column to split"}, {"--pos", "N", "characters in the first part"}},
                         [](Invocation& in) {
                             // integer() rejects anything below 1 (so --pos 0 is a UsageError)
                             // before the cast to size_t, so no negative value can wrap; the upper
                             // bound is checked separately.
                             const auto pos = std::size_t(in.integer("--pos", 1, 1));
                             if (pos > 100000000)
                                 throw UsageError("--pos must be at most 100000000");
                             return splitCommand(in, [&](CsvDocument& doc, std::size_t c) {
                                 // The position is passed together with the UTF-8 encoding, in
                                 // which the split's character positions are counted.
                                 return SplitAtPosition(doc, c, pos, Encoding::utf8(), in.quote(), in.context());
                             });
                         },
                         true, 0, kStreams}},
    CommandRegistration{{"split-at-numeric", "split a column before the first or after the first run of numbers",
                         "FILE --column C -o OUT",
                         {{"--column", "C", "column to split"},
                          {"--after", "", "split after the numbers (default: before them)"},
                          {"--signs", "", "+ and - count as numeric characters"}},
                         [](Invocation& in) {
                             // --after chooses NumericSplit::AfterLastNumber; without it the split
                             // falls before the first number.
                             const auto where =
                                 in.flag("--after") ? NumericSplit::AfterLastNumber : NumericSplit::BeforeFirstNumber;
                             return splitCommand(in, [&](CsvDocument& doc, std::size_t c) {
                                 // --signs is read inside the split call, so the same Invocation
                                 // decides whether + and - count as numeric.
                                 return SplitAtNumeric(doc, c, where, in.flag("--signs"), in.quote(), in.context());
                             });
                         },
                         true, 0, kStreams}},
    CommandRegistration{{"split-at-text", "split a column at a search text", "FILE --column C --text TEXT -o OUT",
                         {{"--column", "C", "column to split"},
                          {"--text", "TEXT", "search text (exact case)"},
                          {"--before", "", "split before the text (default: after it)"},
                          {"--from-end", "", "use the last occurrence"}},
                         [](Invocation& in) {
                             SplitTextOptions options;
                             options.text = in.value("--text", "");
                             // Splitting after the text is the default; only --before turns it
                             // off.
                             options.after = !in.flag("--before");
                             options.fromEnd = in.flag("--from-end");
                             // options is captured by reference and outlives the call, since
                             // splitCommand runs the split before this lambda returns.
                             return splitCommand(in, [&](CsvDocument& doc, std::size_t c) {
                                 return SplitAtText(doc, c, options, in.quote(), in.context());
                             });
                         },
                         true, 0, kStreams}},
    CommandRegistration{{"split-file",
                         "write the columns before C and from C on into two files beside FILE; prints their names",
                         "FILE --column C [--prefix P]",
                         {{"--column", "C", "first column of the second file"},
                          {"--prefix", "P", "name prefix, \"?\" becomes 1 and 2 (default \"_?_\")"}},
                         splitFile}},
};

}  // namespace

}  // namespace rivel::cli
