#pragma once
// The main window: toolbar, grid with its jump panel and info strip, the tool
// panel (navigation tree and eleven task pages), status bar, menus, and the
// long-operation frame every command runs in.
//
// It owns the one document and the main window's settings. Other parts of
// the program hang their commands on its actions (public members named as the
// commands) and their controls on its pages; they run operations through the
// frame (SetUiState, ShowProgress, ... or the OperationFrame helper in
// ui/ui_context.h) and ask the user only through MessageBoxes.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/document.h"
#include "files/load.h"
#include "files/save.h"
#include "files/settings.h"
#include "ui/file_dialogs.h"
#include "ui/ui_state.h"

class QAction;
class QColor;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rivel {
class ProgressiveLoad;
}

namespace rivel::ui {

class CSVListView;
class RecordCommands;
class THistoryComboBox;
class TextForm;

enum ProgressKind { pkStart, pkEnd, pkBusyBarOn, pkBusyBarOff };

// Where the program keeps its files; tests point these at a temporary folder.
struct MainFormOptions {
    // Empty: SettingsPaths::fromEnvironment() (XDG folders, the program's folder).
    std::string programFolder;
    QString commandLineFile;
    // The file named on the command line and the last used file are opened by
    // openStartFiles() once the window is shown (so a large file shows its first
    // records at once) instead of while the window is made.
    bool openFilesWhenShown = false;
};

class MainForm : public QMainWindow, public DocumentObserver {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
    explicit MainForm(const MainFormOptions& options, QWidget* parent = nullptr);
    ~MainForm() override;
    // Opens the file named on the command line, else the last used file when
    // the settings ask for it.
    void openStartFiles();

    // --- what the rest of the program uses ---
    CsvDocument& document() { return doc_; }
    const MainSettings& settings() const { return settings_; }
    MainSettings& settings() { return settings_; }
    QString iniPath() const;      // the settings file
    QString historyPath() const;  // the history file beside it
    QString iniFolder() const;    // with a trailing slash
    bool portable() const { return portable_; }
    CSVListView* grid() const { return grid_; }
    // The record commands, the recent-files lists, the new-file and about windows.
    RecordCommands* recordCommands() const { return records_; }
    // The text form: error lists, the check report, texts with a title, the file's text.
    TextForm* textForm() const { return textForm_; }
    QTabWidget* taskPages() const { return pages_; }
    // The content widget of task page `index` (the tab itself is a scroll area around it).
    QWidget* taskPage(int index) const;
    QTreeWidget* navigationTree() const { return tree_; }
    // Puts `content` on the task page with tab caption `caption` (a new page
    // when no page has it). Groups on a page carry their navigation group
    // number in the dynamic property "tag" (QGroupBox::setProperty("tag", n)).
    void addTaskPage(QWidget* content, const QString& caption);
    // Binds a history box of this window to the history file (rivel.dat beside
    // the settings file) under `section`; the window saves it when it closes.
    // The owner loads it (LoadHistory) once it has its start entries.
    void bindHistoryBox(THistoryComboBox* box, const QString& section, const QString& prefix, int maxLength);
    // A control (QWidget or QAction) enabled only in Browse, like the built-in ones.
    void addBrowseOnly(QObject* control);

