/*
 * Writes the sheet as PDF or ODT. Each writer makes sure a Qt GUI application exists, then fills a
 * QTextDocument with BuildDocumentTables. The document is written inside WriteThroughTemporary, to
 * the path that function passes to the callback. ExportWriterFor returns one of these two writers,
 * or the plain writer for any other format.
 */
#include "convert_gui/gui_export_formats.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocumentWriter>

#include "convert_gui/text_document_table.h"

namespace rivel {

namespace {

// A landscape A4 page holds this many columns of readable width.
constexpr std::size_t kPdfColumnsPerPage = 10;

}  // namespace

ExportResult WritePdf(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    EnsureGuiApplication();
    QTextDocument document;
    QFont font = document.defaultFont();
    // Set before the tables are built, so every cell takes the 8-point size.
    font.setPointSizeF(8);
    document.setDefaultFont(font);
    ExportResult result = BuildDocumentTables(sheet, document, kPdfColumnsPerPage, context);
    if (!result.ok)
        return result;
    return WriteThroughTemporary(settings.path, [&](const std::string& path) {
        {
            QPdfWriter writer(QString::fromStdString(path));
            writer.setCreator(QString::fromStdString(settings.generator));
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                             QPageLayout::Millimeter));
            document.print(&writer);
        }
        QFile written(QString::fromStdString(path));
        // print returns nothing, so a missing or empty file is the only sign that writing failed.
        if (!written.exists() || written.size() == 0)
            return ExportResult::failure("Cannot write " + settings.path);
        return result;
    });
}

ExportResult WriteOdt(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    EnsureGuiApplication();
    QTextDocument document;
    document.setMetaInformation(QTextDocument::DocumentTitle, QString::fromStdString(settings.generator));
    // With 0 columns per table, every column stays in one table and no page breaks are added.
    ExportResult result = BuildDocumentTables(sheet, document, 0, context);
    if (!result.ok)
        return result;
    return WriteThroughTemporary(settings.path, [&](const std::string& path) {
        QTextDocumentWriter writer(QString::fromStdString(path), "odf");
        if (!writer.write(&document))
            return ExportResult::failure("Cannot write " + settings.path);
        return result;
    });
}

ExportWriter ExportWriterFor(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf: return WritePdf;
    case ExportFormat::Odt: return WriteOdt;
    // Every other format goes to the plain writer.
    default: return PlainExportWriter(format);
    }
}

}  // namespace rivel
