/*
 * Draws the building blocks of picture frames: mouldings, wood, paper and velvet surfaces,
 * ornaments and lettering. The moulding functions split each ring into four mitred sides and shade
 * them by a profile and a light factor per side. The texture functions work in output pixels and
 * divide by the resolution, so the grain keeps its size in design units; DrawTexturedMoulding then
 * lays such images down unscaled. The drawing functions give the painter back with the state it
 * came with, so they can be called in any order, later ones painting over earlier ones.
 */
#include "FrameParts.h"

#include <QConicalGradient>
#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace art {

namespace {

// One side of a ring. The gradient runs from the outer edge to the inner one, light scales its
// brightness, and horizontal selects the texture for the top and bottom sides.
struct Side {
    QPolygonF quad;
    QPointF from, to;
    double light;
    bool horizontal;
};

// The four mitred pieces of one ring; light comes from the top left.
std::vector<Side> Sides(const QRectF& outer, const QRectF& inner) {
    // Neighbouring quads share the diagonal between the outer and inner corner, which forms the
    // mitre. from and to differ in one coordinate only, so the shading changes across the moulding
    // and not along it.
    return {{QPolygonF({outer.topLeft(), outer.topRight(), inner.topRight(), inner.topLeft()}),
             QPointF(0, outer.top()), QPointF(0, inner.top()), 1.12, true},
            {QPolygonF({outer.topLeft(), inner.topLeft(), inner.bottomLeft(), outer.bottomLeft()}),
             QPointF(outer.left(), 0), QPointF(inner.left(), 0), 1.0, false},
            {QPolygonF({outer.topRight(), outer.bottomRight(), inner.bottomRight(), inner.topRight()}),
             QPointF(outer.right(), 0), QPointF(inner.right(), 0), 0.84, false},
            {QPolygonF({outer.bottomLeft(), inner.bottomLeft(), inner.bottomRight(), outer.bottomRight()}),
             QPointF(0, outer.bottom()), QPointF(0, inner.bottom()), 0.72, true}};
}

// Spreads the profile evenly over 0 to 1: three entries land on 0, 0.5 and 1. A single entry goes
// to 0, which avoids dividing by zero.
double Stop(size_t i, size_t count) { return count < 2 ? 0.0 : double(i) / double(count - 1); }

}  // namespace

// Draws the bands from the outside in, each starting where the last one ended. With widths 10 and
// 4 in a 200 x 100 rectangle, the second band starts from 180 x 80. A profile needs at least one
// entry, or Qt falls back on its own black-to-white gradient.
void DrawMoulding(QPainter& p, const QRectF& outerRect, const std::vector<Band>& bands) {
    p.save();
    p.setPen(Qt::NoPen);
    QRectF outer = outerRect;
    for (const Band& band : bands) {
        const QRectF inner = outer.adjusted(band.width, band.width, -band.width, -band.width);
        for (const Side& side : Sides(outer, inner)) {
            QLinearGradient g(side.from, side.to);
            for (size_t i = 0; i < band.profile.size(); ++i)
                g.setColorAt(Stop(i, band.profile.size()), Shade(band.colour, band.profile[i] * side.light));
            p.setBrush(g);
            p.drawPolygon(side.quad);
        }
        outer = inner;
    }
    p.restore();
}

// Paints the texture into each side and lays a half-transparent gradient over it for the relief.
// The images must cover the whole frame in output pixels, as they are not scaled.
void DrawTexturedMoulding(QPainter& p, const QRectF& outer, double width, const QImage& along,
                          const QImage& across, const std::vector<double>& profile) {
    const QRectF inner = outer.adjusted(width, width, -width, -width);
    for (const Side& side : Sides(outer, inner)) {
        p.save();
        QPainterPath clip;
        clip.addPolygon(side.quad);
        // The clip is set while the design scale is still active; DrawFullSize then drops the
        // scale, but the clip stays on this side.
        p.setClipPath(clip);
        DrawFullSize(p, side.horizontal ? along : across);
        QLinearGradient g(side.from, side.to);
        for (size_t i = 0; i < profile.size(); ++i) {
            const double v = profile[i] * side.light;
            g.setColorAt(Stop(i, profile.size()),
                         v < 1 ? QColor(0, 0, 0, int((1 - v) * 255))
                               : QColor(255, 255, 255, int(std::min(1.0, v - 1) * 200)));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPolygon(side.quad);
        p.restore();
    }
}

// Mixes dark and light by wavy growth rings and fine fibres. A larger scale widens the rings and
// stretches the grain even more, since the length goes with its square.
QImage WoodTexture(int width, int height, uint64_t seed, QColor dark, QColor light, bool vertical,
                   double scale, double resolution) {
    const Noise noise(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // u runs along the grain and v across it; vertical swaps the two.
            const double u = (vertical ? y : x) / resolution, v = (vertical ? x : y) / resolution;
            // At scale 1 the noise is stretched over 90 units along the grain but 12 across it,
            // which draws it out into long streaks.
            const double n = noise.fbm(u / (90.0 * scale * scale), v / (12.0 * scale), 4);
            // Without noise a ring would repeat about every 15 units at scale 1. The noise shifts
            // the phase by up to 11 radians, which bends the lines.
            const double ring = 0.5 + 0.5 * std::sin(v * 0.42 / scale + n * 11);
            const double fine = noise.at(u / 2.5 + 100, v * 1.7);
            // Squaring ring makes the light bands narrower than the dark ones. The weights add up
            // to 1, so the mix stays between 0.12 and 1.
            row[x] = Mix(dark, light, 0.12 + 0.62 * ring * ring + 0.26 * fine).rgb();
        }
    }
    return image;
}

