/*
 * Builds the "Filter and Dups" page and runs its commands. The filter controls feed filter(),
 * which is read afresh by the grid's paint hook, by SaveFilteredItems and by DeleteFilteredItems.
 * The duplicates controls feed RemoveDuplicates. It runs the removal, records a "dedupe" action,
 * lists the duplicate lines in the text form and, when saving is on, writes them to a file.
 * Settings come from MainSettings in the constructor and are written back by a hook appended to
 * form.writingSettings. Both column lists are registered with ColumnPickers, which fills them with
 * captions.
 */
#include "ui/pages/filter_dups_page.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "files/ini_file.h"
#include "operations/duplicates.h"
#include "ui/action_recorder.h"
#include "ui/csv_list_view.h"
#include "ui/file_dialogs.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/text_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/page_parts.h"
#include "ui/pages/run_operation.h"
#include "ui/record_commands.h"
#include "ui/ui_context.h"

namespace rivel::ui {

namespace {
// Separate key sets keep what the two save dialogs remember apart.
constexpr DialogMemoryKeys kDuplicatesDialogKeys{"SLOPdup2", "SLFNdup2", "SFIdup2"};
constexpr DialogMemoryKeys kFilteredDialogKeys{"SLOPnew", "SLFNnew", "SFInew"};
// The placeholder shown when no duplicates file is chosen. It is stored as an empty setting and
// treated as "no name" in RemoveDuplicates.
const QString kNoName = QStringLiteral("Filename");
const QString kEnableFilter = QStringLiteral("Enable filter or input filter text or load file");

QString suffixOf(const MainForm& form) {
    // A leading dot is dropped, so ".csv" becomes "csv"; a suffix without a dot is kept as it is.
    QString suffix = QString::fromStdString(form.settings().cRunExtension);
    return suffix.startsWith('.') ? suffix.mid(1) : suffix;
}
}  // namespace

FilterDupsPage::FilterDupsPage(MainForm& form, ColumnPickers& pickers, QWidget* parent)
    : QWidget(parent), form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const MainSettings& s = form.settings();

    QGroupBox* filterBox = pageGroup(this, " Filter ", 0);
    EditFilter = new THistoryComboBox(filterBox);
    EditFilter->setEditable(true);
    EditFilter->setMinimumWidth(140);
    EditFilter->ShowText = true;
    form.bindHistoryBox(EditFilter, "Filter_Text", "Hist", 20);
    EditFilter->LoadHistory();
    BtnDelFilter = hintedButton(filterBox, "Del", "clear filter text");
    CBSetFilter = new QCheckBox("Set Filter", filterBox);
    CBCaseSensFilter = new QCheckBox("Case Sensitive", filterBox);
    CBReverseFilter = new QCheckBox("Reverse Filter", filterBox);
    CBColumnFilter = new QCheckBox("Column Filter", filterBox);
    CBColumnFilter->setChecked(s.lKolFilter);
    lbColFilter = new QListWidget(filterBox);
    lbColFilter->setMaximumHeight(90);
    auto* options = new QGroupBox(" Options ", filterBox);
    auto* optionsLayout = new QVBoxLayout(options);
    RBGlobal = new QRadioButton("Global", options);
    RBExact = new QRadioButton("Exact", options);
    optionsLayout->addWidget(RBGlobal);
    optionsLayout->addWidget(RBExact);
    (s.filerop == 1 ? RBExact : RBGlobal)->setChecked(true);
    BtnSaveFiltered = new QPushButton("Save Filtered Items ...", filterBox);
    BtnDeleteFiltered = new QPushButton("Delete Filtered Items", filterBox);
    QGridLayout* f = gridOf(filterBox);
    f->addWidget(label(filterBox, "Filter Text:"), 0, 0, 1, 2);
    f->addWidget(EditFilter, 1, 0);
    f->addWidget(BtnDelFilter, 1, 1);
    f->addWidget(CBSetFilter, 2, 0);
    f->addWidget(CBCaseSensFilter, 3, 0);
    f->addWidget(CBReverseFilter, 4, 0);
    f->addWidget(options, 2, 1, 3, 1);
    f->addWidget(CBColumnFilter, 5, 0);
    f->addWidget(lbColFilter, 6, 0, 1, 2);
    f->addWidget(BtnSaveFiltered, 7, 0, 1, 2);
    f->addWidget(BtnDeleteFiltered, 8, 0, 1, 2);
    f->setRowStretch(9, 1);

