/*
 * Builds the join-and-split page and turns each button into one operation on the open document.
 * Each column command reads its column from a choice box through chosen() and does nothing when no
 * column is chosen. It then builds an ActionLine of command words with one-based column numbers
 * and runs the operation through runOperation with the current quote settings. The file split runs
 * in its own OperationFrame and shows the two output names; the preview only works out those
 * names. The numeric radio, the signs box and the prefix are copied into the settings on every
 * change.
 */
#include "ui/pages/join_split_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cstring>

#include "files/settings.h"
#include "operations/column_structure.h"
#include "operations/split.h"
#include "ui/csv_list_view.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/page_parts.h"
#include "ui/pages/run_operation.h"

namespace rivel::ui {

namespace {

// The chosen column of a choice box, none without columns.
std::optional<std::size_t> chosen(const QComboBox* box) {
    // An empty box reports index -1, which becomes nullopt so each caller can return early.
    if (box->currentIndex() < 0)
        return std::nullopt;
    return std::size_t(box->currentIndex());
}

}  // namespace

JoinSplitPage::JoinSplitPage(MainForm& form, ColumnPickers& pickers, QWidget* parent)
    : QWidget(parent), form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const MainSettings& s = form.settings();

    QGroupBox* join = pageGroup(this, " Join Columns ", 0);
    CBCol1Join = choiceBox(join);
    CBCol2Join = choiceBox(join, "select column to add ");
    CBAddTextJoin = new QCheckBox("Add Text Between", join);
    EditJoin = new QLineEdit(join);
    BtnJoinColumns = new QPushButton("Join Columns", join);
    stack(join, {label(join, "First Column:"), CBCol1Join, label(join, "Second Column:"), CBCol2Join, CBAddTextJoin,
                 EditJoin, BtnJoinColumns});

    QGroupBox* text = pageGroup(this, " Split Column @ Text ", 1);
    CBSplitColText = choiceBox(text);
    EditSplitText = new QLineEdit(text);
    RBAfterText = new QRadioButton("Split after Text", text);
    RBBeforeText = new QRadioButton("Split before Text", text);
    // After-text is the default. Both radios share the group box as parent, so Qt's
    // auto-exclusivity keeps exactly one of them checked.
    RBAfterText->setChecked(true);
    cbSplitFromEnd = new QCheckBox("Split from End", text);
    BtnSplitText = new QPushButton("Split Column", text);
    stack(text, {label(text, "Column to Split:"), CBSplitColText, label(text, "Search Text:"), EditSplitText});
    // The two radios share row 4, one per grid column. Row 7 takes the spare height, so rows 0 to
    // 6 stay together at the top.
    gridOf(text)->setRowStretch(4, 0);
    gridOf(text)->addWidget(RBAfterText, 4, 0);
    gridOf(text)->addWidget(RBBeforeText, 4, 1);
    gridOf(text)->addWidget(cbSplitFromEnd, 5, 0, 1, 2);
    gridOf(text)->addWidget(BtnSplitText, 6, 0, 1, 2);
    gridOf(text)->setRowStretch(7, 1);

    QGroupBox* pos = pageGroup(this, " Split Column @ Pos ", 2);
    CBSplitCol = choiceBox(pos);
    SESplitPos = new QSpinBox(pos);
    // Character positions start at 1, the spin box's minimum.
    SESplitPos->setRange(1, 100000000);
    SESplitPos->setValue(1);
    BtnSplitPos = new QPushButton("Split Column", pos);
    stack(pos, {label(pos, "Column to Split:"), CBSplitCol, label(pos, "Character Position:"), SESplitPos, BtnSplitPos});

    QGroupBox* numeric = pageGroup(this, " Split @ Numeric ", 3);
    CBSplitColNumeric = choiceBox(numeric);
    auto* where = new QGroupBox(" Split ", numeric);
    auto* whereLayout = new QVBoxLayout(where);
    whereLayout->setContentsMargins(6, 2, 6, 2);
    whereLayout->setSpacing(0);
    RBBeforeNumber = new QRadioButton("before first Number(s)", where);
    RBAfterNumber = new QRadioButton("after last Number(s)", where);
    whereLayout->addWidget(RBBeforeNumber);
    whereLayout->addWidget(RBAfterNumber);
    (s.rgSplitNumeric == 1 ? RBAfterNumber : RBBeforeNumber)->setChecked(true);
    cbIncludeSigns = new QCheckBox("Include Signs (+ -)", numeric);
    cbIncludeSigns->setChecked(s.cbIncludeSigns);
    BtnSplitNumeric = new QPushButton("Split Column", numeric);
    stack(numeric, {label(numeric, "Column to Split:"), CBSplitColNumeric, where, cbIncludeSigns, BtnSplitNumeric});

