/*
 * Builds a Scintilla editor window with the spaces highlighter, actions, menus and a toolbar, and
 * moves bytes in and out of it through the main window's display encoding. Appended lines wait in
 * pending_ until flushPending writes them into the editor, and each reader (text, lines,
 * lineCount, lineText, editorBytes) flushes first. The mode sets the save button's caption and
 * whether gutter clicks select grid rows, while saveShown_ and duplicates_ decide which buttons
 * show. When the window is activated, the shown file's time stamp is compared with the one
 * remembered at load. Size, position and font are read in the constructor and written in the
 * destructor.
 */
#include "ui/text_form.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <cerrno>
#include <cstring>

#include "core/text_utils.h"
#include "files/check.h"
#include "files/ini_file.h"
#include "files/write_text.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/resources.h"
#include "ui/spaces_highlighter.h"
#include "ui/text_printing.h"
#include "ui/text_search.h"

namespace rivel::ui {

namespace {

// Section of the main window's settings file that holds this window's size, position and font.
constexpr const char* kSection = "EWindow";
// Keys that runRememberedFileDialog uses for its memory of the error-file save dialog; the next
// line gives the keys for the duplicates dialog.
constexpr DialogMemoryKeys kErrorFileKeys{"SLOPerr", "SLFNerr", "SFIerr"};
constexpr DialogMemoryKeys kDuplicatesFileKeys{"SLOPdup", "SLFNdup", "SFIdup"};

// A hint becomes both tooltip and status tip; an empty key sequence leaves the action without a
// shortcut.
QAction* makeAction(QObject* parent, const char* caption, const char* hint = nullptr,
                    const QKeySequence& keys = {}) {
    auto* a = new QAction(QString::fromLatin1(caption), parent);
    if (hint) {
        a->setToolTip(QString::fromLatin1(hint));
        a->setStatusTip(QString::fromLatin1(hint));
    }
    if (!keys.isEmpty())
        a->setShortcut(keys);
    return a;
}

// An empty name falls back to Courier and a size of 0 or less to 10 points; the typewriter hint
// asks Qt to pick a fixed-pitch substitute when the family is missing.
QFont fontFromSpec(const FontSpec& stored) {
    QFont font(QString::fromStdString(stored.name.empty() ? std::string("Courier") : stored.name));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(stored.size > 0 ? stored.size : 10);
    font.setBold(stored.bold);
    font.setItalic(stored.italic);
    font.setUnderline(stored.underline);
    font.setStrikeOut(stored.strikeOut);
    return font;
}

FontSpec specFromFont(const QFont& font) {
    FontSpec stored;
    stored.name = font.family().toStdString();
    // A pixel-sized font has no point size, so one is derived at 96 dpi: 16 px gives 16 * 72 / 96
    // = 12 pt.
    stored.size = font.pointSize() > 0 ? font.pointSize() : int(font.pixelSize() * 72 / 96);
    // Rounds to the nearest pixel through the + 36 (half of 72): at 96 pixels per inch a 10-pt
    // font gives -(960 + 36) / 72 = -13.
    stored.height = -(stored.size * stored.pixelsPerInch + 36) / 72;
    stored.pitch = font.fixedPitch() ? 2 : 0;
    stored.bold = font.bold();
    stored.italic = font.italic();
    stored.underline = font.underline();
    stored.strikeOut = font.strikeOut();
    return stored;
}

}  // namespace

// The order matters: search and printing take the editor, readSettings applies a font through
// highlighter_, and setMode needs the save button that createMenus makes.
TextForm::TextForm(MainForm& main) : QMainWindow(&main, Qt::Window), main_(main) {
    setObjectName("TextForm");
    setWindowTitle(QStringLiteral("Text Form"));
    createEditor();
    search_ = new TextSearch(*editor_, *this);
    // After each search, the caret label and the Find Next / Find Previous states follow the new
    // selection and search text.
    search_->searched = [this] {
        updateCaretLabel();
        updateCommands();
    };
    printing_ = std::make_unique<TextPrinting>(*editor_, *this);
    createActions();
    createMenus();
    readSettings();
    setMode(Mode::None);
    updateCommands();
}

// search_ is held as a raw pointer and deleted here; printing_ goes with its unique_ptr.
TextForm::~TextForm() {
    writeSettings();
    delete search_;
}

// ------------------------------------------------------------ building

void TextForm::createEditor() {
    editor_ = new QsciScintilla(this);
    editor_->setObjectName("TextFormEditor");
    editor_->setUtf8(true);
    // Sets the line end for typed new lines until showFile chooses the file's own.
    editor_->setEolMode(QsciScintilla::EolUnix);
    editor_->setIndentationsUseTabs(true);  // a tab key puts a tab character
    editor_->setTabWidth(8);
    editor_->setMarginType(0, QsciScintilla::NumberMargin);
    editor_->setMarginLineNumbers(0, true);
    editor_->setMarginSensitivity(0, true);
    // The gutter is as wide as the last line number needs.
    connect(editor_, &QsciScintilla::linesChanged, this, [this] {
        // Example: 1234 lines give four digits plus two, so the width of "000000" in the margin
        // font.
        editor_->setMarginWidth(0, QString(QString::number(editor_->lines()).size() + 2, '0'));
    });
    editor_->setWrapMode(QsciScintilla::WrapNone);
    // Parented to the editor, so the highlighter lives exactly as long as it.
    highlighter_ = new SpacesHighlighter(editor_);
    editor_->setLexer(highlighter_);
    setCentralWidget(editor_);
    // Only clicks in margin 0 reach gutterClicked; that margin was made click-sensitive above.
    connect(editor_, &QsciScintilla::marginClicked, this,
            [this](int margin, int line, Qt::KeyboardModifiers) {
                if (margin == 0)
                    gutterClicked(line);
            });
    connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { updateCaretLabel(); });
    // Viewport mouse moves go through eventFilter for the gutter cursor, and mouse tracking
    // delivers them even with no button pressed.
    editor_->viewport()->installEventFilter(this);
    editor_->viewport()->setMouseTracking(true);
}

