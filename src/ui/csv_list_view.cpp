/*
 * Implements the grid's colour notation, a table model that reads cells straight from the
 * CsvDocument, and the view that turns keys and mouse actions into signals. The model splits one
 * row at a time into split_ in fetch and remembers which row it split, by index, record pointer,
 * size and separator; cellText and data read fields from that split, and the filter hook's verdict
 * is taken once per split. Whatever changes records, encoding or padding sets cachedRow_ to -1 so
 * the next paint re-splits. The view keeps its command keys for the key release, and moves rows by
 * a drag that only this grid accepts.
 */
#include "ui/csv_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/text_utils.h"
#include "operations/record_edit.h"
#include "ui/display_text.h"

namespace rivel::ui {

namespace {

// A private format: dropEvent only accepts data with it from this same view, so drags from
// elsewhere are refused.
constexpr const char* kRowMime = "application/x-rivel-row";

struct NamedColor {
    const char* name;
    // Low byte is red: 0x123456 gives red 0x56, green 0x34, blue 0x12.
    unsigned bgr;  // 00BBGGRR
};
constexpr NamedColor kNamedColors[] = {
    {"clBlack", 0x000000},   {"clMaroon", 0x000080}, {"clGreen", 0x008000},      {"clOlive", 0x008080},
    {"clNavy", 0x800000},    {"clPurple", 0x800080}, {"clTeal", 0x808000},       {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},  {"clRed", 0x0000FF},    {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},      {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
};

// Unpacks 00BBGGRR; bits above the 24th are dropped, so any unsigned value gives a valid opaque
// colour.
QColor fromBgr(unsigned bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

}  // namespace

// Tries, in order, the names of kNamedColors, three names taken from the application palette, then
// a number; the first that fits wins, and the names ignore case.
QColor colorFromSetting(const std::string& text, QColor fallback) {
    for (const auto& named : kNamedColors)
        if (QString::fromStdString(text).compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return fromBgr(named.bgr);
    const QString name = QString::fromStdString(text);
    if (name.compare("clInfoBk", Qt::CaseInsensitive) == 0)
        return QApplication::palette().color(QPalette::ToolTipBase);
    if (name.compare("clBtnFace", Qt::CaseInsensitive) == 0)
        return QApplication::palette().color(QPalette::Button);
    if (name.compare("clWindow", Qt::CaseInsensitive) == 0)
        return QApplication::palette().color(QPalette::Base);
    // Whatever ToInteger rejects, and every negative value, ends in `fallback`.
    const std::optional<int> value = ToInteger(text);
    if (!value || *value < 0)  // system colours (negative values) have no stand-in here
        return fallback;
    return fromBgr(unsigned(*value));
}

// The inverse of colorFromSetting for opaque colours: a colour equal to a named entry is written
// by its name, otherwise as "$" and eight hex digits; QColor(0x12, 0x34, 0x56) packs to 0x563412
// and gives "$00563412". Alpha is not kept.
std::string colorToSetting(const QColor& color) {
    const unsigned bgr = unsigned(color.red()) | unsigned(color.green()) << 8 | unsigned(color.blue()) << 16;
    for (const auto& named : kNamedColors)
        if (named.bgr == bgr)
            return named.name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", bgr);
    return buf;
}

// ---------------------------------------------------------------- model

CsvTableModel::CsvTableModel(CsvDocument& doc, QObject* parent) : QAbstractTableModel(parent), doc_(doc) {}

// Capped at INT32_MAX because Qt rows are int; a document with no columns shows no rows at all.
int CsvTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || doc_.ColumnCount == 0)
        return 0;
    return int(std::min<std::size_t>(doc_.Records.size(), std::size_t(INT32_MAX)));
}

int CsvTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(doc_.ColumnCount);
}

void CsvTableModel::setEncoding(const Encoding& encoding) {
    encoding_ = encoding;
    cachedRow_ = -1;
}

QString CsvTableModel::decode(std::string_view bytes) const { return decodeText(encoding_, bytes); }

std::string CsvTableModel::encode(const QString& text) const { return encodeText(encoding_, text); }

// Returns false and drops the cache when rows are not shown or the row is out of range, so callers
// treat the row as empty. The cache is keyed on the record's pointer and size as well as its
// index, so a record replaced at the same index is split again.
bool CsvTableModel::fetch(int row) const {
    if ((rowsShown_ && !rowsShown_()) || row < 0 || std::size_t(row) >= doc_.Records.size()) {
        cachedRow_ = -1;
        return false;
    }
    std::string_view record = doc_.Records[std::size_t(row)];
    if (row == cachedRow_ && record.data() == cachedData_ && record.size() == cachedSize_ &&
        cachedSeparator_ == doc_.Separator)
        return true;

    // The separator is set before every split because the document's may change between calls; it
    // is part of the cache key for the same reason.
    split_.setSeparator(doc_.Separator);
    split_.split(record);
    // PadShortRecord may rewrite the record, so its bytes are read again and split a second time;
    // rowPadded hears of each padding.
    if (padsShortRows_ && PadShortRecord(doc_, std::size_t(row), split_.fieldCount())) {
        record = doc_.Records[std::size_t(row)];
        split_.split(record);
        if (rowPadded)
            rowPadded(std::size_t(row));
    }
    cachedRow_ = row;
    cachedData_ = record.data();
    cachedSize_ = record.size();
    cachedSeparator_ = doc_.Separator;
    // Evaluated once per split, so the three roles that ask for a match cost one filter call per
    // row.
    cachedMatch_ = filter_ && filter_(std::size_t(row), split_);
    return true;
}

QString CsvTableModel::cellText(int row, int column) const {
    // Only the cells asked for are decoded: a wide row shows a few of its columns.
    if (!fetch(row) || column < 0 || std::size_t(column) >= doc_.ColumnCount ||
        std::size_t(column) >= split_.fieldCount())
        return QString();
    return decode(split_.field(std::size_t(column)));
}

// Roles that colour a row all go through fetch, which is cheap after the first cell of the row
// thanks to the cache.
QVariant CsvTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(index.row(), index.column());
    case Qt::BackgroundRole:
        if (fetch(index.row()) && cachedMatch_)
            return QColor(Qt::yellow);
        // Without a match, odd rows take `odd` only when alternation is on: row 3 gets
        // colors_.odd, row 4 colors_.even, and with alternation off every row gets `even`.
        return (index.row() % 2 == 1 && colors_.alternate) ? colors_.odd : colors_.even;
    case Qt::ForegroundRole:
        if (fetch(index.row()) && cachedMatch_)
            return QColor(Qt::red);
        return QColor(Qt::black);
    case Qt::FontRole:
        if (fetch(index.row()) && cachedMatch_)
            return bold_;
        // An empty QVariant leaves the view's own font.
        return {};
    default:
        return {};
    }
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Columns past the end of ColumnCaptions have no caption.
    if (section < 0 || std::size_t(section) >= doc_.ColumnCaptions.size())
        return {};
    return decode(doc_.ColumnCaptions[std::size_t(section)]);
}