    QGroupBox* file = pageGroup(this, " Split CSV File ", 4);
    CBColToStart = choiceBox(file);
    EditPrefix = new QLineEdit(QString::fromStdString(s.EditPrefix), file);
    LFirstFile = new QLabel("...", file);
    LSecondFile = new QLabel("...", file);
    BtnSplitFile = new QPushButton("Split File", file);
    BtnPreviewFileNames = new QPushButton("Preview Filenames", file);
    gridOf(file)->addWidget(label(file, "Column to Start at:"), 0, 0, 1, 2);
    gridOf(file)->addWidget(CBColToStart, 1, 0, 1, 2);
    gridOf(file)->addWidget(label(file, "Prefix:"), 2, 0, 1, 2);
    gridOf(file)->addWidget(EditPrefix, 3, 0, 1, 2);
    gridOf(file)->addWidget(label(file, "First File:"), 4, 0);
    gridOf(file)->addWidget(LFirstFile, 4, 1);
    gridOf(file)->addWidget(label(file, "Second File:"), 5, 0);
    gridOf(file)->addWidget(LSecondFile, 5, 1);
    gridOf(file)->addWidget(BtnSplitFile, 6, 0);
    gridOf(file)->addWidget(BtnPreviewFileNames, 6, 1);
    gridOf(file)->setRowStretch(7, 1);

    // The groups are added in this order, so the position and numeric groups sit before the text
    // group even though the text group was built second.
    for (QGroupBox* g : {join, pos, numeric, text, file})
        row->addWidget(g);
    row->addStretch(1);

    pickers.add(ColumnPickers::CBCol1Join, CBCol1Join);
    pickers.add(ColumnPickers::CBCol2Join, CBCol2Join);
    pickers.add(ColumnPickers::CBSplitCol, CBSplitCol);
    pickers.add(ColumnPickers::CBSplitColNumeric, CBSplitColNumeric);
    pickers.add(ColumnPickers::CBSplitColText, CBSplitColText);
    pickers.add(ColumnPickers::CBColToStart, CBColToStart);

    connect(BtnJoinColumns, &QPushButton::clicked, this, [this] { BtnJoinColumnsClick(); });
    connect(BtnSplitPos, &QPushButton::clicked, this, [this] { BtnSplitPosClick(); });
    connect(BtnSplitNumeric, &QPushButton::clicked, this, [this] { BtnSplitNumericClick(); });
    connect(BtnSplitText, &QPushButton::clicked, this, [this] { BtnSplitTextClick(); });
    connect(BtnSplitFile, &QPushButton::clicked, this, [this] { BtnSplitFileClick(); });
    connect(BtnPreviewFileNames, &QPushButton::clicked, this, [this] { BtnPreviewFileNamesClick(); });
    // Only the after button is watched. With two exclusive radios its toggled signal fires on
    // every switch, storing 1 for after and 0 for before.
    connect(RBAfterNumber, &QRadioButton::toggled, this, [this](bool on) { form_.settings().rgSplitNumeric = on; });
    connect(cbIncludeSigns, &QCheckBox::toggled, this, [this](bool on) { form_.settings().cbIncludeSigns = on; });
    // Every edit stores the prefix, so the settings always hold the text currently shown.
    connect(EditPrefix, &QLineEdit::textChanged, this,
            [this](const QString& t) { form_.settings().EditPrefix = t.toStdString(); });
}

void JoinSplitPage::BtnJoinColumnsClick() {
    // Both boxes need a choice. With no columns, either box reports -1 and the join is skipped
    // without a message.
    const auto a = chosen(CBCol1Join), b = chosen(CBCol2Join);
    if (!a || !b)
        return;
    // Joining a column with itself is refused with a message.
    if (*a == *b) {
        MessageBoxes::information(&form_, kSelectDifferentColumns);
        return;
    }
    // The text between is passed through form_.encode, so the --text option below carries the
    // encoded string.
    JoinColumnsOptions options{*a, *b, CBAddTextJoin->isChecked(), form_.encode(EditJoin->text())};
    const QuoteSettings quote = quoteSettings(form_.settings());
    // Columns are recorded one-based, so choices 0 and 2 give "--first 1 --second 3".
    ActionLine line{"join-columns", {"--first", std::to_string(*a + 1), "--second", std::to_string(*b + 1)}};
    // --text is recorded only when the check box is on, even though options.text is filled either
    // way.
    if (options.addText)
        line.options.insert(line.options.end(), {"--text", options.text});
    runOperation(form_, " joining ... ", line,
                 [&](OperationContext& context) { return JoinColumns(form_.document(), options, quote, context); });
}

