#pragma once
// The export formats and their writers. A writer takes the laid-out sheet and
// writes one file; it fails (and writes nothing) at the first cell the format
// cannot hold, naming that cell, rather than cutting or changing it.
#include <string>
#include <string_view>

#include "convert/export_sheet.h"
#include "convert/export_types.h"
#include "core/operation_context.h"

namespace rivel {

enum class ExportFormat { Docx, Sqlite, Xlsx, Odt, Dbf, Wk1, Wq1, Pdf, Rtf, Slk, Dif, Ldif, Xml2003, Html, Csv };

struct ExportFormatInfo {
    ExportFormat format;
    const char* name;       // as the command line spells it
    const char* extension;  // without the dot
    const char* generator;  // written into the file where the format has room
};
const ExportFormatInfo& FormatInfo(ExportFormat format);
// By its command-line name ("xlsx"); null when unknown.
const ExportFormatInfo* FindExportFormat(std::string_view name);
// Every format's command-line name, "|" between them.
std::string ExportFormatNames();

using ExportWriter = ExportResult (*)(Sheet& sheet, const ExportSettings& settings, OperationContext& context);

ExportResult WriteXlsx(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteSqlite(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteDbf(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteDocx(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteWk1(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteWq1(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteRtf(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteSylk(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteDif(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteLdif(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteSpreadsheetXml(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteHtml(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteCsv(Sheet& sheet, const ExportSettings& settings, OperationContext& context);

// The writer of a format that needs no window toolkit; null for PDF and ODT.
ExportWriter PlainExportWriter(ExportFormat format);

}  // namespace rivel
