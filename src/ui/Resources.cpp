/*
 * Draws window skin pieces, icons, cursors and small card pictures in code and hands them out by
 * id. IsPictureId splits the ids in two: picture ids are drawn once at a fixed size by MakeImage
 * and kept in Made(), while the others are painted by PaintDrawn at whatever size is asked.
 * ResourcePixmap keeps both kinds in QPixmapCache; PaintResource draws straight onto a painter
 * without that cache. ResourceSize gives the natural size, and its empty answer is how both of
 * them refuse an unknown id. Skin colours are read at drawing time, so a kept image holds the
 * colours it was drawn with.
 */
#include "ui/Resources.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <cmath>

#include "ui/PictureImage.h"
#include "ui/Skin.h"

namespace vt::res {

namespace {

using skin::Colors;

QImage Solid(int w, int h, const QColor& color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The thumbnail frame: the picture goes at (3, 3), 86 × 61, inside a 3 px rim.
QImage ThumbDecoration(bool pressed) {
    const auto& c = Colors();
    // 3 + 86 + 3 = 92 and 3 + 61 + 3 = 67. A one-pixel pen makes drawRect(x, y, w, h) cover w + 1
    // by h + 1 pixels, so the rectangles below pass 91 × 66 for the outer edge and 87 × 62 for the
    // line just around the picture.
    QImage image(92, 67, QImage::Format_RGB32);
    QPainter p(&image);
    if (pressed) {
        image.fill(c.accent);
        p.setPen(c.accentPressed);
        p.drawRect(0, 0, 91, 66);
        p.setPen(c.accentHover);
        p.drawRect(2, 2, 87, 62);
    } else {
        image.fill(c.panel);
        p.setPen(c.panelBorder);
        p.drawLine(0, 0, 91, 0);
        p.drawLine(0, 0, 0, 66);
        // A darker right and bottom edge: the card seems to sit on the window.
        p.setPen(c.buttonBorder.darker(108));
        p.drawLine(91, 0, 91, 66);
        p.drawLine(0, 66, 91, 66);
        p.setPen(c.windowBottom);
        p.drawRect(2, 2, 87, 62);
    }
    p.fillRect(3, 3, 86, 61, Colors().area);
    // The painter is ended before the return, so none is still active on the image when it is
    // handed over.
    p.end();
    return image;
}

// The chosen background's button: white with a three-pixel accent border around the picture.
QImage BackgroundButtonPressed() {
    QImage image(100, 75, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Colors().accent);
    // With no pen a rectangle covers exactly its width and height. The side bars start under the
    // top one and run 69 rows, 3 + 69 + 3 = 75, which leaves 94 × 69 for the picture.
    p.drawRect(0, 0, 100, 3);
    p.drawRect(0, 72, 100, 3);
    p.drawRect(0, 3, 3, 69);
    p.drawRect(97, 3, 3, 69);
    p.end();
    return image;
}

// A sticker button: a light card with a rim, accent-coloured when chosen.
QImage StickerFrame(bool checked) {
    const auto& c = Colors();
    QImage image(61, 45, QImage::Format_RGB32);
    image.fill(checked ? c.accent : c.panel);
    QPainter p(&image);
    p.setPen(checked ? c.accentPressed : c.panelBorder);
    // Two nested one-pixel outlines: this one covers all of 61 × 45, the next lies one pixel
    // further in.
    p.drawRect(0, 0, 60, 44);
    p.setPen(checked ? c.accentHover : c.windowBottom);
    p.drawRect(1, 1, 58, 42);
    p.end();
    return image;
}

// A text layer's thumbnail: "Aa" on a rounded label, on magenta that the list leaves out.
QImage TextLayerThumb() {
    const auto& c = Colors();
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    // Hard edges against the magenta: a blended edge would show as a pink fringe in the list.
    p.setPen(c.accentPressed);
    p.setBrush(c.accent);
    p.drawRoundedRect(QRect(8, 12, 63, 35), 6, 6);
    // Smoothing is switched on only once the label is down. The letters lie inside it and blend
    // with the accent colour, so no magenta gets mixed in.
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Liberation Serif");
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 12, 64, 36), Qt::AlignCenter, QStringLiteral("Aa"));
    p.end();
    return image;
}

// The drawn image of a bitmap resource of the first group, or a null image for any other id.
QImage MakeImage(int id) {
    // DrawnImages calls this with its lock held. A case here must not ask for another picture
    // through ResourceImage or ResourcePicture, because the mutex is not recursive and the thread
    // would wait on itself.
    switch (id) {
        case kBackgroundHolder:
            return Solid(320, 240, QColor(255, 255, 253));  // the engine's white behind a photo
        case kEmptySlot:
            return Solid(364, 276, Qt::white);
        case kBlackPixel:
            return Solid(1, 1, Qt::black);
        case kCanvasBackground:
            return Solid(10, 10, Colors().area);
        case kThumbDecorationNormal:
            return ThumbDecoration(false);
        case kThumbDecorationPressed:
            return ThumbDecoration(true);
        case kBackgroundButtonNormal:
            return Solid(100, 75, Qt::white);
        case kBackgroundButtonPressed:
            return BackgroundButtonPressed();
        case kStickerFrameNormal:
        case kStickerFrameChecked:
            return StickerFrame(id == kStickerFrameChecked);
        case kTextLayerThumb:
            return TextLayerThumb();
        default:
            return {};
    }
}

// Chooses the route for an id, and has to list the same ids as MakeImage. One missing here never
// reaches MakeImage; one listed only here ends as a null image.
bool IsPictureId(int id) {
    switch (id) {
        case kBackgroundHolder:
        case kEmptySlot:
        case kBlackPixel:
        case kCanvasBackground:
        case kThumbDecorationNormal:
        case kThumbDecorationPressed:
        case kBackgroundButtonNormal:
        case kBackgroundButtonPressed:
        case kStickerFrameNormal:
        case kStickerFrameChecked:
        case kTextLayerThumb:
            return true;
        default:
            return false;
    }
}

// ---- Skin pieces. Each paints itself at any logical size; gradients run over the size asked.

void FillBody(QPainter& p, const QRectF& r) {
    // The gradient spans the rectangle given, so a side edge and a centre piece match row for row
    // only when both are painted at the same height.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Colors().windowTop);
    g.setColorAt(1, Colors().windowBottom);
    p.fillRect(r, g);
}

// The caption strip of either window: dark for the main window, a light tint for the box.
void FillStrip(QPainter& p, const QSizeF& s, bool dark) {
    const auto& c = Colors();
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, dark ? c.strip : c.boxStrip);
    g.setColorAt(1, dark ? c.stripBottom : c.boxStripBottom);
    p.fillRect(QRectF(QPointF(0, 0), s), g);
    // A faint highlight under the top rim and a separating line at the bottom.
    p.fillRect(QRectF(0, 1, s.width(), 1), dark ? c.stripSheen : c.boxStripSheen);
    p.fillRect(QRectF(0, s.height() - 1, s.width(), 1), dark ? c.stripEdge : c.boxStripEdge);
}

