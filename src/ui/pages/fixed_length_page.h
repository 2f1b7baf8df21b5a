#pragma once
// The "Fixed Length" page: the field manager (one row per column with a check
// mark and a width), its commands, the measuring of a column, and the output
// file written with the manager's widths. Also the menu command "Save with
// Fixed Length ..." (and its variant with a fixed-length import's widths).
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "operations/cell_transforms.h"
#include "operations/fixed_length.h"
#include "ui/pages/field_manager_rows.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace rivel {
class IniFile;
}

namespace rivel::ui {

class ColumnPickers;
class MainForm;

class FixedLengthPage : public QWidget {
    Q_OBJECT
public:
    FixedLengthPage(MainForm& form, ColumnPickers& pickers, QWidget* parent = nullptr);

    // " Values and Settings for FLManager "
    QSpinBox* EditAllFields;
    QPushButton* BtnAddAll;
    QSpinBox* EditCheckedFields;
    QPushButton* BtnAddChecked;
    QPushButton* BtnReverseSelection;
    QPushButton* BtnUpdatePanel;
    // " Min and Max Field Width [Current File ] "
    QListWidget* cbColAddZeros2;
    QLabel* LMinWidth;
    QLabel* LMaxWidth;
    QPushButton* BtnGetFieldWidth;
    QPushButton* BtnAddFieldWidth;
    QPushButton* BtnAddAllWidths;
    // " Space "
    QSpinBox* PegtopIntEdit3;
    // " Output File "
    QLineEdit* EditOutputFile;
    QPushButton* BtnSelectFile;
    QPushButton* BtnSaveFixed;
    // The manager's rows.
    FieldManagerRows* ManagerBox;
    // The rows in view.
    std::vector<FieldManagerRows::RowControls> rowControls() const { return ManagerBox->controlsInView(); }

    FieldManager& manager() { return manager_; }
    // Where a measured column's longest length also goes ("New Field Width:" of the zeros group).
    std::function<void(std::size_t)> longestMeasured;
    // Rows made again from the grid's columns, widths back to 65.
    void BuildFieldManager();
    void BtnGetFieldWidthClick();
    void BtnAddFieldWidthClick();
    void BtnAddAllWidthsClick();
    void BtnSelectFileClick();
    void BtnSaveFixedClick();
    // "Save with Fixed Length ...": `importWidths` takes the widths of a fixed-length import.
    void SaveWithFixedLength(bool importWidths);

private:
    // Measures `column` in the frame (a stop keeps what was found so far).
    ColumnMeasure measure(std::size_t column);
    void buildWhenDue();

    MainForm& form_;
    FieldManager manager_;
};

}  // namespace rivel::ui
