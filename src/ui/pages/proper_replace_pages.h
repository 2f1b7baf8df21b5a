#pragma once
// The "Proper" page (letter case of words and sentences, with the sets of
// word delimiters) and the " Global  Replace " group of "Search Replace".
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace rivel::ui {

class ColumnPickers;
class MainForm;
class THistoryComboBox;

class ProperPage : public QWidget {
    Q_OBJECT
public:
    ProperPage(MainForm& form, ColumnPickers& pickers, QWidget* parent = nullptr);

    QListWidget* CBColProp;
    QCheckBox* CBAllColumnsProp;
    QCheckBox* CBCheckedColumnsProp;
    QCheckBox* CBSelRowsProper;
    QRadioButton* RBLower;
    QRadioButton* RBUpper;
    QRadioButton* RBSentences;
    QRadioButton* RBWords;
    QLineEdit* EditSet;
    QPushButton* BtnApplySet;
    THistoryComboBox* CBSetofChar;
    QPushButton* BtnDeleteSet;
    QPushButton* BtnProper;

    void BtnProperClick();
    void BtnApplySetClick();
    void BtnDeleteSetClick();

private:
    MainForm& form_;
};

class ReplaceGroup : public QWidget {
    Q_OBJECT
public:
    ReplaceGroup(MainForm& form, QWidget* parent = nullptr);

    THistoryComboBox* EditSearch;
    THistoryComboBox* EditReplace;
    QPushButton* BtnDelSearch;
    QPushButton* BtnDelReplace;
    QCheckBox* CBCaseSensReplace;
    QPushButton* BtnReplace;

    void BtnReplaceClick();

private:
    MainForm& form_;
};

}  // namespace rivel::ui
