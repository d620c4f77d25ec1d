/*
 * Paints buttons, glyphs, sliders, selection rectangles and panels as vector shapes, with colours
 * from one shared palette and fonts chosen by role. PaintButton takes a ready picture of the
 * button's shapes from a store shared by all threads, or has PaintButtonLook draw one through the
 * routine for its style, and then sets the captions over it. While a face is drawn, the
 * thread-local t_captions makes PaintText note captions instead of setting them, so it must be
 * null again before text can appear. PrepareButton fills the same store ahead of time, while
 * SetCaptions bypasses it. Sliders, trackers, focus rings and panels are painted directly at each
 * call.
 */
#include "ui/Skin.h"

#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace vt::skin {

// The palette is built by the first call and never changed after that. Initialisation of a
// function-local static is thread-safe, so threads may call this at the same time, and the
// returned reference may be kept.
const Palette& Colors() {
    static const Palette palette = [] {
        Palette p;
        p.windowTop = QColor(0xf3, 0xf5, 0xf9);
        p.windowBottom = QColor(0xe6, 0xea, 0xf1);
        p.strip = QColor(0x22, 0x31, 0x5a);
        p.stripBottom = QColor(0x18, 0x22, 0x3f);
        p.panel = QColor(0xff, 0xff, 0xff);
        p.panelBorder = QColor(0xd3, 0xd9, 0xe4);
        p.text = QColor(0x1f, 0x29, 0x40);
        p.textMuted = QColor(0x5f, 0x6b, 0x85);
        p.textOnAccent = QColor(0xff, 0xff, 0xff);
        p.accent = QColor(53, 97, 208);
        p.accentHover = QColor(0x4a, 0x78, 0xe4);
        p.accentPressed = QColor(0x28, 0x4b, 0xa8);
        p.button = QColor(0xff, 0xff, 0xff);
        p.buttonHover = QColor(0xee, 0xf3, 0xfd);
        p.buttonPressed = QColor(0xdc, 0xe4, 0xf4);
        p.buttonBorder = QColor(0xbd, 0xc5, 0xd4);
        p.tracker = QColor(10, 100, 130);
        p.labelBlue = QColor(53, 97, 208);
        p.countdown = QColor(255, 0, 255);
        p.outline = QColor(0x8a, 0x94, 0xab);
        p.boxStrip = QColor(0xe6, 0xec, 0xfb);
        p.boxStripBottom = QColor(0xd3, 0xde, 0xf7);
        p.danger = QColor(0xe5, 0x48, 0x4d);
        p.dangerPressed = QColor(0xc2, 0x34, 0x3a);
        p.shadow = QColor(0x18, 0x24, 0x46);
        p.area = QColor(0xee, 0xf1, 0xf7);
        p.cardBottom = QColor(0xf6, 0xf8, 0xfc);
        p.cardBorder = QColor(0xd0, 0xd7, 0xe5);
        p.cardMark = QColor(0xd2, 0xda, 0xe8);
        p.cardNumber = QColor(0x9c, 0xa8, 0xc0);
        p.sheen = QColor(255, 255, 255, 150);
        p.stripSheen = QColor(255, 255, 255, 22);
        p.boxStripSheen = QColor(255, 255, 255, 170);
        p.stripEdge = QColor(0x0e, 0x15, 0x2b);
        p.boxStripEdge = QColor(0xb9, 0xc8, 0xec);
        p.boxCloseGlyph = QColor(0, 0, 204);
        p.errorTop = QColor(0xf0, 0x5d, 0x5a);
        p.errorBottom = QColor(0xd0, 0x34, 0x32);
        p.questionTop = QColor(0x4f, 0xa3, 0xf0);
        p.questionBottom = QColor(0x22, 0x78, 0xd0);
        p.warningTop = QColor(0xff, 0xc8, 0x3d);
        p.warningBottom = QColor(0xf0, 0x9a, 0x0e);
        p.warningRim = QColor(0xd4, 0x85, 0x06);
        p.warningInk = QColor(0x3b, 0x2a, 0x05);
        p.iconSkyTop = QColor(0xbf, 0xd6, 0xff);
        p.iconSkyBottom = QColor(0xe6, 0xef, 0xff);
        p.iconSun = QColor(0xff, 0xc2, 0x3d);
        return p;
    }();
    return palette;
}

