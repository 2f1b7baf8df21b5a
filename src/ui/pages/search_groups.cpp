/*
 * Builds the global search and column search groups and runs a forward search through the
 * document's records for a text. Each search starts at nextStart_. A hit moves it one past the
 * found row, a grid click in browse mode moves it to the clicked row, and any edit of the search
 * text resets it to zero. lastFound_ holds the row of the last hit, and that row is deselected
 * before the next search.
 */
#include "ui/pages/search_groups.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "operations/search.h"
#include "ui/csv_list_view.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/page_parts.h"
#include "ui/record_commands.h"
#include "ui/ui_context.h"

namespace rivel::ui {

SearchGroups::SearchGroups(MainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    QGroupBox* find = pageGroup(this, " Global Search ", 0);
    EditFind = new THistoryComboBox(find);
    EditFind->setEditable(true);
    EditFind->setMinimumWidth(140);
    EditFind->ShowText = true;
    form.bindHistoryBox(EditFind, "Find_text", "Hist", 20);
    EditFind->LoadHistory();
    BtnDelFind = hintedButton(find, "Del", "clear text to find");
    CBCaseSensFind = new QCheckBox("Case Sensitive", find);
    BtnFind = new QPushButton("Find", find);
    LFoundAt = new QLabel("found at row: ", find);
    QGridLayout* g = gridOf(find);
    g->addWidget(label(find, "Text to Find:"), 0, 0, 1, 2);
    g->addWidget(EditFind, 1, 0);
    g->addWidget(BtnDelFind, 1, 1);
    g->addWidget(CBCaseSensFind, 2, 0);
    g->addWidget(BtnFind, 3, 0);
    g->addWidget(label(find, "Found at Row:"), 4, 0);
    g->addWidget(LFoundAt, 5, 0, 1, 2);
    g->setRowStretch(6, 1);

    QGroupBox* column = pageGroup(this, " Column Search ", 2);
    BtnColumnSearch = hintedButton(column, " Column Search ", "show column search window");
    stack(column, {BtnColumnSearch});
    row->addWidget(find);
    row->addWidget(column);
    row->addStretch(1);

    connect(BtnFind, &QPushButton::clicked, this, [this] { GlobalFind(); });
    connect(EditFind, &QComboBox::editTextChanged, this, [this] { resetStart(); });
    // Del empties the list of remembered texts but puts the typed text back in the box before the
    // history is saved.
    connect(BtnDelFind, &QPushButton::clicked, this, [this] {
        const QString text = EditFind->currentText();
        EditFind->clear();
        EditFind->setEditText(text);
        EditFind->SaveHistory();
    });
    connect(BtnColumnSearch, &QPushButton::clicked, form.ActColSearch, &QAction::trigger);
    form.addBrowseOnly(BtnColumnSearch);
    // A click on a row makes it the start of the next search.
    connect(form.grid(), &CSVListView::clicked, this, [this](const QModelIndex& index) {
        if (form_.uiState() == TUiState::Browse && index.isValid())
            nextStart_ = std::size_t(index.row());
    });
    // The search history is saved whenever the form writes its settings.
    form.writingSettings.push_back([this](IniFile&) { EditFind->SaveHistory(); });
}

void SearchGroups::resetStart() {
    nextStart_ = 0;
    LFoundAt->setText("found at row: ");
}

void SearchGroups::GlobalFind() {
    if (form_.uiState() != TUiState::Browse)
        return;
    const QString text = EditFind->currentText();
    const std::size_t start = nextStart_;
    EditFind->SaveHistory();  // putting the text at the top of the list is no change of the text
    // SaveHistory can fire editTextChanged, which calls resetStart and zeroes the start, so the
    // start saved just before is put back here.
    nextStart_ = start;
    CSVListView* grid = form_.grid();
    // The previous hit's row is deselected first; before any hit lastFound_ is 0, so row 0 is the
    // one deselected.
    grid->selectionModel()->select(grid->model()->index(int(lastFound_), 0),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    BtnFind->setEnabled(false);
    UiContext context(form_);
    // form_.encode converts the text before FindNextLine compares it with each record's stored
    // line, beginning at nextStart_.
    const auto hit = FindNextLine(form_.document().Records, nextStart_, form_.encode(text),
                                  CBCaseSensFind->isChecked(), context);
    BtnFind->setEnabled(true);
    if (hit) {
        lastFound_ = *hit;
        // For a hit at index 41 the label reads "found at row: 42", because it counts from one,
        // and the next search starts at index 42.
        nextStart_ = *hit + 1;
        LFoundAt->setText(QStringLiteral("found at row: %1").arg(*hit + 1));
        grid->setFocus();
        grid->selectRow(int(*hit));
        grid->scrollTo(grid->model()->index(int(*hit), 0));
        return;
    }
    // On a miss the row just before the start is selected again, which after a hit is that hit's
    // row; a start of 0 selects nothing.
    if (nextStart_ > 0)
        grid->selectRow(int(nextStart_ - 1));
    MessageBoxes::information(&form_, "Search item: " + text + " not found");
}

}  // namespace rivel::ui
