#pragma once
// Every message box of the program goes through here, so that a test can
// answer it instead of a user: install a hook (or a ScopedMessageBoxAnswers)
// and no modal box is shown.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace rivel::ui {

class MessageBoxes {
public:
    enum class Kind { Information, Warning, Error, Confirmation };
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    struct Shown {
        Kind kind;
        QString text;
        QString caption;
        Buttons buttons;
    };
    // Answers a box instead of showing it.
    using Hook = std::function<Button(const Shown&)>;
    static void setHook(Hook hook);
    static bool hooked();
    static Hook hook();

    // An empty caption gives the kind's own caption ("Information", "Warning", "Error", "Confirm").
    static Button information(QWidget* parent, const QString& text, const QString& caption = {},
                              Buttons buttons = QMessageBox::Ok);
    static Button warning(QWidget* parent, const QString& text, const QString& caption = {},
                          Buttons buttons = QMessageBox::Ok);
    static Button error(QWidget* parent, const QString& text, const QString& caption = {},
                        Buttons buttons = QMessageBox::Ok);
    static Button confirm(QWidget* parent, const QString& text, const QString& caption = {},
                          Buttons buttons = QMessageBox::Yes | QMessageBox::No);
    static Button show(Kind kind, QWidget* parent, const QString& text, const QString& caption, Buttons buttons);
};

// For tests: while it lives (and no inner one does), boxes are recorded in `shown` and answered from
// `answers` in order; when the queue is empty a box is answered with its
// first button of Yes, Ok, No, Cancel that it has.
class ScopedMessageBoxAnswers {
public:
    ScopedMessageBoxAnswers();
    explicit ScopedMessageBoxAnswers(std::deque<MessageBoxes::Button> answers);
    ~ScopedMessageBoxAnswers();
    ScopedMessageBoxAnswers(const ScopedMessageBoxAnswers&) = delete;
    ScopedMessageBoxAnswers& operator=(const ScopedMessageBoxAnswers&) = delete;

    std::deque<MessageBoxes::Button> answers;
    std::vector<MessageBoxes::Shown> shown;
    // The texts of the boxes shown so far.
    QStringList texts() const;

private:
    MessageBoxes::Hook previous_;  // restored when this one goes (scopes may nest)
};

}  // namespace rivel::ui
