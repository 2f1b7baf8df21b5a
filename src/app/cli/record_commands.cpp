// The record commands: delete or move rows, and edit one cell, with the same
// rules and the same output bytes as the window's commands.
#include <string>

#include "app/cli/cli.h"
#include "operations/record_edit.h"

namespace rivel::cli {

namespace {

// The --rows list, every row checked against the file.
std::vector<std::size_t> rowsArgument(Invocation& in, const CsvDocument& doc) {
    const auto rows = in.numberList("--rows");
    if (rows.empty())
        throw UsageError("option --rows is required (row numbers counted from 1 such as 2,5-7)");
    for (std::size_t row : rows)
        if (row >= doc.Records.size())
            throw UsageError("row " + std::to_string(row + 1) + " is past the last record (" +
                             std::to_string(doc.Records.size()) + ")");
    return rows;
}

int deleteRows(Invocation& in) {
    in.outputPath();
    CsvDocument& doc = in.load();
    DeleteRecords(doc, rowsArgument(in, doc), in.context());
    in.save();
    return 0;
}

int moveRows(Invocation& in) {
    in.outputPath();
    const std::string to = in.value("--to", "");
    if (to != "top" && to != "bottom")
        throw UsageError("--to takes top or bottom, not \"" + to + "\"");
    CsvDocument& doc = in.load();
    MoveRecords(doc, rowsArgument(in, doc), to == "top" ? MoveTarget::Top : MoveTarget::Bottom, in.context());
    in.save();
    return 0;
}

int editCell(Invocation& in) {
    in.outputPath();
    const long long row = in.integer("--row", 0, 1);
    if (row == 0)
        throw UsageError("option --row is required (a row number counted from 1)");
    const std::size_t column = in.column("--col");
    const auto text = in.value("--text");
    if (!text)
        throw UsageError("option --text is required");
    CsvDocument& doc = in.load();
    if (std::size_t(row) > doc.Records.size())
        throw UsageError("row " + std::to_string(row) + " is past the last record (" +
                         std::to_string(doc.Records.size()) + ")");
    if (const auto error = EditCell(doc, std::size_t(row - 1), column, *text, in.quote()))
        throw RunError("row " + std::to_string(row) + " has " + std::to_string(error->fieldCount) +
                       " field(s), no column " + std::to_string(column + 1));
    in.save();
    return 0;
}

const CommandRegistration registrations[] = {
    CommandRegistration{{"delete-rows", "delete the listed rows", "FILE -o OUT",
                         {{"--rows", "LIST", "rows counted from 1, such as 2,5-7"}}, deleteRows}},
    CommandRegistration{{"move-rows", "move the listed rows to the top or the bottom, keeping their order",
                         "FILE -o OUT",
                         {{"--rows", "LIST", "rows counted from 1, such as 2,5-7"},
                          {"--to", "WHERE", "top or bottom"}},
                         moveRows}},
    CommandRegistration{{"edit-cell", "replace one cell; every field of the row is quoted again", "FILE -o OUT",
                         {{"--row", "N", "row counted from 1"},
                          {"--col", "C", "column counted from 1"},
                          {"--text", "T", "the new text of the cell"}},
                         editCell}},
};

}  // namespace

}  // namespace rivel::cli
