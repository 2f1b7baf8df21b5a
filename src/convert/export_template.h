#pragma once
// The export template: the field definition window's rows in an INI file.
//   [Info]      Count (rows), Name (the file's own name), Date (the day saved)
//   [Template]  FieldName<i>, FieldWidth<i>, CB<i> (1 or 0), Combo<i> (type index 0..8)
#include <optional>
#include <string>
#include <vector>

#include "convert/export_types.h"

namespace rivel {

struct ExportTemplateRow {
    std::string name;
    int width = -1;
    bool checked = false;
    int typeIndex = 0;
    FieldDefinition definition() const;
};

// Writes `rows` to `path`; the section Template is emptied first so no row of
// an earlier save stays. `date` is the day in the user's short date format.
bool SaveExportTemplate(const std::string& path, const std::vector<ExportTemplateRow>& rows, const std::string& date);

// Reads every row the template holds. None when the file has no Info/Count (or
// -1): it is no template. A missing key reads as its default: name "Field
// Name" + i, width -1, unchecked, type 0; a type index or width out of range
// reads as its default too.
std::optional<std::vector<ExportTemplateRow>> LoadExportTemplate(const std::string& path);

// The field definitions of a document's columns: the template's rows over the
// defaults (caption, Boolean, width -1) row by row.
std::vector<FieldDefinition> FieldDefinitionsFor(const std::vector<std::string>& captions,
                                                 const std::vector<ExportTemplateRow>& rows);

}  // namespace rivel
