/*
 * Builds the modal options dialog of the main form. A navigation tree on the left picks one of six
 * scroll-wrapped pages in a stacked widget, and OK and Cancel buttons sit below. On open,
 * showState copies the main form's settings into the controls with signals blocked. After that,
 * some controls write straight into those settings and update the main form at once, while OkClick
 * copies the rest, writes chosen keys to the ini file and marks the document for a full rewrite
 * when quoting changed. CancelClick rereads several live-applied values from the ini file and
 * restores the colours taken at open. Filter and encoding rows are edited in member copies
 * (filters_, encodings_) and redrawn from them after each change.
 */
#include "ui/options_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "files/ini_file.h"
#include "ui/action_recorder.h"
#include "ui/csv_list_view.h"
#include "ui/file_dialogs.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/record_commands.h"
#include "ui/recent_files_list.h"

namespace rivel::ui {

// Two columns hold the name and the pattern. Single selection and InternalMove let the user drag
// one row at a time, but dropEvent stops Qt from moving the item itself, so the row order always
// comes from the form's filters_ after a refill.
FilterListView::FilterListView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Filtername"), QStringLiteral("Filter")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    header()->setSectionResizeMode(QHeaderView::Stretch);
}

void FilterListView::mousePressEvent(QMouseEvent* event) {
    // Only a left press records the origin that mouseMoveEvent measures the drag distance from;
    // other buttons leave the previous origin in place.
    if (event->button() == Qt::LeftButton)
        pressPos_ = event->position().toPoint();
    QTreeWidget::mousePressEvent(event);
}

