/*
 * Builds the jump panel's row and column buttons and the column-number box, fills both number
 * boxes from the settings and writes them back through the form's writingSettings callbacks. Row
 * jumps (the "Goto Line:" box of GoToRow, the Go to Line box of JumpToRow) select one grid row
 * through selectOnly, and act only in Browse. Column jumps set the horizontal scroll bar so that a
 * column starts at the left edge. Enter in either number box, caught by the event filter, runs the
 * same jump as that box's button.
 */
#include "ui/jump_commands.h"

#include <QAction>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QToolButton>

#include "files/ini_file.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/record_commands.h"

namespace rivel::ui {

namespace {
// Reads the trimmed text as an int: " 12 " gives 12, while empty, non-numeric or overflowing text
// gives nullopt.
std::optional<int> number(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}
}  // namespace

JumpCommands::JumpCommands(MainForm& form) : QObject(&form), form_(form) {
    QWidget* panel = form.jumpPanel();
    BtnGoLine = new QToolButton(panel);
    BtnGoLine->setText(">");
    BtnGoLine->setToolTip("go to row");
    EditGoColumn = new QLineEdit(panel);
    BtnGoColumn = new QToolButton(panel);
    BtnGoColumn->setText(">");
    BtnGoColumn->setToolTip("go to column");
    auto* layout = panel->layout();
    layout->addWidget(BtnGoLine);
    layout->addWidget(EditGoColumn);
    layout->addWidget(BtnGoColumn);
    form.EditGoLine->setText(QString::fromStdString(form.settings().edLineNumber));
    EditGoColumn->setText(QString::fromStdString(form.settings().edColNumber));
    form.EditGoLine->installEventFilter(this);
    EditGoColumn->installEventFilter(this);

    connect(form.ActGoRow, &QAction::triggered, this, [this] { GoToRow(); });
    connect(form.ActGoToLine, &QAction::triggered, this, [this] { GoToRow(); });
    connect(BtnGoLine, &QToolButton::clicked, this, [this] { JumpToRow(); });
    connect(BtnGoColumn, &QToolButton::clicked, this, [this] { JumpToColumn(EditGoColumn->text()); });
    // The list's current row counts from 0, so its third item (row 2) becomes the text "3" that
    // JumpToColumn counts from 1.
    auto listJump = [this] { JumpToColumn(QString::number(form_.LBGoColumn->currentRow() + 1)); };
    connect(form.LBGoColumn, &QListWidget::itemClicked, this, listJump);
    connect(form.LBGoColumn, &QListWidget::itemDoubleClicked, this, listJump);
    // Copies the current texts of both boxes into the settings each time the form writes its
    // settings.
    form.writingSettings.push_back([this](IniFile&) {
        form_.settings().edLineNumber = form_.EditGoLine->text().toStdString();
        form_.settings().edColNumber = EditGoColumn->text().toStdString();
    });
}

bool JumpCommands::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the key's release and still passes the event on, so the box gets the key as usual.
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == form_.EditGoLine)
                JumpToRow();
            else if (watched == EditGoColumn)
                JumpToColumn(EditGoColumn->text());
        }
    }
    return QObject::eventFilter(watched, event);
}

void JumpCommands::selectOnly(int row) {
    CSVListView* grid = form_.grid();
    grid->clearSelection();
    // A negative row leaves nothing selected, which is how an out-of-range number clears the
    // selection.
    if (row < 0)
        return;
    grid->setFocus();
    grid->selectRow(row);
    grid->scrollTo(grid->model()->index(row, 0));
}

void JumpCommands::GoToRow() {
    if (form_.uiState() != TUiState::Browse)
        return;
    // The box offers the last typed text, kept in nls even when it was not a number.
    const QString shown = QString::fromStdString(form_.settings().nls);
    std::optional<QString> typed;
    if (inputHook) {
        typed = inputHook(shown);
    } else {
        bool ok = false;
        const QString text =
            QInputDialog::getText(&form_, form_.applicationTitle(), "Goto Line:", QLineEdit::Normal, shown, &ok);
        if (ok)
            typed = text;
    }
    if (!typed)
        return;
    form_.settings().nls = typed->toStdString();
    form_.recordCommands()->suppressNextEdit();  // the Enter that closed the box must not open the editor
    // Text that is not a number leaves the selection alone; a number outside 1..rows clears it,
    // e.g. 5 with 3 records gives selectOnly(-1).
    if (const auto n = number(*typed)) {
        const int rows = int(form_.document().Records.size());
        selectOnly(*n >= 1 && *n <= rows ? *n - 1 : -1);
    }
    form_.UpdateCountLabel();
}

void JumpCommands::JumpToRow() {
    if (form_.uiState() != TUiState::Browse)
        return;
    form_.recordCommands()->suppressNextEdit();
    QLineEdit* box = form_.EditGoLine;
    const auto n = number(box->text());
    // Text that is not a number puts "1" in the box without moving.
    if (!n) {
        box->setText("1");
        return;
    }
    const int rows = int(form_.document().Records.size());
    int target = *n - 1;
    // Out-of-range numbers are clamped and written back: with 3 records, 7 shows "3" and selects
    // row index 2, 0 shows "1"; with no records the box shows "0" and the selection is cleared.
    if (*n > rows) {
        box->setText(QString::number(rows));
        target = rows - 1;
    } else if (*n < 1) {
        box->setText("1");
        target = 0;
    }
    selectOnly(rows > 0 ? target : -1);
    form_.UpdateCountLabel();
}

void JumpCommands::JumpToColumn(const QString& typed) {
    const auto n = number(typed);
    if (!n) {
        EditGoColumn->setText("1");
        return;
    }
    QHeaderView* header = form_.grid()->horizontalHeader();
    const int columns = header->count();
    // k is the column counted from 0, clamped to 0..columns: with 10 columns, 15 gives k = 10 and
    // the box shows "10"; 0 or 1 gives k = 0 and "1".
    int k = *n - 1;
    if (k > columns) {
        k = columns;
        EditGoColumn->setText(QString::number(k));
    } else if (k <= 0) {
        k = 0;
        EditGoColumn->setText("1");
    }
    QScrollBar* bar = form_.grid()->horizontalScrollBar();
    // Scrolling per item, the bar's value counts columns, so k is the value itself.
    if (form_.grid()->horizontalScrollMode() == QAbstractItemView::ScrollPerItem) {
        bar->setValue(k);
        return;
    }
    // Scrolling per pixel, the value is the summed width of the columns shown left of k in visual
    // order (logicalIndex follows moved columns), e.g. widths 50 and 80 with k = 2 give 130.
    int left = 0;
    for (int visual = 0; visual < k; ++visual)
        left += header->sectionSize(header->logicalIndex(visual));
    bar->setValue(left);
}

}  // namespace rivel::ui
