// Building the main window's widgets: actions, menus, toolbar, the grid area,
// the tool panel with its navigation tree and pages, and the status bar.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/resources.h"

namespace rivel::ui {

namespace {

// The hint becomes both the tool tip and the status tip. An empty hint or shortcut leaves the
// action's defaults.
QAction* makeAction(QObject* parent, const QString& caption, const QString& hint = {},
                    const QKeySequence& shortcut = {}) {
    auto* action = new QAction(caption, parent);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// A menu entry with its own caption that runs `target` and follows its enabled state.
QAction* mirrorAction(QObject* parent, QAction* target, const QString& caption) {
    // The mirror has its own caption, but triggering it calls target->trigger, so the target's
    // connections run and a checkable target toggles.
    auto* mirror = new QAction(caption, parent);
    // Copied once at creation, since changed only fires on later changes.
    mirror->setEnabled(target->isEnabled());
    QObject::connect(mirror, &QAction::triggered, target, &QAction::trigger);
    // The mirror is the connection's context, so the link ends when the mirror is destroyed. Both
    // the enabled state and the visibility follow the target.
    QObject::connect(target, &QAction::changed, mirror, [mirror, target] {
        mirror->setEnabled(target->isEnabled());
        mirror->setVisible(target->isVisible());
    });
    return mirror;
}

}  // namespace

// Every action is parented to the form, and one action can sit in several menus and the toolbar,
// so a state change shows everywhere it appears.
void MainForm::createActions() {
    ActNewFile = makeAction(this, "New ...", "Create a new CSV file Ctrl+N", QKeySequence("Ctrl+N"));
    ActOpenFile = makeAction(this, "Open ...", "Open a CSV File", QKeySequence("Ctrl+O"));
    ActSaveFile = makeAction(this, "Save", "Save current CSV file Ctrl+S", QKeySequence("Ctrl+S"));
    ActSaveAsFile =
        makeAction(this, "Save as ...", "Save current CSV file with an other name", QKeySequence("Ctrl+Shift+S"));
    ActRefresh = makeAction(this, "Refresh");
    // A separate File menu Refresh: fileNameChanged enables it for any open file, while ActRefresh
    // also needs Browse.
    MIRefresh = makeAction(this, "Refresh");
    ActCloseFile = makeAction(this, "Close", "Close current File", QKeySequence("Ctrl+F4"));
    ActOpenCurrentFile = makeAction(this, "Open current File in Text Editor ...", {}, QKeySequence("Ctrl+Shift+O"));
    ActEditor = makeAction(this, "Editor", "Open Text Editor");
    ActCheckFile = makeAction(this, "Check CSV File", "Check current CSV file");
    ActRepairFile = makeAction(this, "Repair CSV File", "Repair current CSV file");
    ActImportText = makeAction(this, "Import Text ...");
    ActExport = makeAction(this, "Export ...", "Export csv ...");
    ActFont = makeAction(this, "Font", "Select Font for List View");
    ActColSearch = makeAction(this, "Column Serach", "Column Search");
    ActGoRow = makeAction(this, "Go to Row", "go to row");
    ActOptions = makeAction(this, "Options");
    ActAutoSizeCols = makeAction(this, "AutoSize Columns", "Auto size Column Widths");
    ActHelp = makeAction(this, "Help", "Activate Help File");
    ActExit = makeAction(this, "Exit", {}, QKeySequence("Alt+Q"));
    ActStop = makeAction(this, "Stop", "Stop");
    ActUndo = makeAction(this, "Undo", "Undo last Change");
    ActCellEdit = makeAction(this, "Cell Edit", "Cell Edit");
    ActCellEdit->setCheckable(true);
    ActDetectSep = makeAction(this, "Get Sep Automaticly", "Select Separator automaticly");
    ActDetectSep->setCheckable(true);
    ActColumnSort = makeAction(this, "Column sort", "Column sort on/off");
    ActColumnSort->setCheckable(true);
    ActPortable = makeAction(this, "Portable");
    ActPortable->setCheckable(true);
    ActViewIniPath = makeAction(this, "View Path for Rivel-Ini Files");
    ActShowSpecialPaths = makeAction(this, "Show Special Paths");
    ActShowTabs = makeAction(this, "TABs");
    ActShowTabs->setCheckable(true);
    ActShowColumnPanel = makeAction(this, "Show Column Panel");
    ActShowColumnPanel->setCheckable(true);
    ActShowNavPanel = makeAction(this, "Show Navigation Panel");
    ActShowNavPanel->setCheckable(true);
    ActAbout = makeAction(this, "About ...");
    ActSaveFixed = makeAction(this, "Save with Fixed Length ...");
    ActSaveFixedCurrent = makeAction(this, "Save with Fixed Length  (current File values) ...");
    ActAppendFile = makeAction(this, "Append File");
    ActMergeFile = makeAction(this, "Merge File");
    ActSaveUnix = makeAction(this, "Save in UNIX Format ...");
    ActSaveMac = makeAction(this, "save file in MAC format");
    ActSaveDos = makeAction(this, "save file in DOS format");
    ActEditRecord = makeAction(this, "Edit Record ...", "edit current record");
    ActAddRecord = makeAction(this, "Add Record ...", "add  record at end of list");
    ActInsertRecord = makeAction(this, "Insert Record ...", "insert record at current cursor position");
    ActDeleteRecords = makeAction(this, "Delete Record(s)", "delete selected record(s)");
    ActCopyRecords = makeAction(this, "Copy Selected Record(s) ");
    ActPasteAtCursor = makeAction(this, "Paste Record(s) at Cursor Pos");
    ActPasteBelow = makeAction(this, "Paste Record(s) Below Cursor Pos");
    ActCopyFileToClipboard = makeAction(this, "Copy CSV File to Clipboard");
    ActGlobalSort = makeAction(this, "Global Sort");
    ActOemToAnsi = makeAction(this, "OEM -> ANSI");
    ActAnsiToOem = makeAction(this, "ANSI -> OEM");
    // Kept hidden; it is added to the Edit menu in createMenus.
    ActColumnSearchHidden = makeAction(this, "Column Search", {}, QKeySequence("Ctrl+F"));
    ActColumnSearchHidden->setVisible(false);
    ActRemoveBlankLines = makeAction(this, "Remove Blank Lines");
    ActRemoveLeadingSpaces = makeAction(this, "Remove Leading Spaces");
    ActRemoveTrailingSpaces = makeAction(this, "Remove Trailing Spaces");
    ActRemoveBothSpaces = makeAction(this, "Remove Leading and Trailing Spaces");
    ActMoveToTop = makeAction(this, "Move selected Item(s) to Top");
    ActMoveToBottom = makeAction(this, "Move selected Item(s) to Bottom");
    ActDeleteFiltered = makeAction(this, "Delete Filtered Items");
    ActAddColumn = makeAction(this, "Add Column");
    ActDeleteSelectedColumns = makeAction(this, "Delete Selected Columns");
    ActColumnSearchGrid = makeAction(this, "Column Search ...");
    ActSaveColumnWidths = makeAction(this, "Save Column Widths");
    ActGoToLine = makeAction(this, "Go to Line");

    // Only the actions in this table get an icon. The others show their caption wherever they are
    // placed.
    const struct {
        QAction* action;
        Icon icon;
    } icons[] = {
        {ActNewFile, Icon::New},         {ActOpenFile, Icon::Open},      {ActSaveFile, Icon::Save},
        {ActSaveAsFile, Icon::SaveAs},   {ActUndo, Icon::Undo},          {ActRefresh, Icon::Refresh},
        {ActCheckFile, Icon::Check},     {ActRepairFile, Icon::Repair},  {ActEditor, Icon::Editor},
        {ActExport, Icon::Export},       {ActCloseFile, Icon::Close},    {ActFont, Icon::Font},
        {ActColSearch, Icon::Search},    {ActColumnSort, Icon::Sort},    {ActGoRow, Icon::GoRow},
        {ActCellEdit, Icon::CellEdit},   {ActOptions, Icon::Options},    {ActDetectSep, Icon::DetectSep},
        {ActAutoSizeCols, Icon::SizeColumns}, {ActHelp, Icon::Help},     {ActStop, Icon::Stop},
        {ActExit, Icon::Exit},
    };
    // Each listed action gets the icon that makeIcon builds for its Icon value.
    for (const auto& entry : icons)
        entry.action->setIcon(makeIcon(entry.icon));
}

void MainForm::createMenus() {
    fileMenu = menuBar()->addMenu("&File");
    fileMenu->addAction(ActNewFile);
    fileMenu->addAction(ActOpenFile);
    mruFilesMenu = fileMenu->addMenu("MRU Files");
    mruFoldersMenu = fileMenu->addMenu("MRU Folders");
    fileMenu->addAction(MIRefresh);
    fileMenu->addSeparator();
    fileMenu->addAction(ActOpenCurrentFile);
    fileMenu->addSeparator();
    fileMenu->addAction(ActSaveFile);
    fileMenu->addAction(ActSaveAsFile);
    fileMenu->addAction(ActSaveFixed);
    fileMenu->addAction(ActSaveFixedCurrent);
    fileMenu->addSeparator();
    fileMenu->addAction(ActAppendFile);
    fileMenu->addAction(ActMergeFile);
    fileMenu->addSeparator();
    fileMenu->addAction(ActSaveUnix);
    fileMenu->addSeparator();
    fileMenu->addAction(ActCloseFile);
    fileMenu->addSeparator();
    fileMenu->addAction(ActImportText);
    fileMenu->addAction(ActExport);
    fileMenu->addSeparator();
    fileMenu->addSeparator();
    fileMenu->addAction(ActExit);
    // Run each time the File menu opens. Exactly one of the two fixed-length saves is visible,
    // chosen by FixedLengthOrigin. ActSaveFixed also sits in the tool menu and the save drop-down,
    // and its visibility changes only here.
    connect(fileMenu, &QMenu::aboutToShow, this, [this] {
        ActSaveFixedCurrent->setVisible(doc_.FixedLengthOrigin);
        ActSaveFixed->setVisible(!doc_.FixedLengthOrigin);
        MIRefresh->setEnabled(doc_.isOpen());
    });

    editMenu = menuBar()->addMenu("&Edit");
    editMenu->addAction(ActUndo);
    editMenu->addSeparator();
    for (QAction* a : {ActEditRecord, ActAddRecord, ActInsertRecord, ActDeleteRecords, ActCopyRecords,
                       ActPasteAtCursor, ActPasteBelow, ActCopyFileToClipboard})
        editMenu->addAction(a);
    editMenu->addSeparator();
    editMenu->addAction(ActGlobalSort);
    editMenu->addSeparator();
    editMenu->addAction(ActOemToAnsi);
    editMenu->addAction(ActAnsiToOem);
    editMenu->addAction(ActColumnSearchHidden);
    editMenu->addSeparator();
    for (QAction* a : {ActRemoveBlankLines, ActRemoveLeadingSpaces, ActRemoveTrailingSpaces, ActRemoveBothSpaces})
        editMenu->addAction(a);
    editMenu->addSeparator();

    viewMenu = menuBar()->addMenu("View");
    for (QAction* a : {ActShowTabs, ActShowColumnPanel, ActShowNavPanel, ActFont})
        viewMenu->addAction(a);

    toolsMenu = menuBar()->addMenu("Tools");
    toolsMenu->addAction(ActOptions);
    toolsMenu->addAction(ActPortable);
    toolsMenu->addAction(ActViewIniPath);
    toolsMenu->addAction(ActShowSpecialPaths);
    toolsMenu->addSeparator();
    toolsMenu->addAction(ActCellEdit);
    toolsMenu->addAction(ActDetectSep);
    toolsMenu->addSeparator();
    for (QAction* a : {ActEditor, ActCheckFile, ActRepairFile})
        toolsMenu->addAction(a);
    toolsMenu->addSeparator();
    toolsMenu->addAction(ActAutoSizeCols);

    helpMenu = menuBar()->addMenu("&Help");
    helpMenu->addAction(ActHelp);
    helpMenu->addAction(ActAbout);

    // The grid's context menu. createCentral hands it to the grid, so createMenus has to run
    // first.
    gridMenu = new QMenu(this);
    gridMenu->addAction(ActUndo);
    gridMenu->addSeparator();
    gridMenu->addAction(ActMoveToTop);
    gridMenu->addAction(ActMoveToBottom);
    gridMenu->addSeparator();
    for (QAction* a : {ActEditRecord, ActInsertRecord, ActAddRecord, ActDeleteRecords, ActDeleteFiltered})
        gridMenu->addAction(a);
    // Mirrors give these two entries their own captions in the grid menu while they still follow
    // the Edit menu's actions.
    gridMenu->addAction(mirrorAction(this, ActCopyRecords, "Copy Selected Record(s)"));
    gridMenu->addAction(ActPasteAtCursor);
    gridMenu->addAction(mirrorAction(this, ActPasteBelow, "Paste Record(s) below Cursor Pos"));
    gridMenu->addAction(ActCopyFileToClipboard);
    gridMenu->addSeparator();
    for (QAction* a : {ActAddColumn, ActDeleteSelectedColumns, ActColumnSearchGrid})
        gridMenu->addAction(a);
    gridMenu->addSeparator();
    gridMenu->addAction(ActSaveColumnWidths);
    gridMenu->addAction(ActGoToLine);
    gridMenu->addSeparator();
    gridMenu->addAction(ActCellEdit);

    // Shown by the context menus of the info strip, the task pages and the status bar.
    toolMenu = new QMenu(this);
    for (QAction* a : {ActNewFile, ActOpenFile, ActRefresh})
        toolMenu->addAction(a);
    toolMenu->addSeparator();
    for (QAction* a : {ActSaveFile, ActSaveAsFile, ActSaveFixed})
        toolMenu->addAction(a);
    toolMenu->addSeparator();
    toolMenu->addAction(ActAppendFile);
    toolMenu->addAction(ActMergeFile);
    toolMenu->addSeparator();
    toolMenu->addAction(ActCloseFile);
    toolMenu->addSeparator();
    toolMenu->addAction(ActImportText);
    toolMenu->addAction(ActExport);
    toolMenu->addSeparator();
    toolMenu->addAction(ActOemToAnsi);
    toolMenu->addAction(ActAnsiToOem);
    toolMenu->addSeparator();
    toolMenu->addAction(ActCheckFile);
    toolMenu->addAction(ActRepairFile);

    // Created empty here; createToolBar attaches it to the Open button, so these menus must exist
    // before the toolbar is built.
    openDropDown = new QMenu(this);
    saveDropDown = new QMenu(this);
    saveDropDown->addAction(ActSaveAsFile);
    saveDropDown->addAction(ActSaveFixed);
    saveDropDown->addSeparator();
    saveDropDown->addAction(ActSaveUnix);
    saveDropDown->addAction(ActSaveMac);
    saveDropDown->addAction(ActSaveDos);
}

void MainForm::createToolBar() {
    toolBar_ = addToolBar("Tools");
    toolBar_->setObjectName("MainToolBar");
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(20, 20));
    // With MenuButtonPopup a click runs the action and the arrow opens the menu. If the cast
    // fails, the action stays a plain button.
    auto withMenu = [this](QAction* action, QMenu* menu) {
        toolBar_->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    toolBar_->addAction(ActNewFile);
    withMenu(ActOpenFile, openDropDown);
    toolBar_->addAction(ActSaveFile);
    toolBar_->addSeparator();
    withMenu(ActSaveAsFile, saveDropDown);
    toolBar_->addAction(ActUndo);
    toolBar_->addAction(ActRefresh);
    toolBar_->addSeparator();
    for (QAction* a : {ActCheckFile, ActRepairFile, ActEditor, ActExport})
        toolBar_->addAction(a);
    toolBar_->addSeparator();
    for (QAction* a : {ActCloseFile, ActFont, ActColSearch, ActColumnSort, ActGoRow, ActCellEdit, ActOptions,
                       ActDetectSep, ActAutoSizeCols, ActHelp})
        toolBar_->addAction(a);
    // Only the AutoSize button shows its shorter icon text beside the icon.
    if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(ActAutoSizeCols))) {
        ActAutoSizeCols->setIconText("Size Columns");
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    toolBar_->addSeparator();
    toolBar_->addAction(ActStop);
    stopToolAction_ = ActStop;
    toolBar_->addAction(ActExit);
    toolBar_->addSeparator();
    countLabel_ = new QLabel(" ", this);
    countLabel_->setObjectName("CountLabel");
    countLabel_->setFrameShape(QFrame::StyledPanel);
    countLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // In the menu bar's corner: a narrow window moves the toolbar's last
    // buttons into its overflow menu, and the count must stay in sight.
    menuBar()->setCornerWidget(countLabel_, Qt::TopRightCorner);
    // applyDisplayEncoding reads this box's item text at the index settings_.charset, so the item
    // order follows charSetNames.
    charSetBox_ = new QComboBox(this);
    charSetBox_->setToolTip("see also Options for this item");
    charSetBox_->setStatusTip("see also Options for this item");
    charSetBox_->addItems(charSetNames());
    charSetBox_->setFixedWidth(146);
    // addWidget returns the action that stands for the box on the toolbar.
    charSetBoxAction_ = toolBar_->addWidget(charSetBox_);
}

void MainForm::createCentral() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The grid area: jump panel, splitter, grid (or the busy text while columns are rebuilt).
    jumpSplitter_ = new QSplitter(Qt::Horizontal, central);
    jumpPanel_ = new QWidget(jumpSplitter_);
    auto* jump = new QVBoxLayout(jumpPanel_);
    jump->setContentsMargins(2, 2, 2, 2);
    jump->addWidget(new QLabel("Go to Column", jumpPanel_));
    LBGoColumn = new QListWidget(jumpPanel_);
    jump->addWidget(LBGoColumn, 1);
    jump->addWidget(new QLabel("Go to Line", jumpPanel_));
    EditGoLine = new QLineEdit(jumpPanel_);
    jump->addWidget(EditGoLine);
    // Index 0 is the grid and index 1 the busy text; columnsSetUp switches between them by these
    // numbers, so the order of addWidget matters.
    gridStack_ = new QStackedWidget(jumpSplitter_);
    grid_ = new CSVListView(doc_, gridStack_);
    grid_->setGridMenu(gridMenu);
    auto* busyText = new QLabel("Moment I am busy ...", gridStack_);
    busyText->setAlignment(Qt::AlignCenter);
    QFont big = busyText->font();
    big.setPointSize(20);
    big.setBold(true);
    busyText->setFont(big);
    busyText->setStyleSheet("color: grey;");
    gridStack_->addWidget(grid_);
    gridStack_->addWidget(busyText);
    jumpSplitter_->addWidget(jumpPanel_);
    jumpSplitter_->addWidget(gridStack_);
    jumpSplitter_->setStretchFactor(1, 1);
    // The jump panel can be dragged shut; togglePanel opens it again.
    jumpSplitter_->setCollapsible(0, true);
    // Events of the splitter handle go to the form's eventFilter.
    jumpSplitter_->handle(1)->installEventFilter(this);
    column->addWidget(jumpSplitter_, 1);