void JoinSplitPage::BtnSplitPosClick() {
    const auto c = chosen(CBSplitCol);
    if (!c)
        return;
    const auto position = std::size_t(SESplitPos->value());
    // The encoding comes from the grid's model and is used both for the split itself and for the
    // code-page words appended to the line.
    const Encoding encoding = form_.grid()->csvModel()->encoding();
    const QuoteSettings quote = quoteSettings(form_.settings());
    ActionLine line{"split-at-pos", {"--column", std::to_string(*c + 1), "--pos", std::to_string(position)}};
    const std::vector<std::string> codePage = CodePageOption(encoding);
    line.options.insert(line.options.end(), codePage.begin(), codePage.end());
    runOperation(form_, " splitting ... ", line, [&](OperationContext& context) {
        return SplitAtPosition(form_.document(), *c, position, encoding, quote, context);
    });
}

void JoinSplitPage::BtnSplitNumericClick() {
    const auto c = chosen(CBSplitColNumeric);
    if (!c)
        return;
    // The radio picks the enum value. The line records only the non-default choices, --after and
    // --signs.
    const NumericSplit where = RBAfterNumber->isChecked() ? NumericSplit::AfterLastNumber : NumericSplit::BeforeFirstNumber;
    const bool signs = cbIncludeSigns->isChecked();
    const QuoteSettings quote = quoteSettings(form_.settings());
    ActionLine line{"split-at-numeric", {"--column", std::to_string(*c + 1)}};
    if (where == NumericSplit::AfterLastNumber)
        line.options.push_back("--after");
    if (signs)
        line.options.push_back("--signs");
    runOperation(form_, " splitting ... ", line, [&](OperationContext& context) {
        return SplitAtNumeric(form_.document(), *c, where, signs, quote, context);
    });
}

void JoinSplitPage::BtnSplitTextClick() {
    const auto c = chosen(CBSplitColText);
    if (!c)
        return;
    SplitTextOptions options;
    options.text = form_.encode(EditSplitText->text());
    options.after = RBAfterText->isChecked();
    options.fromEnd = cbSplitFromEnd->isChecked();
    const QuoteSettings quote = quoteSettings(form_.settings());
    // --text is always recorded, while --before and --from-end appear only when set. For example,
    // column 0 with text "x", split after from the start, gives "--column 1 --text x".
    ActionLine line{"split-at-text", {"--column", std::to_string(*c + 1), "--text", options.text}};
    if (!options.after)
        line.options.push_back("--before");
    if (options.fromEnd)
        line.options.push_back("--from-end");
    runOperation(form_, " splitting ... ", line, [&](OperationContext& context) {
        return SplitAtText(form_.document(), *c, options, quote, context);
    });
}

void JoinSplitPage::BtnSplitFileClick() {
    // With no column chosen, the split starts at column 0.
    const std::size_t start = chosen(CBColToStart).value_or(0);
    const std::string prefix = form_.encode(EditPrefix->text());
    const QuoteSettings quote = quoteSettings(form_.settings());
    SplitFileResult r;
    {
        // The frame lives only for this block, so frame.end is called and the frame destroyed
        // before any message box appears.
        OperationFrame frame(form_, " splitting ... ");
        r = SplitFile(form_.document(), start, prefix, quote, frame.context());
        frame.end(false);
    }
    // When the split didn't run, its message is shown and the name labels keep their old text.
    if (!r.ran) {
        MessageBoxes::information(&form_, QString::fromStdString(r.message));
        return;
    }
    // The names are shown even when one of the files failed to write.
    LFirstFile->setText(form_.decode(r.names.first));
    LSecondFile->setText(form_.decode(r.names.second));
    // A failed file is reported as the C library's text for r.error, followed by the decoded file
    // name.
    if (!r.failedFile.empty())
        MessageBoxes::error(&form_, QString::fromLocal8Bit(std::strerror(r.error)) + "\r\n" +
                                        form_.decode(r.failedFile));
}

void JoinSplitPage::BtnPreviewFileNamesClick() {
    // The preview needs no operation frame or quote settings and ignores the start column; only
    // the document and the encoded prefix decide the names.
    const SplitFileResult r = PreviewSplitFileNames(form_.document(), form_.encode(EditPrefix->text()));
    if (!r.ran) {
        MessageBoxes::information(&form_, QString::fromStdString(r.message));
        return;
    }
    LFirstFile->setText(form_.decode(r.names.first));
    LSecondFile->setText(form_.decode(r.names.second));
}

}  // namespace rivel::ui
