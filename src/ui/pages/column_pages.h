#pragma once
// Hangs the column operations on the main window: the column pickers and
// their refill, the header-click sync, the "Column Edit" and "Join and Split"
// pages, the column-name buttons of the " Start Row " group, "Set New Column
// Order" after header drags, and the grid menu's "Add Column" and "Delete
// Selected Columns".
#include <QObject>

class QPushButton;

namespace rivel::ui {

class ColumnEditPage;
class ColumnPickers;
class JoinSplitPage;
class MainForm;

class ColumnPages : public QObject {
    Q_OBJECT
public:
    explicit ColumnPages(MainForm& form);

    ColumnPickers* pickers;
    ColumnEditPage* columnEdit;
    JoinSplitPage* joinSplit;
    QPushButton* BtnAddColName;     // "Add" of the column-name box
    QPushButton* BtnInsertColName;  // "Insert"

    // The pickers get the grid's captions (after every set-up and re-caption, and after a close).
    void refill();
    void BtnNewColumnOrderClick();
    void BtnAddColNameClick();
    void BtnInsertColNameClick();
    // "Delete selected Item" of the column-name box's menu.
    void deleteColumnName();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainForm& form_;
};

// Creates the column pages on `form` (owned by it).
ColumnPages* installColumnPages(MainForm& form);
// The column pages of `form`, if installed.
ColumnPages* columnPagesOf(MainForm& form);

}  // namespace rivel::ui