    // --- UI state and the long-operation frame ---
    TUiState uiState() const { return state_; }
    void SetUiState(TUiState state);
    // An operation's frame is open (OperationFrame): the columns set up again
    // keep the frame's state, which the frame's end turns into Browse.
    void BeginOperationFrame() { ++frameDepth_; }
    void EndOperationFrame() {
        if (frameDepth_ > 0)
            --frameDepth_;
    }
    void ShowProgress(ProgressKind kind, const QString& text = {});
    void SetProgressPercent(std::size_t done, std::size_t total);
    // done / total x 100, rounded to the nearest integer, halves to the even neighbour.
    static int progressPercent(std::size_t done, std::size_t total);
    void SetStatusText(const QString& text);
    bool StopRequested() const { return stop_; }
    void ClearStop() { stop_ = false; }
    void RequestStop() { stop_ = true; }
    // With `total` 0 a single space, else "  total x columns [selected][row]  ".
    void UpdateCountLabel(std::size_t total);
    void UpdateCountLabel();  // with the record count
    static QString countLabelText(std::size_t total, std::size_t columns, std::size_t selected, int selectedRow);
    void SetTimeText(const QString& text);
    void ReportOperationError(bool restoreUndo);
    // The error list lives in the text form (textForm()).
    void ClearErrorList();
    void AddErrorLine(const QString& line);
    // Shows the error list (with "Errors found in: " and the file name first) when it has lines.
    void ShowErrorList();
    QStringList errorList() const;
    // The grid stops repainting / is told the new record count and repaints.
    void FreezeGrid();
    void ThawGrid();
    // The records changed (count or texts): the grid shows them again.
    void RefreshRows();
    // The column structure changed: SetUpColumns with Records[0], grid in sync.
    void RefreshColumns();
    // The wait cursor; EndHourglass undoes one BeginHourglass (extra calls do nothing).
    void BeginHourglass();
    void EndHourglass();

    // What status panel 5 and the gauge show (for tests and other windows).
    QString statusText() const;
    bool gaugeShown() const;
    int gaugeValue() const;
    QString gaugeCaption() const;
    bool busyBarShown() const;
    QString countLabel() const;
    QString timeText() const;
    QString stateText() const;
    QString separatorStatusText() const;
    bool modifiedGlyphRed() const;

    // --- file commands ---
    // "Save changes?" when modified; Yes runs the Save command. The caller goes on either way.
    bool AskSaveChanges();
    void SaveCommand();
    void SaveAsCommand(LineEnd lineEnd = LineEnd::Normal);
    // Loads `path` into the document with the window's side (messages, grid, titles, time).
    LoadOutcome LoadFile(const QString& path, bool detect);
    // What a shown window's load reads the file with (tests slow it down or make it fail); ::read when empty.
    std::function<long(int fd, void* buffer, std::size_t size)> loadReadCall;
    void OpenFile(const QString& path);  // the open command after its dialog
    void RefreshCommand(bool ask = true);
    void CloseFileCommand();
    // Undo (Browse only): "Nothing to Undo" when there is no undo copy.
    void UndoCommand();
    // A list of dropped files (local paths), with the drop rules.
    void DropFiles(const QStringList& paths);
    void CopyFileToClipboard();
    // Tab-separated text of the grid, CR LF after every line.
    QString clipboardText() const;
    void SaveColumnWidths(bool tell);
    // Every column to the default width (colwidth), in Browse only.
    void ResetColumnWidths();
    // Applies the grid's settings again (fonts, colours, grid lines, alternate
    // rows, the character set and its box), after the options window changed them.
    void ApplyGridSettings();
    void AutoSizeCols();
    // The task pages' tab look from the settings (TStyle).
    void applyTabLook();
    void SelectSeparator(const std::string& separator);
    std::string ReadSeparator() const;
    void setDetectSeparator(bool on);