// Each role sets its size in pixels, not points. FittingFont depends on that: it counts down from
// pixelSize(), which is -1 for a font sized in points. A new role therefore needs a pixel size
// too.
QFont Font(FontRole role) {
    // Verdana is the face the skin was drawn for; the others have close metrics where it is missing.
    QFont font;
    font.setFamilies(
        {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setStyleStrategy(QFont::PreferAntialias);
    switch (role) {
        case FontRole::Title:
            font.setPixelSize(13);
            font.setWeight(QFont::Bold);
            break;
        case FontRole::Page:
            font.setPixelSize(11);
            break;
        case FontRole::Countdown:
            font.setPixelSize(20);
            font.setWeight(QFont::DemiBold);
            break;
        case FontRole::Label:
        case FontRole::Button:
        case FontRole::Message:
            font.setPixelSize(12);
            break;
        case FontRole::Compact:
            font.setPixelSize(11);
            font.setStretch(QFont::SemiCondensed);
            break;
    }
    return font;
}

namespace {

QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Blends channel by channel: t = 0 gives a, t = 1 gives b. The result is opaque, as the alpha of
// both inputs is dropped. For example, red 255 mixed with red 230 at t = 0.75 gives 255 - 25 *
// 0.75, about 236.
QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// A 1 px line drawn on the pixel edge of rect, not across two pixels.
QRectF Hairline(const QRect& r) { return QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5); }

// The gradient is laid between the top and bottom edges of r in the painter's coordinates, so it
// has to be made from the same rectangle that is then filled; another one would shift the colours.
QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A box of a glyph's own grid size, centred on whole pixels so straight strokes stay sharp.
QRectF CentredBox(const QRect& r, qreal side) {
    // Rounding is downwards, so an odd leftover puts the spare pixel on the right or bottom: a 25
    // px wide rect and a side of 16 leave 4.5, which becomes 4. In a rect smaller than side the
    // offset turns negative and the glyph overhangs evenly to within a pixel.
    return QRectF(r.left() + std::floor((r.width() - side) / 2),
                  r.top() + std::floor((r.height() - side) / 2), side, side);
}

QPen GlyphPen(const QColor& color, qreal width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The pen and brush are put back afterwards. The First and Last glyphs count on this, since they
// draw their bar with the pen that was set before the triangle.
void FillPolygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& color) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
    p.restore();
}

// Small glyphs are drawn on a 16-unit grid.
void PaintSmallGlyph(QPainter& p, Glyph glyph, const QColor& color) {
    // The cases below may move, turn or mirror the painter without undoing it. PaintGlyph brackets
    // the call with save and restore, so this should be reached through it.
    p.setPen(GlyphPen(color, 2));
    switch (glyph) {
        case Glyph::Close:
            p.setPen(GlyphPen(color, 1.7));
            p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
            p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
            break;
        case Glyph::Minimise:
            p.drawLine(QPointF(4, 9), QPointF(12, 9));
            break;
        case Glyph::Left:
        case Glyph::Right:
        case Glyph::Up:
        case Glyph::Down: {
            // One arrow pointing right, turned to the other directions.
            const qreal turn = glyph == Glyph::Right  ? 0
                               : glyph == Glyph::Down ? 90
                               : glyph == Glyph::Left ? 180
                                                      : 270;
            // Transforms apply to a point in reverse order of these calls: the grid's centre (8,
            // 8) goes to the origin, the turn happens there, and the centre goes back. With y
            // running down, positive angles turn clockwise: at 90 the tip (13.5, 8) becomes (5.5,
            // 0), then (0, 5.5), and lands at (8, 13.5), pointing down.
            p.translate(8, 8);
            p.rotate(turn);
            p.translate(-8, -8);
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
            p.drawPolyline(QPolygonF({QPointF(8.5, 3), QPointF(13.5, 8), QPointF(8.5, 13)}));
            break;
        }
        case Glyph::Undo:
        case Glyph::Redo: {
            // A hooked arrow back to the left; redo is its mirror image.
            if (glyph == Glyph::Redo) {
                // Together the two calls map x to 16 - x, a mirror about the middle of the grid.
                // The arrow tip at x = 4 lands at x = 12. Scaling alone would throw the glyph out
                // to the left of its box.
                p.translate(16, 0);
                p.scale(-1, 1);
            }
            QPainterPath hook;
            hook.moveTo(12.5, 12.5);
            hook.cubicTo(12.5, 7.5, 9.5, 6, 4.5, 6.5);
            p.setBrush(Qt::NoBrush);
            p.drawPath(hook);
            p.drawPolyline(QPolygonF({QPointF(7, 3.5), QPointF(4, 6.5), QPointF(7, 9.5)}));
            break;
        }
        case Glyph::Generate: {
            // A camera shutter: six blades around a hexagonal opening.
            const QPointF c(8, 8);
            // Both radii are in grid units. The inner one must stay below the outer one, or the
            // square root further down could meet a negative number.
            const qreal outer = 7, inner = 2.9;
            p.setPen(GlyphPen(color, 1.4));
            p.drawEllipse(c, outer, outer);
            for (int i = 0; i < 6; ++i) {
                // Corner i and the next one, 60 degrees apart. The extra 15 degrees tilt the
                // hexagon so that none of its edges is level or upright.
                const qreal a0 = (i * 60 + 15) * M_PI / 180, a1 = ((i + 1) * 60 + 15) * M_PI / 180;
                const QPointF v0 = c + inner * QPointF(std::cos(a0), std::sin(a0));
                const QPointF v1 = c + inner * QPointF(std::cos(a1), std::sin(a1));
                QPointF d = v1 - v0;
                // Made a unit vector because the formula below takes the factor of t squared to be
                // 1. The length is never zero: an edge of a regular hexagon is as long as its
                // radius, here 2.9.
                d /= std::hypot(d.x(), d.y());
                // Extend the hexagon edge until it meets the outer circle.
                const QPointF rel = v0 - c;
                // Solves |rel + t * d| = outer for t, that is t² + 2bt + (rel² - outer²) = 0. Here
                // b = 2.9 * cos 120° = -1.45, so t = 1.45 + sqrt(2.1 + 40.59), about 7.98. The
                // plus sign picks the crossing ahead of v0. As the edge is only 2.9 long, the line
                // runs along it, past v1 and on to the circle.
                const qreal b = QPointF::dotProduct(rel, d);
                const qreal t = -b + std::sqrt(b * b - (QPointF::dotProduct(rel, rel) - outer * outer));
                p.drawLine(v0, v0 + t * d);
            }
            break;
        }
        case Glyph::First:
        case Glyph::Previous:
        case Glyph::Next:
        case Glyph::Last: {
            // Next and Last are the mirror images of Previous and First, so only shapes pointing
            // left are described below.
            if (glyph == Glyph::Next || glyph == Glyph::Last) {
                p.translate(16, 0);
                p.scale(-1, 1);
            }
            const bool end = glyph == Glyph::First || glyph == Glyph::Last;
            // With the end bar the triangle moves right to make room. The bar is 2 units wide
            // around x = 4 and so reaches x = 5, while the triangle then starts at 6 and ends at
            // 13. Without the bar it spans 4.5 to 11.5.
            const qreal tip = end ? 6 : 4.5;
            FillPolygon(p, {QPointF(tip, 8), QPointF(tip + 7, 3), QPointF(tip + 7, 13)}, color);
            if (end) p.drawLine(QPointF(4, 3.5), QPointF(4, 12.5));
            break;
        }
        default:
            break;
    }
}

// The big tool glyphs are drawn on a 32-unit grid with 2-unit strokes.
void PaintToolGlyph(QPainter& p, Glyph glyph, const QColor& color) {
    // Outlines rely on the empty brush set by PaintGlyph; a case that fills something sets a brush
    // of its own.
    p.setPen(GlyphPen(color, 2));
    switch (glyph) {
        case Glyph::OpenPhoto:
            p.drawRoundedRect(QRectF(4, 7, 24, 19), 2.5, 2.5);
            // This box has the mark's own size of 18 × 15, so the mark is drawn unscaled. It
            // restores the pen and brush it changes.
            PaintPhotoMark(p, QRectF(7, 9, 18, 15), color);
            break;
        case Glyph::OpenFrame:
            p.drawRect(QRectF(5, 5, 22, 22));
            p.drawRect(QRectF(10, 10, 12, 12));
            p.drawLine(QPointF(5, 5), QPointF(10, 10));
            p.drawLine(QPointF(27, 5), QPointF(22, 10));
            p.drawLine(QPointF(5, 27), QPointF(10, 22));
            p.drawLine(QPointF(27, 27), QPointF(22, 22));
            break;
        case Glyph::Shoot: {
            QPainterPath body;
            body.moveTo(4, 12);
            body.quadTo(4, 10, 6, 10);
            body.lineTo(10, 10);
            body.lineTo(12.5, 6);
            body.lineTo(19.5, 6);
            body.lineTo(22, 10);
            body.lineTo(26, 10);
            body.quadTo(28, 10, 28, 12);
            body.lineTo(28, 24);
            body.quadTo(28, 26, 26, 26);
            body.lineTo(6, 26);
            body.quadTo(4, 26, 4, 24);
            body.closeSubpath();
            p.drawPath(body);
            p.drawEllipse(QPointF(16, 17.5), 5, 5);
            // A point drawn with a round-capped pen is a disc as wide as the pen, here 2 units.
            p.drawPoint(QPointF(24, 13.5));
            break;
        }
        case Glyph::Print:
            p.drawPolyline(QPolygonF({QPointF(10, 11), QPointF(10, 4), QPointF(22, 4), QPointF(22, 11)}));
            p.drawRoundedRect(QRectF(4, 11, 24, 11), 2.5, 2.5);
            // The white fill hides the part of the body's lower edge that runs behind the sheet.
            // Drawn unfilled, or before the body, the sheet would have the line at y = 22 showing
            // across it.
            p.setBrush(Qt::white);
            p.drawRect(QRectF(10, 18, 12, 10));
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(13, 22), QPointF(19, 22));
            p.drawLine(QPointF(13, 25), QPointF(17, 25));
            p.drawPoint(QPointF(24, 15));
            break;
        case Glyph::Delete:
            p.drawLine(QPointF(6, 9), QPointF(26, 9));
            p.drawPolyline(QPolygonF({QPointF(13, 9), QPointF(13, 5), QPointF(19, 5), QPointF(19, 9)}));
            p.drawPolyline(QPolygonF({QPointF(8.5, 9), QPointF(10, 27), QPointF(22, 27), QPointF(23.5, 9)}));
            p.drawLine(QPointF(14, 13), QPointF(14, 23));
            p.drawLine(QPointF(18, 13), QPointF(18, 23));
            break;
        case Glyph::Clear: {
            // An eraser leaning on a line.
            p.save();
            p.translate(16, 15);
            p.rotate(-45);
            p.drawRoundedRect(QRectF(-11, -5.5, 22, 11), 2, 2);
            p.drawLine(QPointF(-2, -5.5), QPointF(-2, 5.5));
            p.restore();
            p.drawLine(QPointF(11, 27), QPointF(28, 27));
            break;
        }
        case Glyph::OpenProject: {
            QPainterPath back;
            back.moveTo(4, 25);
            back.lineTo(4, 7);
            back.lineTo(12, 7);
            back.lineTo(15, 10);
            back.lineTo(25, 10);
            back.lineTo(25, 14);
            p.drawPath(back);
            p.drawPolygon(QPolygonF({QPointF(4, 25), QPointF(8.5, 14), QPointF(29, 14), QPointF(24.5, 25)}));
            break;
        }
        case Glyph::SaveProject:
            p.drawPolygon(
                QPolygonF({QPointF(5, 5), QPointF(23, 5), QPointF(27, 9), QPointF(27, 27), QPointF(5, 27)}));
            p.drawRect(QRectF(10, 5, 11, 7));
            p.drawRect(QRectF(9, 17, 14, 10));
            p.drawLine(QPointF(17, 8), QPointF(17, 9));
            break;
        case Glyph::About:
            p.drawEllipse(QPointF(16, 16), 12, 12);
            p.setPen(GlyphPen(color, 2.6));
            p.drawPoint(QPointF(16, 10));
            p.setPen(GlyphPen(color, 2.4));
            p.drawLine(QPointF(16, 15), QPointF(16, 23));
            break;
        default:
            break;
    }
}