Qt::ItemFlags CsvTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the cell set by setEditableCell is editable; with the view's NoEditTriggers, an editor
    // opens only through StartCellEdit.
    if (index.row() == editRow_ && index.column() == editColumn_)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CsvTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.row() != editRow_ || index.column() != editColumn_)
        return false;
    // The editable cell is cleared before the signal, so a second commit from the same editor is
    // refused by the check above.
    setEditableCell(-1, -1);
    // The typed text is cut to its first 1024 UTF-16 units before it reaches the slot.
    emit cellEdited(index.row(), index.column(), value.toString().left(1024));
    // The slot may have changed the record; the cache is dropped and the whole row repainted.
    cachedRow_ = -1;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), std::max(0, columnCount() - 1)));
    return true;
}

void CsvTableModel::reset() {
    beginResetModel();
    cachedRow_ = -1;
    endResetModel();
}

// `append` runs between beginInsertRows and endInsertRows so the views see the rows and their
// count change together. With 10 records and count 5, rows 10 to 14 are announced.
void CsvTableModel::appendRows(std::size_t count, const std::function<void()>& append) {
    const int before = rowCount();
    const std::size_t after = std::min<std::size_t>(doc_.Records.size() + count, std::size_t(INT32_MAX));
    // With no columns rowCount stays 0, and at the INT32_MAX cap no new row can be shown, so no
    // insertion is announced.
    if (doc_.ColumnCount == 0 || after <= std::size_t(before)) {
        append();
        return;
    }
    beginInsertRows({}, before, int(after) - 1);
    append();
    endInsertRows();
}

