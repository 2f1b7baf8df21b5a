#pragma once
// The window's sorts: a click on a column header (direction, the column sort
// when the column-sort switch is on and the click is the chosen button), the
// toolbar's "Column sort on/off", "Global Sort" and "Remove Blank Lines".
#include <QObject>

namespace rivel::ui {

class MainForm;

class SortCommands : public QObject {
    Q_OBJECT
public:
    explicit SortCommands(MainForm& form);

    // A click on the header of `column` with the left (or the right) button.
    void HeaderClick(int column, bool leftButton);
    void ColumnSort(int column);
    void GlobalSort();
    void RemoveBlankLines();

    bool sortRunning() const { return running_; }
    bool ascending() const { return ascending_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainForm& form_;
    bool ascending_ = false;
    int lastColumn_ = 0;
    bool globalAscending_ = false;
    bool running_ = false;
};

}  // namespace rivel::ui
