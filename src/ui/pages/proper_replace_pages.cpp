/*
 * Builds the "Proper" page and the " Global  Replace " group; both read their controls, log an
 * ActionLine and hand the work to runOperation. The Proper page keeps a history of word delimiter
 * sets, has All Columns and Selected Columns exclude each other, and turns the case choice, the
 * delimiter set and the column and row scopes into ProperOptions for ProperStrings. The replace
 * group keeps histories of search and replace texts. It saves them only when the texts hold no
 * field separator, then runs GlobalReplace on the whole document.
 */
#include "ui/pages/proper_replace_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "files/settings.h"
#include "operations/cell_transforms.h"
#include "ui/csv_list_view.h"
#include "ui/history_combo_box.h"
#include "ui/message_boxes.h"
#include "ui/pages/cell_page_parts.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/page_parts.h"
#include "ui/pages/run_operation.h"

namespace rivel::ui {

namespace {

// The box is bound to its settings section under the key "Hist"; it does not load the history
// itself, so each caller calls LoadHistory when it needs to.
THistoryComboBox* historyBox(MainForm& form, QWidget* parent, const char* section, int maxLength) {
    auto* box = new THistoryComboBox(parent);
    box->setEditable(true);
    box->setMinimumWidth(150);
    form.bindHistoryBox(box, section, "Hist", maxLength);
    return box;
}

// A group of check boxes or radio buttons one below the other.
QGroupBox* column(QWidget* parent, const char* caption, std::initializer_list<QWidget*> items) {
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
    for (QWidget* w : items) {
        w->setParent(box);
        layout->addWidget(w);
    }
    return box;
}

}  // namespace

ProperPage::ProperPage(MainForm& form, ColumnPickers& pickers, QWidget* parent)
    : QWidget(parent), form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    QGroupBox* group = pageGroup(this, " Proper Strings Words and Sentences  ", 5);

    CBColProp = new QListWidget(group);
    CBColProp->setMinimumWidth(120);
    // These check boxes and the radio buttons below are created without a parent; column() gives
    // them their group.
    CBAllColumnsProp = new QCheckBox("All Columns");
    CBAllColumnsProp->setChecked(true);
    CBCheckedColumnsProp = new QCheckBox("Selected Columns");
    CBSelRowsProper = new QCheckBox("Use Selected Rows");
    // The operate-on choices are check boxes, so exclusion comes from the connections below, and
    // any of them may be left unchecked.
    QGroupBox* operate = column(group, " Operate on ", {CBAllColumnsProp, CBCheckedColumnsProp, CBSelRowsProper});
    RBLower = new QRadioButton("Lower Case");
    RBUpper = new QRadioButton("Upper Case");
    RBSentences = new QRadioButton("Capitalize Sentences");
    RBWords = new QRadioButton("Capitalize Words");
    RBLower->setChecked(true);
    QGroupBox* how = column(group, " How ... ", {RBLower, RBUpper, RBSentences, RBWords});

    auto* sets = new QGroupBox(" Set of Word Delimiters ", group);
    auto* setsLayout = new QGridLayout(sets);
    setsLayout->setVerticalSpacing(2);
    EditSet = new QLineEdit(sets);
    BtnApplySet = hintedButton(sets, "Apply", "add set of char");
    CBSetofChar = historyBox(form, sets, "SetOfChar", 10);
    BtnDeleteSet = hintedButton(sets, "Delete", "delete selected set of char");
    setsLayout->addWidget(new QLabel("new set:", sets), 0, 0);
    setsLayout->addWidget(EditSet, 0, 1);
    setsLayout->addWidget(BtnApplySet, 0, 2);
    setsLayout->addWidget(new QLabel("set to use:", sets), 1, 0);
    setsLayout->addWidget(CBSetofChar, 1, 1);
    setsLayout->addWidget(BtnDeleteSet, 1, 2);
    BtnProper = hintedButton(group, "Proper Strings");