void FilterListView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint moved = event->position().toPoint() - pressPos_;
    // A drag starts once the left button is held over a current item and the pointer has moved at
    // least 2 pixels along either axis. For example, a move from (10,10) to (11,12) qualifies on
    // y. The base handler does not see that move.
    if ((event->buttons() & Qt::LeftButton) && currentItem() && (std::abs(moved.x()) >= 2 || std::abs(moved.y()) >= 2)) {
        startDrag(Qt::MoveAction);
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void FilterListView::dropEvent(QDropEvent* event) {
    // to is the row under the drop point, and dropping below the last row gives -1, which is
    // ignored. from is the dragged row, since a drag only starts from the current item.
    const int to = indexAt(event->position().toPoint()).row();
    const int from = currentIndex().row();
    // IgnoreAction together with accept ends the drop without Qt removing or inserting any item.
    // Dropping on the same row, from another widget or with no callback set changes nothing.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (event->source() == this && from >= 0 && to >= 0 && from != to && dropped)
        dropped(from, to);
}

void FilterListView::keyPressEvent(QKeyEvent* event) {
    // Delete goes to deletePressed when one is set, and the form wires it to delete without the
    // confirmation the Delete button asks for. Other keys, and Delete with no callback, get the
    // normal tree handling.
    if (event->key() == Qt::Key_Delete && deletePressed) {
        deletePressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

namespace {

// The page of each navigation node; children show their parent's page.
struct NavigationNode {
    // text is shown in the tree and page is the stacked-widget index. Children are plain labels
    // that buildNavigation gives their parent's page.
    const char* text;
    int page;
    std::vector<const char*> children;
};
// The page numbers follow the order in which the constructor adds the pages: misc 0, quotes 1,
// filters 2, system 3, listview 4, encoding 5.
const NavigationNode kNavigation[] = {
    {"Miscellaneous",
     0,
     {"Hints", "at Start Up", "Remove Spaces", "Charset", "Recent Files", "Column Sort", "Error Report",
      "Backup Files", "Filename in Taskbar Button", "Column Caption Number", "Action Log"}},
    {"Double Quotes", 1, {}},
    {"Filter Management", 2, {}},
    {"System", 3, {"Associate Extension", "Shortcut", "Explorer Menu"}},
    {"Listview", 4, {"Colors", "Column Width", "Tab Position", "Tab Style", "Grid Lines"}},
    {"XML Encoding", 5, {}},
};
// Used to clamp stored and requested page indexes, so it must match the number of pages the
// constructor adds.
constexpr int kPageCount = 6;

// "Default Colors": not the first-start colours.
const QColor kDefaultOdd(0xFF, 0xFF, 0xCA);
// Used by DefaultColorsClick; showState passes other fallback colours to colorFromSetting.
const QColor kDefaultEven(0xFF, 0xFF, 0xE6);

// The group box takes ownership of the layout it is given.
QGroupBox* group(const QString& caption, QLayout* layout) {
    auto* box = new QGroupBox(caption);
    box->setLayout(layout);
    return box;
}

// The trailing stretch keeps the widgets at the top of their group box when the box is taller than
// they need.
QVBoxLayout* column(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QVBoxLayout;
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return layout;
}

// The range bounds what the user can enter; for example, spin(1, 1000) keeps the recent-files
// count from reaching 0.
QSpinBox* spin(int min, int max) {
    auto* box = new QSpinBox;
    box->setRange(min, max);
    return box;
}

// A fixed 60x20 framed label used as a colour sample. Auto-fill makes paintSwatch's Window colour
// visible.
QLabel* swatch() {
    auto* label = new QLabel;
    label->setFixedSize(60, 20);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    return label;
}

void paintSwatch(QLabel* label, const QColor& color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, color);
    label->setPalette(pal);
}

// The encodings' default entries, when the XML export has not given its list.
QStringList defaultXmlEncodings() {
    // showState uses this list only when the main form has no xmlEncodings callback set; it holds
    // 21 names.
    return {"ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5",  "ISO-8859-6",
            "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11", "ISO-8859-12",
            "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "EUC_JP",      "Shift_JIS",   "ISO-2022-JP",
            "windows-1250", "UTF-8",      "UTF-16"};
}

}  // namespace

// The dialog is parented to the main form and keeps a reference to it for reading and writing its
// settings for as long as the dialog lives.
TOptionForm::TOptionForm(MainForm& form) : QDialog(&form), form_(form) {
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    // programPath is the running executable, and the desktop-entry actions pass it on.
    programPath = QCoreApplication::applicationFilePath();
    // chooseColor and chooseFolder are members holding the dialog calls, so pickColor and the
    // scripts-folder button go through them. On cancel they return an invalid colour or an empty
    // string.
    chooseColor = [this](const QColor& current) {
        return QColorDialog::getColor(current, this, {}, QColorDialog::DontUseNativeDialog);
    };
    chooseFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Folder for Scripts"), current,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    };

    navigation = new QTreeWidget;
    navigation->setHeaderHidden(true);
    navigation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    navigation->setFixedWidth(190);
    pages = new QStackedWidget;
    // Each page builder creates its controls as members, and the order here fixes the
    // stacked-widget indexes that kNavigation refers to.
    for (QWidget* page : {miscPage(), quotesPage(), filtersPage(), systemPage(), listviewPage(), encodingPage()}) {
        auto* scroll = new QScrollArea;
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        pages->addWidget(scroll);
    }
    // Must run after the pages exist, because selecting a navigation item switches the stacked
    // widget.
    buildNavigation();

    BtnOK = new QPushButton(QStringLiteral("OK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"));
    connect(BtnOK, &QPushButton::clicked, this, &TOptionForm::OkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TOptionForm::CancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* body = new QHBoxLayout;
    body->addWidget(navigation);
    body->addWidget(pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(920, 600);

    const MainSettings& s = form_.settings();
    // Restores the position that writeWindowSettings saved at the last close.
    move(s.deleft, s.detop);
    // Must follow all the page builders, since it sets every member control they created.
    showState();
    // A stored page outside 0..5 opens the first page.
    ShowPage(s.iPage >= 0 && s.iPage < kPageCount ? s.iPage : 0);
}

TOptionForm::~TOptionForm() = default;

// ------------------------------------------------------------ the pages

QWidget* TOptionForm::miscPage() {
    // On this page only the hint controls and the time label change settings while the dialog is
    // open; OkClick reads the others.
    CBShowHints = new QCheckBox(QStringLiteral("Show Hints"));
    CBShowHints->setToolTip(QStringLiteral("enable or disable show hints"));
    RBHintPopup = new QRadioButton(QStringLiteral("as Popup Windows"));
    RBHintPopup->setToolTip(QStringLiteral("show hints as popup windows"));
    RBHintStatusbar = new QRadioButton(QStringLiteral("on Statusbar"));
    RBHintStatusbar->setToolTip(QStringLiteral("show hints on statusbar"));
    CBLastUsedFile = new QCheckBox(QStringLiteral("Open with Last Used File"));
    CBTrim = new QCheckBox(QStringLiteral("Remove Leading and Trailing spaces"));
    CBTimeLabel = new QCheckBox(QStringLiteral("Visible"));
    SpinRecentFiles = spin(1, 1000);
    CBCharsetAuto = new QCheckBox(QStringLiteral("Select Charset autom"));
    CBColumnSort = new QCheckBox(QStringLiteral("Enable / Disable Column Sort"));
    RBSortLeft = new QRadioButton(QStringLiteral("Left Mouse Click"));
    RBSortRight = new QRadioButton(QStringLiteral("Right Mouse Click"));
    CBCaseSens = new QCheckBox(QStringLiteral("Case Sensitivity"));
    CBShowErrors = new QCheckBox(QStringLiteral(" Show Errors "));
    SpinBackups = spin(0, 1000);
    CBTaskbarName = new QCheckBox(QStringLiteral("Visible"));
    CBTaskbarFullPath = new QCheckBox(QStringLiteral("With full Path"));
    RBColStartOne = new QRadioButton(QStringLiteral("Start with One (default)"));
    RBColStartZero = new QRadioButton(QStringLiteral("Start with Zero"));
    CBActionLog = new QCheckBox(QStringLiteral("Keep a Log of the Actions (Recovery, Scripts)"));
    CBActionLog->setToolTip(QStringLiteral("write every change as a rivel-cli line, to recover it after a crash "
                                           "or save it as a script"));
    EditScriptFolder = new QLineEdit;
    EditScriptFolder->setPlaceholderText(QStringLiteral("beside the file"));
    EditScriptFolder->setToolTip(QStringLiteral("where Save Actions as Script starts; empty: the folder of the file"));
    BtnScriptFolder = new QPushButton(QStringLiteral("..."));
    BtnScriptFolder->setFixedWidth(30);
    // An empty result means the folder dialog was cancelled, so the field keeps its text.
    connect(BtnScriptFolder, &QPushButton::clicked, this, [this] {
        const QString chosen = chooseFolder(EditScriptFolder->text());
        if (!chosen.isEmpty())
            EditScriptFolder->setText(chosen);
    });

    // Hints and the time label show at once.
    connect(CBShowHints, &QCheckBox::toggled, this, [this](bool on) { form_.settings().showhint = on; });
    // Only the popup button is watched. Its toggled(false), when the statusbar button is chosen,
    // sets hintnormal to false.
    connect(RBHintPopup, &QRadioButton::toggled, this, [this](bool on) { form_.settings().hintnormal = on; });
    connect(CBTimeLabel, &QCheckBox::toggled, this, [this](bool on) {
        form_.settings().tlabel = on;
        form_.timeLabelWidget()->setVisible(on);
    });

    // The button groups keep each set of radio buttons exclusive. They are owned by the dialog,
    // not by the layouts.
    auto* hints = new QButtonGroup(this);
    hints->addButton(RBHintPopup);
    hints->addButton(RBHintStatusbar);
    auto* sortButtons = new QButtonGroup(this);
    sortButtons->addButton(RBSortLeft);
    sortButtons->addButton(RBSortRight);
    auto* colStart = new QButtonGroup(this);
    colStart->addButton(RBColStartOne);
    colStart->addButton(RBColStartZero);

    auto* recent = new QFormLayout;
    recent->addRow(QStringLiteral("Number of Files:"), SpinRecentFiles);
    auto* backups = new QFormLayout;
    backups->addRow(QStringLiteral("Number of Files:"), SpinBackups);
    backups->addRow(new QLabel(QStringLiteral("[extension is ~ + file extension]")));
    auto* timeLabel = new QFormLayout;
    timeLabel->addRow(QStringLiteral("Set Elapsed TimeLabel"), CBTimeLabel);

    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(group(QStringLiteral(" Hints "), column({CBShowHints, RBHintPopup, RBHintStatusbar})), 0, 0);
    grid->addWidget(group(QStringLiteral(" Misc 1 "), column({CBLastUsedFile, CBTrim})), 0, 1);
    grid->addWidget(group(QStringLiteral(" Misc 2 "), timeLabel), 1, 0);
    grid->addWidget(group(QStringLiteral(" Recent Files "), recent), 1, 1);
    grid->addWidget(group(QStringLiteral(" Charset "), column({CBCharsetAuto})), 2, 0);
    grid->addWidget(group(QStringLiteral(" Column Sort "), column({CBColumnSort, RBSortLeft, RBSortRight, CBCaseSens})),
                    2, 1);
    grid->addWidget(group(QStringLiteral(" Error Report  "), column({CBShowErrors})), 3, 0);
    grid->addWidget(group(QStringLiteral(" Backup Files "), backups), 3, 1);
    grid->addWidget(group(QStringLiteral(" Filename in Taskbar Button "), column({CBTaskbarName, CBTaskbarFullPath})),
                    4, 0);
    grid->addWidget(group(QStringLiteral(" Column Caption Number "), column({RBColStartOne, RBColStartZero})), 4, 1);
    auto* scriptFolder = new QHBoxLayout;
    scriptFolder->addWidget(EditScriptFolder, 1);
    scriptFolder->addWidget(BtnScriptFolder);
    auto* actionLog = new QFormLayout;
    actionLog->addRow(CBActionLog);
    actionLog->addRow(QStringLiteral("Scripts Folder:"), scriptFolder);
    // The action-log group spans both grid columns on row 5, and row 6 takes the spare height.
    grid->addWidget(group(QStringLiteral(" Action Log "), actionLog), 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    return page;
}

QWidget* TOptionForm::quotesPage() {
    // All four quoting controls are read only by OkClick; none of them applies at once.
    CBDQ = new QCheckBox(QStringLiteral("Save CSV File with Double Quotes"));
    RBDQAlphaNumeric = new QRadioButton(QStringLiteral("Alpha Numeric Items  [A .. Z]  [a .. z]  [0 .. 9]"));
    RBDQAlpha = new QRadioButton(QStringLiteral("Alpha Items [A .. Z]  [a .. z]"));
    CBDQEmpty = new QCheckBox(QStringLiteral("Quote empty Cells also"));
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(RBDQAlphaNumeric);
    kinds->addButton(RBDQAlpha);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group(QStringLiteral(" Double Quotes "), column({CBDQ, RBDQAlphaNumeric, RBDQAlpha, CBDQEmpty})));
    layout->addStretch();
    return page;
}

QWidget* TOptionForm::filtersPage() {
    // Created without a parent; adding it to the page layout reparents it.
    filterList = new FilterListView(nullptr);
    EditFilterName = new QLineEdit;
    EditFilter = new QLineEdit;
    BtnFilterAdd = new QPushButton(QStringLiteral("Add"));
    BtnFilterReplace = new QPushButton(QStringLiteral("Replace"));
    BtnFilterDelete = new QPushButton(QStringLiteral("Delete"));
    // The list reports drags and the Delete key through these callbacks, so filters_ stays the one
    // source of the row order.
    filterList->dropped = [this](int from, int to) { FilterDropped(from, to); };
    filterList->deletePressed = [this] { FilterDeleteClick(false); };
    // Choosing a row fills the edit fields and enables Replace. Losing the selection, as after a
    // drop, only disables Replace and leaves the fields as they were.
    connect(filterList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        BtnFilterReplace->setEnabled(item != nullptr);
        if (item) {
            EditFilterName->setText(item->text(0));
            EditFilter->setText(item->text(1));
        }
    });
    connect(BtnFilterAdd, &QPushButton::clicked, this, &TOptionForm::FilterAddClick);
    connect(BtnFilterReplace, &QPushButton::clicked, this, &TOptionForm::FilterReplaceClick);
    connect(BtnFilterDelete, &QPushButton::clicked, this, [this] { FilterDeleteClick(true); });

    auto* edits = new QFormLayout;
    edits->addRow(QStringLiteral("Filter Name:"), EditFilterName);
    edits->addRow(QStringLiteral("Filter:"), EditFilter);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnFilterAdd);
    buttons->addWidget(BtnFilterReplace);
    buttons->addWidget(BtnFilterDelete);
    buttons->addStretch();
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Drag and Drop to reorder Items")));
    layout->addWidget(filterList, 1);
    layout->addLayout(edits);
    layout->addLayout(buttons);
    return page;
}

QWidget* TOptionForm::systemPage() {
    // The fields start with these csv values, and showState does not change them.
    EditExtension = new QLineEdit(QStringLiteral(".csv"));
    EditFileType = new QLineEdit(QStringLiteral("CSV-file"));
    EditDescription = new QLineEdit(QStringLiteral("CSV-file"));
    BtnAssociate = new QPushButton(QStringLiteral("Associate Rivel with Extension"));
    BtnRemoveAssociation = new QPushButton(QStringLiteral("Remove Association"));
    BtnAddOpenWith = new QPushButton(QStringLiteral("Add Rivel to Explorer Right Click Menu"));
    BtnRemoveOpenWith = new QPushButton(QStringLiteral("Remove Rivel from Explorer Right Click Menu"));
    EditShortcut = new QLineEdit(QStringLiteral("shortcut to Rivel"));
    BtnShortcut = new QPushButton(QStringLiteral("Create Shortcut"));
    // Filled by showState from SystemInformation, and selectable so the text can be copied.
    LSystemInfo = new QLabel;
    LSystemInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(BtnAssociate, &QPushButton::clicked, this, &TOptionForm::AssociateClick);
    connect(BtnRemoveAssociation, &QPushButton::clicked, this, &TOptionForm::RemoveAssociationClick);
    connect(BtnAddOpenWith, &QPushButton::clicked, this, &TOptionForm::AddOpenWithClick);
    connect(BtnRemoveOpenWith, &QPushButton::clicked, this, &TOptionForm::RemoveOpenWithClick);
    connect(BtnShortcut, &QPushButton::clicked, this, &TOptionForm::CreateShortcutClick);

    auto* associate = new QFormLayout;
    associate->addRow(QStringLiteral("Extension with Dot:"), EditExtension);
    associate->addRow(QStringLiteral("File Type:"), EditFileType);
    associate->addRow(QStringLiteral("Description:"), EditDescription);
    auto* associateButtons = new QHBoxLayout;
    associateButtons->addWidget(BtnAssociate);
    associateButtons->addWidget(BtnRemoveAssociation);
    associate->addRow(associateButtons);
    auto* shortcut = new QFormLayout;
    shortcut->addRow(QStringLiteral("shortcut text:"), EditShortcut);
    shortcut->addRow(BtnShortcut);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group(QStringLiteral(" Associate Rivel "), associate));
    layout->addWidget(group(QStringLiteral(" Explorer Menu "), column({BtnAddOpenWith, BtnRemoveOpenWith})));
    layout->addWidget(group(QStringLiteral(" Shortcut "), shortcut));
    layout->addWidget(group(QStringLiteral(" System Information "), column({LSystemInfo})));
    layout->addStretch();
    return page;
}

QWidget* TOptionForm::listviewPage() {
    // The colour buttons, the even/odd and grid-line switches and the width Apply button change
    // the main form while the dialog is still open. CancelClick puts back the colours taken at
    // open.
    SwatchOdd = swatch();
    SwatchEven = swatch();
    SwatchBackground = swatch();
    BtnOddColor = new QPushButton(QStringLiteral("Odd Color"));
    BtnEvenColor = new QPushButton(QStringLiteral("Even Color"));
    BtnBackgroundColor = new QPushButton(QStringLiteral("Background Color"));
    BtnDefaultColors = new QPushButton(QStringLiteral("Default Colors"));
    CBEvenOdd = new QCheckBox(QStringLiteral("Colors Even and Odd Rows"));
    CBBackgroundIsEven = new QCheckBox(QStringLiteral("BG Color = Even Color"));
    CBSaveWidths = new QCheckBox(QStringLiteral("Save Column Widths"));
    CBMinWidth = new QCheckBox(QStringLiteral("Set Min Col Width"));
    SpinMinWidth = spin(1, 32000);
    SpinColumnWidth = spin(1, 32000);
    BtnApplyWidth = new QPushButton(QStringLiteral("Apply"));
    CBGridLines = new QCheckBox(QStringLiteral("Visible"));
    RBTabs = new QRadioButton(QStringLiteral("Tabs"));
    RBButtons = new QRadioButton(QStringLiteral("Buttons"));
    RBFlatButtons = new QRadioButton(QStringLiteral("Flat Buttons"));
    RBTabTop = new QRadioButton(QStringLiteral("Top"));
    RBTabBottom = new QRadioButton(QStringLiteral("Bottom"));
    CBCellEdit = new QCheckBox(QStringLiteral("Active"));
    auto* styles = new QButtonGroup(this);
    for (QRadioButton* b : {RBTabs, RBButtons, RBFlatButtons})
        styles->addButton(b);
    auto* positions = new QButtonGroup(this);
    positions->addButton(RBTabTop);
    positions->addButton(RBTabBottom);

    // Each button passes its current colour as the dialog's start value, together with the setter
    // that applies the chosen one.
    connect(BtnOddColor, &QPushButton::clicked, this, [this] { pickColor(odd_, &TOptionForm::SetOddColor); });
    connect(BtnEvenColor, &QPushButton::clicked, this, [this] { pickColor(even_, &TOptionForm::SetEvenColor); });
    connect(BtnBackgroundColor, &QPushButton::clicked, this,
            [this] { pickColor(background_, &TOptionForm::SetBackgroundColor); });
    connect(BtnDefaultColors, &QPushButton::clicked, this, &TOptionForm::DefaultColorsClick);
    connect(CBEvenOdd, &QCheckBox::toggled, this, [this](bool on) {
        form_.settings().evenodd = on;
        form_.ApplyGridSettings();
    });
    connect(CBSaveWidths, &QCheckBox::toggled, this, [this](bool on) { form_.settings().lcolwidth = on; });
    connect(CBMinWidth, &QCheckBox::toggled, this, [this](bool on) { form_.settings().lsetcolwidth = on; });
    // Apply stores the width and resets the columns at once. OkClick then finds the same value and
    // does not reset again.
    connect(BtnApplyWidth, &QPushButton::clicked, this, [this] {
        form_.settings().colwidth = SpinColumnWidth->value();
        form_.ResetColumnWidths();
    });
    connect(CBGridLines, &QCheckBox::toggled, this, [this](bool on) {
        form_.settings().GL = on;
        form_.ApplyGridSettings();
    });
    // The tab look shows at once; the position applies to tabs only.
    auto applyTabs = [this] {
        // Style codes are 0 for tabs, 1 for buttons and 2 for flat buttons; position codes are 1
        // for top and 2 for bottom. The position buttons are enabled only for style 0, so choosing
        // Buttons greys out Top and Bottom.
        MainSettings& s = form_.settings();
        s.TStyle = RBButtons->isChecked() ? 1 : RBFlatButtons->isChecked() ? 2 : 0;
        s.tabpos = RBTabBottom->isChecked() ? 2 : 1;
        RBTabTop->setEnabled(s.TStyle == 0);
        RBTabBottom->setEnabled(s.TStyle == 0);
        applyTabSettings();
    };
    for (QRadioButton* b : {RBTabs, RBButtons, RBFlatButtons, RBTabTop, RBTabBottom})
        connect(b, &QRadioButton::toggled, this, [applyTabs](bool on) {
            // Only the newly checked button acts. The toggled(false) of the button it replaces is
            // ignored, so one click applies once.
            if (on)
                applyTabs();
        });

    auto* colors = new QGridLayout;
    colors->addWidget(new QLabel(QStringLiteral("Odd Row")), 0, 0);
    colors->addWidget(SwatchOdd, 0, 1);
    colors->addWidget(BtnOddColor, 0, 2);
    colors->addWidget(new QLabel(QStringLiteral("Even Row")), 1, 0);
    colors->addWidget(SwatchEven, 1, 1);
    colors->addWidget(BtnEvenColor, 1, 2);
    colors->addWidget(SwatchBackground, 2, 1);
    colors->addWidget(BtnBackgroundColor, 2, 2);
    colors->addWidget(BtnDefaultColors, 3, 2);
    colors->addWidget(CBEvenOdd, 4, 0, 1, 3);
    colors->addWidget(CBBackgroundIsEven, 5, 0, 1, 3);
    auto* widths = new QFormLayout;
    widths->addRow(CBSaveWidths);
    widths->addRow(CBMinWidth);
    widths->addRow(QStringLiteral("min Width:"), SpinMinWidth);
    auto* width = new QHBoxLayout;
    width->addWidget(SpinColumnWidth);
    width->addWidget(BtnApplyWidth);
    widths->addRow(QStringLiteral("Column Width:"), width);

    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The colours group spans rows 0 to 2 of the left column beside width, grid lines and cell
    // edit; row 4 takes the spare height.
    grid->addWidget(group(QStringLiteral(" Colors "), colors), 0, 0, 3, 1);
    grid->addWidget(group(QStringLiteral(" Column Width "), widths), 0, 1);
    grid->addWidget(group(QStringLiteral(" Gridlines "), column({CBGridLines})), 1, 1);
    grid->addWidget(group(QStringLiteral(" Cell Edit "), column({CBCellEdit})), 2, 1);
    grid->addWidget(group(QStringLiteral(" Tab Style "), column({RBTabs, RBButtons, RBFlatButtons})), 3, 0);
    grid->addWidget(group(QStringLiteral(" Tab Position "), column({RBTabTop, RBTabBottom})), 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* TOptionForm::encodingPage() {
    encodingList = new QListWidget;
    LEncodingCount = new QLabel;
    EditEncoding = new QLineEdit;
    BtnEncodingAdd = new QPushButton(QStringLiteral("Add"));
    BtnEncodingReplace = new QPushButton(QStringLiteral("Replace"));
    BtnEncodingDelete = new QPushButton(QStringLiteral("Delete"));
    // Replace works on this last clicked row, while Delete uses the list's current row.
    connect(encodingList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        lastClickedEncoding_ = encodingList->row(item);
        EditEncoding->setText(item->text());
    });
    connect(BtnEncodingAdd, &QPushButton::clicked, this, &TOptionForm::EncodingAddClick);
    connect(BtnEncodingReplace, &QPushButton::clicked, this, &TOptionForm::EncodingReplaceClick);
    connect(BtnEncodingDelete, &QPushButton::clicked, this, &TOptionForm::EncodingDeleteClick);
    auto* edit = new QFormLayout;
    edit->addRow(QStringLiteral("New Encoding:"), EditEncoding);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnEncodingAdd);
    buttons->addWidget(BtnEncodingReplace);
    buttons->addWidget(BtnEncodingDelete);
    buttons->addStretch();
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("XML encoding")));
    layout->addWidget(encodingList, 1);
    layout->addWidget(LEncodingCount);
    layout->addLayout(edit);
    layout->addLayout(buttons);
    return page;
}