    // The info strip: time label, "+" button, version label.
    infoStrip_ = new QWidget(central);
    auto* strip = new QHBoxLayout(infoStrip_);
    strip->setContentsMargins(4, 1, 4, 1);
    timeLabel_ = new QLabel(infoStrip_);
    timeLabel_->setObjectName("TimeLabel");
    plusButton_ = new QPushButton("+", infoStrip_);
    plusButton_->setFixedSize(22, 18);
    plusButton_->setToolTip("TABs");
    // Disabled only so the label is drawn grey.
    auto* version = new QLabel("Rivel 2.0.1", infoStrip_);
    version->setEnabled(false);
    strip->addWidget(timeLabel_);
    strip->addStretch(1);
    strip->addWidget(plusButton_);
    strip->addWidget(version);
    // A right click anywhere on the strip opens toolMenu at the point clicked.
    infoStrip_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(infoStrip_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { toolMenu->exec(infoStrip_->mapToGlobal(p)); });
    column->addWidget(infoStrip_);

    // The tool panel: navigation tree, splitter, task pages.
    toolPanel_ = new QWidget(central);
    // The panel has a fixed height, so window resizes change only the grid area above it.
    toolPanel_->setFixedHeight(240);
    auto* toolRow = new QHBoxLayout(toolPanel_);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolSplitter_ = new QSplitter(Qt::Horizontal, toolPanel_);
    tree_ = new QTreeWidget(toolSplitter_);
    pages_ = new QTabWidget(toolSplitter_);
    pages_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pages_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { toolMenu->exec(pages_->mapToGlobal(p)); });
    // The pages are built first and the tree after them.
    createTaskPages();
    toolSplitter_->addWidget(tree_);
    toolSplitter_->addWidget(pages_);
    toolSplitter_->setStretchFactor(1, 1);
    toolSplitter_->handle(1)->installEventFilter(this);
    toolRow->addWidget(toolSplitter_);
    column->addWidget(toolPanel_);
    createNavigationTree();
    // Connected only after the pages exist, so the currentChanged that comes with adding the first
    // tab does not reach onPageChanged.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int i) { onPageChanged(i); });

    setCentralWidget(central);
}

