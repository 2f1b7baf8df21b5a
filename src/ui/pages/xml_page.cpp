/*
 * Builds the "XML" task page, keeps its export settings in the ini file and runs the CSV-to-XML
 * export. The constructor lays out an export group and a source group holding a Scintilla editor,
 * then reads the saved settings. It also registers with the form a settings writer and two
 * callbacks through which the form reads and replaces the charset list. An export click checks the
 * target folder, gathers the check boxes into XmlExportOptions and runs ExportToXml inside an
 * operation frame. When the source window is active it collects every written line and shows them
 * afterwards, and each export outcome gets its own message.
 */
#include "ui/pages/xml_page.h"

#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>

#include "ui/csv_list_view.h"
#include "ui/file_dialogs.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/ui_context.h"

namespace rivel::ui {

namespace {

// These dialog-memory keys belong to the XML file dialog alone, apart from the keys the CSV save
// dialog uses.
constexpr DialogMemoryKeys kXmlDialogKeys{"SLOPxml", "SLFNxml", "SFIxml"};

// When a hint is given it goes to both the tooltip and the status tip; without one the box gets
// neither.
QCheckBox* checkBox(const char* caption, QWidget* parent, const char* hint = nullptr) {
    auto* box = new QCheckBox(caption, parent);
    if (hint) {
        box->setToolTip(hint);
        box->setStatusTip(hint);
    }
    return box;
}

}  // namespace

XmlPage::XmlPage(MainForm& form) : form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);

    auto* group = new QGroupBox(" Export to XML File ", this);
    group->setProperty("tag", 9);
    auto* grid = new QGridLayout(group);
    LabelXMLFilename = new QLineEdit(group);
    LabelXMLFilename->setToolTip("select XML filename");
    LabelXMLFilename->setMinimumWidth(220);
    BtnSelectXMLFile = new QPushButton("...", group);
    BtnSelectXMLFile->setToolTip("select XML filename");
    BtnSelectXMLFile->setFixedWidth(28);
    EditRoot = new QLineEdit("Document", group);
    EditRecord = new QLineEdit("Row", group);
    CBWithDTD = checkBox("With !DOCTYPE", group);
    CBUseColNames = checkBox("Use Column Names", group);
    CBUseSelCharset = checkBox("Use selected Charset", group);
    cbTranslateChars = checkBox("Translate Chars", group, "Translater chars > 127 to decimal entities");
    cbLongRow = checkBox("Record on one Line", group);
    cbValuesAttribute = checkBox("Column Values as Attributes", group);
    auto* charsetGroup = new QGroupBox(" Charset ", group);
    auto* charsetLayout = new QVBoxLayout(charsetGroup);
    CBxmlCharset = new THistoryComboBox(charsetGroup);
    form.bindHistoryBox(CBxmlCharset, "Chars_Text", "Hist", 250);
    CBxmlCharset->ShowText = true;
    charsetLayout->addWidget(CBxmlCharset);
    BtnToXML = new QPushButton("Export CSV to XML", group);
    BtnToXML->setToolTip("write XML file");
    BtnExecuteXMLFile = new QPushButton("Execute XML File", group);
    BtnExecuteXMLFile->setToolTip("Execute XML File");
    grid->addWidget(LabelXMLFilename, 0, 0, 1, 3);
    grid->addWidget(BtnSelectXMLFile, 0, 3);
    grid->addWidget(new QLabel("Root Name:", group), 1, 0);
    grid->addWidget(EditRoot, 1, 1);
    grid->addWidget(new QLabel("Record Name:", group), 2, 0);
    grid->addWidget(EditRecord, 2, 1);
    grid->addWidget(CBWithDTD, 3, 0, 1, 2);
    grid->addWidget(CBUseColNames, 4, 0, 1, 2);
    grid->addWidget(CBUseSelCharset, 5, 0, 1, 2);
    // The charset box spans rows 1 to 3 in columns 2 and 3, beside the root and record name
    // fields.
    grid->addWidget(charsetGroup, 1, 2, 3, 2);
    grid->addWidget(cbTranslateChars, 4, 2, 1, 2);
    grid->addWidget(cbLongRow, 5, 2, 1, 2);
    grid->addWidget(cbValuesAttribute, 6, 0, 1, 4);
    grid->addWidget(BtnToXML, 7, 0, 1, 2);
    grid->addWidget(BtnExecuteXMLFile, 7, 2, 1, 2);
    grid->setRowStretch(8, 1);
    row->addWidget(group);

    auto* sourceGroup = new QGroupBox(" XML Source ", this);
    sourceGroup->setProperty("tag", 9);
    auto* sourceLayout = new QGridLayout(sourceGroup);
    cbXMLActive = checkBox("XML Source Active/Visible", sourceGroup);
    BtnCleanWindow = new QPushButton("Clean XML Source Window", sourceGroup);
    caretLabel = new QLabel(sourceGroup);
    xmlSource = new QsciScintilla(sourceGroup);
    xmlSource->setLexer(new QsciLexerXML(xmlSource));
    xmlSource->setUtf8(true);
    xmlSource->setMarginType(0, QsciScintilla::NumberMargin);
    xmlSource->setMarginWidth(0, "000000");
    // Undo collection is on, and BtnToXMLClick empties the undo buffer before it echoes each
    // export.
    xmlSource->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    xmlSource->setMinimumSize(360, 120);
    sourceLayout->addWidget(cbXMLActive, 0, 0);
    sourceLayout->addWidget(BtnCleanWindow, 0, 1);
    sourceLayout->addWidget(caretLabel, 0, 2);
    sourceLayout->addWidget(xmlSource, 1, 0, 1, 3);
    row->addWidget(sourceGroup, 1);
    // The source widgets start hidden and disabled, which matches the activating box's unchecked
    // start, since a box's default state emits no toggle.
    setSourceActive(false);

    connect(BtnToXML, &QPushButton::clicked, this, [this] { BtnToXMLClick(); });
    connect(BtnSelectXMLFile, &QPushButton::clicked, this, [this] { BtnSelectXMLFileClick(); });
    connect(BtnExecuteXMLFile, &QPushButton::clicked, this, [this] { BtnExecuteXMLFileClick(); });
    connect(BtnCleanWindow, &QPushButton::clicked, this, [this] { BtnCleanWindowClick(); });
    connect(cbXMLActive, &QCheckBox::toggled, this, [this](bool on) { setSourceActive(on); });
    connect(xmlSource, &QsciScintilla::cursorPositionChanged, this, [this] { showCaret(); });
    form.addBrowseOnly(BtnToXML);

    // readSettings fills the widgets, so it must run after all of them are built.
    readSettings();
    form.writingSettings.push_back([this](IniFile& ini) { writeSettings(ini); });
    form.xmlEncodings = [this] { return CBxmlCharset->history(); };
    // Swapping the list would lose the charset shown in the edit field, so the current text is put
    // back after the new names go in.
    form.setXmlEncodings = [this](const QStringList& names) {
        const QString current = CBxmlCharset->currentText();
        CBxmlCharset->clear();
        CBxmlCharset->addItems(names);
        CBxmlCharset->setEditText(current);
    };
}