    // Hooks others hang their part of a command on.
    // A file to add to the recent-files list (open, recent folder, save as).
    std::vector<std::function<void(const QString&)>> addRecentFile;
    // Before an open replaces the records (the list of copied records is cleared here).
    std::vector<std::function<void()>> beforeFileChange;
    // After the columns were set up or re-captioned, and after a close (RefillColumnPickers).
    std::vector<std::function<void()>> columnsChanged;
    // After a file loaded successfully (open, refresh, drop, command line).
    std::vector<std::function<void()>> fileLoaded;
    // After a close (the kept check report, the text form, the fixed-length panel are emptied).
    std::vector<std::function<void()>> fileClosed;
    // After the document was written to a file (save, save as): it is that file now.
    std::vector<std::function<void()>> fileSaved;
    // After Undo put the undo copy back.
    std::vector<std::function<void()>> undone;
    // At exit, before the window's keys are written (history boxes save their entries).
    std::vector<std::function<void(IniFile&)>> writingSettings;
    // The XML export's encoding names, read and replaced by the options window.
    std::function<QStringList()> xmlEncodings;
    std::function<void(const QStringList&)> setXmlEncodings;
    // Answers the open and save dialogs instead of showing them (tests): gets the
    // dialog's title and initial path, returns the chosen file or "" for Cancel.
    FileDialogHook fileDialogHook;
    // The application title: "Rivel", or "Rivel: " and the file (lFilenameVisTaskbar).
    QString applicationTitle() const { return appTitle_; }
    // Answers the encoding choice of "Save as" in its place (tests): gets the names
    // offered and the preselected index, returns the chosen index.
    std::function<int(const QStringList& names, int current)> saveEncodingHook;
    // Reads the open file again in `encoding` (a code page, or UTF-8) and remembers
    // the choice for the file in the recent-files list. Browse only; the records
    // are read again, so a modified document asks to be saved first.
    void ReopenInEncoding(const FileEncoding& encoding);
    // The status bar's encoding panel and the offer made for a file that is not
    // valid UTF-8 ("" when none is shown).
    QString encodingStatusText() const;
    QString encodingOfferText() const;
    // The encoding records are shown in.
    QString decode(std::string_view bytes) const;
    std::string encode(const QString& text) const;

    // --- actions (captions, hints and shortcuts as the menus show them) ---
    QAction* ActNewFile;
    QAction* ActOpenFile;
    QAction* ActSaveFile;
    QAction* ActSaveAsFile;
    QAction* ActRefresh;        // toolbar and tool menu: Browse only
    QAction* MIRefresh;         // File menu: enabled while a file name is set
    QAction* ActCloseFile;
    QAction* ActOpenCurrentFile;
    QAction* ActEditor;
    QAction* ActCheckFile;
    QAction* ActRepairFile;
    QAction* ActImportText;
    QAction* ActExport;
    QAction* ActFont;
    QAction* ActColSearch;
    QAction* ActGoRow;
    QAction* ActOptions;
    QAction* ActAutoSizeCols;
    QAction* ActHelp;
    QAction* ActExit;
    QAction* ActStop;
    QAction* ActUndo;
    QAction* ActCellEdit;       // checkable: toolbar, Tools and grid menu
    QAction* ActDetectSep;      // checkable: toolbar and "Get Sep Automaticly"
    QAction* ActColumnSort;     // checkable: "Column sort on/off"
    QAction* ActPortable;       // checkable
    QAction* ActViewIniPath;
    QAction* ActShowSpecialPaths;
    QAction* ActShowTabs;       // "TABs", checkable
    QAction* ActShowColumnPanel;
    QAction* ActShowNavPanel;
    QAction* ActAbout;
    QAction* ActSaveFixed;          // "Save with Fixed Length ..."
    QAction* ActSaveFixedCurrent;   // "Save with Fixed Length  (current File values) ..."
    QAction* ActAppendFile;
    QAction* ActMergeFile;
    QAction* ActSaveUnix;
    QAction* ActSaveMac;
    QAction* ActSaveDos;
    QAction* ActEditRecord;
    QAction* ActAddRecord;
    QAction* ActInsertRecord;
    QAction* ActDeleteRecords;
    QAction* ActCopyRecords;
    QAction* ActPasteAtCursor;
    QAction* ActPasteBelow;
    QAction* ActCopyFileToClipboard;
    QAction* ActGlobalSort;
    QAction* ActOemToAnsi;
    QAction* ActAnsiToOem;
    QAction* ActColumnSearchHidden;  // Edit menu, hidden, Ctrl+F
    QAction* ActRemoveBlankLines;
    QAction* ActRemoveLeadingSpaces;
    QAction* ActRemoveTrailingSpaces;
    QAction* ActRemoveBothSpaces;
    QAction* ActMoveToTop;
    QAction* ActMoveToBottom;
    QAction* ActDeleteFiltered;
    QAction* ActAddColumn;
    QAction* ActDeleteSelectedColumns;
    QAction* ActColumnSearchGrid;  // grid menu "Column Search ..."
    QAction* ActSaveColumnWidths;
    QAction* ActGoToLine;