void TOptionForm::buildNavigation() {
    // The bold copy is captured by the lambda to mark the selected node; the previous node goes
    // back to the tree's normal font.
    QFont bold = navigation->font();
    bold.setBold(true);
    for (const NavigationNode& node : kNavigation) {
        auto* top = new QTreeWidgetItem(navigation, {QString::fromUtf8(node.text)});
        top->setData(0, Qt::UserRole, node.page);
        for (const char* child : node.children)
            (new QTreeWidgetItem(top, {QString::fromUtf8(child)}))->setData(0, Qt::UserRole, node.page);
    }
    navigation->expandAll();
    connect(navigation, &QTreeWidget::currentItemChanged, this, [this, bold](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (before)
            before->setFont(0, navigation->font());
        if (!now)
            return;
        now->setFont(0, bold);
        // The page comes from the item's data, not from its position, which is why a child and its
        // parent show the same page.
        pages->setCurrentIndex(now->data(0, Qt::UserRole).toInt());
    });
}

void TOptionForm::ShowPage(int page) {
    // Out-of-range pages fall back to 0. Selecting the matching top-level item fires the
    // navigation handler. The stack index is also set directly, because re-selecting an item that
    // is already current emits no change signal.
    if (page < 0 || page >= kPageCount)
        page = 0;
    for (int i = 0; i < navigation->topLevelItemCount(); ++i)
        if (navigation->topLevelItem(i)->data(0, Qt::UserRole).toInt() == page)
            navigation->setCurrentItem(navigation->topLevelItem(i));
    pages->setCurrentIndex(page);
}

