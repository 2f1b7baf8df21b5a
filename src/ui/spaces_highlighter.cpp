/*
 * Styles each range the editor hands over by cutting its bytes into alternating runs of spaces and
 * of everything else, giving each run the Spaces or the Text style. The constructor sets both
 * styles' colours and papers, and setEditorFont sets their fonts.
 */
#include "ui/spaces_highlighter.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <string>

namespace rivel::ui {

SpacesHighlighter::SpacesHighlighter(QObject* parent) : QsciLexerCustom(parent) {
    setDefaultColor(Qt::black);
    setColor(Qt::black, Text);
    setColor(QColor(0x00, 0x80, 0x80), Spaces);
    setPaper(Qt::white, Text);
    setPaper(QColor(0xE8, 0xF4, 0xF4), Spaces);
}

QString SpacesHighlighter::description(int style) const {
    switch (style) {
    case Text: return QStringLiteral("Text");
    case Spaces: return QStringLiteral("Spaces");
    }
    return QString();
}

void SpacesHighlighter::setEditorFont(const QFont& font) {
    setDefaultFont(font);
    setFont(font, Text);
    QFont bold = font;
    bold.setBold(true);
    setFont(bold, Spaces);
}

void SpacesHighlighter::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || end <= start)
        return;
    std::string bytes(std::size_t(end - start) + 1, '\0');  // and the terminating NUL
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(start), long(end), bytes.data());
    // Drops the NUL again, so the loop sees only the range's own bytes.
    bytes.pop_back();
    startStyling(start);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const bool space = bytes[i] == ' ';
        std::size_t j = i;
        // Only the byte ' ' counts, so tabs stay in Text. Example: "ab  c" gives runs of 2 Text, 2
        // Spaces and 1 Text. Lengths are bytes, so a multi-byte UTF-8 character stays inside one
        // Text run.
        while (j < bytes.size() && (bytes[j] == ' ') == space)
            ++j;
        setStyling(int(j - i), space ? Spaces : Text);
        i = j;
    }
}

}  // namespace rivel::ui
