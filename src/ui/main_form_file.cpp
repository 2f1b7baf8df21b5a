// The file commands of the main window: open, load, save, save as and the
// line-end variants, refresh, close, dropped files, the separator group, the
// start row, the clipboard copy of the whole file and the column sizing.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <cstring>

#include "core/quoting.h"
#include "ui/column_sizing.h"
#include "ui/csv_list_view.h"
#include "ui/file_dialogs.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/recent_files_list.h"
#include "ui/record_commands.h"
#include "ui/ui_context.h"

namespace rivel::ui {

// ------------------------------------------------------------ asking and dialogs

bool MainForm::AskSaveChanges() {
    // Returns true only when the user said Yes and SaveCommand was run, not whether the save
    // worked; an unmodified document returns false without asking. The callers here ignore the
    // result and go on to open, reload or close either way.
    if (!doc_.Modified)
        return false;
    // Any answer other than Yes leaves the changes in the document unsaved, and the caller's next
    // step may then drop them.
    if (MessageBoxes::confirm(this, QStringLiteral("Save changes?")) != QMessageBox::Yes)
        return false;
    // SaveCommand returns at once unless state_ is Browse, so this question has to be asked before
    // the caller leaves Browse.
    SaveCommand();
    return true;
}

// ------------------------------------------------------------ open and load

void MainForm::resetStartRow() {
    if (doc_.KeepStartRow)
        return;
    // startRowChanged returns early while creating_ is set, so the change from setValue does not
    // read the file again. The old value is put back rather than cleared, so a reset made during
    // window creation keeps creating_ raised.
    const bool was = creating_;
    creating_ = true;  // no reload for this change
    SpinStartRow->setValue(1);
    creating_ = was;
    // Stored here as well, because QSpinBox::setValue emits nothing when the box already holds 1,
    // so startRowChanged may never see this value.
    doc_.StartRow = 1;
}

void MainForm::openCommand() {
    if (operationRunning(state_))
        return;
    // The save question comes before the dialog, so cancelling the dialog below still leaves any
    // save that was chosen.
    AskSaveChanges();
    const QString path = chooseRememberedFile(false, QStringLiteral("open CSV file"), kOpenDialogKeys);
    // A cancelled dialog (an empty path) or a path that no longer exists ends the command without
    // a message.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    OpenFile(path);
}

QString MainForm::chooseRememberedFile(bool save, const QString& title, const DialogMemoryKeys& keys,
                                       FileDialogChoice* choice) {
    // The ini file is opened for each dialog; runRememberedFileDialog gets it with the keys and a
    // start folder taken from the current file name.
    IniFile ini(iniFile_);
    QString suffix = QString::fromStdString(settings_.cRunExtension);
    // cRunExtension carries a leading dot, as DropFiles compares it with "." plus a suffix. The
    // dialog wants the bare suffix, so ".csv" becomes "csv".
    if (suffix.startsWith('.'))
        suffix.remove(0, 1);
    return runRememberedFileDialog(this, ini, save, title, keys, userStartFolder(doc_.FileName),
                                   fileDialogHook, suffix, {}, choice);
}

void MainForm::OpenFile(const QString& path) {
    // A second open during a load does not wait. The path is kept in openAfterLoad_ and a stop is
    // requested, and nothing more is done in this call.
    if (loading_) {  // the running load gives way to this one
        openAfterLoad_ = path;
        RequestStop();
        return;
    }
    if (operationRunning(state_))
        return;
    // Done before anything is replaced, while the current file's columns are still in the grid.
    if (settings_.lcolwidth)
        SaveColumnWidths(false);
    resetStartRow();
    // These hooks run while the old document is still loaded and before the state changes to
    // Loading.
    for (auto& hook : beforeFileChange)
        hook();
    SetUiState(TUiState::Loading);
    // The path is listed as recent before the load, so a file that then fails to load is listed
    // too.
    for (auto& hook : addRecentFile)
        hook(path);
    // Failed with a file still open (a stopped load leaves the old document) returns to Browse.
    // Failed with nothing open, or Empty, ends in Inactive.
    const LoadOutcome outcome = LoadFile(path, true);
    // After "File is empty" no file is open: the window stays closed (Inactive), as after Close.
    if (outcome == LoadOutcome::Loaded || (outcome == LoadOutcome::Failed && doc_.isOpen()))
        SetUiState(TUiState::Browse);
    else
        SetUiState(TUiState::Inactive);
}

LoadOutcome MainForm::LoadFile(const QString& path, bool detect) {
    SetTimeText(QString());
    LoadResult result;
    // A hidden window, for example one not yet shown, reads the whole file in one blocking call
    // under the hourglass.
    if (isVisible()) {  // the first records are shown while the rest comes in
        const std::optional<LoadResult> loaded = loadShowingFirstRecords(path, detect);
        // A stopped load shows no error, leaves the time text cleared and runs no fileLoaded
        // hooks.
        if (!loaded)
            return LoadOutcome::Failed;  // stopped: the document is as it was
        result = *loaded;
    } else {
        BeginHourglass();
        // A code page remembered for this path in the recent list is used again. The separator is
        // detected only when both detect and lDetectSep are true.
        result = rivel::LoadFile(doc_, path.toStdString(), detect && settings_.lDetectSep, rememberedEncoding(path));
        EndHourglass();
    }
    switch (result.outcome) {
    case LoadOutcome::Failed:
        MessageBoxes::error(this, QStringLiteral("Error with loading ") + path);
        break;
    case LoadOutcome::Empty:
        MessageBoxes::warning(this, QStringLiteral("File is empty"));
        // The model is reset so the grid keeps no rows of the file it showed before.
        grid_->csvModel()->reset();
        UpdateCountLabel(0);
        appTitle_ = QStringLiteral("Rivel");
        SetUiState(TUiState::Inactive);
        break;
    case LoadOutcome::Loaded: setApplicationTitle(); break;
    }
    // The time is shown for every outcome that reaches this point, Failed and Empty included.
    SetTimeText(QString::fromStdString(TimeText("loaded in: ", result.elapsedMs)));
    // Only a full load runs the hooks; the encoding hooks added in createEncodingPanel are among
    // them.
    if (result.outcome == LoadOutcome::Loaded)
        for (auto& hook : fileLoaded)
            hook();
    return result.outcome;
}

void MainForm::setApplicationTitle() {
    // Three cases: the plain name, or "Rivel: " with either the full path or only the file part.
    // For example, "dir/a.csv" gives "Rivel: a.csv" unless lFilenameVisTaskbarFP is set.
    if (!settings_.lFilenameVisTaskbar)
        appTitle_ = QStringLiteral("Rivel");
    else if (settings_.lFilenameVisTaskbarFP)
        appTitle_ = QStringLiteral("Rivel: ") + QString::fromStdString(doc_.FileName);
    else
        appTitle_ = QStringLiteral("Rivel: ") + QFileInfo(QString::fromStdString(doc_.FileName)).fileName();
}

void MainForm::RefreshCommand(bool ask) {
    if (operationRunning(state_))
        return;
    // The widths are saved even when no file is open, since this comes before the isOpen check.
    if (settings_.lcolwidth)
        SaveColumnWidths(false);
    if (!doc_.isOpen())
        return;
    // Asked while still in Browse: the save a Yes runs needs it (asked in Busy,
    // the save would not run and the reload would drop the changes).
    if (ask)
        AskSaveChanges();
    // The reload passes detect as false, so the file is read again with the separator already
    // chosen.
    SetUiState(TUiState::Busy);
    const QString name = QString::fromStdString(doc_.FileName);
    const LoadOutcome outcome = LoadFile(name, false);
    // Only Empty ends in Inactive; a Failed reload returns to Browse.
    SetUiState(outcome == LoadOutcome::Empty ? TUiState::Inactive : TUiState::Browse);
}

void MainForm::CloseFileCommand() {
    if (state_ != TUiState::Browse)
        return;
    // The answer is not checked: the file is closed even when the user declined to save.
    AskSaveChanges();
    BeginHourglass();
    // The document is emptied piece by piece between FreezeGrid and ThawGrid.
    FreezeGrid();
    // Saved here, before ColumnCount and the captions are cleared below.
    if (settings_.lcolwidth)
        SaveColumnWidths(false);
    doc_.ColumnCount = 0;
    doc_.ColumnCaptions.clear();
    // The old lines are of no use once the file is closed; neither is their undo copy.
    doc_.Records.clear();
    doc_.HeadLines.clear();
    doc_.HeadLinesHeld = false;
    doc_.DiscardUndoCopy();
    grid_->setShowGrid(false);
    // The fileClosed hooks run after the records are gone but while FileName still names the
    // closed file.
    for (auto& hook : fileClosed)
        hook();
    refillGoColumnList();  // now empty
    ThawGrid();
    EndHourglass();
    doc_.Modified = false;
    // kNoFile is the name that fileNameChanged tests to disable both Refresh actions.
    doc_.SetFileName(kNoFile, false);
    SetUiState(TUiState::Inactive);
    setGridBackground(QColor(242, 237, 230));  // the closed grid's grey
    UpdateCountLabel(0);
    // Cleared last; updateEncodingPanel shows an encoding only while this flag is true.
    doc_.LoadSucceeded = false;
}

void MainForm::DropFiles(const QStringList& paths) {
    if (paths.isEmpty() || operationRunning(state_))
        return;
    // More than one file is refused outright, and none of them is opened.
    if (paths.size() > 1) {
        MessageBoxes::information(this, QStringLiteral("Drop only one file at a time"));
        return;
    }
    const QString path = paths.first();
    const QString suffix = QFileInfo(path).suffix();
    // The suffix is lowercased and given a dot before it is compared, so "Data.CSV" gives ".csv".
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix.toLower();
    const QString wanted = QString::fromStdString(settings_.cRunExtension);
    if (extension != wanted) {
        MessageBoxes::information(this, path + QStringLiteral("\rIs not a CSV file, only ") + wanted +
                                            QStringLiteral(" extensions are accepted"));
        return;
    }
    AskSaveChanges();
    // CloseFileCommand asks about saving again if the document is still modified, and it does
    // nothing unless state_ is Browse.
    CloseFileCommand();
    resetStartRow();
    for (auto& hook : beforeFileChange)
        hook();
    // Unlike OpenFile, no addRecentFile hooks run here and the state is not set to Loading first.
    // Only a failure that leaves no file open sets Inactive.
    const LoadOutcome outcome = LoadFile(QFileInfo(path).absoluteFilePath(), true);
    if (outcome != LoadOutcome::Loaded && !doc_.isOpen())
        SetUiState(TUiState::Inactive);
}

// ------------------------------------------------------------ save

void MainForm::SaveCommand() {
    if (state_ != TUiState::Browse)
        return;
    // A document that has no file yet goes to Save as with the normal line end.
    if (!doc_.isOpen()) {
        SaveAsCommand(LineEnd::Normal);
        return;
    }
    saveTo(doc_.FileName, LineEnd::Normal);
}

void MainForm::SaveAsCommand(LineEnd lineEnd) {
    if (state_ != TUiState::Browse)
        return;
    // The encoding to write in, the file's own first. Records shown in a code page of
    // the character set are that code page's bytes: they are written as they are.
    const bool recordsAreUtf8 = doc_.SourceEncoding.converts() || grid_->csvModel()->encoding().codePage() == 65001;
    // The file's own encoding is always index 0 and appears once; the save list follows without
    // it.
    std::vector<FileEncoding> encodings{doc_.SourceEncoding};
    for (const FileEncoding& e : SaveEncodings())
        if (e != doc_.SourceEncoding)
            encodings.push_back(e);
    FileDialogChoice encodingChoice{QStringLiteral("Encoding:"), {}, 0};
    for (const FileEncoding& e : encodings)
        encodingChoice.items << QString::fromStdString(EncodingName(e));
    const QString path = chooseRememberedFile(true, QStringLiteral("save CSV file as ..."), kSaveDialogKeys,
                                              recordsAreUtf8 ? &encodingChoice : nullptr);
    if (path.isEmpty())
        return;
    if (recordsAreUtf8 && fileDialogHook && saveEncodingHook)
        encodingChoice.index = std::clamp(saveEncodingHook(encodingChoice.items, 0), 0, int(encodings.size()) - 1);
    const FileEncoding target = encodings[std::size_t(encodingChoice.index)];
    // Declining here writes nothing and leaves the state at Browse.
    if (!confirmSaveEncoding(target))
        return;
    SetUiState(TUiState::Working);
    for (auto& hook : addRecentFile)
        hook(path);
    const FileEncoding before = doc_.SourceEncoding;
    // saveTo writes from doc_, so the target encoding is put on the document first and the old one
    // is put back if the save fails.
    doc_.SourceEncoding = target;
    if (!saveTo(path.toStdString(), lineEnd))
        doc_.SourceEncoding = before;
    else if (records_)  // a code page is not told by the file itself: it is remembered for it
        records_->mru().setFileEncoding(
            path, target.kind == FileEncodingKind::CodePage ? QString::fromStdString(EncodingName(target)) : QString());
    SetUiState(TUiState::Browse);
    updateEncodingPanel();
}

// force is true only when saveRefused calls again after the user has agreed to overwrite.
bool MainForm::saveTo(const std::string& path, LineEnd lineEnd, bool force) {
    SetTimeText(QString());
    BeginHourglass();
    // The progress text is shown only for a save that changes the separator or rewrites the
    // records, but the gauge is always ended below.
    const bool converting = ReadSeparator() != doc_.Separator || doc_.RewriteOnSave;
    SetUiState(TUiState::Busy);
    if (converting)
        ShowProgress(pkStart, QStringLiteral(" saving file ..."));
    SaveOptions options;
    options.lineEnd = lineEnd;
    options.backups = settings_.iNumberOfBackUps;
    options.quote = quoteSettings(settings_);
    options.force = force;
    SaveResult result;
    {
        // The context and the frozen grid live only for the save call itself.
        UiContext context(*this);
        FreezeGrid();
        result = SaveDocument(doc_, path, options, context);
        ThawGrid();
    }
    ShowProgress(pkEnd);
    // The state returns to Browse whatever the outcome.
    SetUiState(TUiState::Browse);
    EndHourglass();
    UpdateCountLabel();
    // The answer of saveRefused, which may save again with force, becomes this call's result.
    if (result.outcome == SaveOutcome::NotWritable || result.outcome == SaveOutcome::ChangedOnDisk)
        return saveRefused(result.outcome, path, lineEnd);
    showSaveResult(result, lineEnd, path);
    SetTimeText(QString::fromStdString(TimeText("saved in: ", result.elapsedMs)));
    if (result.outcome == SaveOutcome::Saved)
        for (auto& hook : fileSaved)
            hook();
    // The fileSaved hooks run only for a real save.
    return result.outcome == SaveOutcome::Saved;
}

// The save stopped before it began: the file is read-only for the user, or
// another program changed it since it was opened. The user decides.
bool MainForm::saveRefused(SaveOutcome outcome, const std::string& path, LineEnd lineEnd) {
    const QString name = QString::fromStdString(path);
    if (outcome == SaveOutcome::NotWritable) {
        if (MessageBoxes::confirm(this, name + QStringLiteral("\r\nis read-only for you. Save over it anyway?")) ==
            QMessageBox::Yes)
            return saveTo(path, lineEnd, true);
        return false;
    }
    switch (MessageBoxes::confirm(this,
                                  name + QStringLiteral("\r\nwas changed by another program since it was opened.\r\n\r\n"
                                                        "Yes: overwrite it\r\nNo: save it under another name\r\n"
                                                        "Cancel: do not save"),
                                  {}, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return saveTo(path, lineEnd, true);
    // SaveAsCommand returns nothing, so success is judged afterwards: the document is unmodified
    // and its name is no longer this path.
    case QMessageBox::No:
        SaveAsCommand(lineEnd);
        return !doc_.Modified && doc_.FileName != path;
    // Cancel, or a closed box, writes nothing.
    default:
        return false;
    }
}

void MainForm::showSaveResult(const SaveResult& result, LineEnd lineEnd, const std::string& path) {
    const QString name = QString::fromStdString(path);
    switch (result.outcome) {
    case SaveOutcome::Saved:
    case SaveOutcome::NotWritable:    // asked about in saveRefused
    case SaveOutcome::ChangedOnDisk:
    case SaveOutcome::Declined:  // the user said no: nothing was written and the records are as they were
        return;
    case SaveOutcome::BackupFailed:
        MessageBoxes::error(this, QStringLiteral("Unable to create backup file"));
        return;
    case SaveOutcome::WriteFailed:
        // Dos, or Normal after a conversion, gives a warning that names the file. Normal without a
        // conversion gives a general error. Any other line end shows the system text for
        // result.error.
        if (lineEnd == LineEnd::Dos || (lineEnd == LineEnd::Normal && result.converted))
            MessageBoxes::warning(this, QStringLiteral("Cannot save/create file: \r") + name);
        else if (lineEnd == LineEnd::Normal)
            MessageBoxes::error(this, QStringLiteral("Unable to save file "));
        else
            MessageBoxes::error(this, QString::fromLocal8Bit(std::strerror(result.error)));
        return;
    }
}

// ------------------------------------------------------------ the separator group and the start row

void MainForm::SelectSeparator(const std::string& separator) {
    QString status;
    if (separator == ",") {
        RBComma->setChecked(true);
        status = QStringLiteral(" comma , ");
    } else if (separator == ";") {
        RBSemicolon->setChecked(true);
        status = QStringLiteral(" semi colon ; ");
    } else if (separator == "|") {
        RBPipe->setChecked(true);
        status = QStringLiteral(" pipe | ");
    } else if (separator == "\t" || separator == "_TAB_") {
        RBTab->setChecked(true);
        status = QStringLiteral(" tab ");
    } else {
        // Any other separator is decoded into the Other field and checked there.
        EditOther->setText(decode(separator));
        RBOther->setChecked(true);
        status = QStringLiteral(" other ") + decode(separator);
    }
    EditOther->setEnabled(RBOther->isChecked());
    separatorPanel_->setText(status);
}

// The radio buttons are checked in order. When none of the fixed four is checked, the Other
// field's text is encoded and returned.
std::string MainForm::ReadSeparator() const {
    if (RBComma->isChecked())
        return ",";
    if (RBSemicolon->isChecked())
        return ";";
    if (RBTab->isChecked())
        return "\t";
    if (RBPipe->isChecked())
        return "|";
    return encode(EditOther->text());
}

void MainForm::separatorButtonClicked() {
    EditOther->setEnabled(RBOther->isChecked());
    // Reading and selecting again refreshes the status panel. With Other checked, the field is
    // also set again to decode(encode(text)).
    SelectSeparator(ReadSeparator());
}

void MainForm::setDetectSeparator(bool on) { ActDetectSep->setChecked(on); }

void MainForm::startRowChanged(int value) {
    // Stored before the early return, so a change made while loading or creating still holds for
    // the next load.
    doc_.StartRow = value;
    if (creating_ || !doc_.isOpen() || operationRunning(state_))
        return;
    // A new start row reads the file again at once (unsaved changes are not asked about).
    FreezeGrid();
    const QString name = QString::fromStdString(doc_.FileName);
    // detect is true here, so the separator is detected again when lDetectSep is set.
    const LoadOutcome outcome = LoadFile(name, true);
    ThawGrid();
    if (outcome == LoadOutcome::Empty)
        SetUiState(TUiState::Inactive);
}

void MainForm::useFirstRowClicked() {
    // The flag is stored always; the captions are redone only in Browse or Edit.
    doc_.UseStartRowAsCaptions = CBUseFirstRow->isChecked();
    if (creating_ || (state_ != TUiState::Browse && state_ != TUiState::Edit))
        return;
    if (const auto error = doc_.RecaptionColumns())
        MessageBoxes::error(this, QStringLiteral("List index out of bounds (%1)").arg(error->column));
}

// ------------------------------------------------------------ the clipboard copy and column sizing

QString MainForm::clipboardText() const {
    // The grid as text: fields in quotes (a quote inside doubled), a tab between
    // them, CR LF after every line.
    QString text;
    const CsvTableModel* model = grid_->csvModel();
    const int rows = model->rowCount(), columns = model->columnCount();
    // The text comes from the model, so it is what the grid shows. For example, the cells a and
    // b"c give "a", a tab, "b""c" and then CR LF. An empty model gives an empty string.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                text += '\t';
            QString cell = model->cellText(r, c);
            cell.replace('"', QStringLiteral("\"\""));
            text += '"' + cell + '"';
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

void MainForm::CopyFileToClipboard() {
    if (state_ != TUiState::Browse)
        return;
    BeginHourglass();
    // The whole file is built as one string in memory before it is handed to the clipboard.
    QApplication::clipboard()->setText(clipboardText());
    EndHourglass();
}

void MainForm::AutoSizeCols() {
    // At least one record is needed to measure.
    if (state_ != TUiState::Browse || doc_.ColumnCount == 0 || doc_.Records.empty())
        return;
    // In the long-operation frame: Busy (no editing meanwhile), the gauge, Stop and Esc.
    ActAutoSizeCols->setEnabled(false);
    ColumnSizes sizes;
    {
        OperationFrame frame(*this, QStringLiteral("moment processing columns ..."));
        // Each field is decoded before it is measured, so the widths fit the text as the grid
        // shows it.
        sizes = MeasureColumnWidths(doc_, QFontMetrics(grid_->font()),
                                    [this](std::string_view bytes) { return decode(bytes); }, frame.context());
        frame.end(false);
    }
    ActAutoSizeCols->setEnabled(true);
    // A stopped measure applies no width at all.
    if (sizes.stopped) {
        MessageBoxes::information(this, QStringLiteral("Stopped by user"));
        return;
    }
    // The loop is bounded by both counts, and a width of 0 leaves that column as it is.
    for (int c = 0; c < int(sizes.widths.size()) && c < grid_->csvModel()->columnCount(); ++c)
        if (sizes.widths[std::size_t(c)] > 0)
            grid_->setColumnWidth(c, sizes.widths[std::size_t(c)]);
}

}  // namespace rivel::ui
