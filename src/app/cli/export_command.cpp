// export: writes the document as a spreadsheet, text document, database or
// interchange file, from the grid's rows or from the typed table that a field
// definition template describes.
#include <cstdio>

#include "app/cli/cli.h"
#include "convert/export_run.h"
#include "convert/export_template.h"
#include "convert_gui/gui_export_formats.h"

namespace rivel::cli {

namespace {

// Exact match only; exportFile passes "columnar" when --layout is absent.
ExportLayout layoutArgument(const std::string& text) {
    if (text == "columnar")
        return ExportLayout::Columnar;
    if (text == "reversed")
        return ExportLayout::ReversedColumnar;
    if (text == "tabular")
        return ExportLayout::Tabular;
    throw UsageError("--layout takes columnar, reversed or tabular, not \"" + text + "\"");
}

// 65001, the default, means UTF-8. Any other number must name a single-byte code page that
// Encoding::codePage knows; otherwise a UsageError names the number.
Encoding encodingArgument(Invocation& in) {
    const long long page = in.integer("--codepage", 65001, 1);
    if (page == 65001)
        return Encoding::utf8();
    if (const auto encoding = Encoding::codePage(int(page)))
        return *encoding;
    throw UsageError("--codepage: no single-byte code page " + std::to_string(page));
}

// The options are checked in the order --to, --layout, --codepage, -o, --types, --rows, all before
// the file is loaded. A bad option therefore fails without a load.
int exportFile(Invocation& in) {
    const auto to = in.value("--to");
    if (!to)
        throw UsageError("option --to is required (" + ExportFormatNames() + ")");
    const ExportFormatInfo* format = FindExportFormat(*to);
    if (!format)
        throw UsageError("--to takes " + ExportFormatNames() + ", not \"" + *to + "\"");
    ExportRequest request;
    request.format = format->format;
    request.layout = layoutArgument(in.value("--layout", "columnar"));
    request.encoding = encodingArgument(in);
    request.settings.path = in.outputPath();
    request.settings.sheetName = in.value("--sheet", "Sheet1");
    std::optional<std::vector<ExportTemplateRow>> templateRows;
    if (const auto types = in.value("--types")) {
        // An empty result from LoadExportTemplate is reported as a file with no [Info] Count.
        templateRows = LoadExportTemplate(*types);
        if (!templateRows)
            throw UsageError(*types + " is no export template (it has no [Info] Count)");
    }
    const auto rows = in.numberList("--rows");
    CsvDocument& doc = in.load();
    if (templateRows) {
        // A template may describe fewer columns than the file, not more: 3 template rows on a
        // 5-column file pass, 6 fail.
        if (templateRows->size() > doc.ColumnCount)
            throw RunError("the template has " + std::to_string(templateRows->size()) + " rows, the file " +
                           std::to_string(doc.ColumnCount) + " columns");
        request.fields = FieldDefinitionsFor(doc.ColumnCaptions, *templateRows);
    }
    if (!rows.empty()) {
        // Rows from numberList are counted from 0 and printed from 1. With 3 records, --rows 5
        // holds 4, and 4 >= 3 fails as "row 5 is past the last record (3)".
        for (std::size_t row : rows)
            if (row >= doc.Records.size())
                throw UsageError("row " + std::to_string(row + 1) + " is past the last record (" +
                                 std::to_string(doc.Records.size()) + ")");
        // Set only when --rows gave numbers.
        request.rows = rows;
    }
    // The writer is picked from the same format the request carries. A failure reaches the user as
    // the result's message.
    const ExportResult result = RunExport(doc, request, ExportWriterFor(request.format), in.context());
    if (!result.ok)
        throw RunError(result.message);
    // The count goes to standard error, not standard output.
    std::fprintf(stderr, "%zu rows exported\n", result.rows);
    return 0;
}

const CommandRegistration registration{
    {"export", "write the file as a spreadsheet, document, database or interchange file", "FILE -o OUT",
     {{"--to", "FORMAT", ExportFormatNames()},
      {"--layout", "LAYOUT", "columnar (default), reversed or tabular"},
      {"--types", "TEMPLATE", "an export template (.dat): read the file as a typed table with its field definitions"},
      {"--rows", "LIST", "only these rows, counted from 1, such as 2,5-7"},
      {"--codepage", "N", "the display encoding of the file's bytes: 65001 (UTF-8, default) or a code page such as 1252"},
      {"--sheet", "NAME", "the worksheet name (default Sheet1)"}},
     exportFile}};

}  // namespace

}  // namespace rivel::cli