QColor StripRim(bool dark) { return dark ? Colors().stripEdge : Colors().outline; }

// None is for the middle pieces that have no outer edge. PaintSideEdge takes anything but Left as
// the right side, so it must be given Left or Right.
enum class Side { Left, Right, None };

void PaintStripPiece(QPainter& p, const QSizeF& s, bool dark, Side side) {
    FillStrip(p, s, dark);
    // The rim goes on after the strip, so it also covers the ends of the highlight and of the
    // separating line.
    p.fillRect(QRectF(0, 0, s.width(), 1), StripRim(dark));
    if (side == Side::Left) p.fillRect(QRectF(0, 0, 1, s.height()), StripRim(dark));
    if (side == Side::Right) p.fillRect(QRectF(s.width() - 1, 0, 1, s.height()), StripRim(dark));
}

// Side edges: the outline and, inside it, a light line that catches the light.
void PaintSideEdge(QPainter& p, const QSizeF& s, Side side) {
    FillBody(p, QRectF(QPointF(0, 0), s));
    // At the natural width of 2 the left edge has its outline at x = 0 and the light line at x =
    // 1; the right edge mirrors this with the outline at 1 and the light line at 0.
    const qreal outer = side == Side::Left ? 0 : s.width() - 1;
    const qreal inner = side == Side::Left ? 1 : s.width() - 2;
    p.fillRect(QRectF(inner, 0, 1, s.height()), Colors().sheen);
    p.fillRect(QRectF(outer, 0, 1, s.height()), Colors().outline);
}

