/*
 * Runs the modal Export dialog. Its four tabs hold instructions, a field definition window with
 * one TExportFieldRow per document column, a spreadsheet export and a list of other formats. The
 * constructor builds the pages, then the field rows for the document's column count, then reads
 * saved settings from the ini file, so every widget readSettings touches must already exist. Both
 * Export buttons fill an ExportRequest and pass it to runExport, which adds the grid's encoding
 * and, for typed exports, the field definitions, then runs RunExport while the gauge shows
 * progress. Settings and combo histories are written once when the dialog closes.
 */
#include "ui/export_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "convert/export_template.h"
#include "convert_gui/gui_export_formats.h"
#include "ui/csv_list_view.h"
#include "ui/export_field_row.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/ui_context.h"

namespace rivel::ui {

// MS Word, MS Access and MS Excel have no writer on Linux for .doc, .mdb and
// .xls: their modern or open siblings (.docx, SQLite, .xlsx) are written.
const OtherOutputType kOtherOutputTypes[12] = {
    {"MS Word", "save CSV file as a Word Document", "docx", "SLFNWexport0", "SLFNWexport00", 0, "worddoc.docx",
     "Word Document (*.docx)", ExportFormat::Docx},
    {"MS Access", "save CSV file as an Access File", "sqlite", "SLFNWexport1", "SLFNWexport11", 1, "accessdoc.sqlite",
     "SQLite database (*.sqlite)", ExportFormat::Sqlite},
    {"MS Excel", "save CSV file as an Excel File", "xlsx", "SLFNWexport8", "SLFNWexport88", 8, "excelsheet.xlsx",
     "MS Excel (*.xlsx)", ExportFormat::Xlsx},
    {"Open Office", "save CSV file as an Open Office Text", "odt", "SLFNWexport7", "SLFNWexport77", 2, "openO.odt",
     "Open Office (*.odt)", ExportFormat::Odt},
    {"FoxPro DBF", "save CSV file as a FoxPro File", "dbf", "SLFNWexport2", "SLFNWexport22", 3, "foxprodoc.dbf",
     "FoxPro (*.dbf)", ExportFormat::Dbf},
    {"Lotus 1-2-3", "save CSV file as a Lotus 123 Document", "wk1", "SLFNWexport5", "SLFNWexport55", 4, "lotus123.wk1",
     "Lotus 123 files (*.wk1)", ExportFormat::Wk1},
    {"QuattroPro", "save CSV file as a QuattroPro Document", "wq1", "SLFNWexport6", "SLFNWexport66", 5, "quattropro.wq1",
     "QuattroPro files (*.wq1)", ExportFormat::Wq1},
    {"Adobe PDF", "save CSV file as an Adobe PDF Document", "pdf", "SLFNWexport3", "SLFNWexport33", 6, "adobedoc.pdf",
     "Adobe files(*.pdf)", ExportFormat::Pdf},
    {"RTF", "save CSV file as a RTF Document", "rtf", "SLFNWexport4", "SLFNWexport44", 7, "rtfdoc.rtf",
     "RTF files (*.rtf)", ExportFormat::Rtf},
    {"SYLK format", "save CSV file as a Symbolic Link file", "slk", "SLFNWexport9", "SLFNWexport99", 9, "sylkdoc.slk",
     "Symbolic Link files (*.slk)", ExportFormat::Slk},
    {"DIF format", "save CSV file as a Data Interchange Format file", "dif", "SLFNWexport12", "SLFNWexport120", 10,
     "difdoc.dif", "Data Interchange Format files (*.dif)", ExportFormat::Dif},
    {"LDIF format", "save CSV file as a LDAP Data Interchange Format file", "ldif", "SLFNWexport10", "SLFNWexport100",
     11, "ldifdoc.ldif", "LDAP Data Interchange Format files (*.ldif)", ExportFormat::Ldif},
};

namespace {

// Position of "MS Excel" in kOtherOutputTypes, and so the id of its radio button. Only that type
// enables the source box and may send field definitions.
constexpr int kExcelIndex = 2;

// The spreadsheet page's types: what is written and the extension added.
struct ExcelOutputType {
    const char* caption;
    // The format handed to the writer. The first four captions all resolve to Xlsx.
    ExportFormat format;
    // Appended to the base name from the filename box, which holds no extension.
    const char* extension;
};
// The order matches the radio ids built in buildExcelPage, and the saved rgExcelOutPutTypes value
// indexes it.
const ExcelOutputType kExcelOutputTypes[] = {
    {"Default [97/2000/XP/2003 -> XLS and 2007 -> XLSX]", ExportFormat::Xlsx, ".xlsx"},
    {"XLSX [Excel 2007 Open XML format]", ExportFormat::Xlsx, ".xlsx"},
    {"XLS [Excel 2000/XP/2003 format]", ExportFormat::Xlsx, ".xlsx"},
    {"XL97 [Excel 95 and 97 compatible format, does not work in Excel 2007]", ExportFormat::Xlsx, ".xlsx"},
    {"XML [Only with Excel XP/2003/2007]", ExportFormat::Xml2003, ".xml"},
    {"HTML [Only with Excel 2000/XP/2003/2007]", ExportFormat::Html, ".html"},
    {"CSV [With all Versions]", ExportFormat::Csv, ".csv"},
};

// Listed in a fixed order so the saved cbDBFVersion index maps back to the same entry.
// readSettings clamps that index to the list size.
const char* const kDbfVersions[] = {"dBase3", "dBase3Plus", "FoxPro", "dBase4", "VFP3", "dBase5", "dBase7",
                                    "FoxBASE1", "FoxBASE2", "HyperSix", "VFP3Binary", "dBase4SQL", "dBase4SQLSys",
                                    "FoxPro2"};

// Falls back to the home folder when the platform reports no Documents folder. The trailing slash
// lets callers append a file name directly, as readSettings does with defaultFile.
QString documentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (folder.isEmpty() ? QDir::homePath() : folder) + "/";
}

// Builds an ini key from a prefix and a number, e.g. ("LabelWordFilename", 8) gives
// "LabelWordFilename8".
std::string key(const char* prefix, int k) { return prefix + std::to_string(k); }

// Button ids are their positions in items, and the new QButtonGroup is handed back through the
// reference, which callers keep as a member. No button is checked here.
QGroupBox* radioGroup(const QString& title, const QStringList& items, QButtonGroup*& group, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}

// An export's run frame: the window's status text and gauge, the main window's context.
class ExportContext : public UiContext {
public:
    ExportContext(MainForm& form, QProgressBar* gauge) : UiContext(form), gauge_(gauge) {}

protected:
    // Moves the window's gauge to the percentage of done out of total, then hands on to
    // UiContext::yield.
    void yield(std::size_t done, std::size_t total) override {
        gauge_->setValue(MainForm::progressPercent(done, total));
        UiContext::yield(done, total);
    }

private:
    // Not owned. It is the dialog's gauge, which outlives the context, and the context lives only
    // for one runExport call.
    QProgressBar* gauge_;
};

}  // namespace

