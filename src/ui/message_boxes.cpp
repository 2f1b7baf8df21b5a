/*
 * Routes every message box through show(), which fills in a default caption and then either passes
 * the box to a process-wide hook or runs a modal QMessageBox. The hook lives in a single
 * function-local static slot that setHook, hooked and hook all share. ScopedMessageBoxAnswers
 * installs a hook that records each box and answers it from a queue. On destruction it puts back
 * the hook it replaced, so nested scopes must be destroyed in reverse order of creation.
 */
#include "ui/message_boxes.h"

#include <QApplication>

namespace rivel::ui {

namespace {

MessageBoxes::Hook& hookSlot() {
    static MessageBoxes::Hook hook;
    return hook;
}

QString defaultCaption(MessageBoxes::Kind kind) {
    switch (kind) {
    case MessageBoxes::Kind::Information: return QStringLiteral("Information");
    case MessageBoxes::Kind::Warning: return QStringLiteral("Warning");
    case MessageBoxes::Kind::Error: return QStringLiteral("Error");
    case MessageBoxes::Kind::Confirmation: return QStringLiteral("Confirm");
    }
    // This return covers values outside the four enumerators.
    return QString();
}

QMessageBox::Icon iconOf(MessageBoxes::Kind kind) {
    switch (kind) {
    case MessageBoxes::Kind::Information: return QMessageBox::Information;
    case MessageBoxes::Kind::Warning: return QMessageBox::Warning;
    case MessageBoxes::Kind::Error: return QMessageBox::Critical;
    case MessageBoxes::Kind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void MessageBoxes::setHook(Hook hook) { hookSlot() = std::move(hook); }
bool MessageBoxes::hooked() { return bool(hookSlot()); }
MessageBoxes::Hook MessageBoxes::hook() { return hookSlot(); }

MessageBoxes::Button MessageBoxes::show(Kind kind, QWidget* parent, const QString& text, const QString& caption,
                                        Buttons buttons) {
    // The caption is resolved before the hook check, so a hook sees the same caption a user would.
    const Shown shown{kind, text, caption.isEmpty() ? defaultCaption(kind) : caption, buttons};
    if (hookSlot())
        return hookSlot()(shown);
    QMessageBox box(iconOf(kind), shown.caption, text, buttons, parent);
    // Never ask under an hour-glass.
    const bool hourglass = QApplication::overrideCursor() != nullptr;
    // An arrow is pushed onto the override-cursor stack and popped after exec, so the hourglass
    // underneath comes back unchanged.
    if (hourglass)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    // exec returns the standard button that was clicked, taken here as a Button.
    const Button answer = Button(box.exec());
    if (hourglass)
        QApplication::restoreOverrideCursor();
    return answer;
}

MessageBoxes::Button MessageBoxes::information(QWidget* parent, const QString& text, const QString& caption,
                                               Buttons buttons) {
    return show(Kind::Information, parent, text, caption, buttons);
}
MessageBoxes::Button MessageBoxes::warning(QWidget* parent, const QString& text, const QString& caption,
                                           Buttons buttons) {
    return show(Kind::Warning, parent, text, caption, buttons);
}
MessageBoxes::Button MessageBoxes::error(QWidget* parent, const QString& text, const QString& caption,
                                         Buttons buttons) {
    return show(Kind::Error, parent, text, caption, buttons);
}
MessageBoxes::Button MessageBoxes::confirm(QWidget* parent, const QString& text, const QString& caption,
                                           Buttons buttons) {
    return show(Kind::Confirmation, parent, text, caption, buttons);
}

ScopedMessageBoxAnswers::ScopedMessageBoxAnswers() : ScopedMessageBoxAnswers(std::deque<MessageBoxes::Button>{}) {}

// The previous hook is read before the new one is set. The lambda captures this, so the object
// must stay alive while its hook is installed; the destructor restores the previous hook.
ScopedMessageBoxAnswers::ScopedMessageBoxAnswers(std::deque<MessageBoxes::Button> given)
    : answers(std::move(given)), previous_(MessageBoxes::hook()) {
    MessageBoxes::setHook([this](const MessageBoxes::Shown& box) {
        shown.push_back(box);
        if (!answers.empty()) {
            const MessageBoxes::Button answer = answers.front();
            answers.pop_front();
            return answer;
        }
        // Fallback order: Yes|No answers Yes, Ok|Cancel answers Ok, and No|Cancel answers No. A
        // box with none of the four buttons gets Ok.
        for (MessageBoxes::Button b : {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No, QMessageBox::Cancel})
            if (box.buttons.testFlag(b))
                return b;
        return QMessageBox::Ok;
    });
}

ScopedMessageBoxAnswers::~ScopedMessageBoxAnswers() { MessageBoxes::setHook(std::move(previous_)); }

// Returns only the texts, in the order the boxes were shown; captions and kinds remain in shown.
QStringList ScopedMessageBoxAnswers::texts() const {
    QStringList out;
    for (const auto& box : shown)
        out << box.text;
    return out;
}

}  // namespace rivel::ui
