#pragma once
// The "Leading Zeros" page: add leading zeros up to a width (and measure that
// width), delete leading zeros.
#include <QWidget>

class QListWidget;
class QPushButton;
class QSpinBox;

namespace rivel::ui {

class ColumnPickers;
class MainForm;
class OperateOnGroup;

class LeadingZerosPage : public QWidget {
    Q_OBJECT
public:
    LeadingZerosPage(MainForm& form, ColumnPickers& pickers, QWidget* parent = nullptr);

    // " Add leading Zeros "
    QListWidget* cbColAddZeros;
    QSpinBox* spCountFieldWidth;
    OperateOnGroup* cbSelColAddZeros;
    QPushButton* BtnAddZeros;
    QPushButton* BtnGetFieldWidth;
    // " Delete leading Zeros "
    QListWidget* cbColDeleteZeros;
    OperateOnGroup* cbSelColDeleteZeros;
    QPushButton* BtnDeleteZeros;

    void BtnAddZerosClick();
    void BtnGetFieldWidthClick();
    void BtnDeleteZerosClick();
    // A check mark of either list changed: "Get Field Width" is enabled exactly
    // when one item of the add-zeros list is checked.
    void checkMarksChanged();

private:
    MainForm& form_;
};

}  // namespace rivel::ui