void TextForm::createActions() {
    ActOpenCurrent = makeAction(this, "Open Current CSV File", "Open current CSV file");
    ActOpenErrorList = makeAction(this, "Open Error List", "Open error list");
    ActSave = makeAction(this, "Save CSV File", "Save CSV file");
    ActClose = makeAction(this, "Close Form", "Close Form");
    ActSearch = makeAction(this, "Search ...", "Search in Text", QKeySequence(QStringLiteral("Ctrl+F")));
    ActReplace = makeAction(this, "Search and Replace ...", "Replace Text", QKeySequence(QStringLiteral("Ctrl+H")));
    ActFindNext = makeAction(this, "Find &Next", nullptr, QKeySequence(Qt::Key_F3));
    ActFindPrevious = makeAction(this, "Find &Previous", nullptr, QKeySequence(Qt::SHIFT | Qt::Key_F3));
    ActFont = makeAction(this, "Select Font ...", "Select font for editor");
    ActPrint = makeAction(this, "Print", "Print");
    ActPrintPreview = makeAction(this, "Print Preview ...", "Preview");
    ActPrinterSetup = makeAction(this, "Printer Setup ...", "Printer setup");
    // These four shortcuts belong to this window, so they trigger while focus is anywhere inside
    // it, editor included.
    for (QAction* a : {ActSearch, ActReplace, ActFindNext, ActFindPrevious})
        a->setShortcutContext(Qt::WindowShortcut);

    connect(ActOpenCurrent, &QAction::triggered, this, [this] { openCurrentFile(); });
    connect(ActOpenErrorList, &QAction::triggered, this, [this] { openErrorList(); });
    connect(ActSave, &QAction::triggered, this, [this] { saveCommand(); });
    connect(ActClose, &QAction::triggered, this, [this] { closeForm(); });
    connect(ActSearch, &QAction::triggered, this, [this] { search_->openDialog(false); });
    connect(ActReplace, &QAction::triggered, this, [this] { search_->openDialog(true); });
    connect(ActFindNext, &QAction::triggered, this, [this] { search_->findNext(); });
    connect(ActFindPrevious, &QAction::triggered, this, [this] { search_->findPrevious(); });
    connect(ActFont, &QAction::triggered, this, [this] { chooseFont(); });
    connect(ActPrint, &QAction::triggered, this, [this] { printing_->print(printTitle()); });
    connect(ActPrintPreview, &QAction::triggered, this, [this] { printing_->preview(printTitle()); });
    connect(ActPrinterSetup, &QAction::triggered, this, [this] { printing_->setup(); });
}