    gridOf(group)->addWidget(label(group, "Select Columns"), 0, 0);
    // The column list spans rows 1 and 2, so the Proper Strings button in row 2 sits under the
    // option groups to its right.
    gridOf(group)->addWidget(CBColProp, 1, 0, 2, 1);
    gridOf(group)->addWidget(operate, 1, 1);
    gridOf(group)->addWidget(how, 1, 2);
    gridOf(group)->addWidget(sets, 1, 3);
    gridOf(group)->addWidget(BtnProper, 2, 1, 1, 3);
    CBColProp->setMaximumHeight(140);
    row->addWidget(group);
    row->addStretch(1);

    // Without a stored history the list starts with four sets, most recent first.
    CBSetofChar->LoadHistory();
    // Stored history wins: the four default sets are added only when LoadHistory found nothing.
    if (CBSetofChar->count() == 0) {
        for (const char* set : {" \".", " \",", " \".,", " \""})
            CBSetofChar->AddHistoryItem(set);
    }
    CBSetofChar->setCurrentIndex(0);

    pickers.add(ColumnPickers::CBColProp, CBColProp);
    // "All Columns" and "Selected Columns" exclude each other.
    connect(CBAllColumnsProp, &QCheckBox::toggled, this, [this](bool on) {
        // Checking one box clears the other, but unchecking one does not check the other, so both
        // can end up off.
        if (on)
            CBCheckedColumnsProp->setChecked(false);
    });
    connect(CBCheckedColumnsProp, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CBAllColumnsProp->setChecked(false);
    });
    connect(BtnProper, &QPushButton::clicked, this, [this] { BtnProperClick(); });
    connect(BtnApplySet, &QPushButton::clicked, this, [this] { BtnApplySetClick(); });
    connect(BtnDeleteSet, &QPushButton::clicked, this, [this] { BtnDeleteSetClick(); });
}

void ProperPage::BtnProperClick() {
    const bool all = CBAllColumnsProp->isChecked(), checked = CBCheckedColumnsProp->isChecked();
    const bool selectedRows = CBSelRowsProper->isChecked();
    // With nothing checked, the run is refused with a message. With only Use Selected Rows
    // checked, the column scope falls back to all columns.
    if (!all && !checked && !selectedRows) {
        MessageBoxes::information(&form_, QString::fromLatin1(kNothingSelected));
        return;
    }
    ProperOptions options;
    // Lower Case is the fallback when none of the other three radio buttons is checked.
    options.letterCase = RBUpper->isChecked()       ? LetterCase::Upper
                         : RBSentences->isChecked() ? LetterCase::Sentences
                         : RBWords->isChecked()     ? LetterCase::Words
                                                    : LetterCase::Lower;
    // The current text is used even when it was edited and never applied, so an unsaved set still
    // takes effect.
    options.delimiters = form_.encode(CBSetofChar->currentText());
    // Selected Columns takes the check marks of the list; otherwise all columns are used,
    // including when only Use Selected Rows is checked.
    options.columns = checked ? ColumnScope::checkedColumns(ColumnPickers::checkedMask(CBColProp))
                              : ColumnScope::allColumns();
    if (selectedRows)
        options.rows = RowScope::selectedRows(form_.grid()->selectedRecordRanges(), RowScope::Walk::Collecting);
    const QuoteSettings quote = quoteSettings(form_.settings());
    // The order of cases must match the index chosen below, for example Words gives 3 and "words",
    // and Lower gives 0 and "lower".
    const char* const cases[] = {"lower", "upper", "sentences", "words"};
    const std::size_t caseIndex = options.letterCase == LetterCase::Upper       ? 1
                                  : options.letterCase == LetterCase::Sentences ? 2
                                  : options.letterCase == LetterCase::Words     ? 3
                                                                                : 0;
    ActionLine line{"proper", {"--case", cases[caseIndex], "--delimiters", options.delimiters}};
    for (const auto& words : {ColumnsOption(options.columns), CodePageOption(displayEncoding(form_))})
        line.options.insert(line.options.end(), words.begin(), words.end());
    // --rows comes last, after the column and code page options, and only for a selected-rows run.
    if (selectedRows)
        line.options.insert(line.options.end(), {"--rows", RangesList(options.rows.selected.ranges())});
    const RewriteResult r = runOperation(form_, "proper strings ...", line, [&](OperationContext& context) {
        return ProperStrings(form_.document(), options, displayEncoding(form_), quote, context);
    });
    // As with the one-column commands, the selection is replaced only when the run reports ran.
    if (r.ran && selectedRows)
        form_.grid()->selectRecordRanges(r.selectionAfterRanges);
}

