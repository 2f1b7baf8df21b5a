/*
 * Builds the fixed-length page. A FieldManager (manager_) holds one row per column with a check
 * mark and a width, and FieldManagerRows shows those rows. The buttons change the widths, measure
 * columns or write a file. Every command that changes manager_ calls ManagerBox->refresh()
 * afterwards so the shown rows follow the data. The rows are rebuilt from the document at once
 * when a file closes, but after a load only once this page is the current tab. There are two
 * writes: the page's output file uses the manager's widths, and the menu command asks for a path
 * and may take the widths of a fixed-length import.
 */
#include "ui/pages/fixed_length_page.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "core/text_utils.h"
#include "files/ini_file.h"
#include "files/settings.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "ui/pages/cell_page_parts.h"
#include "ui/pages/column_pickers.h"
#include "ui/pages/page_parts.h"
#include "ui/pages/run_operation.h"

namespace rivel::ui {

namespace {

// Dialog-memory keys for the menu command's dialog. kManagerDialogKeys is a separate set, so the
// two file dialogs each keep their own remembered values.
constexpr DialogMemoryKeys kFixedDialogKeys{"SLOPfix", "SLFNfix", "SFIfix"};
constexpr DialogMemoryKeys kManagerDialogKeys{"SLOPfixl", "SLFNfixl", "SFIfixl"};
// The task-tab index at which buildWhenDue treats this page as shown.
constexpr int kFixedPage = 10;

// Clamps the starting value into range before setting it, so an ini value of 0 with low 1 starts
// the box at 1.
QSpinBox* spinBox(QWidget* parent, int low, int high, int value) {
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setValue(std::clamp(value, low, high));
    return box;
}

// The colour of a manager row: the grid's odd- or even-row colour.
QString rowColour(const MainSettings& s, std::size_t n) {
    // n % 2 picks OColor for odd rows and EColor for even ones, so row 0 uses EColor. A colour
    // that doesn't parse falls back to 0xFFFFFF, which comes out as rgb(255, 255, 255). For
    // example, 0x0000FF yields rgb(255, 0, 0).
    const auto value = ToInteger(n % 2 ? s.OColor : s.EColor).value_or(0xFFFFFF);
    // Colours are kept as $00BBGGRR.
    return QStringLiteral("background-color: rgb(%1, %2, %3);").arg(value & 0xFF).arg((value >> 8) & 0xFF).arg((value >> 16) & 0xFF);
}

// A fixed-length write's messages.
void showWriteOutcome(MainForm& form, const FixedWriteResult& r) {
    // A failed backup replaces any other error text, so at most one error box shows. A stop is
    // reported in addition to either.
    if (r.backupFailed)
        MessageBoxes::error(&form, QStringLiteral("Unable to create backup file"));
    else if (!r.message.empty())
        MessageBoxes::error(&form, QString::fromStdString(r.message));
    if (r.stopped)
        MessageBoxes::information(&form, QString::fromStdString(r.stopText));
}

}  // namespace

FixedLengthPage::FixedLengthPage(MainForm& form, ColumnPickers& pickers, QWidget* parent)
    : QWidget(parent), form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The ini file is read once here for the starting values. The same keys are written back by
    // the writingSettings hook below.
    IniFile ini(form.iniPath().toStdString());

    // There are two separate widths: EditAllFields is applied to every row, and EditCheckedFields
    // only to rows with a check mark.
    QGroupBox* values = pageGroup(this, " Values and Settings for FLManager ", 0);
    EditAllFields = spinBox(values, 1, 32000, ini.readInteger("fixedf", "FieldWidth", 1));
    BtnAddAll = hintedButton(values, "Add Value", "add valure to all fields");
    EditCheckedFields = spinBox(values, 1, 32000, ini.readInteger("fixedf", "FieldWidth2", 1));
    BtnAddChecked = hintedButton(values, "Add Value", "add value to all checked fields");
    BtnReverseSelection = hintedButton(values, "Reverse Selection");
    BtnUpdatePanel = hintedButton(values, "Update Fixed Panel", "update Fixed Field Manager Window");
    gridOf(values)->addWidget(label(values, "Value for all Fields:"), 0, 0, 1, 2);
    gridOf(values)->addWidget(EditAllFields, 1, 0);
    gridOf(values)->addWidget(BtnAddAll, 1, 1);
    gridOf(values)->addWidget(label(values, "Value for checked Fields:"), 2, 0, 1, 2);
    gridOf(values)->addWidget(EditCheckedFields, 3, 0);
    gridOf(values)->addWidget(BtnAddChecked, 3, 1);
    gridOf(values)->addWidget(BtnReverseSelection, 4, 0, 1, 2);
    gridOf(values)->addWidget(BtnUpdatePanel, 5, 0, 1, 2);

