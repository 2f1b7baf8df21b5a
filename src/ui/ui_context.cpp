#include "ui/ui_context.h"

#include <QApplication>

#include "ui/main_form.h"
#include "ui/message_boxes.h"

namespace rivel::ui {

UiContext::UiContext(MainForm& form, bool everyRecord) : OperationContext(everyRecord), form_(form) {
    form_.ClearStop();
    setShowErrors(form_.settings().lRegShowErrors);
}

void UiContext::yield(std::size_t done, std::size_t total) {
    form_.SetProgressPercent(done, total);
    QApplication::processEvents(QEventLoop::AllEvents);
    if (form_.StopRequested())
        requestStop();
}

void UiContext::errorLine(std::string line) {
    ++errors_;
    form_.AddErrorLine(form_.decode(line));
}

bool UiContext::ask(Question question) {
    switch (question) {
    case Question::ErrorsFoundSaveFile:
        return MessageBoxes::information(&form_, QStringLiteral("Errors found, save file?"), {},
                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    return true;
}

OperationFrame::OperationFrame(MainForm& form, const QString& caption, TUiState state)
    : form_(form), context_(form) {
    form_.BeginOperationFrame();
    form_.SetUiState(state);
    form_.BeginHourglass();
    if (context_.showErrors())
        form_.ClearErrorList();
    form_.FreezeGrid();
    if (!caption.isEmpty())
        form_.ShowProgress(pkStart, caption);
    // The window in its new state is painted now, before the operation starts
    // its workers: most of it changes (disabled commands and pages, the empty
    // grid), and painted at the first yield it would wait for a core beside them.
    QApplication::processEvents(QEventLoop::AllEvents);
}

OperationFrame::~OperationFrame() {
    if (!ended_)
        finish(false, false);  // perhaps unwinding: no events run here
}

void OperationFrame::end(bool changed) { finish(changed, true); }

void OperationFrame::finish(bool changed, bool yield) {
    if (ended_)
        return;
    ended_ = true;
    form_.ShowProgress(pkEnd);
    form_.ShowProgress(pkBusyBarOff);
    form_.ThawGrid();
    form_.EndHourglass();
    if (changed)
        form_.document().markModified();
    form_.UpdateCountLabel();
    // The events that came since the operation's last yield run now, still
    // outside Browse (no row is read, none padded), so that the window's
    // paint in Browse comes in a turn of its own instead of adding to the
    // stretch since that yield.
    if (yield && form_.uiState() != TUiState::Browse)
        QApplication::processEvents(QEventLoop::AllEvents);
    form_.EndOperationFrame();
    form_.SetUiState(TUiState::Browse);
    if (context_.errorCount() > 0 && context_.showErrors())
        form_.ShowErrorList();
}

}  // namespace rivel::ui
