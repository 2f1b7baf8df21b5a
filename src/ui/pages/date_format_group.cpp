/*
 * Builds the date-format controls inside an existing group box and, on the button, changes date
 * formats in the document. The constructor replaces the group's layout with a grid, seeds the
 * pattern history when it holds fewer than five entries, and registers the column list with the
 * shared pickers so it is refilled with captions. On a click, BtnChangeDateFormatClick gathers the
 * columns, pattern, reading order, today's date and locale into one ChangeDateOptions. It writes
 * the same values as a "change-date" action line and hands both the line and a ChangeDateFormat
 * call to runOperation.
 */
#include "ui/pages/date_format_group.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <clocale>
#include <cstdio>

#include "files/settings.h"
#include "operations/date_conversion.h"
#include "ui/history_combo_box.h"
#include "ui/message_boxes.h"
#include "ui/pages/cell_page_parts.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/page_parts.h"
#include "ui/pages/run_operation.h"

namespace rivel::ui {

DateFormatGroup::DateFormatGroup(MainForm& form, QGroupBox* group, ColumnPickers& pickers)
    : QObject(group), form_(form) {
    // A widget holds only one layout, so the old one is deleted first; otherwise the new
    // QGridLayout would not be installed on the group.
    delete group->layout();
    auto* grid = new QGridLayout(group);
    group->setMinimumWidth(330);
    grid->setVerticalSpacing(3);
    cbColDateFormat = new QListWidget(group);
    cbColDateFormat->setMinimumWidth(110);
    hcbNewDF = new THistoryComboBox(group);
    hcbNewDF->setEditable(true);
    form.bindHistoryBox(hcbNewDF, "Date Format", "Hist", 20);
    hcbNewDF->LoadHistory();
    // With fewer than five remembered patterns the history is thrown away and replaced by the
    // eight stock patterns, the first one current. For example, a history of three entries is
    // cleared and refilled.
    if (hcbNewDF->count() < 5) {
        hcbNewDF->clear();
        for (const char* pattern : {"dd-mm-yy", "dd-mm-yy hh:nn", "dd-mm-yyyy", "dd-mm-yyyy hh:nn", "d-m-yy",
                                    "d-m-yy h:n", "mm-dd-yyyy", "yyyy-mm-dd"})
            hcbNewDF->AddHistoryItem(pattern);
        hcbNewDF->setCurrentIndex(0);
    }
    auto* order = new QGroupBox(" Old Date Format ", group);
    auto* orderLayout = new QHBoxLayout(order);
    orderLayout->setContentsMargins(4, 2, 4, 2);
    RBdmy = new QRadioButton("dmy", order);
    RBmdy = new QRadioButton("mdy", order);
    RBymd = new QRadioButton("ymd", order);
    RBdmy->setChecked(true);
    for (QRadioButton* b : {RBdmy, RBmdy, RBymd})
        orderLayout->addWidget(b);
    cbSelColDF = new OperateOnGroup(group, true);
    BtnChangeDateFormat = hintedButton(group, "Change Date Format");
    grid->addWidget(new QLabel("Select Columns:", group), 0, 0);
    grid->addWidget(cbColDateFormat, 1, 0, 4, 1);
    grid->addWidget(new QLabel("New Date Format:", group), 0, 1);
    grid->addWidget(hcbNewDF, 1, 1);
    grid->addWidget(order, 2, 1);
    grid->addWidget(cbSelColDF, 3, 1);
    grid->addWidget(BtnChangeDateFormat, 4, 1);

    // Uses the default Kind::CheckList, so the items carry check marks for the checked-columns
    // scope and get the check-list context menu.
    pickers.add(ColumnPickers::cbColDateFormat, cbColDateFormat);
    connect(BtnChangeDateFormat, &QPushButton::clicked, this, [this] { BtnChangeDateFormatClick(); });
}

void DateFormatGroup::BtnChangeDateFormatClick() {
    ChangeDateOptions options;
    options.columns = cbSelColDF->scope(cbColDateFormat);
    // With the checked-columns scope, a mask with no true entry stops the run after a message. An
    // empty mask also stops here, because find then returns end.
    if (options.columns.kind == ColumnScope::Kind::CheckedColumns) {
        const auto& mask = options.columns.checked;
        if (std::find(mask.begin(), mask.end(), true) == mask.end()) {
            MessageBoxes::information(&form_, kSelectColumnForDates, {}, QMessageBox::Yes | QMessageBox::No);
            return;
        }
    }
    hcbNewDF->SaveHistory();  // the pattern goes to the top of its history
    options.pattern = form_.encode(hcbNewDF->currentText());
    // DMY is the fallback whenever neither the mdy nor the ymd button is checked.
    options.order = RBmdy->isChecked() ? DateOrder::MDY : RBymd->isChecked() ? DateOrder::YMD : DateOrder::DMY;
    options.today = Today();
    // Falls back to the English locale when SystemDateLocale yields no value.
    options.locale = SystemDateLocale("").value_or(DateLocale::english());
    const QuoteSettings quote = quoteSettings(form_.settings());
    // Indexed by the same mapping as the line below: MDY gives 1, YMD gives 2, anything else 0.
    const char* const orders[] = {"dmy", "mdy", "ymd"};
    char today[16];
    // Zero-padded four-digit year and two-digit month and day, separated by dashes, written into a
    // 16-byte buffer.
    std::snprintf(today, sizeof today, "%04d-%02d-%02d", options.today.year, options.today.month, options.today.day);
    ActionLine line{"change-date",
                    {"--order", orders[options.order == DateOrder::MDY ? 1 : options.order == DateOrder::YMD ? 2 : 0],
                     "--pattern", options.pattern, "--today", today}};
    // The locale option is added only when LC_TIME has a name other than "C".
    if (const char* locale = std::setlocale(LC_TIME, nullptr); locale && std::string(locale) != "C")
        line.options.insert(line.options.end(), {"--locale", locale});
    const std::vector<std::string> columns = ColumnsOption(options.columns);
    line.options.insert(line.options.end(), columns.begin(), columns.end());
    runOperation(form_, "changing date format ...", line, [&](OperationContext& context) {
        return ChangeDateFormat(form_.document(), options, quote, context);
    });
}

}  // namespace rivel::ui