    QGroupBox* dups = pageGroup(this, " Remove Duplicates ", 1);
    CBAllColumns = new QCheckBox("All Columns", dups);
    LBKolommen = new QListWidget(dups);
    LBKolommen->setToolTip("check the columns to remove duplicates");
    LBKolommen->setStatusTip("check the columns to remove duplicates");
    LBKolommen->setMaximumHeight(110);
    auto* saveGroup = new QGroupBox("Save Duplicates", dups);
    auto* saveLayout = new QVBoxLayout(saveGroup);
    cbSaveDups = new QCheckBox("Save", saveGroup);
    cbSaveDups->setChecked(s.cbSaveDups);
    cbSameName = new QCheckBox("Always with same name", saveGroup);
    cbSameName->setChecked(s.cbSameName);
    BtnGetDupName = new QPushButton("Get Filename for Duplicates", saveGroup);
    // Enabled only while "Always with same name" is on; the cbSameName click handler keeps this in
    // step.
    BtnGetDupName->setEnabled(s.cbSameName);
    EllipsisLabel3 = new QLabel(s.EllipsisLabel3.empty() ? kNoName : QString::fromStdString(s.EllipsisLabel3), saveGroup);
    EllipsisLabel3->setToolTip(EllipsisLabel3->text());
    EllipsisLabel3->setMaximumWidth(220);
    for (QWidget* w : std::initializer_list<QWidget*>{cbSaveDups, cbSameName, BtnGetDupName, EllipsisLabel3})
        saveLayout->addWidget(w);
    BtnRemoveDups = new QPushButton("Remove Duplicates", dups);
    stack(dups, {CBAllColumns, label(dups, "Columns to Act on:"), LBKolommen, saveGroup, BtnRemoveDups});

    row->addWidget(filterBox);
    row->addWidget(dups);
    row->addStretch(1);
    // LBKolommen uses the default check-list kind for its key marks. lbColFilter is a plain list
    // whose current row is the column that filter() uses.
    pickers.add(ColumnPickers::LBKolommen, LBKolommen);
    pickers.add(ColumnPickers::lbColFilter, lbColFilter, ColumnPickers::Kind::PlainList);

    // The grid paints the matching rows; the rule sees the controls as they are now.
    form.grid()->csvModel()->setFilterHook([this, split = std::make_shared<NewCSV>()](std::size_t, const NewCSV& fields) {
        split->setSeparator(form_.document().Separator);
        return RecordMatchesFilter(fields.sourceString(), filter(), *split, form_.document().ColumnCount,
                                   FilterUse::Paint) == FilterMatch::Yes;
    });
    // Typing repaints only while the filter is switched on.
    connect(EditFilter, &QComboBox::editTextChanged, this, [this] {
        if (CBSetFilter->isChecked())
            repaintGrid();
    });
    for (QCheckBox* box : {CBSetFilter, CBCaseSensFilter, CBReverseFilter, CBColumnFilter})
        connect(box, &QCheckBox::clicked, this, [this] { filterControlChanged(); });
    connect(lbColFilter, &QListWidget::itemClicked, this, [this] { filterControlChanged(); });
    // The Global/Exact buttons repaint without touching the text history.
    for (QRadioButton* b : {RBGlobal, RBExact})
        connect(b, &QRadioButton::clicked, this, [this] { repaintGrid(); });
    // Del empties the box's item list but puts the typed text back as edit text, then saves the
    // history from that state.
    connect(BtnDelFilter, &QPushButton::clicked, this, [this] {
        const QString text = EditFilter->currentText();
        EditFilter->clear();
        EditFilter->setEditText(text);
        EditFilter->SaveHistory();
    });
    connect(BtnSaveFiltered, &QPushButton::clicked, this, [this] { SaveFilteredItems(); });
    connect(BtnDeleteFiltered, &QPushButton::clicked, this, [this] { DeleteFilteredItems(); });
    // The menu action and the button share one handler.
    connect(form.ActDeleteFiltered, &QAction::triggered, this, [this] { DeleteFilteredItems(); });
    connect(cbSameName, &QCheckBox::clicked, this, [this](bool on) { BtnGetDupName->setEnabled(on); });
    connect(BtnGetDupName, &QPushButton::clicked, this, [this] { GetDuplicatesFileName(); });
    connect(BtnRemoveDups, &QPushButton::clicked, this, [this] { RemoveDuplicates(); });
    form.addBrowseOnly(BtnSaveFiltered);
    form.addBrowseOnly(BtnDeleteFiltered);
    form.addBrowseOnly(BtnRemoveDups);