// Depends on the order of the Glyph enum: OpenPhoto and the values after it use the 32-unit grid
// and PaintToolGlyph, the ones before it the 16-unit grid and PaintSmallGlyph. A glyph placed on
// the wrong side ends in the other function's default case and paints nothing.
bool IsToolGlyph(Glyph g) { return g >= Glyph::OpenPhoto; }

// Captions that do not fit their button are set narrower, then smaller, rather than cut off.
QFont FittingFont(QFont font, const QString& text, int room) {
    // Text that fits, or a room of zero or less, leaves the font as it was.
    if (room <= 0 || QFontMetrics(font).horizontalAdvance(text) <= room) return font;
    font.setStretch(QFont::SemiCondensed);
    // The first pass tries the narrower face at full size, then each pass takes off a pixel: a 12
    // px font is tried at 12, 11, 10 and 9. If even 9 px is too wide, that font is returned and
    // PaintText shortens the text with an ellipsis.
    for (int size = font.pixelSize(); size >= 9; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) break;
    }
    return font;
}

// A caption as a button's look sets it: kept with the button's face and set over it at each paint.
struct TextCall {
    // The whole text area before padding, relative to the button's top left corner.
    QRect rect;
    int flags;
    QString text;
    QFont font;
    QColor color;
    // Kept clear on the left and on the right, so the room for text is the width less twice this.
    int padding;
    // The painter's opacity when the caption was noted: 1 normally, 0.45 for a disabled button.
    // PaintButton multiplies it by the opacity of the painter it draws to.
    qreal opacity;
};
// While a face is drawn, its captions are noted here instead of being set.
thread_local std::vector<TextCall>* t_captions = nullptr;

