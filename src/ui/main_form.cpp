// The main window's core: creation in the start-up order, the connections of
// its own commands, and its events (hints, keys, drops, show and close).
#include "ui/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTimer>
#include <QTreeWidget>

#include "core/thread_scheduling.h"
#include "files/locate_settings.h"
#include "operations/rewrite.h"
#include "ui/action_recorder.h"
#include "ui/csv_list_view.h"
#include "ui/history_combo_box.h"
#include "ui/import_wizard.h"
#include "ui/pages/cell_pages.h"
#include "ui/pages/column_pages.h"
#include "ui/pages/xml_page.h"
#include "ui/pages/row_pages.h"
#include "ui/pages/save_page.h"
#include "ui/record_commands.h"
#include "ui/message_boxes.h"
#include "ui/export_window.h"
#include "ui/options_window.h"
#include "ui/resources.h"
#include "ui/text_form.h"
#include "ui/text_form_commands.h"

namespace rivel::ui {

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
    delete textForm_;  // it writes its settings, and reads the window while it does
    textForm_ = nullptr;
    delete takeCentralWidget();
    // Last thing at exit: the portable switch goes to the marker file.
    WritePortableMarker(programFolder_, portable_);
}

void MainForm::init(const MainFormOptions& options) {
    setObjectName("MainForm");
    // The window's thread wakes every few milliseconds while a long operation's
    // workers hold every core: it runs at once instead of at the next tick.
    AskForShortTimeSlices();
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
    connect(ActOptions, &QAction::triggered, this, [this] { TOptionForm(*this).exec(); });
    connect(ActExport, &QAction::triggered, this, [this] {
        if (state_ == TUiState::Browse)
            ExportWindow(*this).exec();
    });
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
    // Rows are shown in Browse, and while a load shows its first records.
    grid_->csvModel()->setRowsShown(
        [this] { return state_ == TUiState::Browse || (loading_ && state_ == TUiState::Loading); });
    connect(grid_, &CSVListView::editRequested, ActEditRecord, &QAction::trigger);
    connect(grid_, &CSVListView::deleteRequested, ActDeleteRecords, &QAction::trigger);
    connect(grid_, &CSVListView::insertRequested, ActInsertRecord, &QAction::trigger);
    connect(grid_, &CSVListView::copyRequested, ActCopyRecords, &QAction::trigger);
    connect(grid_, &CSVListView::pasteRequested, ActPasteAtCursor, &QAction::trigger);
    connect(grid_, &CSVListView::aboutRequested, ActAbout, &QAction::trigger);
    connect(grid_, &CSVListView::keyReleasedInBrowse, this, [this] { UpdateCountLabel(); });
    connect(grid_, &CSVListView::leftButtonReleased, this, [this] { UpdateCountLabel(); });

    // 9. Not modified, nothing to undo; the column-name box.
    doc_.Modified = false;
    ActUndo->setEnabled(doc_.UndoArmed);
    if (CBColName->count() == 0)
        CBColName->addItem("Column");
    CBColName->setCurrentText(QString::fromStdString(settings_.cColNameIndex));
    LColName->setEnabled(!doc_.UseStartRowAsCaptions);
    CBColName->setEnabled(!doc_.UseStartRowAsCaptions);
    UpdateCountLabel(0);
    creating_ = false;

    // Record commands, recent files (before any file is opened: they are added to the list).
    records_ = new RecordCommands(*this);
    if (auto* names = qobject_cast<THistoryComboBox*>(CBColName)) {
        bindHistoryBox(names, "Column_name", "Hist", 20);
        names->ShowText = true;
        names->LoadHistory();
        if (!settings_.cColNameIndex.empty())  // the window's own setting is read after the histories
            names->setCurrentText(QString::fromStdString(settings_.cColNameIndex));
    }
    // The text form, and the commands that show things in it.
    textForm_ = new TextForm(*this);
    installTextFormCommands(*this);
    // The column pages and pickers (they refill at every column set-up).
    installColumnPages(*this);
    // The XML page, and the import wizard (created when opened, freed when closed).
    installXmlPage(*this);
    connect(ActImportText, &QAction::triggered, this, [this] {
        if (state_ == TUiState::Browse || state_ == TUiState::Inactive)
            ImportWizard(*this).exec();
    });
    // The cell text pages, the date group, fixed-length output (they use the pickers).
    installCellPages(*this);
    // Filter, duplicates, sorts, searches and jumps.
    installRowPages(*this);
    // Save selection, append and merge.
    installSavePage(*this);
    // Every command that changes the document goes to the action log as a rivel-cli line.
    installActionRecorder(*this);

    if (!options.openFilesWhenShown)
        openStartFiles();
}

void MainForm::openStartFiles() {
    // 10. The file named on the command line.
    if (!options_.commandLineFile.isEmpty()) {
        const QString full = QFileInfo(options_.commandLineFile).absoluteFilePath();
        resetStartRow();
        LoadFile(full, true);
    }
    // 12. The last used file, when asked for (a file opened from the command line stays as it is).
    if (settings_.ULUSF && !doc_.isOpen() && !settings_.LastUsedFile.empty() &&
        settings_.LastUsedFile != kNoFile && QFileInfo::exists(QString::fromStdString(settings_.LastUsedFile)))
        LoadFile(QString::fromStdString(settings_.LastUsedFile), true);
}

void MainForm::bindHistoryBox(THistoryComboBox* box, const QString& section, const QString& prefix, int maxLength) {
    box->bind(&records_->historyFile(), section, prefix, maxLength);
}

QString MainForm::iniPath() const { return QString::fromStdString(iniFile_); }
QString MainForm::historyPath() const { return QString::fromStdString(historyFile_); }
QString MainForm::iniFolder() const { return QString::fromStdString(iniFolder_); }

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
    // A box of 100 000 column captions would take seconds to measure: its
    // first items stand for the rest.
    const int measured = std::min(combo->count(), kPopupItemsMeasured);
    for (int i = 0; i < measured; ++i) {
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
        // An operation owns the records: stop it first, close afterwards (a load closes by itself).
        closeAfterLoad_ = loading_ != nullptr;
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