    // --- menus ---
    QMenu* fileMenu;
    QMenu* mruFilesMenu;    // "MRU Files"
    QMenu* mruFoldersMenu;  // "MRU Folders"
    QMenu* editMenu;
    QMenu* viewMenu;
    QMenu* toolsMenu;
    QMenu* helpMenu;
    QMenu* gridMenu;
    QMenu* toolMenu;        // on the task pages, the status bar and the info strip
    QMenu* openDropDown;    // recent files on the toolbar's open button
    QMenu* saveDropDown;

    // --- controls of page 0 ---
    QGroupBox* GBSeparator;
    QRadioButton* RBComma;
    QRadioButton* RBSemicolon;
    QRadioButton* RBTab;
    QRadioButton* RBPipe;
    QRadioButton* RBOther;
    QLineEdit* EditOther;
    QGroupBox* GBStartRow;
    QSpinBox* SpinStartRow;
    QCheckBox* CBKeepStartRow;   // "Use Value at every File"
    QCheckBox* CBUseFirstRow;    // "Use Start Row as Column Captions"
    QLabel* LColName;            // "New Column Name:"
    QComboBox* CBColName;
    QGroupBox* GBEditItem;
    QPushButton* BtnEdit;
    QPushButton* BtnInsert;
    QPushButton* BtnAdd;
    QPushButton* BtnDelete;
    QGroupBox* GBEditDate;
    QPushButton* BtnNewColumnOrder;  // "Set New Column Order"
    QListWidget* LBGoColumn;         // "Go to Column" list of the jump panel
    QLineEdit* EditGoLine;           // "Go to Line" box
    QLabel* countLabelWidget() const { return countLabel_; }
    QLabel* timeLabelWidget() const { return timeLabel_; }
    QPushButton* plusButton() const { return plusButton_; }
    QWidget* toolPanel() const { return toolPanel_; }
    QWidget* jumpPanel() const { return jumpPanel_; }
    QToolBar* toolBar() const { return toolBar_; }
    // The width a combo box's list opens with: wide enough for its items (a box
    // with the property "keepPopupWidth" set keeps its own).
    // Only the first kPopupItemsMeasured items are measured.
    static int popupWidth(const QComboBox* combo);
    static constexpr int kPopupItemsMeasured = 1000;
    // Whether a group's caption is shown bold (the navigation tree's mark).
    static bool groupCaptionBold(const QGroupBox* group);

    // --- DocumentObserver ---
    std::string separatorGroupValue(const std::string& chosen) override;
    void separatorSelected(const std::string& separator) override;
    void fileNameChanged(const std::string& name, bool modified) override;
    void columnsSetUp() override;
    void captionsChanged() override;
    void rowCountChanged() override;
    void undoAvailabilityChanged(bool available) override;