ExportWindow::ExportWindow(MainForm& form)
    : QDialog(&form), form_(form), ini_(form.iniPath().toStdString()), history_(form.historyPath().toStdString()) {
    setWindowTitle("Export");
    setModal(true);
    // When set, the hook replaces every file dialog in dialogFile.
    fileDialogHook = form.fileDialogHook;
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->addTab(buildHowToPage(), "How to Export");
    pages->addTab(buildFieldPage(), "Prepare for Export to Excel");
    pages->addTab(buildExcelPage(), "Export to MS Excel");
    pages->addTab(buildOthersPage(), "and Others");
    layout->addWidget(pages, 1);
    // Built before the connections below, because updateEnabled reads sourceBox and sourceInput.
    sourceBox = radioGroup(" Database or Listview input ", {"Database", "Listview"}, sourceInput, this);
    // Listview (id 1) is the starting source. readSettings does not restore this choice.
    sourceInput->button(1)->setChecked(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sourceBox);
    bottom->addStretch(1);
    closeButton = new QPushButton("Close Export Form", this);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);
    auto* status = new QHBoxLayout;
    statusText = new QLabel(this);
    gauge = new QProgressBar(this);
    gauge->setRange(0, 100);
    gauge->setVisible(false);
    status->addWidget(statusText, 1);
    status->addWidget(gauge, 1);
    layout->addLayout(status);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(pages, &QTabWidget::currentChanged, this, [this] { updateEnabled(); });
    connect(sourceInput, &QButtonGroup::idClicked, this, [this] { updateEnabled(); });
    // otherOutputType is created inside buildOthersPage, so this connect must follow the addTab
    // calls.
    connect(otherOutputType, &QButtonGroup::idClicked, this, [this](int id) { otherTypeChosen(id); });

    // Must come after buildOthersPage, which creates generatedLabel, and before readSettings and
    // updateEnabled, which use the field rows' container.
    BuildFieldDefinitionWindow(form.document().ColumnCount);
    // Checking buttons programmatically does not emit idClicked, so otherTypeChosen does not run
    // here. otherFileName gets its text from readSettings itself.
    readSettings();
    // Sets the source box and field page state for the page that readSettings selected.
    updateEnabled();
    resize(760, 560);
}

