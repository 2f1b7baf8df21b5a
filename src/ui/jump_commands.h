#pragma once
// Getting to a place in the grid by number: "Go to Row" (an input box) and the
// jump panel left of the grid ("Go to Column" list, "Go to Line" box with its
// button, the column-number box with its button).
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

namespace rivel::ui {

class MainForm;

class JumpCommands : public QObject {
    Q_OBJECT
public:
    explicit JumpCommands(MainForm& form);

    QToolButton* BtnGoLine;    // hint "go to row"
    QLineEdit* EditGoColumn;   // the column number
    QToolButton* BtnGoColumn;  // hint "go to column"

    void GoToRow();
    void JumpToRow();
    // Scrolls column n (counted from 1) to the grid's left edge.
    void JumpToColumn(const QString& typed);

    // Answers the "Goto Line:" box instead of showing it (tests): gets the shown
    // value, returns the typed one or none for Cancel.
    std::function<std::optional<QString>(const QString&)> inputHook;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectOnly(int row);

    MainForm& form_;
};

}  // namespace rivel::ui
