// Append and merge: other files' lines below the records or beside them, with
// the same rules and output bytes as the window's "Append File" and "Merge File".
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "files/append_merge.h"

namespace rivel::cli {

namespace {

FirstLines firstLinesArgument(const Invocation& in) {
    const std::string choice = in.value("--first-line", "all");
    if (choice == "all")
        return FirstLines::All;
    if (choice == "omit")
        return FirstLines::Omit;
    if (choice == "skip")
        return FirstLines::Skip;
    throw UsageError("--first-line takes omit, all or skip, not \"" + choice + "\"");
}

// Builds the list with the --add file first and then the other arguments, in order, so lines are
// appended in that order. A failure to read any file throws before save(), so no output is
// written. Files with no lines only give a warning on stderr and are skipped.
int append(Invocation& in) {
    // --add names the first file; the arguments after FILE that are no option follow it in their order.
    std::vector<std::string> files;
    if (auto first = in.value("--add"))
        files.push_back(*first);
    else
        throw UsageError("option --add is required (the files to append)");
    files.insert(files.end(), in.positional().begin(), in.positional().end());
    // The choice is parsed before the document is loaded, so a bad --first-line value stops the
    // run before any file is read.
    const FirstLines firstLines = firstLinesArgument(in);
    CsvDocument& doc = in.loadForOutput();
    const AppendResult result = AppendFiles(doc, files, firstLines, in.quote(), in.context());
    if (!result.failedFile.empty())
        throw RunError("cannot read " + result.failedFile + ": " + std::strerror(result.error) + ": nothing written");
    for (const std::string& file : result.emptyFiles)
        std::cerr << "rivel-cli append: " << file << " has no lines to append, skipped\n";
    in.save();
    return 0;
}

// Unlike append, an empty OTHER is an error here, not a skipped file. Both the read error and the
// empty case throw before save(), so nothing is written.
int merge(Invocation& in) {
    const auto other = in.value("--with");
    if (!other)
        throw UsageError("option --with is required (the file to merge)");
    CsvDocument& doc = in.loadForOutput();
    // Only result.error and result.emptyFile are checked; a nonzero error means the file could not
    // be read, and std::strerror turns it into the message text.
    const MergeResult result = MergeFile(doc, *other, in.context());
    if (result.error != 0)
        throw RunError("cannot read " + *other + ": " + std::strerror(result.error) + ": nothing written");
    if (result.emptyFile)
        throw RunError(*other + " is empty: nothing to merge, nothing written");
    in.save();
    return 0;
}

Command appendCommand() {
    Command c{"append", "add the lines of other files below the records, with the first record's field count",
              "FILE --add OTHER [OTHER...] [--first-line omit|all|skip] -o OUT",
              {{"--add", "OTHER", "the first file to append; further files follow it, in their order"},
               {"--first-line", "WHICH",
                "all (default), omit (drop each file's first line) or skip (drop each file's start row minus one "
                "lines)"}},
              append};
    c.moreArguments = INT_MAX;  // the files after the first
    return c;
}

// append is built through appendCommand() because moreArguments has to be set after the Command is
// made; merge is built inline and changes nothing after construction.
const CommandRegistration registrations[] = {
    CommandRegistration{appendCommand()},
    CommandRegistration{{"merge", "put the lines of another file beside the records, as new columns",
                         "FILE --with OTHER -o OUT",
                         {{"--with", "OTHER", "the file whose line k goes at the end of record k"}},
                         merge}},
};

}  // namespace

}  // namespace rivel::cli
