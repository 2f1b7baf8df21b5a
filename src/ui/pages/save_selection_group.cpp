/*
 * Writes the selected rows, the checked columns or both from the open document to another CSV file
 * chosen in a remembered file dialog. The constructor builds the group, hands its column list to
 * the shared pickers and connects the two buttons. A save click checks the options, the grid
 * selection and the UI state, asks for a path and refuses the open file itself. It then passes a
 * SelectionToSave to SaveSelection inside an operation frame. Afterwards it drops the written rows
 * from the grid selection and shows the elapsed time.
 */
#include "ui/pages/save_selection_group.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QItemSelection>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "files/dialog_memory.h"
#include "files/ini_file.h"
#include "files/load.h"
#include "files/save_selection.h"
#include "files/settings.h"
#include "ui/csv_list_view.h"
#include "ui/file_dialogs.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/page_parts.h"
#include "ui/ui_context.h"

namespace rivel::ui {

namespace {

// The dialog's default suffix comes from cRunExtension with one leading dot removed, so ".csv" and
// "csv" both give "csv".
QString suffixOf(const MainForm& form) {
    QString suffix = QString::fromStdString(form.settings().cRunExtension);
    return suffix.startsWith('.') ? suffix.mid(1) : suffix;
}

}  // namespace

SaveSelectionGroup::SaveSelectionGroup(MainForm& form, ColumnPickers& pickers, QWidget* parent)
    : QGroupBox(parent), form_(form), pickers_(pickers) {
    setTitle(" Save Selection as ... ");
    setProperty("tag", 0);
    setLayout(new QGridLayout);
    gridOf(this)->setVerticalSpacing(3);
    CBUseSelectedRows = new QCheckBox("Use Selected Rows", this);
    CBUseSelectedColumns = new QCheckBox("Use Selected Columns", this);
    LBColumns = new QListWidget(this);
    LBColumns->setToolTip("check the columns to save");
    LBColumns->setMaximumHeight(90);
    BtnCheckAll = hintedButton(this, "(un)Check All");
    BtnSaveSelection = hintedButton(this, "Save Selection ...", "save the selection");
    stack(this, {CBUseSelectedRows, CBUseSelectedColumns, LBColumns, BtnCheckAll, BtnSaveSelection});
    // From here on the shared pickers manage this list, and both click handlers call finishFilling
    // on it before reading its items.
    pickers.add(ColumnPickers::LBColumns, LBColumns);

    connect(BtnCheckAll, &QPushButton::clicked, this, [this] { BtnCheckAllClick(); });
    connect(BtnSaveSelection, &QPushButton::clicked, this, [this] { BtnSaveSelectionClick(); });
    form.addBrowseOnly(BtnSaveSelection);
}

void SaveSelectionGroup::BtnCheckAllClick() {
    pickers_.finishFilling(LBColumns);
    for (int i = 0; i < LBColumns->count(); ++i) {
        QListWidgetItem* item = LBColumns->item(i);
        // Each item flips on its own, so a list with some columns checked and some not is inverted
        // rather than set all the same way.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void SaveSelectionGroup::BtnSaveSelectionClick() {
    const bool useRows = CBUseSelectedRows->isChecked();
    const bool useColumns = CBUseSelectedColumns->isChecked();
    // With neither box checked the selection would be the whole document, so the user is sent to
    // the normal save instead.
    if (!useRows && !useColumns) {
        MessageBoxes::information(&form_, QStringLiteral("Use the normal way of saving"));
        return;
    }
    CSVListView& grid = *form_.grid();
    if (useRows && grid.selectedRowCount() == 0) {
        MessageBoxes::information(&form_, QStringLiteral("No rows selected for saving"));
        return;
    }
    pickers_.finishFilling(LBColumns);
    const std::vector<std::size_t> columns = ColumnPickers::checkedColumns(LBColumns);
    if (useColumns && columns.empty()) {
        MessageBoxes::information(&form_, QStringLiteral("No columns selected for saving"));
        return;
    }
    CsvDocument& doc = form_.document();
    // The checks above run before this test, so their messages appear even outside browse mode or
    // with no file open; this case returns without a message.
    if (form_.uiState() != TUiState::Browse || !doc.isOpen())
        return;

    IniFile ini(form_.iniPath().toStdString());
    // The start folder is read under the open dialog's folder key, not the save dialog's; when
    // nothing is remembered it falls back to a folder derived from the document's file name.
    QString start = QString::fromStdString(ReadRemembered(ini, kOpenDialogKeys.folder));
    if (start.isEmpty())
        start = userStartFolder(doc.FileName);
    const QString path = runRememberedFileDialog(&form_, ini, true, "save CSV file", kSaveDialogKeys, start,
                                                 form_.fileDialogHook, suffixOf(form_));
    if (path.isEmpty())
        return;
    // Written over the open file, the selection would replace the records on
    // disk while the unmodified document closes without a question.
    const QString target = QFileInfo(path).canonicalFilePath();  // empty for a new file
    // Comparing canonical paths also catches the open file when it is named through a symbolic
    // link or a different relative form.
    if (!target.isEmpty() && target == QFileInfo(QString::fromStdString(doc.FileName)).canonicalFilePath()) {
        MessageBoxes::warning(&form_, "File: " + path + " is open");
        return;
    }
    // Each registered recent-file hook gets the path before anything is written, so the path is
    // recorded even if the save then fails.
    for (auto& hook : form_.addRecentFile)
        hook(path);

    // The rows go as the grid keeps them, in blocks (every row, in one, without
    // "Use Selected Rows"): no list of millions of rows after Ctrl+A.
    const RowRanges selectedBefore = NormaliseRanges(grid.selectedRecordRanges(), doc.Records.size());
    SelectionToSave selection;
    // useRows is always true because rows always go as ranges; without the box they are one range,
    // for example {0, 5000} for 5000 records.
    selection.useRows = true;
    selection.rows = useRows ? selectedBefore : RowRanges{{0, doc.Records.size()}};
    selection.useColumns = useColumns;
    selection.columns = columns;
    // The separator read from the form is also stored on the document, not only used for this
    // save.
    doc.ChosenSeparator = form_.ReadSeparator();
    // An empty "Other" box would run the fields together: the records' own separator then.
    selection.separator = doc.ChosenSeparator.empty() ? doc.Separator : doc.ChosenSeparator;
    SaveSelectionResult r;
    {
        // The frame puts the UI in the Working state and supplies the context that SaveSelection
        // gets; the braces end it before any message box below.
        OperationFrame frame(form_, QStringLiteral(" saving selecting ..."), TUiState::Working);
        r = SaveSelection(doc, path.toStdString(), selection, quoteSettings(form_.settings()),
                          form_.settings().iNumberOfBackUps, frame.context());
        frame.end(false);
    }
    // A failure reports whether the backup or the target file could not be made, and the selection
    // update and time text below still run afterwards.
    if (!r.ok)
        MessageBoxes::error(&form_, r.backupFailed ? QStringLiteral("Unable to create backup file")
                                                   : QStringLiteral("Cannot open file"));
    // The written rows lose their selection; the others keep it.
    grid.selectRecordRanges(SubtractRanges(selectedBefore, r.writtenRanges));
    form_.SetTimeText(QString::fromStdString(TimeText("selection saved in: ", r.elapsedMs)));
}

}  // namespace rivel::ui
