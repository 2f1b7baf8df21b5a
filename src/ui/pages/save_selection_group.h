#pragma once
// The " Save Selection as ... " group of the "Save" page: the selected rows,
// the checked columns or both written to a new file, in the separator of the
// separator group. The document stays as it is; the written rows lose their
// selection.
#include <QGroupBox>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace rivel::ui {

class ColumnPickers;
class MainForm;

class SaveSelectionGroup : public QGroupBox {
    Q_OBJECT
public:
    SaveSelectionGroup(MainForm& form, ColumnPickers& pickers, QWidget* parent = nullptr);

    QCheckBox* CBUseSelectedRows;     // "Use Selected Rows"
    QCheckBox* CBUseSelectedColumns;  // "Use Selected Columns"
    QListWidget* LBColumns;           // "check the columns to save"
    QPushButton* BtnCheckAll;         // "(un)Check All"
    QPushButton* BtnSaveSelection;    // "Save Selection ..."

    void BtnSaveSelectionClick();
    // Inverts the check mark of every column.
    void BtnCheckAllClick();

private:
    MainForm& form_;
    ColumnPickers& pickers_;
};

}  // namespace rivel::ui
