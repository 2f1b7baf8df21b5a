#pragma once
// The column search window ("Column Search"): finds text in one column of the
// grid, or replaces it in every matching cell, from row 0 or from the cursor,
// continuing after the last hit with "Find next". It stays on top of the main
// window, has a Stop of its own (also Esc), and keeps its place and width in
// the settings file under [seWindow].
#include <QWidget>
#include <cstddef>

#include "files/ini_file.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace rivel::ui {

class MainForm;
class THistoryComboBox;

class ColumnSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit ColumnSearchWindow(MainForm& form);
    ~ColumnSearchWindow() override;

    QComboBox* CBColumn;            // "Search on column:"
    THistoryComboBox* EditSearch;   // "Text to find:"
    THistoryComboBox* EditReplace;  // "Text to replace:"
    QLabel* LReplace;
    QCheckBox* CBExact;
    QCheckBox* CBCaseSens;
    QCheckBox* CBFromCursor;
    QCheckBox* CBReplaceAll;
    QPushButton* BtnFind;
    QPushButton* BtnClose;
    QPushButton* BtnStop;           // "Stop!!"
    QProgressBar* Gauge;
    QLabel* LErrors;
    QLabel* StatusBar;

    // Shows the window (set up the first time); F3 in the main window works from then on.
    void OpenColumnSearch();
    void ColumnSearchFind();
    bool opened() const { return opened_; }
    bool running() const { return running_; }
    void requestStop() { stop_ = true; }

protected:
    bool event(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void refillColumns();
    void setIdle(bool idle);
    void replaceAllToggled(bool on);

    MainForm& form_;
    IniFile settingsFile_;
    // The settings file, kept from the start: the window is destroyed after the
    // main window's members, so it cannot ask the main window at its end.
    std::string iniPath_;
    QWidget* upperPanel_ = nullptr;
    int lastColumn_ = 0;
    bool opened_ = false, running_ = false, stop_ = false, continue_ = false;
};

}  // namespace rivel::ui
