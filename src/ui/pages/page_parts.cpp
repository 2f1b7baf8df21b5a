/*
 * Builds the pieces every task page shares: group boxes that carry a "tag" number and an empty
 * grid, choice boxes at least 130 wide, buttons whose hint is both tool tip and status tip, and a
 * stack that fills one grid column.
 */
#include "ui/pages/page_parts.h"

#include <QComboBox>
#include <QPushButton>

namespace rivel::ui {

QGroupBox* pageGroup(QWidget* parent, const char* caption, int tag) {
    auto* box = new QGroupBox(caption, parent);
    box->setProperty("tag", tag);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);  // the tool panel is low: every row counts
    return box;
}

QComboBox* choiceBox(QWidget* parent, const char* hint) {
    auto* box = new QComboBox(parent);
    box->setMinimumWidth(130);
    if (hint)
        box->setToolTip(hint);
    return box;
}

QPushButton* hintedButton(QWidget* parent, const char* caption, const char* hint) {
    auto* b = new QPushButton(caption, parent);
    if (hint) {
        b->setToolTip(hint);
        b->setStatusTip(hint);
    }
    return b;
}

void stack(QGroupBox* box, std::initializer_list<QWidget*> widgets) {
    int row = 0;
    for (QWidget* w : widgets)
        gridOf(box)->addWidget(w, row++, 0, 1, 2);
    // The stretch takes the row after the last widget: eight widgets fill rows 0 to 7, and row 8
    // takes the spare height.
    gridOf(box)->setRowStretch(row, 1);
}

}  // namespace rivel::ui