    QGroupBox* minMax = pageGroup(this, " Min and Max Field Width [Current File ] ", 1);
    cbColAddZeros2 = new QListWidget(minMax);
    cbColAddZeros2->setMinimumWidth(110);
    LMinWidth = new QLabel("[none]", minMax);
    LMaxWidth = new QLabel("[none]", minMax);
    BtnGetFieldWidth = hintedButton(minMax, "Get Field Width");
    BtnAddFieldWidth = hintedButton(minMax, "Add Field Width", "add field with to Fixed Field Length Manager");
    BtnAddAllWidths = hintedButton(minMax, "Add to all Fields", "add field with to Fixed Field Length Manager");
    gridOf(minMax)->addWidget(label(minMax, "Select one Column:"), 0, 0);
    gridOf(minMax)->addWidget(cbColAddZeros2, 1, 0, 5, 1);
    gridOf(minMax)->addWidget(LMinWidth, 1, 1);
    gridOf(minMax)->addWidget(LMaxWidth, 2, 1);
    gridOf(minMax)->addWidget(BtnGetFieldWidth, 3, 1);
    gridOf(minMax)->addWidget(BtnAddFieldWidth, 4, 1);
    gridOf(minMax)->addWidget(BtnAddAllWidths, 5, 1);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    QGroupBox* space = pageGroup(right, " Space ", 2);
    // The space box starts from the settings, not the ini section, and each change is copied back
    // by the valueChanged connection below.
    PegtopIntEdit3 = spinBox(space, 0, 32000, form.settings().PegtopIntEdit3);
    stack(space, {label(space, "min Value between Columns:"), PegtopIntEdit3});
    QGroupBox* output = pageGroup(right, " Output File ", 3);
    EditOutputFile = new QLineEdit(QString::fromStdString(ini.readString("fixedf", "file")), output);
    EditOutputFile->setMinimumWidth(180);
    BtnSelectFile = hintedButton(output, "...", "Select Fixed-Field File");
    BtnSaveFixed = hintedButton(output, "Save File with Fixed Length Fields");
    gridOf(output)->addWidget(EditOutputFile, 0, 0);
    gridOf(output)->addWidget(BtnSelectFile, 0, 1);
    gridOf(output)->addWidget(BtnSaveFixed, 1, 0, 1, 2);
    rightLayout->addWidget(space);
    rightLayout->addWidget(output);
    rightLayout->addStretch(1);

    auto* managerPanel = new QWidget(this);
    auto* managerLayout = new QVBoxLayout(managerPanel);
    managerLayout->setContentsMargins(0, 0, 0, 0);
    managerLayout->addWidget(new QLabel("Fixed Field Length Manager", managerPanel));
    // Both callbacks take a row index n. The caption callback indexes manager_.rows() directly, so
    // n must lie below rows().size().
    ManagerBox = new FieldManagerRows(
        manager_, [this](int n) { return form_.decode(manager_.rows()[std::size_t(n)].caption) + ":"; },
        [this](int n) { return rowColour(form_.settings(), std::size_t(n)); }, managerPanel);
    ManagerBox->setMinimumWidth(std::max(330, ManagerBox->minimumWidth()));
    managerLayout->addWidget(ManagerBox, 1);

    // The manager panel is added first, so it sits left of the groups even though it was built
    // after them.
    row->addWidget(managerPanel);
    row->addWidget(values);
    row->addWidget(minMax);
    row->addWidget(right);
    row->addStretch(1);

    pickers.add(ColumnPickers::cbColAddZeros2, cbColAddZeros2);

