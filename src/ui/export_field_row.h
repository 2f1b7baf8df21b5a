#pragma once
// TExportFieldRow: one strip of the field definition window, for one grid
// column: a check box, the field name, the field type and the field width.
#include <QWidget>

#include "convert/export_template.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace rivel::ui {

class TExportFieldRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 21;
    TExportFieldRow(const QString& caption, const QColor& colour, QWidget* parent = nullptr);

    QCheckBox* check = nullptr;
    QLineEdit* fieldName = nullptr;
    QComboBox* fieldType = nullptr;  // the nine types, "Boolean" first
    QSpinBox* fieldWidth = nullptr;  // -1 .. 32766

    // Sets the type; the width becomes 80 for "String" and 0 for every other type.
    void chooseType(int index);
    // "Add to checked Fields" with width W: -1 goes to any row, 0 to rows whose
    // type is not "String", 1 or more to "String" rows; others stay.
    void applyWidth(int width);
    bool isString() const;

    ExportTemplateRow row() const;
    void setRow(const ExportTemplateRow& row);
    FieldDefinition definition() const { return row().definition(); }
};

}  // namespace rivel::ui