QImage PaperTexture(int width, int height, uint64_t seed, QColor base, double resolution) {
    const Noise noise(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = y / resolution;
        for (int x = 0; x < width; ++x) {
            const double u = x / resolution;
            // Soft blotches give up to 10 and fine fibre up to 5, so after subtracting 8 the
            // offset lies between -8 and 7. Using it for all three channels keeps the tint.
            const int d = int(noise.fbm(u / 30.0, v / 30.0, 3) * 10 + noise.at(u * 0.8, v * 0.8) * 5) - 8;
            row[x] = qRgb(std::clamp(base.red() + d, 0, 255), std::clamp(base.green() + d, 0, 255),
                          std::clamp(base.blue() + d, 0, 255));
        }
    }
    return image;
}

QImage VelvetTexture(int width, int height, uint64_t seed, QColor base, double resolution) {
    const Noise noise(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = y / resolution;
        for (int x = 0; x < width; ++x) {
            const double u = x / resolution;
            const double sheen = noise.fbm(u / 70.0, v / 50.0, 3);
            const double pile = noise.at(u * 0.9, v * 0.9);
            // The factor runs from 0.55 to 1.27, so the cloth is mostly darker than base and only
            // the strongest sheen goes towards white.
            row[x] = Shade(base, 0.55 + 0.6 * sheen + 0.12 * pile).rgb();
        }
    }
    return image;
}

void DrawBead(QPainter& p, QPointF centre, double radius, QColor colour) {
    // The focal point lies up and to the left, in line with the light on the mouldings. Its
    // distance of about 0.57 radius keeps it inside the circle, as a radial gradient needs.
    QRadialGradient g(centre, radius, centre - QPointF(radius * 0.4, radius * 0.4));
    g.setColorAt(0, Shade(colour, 1.7));
    g.setColorAt(0.5, colour);
    g.setColorAt(1, Shade(colour, 0.45));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// Draws eight petals 45 degrees apart, each in the same upright position after a rotation, so the
// gradient turns with it.
void DrawRosette(QPainter& p, QPointF centre, double radius, QColor gold) {
    p.save();
    p.translate(centre);
    p.setPen(QPen(Shade(gold, 0.4), 0.8));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.rotate(i * 45);
        QLinearGradient g(0, -radius, 0, 0);
        g.setColorAt(0, Shade(gold, 0.7));
        g.setColorAt(0.5, Shade(gold, 1.45));
        g.setColorAt(1, Shade(gold, 0.8));
        p.setBrush(g);
        p.drawEllipse(QRectF(-radius * 0.24, -radius, radius * 0.48, radius * 0.7));
        p.restore();
    }
    p.restore();
    // The petals end at 0.3 radius from the centre, so a bead of 0.38 covers their inner tips. It
    // is drawn after the restore because centre is in the caller's coordinates.
    DrawBead(p, centre, radius * 0.38, gold);
}

void DrawGoldRing(QPainter& p, QPointF centre, double rx, double ry, double width) {
    p.save();
    QConicalGradient g(centre, 45);
    const QColor stops[] = {QColor(255, 240, 170), QColor(190, 130, 40), QColor(250, 210, 110),
                            QColor(160, 105, 30), QColor(255, 240, 170)};
    // The first and last stops have the same colour, so no seam shows where the conical gradient
    // closes.
    for (int i = 0; i < 5; ++i) g.setColorAt(i / 4.0, stops[i]);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(g), width));
    p.drawEllipse(centre, rx, ry);
    p.setPen(QPen(QColor(90, 55, 15), 1.2));
    // The dark lines follow both edges of the stroke, which is centred on the radius: rx = 50 and
    // width = 10 puts them at 55 and 45.
    p.drawEllipse(centre, rx + width / 2, ry + width / 2);
    p.drawEllipse(centre, rx - width / 2, ry - width / 2);
    p.setPen(QPen(QColor(255, 245, 200, 180), 1));
    p.drawEllipse(centre, rx, ry);
    p.restore();
}

