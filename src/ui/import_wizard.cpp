/*
 * Runs a two-step import wizard. The first tab picks the source, the target, the kind of file and
 * the number of preview rows. On Next, either the type page or the crippled-file page is moved to
 * tab position 1 and the inputs are checked. Finish builds an ImportResult for the chosen kind and
 * hands it to finishImport, which writes the target and refreshes the main window. The crippled
 * kind instead rewrites one row of the source in place and reopens the source with that row as the
 * start row. lines_ holds the whole source as read by LoadImportPreview, and the delimited, space
 * and fixed-length imports work on it. The last source and target are kept in statics for the
 * program's run; settings are read in the constructor and written in the destructor.
 */
#include "ui/import_wizard.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "convert/map_textfile.h"
#include "core/new_csv.h"
#include "files/ini_file.h"
#include "files/load.h"
#include "ui/csv_list_view.h"
#include "ui/file_dialogs.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/page_wizard.h"
#include "ui/ui_context.h"

namespace rivel::ui {

namespace {

// These two dialogs remember their folder, name and filter under keys of their own, apart from the
// main open and save dialogs.
constexpr DialogMemoryKeys kSourceKeys{"LOPcsv2", "LFNcsv2", "FIcsv2"};
constexpr DialogMemoryKeys kTargetKeys{"LOPsrec2", "LFNsrec2", "FIsrec2"};
// The marker for "no file chosen"; several checks compare label text with it.
const QString kNone = QStringLiteral("[none]");

// The last source and target of this run of the program.
QString& lastSource() {
    // Function-local statics outlive each wizard, so a new wizard in the same run can fall back to
    // the files of the last one.
    static QString name = kNone;
    return name;
}
QString& lastTarget() {
    static QString name = kNone;
    return name;
}

QsciScintilla* makePreview(QWidget* parent) {
    auto* editor = new QsciScintilla(parent);
    editor->setUtf8(true);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    // The sample text sets the line-number margin wide enough for six digits.
    editor->setMarginWidth(0, "000000");
    editor->setWhitespaceVisibility(QsciScintilla::WsVisible);
    editor->setEolVisibility(false);
    editor->setIndentationsUseTabs(false);  // a typed tab becomes spaces
    editor->setMinimumSize(420, 200);
    return editor;
}

// Surrounding spaces are ignored, so " 12 " gives 12; ok turns false for empty or non-numeric
// text.
long long number(const QLineEdit* edit, bool* ok) { return edit->text().trimmed().toLongLong(ok); }

}  // namespace

ImportWizard::ImportWizard(MainForm& form) : QDialog(&form), form_(form) {
    setWindowTitle("Import");
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->addTab(createFirstPage(), "select file and select type");
    // Kept in members because beforeNext later moves one of the two to tab index 1.
    typePage_ = createTypePage();
    crippledPage_ = createCrippledPage();
    pages->addTab(typePage_, "select type of import");
    pages->addTab(crippledPage_, "open crippled Source File");
    layout->addWidget(pages, 1);
    auto* buttons = new QHBoxLayout;
    BtnBack = new QPushButton("Back", this);
    BtnNext = new QPushButton("Next", this);
    BtnFinish = new QPushButton("Finish", this);
    BtnCancel = new QPushButton("Cancel", this);
    buttons->addStretch(1);
    for (QPushButton* b : {BtnBack, BtnNext, BtnFinish, BtnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    wizard = new TrvlWizard(this);
    wizard->setPageCtrl(pages);
    wizard->setPrior(BtnBack);
    wizard->setNext(BtnNext);
    wizard->setFinish(BtnFinish);
    wizard->LastIndex = 1;
    wizard->setDesigner(false);
    // The wizard's Next and Finish are routed to this class; beforeNext can stop the step by
    // setting allow to false.
    wizard->BeforeNext = [this](int page, bool& allow) { beforeNext(page, allow); };
    wizard->AfterNext = [this](int) { showTypeGroups(); };
    wizard->OnFinishClick = [this] { FinishClick(); };
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Read only after every page exists, since readSettings sets widgets on all of them.
    readSettings();
}

ImportWizard::~ImportWizard() { writeSettings(); }

QWidget* ImportWizard::createFirstPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    BtnSource = new QPushButton("Select Import File (input):", page);
    BtnTarget = new QPushButton("Select Target File (output):", page);
    EditSourceFile = new QLabel(kNone, page);
    EditTargetFile = new QLabel(kNone, page);
    for (QLabel* l : {EditSourceFile, EditTargetFile}) {
        l->setMinimumWidth(360);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto* kinds = new QGroupBox(" Select File Type to Import from ", page);
    auto* kindsLayout = new QVBoxLayout(kinds);
    rgWichFileType = new QButtonGroup(page);
    const char* captions[] = {"with Delimiters", "without Delimiters", "Fixed Length Fields", "crippled CSV File"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(captions[i], kinds);
        rgWichFileType->addButton(b, i);
        kindsLayout->addWidget(b);
    }
    rgWichFileType->button(0)->setChecked(true);
    auto* note = new QLabel("A crippled file is in this case a CSV file whose first row has less fields than the other rows.", page);
    note->setWordWrap(true);
    SpinRows = new QSpinBox(page);
    SpinRows->setRange(1, 10000);
    SpinRows->setValue(25);
    grid->addWidget(BtnSource, 0, 0);
    grid->addWidget(EditSourceFile, 0, 1, 1, 3);
    grid->addWidget(BtnTarget, 1, 0);
    grid->addWidget(EditTargetFile, 1, 1, 1, 3);
    grid->addWidget(kinds, 2, 0, 1, 2);
    grid->addWidget(note, 2, 2, 1, 2);
    grid->addWidget(new QLabel("Rows", page), 3, 0);
    grid->addWidget(SpinRows, 3, 1);
    grid->setRowStretch(4, 1);

    connect(BtnSource, &QPushButton::clicked, this, [this] {
        // A fresh IniFile on each click, so the dialog sees what is on disk now; Cancel leaves the
        // source unchanged.
        IniFile ini(form_.iniPath().toStdString());
        const QString path = runRememberedFileDialog(this, ini, false, "open file", kSourceKeys, QDir::homePath() + "/",
                                                     form_.fileDialogHook);
        if (!path.isEmpty())
            setSource(path);
    });
    connect(BtnTarget, &QPushButton::clicked, this, [this] {
        IniFile ini(form_.iniPath().toStdString());
        const QString path = runRememberedFileDialog(this, ini, true, "save file", kTargetKeys, QDir::homePath() + "/",
                                                     form_.fileDialogHook);
        if (!path.isEmpty())
            setTarget(path);
    });
    return page;
}

SeparatorChoice ImportWizard::separatorChoice(QWidget* parent, bool withTab) {
    SeparatorChoice choice;
    choice.group = new QButtonGroup(parent);
    auto* box = new QWidget(parent);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Button ids are fixed whatever the set: without tab, id 2 is absent, and separatorOf maps
    // each id back to its character.
    auto add = [&](const char* caption, int id) {
        auto* b = new QRadioButton(caption, box);
        choice.group->addButton(b, id);
        layout->addWidget(b, row++, 0);
    };
    add(", comma", 0);
    add("; semi colon", 1);
    if (withTab)
        add(" tab", 2);
    add("| pipe", 3);
    add("other", 4);
    choice.other = new QLineEdit(box);
    choice.other->setMaxLength(1);
    choice.other->setFixedWidth(30);
    // The one-character edit sits beside the last radio button, which is always "other".
    layout->addWidget(choice.other, row - 1, 1);
    choice.group->button(0)->setChecked(true);
    // The parent must already have a layout; the box is appended to it.
    parent->layout()->addWidget(box);
    return choice;
}

std::string ImportWizard::separatorOf(const SeparatorChoice& choice) const {
    // Id 0 and the case of no checked button (-1) both fall to the default, a comma.
    switch (choice.group->checkedId()) {
    case 1: return ";";
    case 2: return "\t";
    case 3: return "|";
    case 4: {
        const std::string other = form_.encode(choice.other->text());
        // The typed character also becomes the main window's "other" separator.
        form_.EditOther->setText(choice.other->text());
        return other;
    }
    default: return ",";
    }
}

QWidget* ImportWizard::createTypePage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    pageHeader = new QLabel(page);
    preview = makePreview(page);
    left->addWidget(pageHeader);
    left->addWidget(preview, 1);
    progress = new QProgressBar(page);
    progress->setVisible(false);
    left->addWidget(progress);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    layout->addLayout(right);

    auto lineEdit = [](QWidget* parent, const QString& text) {
        auto* e = new QLineEdit(text, parent);
        e->setFixedWidth(80);
        return e;
    };
    // Only one of these three groups is visible at a time, as set by showTypeGroups.
    GBDelimiters = new QGroupBox(" Import from File with Delimeters ", page);
    new QVBoxLayout(GBDelimiters);
    EditStartDelimited = lineEdit(GBDelimiters, "1");
    GBDelimiters->layout()->addWidget(new QLabel("Start Row:", GBDelimiters));
    GBDelimiters->layout()->addWidget(EditStartDelimited);
    sepDelimited = separatorChoice(GBDelimiters, true);

    GBSpaces = new QGroupBox(" Import from File without Delimeters ", page);
    new QVBoxLayout(GBSpaces);
    EditSpacesRow = lineEdit(GBSpaces, "1");
    EditStartSpaces = lineEdit(GBSpaces, "1");
    GBSpaces->layout()->addWidget(new QLabel("Row with Separators:", GBSpaces));
    GBSpaces->layout()->addWidget(EditSpacesRow);
    GBSpaces->layout()->addWidget(new QLabel("Start Row:", GBSpaces));
    GBSpaces->layout()->addWidget(EditStartSpaces);

    GBFixed = new QGroupBox(" Fixed Length Fields ", page);
    new QVBoxLayout(GBFixed);
    fixedTabs = new QTabWidget(GBFixed);
    auto* manual = new QWidget;
    new QVBoxLayout(manual);
    EditManualRow = lineEdit(manual, "1");
    EditStartManual = lineEdit(manual, "1");
    manual->layout()->addWidget(new QLabel("Row with Separators:", manual));
    manual->layout()->addWidget(EditManualRow);
    manual->layout()->addWidget(new QLabel("Start Row:", manual));
    manual->layout()->addWidget(EditStartManual);
    sepManual = separatorChoice(manual, false);
    auto* templ = new QWidget;
    new QVBoxLayout(templ);
    EditPositions = new QLineEdit(templ);
    EditPositions->setAcceptDrops(true);
    EditStartTemplate = lineEdit(templ, "1");
    templ->layout()->addWidget(new QLabel("Positions:", templ));
    templ->layout()->addWidget(EditPositions);
    templ->layout()->addWidget(new QLabel("Start Row:", templ));
    templ->layout()->addWidget(EditStartTemplate);
    sepTemplate = separatorChoice(templ, false);
    fixedTabs->addTab(manual, "Manual");
    fixedTabs->addTab(templ, "Template");
    GBFixed->layout()->addWidget(fixedTabs);
    EditCursorPos = lineEdit(GBFixed, "");
    EditCursorPos->setReadOnly(true);
    auto* addPos = new QPushButton("Add Position", GBFixed);
    GBFixed->layout()->addWidget(new QLabel("Horizontal Cursor Position", GBFixed));
    GBFixed->layout()->addWidget(EditCursorPos);
    GBFixed->layout()->addWidget(addPos);
    // Stands in for dragging the number onto the positions field.
    connect(addPos, &QPushButton::clicked, this, [this] {
        const QString value = EditCursorPos->text();
        const QString current = EditPositions->text().trimmed();
        EditPositions->setText(current.isEmpty() ? value : current + " " + value);
    });
    // Switching between Manual and Template changes only the page header.
    connect(fixedTabs, &QTabWidget::currentChanged, this, [this] { showTypeGroups(); });

    for (QGroupBox* g : {GBDelimiters, GBSpaces, GBFixed})
        right->addWidget(g);
    right->addStretch(1);
    auto* rows = new QHBoxLayout;
    rows->addWidget(new QLabel("Rows", page));
    auto* rowsSpin = new QSpinBox(page);
    rowsSpin->setRange(1, 10000);
    // The two spin boxes mirror each other; setValue with an equal value emits nothing, so the
    // pair does not loop.
    rowsSpin->setValue(SpinRows->value());
    connect(SpinRows, &QSpinBox::valueChanged, rowsSpin, &QSpinBox::setValue);
    connect(rowsSpin, &QSpinBox::valueChanged, SpinRows, &QSpinBox::setValue);
    // The preview is reloaded only while the wizard is shown, so the SpinRows value set by
    // readSettings in the constructor reads no file.
    connect(rowsSpin, &QSpinBox::valueChanged, this, [this](int n) {
        if (isVisible())
            LoadImportPreview(lastSource(), n);
    });
    rows->addWidget(rowsSpin);
    right->addLayout(rows);

    // The filter goes on the viewport as well, because mouse events reach the viewport rather than
    // the editor.
    preview->installEventFilter(this);
    preview->viewport()->installEventFilter(this);
    return page;
}

QWidget* ImportWizard::createCrippledPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    LabelCrippledFile = new QLabel(kNone, page);
    SM = makePreview(page);
    left->addWidget(LabelCrippledFile);
    left->addWidget(new QLabel("Click in Text Window to select the Row and Add Separators at the End", page));
    left->addWidget(SM, 1);
    layout->addLayout(left, 1);
    auto* right = new QGroupBox(" Separator ", page);
    new QVBoxLayout(right);
    BtnOpenCrippled = new QPushButton("Open the Crippled File", right);
    right->layout()->addWidget(BtnOpenCrippled);
    SpinRows2 = new QSpinBox(right);
    SpinRows2->setRange(1, 10000);
    SpinRows2->setValue(25);
    right->layout()->addWidget(new QLabel("Rows", right));
    right->layout()->addWidget(SpinRows2);
    sepCrippled = separatorChoice(right, true);
    LabelSelectedRow = new QLabel("Selected Row: ", right);
    LabelCountField = new QLabel("Count Field: ", right);
    right->layout()->addWidget(LabelSelectedRow);
    right->layout()->addWidget(LabelCountField);
    qobject_cast<QVBoxLayout*>(right->layout())->addStretch(1);
    layout->addWidget(right);
    connect(BtnOpenCrippled, &QPushButton::clicked, this, [this] { openCrippled(); });
    // A new row count reopens the file only once a crippled file has been opened.
    connect(SpinRows2, &QSpinBox::valueChanged, this, [this] {
        if (LabelCrippledFile->text() != kNone)
            openCrippled();
    });
    SM->installEventFilter(this);
    SM->viewport()->installEventFilter(this);
    return page;
}

// Release events come after the caret has moved, so the position read is the new one; each event
// is passed on unchanged.
bool ImportWizard::eventFilter(QObject* watched, QEvent* event) {
    // Releasing a key or a mouse button in a preview takes the caret's line.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) {
        if (watched == preview || watched == preview->viewport())
            previewCaretMoved();
        else if (watched == SM || watched == SM->viewport())
            crippledCaretMoved();
    }
    return QDialog::eventFilter(watched, event);
}

