/*
 * Keeps slotRows_, one entry per slot naming the row it shows or -1, and moves slots between rows
 * as the vertical scroll bar moves. Resize and show run updateScrollRange and then layoutRows,
 * scrolling runs layoutRows; it frees slots whose rows left the view, binds free or new slots to
 * rows that came in and places every slot through the subclass hooks. Slots are added by freeSlot
 * and never removed, only reused.
 */
#include "ui/lazy_row_area.h"

#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace rivel::ui {

LazyRowArea::LazyRowArea(QWidget* parent) : QAbstractScrollArea(parent) {
    // Rows fill the width, so there is no horizontal bar; one scroll step is 20 pixels.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
}

int LazyRowArea::slotOf(int row) const {
    // Also used with -1 to find the first free slot.
    const auto at = std::find(slotRows_.begin(), slotRows_.end(), row);
    return at == slotRows_.end() ? -1 : int(at - slotRows_.begin());
}

void LazyRowArea::setRowCount(int count) {
    // Frees every slot without releaseSlot, so no values are taken back; the scroll value stays,
    // which keeps the view's place.
    for (int& row : slotRows_)
        row = -1;
    rowCount_ = count;
    updateScrollRange();
    layoutRows();
}

void LazyRowArea::setRowSpacing(int top, int pitch, int bottom) {
    top_ = top;
    // A pitch of at least 1 keeps the divisions in layoutRows from dividing by zero.
    pitch_ = std::max(pitch, 1);
    bottom_ = bottom;
    updateScrollRange();
    layoutRows();
}

void LazyRowArea::releaseAll() {
    for (int slot = 0; slot < slotCount(); ++slot) {
        if (slotRows_[std::size_t(slot)] >= 0)
            releaseSlot(slot, slotRows_[std::size_t(slot)]);
        slotRows_[std::size_t(slot)] = -1;
    }
}

int LazyRowArea::showRow(int row) {
    ensureVisible(row);
    int slot = slotOf(row);
    // The scroll in ensureVisible binds the row through layoutRows only in a visible area;
    // otherwise the row gets a free slot here, its y clamped to plus or minus a million to fit an
    // int.
    if (slot < 0) {  // nothing is in view yet (a hidden or empty area)
        slot = freeSlot();
        bind(slot, row);
        placeSlot(slot, int(std::clamp(rowTop(row) - verticalScrollBar()->value(), -1000000LL, 1000000LL)), true);
    }
    return slot;
}

void LazyRowArea::updateScrollRange() {
    const int viewHeight = viewport()->height();
    // With top 0, pitch 20, 100 rows, bottom 10 and a 500-pixel view: content 2010, range 0..1510.
    const long long content = rowTop(rowCount_) + bottom_;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(std::clamp(content - viewHeight, 0LL, (long long)INT_MAX)));
    bar->setPageStep(std::max(viewHeight, 20));
}

int LazyRowArea::freeSlot() {
    const int slot = slotOf(-1);
    if (slot >= 0)
        return slot;
    slotRows_.push_back(-1);
    makeSlot();
    return slotCount() - 1;
}

void LazyRowArea::bind(int slot, int row) {
    slotRows_[std::size_t(slot)] = row;
    bindSlot(slot, row);
}

void LazyRowArea::layoutRows() {
    if (!isVisible())  // a hidden area has no size of its own yet
        return;
    int first = 0, last = -1;
    const long long value = verticalScrollBar()->value();
    const int viewHeight = viewport()->height();
    if (rowCount_ > 0) {
        const long long top = value - top_, bottom = top + viewHeight;
        // Rows in view come from dividing offsets by the pitch: value 250, top 10, pitch 20,
        // height 100 give rows 12 to 17, clamped to the last row.
        first = int(std::clamp(top / pitch_, 0LL, (long long)rowCount_ - 1));
        last = int(std::clamp(bottom / pitch_, 0LL, (long long)rowCount_ - 1));
    }
    for (int slot = 0; slot < slotCount(); ++slot) {
        const int row = slotRows_[std::size_t(slot)];
        if (row >= 0 && (row < first || row > last) && !keepSlot(slot)) {
            releaseSlot(slot, row);
            slotRows_[std::size_t(slot)] = -1;
        }
    }
    for (int row = first; row <= last; ++row)
        if (slotOf(row) < 0)
            bind(freeSlot(), row);
    // Free slots are hidden; bound ones get their top in the viewport.
    for (int slot = 0; slot < slotCount(); ++slot) {
        const int row = slotRows_[std::size_t(slot)];
        if (row < 0) {
            placeSlot(slot, 0, false);
            continue;
        }
        // A kept row out of view waits just outside it.
        const long long y = std::clamp(rowTop(row) - value, -(long long)pitch_ - 4, (long long)viewHeight + 4);
        placeSlot(slot, int(y), true);
    }
}

void LazyRowArea::ensureVisible(int row) {
    const long long top = rowTop(row), bottom = top + pitch_;
    QScrollBar* bar = verticalScrollBar();
    const long long value = bar->value(), viewHeight = viewport()->height();
    // A row above the view or taller than it goes to the top, top_ pixels down (top_ 10, pitch 20,
    // row 5: value 100); a row below the view gets its bottom on the view's bottom.
    if (top < value || bottom - top > viewHeight)
        bar->setValue(int(std::min(top - top_, (long long)INT_MAX)));
    else if (bottom > value + viewHeight)
        bar->setValue(int(std::min(bottom - viewHeight, (long long)INT_MAX)));
}

void LazyRowArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void LazyRowArea::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    layoutRows();
}

// The offsets are ignored: layoutRows works from the bar's current value.
void LazyRowArea::scrollContentsBy(int, int) { layoutRows(); }

}  // namespace rivel::ui