void TextForm::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(ActOpenCurrent);
    file->addAction(ActOpenErrorList);
    file->addAction(ActSave);
    file->addSeparator();
    file->addAction(ActClose);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(ActSearch);
    edit->addAction(ActReplace);
    edit->addAction(ActFindNext);
    edit->addAction(ActFindPrevious);
    menuBar()->addMenu(QStringLiteral("F&ont"))->addAction(ActFont);
    QMenu* print = menuBar()->addMenu(QStringLiteral("&Print"));
    print->addAction(ActPrint);
    print->addAction(ActPrintPreview);
    print->addAction(ActPrinterSetup);
    // Only the File and Edit menus hold actions whose enabled state updateCommands sets, so only
    // they refresh before opening.
    for (QMenu* m : {file, edit})
        connect(m, &QMenu::aboutToShow, this, [this] { updateCommands(); });

    QToolBar* bar = addToolBar(QStringLiteral("Text Form"));
    bar->setObjectName("TextFormToolBar");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ActOpenCurrent->setIcon(makeIcon(Icon::Open));
    ActOpenErrorList->setIcon(makeIcon(Icon::Check));
    ActSearch->setIcon(makeIcon(Icon::Search));
    ActReplace->setIcon(makeIcon(Icon::Repair));
    ActFont->setIcon(makeIcon(Icon::Font));
    ActPrintPreview->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ActClose->setIcon(makeIcon(Icon::Close));
    bar->addAction(ActOpenCurrent);
    bar->addAction(ActOpenErrorList);
    // A push button, not ActSave, so its caption can change between "Save CSV File" and "Save
    // Error File"; it is shown and hidden through the action addWidget returns, since a toolbar
    // widget is hidden through that action.
    saveButton_ = new QPushButton(QStringLiteral("Save CSV File"), bar);
    saveButton_->setObjectName("TextFormSave");
    saveButton_->setToolTip(QStringLiteral("Save CSV file"));
    connect(saveButton_, &QPushButton::clicked, this, [this] { saveCommand(); });
    saveButtonAction_ = bar->addWidget(saveButton_);
    saveDupsButton_ = new QPushButton(QStringLiteral("Save Duplicate File"), bar);
    saveDupsButton_->setObjectName("TextFormSaveDuplicates");
    connect(saveDupsButton_, &QPushButton::clicked, this, [this] { saveDuplicatesCommand(); });
    saveDupsAction_ = bar->addWidget(saveDupsButton_);
    bar->addSeparator();
    bar->addAction(ActSearch);
    bar->addAction(ActReplace);
    bar->addAction(ActFont);
    bar->addAction(ActPrintPreview);
    bar->addSeparator();
    specialChars_ = new QCheckBox(QStringLiteral("Show Special Characters"), bar);
    // One switch drives both the whitespace marks and the line-end marks.
    connect(specialChars_, &QCheckBox::toggled, this, [this](bool on) {
        editor_->setWhitespaceVisibility(on ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
        editor_->setEolVisibility(on);
    });
    bar->addWidget(specialChars_);
    bar->addAction(ActClose);
    bar->addSeparator();
    caretLabel_ = new QLabel(QStringLiteral("line: char:"), bar);
    caretLabel_->setObjectName("TextFormCaret");
    bar->addWidget(caretLabel_);
}

// ------------------------------------------------------------ settings

void TextForm::readSettings() {
    IniFile ini(main_.iniPath().toStdString());
    const int width = ini.readInteger(kSection, "Width", 600);
    const int height = ini.readInteger(kSection, "Height", 430);
    const int top = ini.readInteger(kSection, "Top", 10);
    const int left = ini.readInteger(kSection, "Left", 10);
    // The stored size is kept to at least 200 by 150, so a bad entry cannot leave a tiny window;
    // the position is taken as stored.
    resize(std::max(width, 200), std::max(height, 150));
    move(left, top);
    // The spec starts as Courier at 10 points before the stored string is parsed into it;
    // fontFromSpec then falls back again for an empty name or a size of 0.
    FontSpec font;
    font.name = "Courier";
    font.size = 10;
    StringToFont(ini.readString(kSection, "EFont", "Courier"), font);
    applyFont(fontFromSpec(font));
}

