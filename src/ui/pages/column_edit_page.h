#pragma once
// The "Column Edit" page: edit one column, delete columns, copy and move a
// column, add a column, add and delete row numbers.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace rivel::ui {

class ColumnPickers;
class MainForm;

class ColumnEditPage : public QWidget {
    Q_OBJECT
public:
    ColumnEditPage(MainForm& form, ColumnPickers& pickers, QWidget* parent = nullptr);

    // " Edit Column "
    QComboBox* CBColEdit;
    QLineEdit* EditCol;
    QCheckBox* CBSelRows;
    QPushButton* BtnEditCol;
    // " Delete Columns "
    QListWidget* cbColDelCols;
    QPushButton* BtnDeleteColumns;
    // " Copy - Move Column "
    QComboBox* cbSourceCol;
    QComboBox* cbTargetCol;
    QPushButton* BtnCopyColumn;
    QPushButton* BtnMoveColumn;
    // " Add - Insert Column "
    QLineEdit* EditColValue;
    QLineEdit* EditColCaption;
    QCheckBox* cbIncrement;
    QSpinBox* EditIncrement;
    QPushButton* BtnAddColumn;
    // "Add Row Number "
    QLineEdit* EditColumnName;
    QCheckBox* cbSetColWidth;
    QPushButton* BtnAddRowNumbers;
    QPushButton* BtnDeleteRowNumbers;

    void BtnEditColClick();
    void BtnDeleteColumnsClick();
    void BtnCopyColumnClick();
    void BtnMoveColumnClick();
    void BtnAddColumnClick();
    void BtnAddRowNumbersClick();
    void BtnDeleteRowNumbersClick();

private:
    // Checks, the confirmation and the deletion of the checked columns of cbColDelCols.
    void deleteCheckedColumns();

    MainForm& form_;
};

}  // namespace rivel::ui
