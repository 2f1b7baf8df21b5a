/*
 * Creates the column pickers and the "Column Edit" and "Join and Split" pages on the main window,
 * and registers the window's column-jump list as a plain picker. It adds "Add" and "Insert" to the
 * " Start Row " group and a delete menu to the column-name box. It turns header drags into a
 * pending "set new column order" command. A press on a header column selects that column in the
 * pickers. refill is added to the form's columnsChanged callbacks and also runs once here, so the
 * pickers hold captions from the start.
 */
#include "ui/pages/column_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "files/settings.h"
#include "operations/column_structure.h"
#include "ui/csv_list_view.h"
#include "ui/history_combo_box.h"
#include "ui/pages/column_edit_page.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/join_split_page.h"
#include "ui/pages/run_operation.h"

namespace rivel::ui {

ColumnPages::ColumnPages(MainForm& form) : QObject(&form), form_(form) {
    pickers = new ColumnPickers(this);
    columnEdit = new ColumnEditPage(form, *pickers);
    joinSplit = new JoinSplitPage(form, *pickers);
    form.addTaskPage(columnEdit, "Column Edit");
    form.addTaskPage(joinSplit, "Join and Split");
    pickers->add(ColumnPickers::lbColumnJump, form.LBGoColumn, ColumnPickers::Kind::PlainList);

    // " Start Row ": Add and Insert under the column-name box.
    auto* startLayout = qobject_cast<QGridLayout*>(form.GBStartRow->layout());
    BtnAddColName = new QPushButton("Add", form.GBStartRow);
    BtnAddColName->setToolTip("Add new Column Name to List View");
    BtnInsertColName = new QPushButton("Insert", form.GBStartRow);
    BtnInsertColName->setToolTip("Insert new Column Name in CSV File");
    if (startLayout) {
        // The old last row gives up its stretch. The buttons go into a new row, and the row after
        // them takes the spare height.
        const int row = startLayout->rowCount();
        startLayout->setRowStretch(row - 1, 0);
        startLayout->addWidget(BtnAddColName, row, 0);
        startLayout->addWidget(BtnInsertColName, row, 1);
        startLayout->setRowStretch(row + 1, 1);
    }
    // "Add" is usable only while the start row is not used as captions, and it follows every
    // toggle of that box.
    BtnAddColName->setEnabled(!form.document().UseStartRowAsCaptions);
    connect(form.CBUseFirstRow, &QCheckBox::toggled, BtnAddColName, [this](bool on) { BtnAddColName->setEnabled(!on); });
    form.addBrowseOnly(BtnInsertColName);
    auto* nameMenu = new QMenu(form.CBColName);
    connect(nameMenu->addAction("Delete selected Item"), &QAction::triggered, this, [this] { deleteColumnName(); });
    // This item has no handler; choosing it only closes the menu.
    nameMenu->addAction("do Nothing");
    form.CBColName->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form.CBColName, &QWidget::customContextMenuRequested, nameMenu,
            [this, nameMenu](const QPoint& p) { nameMenu->popup(form_.CBColName->mapToGlobal(p)); });
    connect(BtnAddColName, &QPushButton::clicked, this, [this] { BtnAddColNameClick(); });
    connect(BtnInsertColName, &QPushButton::clicked, this, [this] { BtnInsertColNameClick(); });

    form.BtnNewColumnOrder->setToolTip("set new column order");
    form.BtnNewColumnOrder->setEnabled(false);
    connect(form.BtnNewColumnOrder, &QPushButton::clicked, this, [this] { BtnNewColumnOrderClick(); });
    // Drags during a sort are ignored; sortRunning may be unset, which is checked before the call.
    connect(form.grid(), &CSVListView::columnDragged, this, [this] {
        if (pickers->sortRunning && pickers->sortRunning())
            return;
        form_.BtnNewColumnOrder->setEnabled(true);
        form_.document().markModified();  // the shown order differs from the records
    });
    // Mouse presses arrive at the header's viewport, not at the header itself, so the filter is
    // installed there.
    form.grid()->horizontalHeader()->viewport()->installEventFilter(this);

    connect(form.ActAddColumn, &QAction::triggered, columnEdit, [this] { columnEdit->BtnAddColumnClick(); });
    connect(form.ActDeleteSelectedColumns, &QAction::triggered, columnEdit,
            [this] { columnEdit->BtnDeleteColumnsClick(); });
    form.columnsChanged.push_back([this] { refill(); });
    refill();
}