void TextForm::writeSettings() {
    IniFile ini(main_.iniPath().toStdString());
    ini.writeInteger(kSection, "Width", width());
    ini.writeInteger(kSection, "Height", height());
    ini.writeInteger(kSection, "Top", y());
    ini.writeInteger(kSection, "Left", x());
    ini.writeString(kSection, "EFont", FontToString(specFromFont(editorFont_)));
    ini.save();
}

// Emitting linesChanged reruns the gutter-width lambda, so the margin is measured again in the new
// font.
void TextForm::applyFont(const QFont& font) {
    editorFont_ = font;
    highlighter_->setEditorFont(font);
    editor_->setMarginsFont(font);
    emit editor_->linesChanged();
}

void TextForm::chooseFont() {
    bool ok = false;
    // When set, the hook answers instead of the dialog; a cancel leaves ok false and the font as
    // it was.
    const QFont font = fontDialogHook ? fontDialogHook(editorFont_, &ok) : QFontDialog::getFont(&ok, editorFont_, this);
    if (ok)
        applyFont(font);
}

// ------------------------------------------------------------ the editor's bytes

Encoding TextForm::encoding() const { return main_.grid()->csvModel()->encoding(); }

// The editor holds UTF-8. Text in a single-byte code page is recoded for it;
// a byte the code page leaves undefined travels as a stray byte, which the
// editor shows as such and gives back unchanged.
void TextForm::setEditorBytes(const std::string& bytes) {
    const Encoding enc = encoding();
    // For UTF-8 the bytes go in untouched and utf8 stays empty; otherwise they are decoded with
    // the code page and encoded again as UTF-8.
    const std::string utf8 = enc.isUtf8() ? std::string() : Encoding::utf8().encode(enc.decode(bytes));
    const std::string& shown = enc.isUtf8() ? bytes : utf8;
    editor_->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    // SCI_APPENDTEXT takes a length, so NUL bytes come in as well.
    editor_->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(shown.size()),
                           shown.data());
    // With undo emptied and a save point set, the loaded text counts as unmodified and cannot be
    // undone to a blank editor.
    editor_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
}

std::string TextForm::editorBytes() {
    flushPending();
    // Reads the buffer through its character pointer with an explicit length, so NUL bytes come
    // out as well, then recodes from UTF-8 to the display encoding.
    const long size = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto* data = static_cast<const char*>(
        editor_->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const std::string utf8(data, std::size_t(size));
    const Encoding enc = encoding();
    return enc.isUtf8() ? utf8 : enc.encode(Encoding::utf8().decode(utf8));
}

std::string TextForm::toBytes(const QString& text) const {
    return encoding().fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    std::size_t(text.size())));
}

// Joins the waiting lines with '\n', with a leading '\n' when the editor already has text.
// Example: editor "a", pending ["b", "c"] appends "\nb\nc". The text goes through the display
// encoding and back to UTF-8, like setEditorBytes.
void TextForm::flushPending() {
    if (pending_.isEmpty())
        return;
    std::string bytes;
    const bool empty = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) == 0;
    if (!empty)
        bytes += '\n';
    bytes += toBytes(pending_.join('\n'));
    pending_.clear();
    const Encoding enc = encoding();
    const std::string shown = enc.isUtf8() ? bytes : Encoding::utf8().encode(enc.decode(bytes));
    editor_->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(shown.size()),
                           shown.data());
}

// Also drops lines not yet flushed, so a clear discards them; the mask of all bits removes every
// marker from every line.
void TextForm::emptyEditor() {
    pending_.clear();
    editor_->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor_->SendScintilla(QsciScintillaBase::SCI_MARKERDELETEALL, static_cast<unsigned long>(-1));
    editor_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

QString TextForm::text() {
    flushPending();
    return editor_->text();
}

QStringList TextForm::lines() {
    const int count = lineCount();
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << lineText(i);
    return out;
}

int TextForm::lineCount() {
    flushPending();
    // An empty buffer counts as zero lines, though Scintilla reports one line for an empty
    // document.
    if (editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) == 0)
        return 0;
    return editor_->lines();
}

