#pragma once
// Hangs the "Save" page's groups on the main window: " Save Selection as ... "
// and " Append - Merge  File " (the separator group joins them when the page
// is shown).
#include <QObject>

namespace rivel::ui {

class AppendMergeGroup;
class MainForm;
class SaveSelectionGroup;

class SavePage : public QObject {
    Q_OBJECT
public:
    explicit SavePage(MainForm& form);

    SaveSelectionGroup* saveSelection;
    AppendMergeGroup* appendMerge;
};

// Creates the save page's groups on `form` (owned by it); the column pages must be installed first.
SavePage* installSavePage(MainForm& form);
SavePage* savePageOf(MainForm& form);

}  // namespace rivel::ui
