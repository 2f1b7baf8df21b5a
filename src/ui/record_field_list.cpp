/*
 * Lays out a record's fields as label and box pairs that exist only for the fields in view. The
 * base area calls the hooks here: makeSlot creates a pair, bindSlot attaches a slot to a field,
 * releaseSlot saves its text when the slot lets the field go, and placeSlot positions or hides it.
 * A field's current text lives in its bound box, or in texts_ while it has none, so every read and
 * load goes through whichever holds it. The boxes take click focus only, and eventFilter moves Tab
 * and Shift+Tab field by field, leaving the area past either end.
 */
#include "ui/record_field_list.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace rivel::ui {

namespace {

// Boxes start 148 pixels from the left and leave 170 pixels of the area's
// width unused; labels end 140 pixels from the left. A box is 20 pixels per
// text line, with 5 pixels between boxes and 20 above the first.
constexpr int kBoxLeft = 148, kBoxMargin = 170, kLabelRight = 140, kTop = 20, kLineHeight = 20, kGap = 5;

}  // namespace

RecordFieldList::RecordFieldList(BoxMaker makeBox, QWidget* parent)
    : LazyRowArea(parent), makeBox_(std::move(makeBox)) {
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    viewport()->setPalette(p);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    // Rows start kTop pixels down and step by one box height plus the gap: 25 pixels at one text
    // line per box.
    setRowSpacing(kTop, kLineHeight + kGap, kGap);
}

RecordFieldList::~RecordFieldList() = default;

void RecordFieldList::setCaptions(std::vector<QString> captions) {
    captions_ = std::move(captions);
    // texts_ must be sized to the new captions before setRowCount, because binding a slot reads
    // texts_[field].
    texts_.assign(captions_.size(), QString());
    setRowCount(int(captions_.size()));
}

void RecordFieldList::setTexts(std::vector<QString> texts) {
    texts_ = std::move(texts);
    // Truncated or padded to the caption count, so clearTexts' empty vector leaves every field
    // empty. Bound boxes get their text directly, since they hold their own.
    texts_.resize(captions_.size());
    for (int slot = 0; slot < slotCount(); ++slot) {
        // A negative row means the slot is bound to no field, so there is no box text to set.
        if (rowOfSlot(slot) < 0)
            continue;
        const QSignalBlocker quiet(boxes_[std::size_t(slot)]);
        boxes_[std::size_t(slot)]->setPlainText(texts_[std::size_t(rowOfSlot(slot))]);
    }
}

void RecordFieldList::clearTexts() { setTexts({}); }

QString RecordFieldList::text(int field) const {
    const int slot = slotOf(field);
    // A bound box holds the live text; otherwise the stored copy is read, and at() throws for a
    // field past the end.
    return slot >= 0 ? boxes_[std::size_t(slot)]->toPlainText() : texts_.at(std::size_t(field));
}

void RecordFieldList::setRowsPerBox(int rows) {
    rowsPerBox_ = rows;
    // At 3 lines per box a box is 60 pixels tall and rows step by 65.
    setRowSpacing(kTop, kLineHeight * rows + kGap, kGap);
    verticalScrollBar()->setValue(0);
    layoutRows();
}

// showRow scrolls the field into view and gives back the slot bound to it, which indexes boxes_.
QPlainTextEdit* RecordFieldList::box(int field) { return boxes_[std::size_t(showRow(field))]; }

void RecordFieldList::focusField(int field, Qt::FocusReason reason) { box(field)->setFocus(reason); }

void RecordFieldList::makeSlot() {
    auto* label = new QLabel(viewport());
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(lp);
    QPlainTextEdit* box = makeBox_(viewport());
    // Tab reaches the boxes in field order through this area, not in the order
    // the boxes happened to be made.
    box->setFocusPolicy(Qt::ClickFocus);
    // Without this filter Tab would reach the box itself instead of stepping to the next field.
    box->installEventFilter(this);
    // Labels and boxes are appended together, so one slot index picks both.
    labels_.push_back(label);
    boxes_.push_back(box);
}