QString TextForm::lineText(int line) {
    flushPending();
    QString text = editor_->text(line);
    // Strips both "\r\n" and a lone '\r' or '\n', whatever line end the text uses.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

// ------------------------------------------------------------ entry points

void TextForm::clearText() { emptyEditor(); }

void TextForm::appendLine(const QString& line) {
    pending_ << line;
    // Only the first line of a batch queues a flush, and it runs once control returns to the event
    // loop, so a loop appending many lines gets one flush. While hidden nothing is queued and the
    // lines wait for showEvent or a reader.
    if (isVisible() && pending_.size() == 1)
        QMetaObject::invokeMethod(this, [this] { flushPending(); }, Qt::QueuedConnection);
}

void TextForm::insertLine(int position, const QString& line) {
    flushPending();
    const int lines = lineCount();
    // Example: with 3 lines, position 3 or 5 appends; the flush right after puts the line into the
    // editor before returning.
    if (lines == 0 || position >= lines) {
        appendLine(line);
        flushPending();
        return;
    }
    // A negative position is taken as 0; the text goes in at the start of that line, ending in
    // '\n', so it lands before it whatever the editor's line-end mode.
    const long at = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                           static_cast<unsigned long>(std::max(position, 0)));
    std::string bytes = toBytes(line);
    const Encoding enc = encoding();
    if (!enc.isUtf8())
        bytes = Encoding::utf8().encode(enc.decode(bytes));
    bytes += '\n';
    editor_->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(at), bytes.c_str());
}

void TextForm::showErrorList(const QString& fileName) {
    setMode(Mode::ErrorList);
    // Goes above the lines appended since the last clear.
    insertLine(0, QStringLiteral("Errors found in: ") + fileName);
    setWindowTitle(QStringLiteral("Error List"));
    showForm();
}

void TextForm::showReport(const QStringList& lines, bool errorsFound) {
    // Kept first, so "Open Error List" can show the report again after the editor is emptied.
    keepReport(lines);
    emptyEditor();
    setMode(Mode::ErrorList);
    pending_ = lines;
    flushPending();
    if (errorsFound)
        setWindowTitle(QStringLiteral("Error List"));
    showForm();
}

void TextForm::keepReport(const QStringList& lines) {
    report_ = lines;
    updateCommands();
}

void TextForm::forgetReport() {
    report_.clear();
    updateCommands();
}

void TextForm::showText(const QString& title, const QString& text) {
    // No shown file, so checkFileChanged asks nothing, and neither save button appears.
    duplicates_ = false;
    fileShown_ = false;
    emptyEditor();
    setMode(Mode::None);
    setEditorBytes(toBytes(text));
    setWindowTitle(title);
    saveShown_ = false;
    refreshSaveButton();
    showForm();
}

void TextForm::showDuplicates(const QString& fileName) {
    // The editor text and the mode stay as they are; only the title and the duplicates button
    // change.
    duplicates_ = true;
    fileShown_ = false;
    setWindowTitle(fileName);
    refreshSaveButton();
    showForm();
}

