#pragma once
// The sheet as tables of a Qt text document, for the PDF and ODT writers.
#include <QTextDocument>

#include "convert/export_sheet.h"

namespace rivel {

// A QGuiApplication for text layout and fonts when the program has none (the
// command-line tool); without a display Qt draws offscreen.
void EnsureGuiApplication();

// Fills `document` with the sheet: one table with every column, or with
// `columnsPerTable` > 0 the columns in groups of that many, each group a table
// of its own starting on a new page. The header row repeats on every page.
ExportResult BuildDocumentTables(Sheet& sheet, QTextDocument& document, std::size_t columnsPerTable,
                                 OperationContext& context);

}  // namespace rivel
