#pragma once
// The record editor's field area: a label and a text box per field, top to
// bottom on a dark panel, built only for the fields in view (a record of
// 100,000 fields costs a screenful of boxes); the texts of the fields out of
// view are kept here.
//
// The box holding the keyboard focus keeps its field while it is out of view,
// so what is typed never lands in another field, and typing scrolls it back.
// Tab and Shift+Tab step through the fields in order, scrolling as they go;
// past the first or last field they leave the area.
#include <QString>
#include <functional>
#include <vector>

#include "ui/lazy_row_area.h"

class QLabel;
class QPlainTextEdit;

namespace rivel::ui {

class RecordFieldList : public LazyRowArea {
public:
    // Makes a new box with the given parent: font, colours, signals.
    using BoxMaker = std::function<QPlainTextEdit*(QWidget* parent)>;

    explicit RecordFieldList(BoxMaker makeBox, QWidget* parent = nullptr);
    ~RecordFieldList() override;

    // One field per caption, every text empty.
    void setCaptions(std::vector<QString> captions);
    int count() const { return rowCount(); }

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
    void makeSlot() override;
    void bindSlot(int slot, int field) override;
    void releaseSlot(int slot, int field) override;
    void placeSlot(int slot, int y, bool visible) override;
    bool keepSlot(int slot) const override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int fieldOfBox(const QObject* watched) const;
    void leaveArea(bool forward);

    BoxMaker makeBox_;
    int rowsPerBox_ = 1;
    std::vector<QString> captions_;
    std::vector<QString> texts_;  // the fields without a box; a bound box holds its own
    std::vector<QLabel*> labels_;  // by slot
    std::vector<QPlainTextEdit*> boxes_;
};

}  // namespace rivel::ui
