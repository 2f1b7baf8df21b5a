#pragma once
// The grid: a virtual table over the document's records list.
//
// The model keeps no copy of the data. Its row count is Records.size(); a row
// is split when the view asks for it, and only the last split row is kept
// (a view paints row by row, column by column, so one row is split once per
// paint); a cell is decoded when it is asked for. Rows are split only while the window says rows are shown (the Browse
// state): a long operation may change the records list under a repaint, which
// then shows empty rows.
//
// Nothing is stored per row: uniform row heights, a fixed-size vertical header
// that is never shown.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QTableView>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/document.h"
#include "core/encoding.h"
#include "core/new_csv.h"
#include "core/row_ranges.h"

class QMenu;

namespace rivel::ui {

// A colour in the settings' notation: a name ("clYellow") or "$" and eight hex
// digits 00BBGGRR. An invalid text gives `fallback`.
QColor colorFromSetting(const std::string& text, QColor fallback = Qt::white);
std::string colorToSetting(const QColor& color);

class CsvTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CsvTableModel(CsvDocument& doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Whether rows are split at all (the window answers: state is Browse).
    void setRowsShown(std::function<bool()> shown) { rowsShown_ = std::move(shown); }
    // The filter's paint hook: true paints the row as a match (yellow, bold red).
    using FilterHook = std::function<bool(std::size_t row, const NewCSV& fields)>;
    void setFilterHook(FilterHook hook) { filter_ = std::move(hook); }
    // Told of every short row padded when shown (the action log writes it down).
    std::function<void(std::size_t row)> rowPadded;
    // While a file is still coming in a short row is shown as it is: it is
    // padded once the load is done (and what pads it can be logged then).
    void setPadsShortRows(bool on) {
        padsShortRows_ = on;
        cachedRow_ = -1;
    }

    struct Colors {
        QColor odd, even;
        bool alternate = true;
    };
    void setColors(const Colors& colors) { colors_ = colors; }
    const Colors& colors() const { return colors_; }
    void setBoldFont(const QFont& font) { bold_ = font; }

    // The document's rows or columns changed: tell the views (one reset).
    void reset();
    // `append` adds `count` records at the end of the document: the views learn of the new rows.
    void appendRows(std::size_t count, const std::function<void()>& append);
    // Texts of some rows changed, count unchanged: repaint.
    void rowsChanged();
    // The one cell the in-place editor may open on (row -1: none).
    void setEditableCell(int row, int column) { editRow_ = row, editColumn_ = column; }

    // The text shown in a cell ("" beyond the row's fields), decoded for display.
    QString cellText(int row, int column) const;
    // Decodes record bytes for display / encodes typed text back, in the
    // display encoding (bytes that do not decode survive the round trip).
    void setEncoding(const Encoding& encoding);
    const Encoding& encoding() const { return encoding_; }
    QString decode(std::string_view bytes) const;
    std::string encode(const QString& text) const;

signals:
    // The in-place editor closed on (row, column) with `text`.
    void cellEdited(int row, int column, const QString& text);

private:
    // Splits `row` into cache_ (padding the record when short); false when rows are not shown.
    bool fetch(int row) const;

    CsvDocument& doc_;
    std::function<bool()> rowsShown_;
    bool padsShortRows_ = true;
    FilterHook filter_;
    Colors colors_;
    QFont bold_;
    Encoding encoding_;
    int editRow_ = -1, editColumn_ = -1;

    mutable NewCSV split_;
    mutable int cachedRow_ = -1;
    mutable const char* cachedData_ = nullptr;
    mutable std::size_t cachedSize_ = 0;
    mutable std::string cachedSeparator_;
    mutable bool cachedMatch_ = false;
};

// The grid view (TCSVListView).
class CSVListView : public QTableView {
    Q_OBJECT
public:
    explicit CSVListView(CsvDocument& doc, QWidget* parent = nullptr);

    CsvTableModel* csvModel() const { return model_; }
    CsvDocument& document() const { return doc_; }

    // Rebuilds the columns after a column set-up: widths from `widthFor(c)`
    // (mostly `defaultWidth`), minimum width `minimumWidth` (0: none).
    void rebuildColumns(const std::function<int(int)>& widthFor, int minimumWidth, int defaultWidth);
    void removeAllColumns();

    // Rows shown: set by the window from its state.
    bool browsing() const { return browsing_(); }
    void setBrowsing(std::function<bool()> browsing);
    void setCellEditMode(bool on) { cellEditMode_ = on; }
    bool cellEditMode() const { return cellEditMode_; }
    void setGridMenu(QMenu* menu) { gridMenu_ = menu; }

    // Selected rows, ascending, and their count (ranges are merged, so this is cheap).
    std::vector<int> selectedRowList() const;
    // The same as record indexes, for the operations.
    std::vector<std::size_t> selectedRecords() const;
    // The selection as it is kept, one range per block of rows (what delete, move and copy take).
    RowRanges selectedRecordRanges() const;
    // The rows of `ranges` (past the last row left out) become the selection, one block each.
    void selectRecordRanges(const RowRanges& ranges);
    std::size_t selectedRowCount() const;
    int firstSelectedRow() const;  // -1 without selection
    void selectOnlyRow(int row);

    // Opens the in-place editor over one cell; the edit ends in CsvTableModel::cellEdited.
    void StartCellEdit(int row, int column);

    // Current column widths in logical order.
    std::vector<int> columnWidths() const;

signals:
    void editRequested();            // F2, Enter, Space, double click
    void deleteRequested();          // Delete
    void insertRequested();          // Insert
    void copyRequested();            // Ctrl+C
    void pasteRequested();           // Ctrl+V
    void aboutRequested();           // Ctrl+Shift+S
    void keyReleasedInBrowse();      // any key released in Browse (count label)
    void leftButtonReleased();       // count label
    void rowClicked(int row);        // start row of the global search
    void rowDropped(int from, int to);        // a row dragged onto another
    void rightClickCell(int row, int column); // right click on a cell in cell-edit mode
    void leftClickCell(int row, int column);
    // A column header was dragged from visual position `from` to `to`.
    void columnDragged(int logicalIndex, int from, int to);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Keyboard moves select the row they reach (Shift extends, Ctrl too);
    // Home and End go to the first and last row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Off: a search as you type would fetch (and pad) every row of the file.
    void keyboardSearch(const QString&) override {}
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The key commands the grid keeps for itself (acted on at release).
    static bool isCommandKey(const QKeyEvent* event);
    // The selection as sorted, disjoint row ranges (top, bottom).
    std::vector<std::pair<int, int>> selectedRanges() const;
    void acceptRowDrag(QDropEvent* event);

    CsvDocument& doc_;
    CsvTableModel* model_;
    std::function<bool()> browsing_;
    bool cellEditMode_ = false;
    QMenu* gridMenu_ = nullptr;
    QPoint pressPos_;
    int pressRow_ = -1;
    bool dragStarted_ = true;
    int pressedKey_ = 0;  // the key whose press the grid saw, until its release
};

}  // namespace rivel::ui