void ImportWizard::setSource(const QString& path) {
    EditSourceFile->setText(path);
    lastSource() = path;
}

void ImportWizard::setTarget(const QString& path) {
    EditTargetFile->setText(path);
    lastTarget() = path;
}

void ImportWizard::readSettings() {
    IniFile ini(form_.iniPath().toStdString());
    const int kind = ini.readInteger("import", "rgWichFileType", 0);
    // A stored kind that has no button (outside 0..3) is ignored and the default stays checked.
    if (rgWichFileType->button(kind))
        rgWichFileType->button(kind)->setChecked(true);
    SpinRows->setValue(ini.readInteger("import", "aantal_regels", 25));
    SpinRows2->setValue(ini.readInteger("import", "aantal_regels2", 25));
    EditPositions->setText(QString::fromStdString(ini.readString("template", "pos", "")));
    EditStartTemplate->setText(QString::fromStdString(ini.readString("template", "startregel", "1")));
    const QString source = QString::fromStdString(ini.readString("Files", kSourceKeys.folder, "") +
                                                  ini.readString("Files", kSourceKeys.name, ""));
    // The remembered folder and name are used only if they name an existing file; otherwise this
    // run's last source is shown.
    EditSourceFile->setText(QFileInfo(source).isFile() ? source : lastSource());
    const QString target = QString::fromStdString(ini.readString("Files", kTargetKeys.folder, "") +
                                                  ini.readString("Files", kTargetKeys.name, ""));
    // For the target a non-empty stored path is enough, since the file to write may not exist yet.
    EditTargetFile->setText(!target.isEmpty() ? target : lastTarget());
    fixedTabs->setCurrentIndex(0);
}

