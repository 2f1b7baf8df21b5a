/*
 * Creates the cell-editing task pages on the main window, all sharing the column pickers of the
 * ColumnPages already installed, which must exist first because its result is used unchecked. It
 * also links the pages that depend on each other. Any command that adds or removes columns
 * rebuilds the fixed-length page's field manager. The trim and OEM/ANSI menu actions run through
 * runOperation with an action-log line. CellPages is a direct child of the main window, so
 * cellPagesOf finds it by type.
 */
#include "ui/pages/cell_pages.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include "files/settings.h"
#include "operations/cell_transforms.h"
#include "ui/pages/column_edit_page.h"
#include "ui/pages/column_pages.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/date_format_group.h"
#include "ui/pages/fixed_length_page.h"
#include "ui/pages/join_split_page.h"
#include "ui/pages/leading_zeros_page.h"
#include "ui/pages/modify_page.h"
#include "ui/pages/proper_replace_pages.h"
#include "ui/pages/run_operation.h"

namespace rivel::ui {

CellPages::CellPages(MainForm& form)
    : QObject(&form), form_(form) {
    ColumnPages* columns = columnPagesOf(form);
    ColumnPickers& pickers = *columns->pickers;
    modify = new ModifyPage(form, pickers);
    leadingZeros = new LeadingZerosPage(form, pickers);
    proper = new ProperPage(form, pickers);
    replace = new ReplaceGroup(form);
    // The date-format group goes into the window's GBEditDate box rather than onto a task page.
    dateFormat = new DateFormatGroup(form, form.GBEditDate, pickers);
    fixedLength = new FixedLengthPage(form, pickers);
    // Tabs are added in this order, which differs from the order of construction: Leading Zeros
    // comes first.
    form.addTaskPage(leadingZeros, "Leading Zeros");
    form.addTaskPage(modify, "Modify");
    form.addTaskPage(proper, "Proper");
    form.addTaskPage(replace, "Search Replace");
    form.addTaskPage(fixedLength, "Fixed Length");
    // The pickers are refilled once every page that uses them has been built.
    columns->refill();

    // The longest width measured on the fixed-length page becomes the leading-zeros field width,
    // capped at 100000000 so it fits an int. For example, 12 gives 12.
    fixedLength->longestMeasured = [this](std::size_t width) {
        leadingZeros->spCountFieldWidth->setValue(int(std::min<std::size_t>(width, 100000000)));
    };
    // The commands that add or remove columns rebuild the field manager afterwards.
    for (QPushButton* button : {columns->columnEdit->BtnAddColumn, columns->columnEdit->BtnDeleteColumns,
                                columns->joinSplit->BtnJoinColumns, columns->joinSplit->BtnSplitPos,
                                columns->joinSplit->BtnSplitNumeric, columns->joinSplit->BtnSplitText})
        connect(button, &QPushButton::clicked, fixedLength, [this] { fixedLength->BuildFieldManager(); });
    for (QAction* action : {form.ActAddColumn, form.ActDeleteSelectedColumns})
        connect(action, &QAction::triggered, fixedLength, [this] { fixedLength->BuildFieldManager(); });

    connect(form.ActRemoveLeadingSpaces, &QAction::triggered, this, [this] { RemoveSpaces(int(TrimSide::Leading)); });
    connect(form.ActRemoveTrailingSpaces, &QAction::triggered, this,
            [this] { RemoveSpaces(int(TrimSide::Trailing)); });
    connect(form.ActRemoveBothSpaces, &QAction::triggered, this, [this] { RemoveSpaces(int(TrimSide::Both)); });
    connect(form.ActOemToAnsi, &QAction::triggered, this, [this] { ConvertOemAnsi(true); });
    connect(form.ActAnsiToOem, &QAction::triggered, this, [this] { ConvertOemAnsi(false); });
}

void CellPages::RemoveSpaces(int side) {
    // Works only in browse state; pending changes are offered for saving before the run.
    if (form_.uiState() != TUiState::Browse)
        return;
    form_.AskSaveChanges();
    const auto trimSide = TrimSide(side);
    const char* caption = trimSide == TrimSide::Leading    ? "removing leading spaces ..."
                          : trimSide == TrimSide::Trailing ? "removing trailing spaces ..."
                                                           : "removing spaces ...";
    const QuoteSettings quote = quoteSettings(form_.settings());
    // Leading maps to "leading", Trailing to "trailing", and any other side to "both".
    const char* const sides[] = {"leading", "trailing", "both"};
    const ActionLine line{"trim",
                          {"--side", sides[trimSide == TrimSide::Leading ? 0 : trimSide == TrimSide::Trailing ? 1 : 2]}};
    runOperation(form_, caption, line, [&](OperationContext& context) {
        return rivel::RemoveSpaces(form_.document(), trimSide, quote, context);
    });
}

void CellPages::ConvertOemAnsi(bool toAnsi) {
    if (form_.uiState() != TUiState::Browse)
        return;
    form_.AskSaveChanges();
    // The captions come back from the converted caption row.
    runOperation(form_, {}, {toAnsi ? "oem-to-ansi" : "ansi-to-oem", {}}, [&](OperationContext& context) {
        return toAnsi ? ConvertOemToAnsi(form_.document(), context) : ConvertAnsiToOem(form_.document(), context);
    });
}

// The main window is the parent, so it owns the new object.
CellPages* installCellPages(MainForm& form) { return new CellPages(form); }

// Searches direct children only and gives null if CellPages was never installed.
CellPages* cellPagesOf(MainForm& form) { return form.findChild<CellPages*>(QString(), Qt::FindDirectChildrenOnly); }

}  // namespace rivel::ui
