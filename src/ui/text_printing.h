#pragma once
// Printing the text form's editor: with its font, line numbers in the margin,
// the document's file name as the title in the header and the page number in
// the footer; at once, through the paged preview, and the printer set-up.
#include <QString>
#include <functional>
#include <memory>

class QPrintPreviewDialog;
class QWidget;
class QsciPrinter;
class QsciScintilla;

namespace rivel::ui {

class TextPrinting {
public:
    TextPrinting(QsciScintilla& editor, QWidget& parent);
    ~TextPrinting();

    // Prints the whole text on the set-up printer; false when nothing could be printed.
    bool print(const QString& title);
    // The preview window ("Print Preview", maximised).
    void preview(const QString& title);
    // The printer set-up dialog.
    void setup();

    QsciPrinter& printer() { return *printer_; }
    // Runs in place of the preview's exec() (tests look at the dialog and close it).
    std::function<void(QPrintPreviewDialog&)> previewHook;

private:
    QsciScintilla& editor_;
    QWidget& parent_;
    std::unique_ptr<QsciPrinter> printer_;
};

}  // namespace rivel::ui