// ------------------------------------------------------------ showing

void TOptionForm::showState() {
    // Sets every control, then the colours, the filter and encoding lists and the system text.
    const MainSettings& s = form_.settings();
    // Setting the controls must not run their at-once handlers against other values.
    const QList<QWidget*> controls = findChildren<QWidget*>();
    // Blocks every child widget, including lists and buttons, and unblocks them all after the last
    // control has been set.
    for (QWidget* w : controls)
        w->blockSignals(true);
    CBShowHints->setChecked(s.showhint);
    (s.hintnormal ? RBHintPopup : RBHintStatusbar)->setChecked(true);
    CBLastUsedFile->setChecked(s.ULUSF);
    CBTrim->setChecked(s.trim);
    // The time label, column sort and cell edit boxes take the main form's live widget and action
    // state rather than settings values.
    CBTimeLabel->setChecked(form_.timeLabelWidget()->isVisibleTo(&form_));
    SpinRecentFiles->setValue(s.maxfiles);
    CBCharsetAuto->setChecked(s.lCharSet);
    CBColumnSort->setChecked(form_.ActColumnSort->isChecked());
    (s.sLC ? RBSortLeft : RBSortRight)->setChecked(true);
    CBCaseSens->setChecked(s.lCaseSens);
    CBShowErrors->setChecked(s.lRegShowErrors);
    SpinBackups->setValue(s.iNumberOfBackUps);
    CBTaskbarName->setChecked(s.lFilenameVisTaskbar);
    CBTaskbarFullPath->setChecked(s.lFilenameVisTaskbarFP);
    (s.Colstart == 0 ? RBColStartZero : RBColStartOne)->setChecked(true);
    CBActionLog->setChecked(s.lActionLog);
    EditScriptFolder->setText(QString::fromStdString(s.cScriptFolder));
    CBDQ->setChecked(s.DQ);
    (s.DQA ? RBDQAlpha : RBDQAlphaNumeric)->setChecked(true);
    CBDQEmpty->setChecked(s.lDQEmptyCells);
    CBEvenOdd->setChecked(s.evenodd);
    // Always starts checked, so the even and background colours move together until the user
    // unchecks it.
    CBBackgroundIsEven->setChecked(true);
    CBSaveWidths->setChecked(s.lcolwidth);
    CBMinWidth->setChecked(s.lsetcolwidth);
    SpinMinWidth->setValue(s.iCW);
    SpinColumnWidth->setValue(s.colwidth);
    CBGridLines->setChecked(s.GL);
    (s.TStyle == 1 ? RBButtons : s.TStyle == 2 ? RBFlatButtons : RBTabs)->setChecked(true);
    (form_.taskPages()->tabPosition() == QTabWidget::South ? RBTabBottom : RBTabTop)->setChecked(true);
    RBTabTop->setEnabled(s.TStyle == 0);
    RBTabBottom->setEnabled(s.TStyle == 0);
    CBCellEdit->setChecked(form_.ActCellEdit->isChecked());
    for (QWidget* w : controls)
        w->blockSignals(false);

    // The saved copies let CancelClick undo any colour change made while the dialog was open.
    odd_ = savedOdd_ = colorFromSetting(s.OColor, QColor(0xFF, 0xFF, 0xC1));
    even_ = savedEven_ = colorFromSetting(s.EColor, QColor(0xFE, 0xFF, 0xE1));
    background_ = savedBackground_ = colorFromSetting(s.BGColor, QColor(0xFF, 0xFF, 0xE1));
    paintSwatch(SwatchOdd, odd_);
    paintSwatch(SwatchEven, even_);
    paintSwatch(SwatchBackground, background_);

    // An empty stored string uses kDefaultDialogFilter. Replace stays disabled until a row is
    // chosen, while the edits show the first filter ready for Add.
    filters_ = ParseDialogFilters(s.cDialFilter.empty() ? std::string(kDefaultDialogFilter) : s.cDialFilter);
    fillFilterList();
    BtnFilterReplace->setEnabled(false);
    if (!filters_.empty()) {
        EditFilterName->setText(QString::fromStdString(filters_[0].name));
        EditFilter->setText(QString::fromStdString(filters_[0].pattern));
    }

    // EncodingList holds the editable copy that the buttons change and that OkClick hands back.
    const QStringList xml = form_.xmlEncodings ? form_.xmlEncodings() : defaultXmlEncodings();
    std::vector<std::string> names;
    for (const QString& n : xml)
        names.push_back(n.toStdString());
    encodings_ = EncodingList(names);
    fillEncodingList();

    // Recomputed each time the state is shown, so it reflects the system at that moment.
    LSystemInfo->setText(SystemInformation());
}