ExportWindow::~ExportWindow() = default;

QWidget* ExportWindow::buildHowToPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel(
        "The export takes its rows either from the main grid (Listview) or from a data set read from the "
        "file with the field definitions of \"Prepare for Export to Excel\" (Database).\n\n"
        "The data-set route can carry large cells as fields of the type Memo. The export on the page "
        "\"Export to MS Excel\" writes the spreadsheet itself; the \"MS Excel\" type of \"and Others\" is "
        "limited only by the 32767 characters of a spreadsheet cell. All other \"and Others\" exports "
        "read the main grid.",
        page);
    text->setWordWrap(true);
    auto* next = new QPushButton("Next Page", page);
    // Index 1 is the field page in the tab order set by the constructor.
    connect(next, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(1); });
    layout->addWidget(text);
    layout->addWidget(next, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

QWidget* ExportWindow::buildFieldPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    fieldWindow = new QWidget;
    auto* rows = new QVBoxLayout(fieldWindow);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The stretch stays last, so rows inserted at their index pack at the top above it.
    rows->addStretch(1);
    scroll->setWidget(fieldWindow);
    layout->addWidget(scroll, 3);

    fieldTools = new QWidget(page);
    auto* tools = new QVBoxLayout(fieldTools);
    auto* help = new QLabel("Field type, width:\nBoolean, 0\nCurrency, 0\nDate, 0\nDateTime, 0\nFloat, 0\n"
                            "Integer, 0\nString, 1 .. 32766\nMemo, 0\nTime, 0\n\nWidth -1 means a String field "
                            "of size 80.",
                            fieldTools);
    tools->addWidget(help);
    for (const char* caption : {"Check all", "Uncheck all", "Reverse Selection"}) {
        auto* button = new QPushButton(caption, fieldTools);
        const QString which = caption;
        // The caption is captured by value so each lambda knows its action. The third caption
        // inverts every row's check.
        connect(button, &QPushButton::clicked, this, [this, which] {
            for (TExportFieldRow* row : fieldRows)
                row->check->setChecked(which == "Check all" ? true : which == "Uncheck all" ? false : !row->check->isChecked());
        });
        tools->addWidget(button);
    }
    auto* typeBox = new QGroupBox(" Add to FDW ", fieldTools);
    auto* typeLayout = new QGridLayout(typeBox);
    addType = new QComboBox(typeBox);
    for (int t = 0; t < kFieldTypeCount; ++t)
        addType->addItem(FieldTypeName(FieldType(t)));
    // String is preselected.
    addType->setCurrentIndex(int(FieldType::String));
    auto* addTypeButton = new QPushButton("Add to checked Fields", typeBox);
    typeLayout->addWidget(new QLabel("Field Types:", typeBox), 0, 0);
    typeLayout->addWidget(addType, 0, 1);
    typeLayout->addWidget(addTypeButton, 1, 0, 1, 2);
    // chooseType also resets each checked row's width: 80 for String, 0 otherwise.
    connect(addTypeButton, &QPushButton::clicked, this, [this] {
        for (TExportFieldRow* row : fieldRows)
            if (row->check->isChecked())
                row->chooseType(addType->currentIndex());
    });
    tools->addWidget(typeBox);
    auto* widthBox = new QGroupBox(" Add to FDW ", fieldTools);
    auto* widthLayout = new QGridLayout(widthBox);
    addWidth = new QSpinBox(widthBox);
    // Goes up to 32767, while a row's spin box tops out at 32766. QSpinBox::setValue clamps to the
    // row's range.
    addWidth->setRange(-1, 32767);
    addWidth->setValue(-1);
    auto* minButton = new QPushButton("min", widthBox);
    auto* maxButton = new QPushButton("max", widthBox);
    auto* addWidthButton = new QPushButton("Add to checked Fields", widthBox);
    widthLayout->addWidget(new QLabel("Field Width:", widthBox), 0, 0);
    widthLayout->addWidget(addWidth, 0, 1);
    widthLayout->addWidget(minButton, 1, 0);
    widthLayout->addWidget(maxButton, 1, 1);
    widthLayout->addWidget(addWidthButton, 2, 0, 1, 2);
    connect(minButton, &QPushButton::clicked, this, [this] { addWidth->setValue(-1); });
    connect(maxButton, &QPushButton::clicked, this, [this] { addWidth->setValue(32767); });
    // Each checked row decides for itself whether the width fits its type through applyWidth.
    connect(addWidthButton, &QPushButton::clicked, this, [this] {
        for (TExportFieldRow* row : fieldRows)
            if (row->check->isChecked())
                row->applyWidth(addWidth->value());
    });
    tools->addWidget(widthBox);
    auto* saveTemplate = new QPushButton("Save as Template", fieldTools);
    auto* loadTemplate = new QPushButton("Load Template", fieldTools);
    connect(saveTemplate, &QPushButton::clicked, this, [this] { saveTemplateDialog(); });
    connect(loadTemplate, &QPushButton::clicked, this, [this] { loadTemplateDialog(); });
    tools->addWidget(saveTemplate);
    tools->addWidget(loadTemplate);
    tools->addStretch(1);
    layout->addWidget(fieldTools, 1);
    return page;
}

