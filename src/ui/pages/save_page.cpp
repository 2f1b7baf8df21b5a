/*
 * Adds the "Save" task page's two groups to the main form, with the selection group sharing the
 * column pages' pickers; the SavePage is a child of the form and keeps pointers to both.
 */
#include "ui/pages/save_page.h"

#include "ui/main_form.h"
#include "ui/pages/append_merge_group.h"
#include "ui/pages/column_pages.h"
#include "ui/pages/save_selection_group.h"

namespace rivel::ui {

SavePage::SavePage(MainForm& form) : QObject(&form) {
    setObjectName("SavePage");
    saveSelection = new SaveSelectionGroup(form, *columnPagesOf(form)->pickers);
    form.addTaskPage(saveSelection, "Save");
    appendMerge = new AppendMergeGroup(form);
    form.addTaskPage(appendMerge, "Save");
}

SavePage* installSavePage(MainForm& form) { return new SavePage(form); }

SavePage* savePageOf(MainForm& form) { return form.findChild<SavePage*>("SavePage", Qt::FindDirectChildrenOnly); }

}  // namespace rivel::ui