void ImportWizard::writeSettings() {
    IniFile ini(form_.iniPath().toStdString());
    // The source and target labels are written to section "import"; the "Files" keys read above
    // are written by the dialogs' memory.
    ini.writeInteger("import", "rgWichFileType", rgWichFileType->checkedId());
    ini.writeInteger("import", "aantal_regels", SpinRows->value());
    ini.writeInteger("import", "aantal_regels2", SpinRows2->value());
    ini.writeString("import", "EditSourceFile", EditSourceFile->text().toStdString());
    ini.writeString("import", "EditTargetFile", EditTargetFile->text().toStdString());
    ini.writeString("template", "pos", EditPositions->text().toStdString());
    ini.writeString("template", "startregel", EditStartTemplate->text().toStdString());
    ini.save();
}

void ImportWizard::LoadImportPreview(const QString& file, int rows) {
    form_.BeginHourglass();
    // Lets the hourglass show before a long read.
    QApplication::processEvents();
    ReadLines read = readLines(file.toStdString());
    lines_ = std::move(read.lines);
    // An empty file resets the source label to kNone, which beforeNext then takes as no source
    // chosen.
    if (lines_.empty()) {
        EditSourceFile->setText(kNone);
        form_.EndHourglass();
        MessageBoxes::warning(this, "File is empty ");
        return;
    }
    QString text;
    // At most `rows` lines are shown, with no line feed after the last, while lines_ keeps the
    // whole file; 1000 lines with rows 25 shows 25.
    const std::size_t shown = std::min<std::size_t>(lines_.size(), std::size_t(rows));
    for (std::size_t i = 0; i < shown; ++i)
        text += form_.decode(lines_[i]) + (i + 1 < shown ? "\n" : "");
    preview->setText(text);
    form_.EndHourglass();
}

