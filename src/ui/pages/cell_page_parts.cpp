/*
 * Builds the " Operate on " choice, turns it into a ColumnScope of all or checked columns, and
 * gives pages the encoding of the grid's model.
 */
#include "ui/pages/cell_page_parts.h"

#include <QItemSelection>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/pages/column_pickers.h"

namespace rivel::ui {

OperateOnGroup::OperateOnGroup(QWidget* parent, bool selected) : QGroupBox(" Operate on ", parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    RBAll = new QRadioButton("All Columns", this);
    RBSelected = new QRadioButton("Selected Columns", this);
    layout->addWidget(RBAll);
    layout->addWidget(RBSelected);
    (selected ? RBSelected : RBAll)->setChecked(true);
}

bool OperateOnGroup::selectedColumns() const { return RBSelected->isChecked(); }

ColumnScope OperateOnGroup::scope(const QListWidget* list) const {
    // The list is read only when "Selected Columns" is chosen; otherwise the scope covers every
    // column.
    return selectedColumns() ? ColumnScope::checkedColumns(ColumnPickers::checkedMask(list))
                             : ColumnScope::allColumns();
}

const Encoding& displayEncoding(const MainForm& form) { return form.grid()->csvModel()->encoding(); }

}  // namespace rivel::ui
