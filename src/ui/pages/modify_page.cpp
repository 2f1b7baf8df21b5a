/*
 * Builds the "Modify" page from five groups: prefix or suffix, prefix and suffix, inserted
 * characters, moved signs and deleted characters. The constructor lays the groups out left to
 * right, hands the column choosers to the shared pickers, binds each button to its handler and
 * writes some controls back into the settings as they change. Each handler reads its controls,
 * encodes the texts through the form and builds an ActionLine with the same options the operation
 * gets. The four one-column commands then go through runOneColumn, which adds the column and row
 * options and restores the selection. Delete Characters calls runOperation directly with a column
 * scope.
 */
#include "ui/pages/modify_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "files/settings.h"
#include "operations/cell_transforms.h"
#include "ui/csv_list_view.h"
#include "ui/pages/cell_page_parts.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/page_parts.h"
#include "ui/pages/run_operation.h"

namespace rivel::ui {

namespace {

QSpinBox* spinBox(QWidget* parent, int low, int high, int value) {
    auto* box = new QSpinBox(parent);
    // The range is set before the value: a QSpinBox starts at 0..99, so a stored value such as 500
    // set first would be clamped to 99. A value outside [low, high] is still clamped, to the
    // nearest bound.
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

}  // namespace

ModifyPage::ModifyPage(MainForm& form, ColumnPickers& pickers, QWidget* parent) : QWidget(parent), form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Only the sign spaces, the sign direction, the character count and the operate-on choice
    // start from the settings; every other control starts from fixed values.
    const MainSettings& s = form.settings();

    // The last argument of pageGroup is the group's navigation number, so the groups of this page
    // are numbered 0 to 4 from left to right.
    QGroupBox* prefix = pageGroup(this, " Add Prefix or Suffix ", 0);
    TextEdit = new QLineEdit(prefix);
    RBPrefix = new QRadioButton("Prefix", prefix);
    RBSuffix = new QRadioButton("Suffix", prefix);
    RBPrefix->setChecked(true);
    CBUseSelRowsPrefix = new QCheckBox("Use Selected Rows", prefix);
    CBPrefixCol = choiceBox(prefix);
    BtnAddPrefix = hintedButton(prefix, "Add Value");
    // The captions and fields span both grid columns; only the Prefix and Suffix radio buttons
    // share row 2, and the stretch in row 7 keeps the rows packed at the top.
    gridOf(prefix)->addWidget(label(prefix, "Value:"), 0, 0, 1, 2);
    gridOf(prefix)->addWidget(TextEdit, 1, 0, 1, 2);
    gridOf(prefix)->addWidget(RBPrefix, 2, 0);
    gridOf(prefix)->addWidget(RBSuffix, 2, 1);
    gridOf(prefix)->addWidget(CBUseSelRowsPrefix, 3, 0, 1, 2);
    gridOf(prefix)->addWidget(label(prefix, "Select Column:"), 4, 0, 1, 2);
    gridOf(prefix)->addWidget(CBPrefixCol, 5, 0, 1, 2);
    gridOf(prefix)->addWidget(BtnAddPrefix, 6, 0, 1, 2);
    gridOf(prefix)->setRowStretch(7, 1);

    QGroupBox* both = pageGroup(this, " Add Prefix and Suffix ", 1);
    cPrefix = new QLineEdit(both);
    cSuffix = new QLineEdit(both);
    CBUseSelRowsPreSuffix = new QCheckBox("Use Selected Rows", both);
    CBPreSuffixCol = choiceBox(both);
    BtnAddPreSuffix = hintedButton(both, "Add Values");
    stack(both, {label(both, "Prefix:"), cPrefix, label(both, "Suffix:"), cSuffix, CBUseSelRowsPreSuffix,
                 label(both, "Select Column:"), CBPreSuffixCol, BtnAddPreSuffix});

