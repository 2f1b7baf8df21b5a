/*
 * Builds the "Column Edit" page as five group boxes in one row and gives its column boxes to the
 * ColumnPickers, which fills them with the grid's captions. Each button handler reads its boxes
 * and checks that a column is chosen. It then builds an ActionLine that names columns from 1. It
 * runs the operation through runOperation with the quote settings read at click time. The
 * row-number name and the column-width box write each change back into the settings, so the next
 * session starts with them.
 */
#include "ui/pages/column_edit_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "files/settings.h"
#include "operations/column_structure.h"
#include "ui/csv_list_view.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/page_parts.h"
#include "ui/pages/run_operation.h"

namespace rivel::ui {

ColumnEditPage::ColumnEditPage(MainForm& form, ColumnPickers& pickers, QWidget* parent)
    : QWidget(parent), form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const MainSettings& s = form.settings();

    QGroupBox* edit = pageGroup(this, " Edit Column ", 0);
    CBColEdit = choiceBox(edit, "select column to edit");
    EditCol = new QLineEdit(edit);
    CBSelRows = new QCheckBox("Selected Rows", edit);
    BtnEditCol = hintedButton(edit, "Edit Column", "edit selected column and selected rows");
    stack(edit, {label(edit, "Column to Edit:"), CBColEdit, label(edit, "New Value:"), EditCol, CBSelRows, BtnEditCol});

    QGroupBox* del = pageGroup(this, " Delete Columns ", 1);
    cbColDelCols = new QListWidget(del);
    cbColDelCols->setMinimumWidth(130);
    BtnDeleteColumns = hintedButton(del, "Delete Columns", "delete selected column from list");
    stack(del, {label(del, " Select Columns: "), cbColDelCols, BtnDeleteColumns});
    // The list sits in row 1 and takes all spare height; the row after the button gets no stretch.
    gridOf(del)->setRowStretch(3, 0);
    gridOf(del)->setRowStretch(1, 1);

    QGroupBox* copyMove = pageGroup(this, " Copy - Move Column ", 2);
    cbSourceCol = choiceBox(copyMove, "select source column ");
    cbTargetCol = choiceBox(copyMove, "select target column");
    BtnCopyColumn = hintedButton(copyMove, "Copy Column", "copy values from source to target column");
    BtnMoveColumn = hintedButton(copyMove, "Move Column", "move values from source column to another position");
    stack(copyMove, {label(copyMove, "Source Column:"), cbSourceCol, label(copyMove, "Target Column:"), cbTargetCol,
                     BtnCopyColumn, BtnMoveColumn});

    QGroupBox* addCol = pageGroup(this, " Add - Insert Column ", 3);
    EditColValue = new QLineEdit(addCol);
    EditColCaption = new QLineEdit(addCol);
    cbIncrement = new QCheckBox(addCol);
    EditIncrement = new QSpinBox(addCol);
    // The step may be negative, so an added column can count down as well as up.
    EditIncrement->setRange(-320000, 320000);
    EditIncrement->setValue(0);
    BtnAddColumn = hintedButton(addCol, "Add Column", "add column at end of list and add value and caption");
    gridOf(addCol)->addWidget(label(addCol, "Value for Column:"), 0, 0, 1, 2);
    gridOf(addCol)->addWidget(EditColValue, 1, 0, 1, 2);
    gridOf(addCol)->addWidget(label(addCol, "Column Caption:"), 2, 0, 1, 2);
    gridOf(addCol)->addWidget(EditColCaption, 3, 0, 1, 2);
    gridOf(addCol)->addWidget(label(addCol, "Increment:"), 4, 0, 1, 2);
    gridOf(addCol)->addWidget(cbIncrement, 5, 0);
    gridOf(addCol)->addWidget(EditIncrement, 5, 1);
    gridOf(addCol)->addWidget(BtnAddColumn, 6, 0, 1, 2);
    gridOf(addCol)->setRowStretch(7, 1);

    QGroupBox* numbers = pageGroup(this, "Add Row Number ", 4);
    // Starts from the saved name; the textChanged connection below stores every edit back into the
    // settings.
    EditColumnName = new QLineEdit(QString::fromStdString(s.EditColumnName), numbers);
    cbSetColWidth = new QCheckBox("Set Column Widhts", numbers);
    cbSetColWidth->setChecked(s.cbSetColWidth);
    BtnAddRowNumbers = hintedButton(numbers, "Add", "Add Column with Row Numbers");
    BtnDeleteRowNumbers = hintedButton(numbers, "Delete", "Delete first column with Row Numbers");
    gridOf(numbers)->addWidget(label(numbers, "Column Name:"), 0, 0, 1, 2);
    gridOf(numbers)->addWidget(EditColumnName, 1, 0, 1, 2);
    gridOf(numbers)->addWidget(cbSetColWidth, 2, 0, 1, 2);
    gridOf(numbers)->addWidget(BtnAddRowNumbers, 3, 0);
    gridOf(numbers)->addWidget(BtnDeleteRowNumbers, 3, 1);
    gridOf(numbers)->setRowStretch(4, 1);