void ImportWizard::beforeNext(int, bool& allow) {
    const int kind = rgWichFileType->checkedId();
    // The tab widget is two parents up: the page sits in the tab widget's internal stack.
    auto* pages = qobject_cast<QTabWidget*>(typePage_->parentWidget()->parentWidget());
    QWidget* second = kind == 3 ? crippledPage_ : typePage_;
    // The page stepped to is the second and last step.
    if (pages && pages->indexOf(second) != 1) {
        const QString caption = pages->tabText(pages->indexOf(second));
        pages->removeTab(pages->indexOf(second));
        pages->insertTab(1, second, caption);
    }
    // The crippled kind needs only a source; its page reads the file itself through openCrippled.
    if (kind == 3) {
        if (EditSourceFile->text() == kNone) {
            MessageBoxes::information(this, "Select a source file");
            allow = false;
        }
        return;
    }
    // Each Next reads the current source again into lines_; an empty file resets the source label,
    // and the check below stops the step.
    LoadImportPreview(EditSourceFile->text(), SpinRows->value());
    if (EditTargetFile->text() == kNone || lines_.empty() || EditSourceFile->text() == kNone) {
        MessageBoxes::information(this, "Select source or/and target file or import file is empty");
        allow = false;
    }
}

void ImportWizard::showTypeGroups() {
    const int kind = rgWichFileType->checkedId();
    // Kind 3 has a page of its own; the header table covers kinds 0 to 2 only.
    if (kind == 3)
        return;
    // If the preview is still empty, the last source of this run is loaded first.
    if (preview->text().isEmpty() && lastSource() != kNone)
        LoadImportPreview(lastSource(), SpinRows->value());
    GBDelimiters->setVisible(kind == 0);
    GBSpaces->setVisible(kind == 1);
    GBFixed->setVisible(kind == 2);
    const char* headers[] = {"select separator and row to start from", "insert spaces and select rows",
                             "select one of the separators and add separator"};
    QString header = headers[kind];
    if (kind == 2 && fixedTabs->currentIndex() == 1)
        header = "select one of the separators and add separator positions";
    pageHeader->setText(header);
}