    connect(BtnAddAll, &QPushButton::clicked, this, [this] {
        // The spin box never goes below 1, so widths set here are at least 1.
        manager_.setAllWidths(std::size_t(EditAllFields->value()));
        ManagerBox->refresh();
    });
    connect(BtnAddChecked, &QPushButton::clicked, this, [this] {
        manager_.setCheckedWidths(std::size_t(EditCheckedFields->value()));
        ManagerBox->refresh();
    });
    connect(BtnReverseSelection, &QPushButton::clicked, this, [this] {
        manager_.reverseSelection();
        ManagerBox->refresh();
    });
    connect(BtnUpdatePanel, &QPushButton::clicked, this, [this] { BuildFieldManager(); });
    connect(BtnGetFieldWidth, &QPushButton::clicked, this, [this] { BtnGetFieldWidthClick(); });
    connect(BtnAddFieldWidth, &QPushButton::clicked, this, [this] { BtnAddFieldWidthClick(); });
    connect(BtnAddAllWidths, &QPushButton::clicked, this, [this] { BtnAddAllWidthsClick(); });
    connect(BtnSelectFile, &QPushButton::clicked, this, [this] { BtnSelectFileClick(); });
    connect(BtnSaveFixed, &QPushButton::clicked, this, [this] { BtnSaveFixedClick(); });
    connect(PegtopIntEdit3, &QSpinBox::valueChanged, this, [this](int v) { form_.settings().PegtopIntEdit3 = v; });
    // One check at a time; a new check empties both labels.
    connect(cbColAddZeros2, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Unchecking an item does nothing here; only a new check clears the others.
        if (item->checkState() != Qt::Checked)
            return;
        // Blocks the list's signals while the other items are unchecked, so those changes don't
        // re-enter this slot.
        const QSignalBlocker quiet(cbColAddZeros2);
        for (int i = 0; i < cbColAddZeros2->count(); ++i)
            if (cbColAddZeros2->item(i) != item)
                cbColAddZeros2->item(i)->setCheckState(Qt::Unchecked);
        // The labels held the previous column's measure, which no longer matches the newly checked
        // column.
        LMinWidth->setText("[none]");
        LMaxWidth->setText("[none]");
    });

    // Built when the page is shown or a file has loaded, after each load.
    form.fileLoaded.push_back([this] {
        // Marks the rows as stale even while the page is hidden, so a later tab switch can still
        // build them through buildWhenDue.
        manager_.requestRebuild();
        buildWhenDue();
    });
    // Switching tabs builds the rows only if a load left them pending and this page is now
    // current.
    connect(form.taskPages(), &QTabWidget::currentChanged, this, [this] { buildWhenDue(); });
    form.fileClosed.push_back([this] {
        // On close the rows are built at once, whatever tab is current, from the document as it
        // stands after closing.
        manager_.build(form_.document());
        ManagerBox->refresh();
    });
    // PegtopIntEdit3 isn't written here because each change already goes straight into the
    // settings.
    form.writingSettings.push_back([this](IniFile& ini) {
        ini.writeString("fixedf", "file", EditOutputFile->text().toStdString());
        ini.writeInteger("fixedf", "FieldWidth", EditAllFields->value());
        ini.writeInteger("fixedf", "FieldWidth2", EditCheckedFields->value());
    });
    // The two menu actions differ only in whether the import's widths are taken.
    connect(form.ActSaveFixed, &QAction::triggered, this, [this] { SaveWithFixedLength(false); });
    connect(form.ActSaveFixedCurrent, &QAction::triggered, this, [this] { SaveWithFixedLength(true); });
}

void FixedLengthPage::buildWhenDue() {
    // All three conditions must hold: a rebuild requested, an open document, and this page as the
    // current tab. Otherwise nothing is built now.
    if (manager_.rebuildPending() && form_.document().isOpen() && form_.taskPages()->currentIndex() == kFixedPage)
        BuildFieldManager();
}

void FixedLengthPage::BuildFieldManager() {
    // Unlike buildWhenDue, this builds regardless of the current tab or the pending flag.
    manager_.build(form_.document());
    ManagerBox->refresh();
}

ColumnMeasure FixedLengthPage::measure(std::size_t column) {
    ColumnMeasure m;
    // The lambda fills m through the reference capture and returns an empty RewriteResult because
    // runOperation's callback has to yield one.
    runOperation(form_, "moment please ...", [&](OperationContext& context) {
        m = MeasureColumn(form_.document(), column, displayEncoding(form_), context);
        return RewriteResult{};
    });
    // The hook never gets less than 1: a column whose longest cell has length 0 still sends 1.
    if (longestMeasured)
        longestMeasured(std::max<std::size_t>(m.longest, 1));
    return m;
}

void FixedLengthPage::BtnGetFieldWidthClick() {
    // Uses the highlighted row, not the checked item. A value of -1 means no row is current, and
    // then nothing is measured.
    const int current = cbColAddZeros2->currentRow();
    if (current < 0)
        return;
    const ColumnMeasure m = measure(std::size_t(current));
    LMinWidth->setText(QString::number(m.shortest));
    LMaxWidth->setText(QString::number(m.longest));
}

