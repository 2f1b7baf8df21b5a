/*
 * Connects the main window's Editor, Open Current File, Check File and Repair File actions to the
 * text form, and runs the CSV check pass. CheckCsvFile runs only in Browse with an open document.
 * It wraps CheckRecords in an OperationFrame, records a repair as an action line, and hands the
 * decoded report lines to the text form. A stopped pass keeps its report and shows a message in
 * place of the report. Closing the file makes the text form forget its report.
 */
#include "ui/text_form_commands.h"

#include <QAction>

#include "files/check.h"
#include "ui/action_recorder.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/text_form.h"
#include "ui/ui_context.h"

namespace rivel::ui {

void CheckCsvFile(MainForm& form, bool repair) {
    if (form.uiState() != TUiState::Browse || !form.document().isOpen())
        return;
    // Before a repair the user is first asked about unsaved changes.
    if (repair)
        form.AskSaveChanges();
    CheckReport report;
    {
        OperationFrame frame(form, QStringLiteral(" checking csv file ..."));
        report = CheckRecords(form.document(), repair, quoteSettings(form.settings()), reportTimestamp(),
                              frame.context());
        // The frame ends inside this block, before any report or message appears, and marks the
        // document modified only when something was repaired.
        frame.end(report.repaired);
    }
    if (report.repaired) {
        ActionLine line{"repair", {}};
        // A stopped repair records the record it stopped at as the --stop-after option.
        if (report.stopped)
            line.options = {"--stop-after", std::to_string(report.stoppedAt)};
        recordAction(form, line);
    }
    QStringList lines;
    lines.reserve(qsizetype(report.lines.size()));
    for (const std::string& line : report.lines)
        lines << form.decode(line);
    TextForm& text = *form.textForm();
    if (report.stopped) {
        text.keepReport(lines);
        MessageBoxes::information(&form, QStringLiteral("Stopped by user"));
        return;
    }
    text.showReport(lines, report.errors > 0);
}

void installTextFormCommands(MainForm& form) {
    TextForm* text = form.textForm();
    QObject::connect(form.ActEditor, &QAction::triggered, text, [text] { text->showForm(); });
    QObject::connect(form.ActOpenCurrentFile, &QAction::triggered, text, [&form, text] {
        if (form.uiState() == TUiState::Browse && form.document().isOpen())
            text->openCurrentFile();
    });
    QObject::connect(form.ActCheckFile, &QAction::triggered, text, [&form] { CheckCsvFile(form, false); });
    QObject::connect(form.ActRepairFile, &QAction::triggered, text, [&form] { CheckCsvFile(form, true); });
    form.fileClosed.push_back([text] { text->forgetReport(); });
}

}  // namespace rivel::ui
