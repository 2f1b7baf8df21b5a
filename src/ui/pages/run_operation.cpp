/*
 * Shows what an operation returned: a message as a warning or an information box, chosen by its
 * warning flag, then, for a stopped run, its stop text in a second box.
 */
#include "ui/pages/run_operation.h"

namespace rivel::ui {

void showOutcome(MainForm& form, const RewriteResult& result) {
    if (!result.message.empty()) {
        const QString text = QString::fromStdString(result.message);
        if (result.warning)
            MessageBoxes::warning(&form, text);
        else
            MessageBoxes::information(&form, text);
    }
    if (result.stopped && !result.stopText.empty())
        MessageBoxes::information(&form, QString::fromStdString(result.stopText));
}

}  // namespace rivel::ui
