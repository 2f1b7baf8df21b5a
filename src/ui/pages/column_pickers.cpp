/*
 * Keeps a registry of the widgets that choose columns, sorted and unique by slot, and refills them
 * all from one caption list. Combo boxes share one string-list model, so a single setStringList
 * updates every one of them. List widgets get their own items. A small list is filled at once; a
 * long one is filled by a 0 ms timer in slices of about 8 ms, but only while the list is visible.
 * Check lists share one menu to select, deselect or reverse their items. The menu acts on the
 * check list whose viewport was pressed last.
 */
#include "ui/pages/column_pickers.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QProxyStyle>
#include <QStringListModel>
#include <algorithm>

namespace rivel::ui {

namespace {

// A box whose list opens over the box ("popup" look) sizes the list by
// measuring every item each time it opens: seconds for 100 000 captions.
// A long box opens its list below itself instead, which measures one screen.
class DropDownBelowStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

// The menu has no parent. It is deleted by the destroyed connection below, which captures the
// pointer itself, not this.
ColumnPickers::ColumnPickers(QObject* parent)
    : QObject(parent), menu_(new QMenu) {
    captions_ = new QStringListModel(this);
    longListStyle_ = new DropDownBelowStyle;
    // Parented to the pickers so the style is deleted with them; boxes switch to it only for long
    // caption lists.
    longListStyle_->setParent(this);
    // An interval of 0 fires whenever the event loop is idle, one slice per timeout.
    fillTimer_.setInterval(0);
    connect(&fillTimer_, &QTimer::timeout, this, [this] { fillSlice(); });
    menu_->setObjectName("MenuCheckBoxes");
    connect(this, &QObject::destroyed, menu_, [m = menu_] { delete m; });
    SelectAll1 = menu_->addAction("Select All");
    DeSelectAll1 = menu_->addAction("Deselect All");
    ReverseSelection1 = menu_->addAction("Reverse Selection");
    connect(SelectAll1, &QAction::triggered, this, [this] { applyToTarget([](bool) { return true; }); });
    connect(DeSelectAll1, &QAction::triggered, this, [this] { applyToTarget([](bool) { return false; }); });
    connect(ReverseSelection1, &QAction::triggered, this, [this] { applyToTarget([](bool on) { return !on; }); });
}

// Finds the first entry whose slot is not lower than the new one. An equal slot is replaced;
// otherwise the new entry is inserted there, so the vector stays sorted by slot.
void ColumnPickers::insert(Picker picker) {
    auto at = std::find_if(pickers_.begin(), pickers_.end(), [&](const Picker& p) { return p.slot >= picker.slot; });
    if (at != pickers_.end() && at->slot == picker.slot)
        *at = picker;
    else
        pickers_.insert(at, picker);
}

void ColumnPickers::add(Slot slot, QComboBox* box) {
    insert({slot, box, Kind::Choice});
    box->setModel(captions_);
    // The drop-down measures one row, not every caption.
    if (auto* view = qobject_cast<QListView*>(box->view()))
        view->setUniformItemSizes(true);
    // The width follows twelve characters, not the longest caption.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
}

void ColumnPickers::add(Slot slot, QListWidget* list, Kind kind) {
    insert({slot, list, kind});
    list->setUniformItemSizes(true);
    // The list's Show restarts the timer; check lists also watch their viewport for presses that
    // pick the menu's target.
    list->installEventFilter(this);  // its Show starts a pending fill
    if (kind != Kind::CheckList)
        return;
    list->viewport()->installEventFilter(this);
    // This slot gets no menu and no tooltip, and eventFilter never makes it the menu's target.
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

// Gives null when the slot is unknown, when its widget has been destroyed, or when it is a list.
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

// The choice boxes' signals are blocked while the shared model is replaced. The blockers release
// at the end of the inner scope. Each combo box then moves to the first caption, or to -1 if there
// are none, with its own signals blocked.
void ColumnPickers::RefillColumnPickers(const QStringList& captions) {
    captionTexts_ = captions;
    {
        std::vector<QSignalBlocker> quiet;
        for (const Picker& p : pickers_)
            if (p.kind == Kind::Choice && p.widget)
                quiet.emplace_back(p.widget.data());
        captions_->setStringList(captions);
    }
    for (Picker& p : pickers_) {
        if (!p.widget)
            continue;
        if (auto* box = qobject_cast<QComboBox*>(p.widget.data())) {
            const QSignalBlocker quiet(box);
            box->setStyle(captions.size() > kFillAtOnce ? longListStyle_ : nullptr);
            box->setCurrentIndex(captions.isEmpty() ? -1 : 0);
            if (box->isEditable())
                box->setEditText(captions.isEmpty() ? QString() : captions.front());
            continue;
        }
        auto* list = qobject_cast<QListWidget*>(p.widget.data());
        if (!list)
            continue;
        list->clear();
        p.filled = 0;
        // At kFillAtOnce captions or fewer, a list is filled whole. A longer visible list gets 8
        // ms of items now. A hidden one is passed 0, for which fillList's loop condition fails at
        // once, so it stays empty until it is shown.
        if (captions.size() <= kFillAtOnce)
            fillList(p, -1);
        else
            fillList(p, list->isVisible() ? 8 : 0);
    }
    if (filling())
        fillTimer_.start();
}

// A budget of -1 adds every remaining caption. Any other budget adds batches of 256 until the time
// is used up. The time is checked between batches, so the last batch may overrun. For example, 100
// 000 captions at 8 ms per slice take many timer ticks, each resuming at p.filled.
void ColumnPickers::fillList(Picker& p, int budgetMs) {
    auto* list = static_cast<QListWidget*>(p.widget.data());
    const int total = int(captionTexts_.size());
    if (p.filled >= total)
        return;
    const bool first = p.filled == 0;
    QElapsedTimer timer;
    timer.start();
    // Items get their text and check box before they join the list: an item
    // changed inside the list looks itself up there, which made filling a
    // list of n items take n * n / 2 steps.
    while (p.filled < total && (budgetMs < 0 || timer.elapsed() < budgetMs)) {
        const int end = std::min(total, p.filled + 256);
        for (; p.filled < end; ++p.filled) {
            auto* item = new QListWidgetItem(captionTexts_[p.filled]);
            if (p.kind == Kind::CheckList) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
            list->addItem(item);
        }
        if (budgetMs == 0)
            break;
    }
    // The first item is made current only after the call that starts an empty list. The
    // column-jump list never gets this.
    if (!first || p.slot == lbColumnJump || list->count() == 0)
        return;
    // A check list gets its first item focused, not selected; a plain list its first item current.
    if (p.kind == Kind::CheckList)
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    else
        list->setCurrentRow(0);
}

// True while any live list holds fewer items than there are captions; combo boxes never count.
bool ColumnPickers::filling() const {
    return std::any_of(pickers_.begin(), pickers_.end(), [this](const Picker& p) {
        return p.kind != Kind::Choice && p.widget && p.filled < captionTexts_.size();
    });
}

// Only visible, unfinished lists get a slice. The timer stops when no visible list is left
// unfinished, and a Show event starts it again.
void ColumnPickers::fillSlice() {
    bool waiting = false;
    for (Picker& p : pickers_) {
        if (p.kind == Kind::Choice || !p.widget || p.filled >= captionTexts_.size())
            continue;
        if (p.widget->isVisible())
            fillList(p, 8);
        waiting = waiting || (p.widget->isVisible() && p.filled < captionTexts_.size());
    }
    if (!waiting)
        fillTimer_.stop();  // a list shown later starts it again
}

// Fills the rest of this list with no time limit, for callers that need every column's item.
void ColumnPickers::finishFilling(QListWidget* list) {
    for (Picker& p : pickers_)
        if (p.widget == list && p.kind != Kind::Choice)
            fillList(p, -1);
}

// Does nothing while a sort runs. Each combo box moves to column c only if c is within its items.
void ColumnPickers::SyncPickersToColumn(int c) {
    if (sortRunning && sortRunning())
        return;
    for (Slot slot : {CBColEdit, CBPrefixCol, CBSplitCol, CBSplitColText})
        if (QComboBox* box = choice(slot); box && c >= 0 && c < box->count()) {
            box->setCurrentIndex(c);
            if (box->isEditable())
                box->setEditText(box->itemText(c));
        }
    if (QListWidget* del = list(cbColDelCols); del && c >= 0) {
        // An item beyond those filled so far is added by finishing the list first. The row is then
        // made current without changing the selection or the checks.
        if (c >= del->count())
            finishFilling(del);
        if (c < del->count())
            del->setCurrentRow(c, QItemSelectionModel::NoUpdate);
    }
}

// One entry per item present. Since items are added in caption order, entry i is column i. A null
// list gives an empty mask.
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

// Events are never consumed; the filter only restarts filling on Show and records which check-list
// viewport was pressed.
bool ColumnPickers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && filling())
        fillTimer_.start();
    if (event->type() == QEvent::MouseButtonPress)
        for (const Picker& p : pickers_)
            if (p.kind == Kind::CheckList && p.slot != cbColAddZeros2 && p.widget) {
                auto* list = static_cast<QListWidget*>(p.widget.data());
                if (list->viewport() == watched)
                    target_ = list;
            }
    return QObject::eventFilter(watched, event);
}

// The target list is filled completely first, so the change reaches every column. Each item's new
// state is change(current state), under a wait cursor.
void ColumnPickers::applyToTarget(const std::function<bool(bool)>& change) {
    if (!target_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    finishFilling(target_);
    for (int i = 0; i < target_->count(); ++i) {
        QListWidgetItem* item = target_->item(i);
        item->setCheckState(change(item->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
    }
    QApplication::restoreOverrideCursor();
}

}  // namespace rivel::ui
