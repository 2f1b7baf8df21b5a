// The main window's core: creation in the start-up order, the UI state and
// its enable rules, the long-operation frame, and the document's window side.
#include "ui/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "files/locate_settings.h"
#include "operations/rewrite.h"
#include "ui/csv_list_view.h"
#include "ui/pages/column_pages.h"
#include "ui/record_commands.h"
#include "ui/message_boxes.h"
#include "ui/resources.h"

namespace rivel::ui {

namespace {

// Enables a control given as an action or a widget.
void setControlEnabled(QObject* control, bool on) {
    if (auto* a = qobject_cast<QAction*>(control))
        a->setEnabled(on);
    else if (auto* w = qobject_cast<QWidget*>(control))
        w->setEnabled(on);
}

}  // namespace

MainForm::MainForm(QWidget* parent) : MainForm(MainFormOptions{}, parent) {}

MainForm::MainForm(const MainFormOptions& options, QWidget* parent) : QMainWindow(parent), options_(options) {
    init(options);
}

MainForm::~MainForm() {
    qApp->removeEventFilter(this);
    doc_.setObserver(nullptr);
    // The grid reads the document: it must go before the document does (the
    // base class would destroy it only after this class's members).
    hide();
    delete takeCentralWidget();
    // Last thing at exit: the portable switch goes to the marker file.
    WritePortableMarker(programFolder_, portable_);
}

void MainForm::init(const MainFormOptions& options) {
    setObjectName("MainForm");
    doc_.setObserver(this);
    createActions();
    createMenus();
    createToolBar();
    createCentral();
    createStatusBar();

    // 2. Being created: the handlers of the start-row box, the captions box and Portable do nothing.
    creating_ = true;
    // 3. The settings file.
    SettingsPaths paths = SettingsPaths::fromEnvironment();
    programFolder_ = options.programFolder.empty() ? paths.programFolder : options.programFolder;
    if (!programFolder_.empty() && programFolder_.back() != '/')
        programFolder_ += '/';
    portable_ = ReadPortableMarker(programFolder_);
    locateSettings(portable_);
    // 4./5. The recent-files lists and the history boxes are bound to their files by their owners.

    // 7. Dropped files, caption, hints, no file, Inactive.
    setAcceptDrops(true);
    setWindowTitle("Rivel 2.0.1");
    qApp->installEventFilter(this);
    ClearStop();
    SetUiState(TUiState::Inactive);

    // 8. The settings of the window.
    {
        IniFile ini(iniFile_);
        settings_ = ReadSettings(ini);
    }
    readWindowSettings();

    // The window's own commands.
    connect(ActOpenFile, &QAction::triggered, this, [this] { openCommand(); });
    connect(ActSaveFile, &QAction::triggered, this, [this] { SaveCommand(); });
    connect(ActSaveAsFile, &QAction::triggered, this, [this] { SaveAsCommand(LineEnd::Normal); });
    connect(ActSaveUnix, &QAction::triggered, this, [this] { SaveAsCommand(LineEnd::Unix); });
    connect(ActSaveMac, &QAction::triggered, this, [this] { SaveAsCommand(LineEnd::Mac); });
    connect(ActSaveDos, &QAction::triggered, this, [this] { SaveAsCommand(LineEnd::Dos); });
    connect(ActRefresh, &QAction::triggered, this, [this] { RefreshCommand(); });
    connect(MIRefresh, &QAction::triggered, this, [this] { RefreshCommand(); });
    connect(ActCloseFile, &QAction::triggered, this, [this] { CloseFileCommand(); });
    connect(ActExit, &QAction::triggered, this, [this] { close(); });
    connect(ActStop, &QAction::triggered, this, [this] { RequestStop(); });
    connect(ActUndo, &QAction::triggered, this, [this] { UndoCommand(); });
    connect(ActCopyFileToClipboard, &QAction::triggered, this, [this] { CopyFileToClipboard(); });
    connect(ActSaveColumnWidths, &QAction::triggered, this, [this] {
        if (state_ == TUiState::Browse)
            SaveColumnWidths(true);
    });
    connect(ActAutoSizeCols, &QAction::triggered, this, [this] { AutoSizeCols(); });
    connect(ActFont, &QAction::triggered, this, [this] { chooseFont(); });
    connect(ActHelp, &QAction::triggered, this, [this] { showHelp(); });
    connect(ActPortable, &QAction::triggered, this, [this] { togglePortable(); });
    connect(ActViewIniPath, &QAction::triggered, this, [this] { showIniPath(); });
    connect(ActShowSpecialPaths, &QAction::triggered, this, [this] { showSpecialPaths(); });
    connect(ActDetectSep, &QAction::toggled, this, [this](bool on) { settings_.lDetectSep = on; });
    connect(ActCellEdit, &QAction::toggled, this, [this](bool on) {
        settings_.lCellEdit = on;
        grid_->setCellEditMode(on);
    });
    connect(ActShowTabs, &QAction::toggled, this, [this](bool on) {
        settings_.zGroot = on;
        toolPanel_->setVisible(on);
        plusButton_->setText(on ? "+" : "-");
    });
    connect(plusButton_, &QPushButton::clicked, ActShowTabs, &QAction::toggle);
    connect(ActShowColumnPanel, &QAction::triggered, this, [this] { togglePanel(jumpSplitter_, 0, 120, 0, 2); });
    connect(ActShowNavPanel, &QAction::triggered, this, [this] { togglePanel(toolSplitter_, 0, 160, 5, 15); });
    connect(charSetBox_, &QComboBox::activated, this, [this](int i) { applyCharSet(i); });

    // The grid's keys and mouse run the commands of their actions.
    grid_->setBrowsing([this] { return state_ == TUiState::Browse; });
    connect(grid_, &CSVListView::editRequested, ActEditRecord, &QAction::trigger);
    connect(grid_, &CSVListView::deleteRequested, ActDeleteRecords, &QAction::trigger);
    connect(grid_, &CSVListView::insertRequested, ActInsertRecord, &QAction::trigger);
    connect(grid_, &CSVListView::copyRequested, ActCopyRecords, &QAction::trigger);
    connect(grid_, &CSVListView::pasteRequested, ActPasteAtCursor, &QAction::trigger);
    connect(grid_, &CSVListView::aboutRequested, ActAbout, &QAction::trigger);
    connect(grid_, &CSVListView::keyReleasedInBrowse, this, [this] { UpdateCountLabel(); });
    connect(grid_, &CSVListView::leftButtonReleased, this, [this] { UpdateCountLabel(); });

    // 9. Not modified; the column-name box.
    doc_.Modified = false;
    if (CBColName->count() == 0)
        CBColName->addItem("Column");
    CBColName->setCurrentText(QString::fromStdString(settings_.cColNameIndex));
    LColName->setEnabled(!doc_.UseStartRowAsCaptions);
    CBColName->setEnabled(!doc_.UseStartRowAsCaptions);
    UpdateCountLabel(0);
    creating_ = false;

    // Record commands, recent files (before any file is opened: they are added to the list).
    records_ = new RecordCommands(*this);
    // The column pages and pickers (they refill at every column set-up).
    installColumnPages(*this);

    // 10. The file named on the command line.
    if (!options.commandLineFile.isEmpty()) {
        const QString full = QFileInfo(options.commandLineFile).absoluteFilePath();
        resetStartRow();
        LoadFile(full, true);
    }
    // 12. The last used file, when asked for (a file opened from the command line stays as it is).
    if (settings_.ULUSF && !doc_.isOpen() && !settings_.LastUsedFile.empty() &&
        settings_.LastUsedFile != kNoFile && QFileInfo::exists(QString::fromStdString(settings_.LastUsedFile)))
        LoadFile(QString::fromStdString(settings_.LastUsedFile), true);
}

QString MainForm::iniPath() const { return QString::fromStdString(iniFile_); }
QString MainForm::historyPath() const { return QString::fromStdString(historyFile_); }
QString MainForm::iniFolder() const { return QString::fromStdString(iniFolder_); }

void MainForm::addBrowseOnly(QObject* control) {
    browseOnly_.emplace_back(control);
    setControlEnabled(control, state_ == TUiState::Browse);
}

// ------------------------------------------------------------ UI state

void MainForm::SetUiState(TUiState state) {
    state_ = state;
    statePanel_->setText(uiStateText(state));
    ActExit->setEnabled(state != TUiState::Busy);
    ActStop->setVisible(state == TUiState::Busy);
    const bool browse = state == TUiState::Browse;
    QObject* const fixed[] = {ActAppendFile, ActMergeFile, ActOpenCurrentFile, ActExport, ActSaveFile,
                              ActSaveAsFile, ActSaveUnix, ActSaveMac, ActSaveDos, ActCloseFile, ActSaveFixed,
                              ActSaveFixedCurrent, ActCheckFile, ActRepairFile, ActColSearch, ActFont, ActEditor,
                              ActMoveToTop, ActMoveToBottom, ActEditRecord, ActInsertRecord, ActAddRecord,
                              ActDeleteRecords, ActDeleteFiltered, ActCopyRecords, ActAddColumn,
                              ActDeleteSelectedColumns, ActSaveColumnWidths, editMenu->menuAction(), BtnEdit,
                              BtnInsert, BtnAdd, BtnDelete, GBEditDate, tree_, LBGoColumn, infoStrip_};
    for (QObject* o : fixed)
        setControlEnabled(o, browse);
    ActRefresh->setEnabled(browse && doc_.isOpen());
    for (const QPointer<QObject>& o : browseOnly_)
        setControlEnabled(o.data(), browse);
    for (int i = 1; i < pages_->count(); ++i)
        pages_->setTabEnabled(i, browse);
    setGridBackground(colorFromSetting(settings_.BGColor, QColor(0xFF, 0xFF, 0xE1)));
}

void MainForm::setGridBackground(const QColor& color) {
    QPalette pal = grid_->viewport()->palette();
    pal.setColor(QPalette::Base, color);
    grid_->viewport()->setPalette(pal);
    grid_->viewport()->update();
}

// ------------------------------------------------------------ the long-operation frame

int MainForm::progressPercent(std::size_t done, std::size_t total) {
    if (total == 0)
        return 0;
    // Exact integer rounding: q remainder r of done*100/total; a half goes to the even neighbour.
    const unsigned long long scaled = static_cast<unsigned long long>(done) * 100ULL;
    unsigned long long q = scaled / total;
    const unsigned long long r = scaled % total;
    if (2 * r > total || (2 * r == total && (q & 1)))
        ++q;
    return int(q);
}

void MainForm::ShowProgress(ProgressKind kind, const QString& text) {
    switch (kind) {
    case pkStart:
        gaugeCaption_ = text;
        gauge_->setFormat(text.isEmpty() ? QStringLiteral("%p%") : text + QStringLiteral("  %p%"));
        gauge_->setValue(0);
        panel5_->setCurrentWidget(gauge_);
        break;
    case pkEnd:
        gaugeCaption_.clear();
        gauge_->setValue(0);
        textPanel_->clear();
        textPanel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel5_->setCurrentWidget(textPanel_);
        break;
    case pkBusyBarOn: busyBar_->show(); break;
    case pkBusyBarOff: busyBar_->hide(); break;
    }
}

void MainForm::SetProgressPercent(std::size_t done, std::size_t total) {
    gauge_->setValue(progressPercent(done, total));
}

void MainForm::SetStatusText(const QString& text) {
    panel5_->setCurrentWidget(textPanel_);
    textPanel_->setText(text);
}

QString MainForm::countLabelText(std::size_t total, std::size_t columns, std::size_t selected, int selectedRow) {
    if (total == 0)
        return QStringLiteral(" ");
    return QStringLiteral("  %1 x %2 [%3][%4]  ")
        .arg(total)
        .arg(columns)
        .arg(selected)
        .arg(selected == 1 ? selectedRow + 1 : 0);
}

void MainForm::UpdateCountLabel(std::size_t total) {
    const std::size_t selected = grid_->selectedRowCount();
    countLabel_->setText(countLabelText(total, doc_.ColumnCount, selected, grid_->firstSelectedRow()));
    countLabel_->adjustSize();
}

void MainForm::UpdateCountLabel() { UpdateCountLabel(doc_.ColumnCount == 0 ? 0 : doc_.Records.size()); }

void MainForm::SetTimeText(const QString& text) { timeLabel_->setText(text); }

void MainForm::ReportOperationError(bool restoreUndo) {
    MessageBoxes::error(this, QStringLiteral("An Error occurred.\r\n\r\nPlease run [File][Check CSV Files] to see "
                                             "if your file is corrupted,\r\nif corrupted then run [Edit][Repair CSV "
                                             "File]."));
    ShowProgress(pkEnd);
    if (restoreUndo) {
        FreezeGrid();
        doc_.Undo();
        ThawGrid();
    }
    SetUiState(TUiState::Browse);
    UpdateCountLabel();
    while (hourglassDepth_ > 0)
        EndHourglass();
}

void MainForm::ClearErrorList() { errorList_.clear(); }
void MainForm::AddErrorLine(const QString& line) { errorList_ << line; }

void MainForm::ShowErrorList() {
    if (errorList_.isEmpty())
        return;
    // The text form shows the list once it exists; until then a plain read-only window.
    QStringList lines = errorList_;
    lines.prepend(QStringLiteral("Errors found in: ") + QString::fromStdString(doc_.FileName));
    if (!errorDialog_) {
        auto* dialog = new QDialog(this);
        dialog->setWindowTitle("Text Form");
        dialog->resize(640, 400);
        auto* layout = new QVBoxLayout(dialog);
        auto* text = new QPlainTextEdit(dialog);
        text->setObjectName("ErrorListText");
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        layout->addWidget(text);
        errorDialog_ = dialog;
    }
    errorDialog_->findChild<QPlainTextEdit*>("ErrorListText")->setPlainText(lines.join('\n'));
    errorDialog_->show();
    errorDialog_->raise();
}

// A frozen grid is not told about row changes until it thaws. It still
// repaints (a window uncovered during an operation must not show garbage),
// but outside Browse it paints empty rows, so it never reads the records an
// operation is changing.
void MainForm::FreezeGrid() { ++freezeDepth_; }

void MainForm::ThawGrid() {
    if (freezeDepth_ == 0)
        return;
    if (--freezeDepth_ == 0)
        RefreshRows();
}

void MainForm::RefreshRows() {
    // The row count may have changed: reset the model, keeping the scroll position and the current row.
    const int scroll = grid_->verticalScrollBar()->value();
    const int hscroll = grid_->horizontalScrollBar()->value();
    const int current = grid_->currentIndex().row();
    grid_->csvModel()->reset();
    const int rows = grid_->csvModel()->rowCount();
    if (current >= 0 && current < rows)
        grid_->selectionModel()->setCurrentIndex(grid_->csvModel()->index(current, 0), QItemSelectionModel::NoUpdate);
    grid_->verticalScrollBar()->setValue(scroll);
    grid_->horizontalScrollBar()->setValue(hscroll);
}

void MainForm::RefreshColumns() { FinishColumnChange(doc_); }

void MainForm::BeginHourglass() {
    ++hourglassDepth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void MainForm::EndHourglass() {
    if (hourglassDepth_ == 0)
        return;
    --hourglassDepth_;
    QApplication::restoreOverrideCursor();
}

QString MainForm::statusText() const { return textPanel_->text(); }
bool MainForm::gaugeShown() const { return panel5_->currentWidget() == gauge_; }
int MainForm::gaugeValue() const { return gauge_->value(); }
QString MainForm::gaugeCaption() const { return gaugeCaption_; }
bool MainForm::busyBarShown() const { return !busyBar_->isHidden(); }
QString MainForm::countLabel() const { return countLabel_->text(); }
QString MainForm::timeText() const { return timeLabel_->text(); }
QString MainForm::stateText() const { return statePanel_->text(); }
QString MainForm::separatorStatusText() const { return separatorPanel_->text(); }
bool MainForm::modifiedGlyphRed() const { return glyphRed_; }

// ------------------------------------------------------------ the document's window side

std::string MainForm::separatorGroupValue(const std::string&) { return ReadSeparator(); }

void MainForm::separatorSelected(const std::string& separator) { SelectSeparator(separator); }

void MainForm::fileNameChanged(const std::string& name, bool modified) {
    setWindowTitle(QStringLiteral("Rivel ") + QString::fromStdString(name));
    ActRefresh->setEnabled(state_ == TUiState::Browse && name != kNoFile);
    MIRefresh->setEnabled(name != kNoFile);
    glyphRed_ = modified;
    glyph_->setPixmap(statusGlyph(modified));
}

void MainForm::columnsSetUp() {
    UpdateCountLabel(0);
    gridStack_->setCurrentIndex(1);  // "Moment I am busy ..." while the columns are rebuilt
    updateColumnWidthsFromSettings();
    grid_->setShowGrid(settings_.GL);
    refillGoColumnList();
    grid_->scrollToTop();
    if (doc_.ColumnCount > 0 && !doc_.Records.empty()) {
        grid_->selectOnlyRow(0);
        if (grid_->isVisible())
            grid_->setFocus();
    }
    SetUiState(doc_.EmptyFileLoaded || doc_.ColumnCount == 0 ? TUiState::Inactive : TUiState::Browse);
    UpdateCountLabel();
    gridStack_->setCurrentIndex(0);
}

void MainForm::updateColumnWidthsFromSettings() {
    const MainSettings& s = settings_;
    grid_->rebuildColumns(
        [&s](int c) {
            if (s.lcolwidth)
                return std::size_t(c) < s.widths.size() ? s.widths[std::size_t(c)] : 150;
            return s.colwidth;
        },
        s.lsetcolwidth ? s.iCW : 0, s.colwidth);
}

void MainForm::captionsChanged() {
    if (doc_.ColumnCount > 0)
        emit grid_->csvModel()->headerDataChanged(Qt::Horizontal, 0, int(doc_.ColumnCount) - 1);
    refillGoColumnList();
}

// The jump panel's column list and every column picker get the captions.
void MainForm::refillGoColumnList() {
    LBGoColumn->clear();
    for (const std::string& caption : doc_.ColumnCaptions)
        LBGoColumn->addItem(decode(caption));
    for (auto& hook : columnsChanged)
        hook();
}

void MainForm::rowCountChanged() {
    if (freezeDepth_ == 0)
        RefreshRows();
    UpdateCountLabel();
}

void MainForm::undoAvailabilityChanged(bool available) { ActUndo->setEnabled(available); }

void MainForm::UndoCommand() {
    if (state_ != TUiState::Browse)
        return;
    if (!doc_.UndoArmed) {
        MessageBoxes::information(this, QStringLiteral("Nothing to Undo"));
        return;
    }
    SetUiState(TUiState::Working);
    BeginHourglass();
    doc_.Undo();
    UpdateCountLabel();
    EndHourglass();
    SetUiState(TUiState::Browse);
}

// ------------------------------------------------------------ events

bool MainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // Hints go to status panel 5 unless they are shown as pop-up tips.
        if (settings_.showhint && !settings_.hintnormal && !gaugeShown()) {
            const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
            textPanel_->setText(tip.isEmpty() ? QString() : QStringLiteral(" ") + tip);
        }
        return true;
    }
    return QMainWindow::event(event);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease: {
        // The window previews every key: Esc anywhere in it stops a running operation.
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_Escape && widget && widget->window() == this && !key->isAutoRepeat())
            RequestStop();
        if (watched == tree_ && tree_->currentItem())
            onTreeNodeActivated(tree_->currentItem());
        break;
    }
    case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && !(settings_.hintnormal && settings_.showhint))
            return true;
        break;
    }
    case QEvent::Show:
        // A combo box's list opens wide enough for its items.
        if (auto* combo = watched->parent() ? qobject_cast<QComboBox*>(watched->parent()) : nullptr)
            if (combo->window() == this && !combo->property("keepPopupWidth").toBool())
                if (auto* popup = qobject_cast<QWidget*>(watched); popup && popup->isWindow())
                    popup->resize(std::max(popup->width(), popupWidth(combo)), popup->height());
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == jumpSplitter_->handle(1)) {
            togglePanel(jumpSplitter_, 0, 120, 5, 15);
            return true;
        }
        if (watched == toolSplitter_->handle(1)) {
            togglePanel(toolSplitter_, 0, 160, 5, 15);
            return true;
        }
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