    QGroupBox* insert = pageGroup(this, " Insert Chars ", 2);
    TextEdit2 = new QLineEdit(insert);
    // Positions start at 1 and go up to 100000000; the spin box value is handed on unchanged as a
    // size_t, both in the --pos option and to InsertChars.
    SEInCharPos = spinBox(insert, 1, 100000000, 1);
    CBUseSelRowsInChar = new QCheckBox("Use Selected Rows", insert);
    CBInCharCol = choiceBox(insert);
    BtnInsertChars = hintedButton(insert, "Add Value");
    stack(insert, {label(insert, "Value:"), TextEdit2, label(insert, "Character pos:"), SEInCharPos,
                   CBUseSelRowsInChar, label(insert, "Select Column:"), CBInCharCol, BtnInsertChars});

    QGroupBox* sign = pageGroup(this, " Move Signs ", 3);
    CBMoveSignCol = choiceBox(sign);
    // A stored space count outside 0..10000 is clamped to that range.
    seNumberSpaces = spinBox(sign, 0, 10000, s.seNumberSpaces);
    // Back to Front starts checked only when the settings have RBBack2Front set and RBFront2Back
    // clear; any other pair, including both set or both clear, checks Front to Back.
    RBFront2Back = new QRadioButton("from Front to Back", sign);
    RBBack2Front = new QRadioButton("from Back to Front", sign);
    (s.RBBack2Front && !s.RBFront2Back ? RBBack2Front : RBFront2Back)->setChecked(true);
    BtnMoveSign = hintedButton(sign, "Move Sign");
    stack(sign, {label(sign, "Select Column:"), CBMoveSignCol, label(sign, "Number of spaces to add  between"),
                 seNumberSpaces, RBFront2Back, RBBack2Front, BtnMoveSign});

    QGroupBox* chars = pageGroup(this, " Delete  first - last number of Characters ", 4);
    cbColDelChars = new QListWidget(chars);
    cbColDelChars->setMinimumWidth(120);
    spDelCharCount = spinBox(chars, 1, 100000000, s.spDelCharCount);
    // First and Last get their own box: Qt makes radio buttons exclusive among siblings of one
    // parent, so this keeps their choice apart from other radio buttons in the group.
    auto* firstLast = new QGroupBox(chars);
    auto* firstLastLayout = new QHBoxLayout(firstLast);
    firstLastLayout->setContentsMargins(4, 2, 4, 2);
    RBFirst = new QRadioButton("first", firstLast);
    RBLast = new QRadioButton("last", firstLast);
    RBFirst->setChecked(true);
    firstLastLayout->addWidget(RBFirst);
    firstLastLayout->addWidget(RBLast);
    // The stored value is an int: any nonzero value selects the "selected" choice, and the handler
    // below writes back only 1 or 0.
    cbSelColDelChars = new OperateOnGroup(chars, s.cbSelColDelChars != 0);
    BtnDeleteChars = hintedButton(chars, "Delete Characters");
    gridOf(chars)->addWidget(label(chars, "Select Columns:"), 0, 0);
    // The column list spans rows 1 to 4 of the left column, so the count, the First/Last box, the
    // operate-on choice and the button stack beside it.
    gridOf(chars)->addWidget(cbColDelChars, 1, 0, 4, 1);
    gridOf(chars)->addWidget(label(chars, "Count of Characters:"), 0, 1);
    gridOf(chars)->addWidget(spDelCharCount, 1, 1);
    gridOf(chars)->addWidget(firstLast, 2, 1);
    gridOf(chars)->addWidget(cbSelColDelChars, 3, 1);
    gridOf(chars)->addWidget(BtnDeleteChars, 4, 1);

    for (QGroupBox* g : {prefix, both, insert, sign, chars})
        row->addWidget(g);
    // The trailing stretch keeps the five groups packed to the left when the page is wider than
    // they need.
    row->addStretch(1);

    // The Move Signs box is registered along with the other four choosers even though it has no
    // Use Selected Rows check box.
    pickers.add(ColumnPickers::CBPrefixCol, CBPrefixCol);
    pickers.add(ColumnPickers::CBPreSuffixCol, CBPreSuffixCol);
    pickers.add(ColumnPickers::CBInCharCol, CBInCharCol);
    pickers.add(ColumnPickers::cbColDelChars, cbColDelChars);
    pickers.add(ColumnPickers::CBMoveSignCol, CBMoveSignCol);