    for (QGroupBox* g : {edit, del, copyMove, addCol, numbers})
        row->addWidget(g);
    row->addStretch(1);

    // Registering a slot a second time replaces the earlier widget. From here on, the pickers
    // refill these boxes whenever the columns change.
    pickers.add(ColumnPickers::cbColDelCols, cbColDelCols);
    pickers.add(ColumnPickers::CBColEdit, CBColEdit);
    pickers.add(ColumnPickers::cbSourceCol, cbSourceCol);
    pickers.add(ColumnPickers::cbTargetCol, cbTargetCol);

    connect(BtnEditCol, &QPushButton::clicked, this, [this] { BtnEditColClick(); });
    connect(BtnDeleteColumns, &QPushButton::clicked, this, [this] { BtnDeleteColumnsClick(); });
    connect(BtnCopyColumn, &QPushButton::clicked, this, [this] { BtnCopyColumnClick(); });
    connect(BtnMoveColumn, &QPushButton::clicked, this, [this] { BtnMoveColumnClick(); });
    connect(BtnAddColumn, &QPushButton::clicked, this, [this] { BtnAddColumnClick(); });
    connect(BtnAddRowNumbers, &QPushButton::clicked, this, [this] { BtnAddRowNumbersClick(); });
    connect(BtnDeleteRowNumbers, &QPushButton::clicked, this, [this] { BtnDeleteRowNumbersClick(); });
    connect(EditColumnName, &QLineEdit::textChanged, this,
            [this](const QString& t) { form_.settings().EditColumnName = t.toStdString(); });
    connect(cbSetColWidth, &QCheckBox::toggled, this, [this](bool on) { form_.settings().cbSetColWidth = on; });
}

// The column comes from the box index, counted from 0, while the recorded line counts from 1. For
// example, index 2 is recorded as "--column 3".
void ColumnEditPage::BtnEditColClick() {
    if (CBColEdit->currentIndex() < 0)
        return;
    const auto column = std::size_t(CBColEdit->currentIndex());
    const std::string value = form_.encode(EditCol->text());
    RowScope rows = RowScope::allRows();
    // With the box checked, only the grid's selected record ranges are edited. Without it, every
    // row is.
    if (CBSelRows->isChecked())
        rows = RowScope::selectedRows(form_.grid()->selectedRecordRanges(), RowScope::Walk::Collecting);
    const QuoteSettings quote = quoteSettings(form_.settings());
    ActionLine line{"edit-column", {"--column", std::to_string(column + 1), "--value", value}};
    // "--rows" is recorded only for a selected-rows edit, so a replay of an all-rows line edits
    // all rows.
    if (CBSelRows->isChecked())
        line.options.insert(line.options.end(), {"--rows", RangesList(rows.selected.ranges())});
    const EditColumnResult r = runOperation(form_, " editing column ...", line, [&](OperationContext& context) {
        return EditColumn(form_.document(), column, value, rows, quote, context);
    });
    // When the operation did not run, the time text and the selection stay as they were.
    if (!r.ran)
        return;
    form_.SetTimeText(QString::fromStdString(r.timeText));
    // Every row taken is selected again (the grid forgot its selection when it was told of the change).
    if (CBSelRows->isChecked())
        form_.grid()->selectRecordRanges(r.selectionAfterRanges);
}

// Used by both delete buttons. It gets the checked item rows as column indices and asks
// CheckDeleteColumns for a refusal message. If there is one, it shows it and stops. Otherwise it
// asks for confirmation.
void ColumnEditPage::deleteCheckedColumns() {
    CsvDocument& doc = form_.document();
    const std::vector<std::size_t> columns = ColumnPickers::checkedColumns(cbColDelCols);
    if (auto refusal = CheckDeleteColumns(doc, columns)) {
        MessageBoxes::warning(&form_, QString::fromStdString(*refusal));
        return;
    }
    // Even after a "Yes", a document with one column or none is left untouched.
    if (MessageBoxes::confirm(&form_, kConfirmDeleteColumns) != QMessageBox::Yes || doc.ColumnCount <= 1)
        return;
    const QuoteSettings quote = quoteSettings(form_.settings());
    runOperation(form_, " deleting columns ...", {"delete-columns", {"--columns", NumberList(columns)}},
                 [&](OperationContext& context) { return DeleteColumns(doc, columns, quote, context); });
}

void ColumnEditPage::BtnDeleteColumnsClick() {
    deleteCheckedColumns();
}

// Checks only the first item and unchecks all others. It then takes the normal delete path, so the
// first column is deleted after the same checks and confirmation.
void ColumnEditPage::BtnDeleteRowNumbersClick() {
    for (int i = 0; i < cbColDelCols->count(); ++i)
        cbColDelCols->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    deleteCheckedColumns();
}