void RecordFieldList::bindSlot(int slot, int field) {
    QLabel* label = labels_[std::size_t(slot)];
    QPlainTextEdit* box = boxes_[std::size_t(slot)];
    const QString& caption = captions_[std::size_t(field)];
    // A caption longer than the label column is cut at its end, not at its start.
    label->setText(label->fontMetrics().elidedText(caption, Qt::ElideRight, kLabelRight - 6));
    // The tooltip shows the full caption when the label text is elided.
    label->setToolTip(caption);
    // The name and the "tag" property carry the field number for handlers that receive only the
    // box.
    box->setObjectName("Edit" + QString::number(field));
    box->setProperty("tag", field);
    const QSignalBlocker quiet(box);
    box->setPlainText(texts_[std::size_t(field)]);
}

void RecordFieldList::releaseSlot(int slot, int field) {
    // Saves the box's edits before the slot is rebound to another field; otherwise text typed into
    // it would be lost.
    texts_[std::size_t(field)] = boxes_[std::size_t(slot)]->toPlainText();
}

void RecordFieldList::placeSlot(int slot, int y, bool visible) {
    QLabel* label = labels_[std::size_t(slot)];
    QPlainTextEdit* box = boxes_[std::size_t(slot)];
    if (!visible) {
        box->hide();
        label->hide();
        return;
    }
    const int height = kLineHeight * rowsPerBox_;
    // With a 600-pixel viewport a box is 430 wide; it is never narrower than 40. The label sits 4
    // pixels lower to line up with the box's first text line.
    box->setGeometry(kBoxLeft, y, std::max(40, viewport()->width() - kBoxMargin), height);
    label->setGeometry(0, y + 4, kLabelRight, std::max(height - 4, 16));
    box->show();
    label->show();
}

// The focused box stays bound while scrolled out of view, so keystrokes still reach its own field.
bool RecordFieldList::keepSlot(int slot) const { return boxes_[std::size_t(slot)] == window()->focusWidget(); }

void RecordFieldList::focusInEvent(QFocusEvent* event) {
    LazyRowArea::focusInEvent(event);
    if (count() == 0)
        return;
    // Tab into the area lands on the first field and Shift+Tab on the last, not on the area
    // itself.
    if (event->reason() == Qt::TabFocusReason)
        focusField(0, Qt::TabFocusReason);
    else if (event->reason() == Qt::BacktabFocusReason)
        focusField(count() - 1, Qt::BacktabFocusReason);
}

int RecordFieldList::fieldOfBox(const QObject* watched) const {
    // Gives -1 for any object that is not one of the boxes.
    const auto at = std::find(boxes_.begin(), boxes_.end(), watched);
    return at == boxes_.end() ? -1 : rowOfSlot(int(at - boxes_.begin()));
}

void RecordFieldList::leaveArea(bool forward) {
    // Walks the focus chain away from the area, skipping its own children, other windows, and
    // hidden, disabled or non-tab widgets. If the walk returns to the area, focus stays where it
    // is.
    for (QWidget* w = forward ? nextInFocusChain() : previousInFocusChain(); w != this;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) || w->window() != window() || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

bool RecordFieldList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return LazyRowArea::eventFilter(watched, event);
    const int field = fieldOfBox(watched);
    if (field < 0)
        return LazyRowArea::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Tab and Alt+Tab are left to the box. Shift+Tab counts as backtab, and backtab is tested
    // first.
    const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool backtab = key->key() == Qt::Key_Backtab ||
                         (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (backtab) {
        if (field > 0)
            focusField(field - 1, Qt::BacktabFocusReason);
        else
            leaveArea(false);
        // Consuming the key keeps the box from inserting a tab character.
        return true;
    }
    if (tab) {
        if (field + 1 < count())
            focusField(field + 1, Qt::TabFocusReason);
        else
            leaveArea(true);
        return true;
    }
    showRow(field);  // typing into a box scrolled out of view brings it back
    return LazyRowArea::eventFilter(watched, event);
}

}  // namespace rivel::ui
