#pragma once
// The " Edit Date Format " group of "Start and Item Edit": the columns, the
// new pattern (a history box), the order the dates are read in, and the button.
#include <QObject>

class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace rivel::ui {

class ColumnPickers;
class MainForm;
class OperateOnGroup;
class THistoryComboBox;

class DateFormatGroup : public QObject {
    Q_OBJECT
public:
    // Fills `group` (the window's " Edit Date Format " box).
    DateFormatGroup(MainForm& form, QGroupBox* group, ColumnPickers& pickers);

    QListWidget* cbColDateFormat;
    THistoryComboBox* hcbNewDF;
    QRadioButton* RBdmy;
    QRadioButton* RBmdy;
    QRadioButton* RBymd;
    OperateOnGroup* cbSelColDF;
    QPushButton* BtnChangeDateFormat;

    void BtnChangeDateFormatClick();

private:
    MainForm& form_;
};

}  // namespace rivel::ui
