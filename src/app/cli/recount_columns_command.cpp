// recount-columns: the columns set up again from the first record, as a load
// does and as the window's Undo does after it put the records back.
#include "app/cli/cli.h"

namespace rivel::cli {

namespace {

int recountColumns(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    doc.SetUpColumns(doc.FileName, doc.Records.empty() ? std::string_view() : doc.Records[0]);
    in.save();
    return 0;
}

const CommandRegistration registration{
    {"recount-columns", "count the columns again from the first record (in a script: what an undo leaves)",
     "FILE -o OUT", {}, recountColumns}};

}  // namespace

}  // namespace rivel::cli