// Either notes a caption or sets it, depending on t_captions. Only the arguments and the opacity
// are noted, not the painter's transform, so a look must place its text through r and not by
// translating the painter first.
void PaintText(QPainter& p, const QRect& r, int flags, const QString& text, const QFont& font,
               const QColor& color, int padding = 4) {
    if (text.isEmpty()) return;
    // Fitting and shortening are left for the later call that really sets the text, since the text
    // is noted here as it was given.
    if (t_captions) {
        t_captions->push_back({r, flags, text, font, color, padding, p.opacity()});
        return;
    }
    // The fit is measured on the width inside the padding, the same room that the shortening and
    // the drawing below use.
    const QFont fitted = FittingFont(font, text, r.width() - 2 * padding);
    p.setFont(fitted);
    p.setPen(color);
    const QString shown =
        QFontMetrics(fitted).elidedText(text, Qt::ElideRight, std::max(0, r.width() - 2 * padding));
    p.drawText(r.adjusted(padding, 0, -padding, 0), flags, shown);
}

// The soft shadow under a card: a few widening, fading rings, offset down a little.
void PaintSoftShadow(QPainter& p, const QRectF& r, qreal radius, int rings, int strongest) {
    p.save();
    p.setPen(Qt::NoPen);
    // Rings go from the widest and faintest to the narrowest and strongest, and their overlap adds
    // up towards the card. With 3 rings and a strongest of 36 the alphas are 36 * 1 / 6 = 6, then
    // 12, then 18, so no single ring goes beyond about half of strongest.
    for (int i = rings; i >= 1; --i) {
        p.setBrush(WithAlpha(Colors().shadow, strongest * (rings - i + 1) / (rings * 2)));
        // Ring i reaches i - 1 out at the sides, i - 2 above and i below, which gives the downward
        // offset. For i = 3 that is 2, 1 and 3; for i = 1 the ring has the card's size and sits
        // one unit lower.
        p.drawRoundedRect(r.adjusted(-i + 1, -i + 2, i - 1, i), radius + i, radius + i);
    }
    p.restore();
}

void PaintPush(QPainter& p, const QRect& rect, int state, const QString& text, Glyph glyph) {
    const Palette& c = Colors();
    // Checked looks the same as pressed in this style, and either of them outranks hover.
    const bool hover = state & kHover, down = state & (kPressed | kChecked);
    const QRectF r = Hairline(rect);
    QColor top = c.button, bottom = Mix(c.button, c.windowBottom, 0.75);
    if (down) {
        top = c.buttonPressed;
        bottom = Mix(c.buttonPressed, c.button, 0.4);
    } else if (hover) {
        top = c.button;
        bottom = c.buttonHover;
    }
    p.setPen(down ? c.accentPressed : hover ? c.accent : c.buttonBorder);
    p.setBrush(Vertical(r, top, bottom));
    p.drawRoundedRect(r, 4, 4);
    const QColor ink = down ? c.accentPressed : hover ? c.accent : c.text;
    // A pressed button's content moves down one pixel while its frame stays where it is.
    const QRect inner = rect.translated(0, down ? 1 : 0);
    // Text wins over the glyph: a glyph shows only when the text is empty.
    if (glyph != Glyph::None && text.isEmpty()) {
        PaintGlyph(p, CentredBox(inner, 16), glyph, ink);
    } else {
        PaintText(p, inner, Qt::AlignCenter, text, Font(FontRole::Compact), ink, 2);
    }
}

void PaintTab(QPainter& p, const QRect& rect, int state, const QString& text) {
    const Palette& c = Colors();
    const bool hover = state & kHover, pressed = state & kPressed, checked = state & kChecked;
    // The bottom edge is not inset, so the sides run down to the very edge of rect.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, 0);
    QPainterPath path;
    const qreal radius = 6;
    // The path starts at the bottom left, ends at the bottom right and is left open. Filling
    // closes it by itself but the pen does not, so the tab has no line along its bottom.
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    path.lineTo(r.right(), r.bottom());
    QColor top, bottom, border, ink;
    // Order matters here: a checked tab keeps its accent colours whatever hover says, and only a
    // press darkens it.
    if (checked) {
        top = pressed ? c.accentPressed : c.accentHover;
        bottom = pressed ? c.accentPressed : c.accent;
        border = c.accentPressed;
        ink = c.textOnAccent;
    } else if (pressed) {
        top = bottom = c.buttonPressed;
        border = c.accent;
        ink = c.accentPressed;
    } else if (hover) {
        top = c.button;
        bottom = c.buttonHover;
        border = c.accent;
        ink = c.accent;
    } else {
        top = Mix(c.button, c.windowBottom, 0.5);
        bottom = Mix(c.windowBottom, c.buttonBorder, 0.25);
        border = c.buttonBorder;
        ink = c.textMuted;
    }
    p.setPen(border);
    p.setBrush(Vertical(r, top, bottom));
    p.drawPath(path);
    PaintText(p, rect.adjusted(0, 1, 0, 0), Qt::AlignCenter, text, Font(FontRole::Compact), ink, 3);
}

void PaintBox(QPainter& p, const QRect& rect, int state, const QString& text) {
    const Palette& c = Colors();
    // Unchecked, this is a plain push button. Only the checked state has a look of its own, filled
    // with the accent colour.
    if (!(state & kChecked)) {
        PaintPush(p, rect, state, text, Glyph::None);
        return;
    }
    const bool hover = state & kHover, pressed = state & kPressed;
    const QRectF r = Hairline(rect);
    const QColor top = pressed ? c.accentPressed
                       : hover ? Mix(c.accentHover, Qt::white, 0.15)
                               : c.accentHover;
    const QColor bottom = pressed ? c.accentPressed : hover ? c.accentHover : c.accent;
    p.setPen(c.accentPressed);
    p.setBrush(Vertical(r, top, bottom));
    p.drawRoundedRect(r, 4, 4);
    PaintText(p, rect, Qt::AlignCenter, text, Font(FontRole::Compact), c.textOnAccent, 2);
}

