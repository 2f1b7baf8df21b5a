#include "ui/record_field_list.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>

namespace rivel::ui {

namespace {

// Boxes start 148 pixels from the left and leave 170 pixels of the area's
// width unused; labels end 140 pixels from the left. A box is 20 pixels per
// text line, with 5 pixels between boxes and 20 above the first.
constexpr int kBoxLeft = 148, kBoxMargin = 170, kLabelRight = 140, kTop = 20, kLineHeight = 20, kGap = 5;

}  // namespace

RecordFieldList::RecordFieldList(BoxMaker makeBox, QWidget* parent)
    : QAbstractScrollArea(parent), makeBox_(std::move(makeBox)) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    viewport()->setPalette(p);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(kLineHeight);
}

RecordFieldList::~RecordFieldList() = default;

int RecordFieldList::pitch() const { return kLineHeight * rowsPerBox_ + kGap; }

long long RecordFieldList::fieldTop(int field) const { return kTop + (long long)field * pitch(); }

void RecordFieldList::setCaptions(std::vector<QString> captions) {
    for (Row& row : rows_)
        row.field = -1;
    captions_ = std::move(captions);
    texts_.assign(captions_.size(), QString());
    updateScrollRange();
    layoutRows();
}

void RecordFieldList::setTexts(std::vector<QString> texts) {
    texts_ = std::move(texts);
    texts_.resize(captions_.size());
    for (Row& row : rows_) {
        if (row.field < 0)
            continue;
        const QSignalBlocker quiet(row.box);
        row.box->setPlainText(texts_[std::size_t(row.field)]);
    }
}

void RecordFieldList::clearTexts() { setTexts({}); }

QString RecordFieldList::text(int field) const {
    for (const Row& row : rows_)
        if (row.field == field)
            return row.box->toPlainText();
    return texts_.at(std::size_t(field));
}

void RecordFieldList::setRowsPerBox(int rows) {
    rowsPerBox_ = rows;
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    layoutRows();
}

QPlainTextEdit* RecordFieldList::box(int field) {
    ensureVisible(field);
    Row* row = rowOf(field);
    if (!row) {  // nothing is in view yet (a hidden or empty area)
        row = &freeRow();
        bind(*row, field);
        placeRow(*row);
    }
    return row->box;
}

void RecordFieldList::focusField(int field, Qt::FocusReason reason) { box(field)->setFocus(reason); }

void RecordFieldList::updateScrollRange() {
    const int viewHeight = viewport()->height();
    const long long content = kTop + (long long)count() * pitch() + kGap;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(std::clamp(content - viewHeight, 0LL, (long long)INT_MAX)));
    bar->setPageStep(std::max(viewHeight, kLineHeight));
}

RecordFieldList::Row* RecordFieldList::rowOf(int field) {
    for (Row& row : rows_)
        if (row.field == field)
            return &row;
    return nullptr;
}

RecordFieldList::Row& RecordFieldList::freeRow() {
    for (Row& row : rows_)
        if (row.field < 0)
            return row;
    Row row;
    row.label = new QLabel(viewport());
    row.label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette lp = row.label->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    row.label->setPalette(lp);
    row.box = makeBox_(viewport());
    // Tab reaches the boxes in field order through this area, not in the order
    // the boxes happened to be made.
    row.box->setFocusPolicy(Qt::ClickFocus);
    row.box->installEventFilter(this);
    rows_.push_back(row);
    return rows_.back();
}

void RecordFieldList::bind(Row& row, int field) {
    row.field = field;
    const QString& caption = captions_[std::size_t(field)];
    // A caption longer than the label column is cut at its end, not at its start.
    row.label->setText(row.label->fontMetrics().elidedText(caption, Qt::ElideRight, kLabelRight - 6));
    row.label->setToolTip(caption);
    row.box->setObjectName("Edit" + QString::number(field));
    row.box->setProperty("tag", field);
    const QSignalBlocker quiet(row.box);
    row.box->setPlainText(texts_[std::size_t(field)]);
}

void RecordFieldList::release(Row& row) {
    texts_[std::size_t(row.field)] = row.box->toPlainText();
    row.field = -1;
}

void RecordFieldList::placeRow(Row& row) {
    const int viewHeight = viewport()->height();
    const int height = kLineHeight * rowsPerBox_;
    // A focused box out of view waits just outside it.
    const int y = int(std::clamp(fieldTop(row.field) - verticalScrollBar()->value(),
                                 -(long long)height - kGap - 4, (long long)viewHeight + kGap));
    row.box->setGeometry(kBoxLeft, y, std::max(40, viewport()->width() - kBoxMargin), height);
    row.label->setGeometry(0, y + 4, kLabelRight, std::max(height - 4, 16));
    row.box->show();
    row.label->show();
}

void RecordFieldList::layoutRows() {
    if (!isVisible())  // a hidden area has no size of its own yet
        return;
    int first = 0, last = -1;
    if (count() > 0) {
        const long long top = verticalScrollBar()->value() - kTop;
        const long long bottom = top + viewport()->height();
        first = int(std::clamp(top / pitch(), 0LL, (long long)count() - 1));
        last = int(std::clamp(bottom / pitch(), 0LL, (long long)count() - 1));
    }
    const QWidget* focused = window()->focusWidget();
    for (Row& row : rows_)
        if (row.field >= 0 && (row.field < first || row.field > last) && row.box != focused)
            release(row);
    for (int field = first; field <= last; ++field)
        if (!rowOf(field))
            bind(freeRow(), field);
    for (Row& row : rows_) {
        if (row.field >= 0) {
            placeRow(row);
        } else {
            row.box->hide();
            row.label->hide();
        }
    }
}

void RecordFieldList::ensureVisible(int field) {
    const long long top = fieldTop(field), bottom = top + kLineHeight * rowsPerBox_;
    QScrollBar* bar = verticalScrollBar();
    const long long value = bar->value(), viewHeight = viewport()->height();
    if (top < value || bottom - top > viewHeight)
        bar->setValue(int(std::min(top - kTop, (long long)INT_MAX)));
    else if (bottom > value + viewHeight)
        bar->setValue(int(std::min(bottom + kGap - viewHeight, (long long)INT_MAX)));
}

void RecordFieldList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void RecordFieldList::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    layoutRows();
}

void RecordFieldList::scrollContentsBy(int, int) { layoutRows(); }

void RecordFieldList::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (count() == 0)
        return;
    if (event->reason() == Qt::TabFocusReason)
        focusField(0, Qt::TabFocusReason);
    else if (event->reason() == Qt::BacktabFocusReason)
        focusField(count() - 1, Qt::BacktabFocusReason);
}

int RecordFieldList::fieldOfBox(const QObject* watched) const {
    for (const Row& row : rows_)
        if (row.box == watched)
            return row.field;
    return -1;
}

void RecordFieldList::leaveArea(bool forward) {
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
        return QAbstractScrollArea::eventFilter(watched, event);
    const int field = fieldOfBox(watched);
    if (field < 0)
        return QAbstractScrollArea::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool backtab = key->key() == Qt::Key_Backtab ||
                         (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (backtab) {
        if (field > 0)
            focusField(field - 1, Qt::BacktabFocusReason);
        else
            leaveArea(false);
        return true;
    }
    if (tab) {
        if (field + 1 < count())
            focusField(field + 1, Qt::TabFocusReason);
        else
            leaveArea(true);
        return true;
    }
    ensureVisible(field);  // typing into a box scrolled out of view brings it back
    return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace rivel::ui
