/*
 * Builds the leading-zeros page. One column list and scope group add zeros up to a given width,
 * and a second pair deletes them. A further button measures the checked columns to fill in the
 * width. Add and delete each run as one operation recorded with an ActionLine of their options.
 * The width and the add group's scope choice go into the settings on every change, and the
 * get-width button is enabled only for a single checked column.
 */
#include "ui/pages/leading_zeros_page.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "files/settings.h"
#include "operations/cell_transforms.h"
#include "ui/pages/cell_page_parts.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/page_parts.h"
#include "ui/pages/run_operation.h"

namespace rivel::ui {

LeadingZerosPage::LeadingZerosPage(MainForm& form, ColumnPickers& pickers, QWidget* parent)
    : QWidget(parent), form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const MainSettings& s = form.settings();

    QGroupBox* add = pageGroup(this, " Add leading Zeros ", 0);
    cbColAddZeros = new QListWidget(add);
    cbColAddZeros->setMinimumWidth(120);
    spCountFieldWidth = new QSpinBox(add);
    spCountFieldWidth->setRange(1, 100000000);
    // A stored width below 1 starts the box at 1, its minimum.
    spCountFieldWidth->setValue(std::max(1, s.spCountFieldWidth));
    cbSelColAddZeros = new OperateOnGroup(add, s.cbSelColAddZeros != 0);
    BtnAddZeros = hintedButton(add, "Add Leading Zeros");
    BtnGetFieldWidth = hintedButton(add, "Get Field Width");
    gridOf(add)->addWidget(label(add, "Select Columns:"), 0, 0);
    gridOf(add)->addWidget(cbColAddZeros, 1, 0, 5, 1);
    gridOf(add)->addWidget(label(add, "New Field Width:"), 0, 1);
    gridOf(add)->addWidget(spCountFieldWidth, 1, 1);
    gridOf(add)->addWidget(cbSelColAddZeros, 2, 1);
    gridOf(add)->addWidget(BtnAddZeros, 3, 1);
    gridOf(add)->addWidget(BtnGetFieldWidth, 4, 1);

    QGroupBox* del = pageGroup(this, " Delete leading Zeros ", 1);
    cbColDeleteZeros = new QListWidget(del);
    cbColDeleteZeros->setMinimumWidth(120);
    // The delete group starts at true every time; its choice isn't kept in the settings.
    cbSelColDeleteZeros = new OperateOnGroup(del, true);
    BtnDeleteZeros = hintedButton(del, "Delete Leading Zeros");
    gridOf(del)->addWidget(label(del, "Select Columns:"), 0, 0);
    gridOf(del)->addWidget(cbColDeleteZeros, 1, 0, 3, 1);
    gridOf(del)->addWidget(cbSelColDeleteZeros, 1, 1);
    gridOf(del)->addWidget(BtnDeleteZeros, 2, 1);

    row->addWidget(add);
    row->addWidget(del);
    row->addStretch(1);

    pickers.add(ColumnPickers::cbColAddZeros, cbColAddZeros);
    pickers.add(ColumnPickers::cbColDeleteZeros, cbColDeleteZeros);

    connect(BtnAddZeros, &QPushButton::clicked, this, [this] { BtnAddZerosClick(); });
    connect(BtnGetFieldWidth, &QPushButton::clicked, this, [this] { BtnGetFieldWidthClick(); });
    connect(BtnDeleteZeros, &QPushButton::clicked, this, [this] { BtnDeleteZerosClick(); });
    // Both lists call checkMarksChanged, although only the add list's check marks count there.
    connect(cbColAddZeros, &QListWidget::itemChanged, this, [this] { checkMarksChanged(); });
    connect(cbColDeleteZeros, &QListWidget::itemChanged, this, [this] { checkMarksChanged(); });
    connect(spCountFieldWidth, &QSpinBox::valueChanged, this,
            [this](int v) { form_.settings().spCountFieldWidth = v; });
    // A checked Selected radio is stored as 1 and anything else as 0, matching the integer test
    // made when the group is built.
    connect(cbSelColAddZeros->RBSelected, &QRadioButton::toggled, this,
            [this](bool on) { form_.settings().cbSelColAddZeros = on ? 1 : 0; });
}

void LeadingZerosPage::checkMarksChanged() {
    // The button is enabled only when exactly one column is checked in the add list; none or two
    // or more disable it.
    BtnGetFieldWidth->setEnabled(ColumnPickers::checkedColumns(cbColAddZeros).size() == 1);
}

void LeadingZerosPage::BtnAddZerosClick() {
    const ColumnScope columns = cbSelColAddZeros->scope(cbColAddZeros);
    const auto width = std::size_t(spCountFieldWidth->value());
    const QuoteSettings quote = quoteSettings(form_.settings());
    ActionLine line{"add-zeros", {"--width", std::to_string(width)}};
    // After --width come the column words, then the code-page words from the display encoding.
    for (const auto& words : {ColumnsOption(columns), CodePageOption(displayEncoding(form_))})
        line.options.insert(line.options.end(), words.begin(), words.end());
    runOperation(form_, "adding zeros ...", line, [&](OperationContext& context) {
        return AddLeadingZerosIn(form_.document(), columns, width, displayEncoding(form_), quote, context);
    });
}

void LeadingZerosPage::BtnDeleteZerosClick() {
    const ColumnScope columns = cbSelColDeleteZeros->scope(cbColDeleteZeros);
    const QuoteSettings quote = quoteSettings(form_.settings());
    // The delete line carries no code-page words, since the operation takes no encoding.
    runOperation(form_, "deleting leading zeros ...", {"delete-zeros", ColumnsOption(columns)},
                 [&](OperationContext& context) {
        return DeleteLeadingZerosIn(form_.document(), columns, quote, context);
    });
}

void LeadingZerosPage::BtnGetFieldWidthClick() {
    const ColumnScope columns = cbSelColAddZeros->scope(cbColAddZeros);
    // If GetZerosFieldWidth returns nullopt, the spin box keeps its value.
    std::optional<std::size_t> width;
    runOperation(form_, "moment please ...", [&](OperationContext& context) {
        width = GetZerosFieldWidth(form_.document(), columns, displayEncoding(form_), context);
        return RewriteResult{};
    });
    // The stop state is cleared once the measuring run has ended.
    form_.ClearStop();
    if (width)
        spCountFieldWidth->setValue(int(std::min<std::size_t>(*width, 100000000)));
}

}  // namespace rivel::ui
