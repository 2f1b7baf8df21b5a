#pragma once
// The window's side of a long operation.
//
// UiContext is the OperationContext the window hands to an operation: when a
// time slice (~8 ms) has passed it moves the gauge and processes the pending
// events, which is when the Stop button, Esc and repaints are handled; a stop
// is seen at the next record. It collects error lines into the window's error
// list and asks the operation's questions with the program's words.
//
// OperationFrame is the frame around it (steps 2, 4, 6 and 9 of every long
// operation): state, hour-glass, gauge, frozen grid; end() puts it all back.
//
//     OperationFrame frame(form, " deleting items ...");
//     doc.TakeUndoCopy();
//     auto result = DeleteRows(doc, rows, frame.context());
//     frame.end(/*changed=*/true);
//     if (result.stopped) MessageBoxes::information(&form, "Deleting stopped by user");
#include <QString>

#include "core/operation_context.h"
#include "ui/ui_state.h"

namespace rivel::ui {

class MainForm;

class UiContext : public OperationContext {
public:
    // Clears the window's stop flag; error lines are kept when lRegShowErrors is on.
    // With `everyRecord` the events are processed for every record (tests).
    explicit UiContext(MainForm& form, bool everyRecord = false);

    bool ask(Question question) override;
    std::size_t errorCount() const { return errors_; }

protected:
    void yield(std::size_t done, std::size_t total) override;
    void errorLine(std::string line) override;

private:
    MainForm& form_;
    std::size_t errors_ = 0;
};

class OperationFrame {
public:
    // ClearStop, the state (Busy or Working), hour-glass, frozen grid, the
    // error list cleared, and the gauge with `caption` (none when empty); then
    // the pending events are processed, so the window shows all that at once.
    OperationFrame(MainForm& form, const QString& caption, TUiState state = TUiState::Busy);
    ~OperationFrame();  // end() when not yet called
    OperationFrame(const OperationFrame&) = delete;
    OperationFrame& operator=(const OperationFrame&) = delete;

    UiContext& context() { return context_; }
    bool stopped() const { return context_.stopRequested(); }

    // Gauge off, the grid told the new record count and thawed, default
    // cursor, the document marked modified when `changed`, count label,
    // Browse, and the error list shown when it got lines.
    void end(bool changed);

private:
    void finish(bool changed, bool yield);

    MainForm& form_;
    UiContext context_;
    bool ended_ = false;
};

}  // namespace rivel::ui
