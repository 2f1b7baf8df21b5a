/*
 * Wires the sort commands to the main window. Clicks on the grid header are caught by an event
 * filter and become column sorts, with the direction flipping on repeat clicks. Global sort and
 * blank-line removal come from actions. Each operation runs inside an OperationFrame scope and
 * ends it before recording its action line and reporting the result. running_ keeps a column sort
 * from starting while another is in progress.
 */
#include "ui/sort_commands.h"

#include <QAction>
#include <QHeaderView>
#include <QMouseEvent>

#include "files/load.h"
#include "operations/duplicates.h"
#include "operations/sort_records.h"
#include "ui/action_recorder.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/ui_context.h"

namespace rivel::ui {

SortCommands::SortCommands(MainForm& form) : QObject(&form), form_(form) {
    QHeaderView* header = form.grid()->horizontalHeader();
    header->setSectionsClickable(true);
    // The filter sits on the header's viewport, because the header's mouse events arrive there.
    header->viewport()->installEventFilter(this);
    // The action starts from the saved setting, and toggling it writes the setting back.
    form.ActColumnSort->setChecked(form.settings().sKol);
    connect(form.ActColumnSort, &QAction::toggled, this, [this](bool on) { form_.settings().sKol = on; });
    connect(form.ActGlobalSort, &QAction::triggered, this, [this] { GlobalSort(); });
    connect(form.ActRemoveBlankLines, &QAction::triggered, this, [this] { RemoveBlankLines(); });
}

bool SortCommands::eventFilter(QObject* watched, QEvent* event) {
    // A release over the header is a click unless the section was dragged away.
    QHeaderView* header = form_.grid()->horizontalHeader();
    if (event->type() == QEvent::MouseButtonRelease && watched == header->viewport()) {
        auto* release = static_cast<QMouseEvent*>(event);
        const int column = header->logicalIndexAt(release->position().toPoint());
        const bool left = release->button() == Qt::LeftButton;
        // logicalIndexAt gives -1 outside any section. Buttons other than left and right are
        // ignored, as is any click while the window is not in Browse.
        if (column >= 0 && (left || release->button() == Qt::RightButton) && form_.uiState() == TUiState::Browse)
            HeaderClick(column, left);
    }
    // The event is never consumed, so the header still handles the click itself.
    return QObject::eventFilter(watched, event);
}

void SortCommands::HeaderClick(int column, bool leftButton) {
    // Repeating a click on the column just sorted ascending turns it descending; any other click
    // sorts ascending. For example, column 2, then 2, then 2 gives ascending, descending,
    // ascending. The direction changes even when no sort follows.
    ascending_ = !(ascending_ && column == lastColumn_);
    lastColumn_ = column;
    const MainSettings& s = form_.settings();
    // sLC chooses which button sorts: true means the left button, false the right.
    if (s.sKol && !running_ && leftButton == s.sLC)
        ColumnSort(column);
}

void SortCommands::ColumnSort(int column) {
    running_ = true;
    SortResult r;
    {
        OperationFrame frame(form_, QString());
        form_.SetStatusText("moment ...");
        SortOptions options;
        options.order = {ascending_, form_.settings().lCaseSens};
        try {
            // The status line reports each pass as a number out of 3.
            r = rivel::ColumnSort(form_.document(), std::size_t(column), options, frame.context(), [this](SortPass p) {
                form_.SetStatusText(QStringLiteral("sorting ... pass %1 # 3").arg(int(p)));
            });
        } catch (const std::exception&) {
            // The frame is ended and running_ cleared before the error is reported, so the window
            // is back to normal while the message shows.
            frame.end(false);
            running_ = false;
            form_.ReportOperationError(true);
            return;
        }
        frame.end(false);
    }
    // The action line numbers columns from 1, while the grid numbers them from 0.
    ActionLine line{"sort", {"--column", std::to_string(column + 1)}};
    if (!ascending_)
        line.options.push_back("--descending");
    if (!form_.settings().lCaseSens)
        line.options.push_back("--case-insensitive");
    recordAction(form_, line, r.stopped);
    if (r.stopped)
        MessageBoxes::information(&form_, "Stopped by user");
    form_.SetStatusText("sorting is ready");
    form_.SetTimeText(QString::fromStdString(TimeText("Sorted in: ", r.elapsedMs)));
    running_ = false;
}

void SortCommands::GlobalSort() {
    if (form_.uiState() != TUiState::Browse)
        return;
    // Each call flips the direction, independent of the header's column direction.
    globalAscending_ = !globalAscending_;
    SortResult r;
    {
        OperationFrame frame(form_, QString());
        SortOptions options;
        options.order = {globalAscending_, form_.settings().lCaseSens};
        try {
            r = rivel::GlobalSort(form_.document(), options);
        } catch (const std::exception&) {
            frame.end(false);
            form_.ReportOperationError(true);
            return;
        }
        frame.end(false);
    }
    ActionLine line{"global-sort", {}};
    if (!globalAscending_)
        line.options.push_back("--descending");
    if (!form_.settings().lCaseSens)
        line.options.push_back("--case-insensitive");
    recordAction(form_, line, r.stopped);
    form_.SetTimeText(QString::fromStdString(TimeText("Global Sorted in: ", r.elapsedMs)));
}

void SortCommands::RemoveBlankLines() {
    if (form_.uiState() != TUiState::Browse)
        return;
    // No Stop and no undo copy; the state Working keeps other commands away while it yields.
    std::size_t removed = 0;
    {
        // The Working state keeps other commands out while removal yields to the event loop.
        OperationFrame frame(form_, "removing blank lines ...", TUiState::Working);
        removed = rivel::RemoveBlankLines(form_.document(), frame.context());
        frame.end(false);
    }
    // The action is recorded even when no lines were removed.
    recordAction(form_, {"remove-blank", {}});
    if (removed == 0)
        MessageBoxes::information(&form_, "No blank lines found");
    else
        MessageBoxes::information(&form_, QStringLiteral("Removed: %1 blank lines").arg(removed));
}

}  // namespace rivel::ui
