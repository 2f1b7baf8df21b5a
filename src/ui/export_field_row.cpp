/*
 * Builds one coloured strip of four controls for a grid column and keeps its type and width in
 * step. row and setRow copy the controls to and from an ExportTemplateRow, which is how templates
 * are saved and loaded.
 */
#include "ui/export_field_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace rivel::ui {

TExportFieldRow::TExportFieldRow(const QString& caption, const QColor& colour, QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    check = new QCheckBox(this);
    fieldName = new QLineEdit(caption, this);
    fieldType = new QComboBox(this);
    for (int t = 0; t < kFieldTypeCount; ++t)
        fieldType->addItem(FieldTypeName(FieldType(t)));
    fieldWidth = new QSpinBox(this);
    // -1 is the "String field of size 80" value named in the field page help.
    fieldWidth->setRange(-1, 32766);
    fieldWidth->setValue(-1);
    layout->addWidget(check);
    layout->addWidget(fieldName, 3);
    layout->addWidget(fieldType, 2);
    layout->addWidget(fieldWidth, 1);
    // activated fires only on a user choice, so the setCurrentIndex in setRow keeps the loaded
    // width.
    connect(fieldType, &QComboBox::activated, this, [this](int index) { chooseType(index); });
}

bool TExportFieldRow::isString() const { return fieldType->currentIndex() == int(FieldType::String); }

void TExportFieldRow::chooseType(int index) {
    fieldType->setCurrentIndex(index);
    fieldWidth->setValue(isString() ? 80 : 0);
}

void TExportFieldRow::applyWidth(int width) {
    // For a String row, 0 is ignored and 40 applied; for an Integer row, 40 is ignored and 0
    // applied.
    if (width == -1 || (width == 0 && !isString()) || (width >= 1 && isString()))
        fieldWidth->setValue(width);
}

ExportTemplateRow TExportFieldRow::row() const {
    // The brace order must follow the member order of ExportTemplateRow.
    return {fieldName->text().toStdString(), fieldWidth->value(), check->isChecked(), fieldType->currentIndex()};
}

void TExportFieldRow::setRow(const ExportTemplateRow& row) {
    fieldName->setText(QString::fromStdString(row.name));
    fieldWidth->setValue(row.width);
    check->setChecked(row.checked);
    fieldType->setCurrentIndex(row.typeIndex);
}

}  // namespace rivel::ui