QString TOptionForm::SystemInformation() {
    // Prefers /etc/os-release and falls back to /usr/lib/os-release. If neither opens or
    // OperatingSystemName yields nothing, Qt's pretty product name is used.
    QFile osRelease(QStringLiteral("/etc/os-release"));
    if (!osRelease.exists())
        osRelease.setFileName(QStringLiteral("/usr/lib/os-release"));
    std::string name;
    if (osRelease.open(QIODevice::ReadOnly))
        name = OperatingSystemName(osRelease.readAll().toStdString());
    const QString product = name.empty() ? QSysInfo::prettyProductName() : QString::fromStdString(name);
    // The result has the form "<name> (version <productVersion>)", then a line break and "kernel
    // <kernelType> <kernelVersion>." ending with a full stop.
    return product + QStringLiteral(" (version ") + QSysInfo::productVersion() + QStringLiteral(")\nkernel ") +
           QSysInfo::kernelType() + ' ' + QSysInfo::kernelVersion() + '.';
}

void TOptionForm::applyTabSettings() {
    // tabpos 2 maps to South and any other value to North; the main form then redoes the tab look.
    const MainSettings& s = form_.settings();
    form_.taskPages()->setTabPosition(s.tabpos == 2 ? QTabWidget::South : QTabWidget::North);
    form_.applyTabLook();
}