QWidget* ExportWindow::buildExcelPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QStringList captions;
    for (const auto& type : kExcelOutputTypes)
        captions << type.caption;
    layout->addWidget(radioGroup(" Output Type ", captions, excelOutputType, page));
    auto* grid = new QGridLayout;
    worksheetName = new THistoryComboBox(page);
    // Shares history_ with tableName under its own key. The history is loaded at once so the last
    // name appears, and an empty result gets a placeholder.
    worksheetName->bind(&history_, "worksheet", "Hist", 9);
    worksheetName->LoadHistory();
    if (worksheetName->currentText().isEmpty())
        worksheetName->setEditText("Sheet Name");
    excelFileName = new QLineEdit(page);
    auto* choose = new QPushButton("...", page);
    auto* folder = new QPushButton("Browse folder", page);
    grid->addWidget(new QLabel("Worksheet Name:", page), 0, 0);
    grid->addWidget(worksheetName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(" Filename without Extension:", page), 1, 0);
    grid->addWidget(excelFileName, 1, 1);
    grid->addWidget(choose, 1, 2);
    grid->addWidget(folder, 1, 3);
    layout->addLayout(grid);
    excelVisible = new QCheckBox("show Excel after export", page);
    layout->addWidget(excelVisible);
    excelExport = new QPushButton("Export", page);
    layout->addWidget(excelExport, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(choose, &QPushButton::clicked, this, [this] { chooseExcelFile(); });
    connect(folder, &QPushButton::clicked, this, [this] { openFolderOf(excelFileName->text()); });
    connect(excelExport, &QPushButton::clicked, this, [this] { ExportToExcelApp(); });
    // Keeps the tooltip equal to the full path, which may be wider than the box.
    connect(excelFileName, &QLineEdit::textChanged, excelFileName, &QLineEdit::setToolTip);
    return page;
}

QWidget* ExportWindow::buildOthersPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    QStringList captions;
    for (const auto& type : kOtherOutputTypes)
        captions << type.caption;
    // Spans three grid rows in column 0. Ids follow the kOtherOutputTypes order, so kExcelIndex
    // selects MS Excel.
    layout->addWidget(radioGroup(" Output Type ", captions, otherOutputType, page), 0, 0, 3, 1);
    auto* file = new QHBoxLayout;
    otherFileName = new QLineEdit(page);
    auto* choose = new QPushButton("...", page);
    auto* folder = new QPushButton("Browse folder", page);
    file->addWidget(otherFileName, 1);
    file->addWidget(choose);
    file->addWidget(folder);
    layout->addLayout(file, 0, 1);
    auto* options = new QVBoxLayout;
    showAfterExport = new QCheckBox("Show exported File", page);
    selectedRowsOnly = new QCheckBox("Export only Selected Rows", page);
    options->addWidget(showAfterExport);
    options->addWidget(selectedRowsOnly);
    options->addWidget(radioGroup(" Layout of Output ", {"Columnar", "Reversed Columnar", "Tabular"}, layoutOutput, page));
    auto* more = new QGridLayout;
    dbfVersion = new QComboBox(page);
    for (const char* v : kDbfVersions)
        dbfVersion->addItem(v);
    accessVersion = new QComboBox(page);
    accessVersion->addItems({"Auto", "Access97", "Access2000"});
    // BuildFieldDefinitionWindow later replaces this text with the generated field count.
    generatedLabel = new QLabel("Access Version:", page);
    tableName = new THistoryComboBox(page);
    tableName->bind(&history_, "tablename", "Hist", 9);
    tableName->LoadHistory();
    more->addWidget(new QLabel("DBF Version:", page), 0, 0);
    more->addWidget(dbfVersion, 0, 1);
    more->addWidget(generatedLabel, 1, 0);
    more->addWidget(accessVersion, 1, 1);
    more->addWidget(new QLabel("Tabel Name: ", page), 2, 0);
    more->addWidget(tableName, 2, 1);
    options->addLayout(more);
    otherExport = new QPushButton("Export", page);
    options->addWidget(otherExport, 0, Qt::AlignLeft);
    options->addStretch(1);
    layout->addLayout(options, 1, 1);
    connect(choose, &QPushButton::clicked, this, [this] { chooseOtherFile(); });
    connect(folder, &QPushButton::clicked, this, [this] { openFolderOf(otherFileName->text()); });
    connect(otherExport, &QPushButton::clicked, this, [this] { ExportToOtherFormat(); });
    connect(otherFileName, &QLineEdit::textChanged, otherFileName, &QLineEdit::setToolTip);
    return page;
}