void ProperPage::BtnApplySetClick() {
    // The new set is added even when it is empty, and the history is saved at once; the edit field
    // is not cleared.
    CBSetofChar->AddHistoryItem(EditSet->text());
    CBSetofChar->SaveHistory();
}

void ProperPage::BtnDeleteSetClick() {
    // Nothing is saved after a delete here, unlike Apply.
    if (CBSetofChar->currentIndex() >= 0)
        CBSetofChar->DeleteHistoryItem(CBSetofChar->currentIndex());
}

ReplaceGroup::ReplaceGroup(MainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // This group has the navigation number 1 within its own page.
    QGroupBox* group = pageGroup(this, " Global  Replace ", 1);
    EditSearch = historyBox(form, group, "Search_Text", 9);
    EditReplace = historyBox(form, group, "Replace_Text", 9);
    EditSearch->LoadHistory();
    EditReplace->LoadHistory();
    BtnDelSearch = hintedButton(group, "Del", "clear search text");
    BtnDelReplace = hintedButton(group, "Del", "clear replace text");
    CBCaseSensReplace = new QCheckBox("Case Sensitive", group);
    BtnReplace = hintedButton(group, "Replace");
    gridOf(group)->addWidget(label(group, "Search Text:"), 0, 0, 1, 2);
    gridOf(group)->addWidget(EditSearch, 1, 0);
    gridOf(group)->addWidget(BtnDelSearch, 1, 1);
    gridOf(group)->addWidget(label(group, "Replace Text:"), 2, 0, 1, 2);
    gridOf(group)->addWidget(EditReplace, 3, 0);
    gridOf(group)->addWidget(BtnDelReplace, 3, 1);
    gridOf(group)->addWidget(CBCaseSensReplace, 4, 0, 1, 2);
    gridOf(group)->addWidget(BtnReplace, 5, 0, 1, 2);
    gridOf(group)->setRowStretch(6, 1);
    row->addWidget(group);
    row->addStretch(1);

    // "Del" empties the history; what is stored then is the box's current text.
    for (auto [button, box] : {std::pair{BtnDelSearch, EditSearch}, std::pair{BtnDelReplace, EditReplace}})
        connect(button, &QPushButton::clicked, box, [box] {
            const QString text = box->currentText();
            box->clear();
            box->setEditText(text);
            box->SaveHistory();
        });
    connect(BtnReplace, &QPushButton::clicked, this, [this] { BtnReplaceClick(); });
}

void ReplaceGroup::BtnReplaceClick() {
    const std::string search = form_.encode(EditSearch->currentText());
    const std::string replacement = form_.encode(EditReplace->currentText());
    CsvDocument& doc = form_.document();
    // Histories are saved only when the search text is not empty and neither text holds the
    // document separator, and each box only when its own text is not empty. For example, with the
    // separator "," a search for "a,b" saves nothing, but the replace still runs.
    if (!search.empty() && search.find(doc.Separator) == std::string::npos &&
        replacement.find(doc.Separator) == std::string::npos) {
        for (THistoryComboBox* box : {EditSearch, EditReplace})
            if (!box->currentText().isEmpty())
                box->SaveHistory();
    }
    const bool caseSensitive = CBCaseSensReplace->isChecked();
    // Example: searching "x" for "y" with case sensitivity gives "replace --search x --replace y
    // --case-sensitive", followed by the code page words.
    ActionLine line{"replace", {"--search", search, "--replace", replacement}};
    if (caseSensitive)
        line.options.push_back("--case-sensitive");
    const std::vector<std::string> codePage = CodePageOption(displayEncoding(form_));
    line.options.insert(line.options.end(), codePage.begin(), codePage.end());
    // An empty caption is passed, and GlobalReplace gets no column scope, row scope or quote
    // settings, only the texts, the case flag and the display encoding.
    runOperation(form_, {}, line, [&](OperationContext& context) {
        return GlobalReplace(doc, search, replacement, caseSensitive, displayEncoding(form_), context);
    });
}

}  // namespace rivel::ui