void PaintCheck(QPainter& p, const QRect& rect, int state, const QString& text) {
    const Palette& c = Colors();
    const bool hover = state & kHover, pressed = state & kPressed, checked = state & kChecked;
    // The square keeps its 13 px at any height and is centred vertically: in a rect 20 px high it
    // starts (20 - 13) / 2 = 3 px down.
    const QRect box(rect.left(), rect.top() + (rect.height() - 13) / 2, 13, 13);
    const QRectF r = Hairline(box);
    if (checked) {
        p.setPen(c.accentPressed);
        p.setBrush(Vertical(r, hover ? c.accentHover : c.accent, pressed ? c.accentPressed : c.accent));
    } else {
        p.setPen(hover || pressed ? c.accent : c.outline);
        p.setBrush(
            Vertical(r, pressed ? c.buttonPressed : c.button, pressed ? c.buttonPressed : c.buttonHover));
    }
    p.drawRoundedRect(r, 2.5, 2.5);
    if (checked) {
        p.setPen(GlyphPen(c.textOnAccent, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(
            QPolygonF({QPointF(box.left() + 3.2, box.top() + 6.8), QPointF(box.left() + 5.6, box.top() + 9.2),
                       QPointF(box.left() + 9.8, box.top() + 4.0)}));
    }
    // The text starts 19 px in, which is the 13 px square and a gap of 6. Its padding is zero, so
    // it keeps the full width that remains.
    PaintText(p, rect.adjusted(19, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text, Font(FontRole::Label),
              c.text, 0);
}

void PaintCaption(QPainter& p, const QRect& rect, int state, Glyph glyph) {
    const Palette& c = Colors();
    const bool hover = state & kHover, pressed = state & kPressed;
    // The glyph's colour at rest, when nothing is painted behind it and the window's strip shows
    // through the face.
    QColor glyphColor(0xd6, 0xde, 0xf0);
    if (hover || pressed) {
        QColor fill;
        if (glyph == Glyph::Close) {
            fill = pressed ? c.dangerPressed : c.danger;
        } else {
            // Translucent white lightens whatever lies beneath, so the strip's gradient stays
            // visible. A close button gets a solid red instead.
            fill = QColor(255, 255, 255, pressed ? 60 : 36);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 5, 5);
        glyphColor = Qt::white;
    }
    PaintGlyph(p, CentredBox(rect, 16), glyph, glyphColor);
}

void PaintRound(QPainter& p, const QRect& rect, int state, Glyph glyph) {
    const Palette& c = Colors();
    const bool hover = state & kHover, down = state & (kPressed | kChecked);
    // The 3 px taken off leave one above the circle and two below it for the shadow. In a 48 × 48
    // rect d is 45: the circle runs from y = 1 to 46 and the lower shadow ring ends at 48, exactly
    // on the edge. Anything further out would be cut off, as the face image is no larger than the
    // button.
    const qreal d = std::min(rect.width(), rect.height()) - 3;
    const QRectF circle(rect.left() + (rect.width() - d) / 2, rect.top() + 1, d, d);
    // Shadow rings below the button.
    p.setPen(Qt::NoPen);
    for (int i = 2; i >= 1; --i) {
        // Raised, the outer ring has alpha 18 and the inner one 36; held down, both drop to 10,
        // which makes the button look lower.
        p.setBrush(WithAlpha(c.shadow, down ? 10 : 18 * (3 - i)));
        p.drawEllipse(circle.adjusted(-i + 1, i, i - 1, i));
    }
    // The glyph alone decides this: Generate gets the accent fill, white ink and a 24 px glyph,
    // others a light face and 18 px.
    const bool primary = glyph == Glyph::Generate;
    QColor ink;
    if (primary) {
        const QColor base = down ? c.accentPressed : hover ? c.accentHover : c.accent;
        QLinearGradient g = Vertical(circle, Mix(base, Qt::white, 0.18), base);
        p.setBrush(g);
        p.setPen(QPen(c.accentPressed, 1));
        ink = c.textOnAccent;
    } else {
        const QColor top = down ? c.buttonPressed : c.button;
        const QColor bottom = down    ? c.buttonPressed
                              : hover ? c.buttonHover
                                      : Mix(c.button, c.windowBottom, 0.8);
        p.setBrush(Vertical(circle, top, bottom));
        p.setPen(QPen(down ? c.accentPressed : hover ? c.accent : c.buttonBorder, 1));
        ink = down ? c.accentPressed : c.accent;
    }
    p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    const qreal side = primary ? 24 : 18;
    // Rounded down to whole pixels so that straight strokes do not blur when the circle's centre
    // falls on a fraction.
    const QRectF box(std::floor(circle.center().x() - side / 2), std::floor(circle.center().y() - side / 2),
                     side, side);
    PaintGlyph(p, box.translated(0, down ? 1 : 0), glyph, ink);
}

void PaintTool(QPainter& p, const QRect& rect, int state, const QString& text, Glyph glyph) {
    const Palette& c = Colors();
    const bool hover = state & kHover, down = state & (kPressed | kChecked);
    // The card is smaller than rect so that its shadow has somewhere to go, with one more pixel at
    // the bottom because the shadow is offset downwards.
    const QRectF r = Hairline(rect.adjusted(1, 1, -1, -2));
    if (!down) PaintSoftShadow(p, r, 6, 2, hover ? 40 : 24);
    p.setPen(down ? c.accentPressed : hover ? c.accent : c.panelBorder);
    p.setBrush(down ? Vertical(r, c.buttonPressed, Mix(c.buttonPressed, c.button, 0.5))
                    : Vertical(r, c.button, hover ? c.buttonHover : Mix(c.button, c.windowTop, 0.6)));
    p.drawRoundedRect(r, 7, 7);
    const int shift = down ? 1 : 0;
    // The division is by 2.0, so the rounding is done by floor alone. The glyph box takes y = 9 to
    // 41, and the caption below starts at 46; both move with shift to stay together when pressed.
    const QRectF box(rect.left() + std::floor((rect.width() - 32) / 2.0), rect.top() + 9 + shift, 32, 32);
    PaintGlyph(p, box, glyph, down ? c.accentPressed : c.accent);
    PaintText(p, QRect(rect.left() + 2, rect.top() + 46 + shift, rect.width() - 4, rect.height() - 50),
              Qt::AlignHCenter | Qt::AlignTop, text, Font(FontRole::Button),
              hover || down ? c.accentPressed : c.text);
}

void PaintLink(QPainter& p, const QRect& rect, int state, const QString& text) {
    const Palette& c = Colors();
    const bool hover = state & kHover, pressed = state & kPressed;
    QFont font = Font(FontRole::Label);
    font.setUnderline(hover || pressed);
    PaintText(p, rect, Qt::AlignLeft | Qt::AlignVCenter, text, font,
              pressed ? c.accentPressed
              : hover ? c.accentHover
                      : c.accent,
              0);
}

void PaintPage(QPainter& p, const QRect& rect, int state, Glyph glyph, const QString& text) {
    const Palette& c = Colors();
    const bool hover = state & kHover, down = state & (kPressed | kChecked);
    const QRectF r = Hairline(rect);
    p.setPen(down ? c.accentPressed : hover ? c.accent : c.buttonBorder);
    // Both branches are wrapped in QBrush because a plain colour and a gradient have no common
    // type for the conditional operator.
    p.setBrush(down ? QBrush(c.buttonPressed)
                    : QBrush(Vertical(r, c.button, hover ? c.buttonHover : c.windowTop)));
    p.drawRoundedRect(r, 4, 4);
    const QColor ink = down ? c.accentPressed : hover ? c.accent : c.textMuted;
    // Here the glyph wins over the text, the opposite of PaintPush.
    if (glyph != Glyph::None) {
        PaintGlyph(p, CentredBox(rect, 16).translated(0, down ? 1 : 0), glyph, ink);
    } else {
        PaintText(p, rect, Qt::AlignCenter, text, Font(FontRole::Page), ink);
    }
}

}  // namespace

// The common way into both glyph painters: it maps their grid onto box and undoes whatever they do
// to the painter. An empty box returns early, so the scale is never zero.
void PaintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& color) {
    if (glyph == Glyph::None || box.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const qreal grid = IsToolGlyph(glyph) ? 32 : 16;
    painter.translate(box.topLeft());
    // Pen widths are scaled with the shapes. A 16-unit glyph in a 24 px box is enlarged 1.5 times,
    // so a 2-unit stroke becomes 3 px wide. A box that is not square stretches the glyph.
    painter.scale(box.width() / grid, box.height() / grid);
    if (IsToolGlyph(glyph)) {
        PaintToolGlyph(painter, glyph, color);
    } else {
        PaintSmallGlyph(painter, glyph, color);
    }
    painter.restore();
}

void PaintPhotoMark(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The mark has a grid of its own, 18 × 15. A box of other proportions than 6 to 5 stretches
    // it.
    painter.scale(box.width() / 18, box.height() / 15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(13.5, 3.5), 2.3, 2.3);
    QPainterPath hills;
    hills.moveTo(0, 15);
    hills.lineTo(6, 6.5);
    hills.lineTo(10, 11.5);
    hills.lineTo(12.5, 9);
    hills.lineTo(18, 15);
    hills.closeSubpath();
    painter.drawPath(hills);
    painter.restore();
}

namespace {

// Draws a complete look on any painter. Whether captions are set or only noted depends on
// t_captions, which the callers in this code point at a list before they come here.
void PaintButtonLook(QPainter& painter, const QRect& rect, ButtonStyle style, int state, const QString& text,
                     Glyph glyph) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (state & kDisabled) {
        // A disabled control neither lights up nor presses in: it only fades.
        painter.setOpacity(painter.opacity() * 0.45);
        // Hover and pressed are cleared but checked is kept, so a disabled button still shows
        // whether it is on.
        state &= kChecked;
    }
    switch (style) {
        case ButtonStyle::Push:
            PaintPush(painter, rect, state, text, glyph);
            break;
        case ButtonStyle::Tab:
            PaintTab(painter, rect, state, text);
            break;
        case ButtonStyle::Box:
            PaintBox(painter, rect, state, text);
            break;
        case ButtonStyle::Check:
            PaintCheck(painter, rect, state, text);
            break;
        case ButtonStyle::Caption:
            PaintCaption(painter, rect, state, glyph);
            break;
        case ButtonStyle::Round:
            PaintRound(painter, rect, state, glyph);
            break;
        case ButtonStyle::Tool:
            PaintTool(painter, rect, state, text, glyph);
            break;
        case ButtonStyle::Link:
            PaintLink(painter, rect, state, text);
            break;
        case ButtonStyle::Page:
            PaintPage(painter, rect, state, glyph, text);
            break;
    }
    painter.restore();
}

// One finished look, not changed after it is stored, so several threads can read it at once
// without a lock.
struct ButtonFace {
    QImage face;                     // transparent where the button leaves its background
    std::vector<TextCall> captions;  // in the face's coordinates, in the order they were set
};

using FaceKey = std::tuple<int, int, int, int, qreal, int, QString>;

// Every window's buttons share the kept faces; past the budget the oldest half goes.
class FaceStore {
public:
    // Built by the first caller and shared by all threads until the program ends.
    static FaceStore& Get() {
        static FaceStore store;
        return store;
    }

    // Returns the face for these values, drawing and storing it if needed. The pointer shares
    // ownership, so a face that is dropped from the store while a caller still paints with it
    // stays alive until that caller is done.
    std::shared_ptr<const ButtonFace> Find(const QSize& size, qreal dpr, ButtonStyle style, int state,
                                           const QString& text, Glyph glyph) {
        const FaceKey key{int(style), state, size.width(), size.height(), dpr, int(glyph), text};
        {
            // Held for the lookup only. Drawing follows without the lock, so a slow face does not
            // hold up other threads.
            std::lock_guard<std::mutex> hold(lock_);
            if (auto it = faces_.find(key); it != faces_.end()) return it->second;
        }
        // Two threads that miss the same key may both come here and draw it. Each returns its own
        // picture, and the insertion below keeps just the first.
        auto made = std::make_shared<ButtonFace>(Draw(size, dpr, style, state, text, glyph));
        const size_t bytes = size_t(made->face.sizeInBytes()) + sizeof(ButtonFace);
        std::lock_guard<std::mutex> hold(lock_);
        // Makes room before the new face goes in. Age is the order of insertion, not of last use.
        // With 9 faces keep is 4 and the 5 oldest go; with a single face keep is 0 and it goes
        // too.
        if (bytes_ + bytes > kBudget) {
            const size_t keep = order_.size() / 2;
            for (size_t i = 0; i + keep < order_.size(); ++i) faces_.erase(order_[i]);
            order_.erase(order_.begin(), order_.end() - long(keep));
            // Counted afresh from what is left. at() throws for a missing key, so order_ and
            // faces_ must name the same keys here, which holds because they are changed together
            // under the lock.
            bytes_ = 0;
            for (const FaceKey& k : order_)
                bytes_ += size_t(faces_.at(k)->face.sizeInBytes()) + sizeof(ButtonFace);
        }
        // False when another thread stored this key in the meantime. Adding it to order_ again
        // would count its bytes twice and list the key twice, which would break the next clearing.
        if (faces_.emplace(key, made).second) {
            order_.push_back(key);
            bytes_ += bytes;
        }
        return made;
    }

private:
    // 24 MiB, compared with the pixel data plus the fixed size of each ButtonFace.
    static constexpr size_t kBudget = size_t(24) << 20;

    static ButtonFace Draw(const QSize& size, qreal dpr, ButtonStyle style, int state, const QString& text,
                           Glyph glyph) {
        ButtonFace made;
        // The image is sized in device pixels, rounded to the nearest: 61 × 45 at a ratio of 1.5
        // is 91.5 × 67.5 and becomes 92 × 68.
        made.face = QImage((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is opened, so that the drawing below can use logical units at any
        // ratio.
        made.face.setDevicePixelRatio(dpr);
        // A new QImage holds undefined pixels, which would show wherever the look paints nothing.
        made.face.fill(Qt::transparent);
        QPainter p(&made.face);
        // From here until the reset, PaintText on this thread adds to this face's list. Other
        // threads have a pointer of their own and are not affected.
        t_captions = &made.captions;
        PaintButtonLook(p, QRect(QPoint(0, 0), size), style, state, text, glyph);
        // Must be cleared before returning: the list belongs to this call, and with the pointer
        // still set later captions on this thread would be noted instead of painted.
        t_captions = nullptr;
        return made;
    }

    // Guards the three members below.
    std::mutex lock_;
    std::map<FaceKey, std::shared_ptr<const ButtonFace>> faces_;
    // The keys of faces_, each once and oldest first.
    std::vector<FaceKey> order_;
    size_t bytes_ = 0;
};

// A painter that is not active has no device and counts as ratio 1.
qreal DeviceRatio(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatio() : 1.0;
}

}  // namespace

void PaintButton(QPainter& painter, const QRect& rect, ButtonStyle style, int state, const QString& text,
                 Glyph glyph) {
    if (rect.isEmpty()) return;
    const std::shared_ptr<const ButtonFace> look =
        FaceStore::Get().Find(rect.size(), DeviceRatio(painter), style, state, text, glyph);
    // The face carries its own pixel ratio, so it covers rect's logical size without being given a
    // target size.
    painter.drawImage(rect.topLeft(), look->face);
    if (look->captions.empty()) return;
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // setOpacity replaces the value rather than multiplying it, so the painter's own is read once
    // and combined with each caption's. Under a painter at 0.5, a disabled caption gets 0.5 * 0.45
    // = 0.225. The face has its fade in its pixels already.
    const qreal opacity = painter.opacity();
    for (const TextCall& c : look->captions) {
        painter.setOpacity(opacity * c.opacity);
        PaintText(painter, c.rect, c.flags, c.text, c.font, c.color, c.padding);
    }
    painter.restore();
}

// Draws and stores a face before it is needed; the returned pointer is dropped. A later
// PaintButton finds it only if size, pixel ratio, style, state, text and glyph all match, and only
// while it has not been cleared out to make room.
void PrepareButton(const ButtonLook& look) {
    if (!look.size.isEmpty())
        FaceStore::Get().Find(look.size, look.devicePixelRatio, look.style, look.state, look.text,
                              look.glyph);
}

// Sets just the captions of a look on scratch, at the look's own coordinates. The face store is
// neither read nor filled.
void SetCaptions(QPainter& scratch, const ButtonLook& look) {
    if (look.size.isEmpty() || look.text.isEmpty()) return;
    std::vector<TextCall> captions;
    {
        // The look's shapes go to a single pixel: only its captions are wanted.
        QImage none(1, 1, QImage::Format_ARGB32_Premultiplied);
        // Declared after the image, so it is destroyed first and never outlives what it paints on.
        QPainter shapes(&none);
        t_captions = &captions;
        PaintButtonLook(shapes, QRect(QPoint(0, 0), look.size), look.style, look.state, look.text,
                        look.glyph);
        // Reset before the loop below; otherwise PaintText would add to the very list being walked
        // instead of drawing.
        t_captions = nullptr;
    }
    scratch.save();
    scratch.setRenderHint(QPainter::Antialiasing);
    scratch.setRenderHint(QPainter::TextAntialiasing);
    for (const TextCall& c : captions) {
        // Replaces the opacity scratch came with, unlike PaintButton, which multiplies the two.
        scratch.setOpacity(c.opacity);
        PaintText(scratch, c.rect, c.flags, c.text, c.font, c.color, c.padding);
    }
    scratch.restore();
}

void PaintFocusRing(QPainter& painter, const QRect& rect, ButtonStyle style) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = Colors().accent;
    ring.setAlpha(200);
    painter.setPen(QPen(ring, 2, Qt::DotLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 px wide and centred on this outline, so the ring lies between 0.5 and 2.5 px
    // inside the edge. The ring of a check box goes outside rect instead, clear of its square and
    // text, so the area repainted there must be larger than rect.
    const QRectF inner = QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5);
    if (style == ButtonStyle::Round)
        painter.drawEllipse(inner);
    else if (style == ButtonStyle::Check)
        painter.drawRect(QRectF(rect).adjusted(-2, -2, 2, 2));
    else
        painter.drawRoundedRect(inner, 4, 4);
    painter.restore();
}

// The knob's square for a fraction from 0 to 1; values beyond that are pulled back to the ends.
// The knob travels the width less its own size, so it never sticks out: with a width of 114, a
// height of 20 and a fraction of 0.25, d is 14, x is 0.25 * 100 = 25 and y is 3. In a rect under
// 15 px high it shrinks to the height less one, down to zero.
QRect SliderThumbRect(const QRect& rect, double fraction) {
    const int d = std::max(0, std::min(14, rect.height() - 1));
    const double f = std::clamp(fraction, 0.0, 1.0);
    const int x = rect.left() + int(std::lround(f * (rect.width() - d)));
    return QRect(x, rect.top() + (rect.height() - d) / 2, d, d);
}

void PaintSlider(QPainter& painter, const QRect& rect, double fraction, bool pressed, bool hover) {
    const Palette& c = Colors();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken from the public function, so a caller asking SliderThumbRect with the same rect and
    // fraction gets exactly the place painted here.
    const QRect thumb = SliderThumbRect(rect, fraction);
    const qreal cy = thumb.top() + thumb.height() / 2.0;
    const qreal half = thumb.width() / 2.0;
    // The groove reaches 2 px beyond the knob's centre at either extreme. For a width of 114 and a
    // 14 px knob it runs from 5 to 109, while the centre moves between 7 and 107.
    const QRectF track(rect.left() + half - 2, cy - 2, rect.width() - 2 * half + 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Mix(c.buttonBorder, c.windowBottom, 0.35));
    painter.drawRoundedRect(track, 2, 2);
    // The part already covered ends under the middle of the knob, which is painted later and hides
    // its right end.
    painter.setBrush(Mix(c.accent, Qt::white, 0.3));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), thumb.center().x() + 0.5 - track.left(), 4), 2,
                            2);

    const QRectF knob = QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(WithAlpha(c.shadow, 40));
    painter.drawEllipse(knob.translated(0, 1));
    painter.setPen(QPen(c.accentPressed, 1));
    const QColor base = pressed ? c.accentPressed : hover ? c.accentHover : c.accent;
    painter.setBrush(Vertical(knob, Mix(base, Qt::white, 0.2), base));
    painter.drawEllipse(knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WithAlpha(Qt::white, 230));
    const qreal dot = knob.width() * 0.16;
    painter.drawEllipse(knob.center(), dot, dot);
    painter.restore();
}