void ImportWizard::previewCaretMoved() {
    int line = 0, index = 0;
    preview->getCursorPosition(&line, &index);
    const QString row = QString::number(line + 1);
    for (QLineEdit* e : {EditStartDelimited, EditStartSpaces, EditStartManual, EditStartTemplate})
        e->setText(row);
    // The position is the 1-based column in characters: a caret after five characters gives 6.
    EditCursorPos->setText(QString::number(preview->text(line).left(index).size() + 1));
}

// n counts from 1; line endings are cut before the text is encoded.
std::string ImportWizard::previewLine(long long n) const {
    QString text = preview->text(int(n - 1));
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return form_.encode(text);
}

void ImportWizard::openCrippled() {
    SM->clear();
    MapTextfile map;
    QString text;
    // When Open returns 0, SpinRows2 lines are read; otherwise the editor gets that many empty
    // lines.
    if (map.Open(EditSourceFile->text().toStdString(), false) == 0)
        for (int i = 0; i < SpinRows2->value(); ++i)
            text += form_.decode(map.ReadLine()) + (i + 1 < SpinRows2->value() ? "\n" : "");
    else
        for (int i = 1; i < SpinRows2->value(); ++i)
            text += "\n";
    map.Close();
    SM->setText(text);
    LabelCrippledFile->setText(EditSourceFile->text());
    // -1 means no row chosen, and FinishClick then skips the repair of a row.
    crippledRow_ = -1;
}

