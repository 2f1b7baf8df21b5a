#pragma once
// Runs a column operation in the window's long-operation frame and shows what
// it returned: a refusal, the stop text, the time text.
#include <QString>
#include <exception>
#include <functional>

#include "operations/rewrite.h"
#include "ui/action_recorder.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/ui_context.h"

namespace rivel::ui {

// Shows a refusal (information or warning box) and the stop text of `result`.
void showOutcome(MainForm& form, const RewriteResult& result);

// `op` gets the frame's context and returns a RewriteResult (or a type derived
// from it). State Working shows the busy bar instead of the gauge. An escaping
// failure is reported with the undo copy restored.
template <class Op>
auto runOperation(MainForm& form, const QString& caption, Op op, TUiState state = TUiState::Busy)
    -> decltype(op(std::declval<OperationContext&>())) {
    using Result = decltype(op(std::declval<OperationContext&>()));
    Result result{};
    {
        if (state == TUiState::Working)  // before the frame, which paints the window in its new state
            form.ShowProgress(pkBusyBarOn);
        OperationFrame frame(form, state == TUiState::Working ? QString() : caption, state);
        try {
            result = op(frame.context());
        } catch (const std::exception&) {
            frame.end(false);
            form.ReportOperationError(true);
            return result;
        }
        frame.end(false);  // the operation has set the modified flag itself
    }
    showOutcome(form, result);
    return result;
}

// The same for a command with a rivel-cli twin: what it did goes to the action log as `line`.
template <class Op>
auto runOperation(MainForm& form, const QString& caption, const ActionLine& line, Op op,
                  TUiState state = TUiState::Busy) -> decltype(op(std::declval<OperationContext&>())) {
    auto result = runOperation(form, caption, op, state);
    recordAction(form, result, line);
    return result;
}

}  // namespace rivel::ui
