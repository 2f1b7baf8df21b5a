#pragma once
#include <QMainWindow>

namespace rivel::ui {

// Placeholder until the main window is built.
class MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
    void openFromCommandLine(const QString& path);
};

}  // namespace rivel::ui