void PaintTracker(QPainter& painter, const QRect& rect, bool handles) {
    const Palette& c = Colors();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(c.tracker, 1));
    painter.setBrush(Qt::NoBrush);
    // An unfilled drawRect with a 1 px pen covers one pixel more than its width and height. Taking
    // one off keeps the line on the outermost pixels of rect itself.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (handles) {
        // Handles sit just outside the rectangle so they never hide the picture's edge.
        constexpr int s = 6;
        // QRect::right() is the last column inside, so the first one outside is right() + 1. For
        // left 10 and width 100 the handles start at 4, 57 and 110. They reach 6 px beyond rect on
        // each side, which a repaint of the tracker has to include.
        const int xs[3] = {rect.left() - s, rect.left() + (rect.width() - s) / 2, rect.right() + 1};
        const int ys[3] = {rect.top() - s, rect.top() + (rect.height() - s) / 2, rect.bottom() + 1};
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.tracker);
        // The middle place of the 3 × 3 grid is skipped, which leaves eight handles.
        for (int yi = 0; yi < 3; ++yi)
            for (int xi = 0; xi < 3; ++xi)
                if (xi != 1 || yi != 1) painter.drawRect(QRect(xs[xi], ys[yi], s, s));
    }
    painter.restore();
}

void PaintPanel(QPainter& painter, const QRect& rect) {
    const Palette& c = Colors();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The card's rim and shadow lie outside rect, so pictures drawn over the whole rect keep them.
    const QRectF rim = QRectF(rect).adjusted(-0.5, -0.5, 0.5, 0.5);
    // The opaque panel covers rect whole, so the shadow is blended only around it: at a whole
    // pixel ratio rect's edges are pixel edges, and the pixels come out the same.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // A second save, so that the clip below ends with the shadow. Left in place it would cut the
    // panel itself away, since it excludes the whole of rect. Intersecting also keeps any clip the
    // caller had set.
    painter.save();
    if (c.panel.alpha() == 255 && dpr == std::floor(dpr))
        painter.setClipRegion(QRegion(rect.adjusted(-8, -8, 8, 8)).subtracted(QRegion(rect)),
                              Qt::IntersectClip);
    // Counted from rect, the widest ring reaches 3 px out at the sides, 2 above and 4 below, which
    // is well within the 8 px that the clip allows.
    PaintSoftShadow(painter, rim.adjusted(-0.5, -0.5, 0.5, 0.5), 3, 3, 36);
    painter.restore();
    painter.setPen(QPen(c.panelBorder, 1));
    painter.setBrush(c.panel);
    // The outline runs half a pixel outside rect, so its 1 px line fills the ring of pixels around
    // rect and takes none of the inside.
    painter.drawRoundedRect(rim, 3, 3);
    painter.setPen(Qt::NoPen);
    // The rounded fill above leaves the corners of rect partly bare; this second fill makes them
    // square, so the panel's colour covers the whole of rect.
    painter.drawRect(rect);
    painter.restore();
}

}  // namespace vt::skin
