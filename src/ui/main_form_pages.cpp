// The tool panel's task pages and navigation tree: page 0 with its groups,
// the pages others fill (addTaskPage), the separator group that follows the
// save page, and the tree that opens a page and marks its group in bold.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/history_combo_box.h"
#include "ui/main_form.h"

namespace rivel::ui {

namespace {

// One entry of the navigation tree: the tab index it opens, the group tag it marks bold, and
// whether it nests under the most recent entry that is not a child.
struct TreeNode {
    const char* caption;
    int page;
    int group;
    bool child;
};
// Entry order shapes the tree, because each child hangs under the nearest top-level entry before
// it. A child's group is matched against the "tag" property of the group boxes on its page, for
// example "Set Start Row" (page 0, group 1) marks GBStartRow. A top-level entry's group is stored
// but never used for bold.
constexpr TreeNode kTreeNodes[] = {
    {"Start / Item Edit", 0, 0, false},   {"Set Separator", 0, 0, true},
    {"Set Start Row", 0, 1, true},        {"Edit Record", 0, 2, true},
    {"Edit Date Format", 0, 3, true},     {"Column Edit", 1, 1, false},
    {"Edit Coloumn", 1, 0, true},         {"Dekete Columns", 1, 1, true},
    {"Copy - Move Columns", 1, 2, true},  {"Add - Insert Column", 1, 3, true},
    {"Add Row Number Column", 1, 4, true}, {"Join and Split", 2, 2, false},
    {"Join two Columns", 2, 0, true},     {"Split @ Text Position", 2, 1, true},
    {"Split @ Position", 2, 2, true},     {"Split @ Number", 2, 3, true},
    {"Split CSV File", 2, 4, true},       {"Leading Zeros", 3, 3, false},
    {"Add leading Zeros", 3, 0, true},    {"Delete leading Zeros", 3, 1, true},
    {"Modify", 4, 4, false},              {"Add Pre- or Suffix", 4, 0, true},
    {"Add Pre- and Suffix", 4, 1, true},  {"Insert Chars", 4, 2, true},
    {"Move Signs ", 4, 3, true},          {"Delete Characters", 4, 4, true},
    {"Proper Strings", 5, 5, false},      {"Filter and Duplicates", 6, 6, false},
    {"Filter File", 6, 0, true},          {"Remove Duplicates", 6, 1, true},
    {"Save", 7, 7, false},                {"Save Selection as", 7, 0, true},
    {"Append / Merge File", 7, 1, true},  {"Search and Replace", 8, 8, false},
    {"Global Search", 8, 0, true},        {"Global Replace", 8, 1, true},
    {"Column Search", 8, 2, true},        {"XML", 9, 9, false},
    {"Export to XML File", 9, 9, true},   {"Save as Fixed File", 10, 10, false},
};

// Indexed by tab position. addTaskPage finds an existing page by comparing its caption with these
// strings, so a caption change must be matched by its callers.
constexpr const char* kPageCaptions[] = {"Start and Item Edit", "Column Edit", "Join and Split", "Leading Zeros",
                                         "Modify", "Proper", "Filter and Dups", "Save", "Search Replace", "XML",
                                         "Fixed Length"};

// A task page scrolls when the window is narrower than its groups, instead of
// forcing its width on the whole window.
QScrollArea* scrolled(QWidget* page) {
    // With widgetResizable the page stretches to the area's width, and scroll bars appear only
    // below the page's minimum size.
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

// An empty task page: its groups go side by side.
QWidget* emptyPage() {
    // Same margins as page 0, so that groups line up across tabs. The page has no parent until a
    // scroll area or tab takes it.
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(3, 3, 3, 3);
    return page;
}

}  // namespace

// Only tab 0 gets content here; the other ten start empty for addTaskPage to fill. Every tab
// widget is a scroll area, not the page itself, which is why taskPage exists.
void MainForm::createTaskPages() {
    for (int i = 0; i < 11; ++i)
        pages_->addTab(scrolled(i == 0 ? createPage0() : emptyPage()), kPageCaptions[i]);
}

// Unwraps the scroll area around a tab. A tab that is not a scroll area is returned as it is.
QWidget* MainForm::taskPage(int index) const {
    auto* area = qobject_cast<QScrollArea*>(pages_->widget(index));
    return area ? area->widget() : pages_->widget(index);
}

// The four groups get tags 0 to 3, matching the group numbers of the page-0 entries in kTreeNodes.
QWidget* MainForm::createPage0() {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(3, 3, 3, 3);

    // GBSeparator starts on page 0 but is moved between page 0 and page 7 by onPageChanged.
    GBSeparator = new QGroupBox(" Set Separator ", page);
    GBSeparator->setProperty("tag", 0);
    auto* sepLayout = new QGridLayout(GBSeparator);
    RBComma = new QRadioButton(", Comma", GBSeparator);
    RBSemicolon = new QRadioButton("; Semi Colon", GBSeparator);
    RBTab = new QRadioButton("Tab", GBSeparator);
    RBPipe = new QRadioButton("| Pipe", GBSeparator);
    RBOther = new QRadioButton("Other", GBSeparator);
    EditOther = new QLineEdit(GBSeparator);
    EditOther->setFixedWidth(40);
    EditOther->setEnabled(false);
    sepLayout->addWidget(RBComma, 0, 0);
    sepLayout->addWidget(RBSemicolon, 1, 0);
    sepLayout->addWidget(RBTab, 2, 0);
    sepLayout->addWidget(RBPipe, 3, 0);
    sepLayout->addWidget(RBOther, 4, 0);
    sepLayout->addWidget(EditOther, 4, 1);
    sepLayout->setRowStretch(5, 1);
    // All five buttons share one handler.
    for (QRadioButton* b : {RBComma, RBSemicolon, RBTab, RBPipe, RBOther})
        connect(b, &QRadioButton::clicked, this, [this] { separatorButtonClicked(); });
    // setChecked does not emit clicked, so the handler does not run for this initial choice.
    RBComma->setChecked(true);

    GBStartRow = new QGroupBox(" Start Row ", page);
    GBStartRow->setProperty("tag", 1);
    auto* startLayout = new QGridLayout(GBStartRow);
    SpinStartRow = new QSpinBox(GBStartRow);
    // The upper bound is 1 << 30 = 1073741824, which still fits in an int.
    SpinStartRow->setRange(1, 1 << 30);
    SpinStartRow->setValue(1);
    CBKeepStartRow = new QCheckBox("Use Value at every File", GBStartRow);
    CBKeepStartRow->setToolTip("save start row number");
    CBKeepStartRow->setStatusTip("save start row number");
    CBUseFirstRow = new QCheckBox("Use Start Row as Column Captions", GBStartRow);
    CBUseFirstRow->setToolTip("use firts rowvalues as column captions");
    CBUseFirstRow->setStatusTip("use firts rowvalues as column captions");
    LColName = new QLabel("New Column Name:", GBStartRow);
    CBColName = new THistoryComboBox(GBStartRow);
    CBColName->setEditable(true);
    CBColName->setMinimumWidth(120);
    startLayout->addWidget(new QLabel("Set Start Row:", GBStartRow), 0, 0);
    startLayout->addWidget(SpinStartRow, 0, 1);
    startLayout->addWidget(CBKeepStartRow, 1, 0, 1, 3);
    startLayout->addWidget(CBUseFirstRow, 2, 0, 1, 3);
    startLayout->addWidget(LColName, 3, 0, 1, 3);
    startLayout->addWidget(CBColName, 4, 0, 1, 2);
    startLayout->setRowStretch(5, 1);
    connect(SpinStartRow, &QSpinBox::valueChanged, this, [this](int v) { startRowChanged(v); });
    // Written on every toggle, including ones made in code, not only on user clicks.
    connect(CBKeepStartRow, &QCheckBox::toggled, this, [this](bool on) { doc_.KeepStartRow = on; });
    // clicked fires only on user interaction, so useFirstRowClicked does not run when code sets
    // the box. The toggled connection below covers every change.
    connect(CBUseFirstRow, &QCheckBox::clicked, this, [this] { useFirstRowClicked(); });
    // The column-name box and its label follow the check box however it is set (a click, New, the settings).
    connect(CBUseFirstRow, &QCheckBox::toggled, this, [this](bool captions) {
        LColName->setEnabled(!captions);
        CBColName->setEnabled(!captions);
    });

    GBEditItem = new QGroupBox(" Edit Item ", page);
    GBEditItem->setProperty("tag", 2);
    auto* editLayout = new QVBoxLayout(GBEditItem);
    // Each button copies its tips from an action and triggers that action, so the button and the
    // action do the same thing. All four actions must exist before createPage0 runs, because they
    // are dereferenced here.
    const struct {
        QPushButton** button;
        const char* caption;
        QAction* action;
    } buttons[] = {{&BtnEdit, "Edit ...", ActEditRecord},
                   {&BtnInsert, "Insert ...", ActInsertRecord},
                   {&BtnAdd, "Add ...", ActAddRecord},
                   {&BtnDelete, "Delete", ActDeleteRecords}};
    for (const auto& b : buttons) {
        *b.button = new QPushButton(b.caption, GBEditItem);
        (*b.button)->setToolTip(b.action->toolTip());
        (*b.button)->setStatusTip(b.action->statusTip());
        connect(*b.button, &QPushButton::clicked, b.action, &QAction::trigger);
        editLayout->addWidget(*b.button);
    }
    editLayout->addStretch(1);

    GBEditDate = new QGroupBox(" Edit Date Format ", page);
    GBEditDate->setProperty("tag", 3);
    // GBEditDate gets an empty vertical layout; this function adds nothing to it.
    GBEditDate->setLayout(new QVBoxLayout);
    GBEditDate->setMinimumWidth(180);

    BtnNewColumnOrder = new QPushButton("Set New Column Order", page);

    row->addWidget(GBSeparator);
    row->addWidget(GBStartRow);
    row->addWidget(GBEditItem);
    row->addWidget(GBEditDate);
    auto* right = new QVBoxLayout;
    right->addWidget(BtnNewColumnOrder);
    right->addStretch(1);
    row->addLayout(right);
    // The trailing stretch keeps the groups packed to the left.
    row->addStretch(1);
    return page;
}

void MainForm::createNavigationTree() {
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setRootIsDecorated(true);
    tree_->setIndentation(12);
    // Holds the latest top-level item, which the following child entries attach to.
    QTreeWidgetItem* parent = nullptr;
    for (const TreeNode& node : kTreeNodes) {
        auto* item = node.child ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, node.caption);
        // onTreeNodeActivated reads these two roles back to pick the tab and the group.
        item->setData(0, Qt::UserRole, node.page);
        item->setData(0, Qt::UserRole + 1, node.group);
        if (!node.child)
            parent = item;
    }
    tree_->expandAll();
    // itemClicked fires on mouse clicks only, so moving through the tree with the keyboard opens
    // no page.
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { onTreeNodeActivated(item); });
}