// ------------------------------------------------------------ colours

void TOptionForm::applyColors() {
    // Stores all three colours in settings, repaints the swatches and refreshes the grid, so every
    // colour change is live on the main form.
    MainSettings& s = form_.settings();
    s.OColor = colorToSetting(odd_);
    s.EColor = colorToSetting(even_);
    s.BGColor = colorToSetting(background_);
    paintSwatch(SwatchOdd, odd_);
    paintSwatch(SwatchEven, even_);
    paintSwatch(SwatchBackground, background_);
    form_.ApplyGridSettings();
}

void TOptionForm::pickColor(QColor current, void (TOptionForm::*set)(const QColor&)) {
    // An invalid colour means the dialog was cancelled, and nothing changes.
    const QColor chosen = chooseColor(current);
    if (chosen.isValid())
        (this->*set)(chosen);
}

void TOptionForm::SetOddColor(const QColor& color) {
    odd_ = color;
    applyColors();
}

void TOptionForm::SetEvenColor(const QColor& color) {
    // With "BG Color = Even Color" checked, setting the even colour sets the background too, and
    // SetBackgroundColor does the reverse.
    even_ = color;
    if (CBBackgroundIsEven->isChecked())
        background_ = color;
    applyColors();
}

void TOptionForm::SetBackgroundColor(const QColor& color) {
    background_ = color;
    // Mirrors SetEvenColor: while the box is checked, both colours stay equal.
    if (CBBackgroundIsEven->isChecked())
        even_ = color;
    applyColors();
}

void TOptionForm::DefaultColorsClick() {
    // Even and background both get kDefaultEven whatever the checkbox says.
    odd_ = kDefaultOdd;
    even_ = background_ = kDefaultEven;
    applyColors();
}

// ------------------------------------------------------------ the filter list

void TOptionForm::fillFilterList() {
    // Rebuilds the rows from filters_ in the same order. Clearing drops the current item, so
    // callers restore the selection themselves.
    filterList->clear();
    for (const DialogFilter& f : filters_)
        new QTreeWidgetItem(filterList, {QString::fromStdString(f.name), QString::fromStdString(f.pattern)});
}

// Every change of the filter rows shows in the file dialogs at once.
void TOptionForm::filtersChanged() {
    // The row is captured before the refill and restored only if it is still in range; deleting
    // row 2 of three leaves two rows and no selection. The joined string then goes to the settings
    // and to the file dialogs at once.
    const int current = filterList->currentIndex().row();
    fillFilterList();
    if (current >= 0 && current < filterList->topLevelItemCount())
        filterList->setCurrentItem(filterList->topLevelItem(current));
    form_.settings().cDialFilter = JoinDialogFilters(filters_);
    setFileDialogFilters(form_.settings().cDialFilter);
}

void TOptionForm::FilterAddClick() {
    // AddDialogFilter decides whether the pair is taken, and the list and settings refresh only
    // when it returns true.
    if (AddDialogFilter(filters_, {EditFilterName->text().toStdString(), EditFilter->text().toStdString()}))
        filtersChanged();
}

void TOptionForm::FilterReplaceClick() {
    // A row counts only while an item is current; otherwise it is -1 and the user is told to
    // select one.
    const int row = filterList->currentItem() ? filterList->currentIndex().row() : -1;
    if (row < 0) {
        MessageBoxes::information(this, QStringLiteral("Select a filter to edit"));
        return;
    }
    // The list row indexes filters_ directly, because fillFilterList keeps list rows and filters_
    // entries in the same order.
    filters_[std::size_t(row)] = {EditFilterName->text().toStdString(), EditFilter->text().toStdString()};
    filtersChanged();
}

