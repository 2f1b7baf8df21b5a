#pragma once
// The " Global Search " and " Column Search " groups of the page "Search
// Replace": find the next record whose stored line holds a text, and open the
// column search window.
#include <QWidget>
#include <cstddef>

class QCheckBox;
class QLabel;
class QPushButton;

namespace rivel::ui {

class MainForm;
class THistoryComboBox;

class SearchGroups : public QWidget {
    Q_OBJECT
public:
    explicit SearchGroups(MainForm& form, QWidget* parent = nullptr);

    THistoryComboBox* EditFind;   // "Text to Find:"
    QCheckBox* CBCaseSensFind;    // "Case Sensitive"
    QPushButton* BtnFind;         // "Find"
    QPushButton* BtnDelFind;      // "Del"
    QLabel* LFoundAt;             // "found at row: "
    QPushButton* BtnColumnSearch; // " Column Search "

    void GlobalFind();
    // Where the next search starts (a click on a grid row moves it there).
    std::size_t nextStartRow() const { return nextStart_; }
    void setNextStartRow(std::size_t row) { nextStart_ = row; }

private:
    void resetStart();

    MainForm& form_;
    std::size_t nextStart_ = 0;
    std::size_t lastFound_ = 0;
};

}  // namespace rivel::ui
