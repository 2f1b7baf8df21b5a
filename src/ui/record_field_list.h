#pragma once
// The record editor's field area: a label and a text box per field, top to
// bottom on a dark panel. Only the fields in view have widgets: a row that
// scrolls out hands its label and box to one that scrolls in, and its text is
// kept here meanwhile. A record of 100,000 fields thus costs a screenful of
// boxes, where one box per field took minutes and gigabytes to build.
//
// The box holding the keyboard focus keeps its field while it is out of view
// (just outside the visible area), so what is typed never lands in another
// field. Tab and Shift+Tab step through the fields in order, scrolling as they
// go; past the first or last field they leave the area.
#include <QAbstractScrollArea>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace rivel::ui {

class RecordFieldList : public QAbstractScrollArea {
public:
    // Makes a new box with the given parent: font, colours, signals.
    using BoxMaker = std::function<QPlainTextEdit*(QWidget* parent)>;

    explicit RecordFieldList(BoxMaker makeBox, QWidget* parent = nullptr);
    ~RecordFieldList() override;

    // One field per caption, every text empty.
    void setCaptions(std::vector<QString> captions);
    int count() const { return int(captions_.size()); }

    // Loading sends no textChanged from the boxes.
    void setTexts(std::vector<QString> texts);
    void clearTexts();
    QString text(int field) const;

    // Box height in text lines (20 pixels each); scrolls back to the top.
    void setRowsPerBox(int rows);

    // The box of `field`, scrolled into view.
    QPlainTextEdit* box(int field);
    // Scrolls `field` into view and gives its box the keyboard focus.
    void focusField(int field, Qt::FocusReason reason = Qt::OtherFocusReason);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        QPlainTextEdit* box = nullptr;
        int field = -1;  // -1: free
    };

    int pitch() const;
    long long fieldTop(int field) const;
    void updateScrollRange();
    void layoutRows();
    Row* rowOf(int field);
    Row& freeRow();
    void bind(Row& row, int field);
    void release(Row& row);
    void placeRow(Row& row);
    void ensureVisible(int field);
    int fieldOfBox(const QObject* watched) const;
    void leaveArea(bool forward);

    BoxMaker makeBox_;
    int rowsPerBox_ = 1;
    std::vector<QString> captions_;
    std::vector<QString> texts_;  // the fields without a box; a bound box holds its own
    std::vector<Row> rows_;
};

}  // namespace rivel::ui