void XmlPage::readSettings() {
    IniFile ini(form_.iniPath().toStdString());
    // Missing keys give the same defaults as the constructor, "Document" and "Row".
    LabelXMLFilename->setText(QString::fromStdString(ini.readString("xml", "file", "")));
    EditRoot->setText(QString::fromStdString(ini.readString("xml", "root", "Document")));
    EditRecord->setText(QString::fromStdString(ini.readString("xml", "record", "Row")));
    CBWithDTD->setChecked(ini.readBool("xml", "doctype", false));
    CBUseColNames->setChecked(ini.readBool("xml", "colnames", false));
    CBUseSelCharset->setChecked(ini.readBool("xml", "ucharset", true));
    // This option is kept in the "options" section rather than "xml", and writeSettings writes it
    // back to the same section and key.
    cbTranslateChars->setChecked(ini.readBool("options", "cbTranslateChars", false));
    cbLongRow->setChecked(ini.readBool("xml", "cbLongRow", false));
    cbValuesAttribute->setChecked(ini.readBool("xml", "cbValuesAttribute", false));
    CBxmlCharset->clear();
    CBxmlCharset->LoadHistory();
    // The history is loaded before the saved index is applied; an index outside 0 to count-1
    // leaves the box's own current item in place.
    const int index = ini.readInteger("xml", "charset", 0);
    if (index >= 0 && index < CBxmlCharset->count())
        CBxmlCharset->setCurrentIndex(index);
    // An empty history falls back to the built-in charset list, with its first entry selected.
    if (CBxmlCharset->count() == 0) {
        for (const std::string& name : DefaultXmlCharsets())
            CBxmlCharset->addItem(QString::fromStdString(name));
        CBxmlCharset->setCurrentIndex(0);
    }
}

void XmlPage::writeSettings(IniFile& ini) {
    ini.writeString("xml", "file", LabelXMLFilename->text().toStdString());
    ini.writeString("xml", "root", EditRoot->text().toStdString());
    ini.writeString("xml", "record", EditRecord->text().toStdString());
    ini.writeBool("xml", "doctype", CBWithDTD->isChecked());
    ini.writeBool("xml", "colnames", CBUseColNames->isChecked());
    ini.writeBool("xml", "ucharset", CBUseSelCharset->isChecked());
    // The charset is stored as its index in the list, and readSettings applies it only when that
    // index lies inside the loaded list.
    ini.writeInteger("xml", "charset", CBxmlCharset->currentIndex());
    ini.writeBool("options", "cbTranslateChars", cbTranslateChars->isChecked());
    ini.writeBool("xml", "cbLongRow", cbLongRow->isChecked());
    ini.writeBool("xml", "cbValuesAttribute", cbValuesAttribute->isChecked());
}

