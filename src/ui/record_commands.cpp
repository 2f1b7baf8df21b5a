/*
 * Carries out the window's record commands and owns the recent-files component and the two
 * settings files they share. The constructor wires the grid's actions and signals. Each record
 * command checks that the window is in the Browse state and asks the user where needed. It then
 * runs the document operation, logs it through recordAction with 1-based row numbers, and
 * refreshes the grid and the count label. The settings and history IniFile objects are replaced in
 * place whenever the window's paths change, so the calls that use them call followSettingsFile
 * first.
 */
#include "ui/record_commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QStyle>

#include "files/dialog_memory.h"
#include "files/ini_file.h"
#include "files/settings.h"
#include "app/cli/cli.h"
#include "ui/about_window.h"
#include "ui/action_recorder.h"
#include "ui/csv_list_view.h"
#include "ui/record_editor.h"
#include "ui/file_dialogs.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/new_file_window.h"
#include "ui/recent_files_list.h"
#include "ui/ui_context.h"

namespace rivel::ui {

namespace {

// Pop-up hints count as on only when both settings are set.
bool popupHints(const MainSettings& s) { return s.hintnormal && s.showhint; }

// Copied records as bytes, beside their text.
const QString kRecordsMime = QStringLiteral("application/x-rivel-records");

}  // namespace

RecordCommands::RecordCommands(MainForm& form)
    : QObject(&form),
      form_(form),
      settingsFile_(std::make_unique<IniFile>(form.iniPath().toStdString())),
      history_(std::make_unique<IniFile>(form.historyPath().toStdString())),
      mru_(new TrvlMRU(this)) {
    // Recent files and folders.
    mru_->CaptionRemoveObsolete = "Remove Obsolete Items";
    mru_->MessageText = "Are You Sure to Remove all Items";
    // The component's confirmation box for removing all items opens over the main window.
    mru_->dialogParent = &form;
    mru_->FileImage = form.style()->standardIcon(QStyle::SP_FileIcon);
    mru_->FolderImage = form.style()->standardIcon(QStyle::SP_DirIcon);
    mru_->setFilePopupMenu(form.mruFilesMenu);
    mru_->setFolderPopupMenu(form.mruFoldersMenu);
    // setIniFile loads the lists before setMaxItems runs, so lists saved under a larger limit are
    // cut to the configured maxfiles.
    mru_->setIniFile(settingsFile_.get());
    mru_->setMaxItems(form.settings().maxfiles);
    // A click on an entry goes through the same checks as the entries of the Open drop-down.
    mru_->OnFileClick = [this](const QString& f) { OpenRecentFile(f); };
    mru_->OnFolderClick = [this](const QString& f) { OpenRecentFolder(f); };
    // Every path the window reports as opened goes to the top of the lists, after the settings
    // file has been followed so the lists belong to the current file.
    form.addRecentFile.push_back([this](const QString& path) {
        followSettingsFile();
        mru_->AddFile(path);
    });
    // The drop-down is rebuilt each time it opens, so it shows the list as it is then.
    connect(form.openDropDown, &QMenu::aboutToShow, this, &RecordCommands::fillOpenDropDown);
    // Opening the File menu catches up with a moved settings file before its recent-files submenus
    // show.
    connect(form.fileMenu, &QMenu::aboutToShow, this, &RecordCommands::followSettingsFile);

    // Record commands.
    connect(form.ActEditRecord, &QAction::triggered, this, &RecordCommands::EditRecord);
    connect(form.ActInsertRecord, &QAction::triggered, this, &RecordCommands::InsertRecord);
    connect(form.ActAddRecord, &QAction::triggered, this, &RecordCommands::AddRecord);
    connect(form.ActDeleteRecords, &QAction::triggered, this, &RecordCommands::DeleteRecords);
    connect(form.ActMoveToTop, &QAction::triggered, this, [this] { MoveRecords(MoveTarget::Top); });
    connect(form.ActMoveToBottom, &QAction::triggered, this, [this] { MoveRecords(MoveTarget::Bottom); });
    connect(form.ActCopyRecords, &QAction::triggered, this, &RecordCommands::CopyRecords);
    connect(form.ActPasteAtCursor, &QAction::triggered, this, [this] { PasteRecords(PastePlace::AtCursor); });
    connect(form.ActPasteBelow, &QAction::triggered, this, [this] { PasteRecords(PastePlace::BelowCursor); });
    connect(form.ActNewFile, &QAction::triggered, this, &RecordCommands::NewFile);
    connect(form.ActAbout, &QAction::triggered, this, &RecordCommands::About);
    CSVListView* grid = form.grid();
    connect(grid, &CSVListView::rowDropped, this, &RecordCommands::DropRow);
    connect(grid, &CSVListView::rightClickCell, this, &RecordCommands::RightClickCell);
    connect(grid->csvModel(), &CsvTableModel::cellEdited, this, &RecordCommands::CellEdited);

    // The paste entries track the clipboard; the direct call sets them for whatever the clipboard
    // holds at start.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &RecordCommands::updatePasteAvailability);
    updatePasteAvailability();
}

// Members are destroyed before the QObject base deletes its children, so leaving mru_ to the base
// would save into an already destroyed settingsFile_; deleting it here runs the save while both
// files still exist.
RecordCommands::~RecordCommands() {
    // The lists are saved when the component goes, and it needs the settings file
    // for that. The window is half gone by now (this object is one of its
    // children): nothing here may ask it anything.
    delete mru_;
}

// Each IniFile is replaced by assignment into the existing object, so the pointer handed to mru_
// and to the editor stays valid. A new history path only reloads. A new settings path keeps the
// lists held in memory and writes them into the new file, so they follow the move.
void RecordCommands::followSettingsFile() {
    const std::string settings = form_.iniPath().toStdString(), history = form_.historyPath().toStdString();
    if (history_->path() != history)
        *history_ = IniFile(history);
    if (settingsFile_->path() != settings) {
        *settingsFile_ = IniFile(settings);
        mru_->SaveLists();
    }
}

// ------------------------------------------------------------ record editor

void RecordCommands::EditRecord() {
    // Set by suppressNextEdit; it swallows exactly one Edit and is cleared by it.
    if (suppressEdit_) {
        suppressEdit_ = false;
        return;
    }
    openEditor(EditorMode::Edit);
}

void RecordCommands::InsertRecord() { openEditor(EditorMode::Insert); }
void RecordCommands::AddRecord() { openEditor(EditorMode::Add); }

void RecordCommands::openEditor(EditorMode mode) {
    // Only from Browse; the state is switched below for as long as the editor is open.
    if (form_.uiState() != TUiState::Browse)
        return;
    CSVListView* grid = form_.grid();
    int index = grid->firstSelectedRow();
    // With no selection the top visible row is taken; rowAt can give -1, which is clamped to 0.
    if (index < 0)
        index = std::max(0, grid->rowAt(0));  // the top visible row
    // Followed before the editor reads and writes its placement in settingsFile_.
    followSettingsFile();
    MainSettings& settings = form_.settings();
    EditorOptions options;
    options.rowsPerBox = settings.erows;
    options.applyAutomatic = settings.AAuto;
    options.popupHints = popupHints(settings);
    options.quote = quoteSettings(settings);
    options.font = grid->font();
    options.encoding = grid->csvModel()->encoding();
    TEditAddForm editor(form_.document(), mode, std::size_t(index), options, settingsFile_.get(), &form_);
    connect(&editor, &TEditAddForm::recordsChanged, this, [this] { form_.UpdateCountLabel(); });
    // Each write the editor applies is logged as one command with its fields as a JSON array. json
    // holds only "[" until the first field is added, so the size test puts a comma before every
    // field but the first.
    editor.applied = [this](EditorMode written, std::size_t row, const std::vector<std::string>& fields) {
        std::string json = "[";
        for (const std::string& field : fields)
            json += (json.size() > 1 ? "," : "") + cli::jsonString(field);
        json += "]";
        ActionLine line{written == EditorMode::Edit     ? "edit-record"
                        : written == EditorMode::Insert ? "insert-record"
                                                        : "add-record",
                        {"--fields", json}};
        // Edit and Insert name their row, 1-based and placed before --fields; an edit at index 4
        // logs edit-record --row 5 --fields [...]. Add takes no row, and the editor reports a
        // write that landed on a row other than its index as Add.
        if (written != EditorMode::Add)
            line.options.insert(line.options.begin(), {"--row", std::to_string(row + 1)});
        recordAction(form_, line);
    };
    // The window shows the editor's mode while it runs and goes back to Browse below.
    form_.SetUiState(mode == EditorMode::Edit     ? TUiState::Edit
                     : mode == EditorMode::Insert ? TUiState::Insert
                                                  : TUiState::Add);
    // Tests drive the editor through the hook; otherwise it runs modally here.
    if (editorHook)
        editorHook(editor);
    else
        editor.exec();
    // Rows per box and auto-apply are kept from this editor for the next one.
    settings.erows = editor.rowsPerBox();
    settings.AAuto = editor.applyAutomatic();
    form_.SetUiState(TUiState::Browse);
    // The grid is refreshed whether or not anything was applied.
    form_.RefreshRows();
    form_.UpdateCountLabel();
}

// ------------------------------------------------------------ delete and move

RowRanges RecordCommands::selectedRows() const { return form_.grid()->selectedRecordRanges(); }

void RecordCommands::DeleteRecords() {
    if (form_.uiState() != TUiState::Browse)
        return;
    auto rows = selectedRows();
    if (rows.empty()) {
        MessageBoxes::information(&form_, "Nothing selected to delete");
        return;
    }
    // The count in the question comes from RowCount over the selected ranges, before anything is
    // deleted.
    if (MessageBoxes::confirm(&form_, "Sure to delete " + QString::number(RowCount(rows)) + " item(s)?") !=
        QMessageBox::Yes)
        return;
    OperationFrame frame(form_, {});
    DeleteRecordsResult result;
    {
        // The gathering stage shows a busy bar; every later stage replaces it with a gauge.
        // phaseHook sees each stage after the window has shown it.
        const auto phase = [this](RecordEditPhase p) {
            if (p == RecordEditPhase::Gathering) {
                form_.ShowProgress(pkBusyBarOn);
                form_.SetStatusText(" gathering information ...");
            } else {
                form_.ShowProgress(pkBusyBarOff);
                form_.ShowProgress(pkStart, " deleting items ...");
            }
            if (phaseHook)
                phaseHook(p);
        };
        // The list for the log is built before rows is moved into the operation, which leaves rows
        // unusable.
        const std::string list = RangesList(rows);
        result = DeleteRecordRanges(form_.document(), std::move(rows), frame.context(), phase);
        // A stopped delete is logged too, with stopped passed along.
        recordAction(form_, {"delete-rows", {"--rows", list}}, result.stopped);
    }
    frame.end(false);  // the delete marks the document modified itself; a stop changed nothing
    if (result.stopped) {
        MessageBoxes::information(&form_, "Deleting stopped by user");
        return;
    }
    // Only when every record went is the file closed; a stop has already returned above.
    if (result.allDeleted) {
        MessageBoxes::warning(&form_, "All items are deleted and the file will be closed now");
        form_.CloseFileCommand();
    }
}

void RecordCommands::MoveRecords(MoveTarget target) {
    if (form_.uiState() != TUiState::Browse)
        return;
    auto rows = selectedRows();
    if (rows.empty()) {
        MessageBoxes::information(&form_, "Nothing selected to move");
        return;
    }
    OperationFrame frame(form_, {});
    // A move asks no confirmation. The second pass ends the first pass's gauge before starting its
    // own, and the Deleting stage shows nothing here.
    const auto phase = [this](RecordEditPhase p) {
        switch (p) {
        case RecordEditPhase::Gathering: form_.SetStatusText(" gathering information ..."); break;
        case RecordEditPhase::MovingFirstPass: form_.ShowProgress(pkStart, " moving items, first pass..."); break;
        case RecordEditPhase::MovingSecondPass:
            form_.ShowProgress(pkEnd);
            form_.ShowProgress(pkStart, " moving items, second pass...");
            break;
        case RecordEditPhase::Deleting: break;
        }
        if (phaseHook)
            phaseHook(p);
    };
    const std::string list = RangesList(rows);
    const auto result = MoveRecordRanges(form_.document(), std::move(rows), target, frame.context(), phase);
    // Logged with the target as top or bottom, also when stopped, as for delete.
    recordAction(form_, {"move-rows", {"--rows", list, "--to", target == MoveTarget::Top ? "top" : "bottom"}},
                 result.stopped);
    frame.end(false);
    if (result.stopped)
        MessageBoxes::information(&form_, "Moving items stopped by user");
}

// ------------------------------------------------------------ clipboard

void RecordCommands::CopyRecords() {
    if (form_.uiState() != TUiState::Browse)
        return;
    const auto rows = selectedRows();
    if (rows.empty())
        return;
    form_.BeginHourglass();
    // Other programs get the text the grid shows; a paste in Rivel takes the
    // record bytes themselves, so that bytes no encoding can show survive.
    const std::string bytes = CopyRecordRangesText(form_.document(), rows);
    // The clipboard takes ownership of mime in setMimeData.
    auto* mime = new QMimeData;
    mime->setText(form_.decode(bytes));
    mime->setData(kRecordsMime, QByteArray(bytes.data(), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
    // The selection is cleared after the copy, and the count label is updated to match.
    form_.grid()->clearSelection();
    form_.EndHourglass();
    form_.UpdateCountLabel();
}

void RecordCommands::PasteRecords(PastePlace place) {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // A clipboard without text is ignored silently, whatever other formats it holds; a copy from
    // CopyRecords always sets text beside the bytes.
    if (!mime || mime->text().isEmpty())
        return;
    const int cursor = form_.grid()->firstSelectedRow();
    // A paste needs a selected row as its cursor, and only runs in Browse.
    if (form_.uiState() != TUiState::Browse || cursor < 0) {
        MessageBoxes::information(&form_, "Select position to paste record(s)");
        return;
    }
    form_.BeginHourglass();
    // Bytes from a copy in Rivel are pasted as they were; text from elsewhere is encoded first.
    const std::string bytes = mime->hasFormat(kRecordsMime) ? mime->data(kRecordsMime).toStdString()
                                                            : form_.encode(mime->text());
    rivel::PasteRecords(form_.document(), bytes, std::size_t(cursor), place);
    if (ActionRecorder* recorder = actionRecorderOf(form_)) {
        // The pasted text is kept beside the log; the command line names it.
        ActionLine line{"paste-rows", {"--from", recorder->storeData(bytes), "--at", std::to_string(cursor + 1)}};
        if (place == PastePlace::BelowCursor)
            line.options.push_back("--below");
        // options[1] is the name storeData returned; an empty name means the data could not be
        // stored, and a gap is logged in place of the command.
        if (line.options[1].empty())
            recorder->gap("paste-rows: the pasted text could not be kept");
        else
            recorder->record(line);
    }
    form_.EndHourglass();
    form_.RefreshRows();
    form_.UpdateCountLabel();
}

void RecordCommands::updatePasteAvailability() {
    const bool text = !QGuiApplication::clipboard()->text().isEmpty();
    form_.ActPasteAtCursor->setEnabled(text);
    form_.ActPasteBelow->setEnabled(text);
}

// ------------------------------------------------------------ drag and cell edit

void RecordCommands::DropRow(int from, int to) {
    // Negative rows from the drop are ignored, as are drops outside Browse.
    if (form_.uiState() != TUiState::Browse || from < 0 || to < 0)
        return;
    // DragRecord returns false when nothing moved, and then nothing is logged or refreshed.
    if (DragRecord(form_.document(), std::size_t(from), std::size_t(to))) {
        recordAction(form_, {"drag-row", {"--from", std::to_string(from + 1), "--to", std::to_string(to + 1)}});
        form_.RefreshRows();
    }
}

void RecordCommands::RightClickCell(int row, int column) {
    // A right-click starts an in-place edit only while the grid is in cell-edit mode.
    if (!form_.grid()->cellEditMode())
        return;
    form_.grid()->StartCellEdit(row, column);
}

void RecordCommands::CellEdited(int row, int column, const QString& text) {
    if (!form_.grid()->cellEditMode() || row < 0 || column < 0)
        return;
    // The text is encoded once, and the same bytes are written and logged.
    const std::string bytes = form_.encode(text);
    const auto error =
        EditCell(form_.document(), std::size_t(row), std::size_t(column), bytes, quoteSettings(form_.settings()));
    // Only a write that succeeded is logged.
    if (!error)
        recordAction(form_, {"edit-cell", {"--row", std::to_string(row + 1), "--col", std::to_string(column + 1),
                                           "--text", bytes}});
    if (error) {
        // Numbers are shown 1-based: a cell edit at row index 2, column index 4, on a row with 4
        // fields gives "Row 3 has no column 5 (it has 4 field(s))".
        MessageBoxes::error(&form_, "Row " + QString::number(row + 1) + " has no column " +
                                        QString::number(column + 1) + " (it has " +
                                        QString::number(error->fieldCount) + " field(s))");
        return;
    }
    // The model repaints the row itself; the count of rows is unchanged.
    form_.grid()->viewport()->update();
}

// ------------------------------------------------------------ new file and about

void RecordCommands::NewFile() {
    // Nothing starts while an operation runs.
    if (operationRunning(form_.uiState()))
        return;
    form_.AskSaveChanges();
    followSettingsFile();
    // The dialog opens in a start folder taken from the current file's name and keeps its choices
    // in settingsFile_.
    Tnew_file_form dialog(settingsFile_.get(), userStartFolder(form_.document().FileName), &form_);
    dialog.fileDialogHook = form_.fileDialogHook;
    if (newFileHook)
        newFileHook(dialog);
    else
        dialog.exec();
    // On cancel the current file stays open.
    if (dialog.result() != QDialog::Accepted)
        return;
    const QString path = dialog.fileName();
    const std::string separator = dialog.separator();
    CsvDocument& doc = form_.document();
    // The unsaved changes were settled before the window opened.
    doc.Modified = false;
    form_.CloseFileCommand();
    // Working covers the gap between closing the old file and writing the new one; the start-row
    // and separator controls are reset so the new file opens with them.
    form_.SetUiState(TUiState::Working);
    doc.SetFileName(kNoFile, false);
    doc.KeepStartRow = false;
    form_.CBKeepStartRow->setChecked(false);
    form_.SpinStartRow->setValue(1);
    doc.StartRow = 1;
    form_.SelectSeparator(separator);
    // The number of backups from the settings is passed to CreateNewFile.
    const WriteResult written =
        CreateNewFile(path.toStdString(), separator, dialog.fieldCount(), form_.settings().iNumberOfBackUps);
    form_.SetUiState(TUiState::Inactive);  // the open below refuses to start while an operation runs
    // On failure the window is left Inactive with no file open.
    if (!written.ok) {
        MessageBoxes::error(&form_, "Cannot create file " + path);
        return;
    }
    mru_->AddFile(path);
    // The new file's first row is not taken as captions when it opens.
    form_.CBUseFirstRow->setChecked(false);
    doc.UseStartRowAsCaptions = false;
    form_.OpenFile(path);
}

void RecordCommands::About() {
    TAboutBoxForm about(popupHints(form_.settings()), &form_);
    if (aboutHook)
        aboutHook(about);
    else
        about.exec();
}

// ------------------------------------------------------------ recent files

void RecordCommands::OpenRecentFile(const QString& path) {
    if (operationRunning(form_.uiState()))
        return;
    // A listed file that no longer exists is dropped from the file list without a message, and
    // nothing is opened.
    if (!QFileInfo(path).isFile()) {
        mru_->RemoveFile(path);
        return;
    }
    form_.AskSaveChanges();
    form_.OpenFile(path);  // moves the file to the top of the list
}

void RecordCommands::OpenRecentFolder(const QString& folder) {
    if (operationRunning(form_.uiState()))
        return;
    form_.AskSaveChanges();
    followSettingsFile();
    // Reread so that filter choices written by other dialogs into the same file are seen.
    settingsFile_->refresh();
    int chosenFilter = 0;
    const QString path = runFileDialog(&form_, false, "open CSV file", folder,
                                       ReadRememberedFilterIndex(*settingsFile_, kOpenDialogKeys.filter),
                                       &chosenFilter, form_.fileDialogHook);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        MessageBoxes::error(&form_, path + "\r\n\r\ndoes not exists");
        return;
    }
    // Only a path that exists is remembered, together with the filter chosen.
    rememberFileDialog(*settingsFile_, path, chosenFilter, kOpenDialogKeys);
    form_.OpenFile(path);
}

void RecordCommands::fillOpenDropDown() {
    followSettingsFile();
    QMenu* menu = form_.openDropDown;
    // Rebuilt from scratch each time, so removed entries vanish.
    menu->clear();
    const QStringList& files = mru_->files();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // Captions match the recent-files menu: numbered by entryCaption, with the full path or
        // only the file name as showFullPath says.
        QAction* item = menu->addAction(
            TrvlMRU::entryCaption(int(i), mru_->showFullPath() ? file : QFileInfo(file).fileName()));
        item->setIcon(mru_->FileImage);
        // file is captured by value, so each entry opens its own path even if the list changes
        // before the click.
        connect(item, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
    }
}

}  // namespace rivel::ui
