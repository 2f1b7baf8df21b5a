/*
 * Saves and restores the export template rows through an IniFile and maps them onto a document's
 * column captions. Saving writes the three Info keys, empties the Template section, writes four
 * numbered keys per row and returns the result of the INI save. Loading reads Count, then each
 * row's keys, and replaces an out-of-range width or type index with its default.
 * FieldDefinitionsFor pairs rows with captions by index.
 */
#include "convert/export_template.h"

#include "files/ini_file.h"

namespace rivel {

FieldDefinition ExportTemplateRow::definition() const {
    // typeIndex is cast to FieldType without a check here; LoadExportTemplate keeps it within
    // 0..kFieldTypeCount-1, but a row filled in elsewhere is not checked.
    return {name, static_cast<FieldType>(typeIndex), width};
}

bool SaveExportTemplate(const std::string& path, const std::vector<ExportTemplateRow>& rows, const std::string& date) {
    IniFile ini(path);
    ini.writeInteger("Info", "Count", int(rows.size()));
    ini.writeString("Info", "Name", path);
    ini.writeString("Info", "Date", date);
    // Saving 3 rows after an earlier save of 6 would otherwise leave FieldName3 to FieldName5
    // behind.
    ini.eraseSection("Template");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string n = std::to_string(i);
        ini.writeString("Template", "FieldName" + n, rows[i].name);
        ini.writeInteger("Template", "FieldWidth" + n, rows[i].width);
        ini.writeBool("Template", "CB" + n, rows[i].checked);
        ini.writeInteger("Template", "Combo" + n, rows[i].typeIndex);
    }
    return ini.save();
}

std::optional<std::vector<ExportTemplateRow>> LoadExportTemplate(const std::string& path) {
    IniFile ini(path);
    // The -1 default tells a file with no Count apart from a template of 0 rows.
    const int count = ini.readInteger("Info", "Count", -1);
    if (count < 0)
        return std::nullopt;
    std::vector<ExportTemplateRow> rows;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        ExportTemplateRow row;
        row.name = ini.readString("Template", "FieldName" + n, "Field Name" + n);
        row.width = ini.readInteger("Template", "FieldWidth" + n, -1);
        // Widths are kept within -1..32766; 40000 becomes -1, which effectiveType turns into
        // String 80.
        if (row.width < -1 || row.width > 32766)
            row.width = -1;
        row.checked = ini.readBool("Template", "CB" + n, false);
        row.typeIndex = ini.readInteger("Template", "Combo" + n, 0);
        if (row.typeIndex < 0 || row.typeIndex >= kFieldTypeCount)
            row.typeIndex = 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<FieldDefinition> FieldDefinitionsFor(const std::vector<std::string>& captions,
                                                 const std::vector<ExportTemplateRow>& rows) {
    std::vector<FieldDefinition> fields;
    for (std::size_t i = 0; i < captions.size(); ++i)
        fields.push_back(i < rows.size() ? rows[i].definition() : FieldDefinition{captions[i], FieldType::Boolean, -1});
    return fields;
}

}  // namespace rivel
