#pragma once
// The column pickers: every list control that shows the column captions, in
// the order they are filled, the refill after each column set-up, the sync to
// a clicked column header, and the check-list menu.
//
// A page registers its pickers under their number in the table of pickers;
// a page built later adds its own with one line:
//
//     pickers.add(ColumnPickers::LBColumns, saveColumnsList);
//
// A file may have 100 000 columns. All choice boxes show one shared list of
// captions (no items of their own), and a list with more than
// kFillAtOnce items is filled only once it is on screen, a time slice at a
// time, so the window keeps answering while it fills; until then it holds the
// items filled so far (the missing ones count as unchecked).
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QStringListModel;
class QStyle;
class QWidget;

namespace rivel::ui {

class ColumnPickers : public QObject {
    Q_OBJECT
public:
    // The pickers by their place in the fill order.
    enum Slot {
        cbColDelCols = 1, CBColEdit, LBColumns, LBKolommen, CBPrefixCol, CBPreSuffixCol, CBInCharCol, CBCol1Join,
        CBCol2Join, CBSplitCol, CBSplitColNumeric, CBSplitColText, CBColProp, cbSourceCol, cbTargetCol, CBColToStart,
        cbColDelChars, cbColAddZeros, cbColDeleteZeros, cbColAddZeros2, cbColDateFormat, lbColFilter, CBMoveSignCol,
        lbColumnJump,
    };
    enum class Kind { Choice, CheckList, PlainList };

    explicit ColumnPickers(QObject* parent = nullptr);

    // Registers a choice box.
    void add(Slot slot, QComboBox* box);
    // Registers a list; CheckList items get check marks, and every check list
    // but cbColAddZeros2 gets the check-list menu as its context menu.
    void add(Slot slot, QListWidget* list, Kind kind = Kind::CheckList);

    // Empties every picker and fills it with `captions`: choice boxes show the
    // first column, check lists have no check marks and their first item
    // focused, plain lists their first item current (lbColumnJump none).
    void RefillColumnPickers(const QStringList& captions);
    // A click on column `c`'s header: the chosen column of CBColEdit,
    // CBPrefixCol, CBSplitCol and CBSplitColText, the focused item of cbColDelCols.
    void SyncPickersToColumn(int c);

    QComboBox* choice(Slot slot) const;
    QListWidget* list(Slot slot) const;
    // Lists up to this many items are filled at once.
    static constexpr int kFillAtOnce = 2000;
    // Fills `list` to the end now (a command that needs every item).
    void finishFilling(QListWidget* list);
    // Whether some list still waits for items.
    bool filling() const;

    // The check marks of a check list by position (items not filled yet are not listed).
    static std::vector<bool> checkedMask(const QListWidget* list);
    static std::vector<std::size_t> checkedColumns(const QListWidget* list);

    // The check-list menu and its target (the check list last pressed with a mouse button).
    QMenu* checkListMenu() const { return menu_; }
    QListWidget* menuTarget() const;
    QAction* SelectAll1;
    QAction* DeSelectAll1;
    QAction* ReverseSelection1;

    // Whether a column sort is running (set by the sort); the header sync does nothing then.
    std::function<bool()> sortRunning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Picker {
        Slot slot;
        QPointer<QWidget> widget;
        Kind kind;
        int filled = 0;  // lists: the captions added so far
    };
    void insert(Picker picker);
    void applyToTarget(const std::function<bool(bool)>& change);
    // Adds captions [p.filled, end) to a list, until `budgetMs` has passed (-1: all).
    void fillList(Picker& p, int budgetMs);
    // One time slice of filling for the lists on screen.
    void fillSlice();

    std::vector<Picker> pickers_;  // in slot order
    QStringListModel* captions_;
    QStyle* longListStyle_;
    QStringList captionTexts_;
    QTimer fillTimer_;
    QMenu* menu_;
    QPointer<QListWidget> target_;
};

}  // namespace rivel::ui