int MainForm::popupWidth(const QComboBox* combo) {
    // Without a scroll bar an item needs 5 pixels of room and gets 8; with one, 25 and 25.
    int width = combo->width();
    const QFontMetrics metrics(combo->font());
    const bool scrolls = combo->count() > combo->maxVisibleItems() + 1;
    for (int i = 0; i < combo->count(); ++i) {
        const int text = metrics.horizontalAdvance(combo->itemText(i));
        if (!scrolls && text > width - 5)
            width = text + 8;
        else if (scrolls && text > width - 25)
            width = text + 25;
    }
    return width;
}

void MainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        // Splitter sizes only hold once the splitters have their real width.
        shownOnce_ = true;
        QTimer::singleShot(0, this, [this] {
            const int jump = settings_.splitter001, tree = settings_.splitter002;
            jumpSplitter_->setSizes({jump, std::max(100, jumpSplitter_->width() - jump)});
            toolSplitter_->setSizes({tree, std::max(100, toolSplitter_->width() - tree)});
            ActShowColumnPanel->setChecked(jump > 15);
            ActShowNavPanel->setChecked(tree > 15);
        });
    }
    if (pendingWindowState_ == 2)
        setWindowState(windowState() | Qt::WindowMinimized);
    else if (pendingWindowState_ == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
    pendingWindowState_ = 1;
}

void MainForm::closeEvent(QCloseEvent* event) {
    if (operationRunning(state_)) {
        // An operation owns the records: stop it first, close afterwards.
        RequestStop();
        event->ignore();
        return;
    }
    if (doc_.Modified) {
        const auto answer = MessageBoxes::confirm(this, QStringLiteral("Save your CSV file before exit program?"), {},
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            SaveCommand();
            if (doc_.Modified) {  // the save failed: closing now would lose the changes
                event->ignore();
                return;
            }
        }
    }
    WriteSettingsNow();
    event->accept();
}

void MainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    event->acceptProposedAction();
    DropFiles(paths);
}

}  // namespace rivel::ui