// A caption that matches an existing tab adds the content to that page. Any other caption creates
// a new tab at the end.
void MainForm::addTaskPage(QWidget* content, const QString& caption) {
    for (int i = 0; i < pages_->count(); ++i) {
        if (pages_->tabText(i) == caption) {
            QWidget* page = taskPage(i);
            auto* layout = qobject_cast<QBoxLayout*>(page->layout());
            content->setParent(page);
            // Keep the shared separator group (page 7) behind what the page brings.
            int at = layout->count();
            if (GBSeparator && GBSeparator->parentWidget() == page)
                at = layout->indexOf(GBSeparator);
            // indexOf returns -1 when the separator is not directly in this layout; the clamp then
            // puts the content first. For example, page 7 laid out as [A, GBSeparator] becomes [A,
            // B, GBSeparator].
            layout->insertWidget(std::max(0, at), content);
            return;
        }
    }
    QWidget* page = emptyPage();
    page->layout()->addWidget(content);
    pages_->addTab(scrolled(page), caption);
    // Only a newly created tab goes to addBrowseOnly; content joining an existing page does not.
    addBrowseOnly(page);
}

// The bold state is kept in the "rvlBold" property, which setGroupBold writes alongside the style
// sheet.
bool MainForm::groupCaptionBold(const QGroupBox* group) { return group->property("rvlBold").toBool(); }