void MainForm::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    glyph_ = new QLabel(bar);
    glyph_->setObjectName("ModifiedGlyph");
    statePanel_ = new QLabel(bar);
    statePanel_->setAlignment(Qt::AlignCenter);
    statePanel_->setFixedWidth(80);
    busyBar_ = new QProgressBar(bar);
    // A range of 0 to 0 makes the bar a busy indicator with no value.
    busyBar_->setRange(0, 0);
    busyBar_->setFixedWidth(100);
    busyBar_->setMaximumHeight(14);
    busyBar_->setTextVisible(false);
    busyBar_->hide();
    separatorPanel_ = new QLabel(bar);
    separatorPanel_->setAlignment(Qt::AlignCenter);
    separatorPanel_->setFixedWidth(80);
    portablePanel_ = new QLabel(bar);
    portablePanel_->setAlignment(Qt::AlignCenter);
    portablePanel_->setFixedWidth(80);
    portablePanel_->setFrameShape(QFrame::Panel);
    portablePanel_->setFrameShadow(QFrame::Sunken);
    portablePanel_->setLineWidth(1);
    // Index 0 holds the status text and index 1 the gauge.
    panel5_ = new QStackedWidget(bar);
    panel5_->setMinimumWidth(50);
    textPanel_ = new QLabel(panel5_);
    textPanel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    gauge_ = new QProgressBar(panel5_);
    gauge_->setRange(0, 100);
    gauge_->setMaximumHeight(16);
    panel5_->addWidget(textPanel_);
    panel5_->addWidget(gauge_);
    // Creates encodingPanel_ and encodingOffer_, which the loop below adds, so it must come before
    // the loop.
    createEncodingPanel();
    // The order of addWidget gives the order of the panels from left to right.
    for (QWidget* w : {static_cast<QWidget*>(glyph_), static_cast<QWidget*>(statePanel_),
                       static_cast<QWidget*>(busyBar_), static_cast<QWidget*>(separatorPanel_),
                       static_cast<QWidget*>(encodingPanel_), static_cast<QWidget*>(portablePanel_),
                       static_cast<QWidget*>(encodingOffer_)})
        bar->addWidget(w);
    // Stretch 1 gives this panel all the width left over.
    bar->addWidget(panel5_, 1);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { toolMenu->exec(statusBar()->mapToGlobal(p)); });
}

// Assumes a splitter with two panes. A pane wider than collapsedAbove is set to closed, otherwise
// to open, and the other pane takes the rest.
void MainForm::togglePanel(QSplitter* splitter, int index, int open, int closed, int collapsedAbove) {
    QList<int> sizes = splitter->sizes();
    const int total = sizes[0] + sizes[1];
    // For example, sizes 200 and 800 with open 180, closed 0 and collapsedAbove 15: the pane is
    // over 15, so it becomes 0 and the other 1000. From 0 it becomes 180 and the other 820.
    const int width = sizes[index] > collapsedAbove ? closed : open;
    sizes[index] = width;
    // Clamped at 0 when open is wider than both panes together.
    sizes[1 - index] = std::max(0, total - width);
    splitter->setSizes(sizes);
    // Both check marks are set again from both splitters, whichever one was toggled, using the
    // same threshold of 15.
    ActShowColumnPanel->setChecked(jumpSplitter_->sizes().value(0) > 15);
    ActShowNavPanel->setChecked(toolSplitter_->sizes().value(0) > 15);
}

}  // namespace rivel::ui