// Rows whose text changed in place keep their pointer and size, so the cache is dropped here
// rather than relying on its key.
void CsvTableModel::rowsChanged() {
    cachedRow_ = -1;
    const int rows = rowCount(), columns = columnCount();
    if (rows > 0 && columns > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
}

// ---------------------------------------------------------------- view

CSVListView::CSVListView(CsvDocument& doc, QWidget* parent)
    : QTableView(parent), doc_(doc), model_(new CsvTableModel(doc, this)), browsing_([] { return true; }) {
    // The model is a child of this view and is read by the header selection models set up below.
    setModel(model_);
    // The headers get a selection of their own that stays empty: given the
    // grid's, a header asks for every section it paints whether the whole
    // column is selected, which after Ctrl+A walks every row (seconds on
    // millions of rows). Sections are never shown selected here.
    horizontalHeader()->setSelectionModel(new QItemSelectionModel(model_, this));
    verticalHeader()->setSelectionModel(new QItemSelectionModel(model_, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setTabKeyNavigation(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setCornerButtonEnabled(false);
    // No per-row header cost: the vertical header is never shown and every row has one height.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for all rows, 4 pixels taller than the font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int logical, int from, int to) { emit columnDragged(logical, from, to); });
    // The lambda reads browsing_ at each call, so a later setBrowsing takes effect without
    // reinstalling the hook.
    model_->setRowsShown([this] { return browsing_(); });
}

void CSVListView::setBrowsing(std::function<bool()> browsing) { browsing_ = std::move(browsing); }

void CSVListView::rebuildColumns(const std::function<int(int)>& widthFor, int minimumWidth, int defaultWidth) {
    // New columns take the default width; only the others are sized one by one
    // (each single resize costs a walk over the header: a file of 100 000
    // columns took seconds when every column was sized).
    QHeaderView* header = horizontalHeader();
    // A minimum of 0 means none; the header is still given 8 pixels.
    header->setMinimumSectionSize(minimumWidth > 0 ? minimumWidth : 8);
    header->setDefaultSectionSize(std::max(defaultWidth, minimumWidth));
    // Reset first, so columnCount below is that of the new column set.
    model_->reset();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int width = std::max(widthFor(c), minimumWidth);
        // A column whose width equals the default is left unsized, as the comment above explains.
        if (width != header->defaultSectionSize())
            setColumnWidth(c, width);
    }
}

void CSVListView::removeAllColumns() { model_->reset(); }

// Qt may keep one selection as many overlapping or touching ranges; they are sorted and merged.
// (5,7), (2,4), (6,9) sort to (2,4), (5,7), (6,9); 5 <= 4 + 1 joins the first two into (2,7), and
// 6 <= 8 extends it to (2,9).
std::vector<std::pair<int, int>> CSVListView::selectedRanges() const {
    std::vector<std::pair<int, int>> ranges, merged;
    if (!selectionModel())
        return merged;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        ranges.emplace_back(r.top(), r.bottom());
    std::sort(ranges.begin(), ranges.end());
    for (const auto& [top, bottom] : ranges) {
        if (!merged.empty() && top <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, bottom);
        else
            merged.emplace_back(top, bottom);
    }
    return merged;
}

std::vector<int> CSVListView::selectedRowList() const {
    std::vector<int> rows;
    for (const auto& [top, bottom] : selectedRanges())
        for (int row = top; row <= bottom; ++row)
            rows.push_back(row);
    return rows;
}

std::vector<std::size_t> CSVListView::selectedRecords() const {
    std::vector<std::size_t> rows;
    for (const auto& [top, bottom] : selectedRanges())
        for (int row = top; row <= bottom; ++row)
            rows.push_back(std::size_t(row));
    return rows;
}

// Each merged block becomes a first row and a count: (2,9) gives {2, 8}.
RowRanges CSVListView::selectedRecordRanges() const {
    RowRanges ranges;
    for (const auto& [top, bottom] : selectedRanges())
        ranges.push_back({std::size_t(top), std::size_t(bottom - top + 1)});
    return ranges;
}

void CSVListView::selectRecordRanges(const RowRanges& ranges) {
    const int rows = model_->rowCount(), lastColumn = std::max(0, model_->columnCount() - 1);
    QItemSelection chosen;
    // NormaliseRanges is given the row count to bound the ranges; each result selects whole rows
    // from column 0 to the last column.
    for (const RowRange& r : NormaliseRanges(ranges, std::size_t(rows)))
        chosen.select(model_->index(int(r.first), 0), model_->index(int(r.first + r.count - 1), lastColumn));
    selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::size_t CSVListView::selectedRowCount() const {
    std::size_t count = 0;
    for (const auto& [top, bottom] : selectedRanges())
        count += std::size_t(bottom - top + 1);
    return count;
}

// Reads the raw selection, not the merged ranges; the smallest top is the same either way.
int CSVListView::firstSelectedRow() const {
    int first = -1;
    if (selectionModel())
        for (const QItemSelectionRange& r : selectionModel()->selection())
            if (first < 0 || r.top() < first)
                first = r.top();
    return first;
}

void CSVListView::selectOnlyRow(int row) {
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0)
        return;
    const QModelIndex ix = model_->index(row, 0);
    // setCurrentIndex also moves the focus cell to the row, which F2 and Enter act on.
    selectionModel()->setCurrentIndex(ix, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(ix);
}

void CSVListView::StartCellEdit(int row, int column) {
    if (row < 0 || column < 0 || row >= model_->rowCount() || column >= model_->columnCount())
        return;
    // Must come before edit(): edit asks flags, which only marks this cell editable once it is
    // set.
    model_->setEditableCell(row, column);
    const QModelIndex ix = model_->index(row, column);
    scrollTo(ix);
    edit(ix);
}

std::vector<int> CSVListView::columnWidths() const {
    std::vector<int> widths;
    for (int c = 0; c < model_->columnCount(); ++c)
        widths.push_back(columnWidth(c));
    return widths;
}

QModelIndex CSVListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The rows are the records: Home and End go to the first and last record
    // (the table's own Home and End go along the row to its first or last column).
    if ((action == MoveHome || action == MoveEnd) && model_->rowCount() > 0) {
        // Keeps the current column; with no current index it falls back to column 0.
        const int column = std::max(0, currentIndex().column());
        return model_->index(action == MoveHome ? 0 : model_->rowCount() - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

QItemSelectionModel::SelectionFlags CSVListView::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    // A key that moves the cursor selects the row it reaches, Shift extends
    // the selection to it; Ctrl does not leave the selection behind (F2 and
    // Enter edit the selected row, which must be the one with the focus).
    if (event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Only Shift is tested, so a move with Ctrl also clears and selects the row reached.
            if (key->modifiers() & Qt::ShiftModifier)
                return QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows;
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        default: break;
        }
    }
    return QTableView::selectionCommand(index, event);
}

bool CSVListView::isCommandKey(const QKeyEvent* event) {
    // Only Ctrl, Shift and Alt count: Ctrl+C is a command, Ctrl+Shift+C and Alt+C are not, and
    // modifiers such as the keypad flag are ignored.
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        return mods == Qt::NoModifier;
    case Qt::Key_C:
    case Qt::Key_V:
        return mods == Qt::ControlModifier;
    case Qt::Key_S:
        return mods == (Qt::ControlModifier | Qt::ShiftModifier);
    default:
        return false;
    }
}

void CSVListView::keyPressEvent(QKeyEvent* event) {
    // Recorded for every key, even while editing, so keyReleaseEvent can tell a release whose
    // press it saw.
    pressedKey_ = event->key();
    // These keys start commands when they are released; the view must not
    // also act on them (select, copy the current cell, open an editor).
    if (state() != QAbstractItemView::EditingState && isCommandKey(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CSVListView::keyReleaseEvent(QKeyEvent* event) {
    // The base handler runs first, whatever is done after.
    QTableView::keyReleaseEvent(event);
    // A key pressed in another window (the Enter that closed a message box or
    // a dialog) is released here: it starts nothing.
    const bool pressedHere = pressedKey_ == event->key();
    // Auto-repeat releases come in between repeated presses of a held key; pressedKey_ is kept
    // through them so the final release still counts.
    if (!event->isAutoRepeat())
        pressedKey_ = 0;
    if (!pressedHere || event->isAutoRepeat() || !browsing_() || state() == QAbstractItemView::EditingState)
        return;
    if (isCommandKey(event)) {
        const int key = event->key();
        // Ctrl+Shift+S works in cell-edit mode too; the other commands only outside it.
        if (key == Qt::Key_S)
            emit aboutRequested();
        else if (!cellEditMode_) {
            switch (key) {
            case Qt::Key_F2:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space: emit editRequested(); break;
            case Qt::Key_Delete: emit deleteRequested(); break;
            case Qt::Key_Insert: emit insertRequested(); break;
            case Qt::Key_C: emit copyRequested(); break;
            case Qt::Key_V: emit pasteRequested(); break;
            default: break;
            }
        }
    }
    // Every release that reaches here in Browse is signalled, not only command keys.
    emit keyReleasedInBrowse();
}

void CSVListView::focusOutEvent(QFocusEvent* event) {
    pressedKey_ = 0;  // the release goes elsewhere
    QTableView::focusOutEvent(event);
}

void CSVListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The press point and row are the start of a possible row drag; a fresh press clears
        // dragStarted_.
        pressPos_ = event->position().toPoint();
        pressRow_ = rowAt(pressPos_.y());
        dragStarted_ = false;
    }
    QTableView::mousePressEvent(event);
}

void CSVListView::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && !dragStarted_ && pressRow_ >= 0 && browsing_() &&
        selectionModel()->hasSelection()) {
        const QPoint moved = event->position().toPoint() - pressPos_;
        // A move of 2 pixels or more on either axis starts the drag.
        if (std::abs(moved.x()) >= 2 || std::abs(moved.y()) >= 2) {
            dragStarted_ = true;
            auto* mime = new QMimeData;
            // The dragged row travels as decimal text in the private format; dropEvent reads it
            // back with toInt.
            mime->setData(kRowMime, QByteArray::number(pressRow_));
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            // exec returns only when the drag ends; returning here keeps the base handler from
            // extending the selection as the mouse moves.
            drag->exec(Qt::MoveAction);
            return;
        }
    }
    // Once a drag has run, further moves until the next press are not passed on.
    if (dragStarted_)
        return;
    QTableView::mouseMoveEvent(event);
}

void CSVListView::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first, so the selection is up to date when the signals below go out.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex ix = indexAt(event->position().toPoint());
    if (ix.isValid()) {
        emit leftClickCell(ix.row(), ix.column());
        if (browsing_() && selectionModel()->hasSelection())
            emit rowClicked(ix.row());
    }
    emit leftButtonReleased();
}

// The base handler is not called, so a double click opens no editor itself; it only asks for the
// edit command.
void CSVListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && browsing_() && selectionModel()->hasSelection())
        emit editRequested();
}

