/*
 * Supplies the main window's icons, status glyphs and character-set names. makeIcon asks the
 * desktop theme for a freedesktop icon name and falls back to either a Qt standard icon or a
 * DrawnIcon. A DrawnIcon wraps a plain draw function that sketches on a 24 by 24 grid, which the
 * engine scales to whatever size and pixel ratio Qt requests, in the palette's text colour.
 * statusGlyph paints a filled red or green dot at the screen's pixel ratio. charSetNames gives the
 * names in box order, and charSetValue maps a name to its number through a table.
 */
#include "ui/resources.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace rivel::ui {

namespace {

using Draw = void (*)(QPainter&, const QRectF&);

// An icon of our own drawing: lines drawn in the palette's text colour at
// the size and pixel ratio asked for, so it is sharp at any scale and
// readable on a light or a dark palette.
class DrawnIcon : public QIconEngine {
public:
    explicit DrawnIcon(Draw draw) : draw_(draw) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // Disabled icons take the palette's disabled colour, so they grey out like the style's
        // own.
        const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The line colour comes from the palette's WindowText, so it stays readable on light and
        // dark themes.
        QPen pen(QApplication::palette().color(group, QPalette::WindowText), std::max(1.0, rect.width() / 11.0),
                 Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A 24 x 24 drawing, scaled into `rect`.
        painter->translate(rect.topLeft());
        // A 16-pixel rect scales the grid by 16/24, about 0.67. A 48-pixel rect scales it by 2.
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        // The width is in grid units, so lines scale with the icon: 2.0 units are about 1.33
        // pixels at 16 and 4 pixels at 48.
        painter->setPen(QPen(pen.color(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw_(*painter, QRectF(0, 0, 24, 24));
        // Restoring leaves the caller's painter exactly as it was handed in.
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // The pixmap has size times scale physical pixels; 16x16 at scale 2 is 32x32. The device
        // pixel ratio set below makes it 16x16 logical again.
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        {
            // The painter lives in its own block so it finishes drawing before the pixmap is given
            // a ratio and returned.
            QPainter p(&pixmap);
            paint(&p, QRect(QPoint(), size * scale), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    // The copy needs only the same function pointer, since an icon holds no other state.
    QIconEngine* clone() const override { return new DrawnIcon(draw_); }

private:
    Draw draw_;
};

void drawText(QPainter& p, const QRectF& r, const QString& text, bool bold) {
    QFont font = QApplication::font();
    // The font is 75% of the rect's height: 18 pixels on the 24-unit grid, then scaled with the
    // painter.
    font.setPixelSize(int(r.height() * 0.75));
    font.setBold(bold);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, text);
}

// Each drawing uses fixed grid coordinates and ignores the rect, except the two that draw text.
const Draw kCheck = [](QPainter& p, const QRectF&) {
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
    p.drawPolyline(QPolygonF({QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8)}));
};
const Draw kRepair = [](QPainter& p, const QRectF&) {  // a wrench
    p.drawLine(QPointF(5, 19), QPointF(13, 11));
    // Qt arc angles are in sixteenths of a degree: the arc starts at -45 degrees and sweeps 270.
    p.drawArc(QRectF(11, 4, 9, 9), -45 * 16, 270 * 16);
};
const Draw kExport = [](QPainter& p, const QRectF&) {  // an arrow leaving a box
    p.drawPolyline(QPolygonF({QPointF(13, 4), QPointF(4, 4), QPointF(4, 20), QPointF(13, 20)}));
    p.drawLine(QPointF(9, 12), QPointF(21, 12));
    p.drawPolyline(QPolygonF({QPointF(17, 8), QPointF(21, 12), QPointF(17, 16)}));
};
const Draw kFont = [](QPainter& p, const QRectF& r) { drawText(p, r, QStringLiteral("A"), true); };
const Draw kSearch = [](QPainter& p, const QRectF&) {
    p.drawEllipse(QRectF(4, 4, 11, 11));
    p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
};
const Draw kSort = [](QPainter& p, const QRectF&) {  // up and down
    p.drawLine(QPointF(8, 4), QPointF(8, 20));
    p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(8, 4), QPointF(12, 8)}));
    p.drawLine(QPointF(16, 4), QPointF(16, 20));
    p.drawPolyline(QPolygonF({QPointF(12, 16), QPointF(16, 20), QPointF(20, 16)}));
};
const Draw kCellEdit = [](QPainter& p, const QRectF&) {  // a pencil over a cell
    p.drawRect(QRectF(3, 14, 18, 7));
    p.drawLine(QPointF(9, 12), QPointF(18, 3));
    p.drawLine(QPointF(18, 3), QPointF(21, 6));
    p.drawLine(QPointF(21, 6), QPointF(12, 15));
};
const Draw kOptions = [](QPainter& p, const QRectF&) {  // sliders
    for (int i = 0; i < 3; ++i) {
        // Three sliders at y 6, 12 and 18; the middle knob sits at x 15 and the others at x 8.
        const qreal y = 6 + i * 6, knob = i == 1 ? 15 : 8;
        p.drawLine(QPointF(4, y), QPointF(20, y));
        p.drawEllipse(QPointF(knob, y), 2, 2);
    }
};
const Draw kDetectSep = [](QPainter& p, const QRectF& r) { drawText(p, r, QStringLiteral("a;b"), true); };
const Draw kSizeColumns = [](QPainter& p, const QRectF&) {  // a column between two bars, arrows out
    p.drawLine(QPointF(3, 5), QPointF(3, 19));
    p.drawLine(QPointF(21, 5), QPointF(21, 19));
    p.drawLine(QPointF(7, 12), QPointF(17, 12));
    p.drawPolyline(QPolygonF({QPointF(10, 9), QPointF(7, 12), QPointF(10, 15)}));
    p.drawPolyline(QPolygonF({QPointF(14, 9), QPointF(17, 12), QPointF(14, 15)}));
};
const Draw kGoRow = [](QPainter& p, const QRectF&) {  // an arrow to a row
    p.drawRect(QRectF(12, 8, 9, 8));
    p.drawLine(QPointF(3, 12), QPointF(10, 12));
    p.drawPolyline(QPolygonF({QPointF(7, 9), QPointF(10, 12), QPointF(7, 15)}));
};
const Draw kEditor = [](QPainter& p, const QRectF&) {  // a page of text
    p.drawRect(QRectF(5, 3, 14, 18));
    for (int y = 8; y <= 16; y += 4)
        p.drawLine(QPointF(8, y), QPointF(16, y));
};

// QIcon takes ownership of the engine passed to it.
QIcon drawn(Draw draw) { return QIcon(new DrawnIcon(draw)); }

QIcon standard(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

// The desktop's icon of that freedesktop name, else `fallback`.
QIcon themed(const char* name, const QIcon& fallback) { return QIcon::fromTheme(QLatin1String(name), fallback); }

}  // namespace

QIcon makeIcon(Icon icon) {
    switch (icon) {
    // A theme icon wins when the desktop has one under that name; otherwise the fallback is used.
    case Icon::New: return themed("document-new", standard(QStyle::SP_FileIcon));
    case Icon::Open: return themed("document-open", standard(QStyle::SP_DialogOpenButton));
    case Icon::Save: return themed("document-save", standard(QStyle::SP_DialogSaveButton));
    case Icon::SaveAs: return themed("document-save-as", standard(QStyle::SP_DriveFDIcon));
    case Icon::Undo: return themed("edit-undo", standard(QStyle::SP_ArrowBack));
    case Icon::Refresh: return themed("view-refresh", standard(QStyle::SP_BrowserReload));
    case Icon::Check: return themed("tools-check-spelling", drawn(kCheck));
    // Repair, CellEdit, DetectSep and SizeColumns have no theme name and are always drawn.
    case Icon::Repair: return drawn(kRepair);
    case Icon::Editor: return themed("accessories-text-editor", drawn(kEditor));
    case Icon::Export: return themed("document-export", drawn(kExport));
    case Icon::Close: return themed("document-close", standard(QStyle::SP_DialogCloseButton));
    case Icon::Font: return themed("preferences-desktop-font", drawn(kFont));
    case Icon::Search: return themed("edit-find", drawn(kSearch));
    case Icon::Sort: return themed("view-sort-ascending", drawn(kSort));
    case Icon::GoRow: return themed("go-jump", drawn(kGoRow));
    case Icon::CellEdit: return drawn(kCellEdit);
    case Icon::Options: return themed("preferences-system", drawn(kOptions));
    case Icon::DetectSep: return drawn(kDetectSep);
    case Icon::SizeColumns: return drawn(kSizeColumns);
    case Icon::Help: return themed("help-contents", standard(QStyle::SP_DialogHelpButton));
    case Icon::Stop: return themed("process-stop", standard(QStyle::SP_BrowserStop));
    case Icon::Exit: return themed("application-exit", standard(QStyle::SP_TitleBarCloseButton));
    }
    // Reached only for a value outside the enum; it gives an empty icon.
    return {};
}

QPixmap statusGlyph(bool red) {
    // Drawn at the screen's pixel ratio: sharp at 2x.
    const qreal ratio = qApp->devicePixelRatio();
    // At ratio 2 the pixmap is 28x28 physical pixels but 14x14 logical.
    QPixmap pixmap(QSize(14, 14) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = red ? QColor(220, 30, 30) : QColor(40, 170, 40);
    // The outline is the fill colour darkened by 150, so the dot has a visible rim.
    p.setPen(color.darker(150));
    p.setBrush(color);
    // The 11-pixel circle is inset by 1.5 so its antialiased edge stays inside the 14-pixel glyph.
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