XmlExportOptions XmlPage::options() const {
    XmlExportOptions o;
    o.root = EditRoot->text().toStdString();
    o.record = EditRecord->text().toStdString();
    o.withDtd = CBWithDTD->isChecked();
    o.useColumnNames = CBUseColNames->isChecked();
    o.useCharset = CBUseSelCharset->isChecked();
    // The charset is the box's current text, so a typed name that is not in the list is passed on
    // as typed.
    o.charset = CBxmlCharset->currentText().toStdString();
    o.translateChars = cbTranslateChars->isChecked();
    o.recordOnOneLine = cbLongRow->isChecked();
    o.valuesAsAttributes = cbValuesAttribute->isChecked();
    return o;
}

void XmlPage::setSourceActive(bool on) {
    // The editor, the clean button and the caret label are hidden and disabled together, while the
    // activating check box itself stays usable.
    for (QWidget* w : std::initializer_list<QWidget*>{xmlSource, BtnCleanWindow, caretLabel}) {
        w->setVisible(on);
        w->setEnabled(on);
    }
}

void XmlPage::showCaret() {
    int line = 0, index = 0;
    xmlSource->getCursorPosition(&line, &index);
    caretLabel->setText(QString("Line: %1, Char: %2").arg(line + 1).arg(index + 1));
}

void XmlPage::BtnCleanWindowClick() {
    xmlSource->clear();
    caretLabel->clear();
}

void XmlPage::BtnSelectXMLFileClick() {
    IniFile ini(form_.iniPath().toStdString());
    // The home folder is passed as the start, and "xml" as the default suffix.
    const QString path = runRememberedFileDialog(this, ini, true, "save CSV file as XML file", kXmlDialogKeys,
                                                 QDir::homePath() + "/", form_.fileDialogHook, "xml");
    if (!path.isEmpty())
        LabelXMLFilename->setText(path);
}

void XmlPage::BtnExecuteXMLFileClick() {
    const QString name = LabelXMLFilename->text();
    // A missing file is reported; otherwise QDesktopServices asks the desktop to open the file
    // with its associated program.
    if (!QFileInfo::exists(name)) {
        MessageBoxes::warning(this, name + "\r" + " does not exists");
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(name));
}

void XmlPage::BtnToXMLClick() {
    const QString name = LabelXMLFilename->text();
    if (name.isEmpty() || form_.uiState() != TUiState::Browse)
        return;
    // The folder is everything up to and including the last '/', so "/data/out.xml" gives
    // "/data/"; a name without '/' gives an empty folder, which is rejected.
    const QString folder = name.contains('/') ? name.left(name.lastIndexOf('/') + 1) : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        MessageBoxes::error(this, "Folder: " + folder + "\r\n" + "does not exist");
        return;
    }
    const bool echo = cbXMLActive->isChecked();
    if (echo) {
        // The editor is cleared, its undo history dropped and repainting paused, so the echoed
        // lines can go in as one append once the export ends.
        xmlSource->clear();
        xmlSource->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        xmlSource->setUpdatesEnabled(false);
    }
    XmlExportRun run;
    run.display = form_.grid()->csvModel()->encoding();
    run.createdAt = (QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + " " +
                     QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat))
                        .toStdString();
    QString echoed;
    if (echo)
        run.echo = [&](std::string_view line) { echoed += QString::fromUtf8(line.data(), qsizetype(line.size())) + "\n"; };
    const XmlExportOptions o = options();
    XmlExportResult result;
    BtnToXML->setEnabled(false);
    {
        OperationFrame frame(form_, " exporting to XML ...");
        result = ExportToXml(form_.document(), name.toStdString(), o, run, frame.context());
        frame.end(false);
    }
    BtnToXML->setEnabled(true);
    // The collected text goes in as one piece, repainting resumes, and showCaret refreshes the
    // label for the new cursor position.
    if (echo) {
        xmlSource->append(echoed);
        xmlSource->setUpdatesEnabled(true);
        showCaret();
    }
    // A nonzero error code adds the C library's text for it, such as ": No such file or
    // directory"; zero adds nothing.
    const QString why = result.error ? QString(": ") + QString::fromLocal8Bit(std::strerror(result.error)) : QString();
    switch (result.outcome) {
    // A successful write shows no message.
    case XmlExportOutcome::Written: break;
    case XmlExportOutcome::Stopped: MessageBoxes::information(this, "Stopped by user"); break;
    case XmlExportOutcome::UnknownEncoding:
        MessageBoxes::error(this, "Cannot write XML in the encoding \"" + QString::fromStdString(o.charset) + "\"");
        break;
    case XmlExportOutcome::OpenFailed: MessageBoxes::error(this, "Cannot open XML file" + why); break;
    case XmlExportOutcome::WriteFailed: MessageBoxes::error(this, "Cannot write XML file" + why); break;
    case XmlExportOutcome::CloseFailed: MessageBoxes::error(this, "Cannot close XML file" + why); break;
    }
    // deleteFailed is checked separately from the outcome, so its message can follow the outcome's
    // message.
    if (result.deleteFailed)
        MessageBoxes::error(this, "Cannot delete XML file");
}

XmlPage* installXmlPage(MainForm& form) {
    auto* page = new XmlPage(form);
    form.addTaskPage(page, "XML");
    return page;
}

}  // namespace rivel::ui
