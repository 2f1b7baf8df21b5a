#pragma once
// The text form's highlighter: runs of spaces in bold, in a colour of their
// own; everything else in the editor's font. It styles only what the editor
// shows, so a large text costs nothing until it is scrolled.
#include <Qsci/qscilexercustom.h>

namespace rivel::ui {

class SpacesHighlighter : public QsciLexerCustom {
    Q_OBJECT
public:
    enum Style { Text = 0, Spaces = 1 };
    explicit SpacesHighlighter(QObject* parent = nullptr);

    const char* language() const override { return "Text"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;
    // The editor's font for both styles, bold for the spaces.
    void setEditorFont(const QFont& font);
};

}  // namespace rivel::ui
