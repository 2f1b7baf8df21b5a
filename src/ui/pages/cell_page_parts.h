#pragma once
// What the cell pages share: the " Operate on " radio group, the display
// encoding, and giving the grid its selection back after a selected-rows run.
#include <QGroupBox>
#include <vector>

#include "core/encoding.h"
#include "operations/rewrite.h"

class QListWidget;
class QRadioButton;

namespace rivel::ui {

class MainForm;

// " Operate on " with "All Columns" and "Selected Columns" (chosen when `selected`).
class OperateOnGroup : public QGroupBox {
    Q_OBJECT
public:
    OperateOnGroup(QWidget* parent, bool selected);
    QRadioButton* RBAll;
    QRadioButton* RBSelected;
    bool selectedColumns() const;
    // Every grid column, or the checked items of `list`.
    ColumnScope scope(const QListWidget* list) const;
};

const Encoding& displayEncoding(const MainForm& form);

}  // namespace rivel::ui