void CSVListView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex ix = indexAt(event->pos());
    // In cell-edit mode a right click on a cell goes to the signal instead of the menu; elsewhere
    // the menu opens only if one was set.
    if (cellEditMode_ && ix.isValid() && browsing_()) {
        emit rightClickCell(ix.row(), ix.column());
        return;
    }
    if (gridMenu_)
        gridMenu_->exec(event->globalPos());
}

// Only a row of this grid may be dragged onto it.
void CSVListView::acceptRowDrag(QDropEvent* event) {
    if (event->source() == this && event->mimeData()->hasFormat(kRowMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CSVListView::dragEnterEvent(QDragEnterEvent* event) { acceptRowDrag(event); }

void CSVListView::dragMoveEvent(QDragMoveEvent* event) { acceptRowDrag(event); }

void CSVListView::dropEvent(QDropEvent* event) {
    if (event->source() != this || !event->mimeData()->hasFormat(kRowMime)) {
        event->ignore();
        return;
    }
    // Outside any row rowAt gives -1, and dropping a row on itself does nothing; in both cases the
    // drop is still accepted.
    const int from = event->mimeData()->data(kRowMime).toInt();
    const int to = rowAt(event->position().toPoint().y());
    event->acceptProposedAction();
    if (to >= 0 && to != from && browsing_())
        emit rowDropped(from, to);
}

}  // namespace rivel::ui