    // The IniFile argument is unused. The placeholder label is stored as an empty string, so it is
    // not saved as a file name.
    form.writingSettings.push_back([this](IniFile&) {
        MainSettings& m = form_.settings();
        m.lKolFilter = CBColumnFilter->isChecked();
        m.filerop = RBExact->isChecked() ? 1 : 0;
        m.cbSaveDups = cbSaveDups->isChecked();
        m.cbSameName = cbSameName->isChecked();
        m.EllipsisLabel3 = EllipsisLabel3->text() == kNoName ? std::string() : EllipsisLabel3->text().toStdString();
        EditFilter->SaveHistory();
    });
}

FilterOptions FilterDupsPage::filter() const {
    FilterOptions f;
    f.on = CBSetFilter->isChecked();
    f.text = form_.encode(EditFilter->currentText());
    f.caseSensitive = CBCaseSensFilter->isChecked();
    f.reverse = CBReverseFilter->isChecked();
    f.columnFilter = CBColumnFilter->isChecked();
    // With no current row in lbColFilter, the column stays unset.
    if (lbColFilter->currentRow() >= 0)
        f.column = std::size_t(lbColFilter->currentRow());
    f.exact = RBExact->isChecked();
    return f;
}

void FilterDupsPage::filterControlChanged() {
    if (!EditFilter->currentText().isEmpty())
        EditFilter->SaveHistory();
    repaintGrid();
}

void FilterDupsPage::repaintGrid() { form_.grid()->csvModel()->rowsChanged(); }

void FilterDupsPage::SaveFilteredItems() {
    // Saving needs the filter switched on and the form in the Browse state.
    if (!CBSetFilter->isChecked() || form_.uiState() != TUiState::Browse) {
        MessageBoxes::information(&form_, kEnableFilter);
        return;
    }
    IniFile ini(form_.iniPath().toStdString());
    const QString path = runRememberedFileDialog(&form_, ini, true, "save CSV file as ...", kFilteredDialogKeys,
                                                 QFileInfo(QString::fromStdString(form_.document().FileName)).path(),
                                                 form_.fileDialogHook, suffixOf(form_));
    if (path.isEmpty())
        return;
    // Saving onto the open document's own file name is refused.
    if (path.toStdString() == form_.document().FileName) {
        MessageBoxes::warning(&form_, "File: " + path + " is open");
        return;
    }
    // Each recent-file hook gets the path before the save starts.
    for (auto& hook : form_.addRecentFile)
        hook(path);
    SaveFilteredResult r;
    {
        // The braces end the OperationFrame before any message box appears.
        OperationFrame frame(form_, " saving filtered items ...", TUiState::Working);
        r = rivel::SaveFilteredItems(form_.document(), path.toStdString(), filter(), form_.settings().iNumberOfBackUps,
                                     frame.context());
        frame.end(false);
    }
    // On a failed write the error is shown, and the saved count is still reported after it.
    if (!r.written)
        MessageBoxes::error(&form_, "Cannot open file");
    MessageBoxes::information(&form_, QStringLiteral("Saved: %1 items").arg(r.saved));
}

void FilterDupsPage::DeleteFilteredItems() {
    if (!CBSetFilter->isChecked() || form_.uiState() != TUiState::Browse) {
        MessageBoxes::information(&form_, kEnableFilter);
        return;
    }
    // Nothing is deleted unless the user answers Yes.
    if (MessageBoxes::confirm(&form_, "Are you sure to delete the selected items") != QMessageBox::Yes)
        return;
    DeleteFilteredResult r;
    {
        OperationFrame frame(form_, " deleting filtered items ...");
        r = rivel::DeleteFilteredItems(form_.document(), filter(), frame.context());
        frame.end(false);
    }
    // The filter is read again to build the action line. The column is written 1-based, so index 2
    // becomes "--column 3", and only when the column filter is on and a column is chosen.
    const FilterOptions f = filter();
    ActionLine line{"delete-filtered", {"--text", f.text}};
    if (f.columnFilter && f.column)
        line.options.insert(line.options.end(), {"--column", std::to_string(*f.column + 1)});
    for (const auto& [on, flag] : {std::pair{f.exact, "--exact"}, std::pair{f.caseSensitive, "--case-sensitive"},
                                   std::pair{f.reverse, "--reverse"}})
        if (on)
            line.options.push_back(flag);
    // The stopped flag goes with the recorded line, so an interrupted delete is recorded as such.
    recordAction(form_, line, r.stopped);
    if (r.stopped)
        MessageBoxes::information(&form_, "Stopped by User");
    else
        MessageBoxes::information(&form_, QStringLiteral("Deleted: %1 items").arg(r.deleted));
}

