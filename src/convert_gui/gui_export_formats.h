#pragma once
// The writers that go through Qt's text document (PDF and ODT), and the
// writer of any format.
#include "convert/export_formats.h"

namespace rivel {

ExportResult WritePdf(Sheet& sheet, const ExportSettings& settings, OperationContext& context);
ExportResult WriteOdt(Sheet& sheet, const ExportSettings& settings, OperationContext& context);

// The writer of `format`, PDF and ODT included.
ExportWriter ExportWriterFor(ExportFormat format);

}  // namespace rivel