void TOptionForm::FilterDeleteClick(bool ask) {
    const int row = filterList->currentItem() ? filterList->currentIndex().row() : -1;
    if (row < 0)
        return;
    // The Delete button passes ask=true and confirms first; the Delete key passes false and
    // removes at once.
    if (ask && MessageBoxes::confirm(this, QStringLiteral("Are you sure to delete selected filter")) !=
                   QMessageBox::Yes)
        return;
    filters_.erase(filters_.begin() + row);
    filtersChanged();
}

void TOptionForm::FilterDropped(int from, int to) {
    // Moves the entry in filters_ only. Clearing the current item first makes filtersChanged
    // restore no selection after the refill.
    MoveDialogFilter(filters_, std::size_t(from), std::size_t(to));
    filterList->setCurrentItem(nullptr);
    filtersChanged();
}

// ------------------------------------------------------------ the encoding list

void TOptionForm::fillEncodingList() {
    // Every refill resets lastClickedEncoding_ to -1, so Replace needs a fresh click after any
    // add, replace or delete. The default list shows "Found: 21 items".
    encodingList->clear();
    for (const std::string& name : encodings_.names())
        encodingList->addItem(QString::fromStdString(name));
    LEncodingCount->setText(QStringLiteral("Found: %1 items").arg(encodings_.size()));
    lastClickedEncoding_ = -1;
}

void TOptionForm::EncodingAddClick() {
    // add returns npos when it does not take the name, and the list is then left as it is.
    if (encodings_.add(EditEncoding->text().toStdString()) != std::string::npos)
        fillEncodingList();
}

void TOptionForm::EncodingReplaceClick() {
    // Without a click since the last refill, Replace does nothing; a false result from replace
    // also leaves the list alone.
    if (lastClickedEncoding_ >= 0 && encodings_.replace(std::size_t(lastClickedEncoding_), EditEncoding->text().toStdString()))
        fillEncodingList();
}

void TOptionForm::EncodingDeleteClick() {
    // Uses the current row, which can differ from the last clicked row that Replace uses. The edit
    // field is cleared after the removal.
    const int row = encodingList->currentRow();
    if (row < 0)
        return;
    if (MessageBoxes::confirm(this, QStringLiteral("Are you sure to delete the selected item?")) != QMessageBox::Yes)
        return;
    encodings_.remove(std::size_t(row));
    EditEncoding->clear();
    fillEncodingList();
}

// ------------------------------------------------------------ desktop entries

bool TOptionForm::desktopResult(const DesktopResult& result) {
    // Every desktop action reports failure with the same message; ok is returned so callers can
    // act on success.
    if (!result.ok)
        MessageBoxes::information(this, QStringLiteral("no Rights to Change"));
    return result.ok;
}

