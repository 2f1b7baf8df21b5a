// The record commands: delete, move, drag and paste rows, edit one cell, and
// write a record as the record editor does, with the same rules and the same
// output bytes as the window's commands.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/cli/cli.h"
#include "operations/record_edit.h"

namespace rivel::cli {

namespace {

// The --rows list, every row checked against the file.
std::vector<std::size_t> rowsArgument(Invocation& in, const CsvDocument& doc) {
    // numberList gives rows counted from 0. An empty list, as when --rows is missing, is refused.
    const auto rows = in.numberList("--rows");
    if (rows.empty())
        throw UsageError("option --rows is required (row numbers counted from 1 such as 2,5-7)");
    return rows;
}

int deleteRows(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    // The rows are handed to DeleteRecords as numberList gave them.
    DeleteRecords(doc, rowsArgument(in, doc), in.context());
    in.save();
    return 0;
}

int moveRows(Invocation& in) {
    // outputPath is asked for before --to is checked and before loading; its value is not kept.
    in.outputPath();
    // A missing --to reads as the empty string, which fails the check below and shows as "" in the
    // error.
    const std::string to = in.value("--to", "");
    if (to != "top" && to != "bottom")
        throw UsageError("--to takes top or bottom, not \"" + to + "\"");
    CsvDocument& doc = in.load();
    MoveRecords(doc, rowsArgument(in, doc), to == "top" ? MoveTarget::Top : MoveTarget::Bottom, in.context());
    in.save();
    return 0;
}

// A row number counted from 1 given with `name`, checked against the file
// (`allowEnd`: one past the last row is fine too); counted from 0.
std::size_t rowArgument(Invocation& in, const CsvDocument& doc, const std::string& name, bool allowEnd = false) {
    // 0 is the default and stands for a missing option. With 10 records, --row 11 passes only with
    // allowEnd and returns 10, the append position; --row 12 always fails.
    const long long row = in.integer(name, 0, 1);
    if (row == 0)
        throw UsageError("option " + name + " is required (a row number counted from 1)");
    const std::size_t limit = doc.Records.size() + (allowEnd ? 1 : 0);
    if (std::size_t(row) > limit)
        throw UsageError("row " + std::to_string(row) + " is past the last record (" +
                         std::to_string(doc.Records.size()) + ")");
    return std::size_t(row - 1);
}

int editCell(Invocation& in) {
    // The column is read before loading and is counted from 0, as column + 1 in the error shows.
    const std::size_t column = in.column("--col");
    const auto text = in.value("--text");
    if (!text)
        throw UsageError("option --text is required");
    CsvDocument& doc = in.loadForOutput();
    const std::size_t row = rowArgument(in, doc, "--row");
    // EditCell gives back the row's field count when the column lies beyond it. Nothing is saved
    // and the command fails.
    if (const auto error = EditCell(doc, row, column, *text, in.quote()))
        throw RunError("row " + std::to_string(row + 1) + " has " + std::to_string(error->fieldCount) +
                       " field(s), no column " + std::to_string(column + 1));
    in.save();
    return 0;
}

// The record editor's write-back: --fields is a JSON array of the field texts.
int writeRecord(Invocation& in, EditorMode mode) {
    in.outputPath();
    const auto text = in.value("--fields");
    if (!text)
        throw UsageError("option --fields is required (a JSON array of strings)");
    // The JSON is parsed before the file loads, so a bad --fields fails without reading FILE.
    const auto fields = parseJsonStringArray(*text);
    CsvDocument& doc = in.load();
    // Add always appends after the last record and ignores --row. Insert also accepts one past the
    // last row, while Edit accepts only an existing row.
    const std::size_t row = mode == EditorMode::Add ? doc.Records.size()
                                                    : rowArgument(in, doc, "--row", mode == EditorMode::Insert);
    ApplyRecord(doc, mode, row, fields, in.quote());
    in.save();
    return 0;
}

int pasteRows(Invocation& in) {
    in.outputPath();
    const auto from = in.value("--from");
    if (!from)
        throw UsageError("option --from is required (the file whose lines are pasted)");
    // The paste text is read whole as raw bytes before the target file loads.
    std::ifstream file(*from, std::ios::binary);
    if (!file)
        throw RunError("cannot read " + *from + ": " + std::strerror(errno));
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CsvDocument& doc = in.load();
    // --at must name an existing row, even with --below.
    const std::size_t at = rowArgument(in, doc, "--at");
    PasteRecords(doc, text, at, in.flag("--below") ? PastePlace::BelowCursor : PastePlace::AtCursor);
    in.save();
    return 0;
}

int dragRow(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    // Both rows are checked against the record count before DragRecord runs, and neither may be
    // one past the last.
    DragRecord(doc, rowArgument(in, doc, "--from"), rowArgument(in, doc, "--to"));
    in.save();
    return 0;
}

// The three record-editor commands share writeRecord and differ only in the EditorMode each lambda
// passes.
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
    CommandRegistration{{"edit-record", "replace a record by the given fields, each quoted", "FILE -o OUT",
                         {{"--row", "N", "row counted from 1"},
                          {"--fields", "JSON", "the fields as a JSON array of strings"}},
                         [](Invocation& in) { return writeRecord(in, EditorMode::Edit); }}},
    CommandRegistration{{"insert-record", "insert a record made of the given fields at a row", "FILE -o OUT",
                         {{"--row", "N", "row counted from 1 (one past the last appends)"},
                          {"--fields", "JSON", "the fields as a JSON array of strings"}},
                         [](Invocation& in) { return writeRecord(in, EditorMode::Insert); }}},
    CommandRegistration{{"add-record", "append a record made of the given fields", "FILE -o OUT",
                         {{"--fields", "JSON", "the fields as a JSON array of strings"}},
                         [](Invocation& in) { return writeRecord(in, EditorMode::Add); }}},
    CommandRegistration{{"paste-rows", "insert the lines of a text file as they are, at a row or below it",
                         "FILE -o OUT",
                         {{"--from", "TEXTFILE", "the lines to paste"},
                          {"--at", "N", "row counted from 1"},
                          {"--below", "", "paste below that row instead of at it"}},
                         pasteRows}},
    CommandRegistration{{"drag-row", "take one row out and put it in at another row", "FILE -o OUT",
                         {{"--from", "N", "row counted from 1"}, {"--to", "M", "row counted from 1"}},
                         dragRow}},
};

}  // namespace

}  // namespace rivel::cli
