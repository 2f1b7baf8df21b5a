#pragma once
// The "Filter and Dups" page: the " Filter " group (the filter the grid
// paints as the user types, saving and deleting the matching records) and the
// " Remove Duplicates " group (keys, the duplicates file and its name).
#include <QString>
#include <QWidget>

#include "operations/filter.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace rivel::ui {

class ColumnPickers;
class MainForm;
class THistoryComboBox;

class FilterDupsPage : public QWidget {
    Q_OBJECT
public:
    FilterDupsPage(MainForm& form, ColumnPickers& pickers, QWidget* parent = nullptr);

    // " Filter "
    THistoryComboBox* EditFilter;  // "Filter Text:"
    QCheckBox* CBSetFilter;        // "Set Filter"
    QCheckBox* CBCaseSensFilter;   // "Case Sensitive"
    QCheckBox* CBReverseFilter;    // "Reverse Filter"
    QCheckBox* CBColumnFilter;     // "Column Filter"
    QListWidget* lbColFilter;
    QRadioButton* RBGlobal;
    QRadioButton* RBExact;
    QPushButton* BtnDelFilter;     // "Del"
    QPushButton* BtnSaveFiltered;  // "Save Filtered Items ..."
    QPushButton* BtnDeleteFiltered;

    // " Remove Duplicates "
    QCheckBox* CBAllColumns;       // "All Columns"
    QListWidget* LBKolommen;       // "Columns to Act on:"
    QCheckBox* cbSaveDups;         // "Save"
    QCheckBox* cbSameName;         // "Always with same name"
    QPushButton* BtnGetDupName;    // "Get Filename for Duplicates"
    QLabel* EllipsisLabel3;        // the duplicates file name ("Filename")
    QPushButton* BtnRemoveDups;    // "Remove Duplicates"

    // The filter as the controls say now.
    FilterOptions filter() const;
    void SaveFilteredItems();
    void DeleteFilteredItems();
    void RemoveDuplicates();
    void GetDuplicatesFileName();

private:
    // A filter control changed: the text goes to the history, the grid repaints.
    void filterControlChanged();
    void repaintGrid();
    // Where an automatic duplicates file goes: beside the open document.
    QString duplicatesFolder() const;

    MainForm& form_;
};

}  // namespace rivel::ui
