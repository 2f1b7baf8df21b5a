#pragma once
// Icons of the main window (the desktop's icon theme, Qt's standard icons,
// and a few of our own drawing), the status glyphs, and the character-set
// names of the toolbar box.
#include <QIcon>
#include <QPixmap>
#include <QStringList>

namespace rivel::ui {

enum class Icon {
    New, Open, Save, SaveAs, Undo, Refresh, Check, Repair, Editor, Export, Close, Font, Search, Sort, GoRow,
    CellEdit, Options, DetectSep, SizeColumns, Help, Stop, Exit,
};
QIcon makeIcon(Icon icon);

// The modified glyph of status panel 0: "RED" while modified, "GREEN" otherwise.
QPixmap statusGlyph(bool red);

// The names of the character-set box, in its order, and the value of a name
// (ANSI 0, DEFAULT 1, ..., OEM 255; SHIFTJIS 128; any other name 0).
QStringList charSetNames();
int charSetValue(const QString& name);

}  // namespace rivel::ui