    // Writes the window's settings (the exit order); closeEvent runs it.
    void WriteSettingsNow();
    // True while the window is being created (handlers of the start-row box,
    // the captions check box and Portable do nothing).
    bool creating() const { return creating_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void init(const MainFormOptions& options);
    // main_form_layout.cpp
    void createActions();
    void createMenus();
    void createToolBar();
    void createCentral();
    // main_form_pages.cpp
    void createTaskPages();
    QWidget* createPage0();
    void createNavigationTree();
    void createStatusBar();
    void onTreeNodeActivated(QTreeWidgetItem* item);
    void onPageChanged(int index);
    void togglePanel(QSplitter* splitter, int index, int open, int closed, int collapsedAbove);
    // main_form_settings.cpp
    void locateSettings(bool portable);
    void readWindowSettings();
    void togglePortable();
    void showIniPath();
    void showSpecialPaths();
    void chooseFont();
    void applyCharSet(int index);
    // main_form_encoding.cpp
    void createEncodingPanel();
    // The grid shows records in UTF-8 when the file was decoded to it, else in the character set.
    void applyDisplayEncoding();
    void updateEncodingPanel();
    // After a load: a file that is not valid UTF-8, shown as UTF-8, gets the offer of a code page.
    void offerCodePageIfInvalid();
    // The encoding remembered for `path`, if any.
    std::optional<FileEncoding> rememberedEncoding(const QString& path) const;
    // Save as: the encoding to write in (the file's own by default), asked with the
    // file name; false when the user cancelled over characters the encoding cannot hold.
    bool confirmSaveEncoding(const FileEncoding& target);
    void applyGridLook();
    void showHelp();
    // main_form_file.cpp
    void openCommand();
    void saveAsDialog(LineEnd lineEnd);
    void showSaveResult(const SaveResult& result, LineEnd lineEnd, const std::string& path);
    // Saves the document to `path`; true when it was written.
    bool saveTo(const std::string& path, LineEnd lineEnd, bool force = false);
    bool saveRefused(SaveOutcome outcome, const std::string& path, LineEnd lineEnd);
    // The open or save dialog with its memory (or the test's hook); "" for Cancel.
    QString chooseRememberedFile(bool save, const QString& title, const DialogMemoryKeys& keys,
                                 FileDialogChoice* choice = nullptr);
    void startRowChanged(int value);
    void useFirstRowClicked();
    void separatorButtonClicked();
    void resetStartRow();
    void refillGoColumnList();
    void setGridBackground(const QColor& color);
    void updateColumnWidthsFromSettings();
    void setApplicationTitle();

    MainFormOptions options_;
    QString appTitle_ = QStringLiteral("Rivel");
    CsvDocument doc_;
    MainSettings settings_;
    std::string iniFile_, historyFile_, iniFolder_, programFolder_;
    bool portable_ = false;
    bool creating_ = true;
    TUiState state_ = TUiState::Inactive;
    bool stop_ = false;
    // The load running while its first records are shown, and what the user
    // asked for meanwhile (another file, closing the window): done once it stopped.
    ProgressiveLoad* loading_ = nullptr;
    QString openAfterLoad_;
    bool closeAfterLoad_ = false;
    std::optional<bool> loadedUtf8Valid_;  // what the last load found, for the file-loaded hooks
    // The load of a shown window: nullopt when it was stopped.
    std::optional<LoadResult> loadShowingFirstRecords(const QString& path, bool detect);
    int freezeDepth_ = 0;
    int frameDepth_ = 0;
    int hourglassDepth_ = 0;
    int pendingWindowState_ = 1;
    bool shownOnce_ = false;
    std::vector<QPointer<QObject>> browseOnly_;

    CSVListView* grid_ = nullptr;
    QStackedWidget* gridStack_ = nullptr;
    QSplitter* jumpSplitter_ = nullptr;
    QSplitter* toolSplitter_ = nullptr;
    QWidget* jumpPanel_ = nullptr;
    QWidget* infoStrip_ = nullptr;
    QWidget* toolPanel_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTreeWidgetItem* boldNode_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QComboBox* charSetBox_ = nullptr;
    QAction* charSetBoxAction_ = nullptr;
    QAction* stopToolAction_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QPushButton* plusButton_ = nullptr;
    QLabel* glyph_ = nullptr;
    QLabel* statePanel_ = nullptr;
    QProgressBar* busyBar_ = nullptr;
    QLabel* separatorPanel_ = nullptr;
    QToolButton* encodingPanel_ = nullptr;
    QPushButton* encodingOffer_ = nullptr;
    QLabel* portablePanel_ = nullptr;
    QStackedWidget* panel5_ = nullptr;
    QLabel* textPanel_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QString gaugeCaption_;
    bool glyphRed_ = false;
    std::vector<QAction*> gridMirrors_;
    RecordCommands* records_ = nullptr;
    TextForm* textForm_ = nullptr;
};

}  // namespace rivel::ui