void PaintBottomPiece(QPainter& p, const QSizeF& s, Side side) {
    const auto& c = Colors();
    // A flat fill is enough: the body gradient has reached windowBottom at its lower end, so the
    // colour carries on from there.
    p.fillRect(QRectF(QPointF(0, 0), s), c.windowBottom);
    if (side == Side::Left) {
        p.fillRect(QRectF(1, 0, 1, s.height() - 1), Colors().sheen);
        p.fillRect(QRectF(0, 0, 1, s.height()), c.outline);
    } else if (side == Side::Right) {
        p.fillRect(QRectF(s.width() - 2, 0, 1, s.height() - 1), Colors().sheen);
        p.fillRect(QRectF(s.width() - 1, 0, 1, s.height()), c.outline);
    }
    // Painted last and over the full width, so it closes the frame beneath the side lines.
    p.fillRect(QRectF(0, s.height() - 1, s.width(), 1), c.outline);
}

void PaintBoxButton(QPainter& p, const QSizeF& s, int state) {
    skin::PaintButton(p, QRect(QPoint(0, 0), s.toSize()), skin::ButtonStyle::Push, state, QString(),
                      skin::Glyph::None);
    // The state is tested as a bit, and the accent face is painted over the button drawn above.
    // The half-pixel inset puts the one-pixel outline on whole pixels: at 70 × 20 it runs from 0.5
    // to 69.5 and fills columns 0 to 69.
    if (state & skin::kPressed) {
        // Pressed: an accent face, for the white caption drawn over it.
        const auto& c = Colors();
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, s.height());
        g.setColorAt(0, c.accent);
        g.setColorAt(1, c.accentPressed);
        p.setPen(c.accentPressed);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 4, 4);
    }
}

void PaintBoxClose(QPainter& p, const QSizeF& s, bool pressed) {
    const auto& c = Colors();
    p.setRenderHint(QPainter::Antialiasing);
    if (pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.danger);
        p.drawRoundedRect(QRectF(0, 0, s.width(), s.height()), 3, 3);
    }
    QPen pen(pressed ? QColor(Qt::white) : c.boxCloseGlyph, 1.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The margin is fixed and the arms take up the rest. At the natural 13 × 13 the cross runs
    // from 3.5 to 9.5 both ways; a side of 7 or less would leave no arms.
    const qreal m = 3.5;
    p.drawLine(QPointF(m, m), QPointF(s.width() - m, s.height() - m));
    p.drawLine(QPointF(s.width() - m, m), QPointF(m, s.height() - m));
}

