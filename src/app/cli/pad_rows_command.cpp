// pad-rows: a listed record with fewer fields than the columns gets a
// separator for each missing field, as the window's grid does to a short row
// when it shows it.
#include "app/cli/cli.h"
#include "core/new_csv.h"
#include "operations/record_edit.h"

namespace rivel::cli {

namespace {

int padRows(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    const auto rows = in.numberList("--rows");
    if (rows.empty())
        throw UsageError("option --rows is required (row numbers counted from 1 such as 2,5-7)");
    NewCSV split;
    split.setSeparator(doc.Separator);
    for (const std::size_t row : rows) {
        split.split(doc.Records[row]);
        PadShortRecord(doc, row, split.fieldCount());
    }
    in.save();
    return 0;
}

const CommandRegistration registration{
    {"pad-rows", "give the listed rows that have fewer fields than columns empty fields up to the column count",
     "FILE --rows LIST -o OUT", {{"--rows", "LIST", "rows counted from 1, such as 2,5-7"}}, padRows}};

}  // namespace

}  // namespace rivel::cli