QString FilterDupsPage::duplicatesFolder() const {
    const CsvDocument& doc = form_.document();
    // With no document open this is empty, so an automatic duplicates name gets no folder.
    // Otherwise it is the document's folder with a trailing slash.
    return doc.isOpen() ? QFileInfo(QString::fromStdString(doc.FileName)).absolutePath() + "/" : QString();
}

void FilterDupsPage::GetDuplicatesFileName() {
    IniFile ini(form_.iniPath().toStdString());
    const QString path = runRememberedFileDialog(&form_, ini, true, "save duplicate CSV file as ...",
                                                 kDuplicatesDialogKeys, duplicatesFolder(), form_.fileDialogHook,
                                                 suffixOf(form_));
    if (path.isEmpty())
        return;
    EllipsisLabel3->setText(path);
    EllipsisLabel3->setToolTip(path);
}

void FilterDupsPage::RemoveDuplicates() {
    if (form_.uiState() != TUiState::Browse)
        return;
    const bool save = cbSaveDups->isChecked();
    const bool sameName = cbSameName->isChecked();
    // Saving under a fixed name needs a name other than empty or the placeholder.
    if (save && sameName && (EllipsisLabel3->text().isEmpty() || EllipsisLabel3->text() == kNoName)) {
        MessageBoxes::warning(&form_, "Please get a filename for your duplicates");
        return;
    }
    DuplicateOptions options;
    options.allColumns = CBAllColumns->isChecked();
    // Key columns are the checked items of LBKolommen; items not filled in yet count as unchecked.
    options.keyColumns = ColumnPickers::checkedColumns(LBKolommen);
    options.encoding = Encoding::forCharset(form_.settings().lCharSet, form_.settings().charset);
    options.keepDuplicateLines = true;  // the text form gets them whether or not they are saved
    // Without "All Columns" at least one key column must be checked.
    if (!options.allColumns && options.keyColumns.empty()) {
        MessageBoxes::information(&form_, "There are no columns selected");
        return;
    }
    // Pending changes are offered for saving only when keying on chosen columns.
    if (!options.allColumns)
        form_.AskSaveChanges();
    // An automatic name goes beside the open document: the program's folder is no place for the user's files.
    QString path;
    // The path is fixed before the run. A fixed name comes from the label, otherwise
    // DuplicatesFileName builds one in the document's folder, and the label then shows it.
    if (save) {
        path = sameName ? EllipsisLabel3->text()
                        : QString::fromStdString(DuplicatesFileName(duplicatesFolder().toStdString()));
        EllipsisLabel3->setText(path);
        EllipsisLabel3->setToolTip(path);
    }
    DuplicatesResult r;
    {
        OperationFrame frame(form_, " removing duplicates ...");
        r = rivel::RemoveDuplicates(form_.document(), options, frame.context());
        // The status text changes only when something was removed and the run was not stopped.
        if (!r.stopped && r.removed > 0)
            form_.SetStatusText(" moment please ...");
        frame.end(false);
    }
    // The action line carries the code-page option, plus the 1-based key list when not all columns
    // are used.
    ActionLine line{"dedupe", CodePageOption(options.encoding)};
    if (!options.allColumns)
        line.options.insert(line.options.end(), {"--columns", NumberList(options.keyColumns)});
    recordAction(form_, line, r.stopped);
    QStringList lines;
    // The duplicate lines are decoded into Qt strings before the text form is cleared and
    // refilled.
    for (std::string_view line : r.duplicateLines)
        lines << form_.decode(line);
    // The text form lists this run's duplicates, saved or not; it is shown with the saved file.
    TextForm* text = form_.textForm();
    text->clearText();
    for (const QString& line : lines)
        text->appendLine(line);
    if (r.stopped)
        MessageBoxes::information(&form_, "Stopped by User");
    else if (r.removed > 0)
        MessageBoxes::information(&form_, QStringLiteral("Removed %1 duplicates").arg(r.removed));
    else
        MessageBoxes::information(&form_, "No duplicates found");
    // The file is written only when saving is on and there are duplicate lines. The text form is
    // shown with the path even when the write fails.
    if (save && !r.duplicateLines.empty()) {
        if (!WriteDuplicatesFile(path.toStdString(), r.duplicateLines))
            MessageBoxes::error(&form_, "Cannot open file");
        form_.textForm()->showDuplicates(path);
    }
}

}  // namespace rivel::ui
