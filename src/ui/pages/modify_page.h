#pragma once
// The "Modify" page: prefixes and suffixes, inserted characters, moved signs
// and deleted characters.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace rivel::ui {

class ColumnPickers;
class MainForm;
class OperateOnGroup;

class ModifyPage : public QWidget {
    Q_OBJECT
public:
    ModifyPage(MainForm& form, ColumnPickers& pickers, QWidget* parent = nullptr);

    // " Add Prefix or Suffix "
    QLineEdit* TextEdit;
    QRadioButton* RBPrefix;
    QRadioButton* RBSuffix;
    QCheckBox* CBUseSelRowsPrefix;
    QComboBox* CBPrefixCol;
    QPushButton* BtnAddPrefix;
    // " Add Prefix and Suffix "
    QLineEdit* cPrefix;
    QLineEdit* cSuffix;
    QCheckBox* CBUseSelRowsPreSuffix;
    QComboBox* CBPreSuffixCol;
    QPushButton* BtnAddPreSuffix;
    // " Insert Chars "
    QLineEdit* TextEdit2;
    QSpinBox* SEInCharPos;
    QCheckBox* CBUseSelRowsInChar;
    QComboBox* CBInCharCol;
    QPushButton* BtnInsertChars;
    // " Move Signs "
    QComboBox* CBMoveSignCol;
    QSpinBox* seNumberSpaces;
    QRadioButton* RBFront2Back;
    QRadioButton* RBBack2Front;
    QPushButton* BtnMoveSign;
    // " Delete  first - last number of Characters "
    QListWidget* cbColDelChars;
    QSpinBox* spDelCharCount;
    QRadioButton* RBFirst;
    QRadioButton* RBLast;
    OperateOnGroup* cbSelColDelChars;
    QPushButton* BtnDeleteChars;

    void BtnAddPrefixClick();
    void BtnAddPreSuffixClick();
    void BtnInsertCharsClick();
    void BtnMoveSignClick();
    void BtnDeleteCharsClick();

private:
    MainForm& form_;
};

}  // namespace rivel::ui
