#pragma once
// A scrolled list of rows of widgets where only the rows in view have widgets.
// Rows sit one below the other, `pitch` pixels apart; a set of widgets (a
// slot) that scrolls out of view is handed to a row that scrolls in. A list of
// 100,000 rows thus costs a screenful of widgets, where a set per row took
// minutes and gigabytes to build.
//
// A subclass keeps the rows' values, makes a slot's widgets, fills them for a
// row (bind), takes their values back (release) and places them. A slot it
// asks to keep (the one with the keyboard focus) stays with its row while the
// row is out of view, placed just outside the visible area.
#include <QAbstractScrollArea>
#include <vector>

namespace rivel::ui {

class LazyRowArea : public QAbstractScrollArea {
public:
    explicit LazyRowArea(QWidget* parent = nullptr);

    int rowCount() const { return rowCount_; }
    // The slot showing `row`, or -1.
    int slotOf(int row) const;
    int rowOfSlot(int slot) const { return slotRows_.at(std::size_t(slot)); }
    int slotCount() const { return int(slotRows_.size()); }
    // Scrolls `row` into view and gives back its slot.
    int showRow(int row);

protected:
    // `count` rows, none bound; the view keeps its place where it can.
    void setRowCount(int count);
    // Rows start `top` pixels from the content's top, `pitch` apart, with
    // `bottom` pixels below the last.
    void setRowSpacing(int top, int pitch, int bottom);
    int pitch() const { return pitch_; }
    // Binds the rows in view and places every bound slot.
    void layoutRows();
    // Takes every bound slot's values back and leaves the slots free.
    void releaseAll();

    virtual void makeSlot() = 0;  // slot number slotCount() - 1 is new
    virtual void bindSlot(int slot, int row) = 0;
    virtual void releaseSlot(int slot, int row) = 0;
    // `y`: the row's top in the viewport; `visible` false hides the slot.
    virtual void placeSlot(int slot, int y, bool visible) = 0;
    virtual bool keepSlot(int) const { return false; }

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    long long rowTop(int row) const { return top_ + (long long)row * pitch_; }
    void updateScrollRange();
    void ensureVisible(int row);
    int freeSlot();
    void bind(int slot, int row);

    int rowCount_ = 0;
    int top_ = 0, pitch_ = 20, bottom_ = 0;
    std::vector<int> slotRows_;  // the row each slot shows, -1 when free
};

}  // namespace rivel::ui
