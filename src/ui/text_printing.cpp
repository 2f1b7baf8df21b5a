/*
 * Prints the text form's editor through a QsciPrinter subclass that draws a title header and a
 * page-number footer. TitledPrinter sets the millimetre page margins and word wrap once. On each
 * page, formatPage converts millimetres to device pixels and shrinks the text area by the header
 * and footer heights. print, preview and setup share the one printer, so a page set-up carries
 * over to later prints and previews. The title is stored on the printer before each run.
 */
#include "ui/text_printing.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>

namespace rivel::ui {

namespace {

// Margins in millimetres: right 15, bottom 25; a header and a footer of 15
// each, their text indented 2 and kept 0.5 from the text area.
constexpr double kLeft = 15, kTop = 10, kRight = 15, kBottom = 25;
constexpr double kHeader = 15, kFooter = 15, kIndent = 2, kInnerMargin = 0.5;

class TitledPrinter : public QsciPrinter {
public:
    TitledPrinter() : QsciPrinter(QPrinter::HighResolution) {
        setPageMargins(QMarginsF(kLeft, kTop, kRight, kBottom), QPageLayout::Millimeter);
        setWrapMode(QsciScintilla::WrapWord);
    }
    QString title;

    void formatPage(QPainter& painter, bool drawing, QRect& area, int page) override {
        // Converts millimetres to device pixels: at 600 dpi one mm is 600/25.4 ≈ 23.6 pixels, so
        // the 15 mm header becomes int(354.3) = 354 pixels.
        const double perMm = painter.device()->logicalDpiY() / 25.4;
        const int header = int(kHeader * perMm), footer = int(kFooter * perMm);
        const int indent = int(kIndent * perMm), inner = int(kInnerMargin * perMm);
        if (drawing) {
            painter.save();
            const QRect top(area.left() + indent, area.top(), area.width() - 2 * indent, header - inner);
            painter.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, title);
            // The rule sits at the header's lower edge less the inner margin, so it lines up with
            // the bottom of the title rectangle.
            painter.drawLine(area.left(), area.top() + header - inner, area.right(), area.top() + header - inner);
            const QRect bottom(area.left() + indent, area.bottom() - footer + inner, area.width() - 2 * indent,
                               footer - inner);
            painter.drawText(bottom, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(page));
            painter.restore();
        }
        // The area shrinks whether or not the page is drawn, so the editor text always stays
        // between the header and the footer.
        area.adjust(0, header, 0, -footer);
    }
};

}  // namespace

TextPrinting::TextPrinting(QsciScintilla& editor, QWidget& parent)
    : editor_(editor), parent_(parent), printer_(std::make_unique<TitledPrinter>()) {}

TextPrinting::~TextPrinting() = default;

bool TextPrinting::print(const QString& title) {
    static_cast<TitledPrinter&>(*printer_).title = title;
    printer_->setDocName(title);
    // printRange gives a negative value on error, so zero or more counts as printed.
    return printer_->printRange(&editor_) >= 0;
}

void TextPrinting::preview(const QString& title) {
    static_cast<TitledPrinter&>(*printer_).title = title;
    printer_->setDocName(title);
    QPrintPreviewDialog dialog(printer_.get(), &parent_);
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter*) { printer_->printRange(&editor_); });
    dialog.setWindowState(Qt::WindowMaximized);
    if (previewHook)
        previewHook(dialog);
    else
        dialog.exec();
}

void TextPrinting::setup() {
    QPageSetupDialog dialog(printer_.get(), &parent_);
    dialog.exec();
}

}  // namespace rivel::ui