void DrawPearl(QPainter& p, QPointF centre, double radius) {
    QRadialGradient g(centre, radius, centre - QPointF(radius * 0.35, radius * 0.45));
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(0.6, QColor(236, 228, 226));
    g.setColorAt(1, QColor(160, 150, 156));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// The scroll is designed for the top left corner and mirrored for the others.
void DrawCornerScroll(QPainter& p, QPointF corner, double size) {
    p.save();
    p.translate(corner);
    // A positive coordinate counts as the right or bottom side, so left and top corners must be
    // given as 0 or less. The flip follows the translation and therefore turns about the corner
    // itself.
    p.scale(corner.x() > 0 ? -1 : 1, corner.y() > 0 ? -1 : 1);
    const QColor gold(226, 178, 82);
    QRadialGradient fill(QPointF(0, 0), size * 0.55);
    fill.setColorAt(0, QColor(255, 232, 150));
    fill.setColorAt(1, QColor(176, 120, 40));
    p.setPen(QPen(QColor(100, 60, 20), 1));
    p.setBrush(fill);
    // Qt counts in sixteenths of a degree, anticlockwise from the right. From -90 over 90 degrees
    // is the quarter pointing into the picture.
    p.drawPie(QRectF(-size * 0.5, -size * 0.5, size, size), -90 * 16, 90 * 16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gold, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int mirror = 0; mirror < 2; ++mirror) {
        p.save();
        // This matrix swaps x and y, so the second curl mirrors the first across the diagonal. The
        // true adds it to the current transform instead of replacing it.
        if (mirror) p.setTransform(QTransform(0, 1, 1, 0, 0, 0), true);
        QPainterPath curl;
        curl.moveTo(size * 0.5, 2);
        curl.cubicTo(size * 0.8, 2, size * 1.05, size * 0.12, size * 0.95, size * 0.3);
        curl.cubicTo(size * 0.88, size * 0.42, size * 0.72, size * 0.32, size * 0.8, size * 0.22);
        p.drawPath(curl);
        p.restore();
        // The swap has been undone by now, so the bead's coordinates are exchanged by hand.
        DrawBead(p, mirror ? QPointF(size * 0.22, size * 0.8) : QPointF(size * 0.8, size * 0.22), 2.2, gold);
    }
    p.restore();
}

void DrawSparkle(QPainter& p, QPointF centre, double size) {
    p.save();
    QRadialGradient glow(centre, size);
    glow.setColorAt(0, QColor(255, 255, 230, 150));
    // The glow ends in the same colour at alpha 0, so it fades out without turning dark.
    glow.setColorAt(1, QColor(255, 255, 230, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, size, size);
    p.setBrush(QColor(255, 255, 240));
    p.drawPath(StarPath(centre, size, size * 0.18, 4));
    p.restore();
}

void DrawOutlinedText(QPainter& p, const QRectF& box, const QString& text, int pixelSize, QColor fill,
                      QColor outline, double outlineWidth) {
    QFont font("DejaVu Sans", 12, QFont::Black);
    font.setPixelSize(pixelSize);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    // Centres the visible shape of the letters rather than the baseline or the line height. The
    // text is neither wrapped nor shrunk to fit the box.
    path.translate(box.center() - bounds.center());
    p.save();
    // A stroke lies half inside the letter, and the fill drawn afterwards covers that half. The
    // pen is therefore twice as wide: 3 needs a pen of 6.
    p.setPen(QPen(outline, outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(outline);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

// Draws an oval with a curved tail to tip and centres the text in it. The pixel size is used as
// given, so long text can run past the oval.
void DrawSpeechBubble(QPainter& p, const QRectF& box, QPointF tip, const QString& text, int pixelSize) {
    QPainterPath bubble;
    bubble.addEllipse(box);
    const QPointF c = box.center();
    const double spread = box.width() * 0.12;
    QPainterPath tail;
    // Both ends of the tail start well inside the oval, so the two shapes overlap.
    tail.moveTo(c + QPointF(-spread, box.height() * 0.2));
    tail.quadTo(c + QPointF(-spread * 0.2, box.height() * 0.5), tip);
    tail.quadTo(c + QPointF(spread * 1.4, box.height() * 0.45), c + QPointF(spread, box.height() * 0.2));
    tail.closeSubpath();
    // Joining the shapes before stroking leaves one outline, with no line between oval and tail.
    bubble = bubble.united(tail);
    p.save();
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(bubble);
    p.restore();
    QFont font("DejaVu Sans", 12, QFont::Black);
    font.setPixelSize(pixelSize);
    QPainterPath letters;
    letters.addText(0, 0, font, text);
    letters.translate(box.center() - letters.boundingRect().center());
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(letters);
    p.restore();
}

}  // namespace art
