/*
 * Builds the row commands under the main form: the Filter and Dups page and the search groups
 * become task pages, and the sort commands, jump commands and column search window are created
 * beside them. It reuses the column pages' pickers, so those pages must exist first, and gives the
 * pickers a way to ask whether a sort is running.
 */
#include "ui/pages/row_pages.h"

#include <QAction>

#include "ui/column_search_window.h"
#include "ui/jump_commands.h"
#include "ui/main_form.h"
#include "ui/pages/column_pages.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/filter_dups_page.h"
#include "ui/pages/search_groups.h"
#include "ui/sort_commands.h"

namespace rivel::ui {

RowPages::RowPages(MainForm& form) : QObject(&form) {
    // The object name is how rowPagesOf finds this object among the form's direct children.
    setObjectName("RowPages");
    ColumnPickers& pickers = *columnPagesOf(form)->pickers;
    filterDups = new FilterDupsPage(form, pickers);
    form.addTaskPage(filterDups, "Filter and Dups");
    search = new SearchGroups(form);
    form.addTaskPage(search, "Search Replace");
    sorts = new SortCommands(form);
    // The pickers ask the sort commands whether a sort is running; sorts is set on the line
    // before, so the lambda never sees it null.
    pickers.sortRunning = [this] { return sorts->sortRunning(); };
    jumps = new JumpCommands(form);
    columnSearch = new ColumnSearchWindow(form);
    // All three column search actions open the same window.
    for (QAction* a : {form.ActColSearch, form.ActColumnSearchGrid, form.ActColumnSearchHidden})
        connect(a, &QAction::triggered, columnSearch, &ColumnSearchWindow::OpenColumnSearch);
}

RowPages* installRowPages(MainForm& form) { return new RowPages(form); }

// This returns null when installRowPages has not been called on this form.
RowPages* rowPagesOf(MainForm& form) { return form.findChild<RowPages*>("RowPages", Qt::FindDirectChildrenOnly); }

}  // namespace rivel::ui
