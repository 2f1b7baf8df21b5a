#include "ui/pages/column_pickers.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QListWidget>
#include <QMenu>
#include <algorithm>

namespace rivel::ui {

ColumnPickers::ColumnPickers(QObject* parent) : QObject(parent), menu_(new QMenu) {
    menu_->setObjectName("MenuCheckBoxes");
    connect(this, &QObject::destroyed, menu_, [m = menu_] { delete m; });
    SelectAll1 = menu_->addAction("Select All");
    DeSelectAll1 = menu_->addAction("Deselect All");
    ReverseSelection1 = menu_->addAction("Reverse Selection");
    connect(SelectAll1, &QAction::triggered, this, [this] { applyToTarget([](bool) { return true; }); });
    connect(DeSelectAll1, &QAction::triggered, this, [this] { applyToTarget([](bool) { return false; }); });
    connect(ReverseSelection1, &QAction::triggered, this, [this] { applyToTarget([](bool on) { return !on; }); });
}

void ColumnPickers::insert(Picker picker) {
    auto at = std::find_if(pickers_.begin(), pickers_.end(), [&](const Picker& p) { return p.slot >= picker.slot; });
    if (at != pickers_.end() && at->slot == picker.slot)
        *at = picker;
    else
        pickers_.insert(at, picker);
}

void ColumnPickers::add(Slot slot, QComboBox* box) { insert({slot, box, Kind::Choice}); }

void ColumnPickers::add(Slot slot, QListWidget* list, Kind kind) {
    insert({slot, list, kind});
    if (kind != Kind::CheckList)
        return;
    list->viewport()->installEventFilter(this);
    if (slot == cbColAddZeros2)
        return;
    if (list->toolTip().isEmpty())
        list->setToolTip("check the columns to operate on");
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& p) { menu_->popup(list->viewport()->mapToGlobal(p)); });
    if (slot == cbColDelCols && !target_)
        target_ = list;  // the target before the first press (the menu opened from the keyboard)
}

QComboBox* ColumnPickers::choice(Slot slot) const {
    for (const Picker& p : pickers_)
        if (p.slot == slot)
            return qobject_cast<QComboBox*>(p.widget.data());
    return nullptr;
}

QListWidget* ColumnPickers::list(Slot slot) const {
    for (const Picker& p : pickers_)
        if (p.slot == slot)
            return qobject_cast<QListWidget*>(p.widget.data());
    return nullptr;
}

QListWidget* ColumnPickers::menuTarget() const { return target_; }

void ColumnPickers::RefillColumnPickers(const QStringList& captions) {
    for (const Picker& p : pickers_) {
        if (!p.widget)
            continue;
        if (auto* box = qobject_cast<QComboBox*>(p.widget.data())) {
            const QSignalBlocker quiet(box);
            box->clear();
            box->addItems(captions);
            box->setCurrentIndex(captions.isEmpty() ? -1 : 0);
            if (box->isEditable())
                box->setEditText(captions.isEmpty() ? QString() : captions.front());
            continue;
        }
        auto* list = qobject_cast<QListWidget*>(p.widget.data());
        if (!list)
            continue;
        list->clear();
        for (const QString& caption : captions) {
            auto* item = new QListWidgetItem(caption, list);
            if (p.kind == Kind::CheckList) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
        if (p.slot == lbColumnJump || captions.isEmpty())
            continue;
        // A check list gets its first item focused, not selected; a plain list its first item current.
        if (p.kind == Kind::CheckList)
            list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        else
            list->setCurrentRow(0);
    }
}

void ColumnPickers::SyncPickersToColumn(int c) {
    if (sortRunning && sortRunning())
        return;
    for (Slot slot : {CBColEdit, CBPrefixCol, CBSplitCol, CBSplitColText})
        if (QComboBox* box = choice(slot); box && c >= 0 && c < box->count()) {
            box->setCurrentIndex(c);
            if (box->isEditable())
                box->setEditText(box->itemText(c));
        }
    if (QListWidget* del = list(cbColDelCols); del && c >= 0 && c < del->count())
        del->setCurrentRow(c, QItemSelectionModel::NoUpdate);
}

std::vector<bool> ColumnPickers::checkedMask(const QListWidget* list) {
    std::vector<bool> mask;
    for (int i = 0; list && i < list->count(); ++i)
        mask.push_back(list->item(i)->checkState() == Qt::Checked);
    return mask;
}

std::vector<std::size_t> ColumnPickers::checkedColumns(const QListWidget* list) {
    std::vector<std::size_t> columns;
    const std::vector<bool> mask = checkedMask(list);
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i])
            columns.push_back(i);
    return columns;
}

bool ColumnPickers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (const Picker& p : pickers_)
            if (p.kind == Kind::CheckList && p.slot != cbColAddZeros2 && p.widget) {
                auto* list = static_cast<QListWidget*>(p.widget.data());
                if (list->viewport() == watched)
                    target_ = list;
            }
    return QObject::eventFilter(watched, event);
}

void ColumnPickers::applyToTarget(const std::function<bool(bool)>& change) {
    if (!target_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 0; i < target_->count(); ++i) {
        QListWidgetItem* item = target_->item(i);
        item->setCheckState(change(item->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
    }
    QApplication::restoreOverrideCursor();
}

}  // namespace rivel::ui