bool TextForm::showFile(const QString& path) {
    QFileInfo info(path);
    // The size is only checked for a file that exists; a missing file fails at open below with its
    // error. Sizes are shown in whole MiB: a 300 MiB file shows 300.
    if (info.exists() && info.size() > sizeLimit_) {
        MessageBoxes::error(this, QStringLiteral("The file %1 has %2 MB, more than the %3 MB the text form can show.")
                                      .arg(path)
                                      .arg(info.size() >> 20)
                                      .arg(sizeLimit_ >> 20));
        return false;
    }
    QFile file(path);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!file.open(QIODevice::ReadOnly)) {
        QApplication::restoreOverrideCursor();
        MessageBoxes::error(this, QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    emptyEditor();
    setEditorBytes(bytes.toStdString());
    // New lines are typed with the line end the file uses.
    const qsizetype lf = bytes.indexOf('\n');
    const qsizetype cr = bytes.indexOf('\r');
    // Example: "a\r\nb" has cr 1 and lf 2, so Windows; "a\rb\n" has cr 1 and lf 3, so Mac; no '\r'
    // before the first '\n' gives Unix.
    if (cr >= 0 && (lf < 0 || cr < lf))
        editor_->setEolMode(lf == cr + 1 ? QsciScintilla::EolWindows : QsciScintilla::EolMac);
    else
        editor_->setEolMode(QsciScintilla::EolUnix);
    setWindowTitle(info.absoluteFilePath());
    shownFile_ = info.absoluteFilePath();
    // Remembered so that checkFileChanged can notice a change made outside this window.
    shownStamp_ = fileStamp(shownFile_);
    fileShown_ = true;
    QApplication::restoreOverrideCursor();
    return true;
}

void TextForm::openCurrentFile() {
    const CsvDocument& doc = main_.document();
    // With no open document nothing happens; when showFile fails, mode and buttons keep their
    // previous state.
    if (!doc.isOpen())
        return;
    duplicates_ = false;
    if (!showFile(QString::fromStdString(doc.FileName)))
        return;
    setMode(Mode::FileText);
    saveShown_ = true;
    refreshSaveButton();
    showForm();
}

void TextForm::openErrorList() {
    // Without a kept report nothing happens.
    if (report_.isEmpty())
        return;
    duplicates_ = false;
    emptyEditor();
    pending_ = report_;
    flushPending();
    setWindowTitle(QStringLiteral("Error List"));
    fileShown_ = false;
    setMode(Mode::ErrorList);
    saveShown_ = true;
    refreshSaveButton();
    showForm();
}

// ------------------------------------------------------------ saving

QString TextForm::dialogFolder() const {
    // The open document's folder with a trailing slash, otherwise the home folder.
    const CsvDocument& doc = main_.document();
    if (doc.isOpen())
        return QFileInfo(QString::fromStdString(doc.FileName)).absolutePath() + '/';
    return QDir::homePath() + '/';
}

bool TextForm::writeEditorTo(const QString& path, int backups) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WriteOptions options;
    options.backups = backups;
    // editorBytes flushes pending lines and recodes to the display encoding before writing.
    const WriteResult written = WriteText(path.toStdString(), editorBytes(), options);
    QApplication::restoreOverrideCursor();
    if (!written.ok) {
        const int error = written.error != 0 ? written.error : EACCES;  // a refusal: not writable
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        // The message names the backup when that step failed, otherwise the write itself.
        MessageBoxes::error(this, written.backupFailed
                                      ? QStringLiteral("Unable to create backup file for \"%1\". %2").arg(path, reason)
                                      : QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
        return false;
    }
    // The save point makes the editor count the written text as unmodified.
    editor_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    return true;
}

void TextForm::saveCommand() {
    // In error list mode the text goes to a file the user picks, with no backups.
    if (mode_ == Mode::ErrorList) {
        IniFile ini(main_.iniPath().toStdString());
        const QString path = runRememberedFileDialog(
            this, ini, true, QStringLiteral("save error file as ..."), kErrorFileKeys, dialogFolder(),
            main_.fileDialogHook, QStringLiteral("txt"), QStringLiteral("Text File (*.txt);;All Files (*)"));
        if (!path.isEmpty())
            writeEditorTo(path, 0);
        return;
    }
    const CsvDocument& doc = main_.document();
    if (!doc.isOpen()) {
        // Outside error list mode, the editor's bytes are written to the open document's file with
        // the configured number of backups.
        MessageBoxes::information(this, QStringLiteral("Nothing to do ;)"), main_.applicationTitle());
        return;
    }
    const QString path = QString::fromStdString(doc.FileName);
    if (writeEditorTo(path, main_.settings().iNumberOfBackUps) && fileShown_ &&
        QFileInfo(path).absoluteFilePath() == shownFile_)
        shownStamp_ = fileStamp(shownFile_);  // our own write is no outside change
}

void TextForm::saveDuplicatesCommand() {
    IniFile ini(main_.iniPath().toStdString());
    QString suffix = QString::fromStdString(main_.settings().cRunExtension);
    // Example: ".csv" becomes "csv", the default suffix the dialog uses.
    if (suffix.startsWith('.'))
        suffix.remove(0, 1);
    const QString path = runRememberedFileDialog(this, ini, true, QStringLiteral("save duplicate CSV file as ..."),
                                                 kDuplicatesFileKeys, dialogFolder(), main_.fileDialogHook, suffix);
    if (!path.isEmpty())
        writeEditorTo(path, 0);
}

// ------------------------------------------------------------ closing, activation

void TextForm::closeForm() {
    // Clearing the flag keeps the duplicates button hidden the next time the form is shown;
    // close() runs closeEvent.
    duplicates_ = false;
    close();
}

void TextForm::closeEvent(QCloseEvent* event) {
    // Runs for any close, the title bar's included: the save button is hidden and the editor
    // emptied, and the file is forgotten, so no reload question follows.
    saveShown_ = false;
    refreshSaveButton();
    emptyEditor();
    fileShown_ = false;
    QMainWindow::closeEvent(event);
}

std::optional<QDateTime> TextForm::fileStamp(const QString& path) const {
    const QFileInfo info(path);
    // A deleted file gives nullopt, which differs from the stored stamp; answering Yes then calls
    // showFile, which reports the failed open.
    if (!info.exists())
        return std::nullopt;
    return info.lastModified();
}

void TextForm::checkFileChanged() {
    if (fileShown_ && !askingReload_) {
        const auto now = fileStamp(shownFile_);
        if (now != shownStamp_) {
            // The guard stops a second question when the activation from the box re-enters here
            // through changeEvent.
            askingReload_ = true;  // the box itself activates the window again
            const auto answer = MessageBoxes::confirm(this, QStringLiteral("File was modified, reload it"));
            askingReload_ = false;
            if (answer == QMessageBox::Yes)
                showFile(shownFile_);
            else
                shownStamp_ = now;
        }
    }
    refreshSaveButton();
}

void TextForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only a change that leaves this window active runs the check, not deactivation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        checkFileChanged();
        updateCommands();
    }
}