    connect(BtnAddPrefix, &QPushButton::clicked, this, [this] { BtnAddPrefixClick(); });
    connect(BtnAddPreSuffix, &QPushButton::clicked, this, [this] { BtnAddPreSuffixClick(); });
    connect(BtnInsertChars, &QPushButton::clicked, this, [this] { BtnInsertCharsClick(); });
    connect(BtnMoveSign, &QPushButton::clicked, this, [this] { BtnMoveSignClick(); });
    connect(BtnDeleteChars, &QPushButton::clicked, this, [this] { BtnDeleteCharsClick(); });
    // The settings follow the controls.
    connect(seNumberSpaces, &QSpinBox::valueChanged, this, [this](int v) { form_.settings().seNumberSpaces = v; });
    // Only Front to Back is watched: toggling it also toggles its partner, so both flags are
    // written on each change and always stay opposite.
    connect(RBFront2Back, &QRadioButton::toggled, this, [this](bool on) {
        form_.settings().RBFront2Back = on;
        form_.settings().RBBack2Front = !on;
    });
    connect(spDelCharCount, &QSpinBox::valueChanged, this, [this](int v) { form_.settings().spDelCharCount = v; });
    // The stored flag follows the "selected" radio button: checked gives 1 and unchecked gives 0.
    connect(cbSelColDelChars->RBSelected, &QRadioButton::toggled, this,
            [this](bool on) { form_.settings().cbSelColDelChars = on ? 1 : 0; });
}

namespace {

// The rows of a command with "Use Selected Rows": the grid's selection, walked the consuming way.
RowScope rowsOf(MainForm& form, const QCheckBox* useSelected) {
    // An unchecked box gives all rows. A checked box turns the grid's current selection into the
    // scope, with Walk::Consuming; the Proper page uses Walk::Collecting instead.
    return useSelected->isChecked()
               ? RowScope::selectedRows(form.grid()->selectedRecordRanges(), RowScope::Walk::Consuming)
               : RowScope::allRows();
}

// Runs a one-column command (its command line `line` gets the column and the
// rows); a selected-rows run leaves the rows it did not reach selected.
void runOneColumn(MainForm& form, const QComboBox* column, const QCheckBox* useSelected, const char* caption,
                  ActionLine line,
                  const std::function<RewriteResult(std::size_t, const RowScope&, OperationContext&)>& op) {
    // No column chosen (index -1, such as an empty box) means nothing runs and no message is
    // shown.
    if (column->currentIndex() < 0)
        return;
    // A null check box, as Move Signs passes, always means all rows, so no --rows option is added.
    const RowScope rows = useSelected ? rowsOf(form, useSelected) : RowScope::allRows();
    // The command line counts columns from 1 while the operation gets the 0-based index: the third
    // column is index 2 and "--column 3".
    line.options.insert(line.options.end(), {"--column", std::to_string(column->currentIndex() + 1)});
    if (rows.kind == RowScope::Kind::SelectedRows)
        line.options.insert(line.options.end(), {"--rows", RangesList(rows.selected.ranges())});
    const RewriteResult r = runOperation(form, caption, line, [&](OperationContext& context) {
        return op(std::size_t(column->currentIndex()), rows, context);
    });
    // The selection is replaced only after a run that reports ran with selected rows; after an
    // all-rows run or a failed run the grid keeps its selection.
    if (r.ran && rows.kind == RowScope::Kind::SelectedRows)
        form.grid()->selectRecordRanges(r.selectionAfterRanges);
}

}  // namespace

void ModifyPage::BtnAddPrefixClick() {
    // The encoded bytes are used both in the action line and in the operation, so the logged value
    // is the one that was applied.
    const std::string value = form_.encode(TextEdit->text());
    const bool prefix = RBPrefix->isChecked();
    const QuoteSettings quote = quoteSettings(form_.settings());
    // The radio button picks the command name. For example, Suffix with the value "x" on the
    // second column gives "suffix --value x --column 2".
    runOneColumn(form_, CBPrefixCol, CBUseSelRowsPrefix, " adding ... ",
                 {prefix ? "prefix" : "suffix", {"--value", value}}, [&](std::size_t column, const RowScope& rows, OperationContext& context) {
                     return AddPrefixOrSuffix(form_.document(), column, value, prefix, rows, quote, context);
                 });
}

void ModifyPage::BtnAddPreSuffixClick() {
    // Either text may be empty; nothing here checks them before the run.
    const std::string prefix = form_.encode(cPrefix->text()), suffix = form_.encode(cSuffix->text());
    const QuoteSettings quote = quoteSettings(form_.settings());
    runOneColumn(form_, CBPreSuffixCol, CBUseSelRowsPreSuffix, " adding ... ",
                 {"prefix-suffix", {"--prefix", prefix, "--suffix", suffix}}, [&](std::size_t column, const RowScope& rows, OperationContext& context) {
                     return AddPrefixAndSuffix(form_.document(), column, prefix, suffix, rows, quote, context);
                 });
}

void ModifyPage::BtnInsertCharsClick() {
    const std::string value = form_.encode(TextEdit2->text());
    const auto position = std::size_t(SEInCharPos->value());
    const QuoteSettings quote = quoteSettings(form_.settings());
    ActionLine line{"insert-chars", {"--value", value, "--pos", std::to_string(position)}};
    const std::vector<std::string> codePage = CodePageOption(displayEncoding(form_));
    // The code page words follow --value and --pos, and runOneColumn then appends the column and
    // rows. For example, "-" at position 3 in column 1 gives "insert-chars --value - --pos 3",
    // then the code page words, then "--column 1".
    line.options.insert(line.options.end(), codePage.begin(), codePage.end());
    // The display encoding in the logged code page option is the same one handed to InsertChars.
    runOneColumn(form_, CBInCharCol, CBUseSelRowsInChar, " adding char ... ", line, [&](std::size_t column, const RowScope& rows, OperationContext& context) {
                     return InsertChars(form_.document(), column, value, position, rows, displayEncoding(form_),
                                        quote, context);
                 });
}

void ModifyPage::BtnMoveSignClick() {
    const SignMove direction = RBFront2Back->isChecked() ? SignMove::FrontToBack : SignMove::BackToFront;
    const auto spaces = std::size_t(seNumberSpaces->value());
    const QuoteSettings quote = quoteSettings(form_.settings());
    ActionLine line{"move-sign", {"--spaces", std::to_string(spaces)}};
    // Front to Back is the form without a flag; only Back to Front adds --back-to-front to the
    // line.
    if (direction == SignMove::BackToFront)
        line.options.push_back("--back-to-front");
    // Passing no check box runs on all rows; the lambda ignores the row scope because MoveSign
    // takes none.
    runOneColumn(form_, CBMoveSignCol, nullptr, " changing ... ", line, [&](std::size_t column, const RowScope&, OperationContext& context) {
                     return MoveSign(form_.document(), column, direction, spaces, quote, context);
                 });
}

void ModifyPage::BtnDeleteCharsClick() {
    // This command works on several columns, so it skips runOneColumn: it checks no column index,
    // adds no --rows and leaves the grid's selection alone.
    const ColumnScope columns = cbSelColDelChars->scope(cbColDelChars);
    const CutEnd end = RBFirst->isChecked() ? CutEnd::First : CutEnd::Last;
    const auto count = std::size_t(spDelCharCount->value());
    const QuoteSettings quote = quoteSettings(form_.settings());
    // Example: Last with a count of 2 gives "delete-chars --last 2", then the column options and
    // the code page options, in that order.
    ActionLine line{"delete-chars", {end == CutEnd::First ? "--first" : "--last", std::to_string(count)}};
    for (const auto& words : {ColumnsOption(columns), CodePageOption(displayEncoding(form_))})
        line.options.insert(line.options.end(), words.begin(), words.end());
    runOperation(form_, "deleting characters ...", line, [&](OperationContext& context) {
        return DeleteCharacters(form_.document(), columns, end, count, displayEncoding(form_), quote, context);
    });
}

}  // namespace rivel::ui
