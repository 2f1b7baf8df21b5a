#include "ui/resources.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace rivel::ui {

namespace {

// A small flat glyph: a coloured rounded square with one or two letters.
QIcon letterIcon(const QString& letters, QColor color) {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(140));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2, 2, 36, 36), 7, 7);
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(letters.size() > 1 ? 17 : 22);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, letters);
    return QIcon(pixmap);
}

QIcon standard(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

}  // namespace

QIcon makeIcon(Icon icon) {
    const QColor blue(52, 101, 164), green(78, 154, 6), orange(206, 92, 0), purple(117, 80, 123),
        grey(85, 87, 83), red(204, 0, 0), teal(23, 130, 140);
    switch (icon) {
    case Icon::New: return standard(QStyle::SP_FileIcon);
    case Icon::Open: return standard(QStyle::SP_DialogOpenButton);
    case Icon::Save: return standard(QStyle::SP_DialogSaveButton);
    case Icon::SaveAs: return letterIcon("S+", blue);
    case Icon::Undo: return standard(QStyle::SP_ArrowBack);
    case Icon::Refresh: return standard(QStyle::SP_BrowserReload);
    case Icon::Check: return letterIcon("\u2713", green);
    case Icon::Repair: return letterIcon("R", orange);
    case Icon::Editor: return letterIcon("E", purple);
    case Icon::Export: return letterIcon("\u21e5", teal);
    case Icon::Close: return standard(QStyle::SP_DialogCloseButton);
    case Icon::Font: return letterIcon("A", grey);
    case Icon::Search: return letterIcon("?", blue);
    case Icon::Sort: return letterIcon("\u21c5", teal);
    case Icon::GoRow: return letterIcon("\u2192", blue);
    case Icon::CellEdit: return letterIcon("C", orange);
    case Icon::Options: return letterIcon("O", grey);
    case Icon::DetectSep: return letterIcon(";", green);
    case Icon::SizeColumns: return letterIcon("\u2194", purple);
    case Icon::Help: return standard(QStyle::SP_DialogHelpButton);
    case Icon::Stop: return letterIcon("\u25a0", red);
    case Icon::Exit: return letterIcon("X", red.darker(120));
    }
    return {};
}

QPixmap statusGlyph(bool red) {
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = red ? QColor(220, 30, 30) : QColor(40, 170, 40);
    p.setPen(color.darker(150));
    p.setBrush(color);
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return pixmap;
}

QStringList charSetNames() {
    return {"ANSI_CHARSET",    "ARABIC_CHARSET",  "BALTIC_CHARSET",  "CHINESEBIG5_CHARSET", "DEFAULT_CHARSET",
            "EASTEUROPE_CHARSET", "GB2312_CHARSET", "GREEK_CHARSET", "HANGEUL_CHARSET",   "HEBREW_CHARSET",
            "JOHAB_CHARSET",   "MAC_CHARSET",     "OEM_CHARSET",     "RUSSIAN_CHARSET",     "SYMBOL_CHARSET",
            "THAI_CHARSET",    "TURKISH_CHARSET"};
}

int charSetValue(const QString& name) {
    static const struct {
        const char* name;
        int value;
    } values[] = {{"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},
                  {"MAC_CHARSET", 77},        {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},
                  {"JOHAB_CHARSET", 130},     {"GB2312_CHARSET", 134},    {"CHINESEBIG5_CHARSET", 136},
                  {"GREEK_CHARSET", 161},     {"TURKISH_CHARSET", 162},   {"HEBREW_CHARSET", 177},
                  {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186},    {"RUSSIAN_CHARSET", 204},
                  {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255}};
    for (const auto& v : values)
        if (name == QLatin1String(v.name))
            return v.value;
    return 0;
}

}  // namespace rivel::ui