void TextForm::showEvent(QShowEvent* event) {
    // Puts in the lines that waited while the window was hidden.
    flushPending();
    updateCommands();
    QMainWindow::showEvent(event);
}

void TextForm::showForm() {
    flushPending();
    // Always a normal window, never maximised.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    show();
    // Raise puts the form above the main window even if it was already visible.
    raise();
}

// ------------------------------------------------------------ modes and commands

void TextForm::setMode(Mode mode) {
    mode_ = mode;
    refreshSaveButton();
}

void TextForm::refreshSaveButton() {
    // The caption follows the mode, while visibility follows saveShown_ and duplicates_, which the
    // callers set apart from the mode.
    saveButton_->setText(mode_ == Mode::ErrorList ? QStringLiteral("Save Error File")
                                                  : QStringLiteral("Save CSV File"));
    saveButtonAction_->setVisible(saveShown_);
    saveDupsAction_->setVisible(duplicates_);
}

void TextForm::updateCommands() {
    ActOpenCurrent->setEnabled(main_.document().isOpen());
    ActOpenErrorList->setEnabled(!report_.isEmpty());
    ActFindNext->setEnabled(search_->hasSearchText());
    ActFindPrevious->setEnabled(search_->hasSearchText());
}

QString TextForm::caretLabelText() const { return caretLabel_->text(); }

void TextForm::updateCaretLabel() {
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    caretLabel_->setText(QStringLiteral("Line: %1, Char: %2").arg(line + 1).arg(index + 1));
}

QString TextForm::printTitle() const { return QString::fromStdString(main_.document().FileName); }

void TextForm::gutterClicked(int line) {
    if (mode_ != Mode::ErrorList)
        return;
    const std::optional<std::size_t> row = RowNamedInLine(toBytes(lineText(line)));
    // The number read from the line is taken as 1-based, so 0 is ignored; jumps only happen while
    // the main window browses.
    if (!row || *row == 0 || main_.uiState() != TUiState::Browse)
        return;
    CSVListView* grid = main_.grid();
    if (*row > std::size_t(grid->model()->rowCount()))
        return;
    // Example: a line naming row 5 in a grid of 10 rows selects grid row 4.
    grid->selectOnlyRow(int(*row - 1));
    main_.UpdateCountLabel();
}

bool TextForm::eventFilter(QObject* watched, QEvent* event) {
    // In the error list the gutter shows a hand: its lines lead to rows.
    if (watched == editor_->viewport() && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const bool inGutter = move->position().x() < editor_->marginWidth(0);
        // Outside the gutter the cursor is left to the editor.
        if (mode_ == Mode::ErrorList && inGutter)
            editor_->viewport()->setCursor(Qt::PointingHandCursor);
        else if (inGutter)
            editor_->viewport()->setCursor(Qt::ArrowCursor);
    }
    // The event is not consumed, so the editor still gets every mouse move.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace rivel::ui
