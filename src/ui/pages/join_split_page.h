#pragma once
// The "Join and Split" page: join two columns, split a column at a position,
// at numbers or at a text, and split the file in two.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace rivel::ui {

class ColumnPickers;
class MainForm;

class JoinSplitPage : public QWidget {
    Q_OBJECT
public:
    JoinSplitPage(MainForm& form, ColumnPickers& pickers, QWidget* parent = nullptr);

    // " Join Columns "
    QComboBox* CBCol1Join;
    QComboBox* CBCol2Join;
    QCheckBox* CBAddTextJoin;
    QLineEdit* EditJoin;
    QPushButton* BtnJoinColumns;
    // " Split Column @ Pos "
    QComboBox* CBSplitCol;
    QSpinBox* SESplitPos;
    QPushButton* BtnSplitPos;
    // " Split @ Numeric "
    QComboBox* CBSplitColNumeric;
    QRadioButton* RBBeforeNumber;  // rgSplitNumeric 0
    QRadioButton* RBAfterNumber;   // rgSplitNumeric 1
    QCheckBox* cbIncludeSigns;
    QPushButton* BtnSplitNumeric;
    // " Split Column @ Text "
    QComboBox* CBSplitColText;
    QLineEdit* EditSplitText;
    QRadioButton* RBAfterText;
    QRadioButton* RBBeforeText;
    QCheckBox* cbSplitFromEnd;
    QPushButton* BtnSplitText;
    // " Split CSV File "
    QComboBox* CBColToStart;
    QLineEdit* EditPrefix;
    QLabel* LFirstFile;
    QLabel* LSecondFile;
    QPushButton* BtnSplitFile;
    QPushButton* BtnPreviewFileNames;

    void BtnJoinColumnsClick();
    void BtnSplitPosClick();
    void BtnSplitNumericClick();
    void BtnSplitTextClick();
    void BtnSplitFileClick();
    void BtnPreviewFileNamesClick();

private:
    MainForm& form_;
};

}  // namespace rivel::ui