void ColumnPages::refill() {
    QStringList captions;
    const CsvDocument& doc = form_.document();
    // (The file name is set only after the column set-up that calls this.)
    for (const std::string& caption : doc.ColumnCaptions)
        captions << form_.decode(caption);
    pickers->RefillColumnPickers(captions);
}

// logicalIndexAt maps the pressed position to a logical column and gives -1 beyond the last
// section. The event is passed on, so the header still handles the press.
bool ColumnPages::eventFilter(QObject* watched, QEvent* event) {
    // Either mouse button on a header makes its column the chosen one of the pickers.
    if (event->type() == QEvent::MouseButtonPress && watched == form_.grid()->horizontalHeader()->viewport()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int c = form_.grid()->horizontalHeader()->logicalIndexAt(press->position().toPoint());
        if (c >= 0)
            pickers->SyncPickersToColumn(c);
    }
    return QObject::eventFilter(watched, event);
}

// The order lists logical columns in their shown order. For example, if the header shows columns
// 2, 0, 1, then order is {2, 0, 1} and the recorded text is "3,1,2".
void ColumnPages::BtnNewColumnOrderClick() {
    QHeaderView* header = form_.grid()->horizontalHeader();
    std::vector<std::size_t> order;
    for (int p = 0; p < header->count(); ++p)
        order.push_back(std::size_t(header->logicalIndex(p)));
    form_.BtnNewColumnOrder->setEnabled(false);
    MainSettings& s = form_.settings();
    // With saved widths enabled, width p becomes the current width of the column that will sit at
    // position p.
    if (s.lcolwidth) {
        s.widths.resize(order.size());
        for (std::size_t p = 0; p < order.size(); ++p)
            s.widths[p] = header->sectionSize(int(order[p]));
    }
    const QuoteSettings quote = quoteSettings(s);
    // Shown while the records are rebuilt; the end of the operation clears it.
    form_.SetStatusText(" moment please");
    std::string orderText;
    for (std::size_t c : order)
        orderText += (orderText.empty() ? "" : ",") + std::to_string(c + 1);
    const RewriteResult r = runOperation(
        form_, {}, {"column-order", {"--order", orderText}},
        [&](OperationContext& context) { return SetNewColumnOrder(form_.document(), order, quote, context); },
        TUiState::Working);
    // After the rewrite, each logical section is moved to the position equal to its index. After
    // step k, positions 0..k hold logicals 0..k. The blocked signals keep these moves from
    // emitting sectionMoved.
    if (r.columnsChanged) {
        // The records are in the shown order now: the header shows them as they are.
        const QSignalBlocker quiet(header);
        for (int logical = 0; logical < header->count(); ++logical)
            header->moveSection(header->visualIndex(logical), logical);
        form_.grid()->viewport()->update();
    }
}

// The text is added to the document encoded. It goes into the box's history, which is saved. A
// plain combo box instead gets it at the top, but only if it is not already listed.
void ColumnPages::BtnAddColNameClick() {
    const QString text = form_.CBColName->currentText();
    AddColumnName(form_.document(), form_.encode(text));
    if (auto* history = qobject_cast<THistoryComboBox*>(form_.CBColName)) {
        history->AddHistoryItem(text);
        history->SaveHistory();
    } else if (form_.CBColName->findText(text) < 0) {
        form_.CBColName->insertItem(0, text);
    }
}

void ColumnPages::deleteColumnName() {
    const int chosen = form_.CBColName->currentIndex();
    if (chosen < 0)
        return;
    if (auto* history = qobject_cast<THistoryComboBox*>(form_.CBColName)) {
        history->DeleteHistoryItem(chosen);
        history->SaveHistory();
    } else {
        form_.CBColName->removeItem(chosen);
    }
}

// "--base 0" is recorded only when the document's captions count from 0. Otherwise the replay uses
// its default base.
void ColumnPages::BtnInsertColNameClick() {
    const std::string prefix = form_.encode(form_.CBColName->currentText());
    InsertColumnNames(form_.document(), prefix, quoteSettings(form_.settings()));
    ActionLine line{"insert-column-names", {"--prefix", prefix}};
    if (form_.document().CaptionBase == 0)
        line.options.insert(line.options.end(), {"--base", "0"});
    recordAction(form_, line);
    form_.UpdateCountLabel();
}

ColumnPages* installColumnPages(MainForm& form) { return new ColumnPages(form); }

// Returns the first ColumnPages that is a direct child of the form, or null when none was
// installed.
ColumnPages* columnPagesOf(MainForm& form) { return form.findChild<ColumnPages*>(QString(), Qt::FindDirectChildrenOnly); }

}  // namespace rivel::ui