void FixedLengthPage::BtnAddFieldWidthClick() {
    const int current = cbColAddZeros2->currentRow();
    if (current < 0)
        return;
    const ColumnMeasure m = measure(std::size_t(current));
    LMinWidth->setText(QString::number(m.shortest));
    LMaxWidth->setText(QString::number(m.longest));
    // The list can hold more columns than the manager has rows, so the index is checked before
    // writing. For example, longest 12 with space 2 gives width 14. The labels are updated even
    // when no row is written.
    if (std::size_t(current) < manager_.rows().size())
        manager_.rows()[std::size_t(current)].width = m.longest + std::size_t(PegtopIntEdit3->value());
    ManagerBox->refresh();
}

void FixedLengthPage::BtnAddAllWidthsClick() {
    // Each column is measured in its own operation run, up to whichever is smaller: the document's
    // column count or the number of manager rows. The space value is read again for each column.
    for (std::size_t c = 0; c < form_.document().ColumnCount && c < manager_.rows().size(); ++c)
        manager_.rows()[c].width = measure(c).longest + std::size_t(PegtopIntEdit3->value());
    ManagerBox->refresh();
}

void FixedLengthPage::BtnSelectFileClick() {
    IniFile ini(form_.iniPath().toStdString());
    const QString chosen =
        runRememberedFileDialog(this, ini, true, "save file as Fixed Field Length file", kManagerDialogKeys,
                                userStartFolder(form_.document().FileName), form_.fileDialogHook, "*");
    // A cancelled dialog gives an empty string, which leaves the current path in the edit.
    if (!chosen.isEmpty())
        EditOutputFile->setText(chosen);
}

void FixedLengthPage::BtnSaveFixedClick() {
    const QString path = EditOutputFile->text();
    // An empty path or a manager with no rows ends the command without any message.
    if (path.isEmpty() || manager_.rows().empty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    // QDir::mkdir makes only the last folder level, so a path whose parent folder is also missing
    // ends in the error box.
    if (!QFileInfo::exists(folder)) {
        const auto answer = MessageBoxes::show(MessageBoxes::Kind::Confirmation, &form_,
                                               "Folder:" + folder + "\rdoes not exist, create it", "Create Folder?",
                                               QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        if (!QDir().mkdir(folder)) {
            MessageBoxes::error(&form_, "Cannot create folder: " + folder + " ");
            return;
        }
    }
    // The widths are copied once, before the operation starts.
    const std::vector<std::size_t> widths = manager_.widths();
    FixedWriteResult r;
    runOperation(form_, "saving file ...", [&](OperationContext& context) {
        // The second field is 0 here, where SaveWithFixedLength passes the settings' backup count.
        r = WriteManagedFixedFile(form_.document(), {path.toStdString(), 0}, widths, displayEncoding(form_),
                                  context);
        return RewriteResult{};
    });
    showWriteOutcome(form_, r);
}

void FixedLengthPage::SaveWithFixedLength(bool importWidths) {
    // Runs only while the form is in Browse state; in any other state the command is ignored.
    if (form_.uiState() != TUiState::Browse)
        return;
    IniFile ini(form_.iniPath().toStdString());
    // With nothing remembered the dialog opens beside the document (the program's
    // folder is no place for the user's files).
    const QString chosen = runRememberedFileDialog(this, ini, true, "save CSV file as fixed ...", kFixedDialogKeys,
                                                   userStartFolder(form_.document().FileName), form_.fileDialogHook,
                                                   "txt");
    if (chosen.isEmpty())
        return;
    // Every registered recent-file callback receives the chosen path before the write, so the path
    // is listed even if the write then fails.
    for (auto& add : form_.addRecentFile)
        add(chosen);
    const CsvDocument& doc = form_.document();
    const std::vector<std::size_t> widths =
        importWidths ? WidthsFromPositions(doc.FixedLengthPositions) : std::vector<std::size_t>{};
    FixedWriteResult r;
    runOperation(form_, " final pass ..", [&](OperationContext& context) {
        r = WriteMeasuredFixedFile(doc, {chosen.toStdString(), form_.settings().iNumberOfBackUps}, widths,
                                   displayEncoding(form_), context);
        return RewriteResult{};
    });
    showWriteOutcome(form_, r);
}

}  // namespace rivel::ui