void PaintBoxIcon(QPainter& p, const QSizeF& s, int id) {
    p.setRenderHint(QPainter::Antialiasing);
    // All shapes below are given on a 32 × 32 grid. Pen widths scale with them, and the scale
    // stays on the painter for the caller to undo.
    p.scale(s.width() / 32, s.height() / 32);
    const QPen white(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Sets pen and brush for its own use, so each case sets the white pen again afterwards.
    // Clearing the brush matters for the question mark: its path is open, and drawPath would
    // otherwise fill it with the disc's gradient.
    auto disc = [&](QColor top, QColor bottom) {
        QLinearGradient g(0, 2, 0, 30);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(QPen(bottom.darker(115), 1));
        p.setBrush(g);
        p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
        p.setBrush(Qt::NoBrush);
    };
    switch (id) {
        case kIconError:
            disc(Colors().errorTop, Colors().errorBottom);
            p.setPen(white);
            p.drawLine(QPointF(11, 11), QPointF(21, 21));
            p.drawLine(QPointF(21, 11), QPointF(11, 21));
            break;
        case kIconWarning: {
            QPainterPath tri;
            tri.moveTo(16, 3);
            tri.lineTo(30, 28);
            tri.lineTo(2, 28);
            tri.closeSubpath();
            QLinearGradient g(0, 3, 0, 28);
            g.setColorAt(0, Colors().warningTop);
            g.setColorAt(1, Colors().warningBottom);
            p.setPen(QPen(Colors().warningRim, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(g);
            p.drawPath(tri);
            QPen ink(Colors().warningInk, 3, Qt::SolidLine, Qt::RoundCap);
            p.setPen(ink);
            p.drawLine(QPointF(16, 11), QPointF(16, 19));
            // A point drawn with a round-capped pen is a dot as wide as the pen, here 3 units.
            p.drawPoint(QPointF(16, 23.5));
            break;
        }
        case kIconQuestion: {
            disc(Colors().questionTop, Colors().questionBottom);
            p.setPen(white);
            QPainterPath q;
            q.moveTo(12, 12.5);
            q.cubicTo(12, 7.5, 20.5, 7.5, 20.5, 12.5);
            q.cubicTo(20.5, 16, 16, 16, 16, 19);
            p.drawPath(q);
            p.drawPoint(QPointF(16, 23.5));
            break;
        }
        // PaintDrawn passes only the four box icons, so this case is kIconInformation.
        default: {
            disc(Colors().accentHover, Colors().accentPressed);
            p.setPen(white);
            p.drawPoint(QPointF(16, 9.5));
            p.drawLine(QPointF(16, 14.5), QPointF(16, 23));
            break;
        }
    }
}

// The program icon: a picture frame holding a landscape, on an accent tile.
void PaintProgramIcon(QPainter& p, const QSizeF& s) {
    const auto& c = Colors();
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing uses a 64 × 64 grid, so the natural 32 × 32 icon is painted at scale 0.5.
    p.scale(s.width() / 64, s.height() / 64);
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, c.accentHover);
    tile.setColorAt(1, c.accentPressed);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(11, 14, 42, 36), 3, 3);
    QLinearGradient sky(0, 19, 0, 45);
    sky.setColorAt(0, c.iconSkyTop);
    sky.setColorAt(1, c.iconSkyBottom);
    p.setBrush(sky);
    // Leaves a white margin of 5 on each side of the frame: 16 - 11 on the left, 53 - 48 on the
    // right, and the same above and below. The hills use this rectangle's bottom corners, (16, 45)
    // and (48, 45).
    p.drawRect(QRectF(16, 19, 32, 26));
    p.setBrush(c.iconSun);
    p.drawEllipse(QPointF(40, 26), 3.6, 3.6);
    QPainterPath hills;
    hills.moveTo(16, 45);
    hills.lineTo(26, 31);
    hills.lineTo(33, 39);
    hills.lineTo(37, 35);
    hills.lineTo(48, 45);
    hills.closeSubpath();
    p.setBrush(c.accent);
    p.drawPath(hills);
}

// The pick cursor: a crosshair whose centre is the hot spot, and a small picture card beside it.
void PaintPickCursor(QPainter& p) {
    const auto& c = Colors();
    // One-pixel arms through the hot spot's pixel (8, 8), each with a white rim for dark pictures.
    const QRectF arms[4] = {QRectF(8, 0, 1, 6), QRectF(8, 11, 1, 6), QRectF(0, 8, 6, 1), QRectF(11, 8, 6, 1)};
    // The rim widens each arm by one pixel all round. The upper arm fills rows 0 to 5 and its rim
    // reaches row 6, the lower rim starts at row 10, and the sideways arms do the same, so the 3 ×
    // 3 pixels around the hot spot stay clear.
    for (const QRectF& a : arms) p.fillRect(a.adjusted(-1, -1, 1, 1), Qt::white);
    for (const QRectF& a : arms) p.fillRect(a, c.text);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(13.5, 14.5, 17, 14);
    // The wide white pen goes first and the thin accent line over it, leaving 0.9 of white on
    // either side of the line. The white reaches 1.5 beyond the card, to x = 32, the edge of the
    // cursor.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 2, 2);
    p.setPen(QPen(c.accent, 1.2));
    p.drawRoundedRect(card, 2, 2);
    skin::PaintPhotoMark(p, card.adjusted(3, 3, -3, -2.5), c.accent);
}

// The layer cursors: four arrows from the hot spot (16, 16), dark over a layer, accent while it is
// dragged; a white rim keeps them visible on dark pictures.
void PaintMoveCursor(QPainter& p, bool dragging) {
    QPainterPath path;
    for (int i = 0; i < 4; ++i) {
        QTransform turn;
        // Qt applies the last call first: a point is moved to the origin, turned, then moved back.
        // For i = 1 the tip (16, 2) becomes (0, -14), then (14, 0), and ends at (30, 16), pointing
        // right.
        turn.translate(16, 16).rotate(90.0 * i).translate(-16, -16);
        QPainterPath arrow;
        arrow.moveTo(16, 2);
        arrow.lineTo(21, 8);
        arrow.lineTo(17.5, 8);
        arrow.lineTo(17.5, 16);
        arrow.lineTo(14.5, 16);
        arrow.lineTo(14.5, 8);
        arrow.lineTo(11, 8);
        arrow.closeSubpath();
        // Merged into one shape so that the white rim follows the outside only; separate arrows
        // would have rim lines crossing where the shafts meet.
        path = path.united(turn.map(arrow));
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so half of its width lies inside: a shaft 3 wide keeps 1
    // of dark colour between its rims.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(dragging ? Colors().accent : Colors().text);
    p.drawPath(path);
}

// Paints a drawn resource at the painter's origin at logical size s; false for any other id.
bool PaintDrawn(QPainter& p, int id, const QSizeF& s) {
    // Pen, brush, hints and scale are left changed, so the caller needs a painter of its own or a
    // save and restore around the call. An id added here also needs a size in ResourceSize, or
    // ResourcePixmap and PaintResource turn it away before getting here.
    switch (id) {
        case kMainTopLeft:
            PaintStripPiece(p, s, true, Side::Left);
            break;
        case kMainTop:
            PaintStripPiece(p, s, true, Side::None);
            break;
        case kMainTopRight:
            PaintStripPiece(p, s, true, Side::Right);
            break;
        case kBoxTopLeft:
            PaintStripPiece(p, s, false, Side::Left);
            break;
        case kBoxTop:
            PaintStripPiece(p, s, false, Side::None);
            break;
        case kBoxTopRight:
            PaintStripPiece(p, s, false, Side::Right);
            break;
        case kMainLeft:
            PaintSideEdge(p, s, Side::Left);
            break;
        case kMainRight:
            PaintSideEdge(p, s, Side::Right);
            break;
        case kMainCentre:
        case kBoxCentre:
            FillBody(p, QRectF(QPointF(0, 0), s));
            break;
        case kMainBottomLeft:
            PaintBottomPiece(p, s, Side::Left);
            break;
        case kMainBottom:
            PaintBottomPiece(p, s, Side::None);
            break;
        case kMainBottomRight:
            PaintBottomPiece(p, s, Side::Right);
            break;
        case kBoxButtonNormal:
            PaintBoxButton(p, s, skin::kNormal);
            break;
        case kBoxButtonPressed:
            PaintBoxButton(p, s, skin::kPressed);
            break;
        case kBoxButtonHover:
            PaintBoxButton(p, s, skin::kHover);
            break;
        case kBoxCloseNormal:
            PaintBoxClose(p, s, false);
            break;
        case kBoxClosePressed:
            PaintBoxClose(p, s, true);
            break;
        case kIconError:
        case kIconWarning:
        case kIconQuestion:
        case kIconInformation:
            PaintBoxIcon(p, s, id);
            break;
        case kProgramIcon:
            PaintProgramIcon(p, s);
            break;
        case kPickCursor:
            // The cursor painters work in fixed units of a 32 × 32 grid, so the scaling is done
            // before they are called.
            p.scale(s.width() / 32, s.height() / 32);
            PaintPickCursor(p);
            break;
        case kLayerCursor:
        case kLayerDragCursor:
            p.scale(s.width() / 32, s.height() / 32);
            PaintMoveCursor(p, id == kLayerDragCursor);
            break;
        default:
            return false;
    }
    return true;
}

// Made on first use and kept for the program's life. Start-up draws some of them on a second
// thread while the window is built.
DrawnImages& Made() {
    // C++ guarantees that a local static is built once even if two threads arrive together; from
    // then on the lock inside DrawnImages orders them.
    static DrawnImages made(MakeImage);
    return made;
}

}  // namespace

// The id is tested first because DrawnImages adds an entry for each key it is asked for, even when
// the image is null.
QImage ResourceImage(int id) { return IsPictureId(id) ? Made().Image(id) : QImage(); }

const DeviceBitmap& ResourcePicture(int id) {
    // The function returns a reference, so the empty answer has to outlive the call. References to
    // real pictures stay good too, as map entries do not move.
    static const DeviceBitmap none;
    return IsPictureId(id) ? Made().Picture(id) : none;
}

QSize ResourceSize(int id) {
    switch (id) {
        case kMainTopLeft:
        case kMainTopRight:
            return {12, 38};
        case kMainTop:
            // The middle pieces are one pixel wide because nothing in them changes from left to
            // right; the window stretches them by asking for another size.
            return {1, 38};
        case kBoxTopLeft:
        case kBoxTopRight:
            return {12, 20};
        case kBoxTop:
            return {1, 20};
        case kMainLeft:
        case kMainRight:
            return {2, 64};
        case kMainCentre:
        case kBoxCentre:
            return {1, 64};
        case kMainBottomLeft:
        case kMainBottomRight:
            return {12, 12};
        case kMainBottom:
            return {1, 12};
        case kBoxButtonNormal:
        case kBoxButtonPressed:
        case kBoxButtonHover:
            return {70, 20};
        case kBoxCloseNormal:
        case kBoxClosePressed:
            return {13, 13};
        case kIconError:
        case kIconWarning:
        case kIconQuestion:
        case kIconInformation:
        case kProgramIcon:
        case kPickCursor:
        case kLayerCursor:
        case kLayerDragCursor:
            return {32, 32};
        default:
            break;
    }
    // Picture ids take the size of their image, so the first question about one draws it. An
    // unknown id gets a null image, whose size is empty.
    return ResourceImage(id).size();
}

QPixmap ResourcePixmap(int id, qreal devicePixelRatio) {
    return ResourcePixmap(id, ResourceSize(id), devicePixelRatio);
}

namespace {

QSize DeviceSize(const QSize& logicalSize, qreal dpr) {
    // Rounded up so that the pixels cover the whole place: 13 at a ratio of 1.25 is 16.25 and
    // becomes 17.
    return QSize(int(std::ceil(logicalSize.width() * dpr)), int(std::ceil(logicalSize.height() * dpr)));
}

// A bitmap resource for a place of logicalSize on a screen of ratio dpr: its exact pixels on
// ordinary screens, smoothly scaled otherwise.
QImage BitmapAt(int id, const QSize& logicalSize, qreal dpr) {
    QImage image = ResourceImage(id);
    const QSize device = DeviceSize(logicalSize, dpr);
    // The aspect ratio is ignored so that the image fills the place exactly, even if that distorts
    // it.
    if (image.size() != device) image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // QImage shares its pixels until one copy is changed; setting a new ratio detaches this copy,
    // so the one kept in Made() stays as it was.
    image.setDevicePixelRatio(dpr);
    return image;
}

}  // namespace

QPixmap ResourcePixmap(int id, const QSize& logicalSize, qreal devicePixelRatio) {
    if (logicalSize.isEmpty() || ResourceSize(id).isEmpty()) return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The key holds all that the caller can vary: id, logical size and ratio. The skin colours are
    // not part of it, so a pixmap already in the cache would not follow a change of colours.
    const QString key = QStringLiteral("vt-res-%1-%2x%3@%4")
                            .arg(id)
                            .arg(logicalSize.width())
                            .arg(logicalSize.height())
                            .arg(dpr);
    QPixmap pixmap;
    // The cache may drop entries when it is full; a miss only means painting the piece again.
    if (QPixmapCache::find(key, &pixmap)) return pixmap;

    if (IsPictureId(id)) {
        pixmap = QPixmap::fromImage(BitmapAt(id, logicalSize, dpr));
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    pixmap = QPixmap(DeviceSize(logicalSize, dpr));
    // Set before the painter is opened, so that PaintDrawn works in logical units. A 70 × 20
    // button at a ratio of 1.5 gets 105 × 30 pixels and is still painted as 70 × 20.
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents, and the icons and cursors do not cover all of it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    PaintDrawn(p, id, QSizeF(logicalSize));
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void PaintResource(QPainter& painter, int id, const QRect& rect) {
    if (rect.isEmpty() || ResourceSize(id).isEmpty()) return;
    if (IsPictureId(id)) {
        // The image is made for the pixel ratio of the target, so on a dense screen it is scaled
        // once, here, and fills the rectangle in logical units.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        painter.drawImage(rect.topLeft(), BitmapAt(id, rect.size(), dpr));
        return;
    }
    painter.save();
    // The pieces paint from the origin, so the origin is moved first and the clip is then given
    // from (0, 0). The clip keeps a piece inside its rectangle, and intersecting it respects any
    // clip the caller has set.
    painter.translate(rect.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), rect.size()), Qt::IntersectClip);
    PaintDrawn(painter, id, QSizeF(rect.size()));
    painter.restore();
}

QCursor ResourceCursor(int id) {
    // Drawn 1:1: platforms disagree on whether a hot spot counts scaled or device pixels.
    if (id == kLayerCursor || id == kLayerDragCursor) return QCursor(ResourcePixmap(id, 1.0), 16, 16);
    // The hot spots repeat the centres used by the cursor painters, (16, 16) and (8, 8). They hold
    // because the natural size is 32 × 32, so one grid unit is one pixel; a change of that size
    // must change them too. Other ids give the default cursor.
    if (id != kPickCursor) return QCursor();
    return QCursor(ResourcePixmap(kPickCursor, 1.0), 8, 8);
}

QIcon ResourceIcon(int id) {
    if (id != kProgramIcon) return QIcon();
    QIcon icon;
    // Each size is painted afresh from the shapes, at a scale of 0.25 for 16 up to 4 for 256, so
    // none is a resized bitmap. With the ratio at 1.0, side is the real pixel count.
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(ResourcePixmap(kProgramIcon, QSize(side, side), 1.0));
    return icon;
}

}  // namespace vt::res
