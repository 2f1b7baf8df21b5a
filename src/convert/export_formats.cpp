/*
 * Maps each export format to its command-line name, file extension and generator string, and to
 * the function that writes it. The kFormats table serves the lookups by enum and by name and the
 * list of names, while PlainExportWriter is a separate switch, so the table and the switch are
 * kept in step by hand.
 */
#include "convert/export_formats.h"

namespace rivel {

namespace {

// Table order is the order ExportFormatNames gives; name and extension differ only for xml2003,
// which writes .xml.
const ExportFormatInfo kFormats[] = {
    {ExportFormat::Docx, "docx", "docx", "CSV Exporter MSWord"},
    {ExportFormat::Sqlite, "sqlite", "sqlite", "CSV Exporter to MDB"},
    {ExportFormat::Xlsx, "xlsx", "xlsx", "CSV Exporter to Excel"},
    {ExportFormat::Odt, "odt", "odt", "CSV Exporter to OO"},
    {ExportFormat::Dbf, "dbf", "dbf", "CSV Exporter to DBF"},
    {ExportFormat::Wk1, "wk1", "wk1", "CSV Exporter to 123"},
    {ExportFormat::Wq1, "wq1", "wq1", "CSV Exporter to Quattro"},
    {ExportFormat::Pdf, "pdf", "pdf", "CSV Exporter to PDF"},
    {ExportFormat::Rtf, "rtf", "rtf", "CSV Exporter to RTF"},
    {ExportFormat::Slk, "slk", "slk", "CSV Exporter to SYLK"},
    {ExportFormat::Dif, "dif", "dif", "CSV Exporter to DIF"},
    {ExportFormat::Ldif, "ldif", "ldif", "CSV Exporter to LDIF"},
    {ExportFormat::Xml2003, "xml2003", "xml", "CSV Exporter to Excel"},
    {ExportFormat::Html, "html", "html", "CSV Exporter to Excel"},
    {ExportFormat::Csv, "csv", "csv", "CSV Exporter to Excel"},
};

}  // namespace

const ExportFormatInfo& FormatInfo(ExportFormat format) {
    for (const auto& info : kFormats)
        if (info.format == format)
            return info;
    // Every enum value is listed, so this fallback to the Docx entry is reached only by a value
    // outside the enum.
    return kFormats[0];
}

const ExportFormatInfo* FindExportFormat(std::string_view name) {
    // An exact, case-sensitive match against the command-line name.
    for (const auto& info : kFormats)
        if (name == info.name)
            return &info;
    return nullptr;
}

std::string ExportFormatNames() {
    std::string names;
    for (const auto& info : kFormats)
        names += (names.empty() ? "" : "|") + std::string(info.name);
    return names;
}

ExportWriter PlainExportWriter(ExportFormat format) {
    switch (format) {
    case ExportFormat::Docx: return WriteDocx;
    case ExportFormat::Sqlite: return WriteSqlite;
    case ExportFormat::Xlsx: return WriteXlsx;
    case ExportFormat::Dbf: return WriteDbf;
    case ExportFormat::Wk1: return WriteWk1;
    case ExportFormat::Wq1: return WriteWq1;
    case ExportFormat::Rtf: return WriteRtf;
    case ExportFormat::Slk: return WriteSylk;
    case ExportFormat::Dif: return WriteDif;
    case ExportFormat::Ldif: return WriteLdif;
    case ExportFormat::Xml2003: return WriteSpreadsheetXml;
    case ExportFormat::Html: return WriteHtml;
    case ExportFormat::Csv: return WriteCsv;
    // ODT and PDF have no plain writer, and RunExport then fails with "No writer for odt" or "No
    // writer for pdf".
    case ExportFormat::Odt:
    case ExportFormat::Pdf: return nullptr;
    }
    // Reached only by a value outside the enum.
    return nullptr;
}

}  // namespace rivel