namespace {
// Returns early when nothing changes, so no restyle happens. Clearing sets an empty style sheet,
// which also drops any other style sheet set on the group.
void setGroupBold(QGroupBox* group, bool bold) {
    if (group->property("rvlBold").toBool() == bold)
        return;
    group->setProperty("rvlBold", bold);
    group->setStyleSheet(bold ? "QGroupBox { font-weight: bold; }" : QString());
}
}  // namespace

// Moves the shared separator group onto page 0 (first position) or page 7 (second position, or
// first if the page is empty), then clears every group's bold mark.
void MainForm::onPageChanged(int index) {
    // The separator group is shown on the save page too.
    QWidget* page = taskPage(index);
    if (index == 7 || index == 0) {
        auto* layout = qobject_cast<QBoxLayout*>(page->layout());
        // The parent check makes later visits to the same page do nothing.
        if (layout && GBSeparator->parentWidget() != page) {
            GBSeparator->setParent(page);
            layout->insertWidget(index == 0 ? 0 : std::min(1, layout->count()), GBSeparator);
            // setParent hides a widget, so it has to be shown again.
            GBSeparator->show();
        }
    }
    // findChildren searches recursively, so this clears groups on every page.
    for (QGroupBox* group : pages_->findChildren<QGroupBox*>())
        setGroupBold(group, false);
}

void MainForm::onTreeNodeActivated(QTreeWidgetItem* item) {
    if (!item)
        return;
    const int page = item->data(0, Qt::UserRole).toInt();
    const int group = item->data(0, Qt::UserRole + 1).toInt();
    // The bold marks below are set after the page change, so any clearing that the page change
    // causes runs before them.
    pages_->setCurrentIndex(page);
    for (QGroupBox* box : pages_->findChildren<QGroupBox*>())
        setGroupBold(box, false);
    // Only child entries mark a group, and none on pages 9 and 10. Group boxes without a "tag"
    // property fail isValid and are skipped.
    if (item->parent() && page != 9 && page != 10) {
        for (QGroupBox* box : taskPage(page)->findChildren<QGroupBox*>()) {
            const QVariant tag = box->property("tag");
            if (tag.isValid() && tag.toInt() == group)
                setGroupBold(box, true);
        }
    }
    // boldNode_ is the single bold tree item. Clicking it again keeps it bold; clicking another
    // item moves the bold to that item.
    if (boldNode_ && boldNode_ != item) {
        QFont f = boldNode_->font(0);
        f.setBold(false);
        boldNode_->setFont(0, f);
    }
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    boldNode_ = item;
}

}  // namespace rivel::ui