void ImportWizard::crippledCaretMoved() {
    int line = 0, index = 0;
    SM->getCursorPosition(&line, &index);
    crippledRow_ = line;
    NewCSV split;
    // Counts the fields of the caret's row with the separator chosen now, so a row with fewer
    // fields than the rest can be found.
    split.setSeparator(separatorOf(sepCrippled));
    QString text = SM->text(line);
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    split.split(form_.encode(text));
    LabelSelectedRow->setText("Selected Row: " + QString::number(line + 1));
    LabelCountField->setText("Count Field: " + QString::number(split.fieldCount()));
}

void ImportWizard::finishImport(ImportResult result) {
    // On an import error a message is shown and nothing is written.
    switch (result.error) {
    case ImportError::None: break;
    case ImportError::SelectRows: MessageBoxes::information(this, "Please select row(s)"); return;
    case ImportError::FixedLength:
        MessageBoxes::error(this, "An error occured, \r\nset the correct separator\r\ntry again");
        return;
    }
    const QString target = EditTargetFile->text();
    const WriteResult written =
        FinishImport(form_.document(), target.toStdString(), std::move(result), form_.settings().iNumberOfBackUps);
    if (written.ok)
        for (auto& hook : form_.fileSaved)  // the document is that file now: a new action log
            hook();
    // Rows, state and the count label are refreshed even after a failed write.
    form_.RefreshRows();
    form_.SetUiState(TUiState::Browse);
    form_.UpdateCountLabel();
    if (!written.ok)
        MessageBoxes::warning(this, "Cannot save/create file: \r" + target);
}