void TOptionForm::AssociateClick() {
    // All three fields must be filled. The wait cursor is shown only around AssociateExtension,
    // and on success only the in-memory cRunExtension records the extension.
    if (EditExtension->text().isEmpty() || EditFileType->text().isEmpty() || EditDescription->text().isEmpty()) {
        MessageBoxes::information(this, QStringLiteral("Some fields are empty,\r\nplease enter the desired values"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DesktopResult result =
        AssociateExtension(desktopPaths, programPath.toStdString(),
                           {EditExtension->text().toStdString(), EditFileType->text().toStdString(),
                            EditDescription->text().toStdString()});
    QApplication::restoreOverrideCursor();
    if (desktopResult(result))
        form_.settings().cRunExtension = EditExtension->text().toStdString();
}

void TOptionForm::RemoveAssociationClick() {
    // Removing an association needs only the extension.
    if (EditExtension->text().isEmpty()) {
        MessageBoxes::information(this, QStringLiteral("Some fields are empty,\r\nplease enter the desired values"));
        return;
    }
    desktopResult(RemoveAssociation(desktopPaths, EditExtension->text().toStdString()));
}

void TOptionForm::AddOpenWithClick() { desktopResult(AddOpenWithEntry(desktopPaths, programPath.toStdString())); }

void TOptionForm::RemoveOpenWithClick() { desktopResult(RemoveOpenWithEntry(desktopPaths)); }

void TOptionForm::CreateShortcutClick() {
    desktopResult(CreateShortcut(desktopPaths, programPath.toStdString(), EditShortcut->text().toStdString()));
}

// ------------------------------------------------------------ OK and Cancel

void TOptionForm::writeWindowSettings() {
    // Writes page and position both to the settings and straight to the ini file, so they persist
    // whether the dialog closes with OK or Cancel.
    MainSettings& s = form_.settings();
    s.iPage = pages->currentIndex();
    s.detop = y();
    s.deleft = x();
    // Opens and saves its own IniFile, separate from the one OkClick uses.
    IniFile ini(form_.iniPath().toStdString());
    ini.writeInteger("options", "iPage", s.iPage);
    ini.writeInteger("options", "detop", s.detop);
    ini.writeInteger("options", "deleft", s.deleft);
    ini.save();
}

void TOptionForm::OkClick() {
    MainSettings& s = form_.settings();
    CsvDocument& doc = form_.document();
    // The file is opened before any write, so the quoting comparison below reads the values stored
    // before this OK.
    IniFile ini(form_.iniPath().toStdString());

    // 1. The page, hints and tab look are written.
    s.iPage = pages->currentIndex();
    s.hintnormal = RBHintPopup->isChecked();
    s.showhint = CBShowHints->isChecked();
    // tabpos is read back from the tab widget, which the live tab handlers have already set;
    // TStyle is written as those handlers left it.
    s.tabpos = form_.taskPages()->tabPosition() == QTabWidget::South ? 2 : 1;
    ini.writeInteger("options", "iPage", s.iPage);
    ini.writeBool("options", "hintnormal", s.hintnormal);
    ini.writeBool("options", "showhint", s.showhint);
    ini.writeInteger("options", "tabpos", s.tabpos);
    ini.writeInteger("options", "TStyle", s.TStyle);
    // 2. The time label.
    s.tlabel = CBTimeLabel->isChecked();
    form_.timeLabelWidget()->setVisible(s.tlabel);
    // 3. Quoting: a change against the stored values rewrites every record at the next save.
    s.DQ = CBDQ->isChecked();
    s.DQAN = RBDQAlphaNumeric->isChecked();
    s.DQA = RBDQAlpha->isChecked();
    s.lDQEmptyCells = CBDQEmpty->isChecked();
    s.lRegShowErrors = CBShowErrors->isChecked();
    // Compares with the stored values, not with those shown at open; a stored DQ of false with the
    // box now checked sets quotingChanged. A missing DQAN key counts as true. This must come
    // before the writes below.
    const bool quotingChanged = s.DQ != ini.readBool("options", "DQ", false) ||
                                s.DQAN != ini.readBool("options", "DQAN", true) ||
                                s.lDQEmptyCells != ini.readBool("options", "lDQEmptyCells", false) ||
                                s.DQA != ini.readBool("options", "DQA", false);
    // Only an open document is marked. RewriteOnSave together with markModified makes its next
    // save rewrite every record.
    if (quotingChanged && doc.isOpen()) {
        doc.RewriteOnSave = true;
        doc.markModified();
        // No line of a script rewrites every record at its save: replay ends here.
        if (ActionRecorder* recorder = actionRecorderOf(form_))
            recorder->gap("the quoting to save with changed");
    }
    ini.writeBool("options", "DQ", s.DQ);
    ini.writeBool("options", "DQAN", s.DQAN);
    ini.writeBool("options", "DQA", s.DQA);
    ini.writeBool("options", "lDQEmptyCells", s.lDQEmptyCells);
    // 4. Start-up file and the default column width.
    s.ULUSF = CBLastUsedFile->isChecked();
    // Column widths are reset only when the value differs, so after Apply with the same value no
    // second reset happens.
    if (SpinColumnWidth->value() != s.colwidth) {
        s.colwidth = SpinColumnWidth->value();
        form_.ResetColumnWidths();
    }
    // 5. Column-width switches.
    s.lcolwidth = CBSaveWidths->isChecked();
    // iCW is taken from the spin box whether or not the min-width switch is on.
    s.lsetcolwidth = CBMinWidth->isChecked();
    s.iCW = SpinMinWidth->value();
    ini.writeBool("colwidth", "lcolwidth", s.lcolwidth);
    ini.writeBool("colwidth", "lsetcolwidth", s.lsetcolwidth);
    // 6. Trimming, column sort, recent files, character set, case.
    s.trim = CBTrim->isChecked();
    // The main form's column-sort action follows the checkbox, and the recent-files list gets its
    // new maximum at once.
    s.sKol = CBColumnSort->isChecked();
    form_.ActColumnSort->setChecked(s.sKol);
    s.sLC = RBSortLeft->isChecked();
    s.maxfiles = SpinRecentFiles->value();
    form_.recordCommands()->mru().setMaxItems(s.maxfiles);
    s.lCharSet = CBCharsetAuto->isChecked();
    s.lCaseSens = CBCaseSens->isChecked();
    // The grid is refreshed once, after the settings above are stored.
    form_.ApplyGridSettings();
    // 7. Cell edit, backups, the XML encodings.
    s.lCellEdit = CBCellEdit->isChecked();
    // The cell-edit action follows the checkbox. The encodings are handed back only when the main
    // form has set setXmlEncodings.
    form_.ActCellEdit->setChecked(s.lCellEdit);
    s.iNumberOfBackUps = SpinBackups->value();
    if (form_.setXmlEncodings) {
        QStringList names;
        for (const std::string& n : encodings_.names())
            names << QString::fromStdString(n);
        form_.setXmlEncodings(names);
    }
    // 8. The name in the taskbar and the caption numbering.
    s.lFilenameVisTaskbar = CBTaskbarName->isChecked();
    s.lFilenameVisTaskbarFP = CBTaskbarFullPath->isChecked();
    ini.writeBool("options", "lFilenameVisTaskbar", s.lFilenameVisTaskbar);
    ini.writeBool("options", "lFilenameVisTaskbarFP", s.lFilenameVisTaskbarFP);
    // Colstart is 0 only when the Zero button is checked, otherwise 1.
    s.Colstart = RBColStartZero->isChecked() ? 0 : 1;
    // 9. The action log (off removes the open document's log) and the scripts' folder.
    s.lActionLog = CBActionLog->isChecked();
    // The folder is trimmed, and an empty value means the folder of the file, as the placeholder
    // says. The recorder, when the form has one, follows the switch at once.
    s.cScriptFolder = EditScriptFolder->text().trimmed().toStdString();
    if (ActionRecorder* recorder = actionRecorderOf(form_))
        recorder->setEnabled(s.lActionLog);
    ini.writeBool("options", "lActionLog", s.lActionLog);
    ini.writeString("options", "cScriptFolder", s.cScriptFolder);
    // One save makes all the ini writes above persistent.
    ini.save();
    // 10. The captions follow the numbering.
    doc.CaptionBase = s.Colstart;
    // Captions are rebuilt only in the Browse or Edit state; on failure the message names the
    // column that could not be captioned.
    if (form_.uiState() == TUiState::Browse || form_.uiState() == TUiState::Edit)
        if (const auto error = doc.RecaptionColumns())
            MessageBoxes::error(this, QStringLiteral("List index out of bounds (%1)").arg(error->column));

    // Reopens the file after the save above to add page and position. closed_ keeps reject() from
    // running CancelClick for this close.
    writeWindowSettings();
    closed_ = true;
    accept();
}

void TOptionForm::CancelClick() {
    MainSettings& s = form_.settings();
    const IniFile ini(form_.iniPath().toStdString());
    // Reads back the live-applied values with fixed defaults, then reapplies the tabs and the time
    // label so the main form matches them again.
    s.hintnormal = ini.readBool("options", "hintnormal", false);
    s.showhint = ini.readBool("options", "showhint", true);
    s.tabpos = ini.readInteger("options", "tabpos", 1);
    s.TStyle = ini.readInteger("options", "TStyle", 0);
    applyTabSettings();
    s.tlabel = ini.readBool("options", "tlabel", false);
    form_.timeLabelWidget()->setVisible(s.tlabel);
    s.DQ = ini.readBool("options", "DQ", false);
    // A rewrite asked for by an earlier OK stays asked for: the document still
    // holds records that the next save must write with the accepted quoting.
    odd_ = savedOdd_;
    // Colours return to those taken in showState, and applyColors writes them into the settings
    // and redraws.
    even_ = savedEven_;
    background_ = savedBackground_;
    applyColors();
    // Page and position are saved on Cancel too. QDialog::reject is called directly, so this
    // class's reject override is not entered again.
    writeWindowSettings();
    closed_ = true;
    QDialog::reject();
}

// Esc and the close box arrive here. closed_ is set by OK and Cancel, so once either has closed
// the dialog, CancelClick does not run a second time.
void TOptionForm::reject() {
    // Esc and the close box cancel.
    if (!closed_)
        CancelClick();
}

}  // namespace rivel::ui