// Deletes the old rows and builds one per column. Deleting a widget also removes it from its
// layout, leaving only the trailing stretch.
void ExportWindow::BuildFieldDefinitionWindow(std::size_t columns) {
    auto* rows = static_cast<QVBoxLayout*>(fieldWindow->layout());
    for (TExportFieldRow* row : fieldRows)
        delete row;
    fieldRows.clear();
    // With no columns the window stays empty, and generatedLabel keeps its previous text.
    if (columns == 0)
        return;
    const auto& s = form_.settings();
    // Colours come from the main form settings, with the given fallbacks.
    const QColor odd = colorFromSetting(s.OColor, QColor(0xFF, 0xFF, 0xC1));
    const QColor even = colorFromSetting(s.EColor, QColor(0xFE, 0xFF, 0xE1));
    const auto& captions = form_.document().ColumnCaptions;
    for (std::size_t i = 0; i < columns; ++i) {
        // Columns beyond the caption list get an empty name. For example, 5 columns with 3
        // captions leave rows 3 and 4 blank.
        const QString caption = i < captions.size() ? form_.decode(captions[i]) : QString();
        // Counting from zero, rows 1, 3 and 5 take the odd colour and rows 0, 2 and 4 the even
        // one.
        auto* row = new TExportFieldRow(caption, i % 2 == 1 ? odd : even, fieldWindow);
        // Inserted at i, ahead of the stretch that stays last.
        rows->insertWidget(int(i), row);
        fieldRows.push_back(row);
    }
    generatedLabel->setText("Generated: " + QString::number(columns) + " Record Fields");
}

// Builds one definition per row in window order, whether the row is checked or not. The name is
// re-encoded through the main form instead of taken from definition().
std::vector<FieldDefinition> ExportWindow::fieldDefinitions() const {
    std::vector<FieldDefinition> fields;
    for (TExportFieldRow* row : fieldRows) {
        FieldDefinition field = row->definition();
        field.name = form_.encode(row->fieldName->text());
        fields.push_back(field);
    }
    return fields;
}