void ImportWizard::FinishClick() {
    const int kind = rgWichFileType->checkedId();
    // The grid model's encoding, used to find positions in the preview text.
    const Encoding& display = form_.grid()->csvModel()->encoding();
    bool ok = false;
    if (kind == 0) {
        form_.BeginHourglass();
        form_.CloseFileCommand();
        // A non-numeric start row passes 0.
        const long long start = number(EditStartDelimited, &ok);
        if (EditStartDelimited->text().trimmed().isEmpty())
            MessageBoxes::information(this, "Select a row to start form");
        else
            finishImport(ImportDelimited(lines_, ok ? start : 0, separatorOf(sepDelimited)));
        form_.EndHourglass();
    } else if (kind == 1) {
        bool rowOk = false;
        const long long row = number(EditSpacesRow, &rowOk);
        const long long start = number(EditStartSpaces, &ok);
        // The marked row must be a 1-based row of both lines_ and the preview: row 30 with 25
        // preview lines is refused.
        if (!rowOk || !ok || row < 1 || std::size_t(row) > lines_.size() || row > preview->lines()) {
            MessageBoxes::information(this, "Please select row(s)");
        } else {
            form_.BeginHourglass();
            form_.CloseFileCommand();
            // The row with the spaces comes from the preview, where the user typed them, not from
            // lines_.
            const std::string marked = previewLine(row);
            finishImport(InsertSeparatorSpaces(lines_, start, SpacePositions(marked, display),
                                               std::string(trimControls(marked)), display));
            form_.EndHourglass();
        }
    } else if (kind == 2) {
        form_.BeginHourglass();
        form_.CloseFileCommand();
        // Tab 0 is Manual, tab 1 is Template.
        const bool manual = fixedTabs->currentIndex() == 0;
        const std::string separator = separatorOf(manual ? sepManual : sepTemplate);
        const long long start = number(manual ? EditStartManual : EditStartTemplate, &ok);
        std::optional<std::vector<long long>> positions;
        std::optional<std::string> first;
        if (manual) {
            bool rowOk = false;
            const long long row = number(EditManualRow, &rowOk);
            // An invalid row leaves positions empty, which is reported below as the FixedLength
            // error.
            if (rowOk && row >= 1 && row <= preview->lines()) {
                first = previewLine(row);
                positions = MarkedPositions(*first, separator, display);
            }
        } else {
            positions = TemplatePositions(EditPositions->text().toStdString());
        }
        if (!ok || !positions) {
            finishImport(ImportResult{ImportError::FixedLength, {}, {}, {}, false, {}});
        } else {
            progress->setVisible(true);
            {
                // The frame exists only for the split, which gets its context; finishImport runs
                // after the frame's end call.
                OperationFrame frame(form_, QString(), TUiState::Working);
                auto result = SplitFixedFields(lines_, start, separator, *positions, first, quoteSettings(form_.settings()),
                                               display, frame.context());
                frame.end(false);
                progress->setVisible(false);
                finishImport(std::move(result));
            }
        }
        form_.EndHourglass();
    } else {
        form_.BeginHourglass();
        const std::string separator = separatorOf(sepCrippled);
        const QString source = EditSourceFile->text();
        // The chosen row is rewritten in the source file itself (it is both input and output);
        // that row then becomes the start row, counted from 1.
        if (crippledRow_ >= 0) {
            QString text = SM->text(crippledRow_);
            while (text.endsWith('\n') || text.endsWith('\r'))
                text.chop(1);
            const auto fixed = FixCrippledRow(source.toStdString(), source.toStdString(), std::size_t(crippledRow_),
                                              form_.encode(text), form_.settings().iNumberOfBackUps);
            if (fixed.error != ImportError::None)
                MessageBoxes::information(this, "Please select row(s)");
            else if (fixed.readError != 0 || !fixed.written.ok)
                MessageBoxes::error(this, "Cannot save/create file: \r" + source);
            else {
                QSignalBlocker block(form_.SpinStartRow);  // no reload of the open file for this change
                form_.SpinStartRow->setValue(crippledRow_ + 1);
                form_.document().StartRow = crippledRow_ + 1;
            }
        }
        // The separator is set before the open, so the file is split with it.
        form_.SelectSeparator(separator);
        // The open keeps the start row just set.
        const bool keep = form_.document().KeepStartRow;
        form_.document().KeepStartRow = true;
        form_.OpenFile(source);
        // The previous KeepStartRow is restored after the open.
        form_.document().KeepStartRow = keep;
        form_.EndHourglass();
    }
    // Every branch reaches this, so the wizard also closes after a message.
    accept();
}

}  // namespace rivel::ui