void ColumnEditPage::BtnCopyColumnClick() {
    if (cbSourceCol->currentIndex() < 0 || cbTargetCol->currentIndex() < 0)
        return;
    const auto s = std::size_t(cbSourceCol->currentIndex()), t = std::size_t(cbTargetCol->currentIndex());
    // Copying a column onto itself gets an information message. Moving onto itself, below, just
    // returns.
    if (s == t) {
        MessageBoxes::information(&form_, kSelectDifferentColumns);
        return;
    }
    const QuoteSettings quote = quoteSettings(form_.settings());
    runOperation(form_, " copying column ... ",
                 {"copy-column", {"--from", std::to_string(s + 1), "--to", std::to_string(t + 1)}},
                 [&](OperationContext& context) { return CopyColumn(form_.document(), s, t, quote, context); });
}

void ColumnEditPage::BtnMoveColumnClick() {
    if (cbSourceCol->currentIndex() < 0 || cbTargetCol->currentIndex() < 0)
        return;
    const auto s = std::size_t(cbSourceCol->currentIndex()), t = std::size_t(cbTargetCol->currentIndex());
    if (s == t)
        return;
    const QuoteSettings quote = quoteSettings(form_.settings());
    // Shown while the records are rebuilt; the end of the operation clears it.
    form_.SetStatusText(" moment please");
    // No status text is passed, so the "moment please" set above stays while the state is Working.
    runOperation(
        form_, {}, {"move-column", {"--from", std::to_string(s + 1), "--to", std::to_string(t + 1)}},
        [&](OperationContext& context) { return MoveColumn(form_.document(), s, t, quote, context); },
        TUiState::Working);
}

// The value and caption are encoded for the document before they go into the options. Those same
// encoded strings go into the recorded line.
void ColumnEditPage::BtnAddColumnClick() {
    AddColumnOptions options;
    options.value = form_.encode(EditColValue->text());
    options.caption = form_.encode(EditColCaption->text());
    options.increment = cbIncrement->isChecked();
    options.step = EditIncrement->value();
    const QuoteSettings quote = quoteSettings(form_.settings());
    form_.SetStatusText(" adding column ...");
    ActionLine line{"add-column", {"--value", options.value, "--caption", options.caption}};
    // "--increment" is recorded only when the box is checked, so a replay of an unchecked add does
    // not count.
    if (options.increment)
        line.options.insert(line.options.end(), {"--increment", std::to_string(options.step)});
    const AddColumnResult r = runOperation(form_, " adding column ...", line, [&](OperationContext& context) {
        return AddColumn(form_.document(), options, quote, context);
    });
    // When AddColumn reports that it dropped the increment, the box is unchecked, so the page
    // shows what was actually done.
    if (r.incrementDropped)
        cbIncrement->setChecked(false);
}

// The " Add - Insert Column " boxes are read before the operation so they can be put back
// afterwards. This runs AddRowNumbers in its own OperationFrame instead of runOperation. The
// result has two parts: the column being added and the column being moved. Each part can stop on
// its own.
void ColumnEditPage::BtnAddRowNumbersClick() {
    const QString value = EditColValue->text(), caption = EditColCaption->text();
    const bool increment = cbIncrement->isChecked();
    const int step = EditIncrement->value();
    const std::string name = form_.encode(EditColumnName->text());
    const QuoteSettings quote = quoteSettings(form_.settings());
    CsvDocument& doc = form_.document();

    AddRowNumbersResult r;
    {
        OperationFrame frame(form_, " adding column ...");
        // On an exception, the frame is ended and the error is reported before returning. Nothing
        // is recorded, and the boxes are not restored.
        try {
            r = AddRowNumbers(doc, name, form_.encode(caption), quote, frame.context());
        } catch (const std::exception&) {
            frame.end(false);
            form_.ReportOperationError(true);
            return;
        }
        frame.end(false);
    }
    // When either part stopped, only a gap is written, and only if a recorder exists. The line is
    // recorded only when both parts finished.
    if (r.added.stopped || r.moved.stopped) {
        if (ActionRecorder* recorder = actionRecorderOf(form_))
            recorder->gap("add-row-numbers stopped");
    } else {
        recordAction(form_, r.added, {"add-row-numbers", {"--name", name, "--caption", form_.encode(caption)}});
    }
    showOutcome(form_, r.added);
    showOutcome(form_, r.moved);
    // The boxes of " Add - Insert Column " as they were; the caption box keeps the name that replaced it.
    EditColValue->setText(value);
    // With an empty name, the caption box gets back its old text. Otherwise it shows the
    // row-number column's name as typed.
    EditColCaption->setText(name.empty() ? caption : EditColumnName->text());
    cbIncrement->setChecked(increment);
    EditIncrement->setValue(step);
    // Columns are resized only when both parts finished and "Set Column Widhts" is checked.
    if (!r.added.stopped && !r.moved.stopped && cbSetColWidth->isChecked())
        form_.AutoSizeCols();
}

}  // namespace rivel::ui