// Rows follow the window order, and the template is stamped with today's date in the locale's
// short format.
bool ExportWindow::SaveExportTemplate(const QString& path) {
    std::vector<ExportTemplateRow> rows;
    for (TExportFieldRow* row : fieldRows)
        rows.push_back(row->row());
    return rivel::SaveExportTemplate(path.toStdString(), rows,
                                     QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
}

// A failed read returns false and leaves every row untouched. A shorter template leaves the
// remaining rows as they were. Extra rows are dropped with a message: 7 template rows into a 5-row
// window fill rows 0 to 4 and report it.
bool ExportWindow::LoadExportTemplate(const QString& path) {
    const auto rows = rivel::LoadExportTemplate(path.toStdString());
    if (!rows)
        return false;
    for (std::size_t i = 0; i < rows->size() && i < fieldRows.size(); ++i)
        fieldRows[i]->setRow((*rows)[i]);
    if (rows->size() > fieldRows.size())
        MessageBoxes::error(this, "The template has " + QString::number(rows->size()) + " rows, the window " +
                                      QString::number(fieldRows.size()) + ": the first " +
                                      QString::number(fieldRows.size()) + " rows were read.");
    return true;
}

// When fileDialogHook is set, this returns the hook's answer for title and initial path, and save,
// filter and suffix are not used. Otherwise a QFileDialog asks. Cancel gives an empty string,
// which every caller treats as no choice.
QString ExportWindow::dialogFile(bool save, const QString& title, const QString& initial, const QString& filter,
                                 const QString& suffix) {
    if (fileDialogHook)
        return fileDialogHook(title, initial);
    QFileDialog dialog(this, title, initial, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// Stores the chosen folder and file name under Files so the next save or load starts there. The
// ini is saved before the template is written, so a failed write still updates these entries.
void ExportWindow::saveTemplateDialog() {
    ini_.refresh();
    const QString folder = QString::fromStdString(ini_.readString("Files", "LOPtmp", form_.iniFolder().toStdString()));
    const QString name = QString::fromStdString(ini_.readString("Files", "LFNtmp", ""));
    const QString chosen = dialogFile(true, "Save Template", QDir(folder).filePath(name),
                                      "CSV Export Template (*.dat);;Text File (*.txt);;All Files (*.*)", "dat");
    if (chosen.isEmpty())
        return;
    ini_.writeString("Files", "LOPtmp", (QFileInfo(chosen).path() + "/").toStdString());
    ini_.writeString("Files", "LFNtmp", QFileInfo(chosen).fileName().toStdString());
    ini_.writeInteger("Files", "FItmp", 1);
    ini_.save();
    if (!SaveExportTemplate(chosen))
        MessageBoxes::error(this, "Cannot write " + chosen);
}

// Uses the same LOPtmp and LFNtmp entries as saveTemplateDialog, so loading starts from the last
// saved or loaded template.
void ExportWindow::loadTemplateDialog() {
    ini_.refresh();
    const QString folder = QString::fromStdString(ini_.readString("Files", "LOPtmp", form_.iniFolder().toStdString()));
    const QString name = QString::fromStdString(ini_.readString("Files", "LFNtmp", ""));
    const QString chosen = dialogFile(false, "Load Template", QDir(folder).filePath(name),
                                      "CSV Export Template (*.dat);;Text File (*.txt);;All Files (*.*)", "dat");
    if (chosen.isEmpty())
        return;
    ini_.writeString("Files", "LOPtmp", (QFileInfo(chosen).path() + "/").toStdString());
    ini_.writeString("Files", "LFNtmp", QFileInfo(chosen).fileName().toStdString());
    ini_.writeInteger("Files", "FItmp", 1);
    ini_.save();
    LoadExportTemplate(chosen);
}

void ExportWindow::chooseOtherFile() {
    // With no type checked, checkedId is -1 and max selects type 0.
    const int type = std::max(0, otherOutputType->checkedId());
    const OtherOutputType& t = kOtherOutputTypes[type];
    ini_.refresh();
    const QString folder = QString::fromStdString(ini_.readString("Files", "SLOPWexport", documentsFolder().toStdString()));
    const QString name = QString::fromStdString(ini_.readString("Files", t.nameKey, t.defaultFile));
    const QString chosen = dialogFile(true, t.title, QDir(folder).filePath(name), t.filter, t.extension);
    if (chosen.isEmpty())
        return;
    const QString chosenFolder = QFileInfo(chosen).path() + "/";
    // SLOPWexport is one folder shared by all types. Each type also keeps its own file name and
    // folder under nameKey and folderKey, which otherTypeChosen reads back.
    ini_.writeString("Files", "SLOPWexport", chosenFolder.toStdString());
    ini_.writeInteger("Files", "SFIWexport", 1);
    ini_.writeString("Files", t.nameKey, QFileInfo(chosen).fileName().toStdString());
    ini_.writeString("Files", t.folderKey, chosenFolder.toStdString());
    ini_.save();
    otherFileName->setText(chosen);
}

// Stores the folder only. The extension is cut from the choice because ExportToExcelApp appends
// the extension of the chosen output type.
void ExportWindow::chooseExcelFile() {
    ini_.refresh();
    const QString folder = QString::fromStdString(ini_.readString("Files", "SLOPexport", documentsFolder().toStdString()));
    const QString chosen = dialogFile(true, "save CSV file as an Excel file", folder, "Export CSV file (*.*)", "xls");
    if (chosen.isEmpty())
        return;
    ini_.writeString("Files", "SLOPexport", (QFileInfo(chosen).path() + "/").toStdString());
    ini_.writeInteger("Files", "SFIexport", 1);
    ini_.save();
    // A dot counts only after the last slash. /data/a.b/report keeps its full name, while
    // /data/report.xls becomes /data/report.
    const int dot = chosen.lastIndexOf('.');
    excelFileName->setText(dot > chosen.lastIndexOf('/') ? chosen.left(dot) : chosen);
}

void ExportWindow::otherTypeChosen(int index) {
    // index comes from idClicked, so it is one of the twelve ids built from kOtherOutputTypes.
    const OtherOutputType& t = kOtherOutputTypes[index];
    // Restores the path last chosen for that type, defaulting to its default file in the Documents
    // folder.
    const QString folder = QString::fromStdString(ini_.readString("Files", t.folderKey, documentsFolder().toStdString()));
    const QString name = QString::fromStdString(ini_.readString("Files", t.nameKey, t.defaultFile));
    otherFileName->setText(QDir(folder).filePath(name));
    updateEnabled();
}

void ExportWindow::updateEnabled() {
    // The source box shows on every page but the first, and it is enabled only while MS Excel is
    // the chosen other type.
    sourceBox->setVisible(pages->currentIndex() >= 1);
    sourceBox->setEnabled(otherOutputType->checkedId() == kExcelIndex);
    const bool database = sourceInput->checkedId() == 0;
    // The field page is usable only with Database (id 0) checked.
    fieldWindow->setEnabled(database);
    fieldTools->setEnabled(database);
}

// Returns true for an existing folder. Otherwise it asks before creating the folder, and both a
// refusal and a failed mkpath return false, so the export stops.
bool ExportWindow::folderReady(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (QDir(folder).exists())
        return true;
    if (MessageBoxes::confirm(this, folder + "\r" + "does not exists, create it", {}, QMessageBox::No | QMessageBox::Ok) !=
        QMessageBox::Ok)
        return false;
    return QDir().mkpath(folder);
}

// Warns instead of opening when the folder is missing. Only the folder is opened, not the file.
void ExportWindow::openFolderOf(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists()) {
        MessageBoxes::warning(this, folder + "\r" + " does not exists");
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Takes the request by value and fills in the grid's encoding and, when typed is set, the field
// definitions. Close is disabled and the main form is switched to Exporting for the run. The
// result is kept in lastResult before a stop or failure is reported.
ExportResult ExportWindow::runExport(ExportRequest request, bool typed) {
    CsvDocument& doc = form_.document();
    request.encoding = form_.grid()->csvModel()->encoding();
    if (typed)
        request.fields = fieldDefinitions();
    statusText->setText("Exporting ...");
    gauge->setValue(0);
    gauge->setVisible(true);
    closeButton->setEnabled(false);
    // Saved so the state from before the export comes back, not a fixed idle state.
    const TUiState before = form_.uiState();
    form_.SetUiState(TUiState::Exporting);
    // Lives only for this call, and its yield moves the gauge.
    ExportContext context(form_, gauge);
    const ExportResult result = RunExport(doc, request, ExportWriterFor(request.format), context);
    form_.SetUiState(before);
    closeButton->setEnabled(true);
    statusText->clear();
    gauge->setVisible(false);
    lastResult = result;
    // A user stop is checked before ok, so it shows as information instead of as an error.
    if (result.stopped)
        MessageBoxes::information(this, "Stopped by User");
    else if (!result.ok)
        MessageBoxes::error(this, QString::fromStdString(result.message), "Exporting...");
    return result;
}

void ExportWindow::ExportToExcelApp() {
    statusText->setText("Exporting ...");
    // The worksheet name goes into history before any check, so it stays even if the export does
    // not run.
    worksheetName->AddHistoryItem(worksheetName->currentText());
    worksheetName->SaveHistory();
    const QString base = excelFileName->text();
    if (!folderReady(base))
        return;
    // Checked after the folder step, so a missing folder can be created even when no document is
    // open.
    if (!form_.document().isOpen()) {
        MessageBoxes::warning(this, "Dataset is not active, try it again", form_.applicationTitle());
        statusText->clear();
        return;
    }
    const ExcelOutputType& type = kExcelOutputTypes[std::max(0, excelOutputType->checkedId())];
    ExportRequest request;
    request.format = type.format;
    // A base of /data/report with the HTML type gives /data/report.html.
    request.settings.path = (base + type.extension).toStdString();
    request.settings.sheetName = worksheetName->currentText().toStdString();
    // Always typed, so the field definitions go with every export from this page.
    const ExportResult result = runExport(request, true);
    // Opens the written file itself.
    if (result.ok && excelVisible->isChecked())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(request.settings.path)));
}

void ExportWindow::ExportToOtherFormat() {
    // A path shorter than eight characters counts as unset. The file chooser opens in place of the
    // export, and the user must press Export again.
    if (otherFileName->text().size() < 8) {
        chooseOtherFile();
        return;
    }
    tableName->AddHistoryItem(tableName->currentText());
    tableName->SaveHistory();
    const QString path = otherFileName->text();
    if (!folderReady(path))
        return;
    const int type = std::max(0, otherOutputType->checkedId());
    ExportRequest request;
    request.format = kOtherOutputTypes[type].format;
    // The layout radio id is cast to ExportLayout, and -1 (none checked) becomes 0.
    request.layout = ExportLayout(std::max(0, layoutOutput->checkedId()));
    request.settings.path = path.toStdString();
    // Rows come from the grid selection only when asked. Otherwise request.rows keeps its default.
    if (selectedRowsOnly->isChecked())
        request.rows = form_.grid()->selectedRecordRanges();
    // The field page can be edited whenever Database is chosen, but its definitions reach only MS
    // Excel exports.
    const bool typed = type == kExcelIndex && sourceInput->checkedId() == 0;
    const ExportResult result = runExport(request, typed);
    if (result.ok && showAfterExport->isChecked())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ExportWindow::readSettings() {
    IniFile& s = ini_;
    move(s.readInteger("Exoptions", "Exleft", 5), s.readInteger("Exoptions", "Extop", 5));
    // An unknown saved id falls back to button 0, so a stale ini value still leaves one button
    // checked.
    auto check = [](QButtonGroup* group, int id) {
        if (QAbstractButton* b = group->button(id))
            b->setChecked(true);
        else
            group->button(0)->setChecked(true);
    };
    check(excelOutputType, s.readInteger("export", "rgExcelOutPutTypes", 0));
    excelVisible->setChecked(s.readBool("export", "cbExcelVisible", false));
    // Clamped as well, because this value indexes kOtherOutputTypes directly below.
    const int type = std::clamp(s.readInteger("export", "rgExportOutputType", 0), 0, 11);
    check(otherOutputType, type);
    showAfterExport->setChecked(s.readBool("export", "cbShowAfterExport", false));
    // Only the first two pages can be restored. Any saved index of 1 or more opens the field page,
    // so 3 gives 1.
    pages->setCurrentIndex(s.readInteger("export", "PageControlIndex", 0) < 1 ? 0 : 1);
    const OtherOutputType& t = kOtherOutputTypes[type];
    // The path is read per type. For MS Excel (fileKey 8) it reads LabelWordFilename8 and defaults
    // to the Documents folder plus excelsheet.xlsx.
    otherFileName->setText(QString::fromStdString(
        s.readString("export", key("LabelWordFilename", t.fileKey), (documentsFolder() + t.defaultFile).toStdString())));
    // Used only when the history left the combo empty.
    if (tableName->currentText().isEmpty())
        tableName->setEditText(QString::fromStdString(s.readString("export", "edTableName", "table001")));
    excelFileName->setText(QString::fromStdString(s.readString("export", "LabelExcelFilename", "")));
    selectedRowsOnly->setChecked(s.readBool("export", "cbSelectedRecord", false));
    check(layoutOutput, s.readInteger("export", "rgLayoutOutput", 0));
    // Clamped to the list so a stale index cannot point past the end.
    dbfVersion->setCurrentIndex(std::clamp(s.readInteger("export", "cbDBFVersion", 0), 0, dbfVersion->count() - 1));
    accessVersion->setCurrentIndex(std::clamp(s.readInteger("export", "cbAccessVersion", 0), 0, 2));
}

void ExportWindow::writeSettings() {
    // Closing can pass through both closeEvent and done, and this flag keeps the settings to a
    // single write.
    if (settingsWritten_)
        return;
    settingsWritten_ = true;
    IniFile& s = ini_;
    s.refresh();
    s.writeInteger("Exoptions", "extop", y());
    s.writeInteger("Exoptions", "exleft", x());
    // May store -1, which readSettings turns back into button 0.
    s.writeInteger("export", "rgExcelOutPutTypes", excelOutputType->checkedId());
    s.writeBool("export", "cbExcelVisible", excelVisible->isChecked());
    const int type = std::max(0, otherOutputType->checkedId());
    s.writeInteger("export", "rgExportOutputType", type);
    s.writeBool("export", "cbShowAfterExport", showAfterExport->isChecked());
    s.writeInteger("export", "PageControlIndex", pages->currentIndex());
    // Saved under the current type's key, so each type keeps its own last path.
    s.writeString("export", key("LabelWordFilename", kOtherOutputTypes[type].fileKey), otherFileName->text().toStdString());
    s.writeString("export", "edTableName", tableName->currentText().toStdString());
    s.writeString("export", "LabelExcelFilename", excelFileName->text().toStdString());
    s.writeBool("export", "cbSelectedRecord", selectedRowsOnly->isChecked());
    s.writeInteger("export", "rgLayoutOutput", std::max(0, layoutOutput->checkedId()));
    s.writeInteger("export", "cbDBFVersion", dbfVersion->currentIndex());
    s.writeInteger("export", "cbAccessVersion", accessVersion->currentIndex());
    s.save();
    worksheetName->SaveHistory();
    tableName->SaveHistory();
}

// Reached through the Close button and the window's close control.
void ExportWindow::closeEvent(QCloseEvent* event) {
    writeSettings();
    QDialog::closeEvent(event);
}

// Covers accept and reject, such as Esc. The guard in writeSettings stops a second write.
void ExportWindow::done(int result) {
    writeSettings();
    QDialog::done(result);
}

}  // namespace rivel::ui
