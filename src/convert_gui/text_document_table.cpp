/*
 * Lays out a sheet as tables in a Qt text document. EnsureGuiApplication creates one process-wide
 * QGuiApplication, but only when no application exists yet. Both writers call it before they build
 * a document. BuildDocumentTables first collects every row's display text. It then inserts one
 * table for each group of columns, and each group reads from the same collected rows.
 */
#include "convert_gui/text_document_table.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextTable>

#include "convert/typed_values.h"

namespace rivel {

void EnsureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    // The offscreen platform is chosen only when no platform is set and neither DISPLAY nor
    // WAYLAND_DISPLAY is set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QGuiApplication needs them to stay valid while it lives.
    // The application object is never deleted.
    static int argc = 1;
    static char name[] = "rivel";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

ExportResult BuildDocumentTables(Sheet& sheet, QTextDocument& document, std::size_t columnsPerTable,
                                 OperationContext& context) {
    const std::size_t columns = sheet.columns().size();
    if (columns == 0)
        return ExportResult::failure("A table needs at least one column");
    // Trace: 23 columns with 10 per table gives groups starting at 0, 10 and 20, holding 10, 10
    // and 3 columns. With 0, there is one group of all 23.
    const std::size_t perTable = columnsPerTable == 0 ? columns : std::min(columnsPerTable, columns);
    // Every row's texts first: a table gets its rows in one go, and the column groups repeat them.
    std::vector<std::vector<QString>> rows;
    std::string text;
    // The text buffer is cleared and reused for each cell. Each row is stored as QStrings that
    // later groups read at index first + c.
    ExportResult result = ForEachRow(sheet, context, [&](const std::vector<Cell>& cells, bool, std::string&) {
        std::vector<QString> row;
        row.reserve(cells.size());
        for (const Cell& cell : cells) {
            text.clear();
            AppendDisplayText(cell, text);
            row.push_back(QString::fromUtf8(text.data(), qsizetype(text.size())));
        }
        rows.push_back(std::move(row));
        return true;
    });
    if (!result.ok)
        return result;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (std::size_t first = 0; first < columns; first += perTable) {
        const std::size_t count = std::min(perTable, columns - first);
        // Every group after the first starts with an empty block that has a page break before it.
        if (first > 0) {
            QTextBlockFormat pageBreak;
            pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock(pageBreak);
        }
        QTextTableFormat format;
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorder(0.5);
        format.setCellPadding(2);
        format.setCellSpacing(0);
        // With a header row, Qt repeats the first row at the top of each page the table covers.
        format.setHeaderRowCount(sheet.headerRow() ? 1 : 0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        // With no rows, no table is inserted, and the result from ForEachRow is returned.
        if (rows.empty())
            break;
        QTextTable* table = cursor.insertTable(int(rows.size()), int(count), format);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < count; ++c) {
                // Each row must hold at least `columns` cells for first + c to be in range.
                QTextCursor cell = table->cellAt(int(r), int(c)).firstCursorPosition();
                if (r == 0 && sheet.headerRow())
                    cell.insertText(rows[r][first + c], bold);
                else
                    cell.insertText(rows[r][first + c]);
            }
        }
        // Moves past the table, so the next group's page break comes after it.
        cursor.movePosition(QTextCursor::End);
    }
    return result;
}

}  // namespace rivel
