#pragma once
// The about window (TAboutBoxForm): the program's name and version, and the
// free software it is built with.
#include <QDialog>

class QTabWidget;
class QPushButton;

namespace rivel::ui {

inline constexpr const char* kVersion = "2.0.1";

class TAboutBoxForm : public QDialog {
    Q_OBJECT
public:
    // `popupHints`: hints are on and shown as pop-up tips.
    explicit TAboutBoxForm(bool popupHints, QWidget* parent = nullptr);

    QTabWidget* pages() const { return pages_; }
    QPushButton* BtnOK;

protected:
    void changeEvent(QEvent* event) override;

private:
    QTabWidget* pages_;
};

}  // namespace rivel::ui
