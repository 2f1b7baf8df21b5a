#pragma once
// The text form: a plain-text editor window beside the main window. It shows
// the error list of an operation (rows that failed, the file check's report),
// a text with a title (the duplicate lines of a duplicate removal, ...), or the
// raw text of the open document's file, which it can edit and save back.
//
// The main window creates it once at start (MainForm::textForm()) and it is
// shown and hidden from then on, never modal. Its editor holds bytes in the
// main window's display encoding: a file's bytes go in and come out unchanged.
//
// Lines added while the window is hidden are kept aside and put into the
// editor in one go when it is shown or read (an operation may log millions).
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <QFont>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/encoding.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QsciScintilla;

namespace rivel::ui {

class MainForm;
class SpacesHighlighter;
class TextPrinting;
class TextSearch;

class TextForm : public QMainWindow {
    Q_OBJECT
public:
    enum class Mode {
        None,       // at start, and after a text with a title
        FileText,   // the editor holds a file's text
        ErrorList,  // the editor holds an error list: gutter clicks jump to rows
    };

    // Reads its settings (section "EWindow") from the main window's settings file.
    explicit TextForm(MainForm& main);
    // Writes its settings.
    ~TextForm() override;

    // --- the error list of an operation (the main window's ClearErrorList, AddErrorLine, ShowErrorList) ---
    // Empties the editor (text, marks and undo).
    void clearText();
    void appendLine(const QString& line);
    // Inserts `line` before line `position` (0 the first; past the end appends).
    void insertLine(int position, const QString& line);
    // Error list mode, "Errors found in: " + fileName as the first line, shown (not modal).
    void showErrorList(const QString& fileName);

    // --- the file check's report ---
    // Error list mode; the editor takes the report; the caption becomes "Error
    // List" when errors were found (otherwise it stays); shown. The report is
    // kept for "Open Error List" until forgetReport().
    void showReport(const QStringList& lines, bool errorsFound);
    // Keeps `lines` as the report "Open Error List" shows (a stopped check keeps what it built).
    void keepReport(const QStringList& lines);
    void forgetReport();
    const QStringList& keptReport() const { return report_; }

    // --- a text with a title ---
    // The editor takes `text`, the caption `title`; shown. Mode None: no gutter jumps, no save button.
    void showText(const QString& title, const QString& text);
    // The duplicates list: the lines appended since clearText() stay, the
    // button "Save Duplicate File" appears, the caption is `fileName`; shown.
    void showDuplicates(const QString& fileName);
    bool duplicatesFlag() const { return duplicates_; }

    // --- the open document's file ---
    // Loads `path` into the editor (no mode change); false when it could not be
    // read or is larger than sizeLimit() (the user was told).
    bool showFile(const QString& path);
    // "Open Current CSV File": the document's file in file text mode, with "Save CSV File".
    void openCurrentFile();
    // "Open Error List": the kept report in error list mode, with "Save Error File".
    void openErrorList();
    // The save button: writes the file text back, the error list or the duplicates to a chosen file.
    void saveCommand();
    void saveDuplicatesCommand();
    // "Close Form": hides the window and empties the editor.
    void closeForm();
    // Compares the shown file's time stamp with the remembered one; asks
    // "File was modified, reload it" when they differ (run when the window becomes active).
    void checkFileChanged();

    // Files larger than this are not loaded (the editor needs several times a file's size).
    static constexpr std::int64_t kDefaultSizeLimit = std::int64_t(256) << 20;
    std::int64_t sizeLimit() const { return sizeLimit_; }
    void setSizeLimit(std::int64_t bytes) { sizeLimit_ = bytes; }

    // --- what tests and other windows look at ---
    Mode mode() const { return mode_; }
    // Shows the window as it is (the main window's "Editor"), normal, not maximised.
    void showForm();
    QString text();  // the editor's text, lines joined by "\n" as they stand
    QStringList lines();
    int lineCount();
    QString lineText(int line);  // without its line end
    QsciScintilla* editor() const { return editor_; }
    QString shownFile() const { return fileShown_ ? shownFile_ : QString(); }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* saveDuplicatesButton() const { return saveDupsButton_; }
    bool saveButtonShown() const { return saveShown_; }
    QCheckBox* specialCharactersBox() const { return specialChars_; }
    QString caretLabelText() const;
    TextSearch& search() { return *search_; }
    TextPrinting& printing() { return *printing_; }
    QFont editorFont() const { return editorFont_; }
    // Answers the font dialog in its place (tests): gets the current font, sets *ok.
    std::function<QFont(const QFont&, bool* ok)> fontDialogHook;
    // The gutter click on `line` (0-based) in error list mode: selects the named row in the grid.
    void gutterClicked(int line);

    QAction* ActOpenCurrent;
    QAction* ActOpenErrorList;
    QAction* ActSave;
    QAction* ActClose;
    QAction* ActSearch;
    QAction* ActReplace;
    QAction* ActFindNext;
    QAction* ActFindPrevious;
    QAction* ActFont;
    QAction* ActPrint;
    QAction* ActPrintPreview;
    QAction* ActPrinterSetup;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createEditor();
    void readSettings();
    void writeSettings();
    void applyFont(const QFont& font);
    void chooseFont();
    void setMode(Mode mode);
    void refreshSaveButton();
    void updateCommands();
    void updateCaretLabel();
    // Puts the lines kept aside into the editor.
    void flushPending();
    // Bytes of the display encoding in and out of the editor (which holds UTF-8).
    void setEditorBytes(const std::string& bytes);
    std::string editorBytes();
    std::string toBytes(const QString& text) const;
    Encoding encoding() const;
    // Writes the editor's bytes the safe way; false (and the user told) on failure.
    bool writeEditorTo(const QString& path, int backups);
    // Where the save dialogs start when they remember no folder.
    QString dialogFolder() const;
    QString printTitle() const;
    void emptyEditor();
    std::optional<QDateTime> fileStamp(const QString& path) const;

    MainForm& main_;
    QsciScintilla* editor_ = nullptr;
    SpacesHighlighter* highlighter_ = nullptr;
    TextSearch* search_ = nullptr;
    std::unique_ptr<TextPrinting> printing_;
    QFont editorFont_;
    QLabel* caretLabel_ = nullptr;
    QCheckBox* specialChars_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* saveDupsButton_ = nullptr;
    QAction* saveButtonAction_ = nullptr;
    QAction* saveDupsAction_ = nullptr;
    Mode mode_ = Mode::None;
    bool saveShown_ = false;  // the save button
    bool duplicates_ = false;
    bool fileShown_ = false;
    QString shownFile_;
    std::optional<QDateTime> shownStamp_;
    bool askingReload_ = false;
    QStringList pending_;
    QStringList report_;
    std::int64_t sizeLimit_ = kDefaultSizeLimit;
};

}  // namespace rivel::ui
