// Save selection: chosen rows, chosen columns or both to a file of their own,
// with the same rules and output bytes as the window's "Save Selection ...".
#include <cstring>
#include <string>

#include "app/cli/cli.h"
#include "files/save_selection.h"

namespace rivel::cli {

namespace {

// At least one of --rows and --columns must be given; a selection of neither would just copy the
// whole file.
int saveSelection(Invocation& in) {
    const std::string out = in.outputPath();
    SelectionToSave selection;
    selection.useRows = in.value("--rows").has_value();
    selection.useColumns = in.value("--columns").has_value();
    if (!selection.useRows && !selection.useColumns)
        throw UsageError("give --rows, --columns or both (save writes the whole file)");
    // --to-sep is parsed before the load, and when it is absent the result is an empty string.
    const std::string separator = in.value("--to-sep") ? separatorArgument(*in.value("--to-sep")) : std::string();
    const CsvDocument& doc = in.load();
    if (selection.useRows)
        selection.rows = in.numberList("--rows");
    if (selection.useColumns)
        selection.columns = in.numberList("--columns", doc.ColumnCount, "column");
    // An empty separator means the document's own separator is kept.
    selection.separator = separator.empty() ? doc.Separator : separator;
    const SaveSelectionResult result = SaveSelection(doc, out, selection, in.quote(), in.backups(), in.context());
    // A backup failure and a write failure give different leading words; both end with the
    // strerror text.
    if (!result.ok)
        throw RunError((result.backupFailed ? "Unable to create backup file for " : "cannot write ") + out + ": " +
                       std::strerror(result.error));
    return 0;
}

const CommandRegistration registration{
    {"save-selection", "write chosen rows, chosen columns or both to another file (CR LF after every line)",
     "FILE [--rows LIST] [--columns LIST] [--to-sep C] -o OUT",
     {{"--rows", "LIST", "rows counted from 1, such as 2,5-7 (written in row order)"},
      {"--columns", "LIST", "columns counted from 1, such as 1,3 (written in column order)"},
      {"--to-sep", "C", "write with this separator (the fields are joined again)"}},
     saveSelection}};

}  // namespace

}  // namespace rivel::cli
