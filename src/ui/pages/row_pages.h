#pragma once
// Hangs the row commands on the main window: the "Filter and Dups" page, the
// search groups of "Search Replace", the sorts, the jumps and the column
// search window.
#include <QObject>

namespace rivel::ui {

class ColumnSearchWindow;
class FilterDupsPage;
class JumpCommands;
class MainForm;
class SearchGroups;
class SortCommands;

class RowPages : public QObject {
    Q_OBJECT
public:
    explicit RowPages(MainForm& form);

    FilterDupsPage* filterDups;
    SearchGroups* search;
    SortCommands* sorts;
    JumpCommands* jumps;
    ColumnSearchWindow* columnSearch;
};

// Creates the row pages on `form` (owned by it); the column pages must be installed first.
RowPages* installRowPages(MainForm& form);
RowPages* rowPagesOf(MainForm& form);

}  // namespace rivel::ui
