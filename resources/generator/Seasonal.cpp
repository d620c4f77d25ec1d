// Frames for the seasons and for parties: winter snow, autumn leaves, spring flowers, birthday.

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "Art.h"
#include "FrameParts.h"

namespace art {

namespace {

// Draws four photo frames in 320 x 240 design units. Each one makes a scaled canvas, paints a
// background, erases a rounded window for the photo and then adds the ornaments that may hang over
// the photo's edge. That order matters: what is painted before the erasing is cut off at the
// window, what comes after it stays on top. The finished canvas goes through Keyed with a key
// colour chosen per frame. Each frame seeds its own Random, so the pictures do not depend on one
// another, and MakeSeasonalFrames hands the four functions to the library under their file names.
constexpr int kW = 320, kH = 240;
const QRectF kArea(0, 0, kW, kH);

// Draws one arm straight up and turns the painter by 60 degrees, six times over. The pen is never
// thinner than 1, which applies to sizes up to 7; a flake of 11 gets about 1.6.
void DrawSnowflake(QPainter& p, QPointF centre, double size, double turn, QColor colour) {
    p.save();
    p.translate(centre);
    p.rotate(turn);
    p.setPen(QPen(colour, std::max(1.0, size / 7), Qt::SolidLine, Qt::RoundCap));
    for (int arm = 0; arm < 6; ++arm) {
        p.drawLine(QPointF(0, 0), QPointF(0, -size));
        // The inner pair of twigs is longer than the outer one. For size 10 they leave the arm at
        // 4.5 and 7.2 and end at about 6.4 and 8.5, so they stay short of the arm's tip at 10.
        for (double at : {0.45, 0.72}) {
            const double twig = size * (at < 0.5 ? 0.32 : 0.22);
            p.drawLine(QPointF(0, -size * at), QPointF(twig * 0.8, -size * at - twig * 0.6));
            p.drawLine(QPointF(0, -size * at), QPointF(-twig * 0.8, -size * at - twig * 0.6));
        }
        p.rotate(60);
    }
    p.restore();
}

// Five pointed lobes with a saw edge and a short stem.
QPainterPath MapleLeaf(double size) {
    // The outline is a radius per angle, sampled every 2 degrees around the origin. y grows
    // downwards, so 270 degrees is the top lobe and 90 degrees the base.
    QPainterPath leaf;
    for (int i = 0; i <= 180; ++i) {
        const double a = i * 2 * M_PI / 180;
        // The absolute cosine repeats every 72 degrees, which makes five lobes, and also lets the
        // curve meet itself after a full turn. The power 0.7 widens the lobes and narrows the
        // notches between them.
        const double lobes = std::pow(std::abs(std::cos(2.5 * (a + M_PI / 2))), 0.7);
        // Applies from about 64 to 116 degrees, the part around the stem.
        const double tip = (std::abs(std::sin(a)) > 0.9 && std::sin(a) > 0) ? 0.55 : 1.0;  // short base
        // The radius runs from 0.42 of the size in a notch to the full size at a lobe, and cos(20
        // * a) adds 20 teeth of 6 percent. Straight down, notch and short base combine to 0.42 *
        // 0.55 * 1.06, about 0.24 of the size.
        const double r = size * (0.42 + 0.58 * lobes) * tip * (1 + 0.06 * std::cos(20 * a));
        const QPointF pt(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            leaf.moveTo(pt);
        else
            leaf.lineTo(pt);
    }
    leaf.closeSubpath();
    return leaf;
}

// Pointed at the top and rounder at the bottom, which reaches only 0.8 of the size. The second
// curve mirrors the first, so the path ends where it began.
QPainterPath OvalLeaf(double size) {
    QPainterPath leaf;
    leaf.moveTo(0, -size);
    leaf.cubicTo(size * 0.7, -size * 0.5, size * 0.55, size * 0.5, 0, size * 0.8);
    leaf.cubicTo(-size * 0.55, size * 0.5, -size * 0.7, -size * 0.5, 0, -size);
    return leaf;
}

// Moves and turns the painter first, so outline, gradient and veins share one upright coordinate
// system and the light side turns with the leaf.
void DrawLeaf(QPainter& p, QPointF at, double size, double turn, QColor colour, bool maple) {
    p.save();
    p.translate(at);
    p.rotate(turn);
    QLinearGradient g(-size, -size, size, size);
    g.setColorAt(0, Shade(colour, 1.3));
    g.setColorAt(1, Shade(colour, 0.92));
    p.setPen(QPen(Shade(colour, 0.7), 0.8));
    p.setBrush(g);
    p.drawPath(maple ? MapleLeaf(size) : OvalLeaf(size));
    p.setPen(QPen(Shade(colour, 0.72), 1.0, Qt::SolidLine, Qt::RoundCap));
    // One line serves as stem and middle vein. It starts at 1.15 of the size, below the base of
    // both leaf shapes, so the stem sticks out.
    p.drawLine(QPointF(0, size * 1.15), QPointF(0, -size * 0.75));
    if (maple) {
        p.drawLine(QPointF(0, size * 0.1), QPointF(-size * 0.6, -size * 0.35));
        p.drawLine(QPointF(0, size * 0.1), QPointF(size * 0.6, -size * 0.35));
    } else {
        for (double y : {-0.4, 0.0, 0.4}) {
            p.drawLine(QPointF(0, size * y), QPointF(size * 0.35, size * (y - 0.25)));
            p.drawLine(QPointF(0, size * y), QPointF(-size * 0.35, size * (y - 0.25)));
        }
    }
    p.restore();
}

// Twelve petals are drawn at the same place while the painter turns by 30 degrees after each. The
// turns add up to 360, so the heart's highlight ends up at the upper left again. Petals start at
// 0.25 of the size from the centre and the heart has a radius of 0.3, so it covers their inner
// ends.
void DrawDaisy(QPainter& p, QPointF at, double size, QColor petals, QColor heart) {
    p.save();
    p.translate(at);
    p.setPen(QPen(Shade(petals, 0.8), 0.6));
    p.setBrush(petals);
    const int count = 12;
    for (int i = 0; i < count; ++i) {
        p.drawEllipse(QRectF(-size * 0.17, -size, size * 0.34, size * 0.75));
        p.rotate(360.0 / count);
    }
    QRadialGradient g(QPointF(-size * 0.1, -size * 0.1), size * 0.35);
    g.setColorAt(0, Shade(heart, 1.4));
    g.setColorAt(1, Shade(heart, 0.8));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), size * 0.3, size * 0.3);
    p.restore();
}

// base is the foot of the stem, and lean shifts the head sideways. Stem and leaf scale with
// height, but the flower has a fixed size, so a short tulip looks thicker. The flower is painted
// last, over the end of the stem.
void DrawTulip(QPainter& p, QPointF base, double height, double lean, QColor colour) {
    const QPointF head = base + QPointF(lean, -height);
    p.save();
    p.setPen(QPen(QColor(66, 140, 60), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath stem;
    stem.moveTo(base);
    stem.quadTo(base + QPointF(lean * 0.2, -height * 0.5), head);
    p.drawPath(stem);
    p.setPen(QPen(QColor(50, 112, 48), 0.8));
    p.setBrush(QColor(84, 160, 70));
    QPainterPath leaf;
    leaf.moveTo(base);
    leaf.quadTo(base + QPointF(-14, -height * 0.4), base + QPointF(-6 + lean * 0.3, -height * 0.62));
    leaf.quadTo(base + QPointF(-2, -height * 0.3), base);
    p.drawPath(leaf);
    QLinearGradient g(head + QPointF(0, -16), head + QPointF(0, 6));
    g.setColorAt(0, Shade(colour, 1.3));
    g.setColorAt(1, Shade(colour, 0.78));
    p.setPen(QPen(Shade(colour, 0.6), 0.8));
    p.setBrush(g);
    QPainterPath cup;
    // Three points with two dips between them form the rim, 18 wide. The two curves then bulge out
    // and meet at head, where the stem ends.
    cup.moveTo(head + QPointF(-9, -14));
    cup.lineTo(head + QPointF(-4.5, -8));
    cup.lineTo(head + QPointF(0, -16));
    cup.lineTo(head + QPointF(4.5, -8));
    cup.lineTo(head + QPointF(9, -14));
    cup.cubicTo(head + QPointF(10, -2), head + QPointF(5, 3), head);
    cup.cubicTo(head + QPointF(-5, 3), head + QPointF(-10, -2), head + QPointF(-9, -14));
    p.drawPath(cup);
    p.restore();
}

// Paints string, knot and body in that order, so each part hides the joint with the one before.
// The string is an S curve that ends 70 below the knot; a negative stringBend mirrors it.
void DrawBalloon(QPainter& p, QPointF centre, double rx, double ry, QColor colour, double stringBend) {
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(110, 110, 120), 1));
    QPainterPath string;
    const QPointF knot = centre + QPointF(0, ry + 4);
    string.moveTo(knot);
    string.cubicTo(knot + QPointF(stringBend, 20), knot + QPointF(-stringBend, 40),
                   knot + QPointF(stringBend * 0.5, 70));
    p.drawPath(string);
    p.setPen(QPen(Shade(colour, 0.6), 1));
    p.setBrush(Shade(colour, 0.85));
    p.drawPolygon(
        QPolygonF({centre + QPointF(0, ry - 1), centre + QPointF(-4, ry + 5), centre + QPointF(4, ry + 5)}));
    // The focal point is moved up and left of the centre, so the brightest spot sits there and the
    // colour darkens towards the opposite rim.
    QRadialGradient g(centre, std::max(rx, ry), centre - QPointF(rx * 0.35, ry * 0.4));
    g.setColorAt(0, Shade(colour, 1.45));
    g.setColorAt(0.6, colour);
    g.setColorAt(1, Shade(colour, 0.7));
    p.setBrush(g);
    p.drawEllipse(centre, rx, ry);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(centre + QPointF(-rx * 0.42, -ry * 0.45), rx * 0.16, ry * 0.24);
    p.restore();
}

// The snow at the bottom, the icicles and the last four flakes are painted after the window is
// cleared, so they overlap the photo.
QImage Winter() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    QLinearGradient sky(0, 0, kW, kH);
    sky.setColorAt(0, QColor(208, 232, 252));
    sky.setColorAt(1, QColor(120, 170, 222));
    p.fillRect(kArea, sky);
    Random random(81);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 30; ++i) {
        const QPointF c(random.range(0, kW), random.range(0, kH));
        const double r = random.range(6, 20);
        QRadialGradient glow(c, r);
        glow.setColorAt(0, QColor(255, 255, 255, 90));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        p.drawEllipse(c, r, r);
    }
    const QRectF window(24, 24, kW - 48, kH - 48);
    for (int i = 0; i < 46; ++i) {
        QPointF c(random.range(4, kW - 4), random.range(4, kH - 4));
        // Flakes deeper than 10 inside the window would be erased anyway. A skipped flake is not
        // replaced, so fewer than 46 may appear; one centred near the edge is cut by the window.
        if (window.adjusted(10, 10, -10, -10).contains(c)) continue;
        DrawSnowflake(p, c, random.range(4, 11), random.range(0, 60),
                      QColor(255, 255, 255, random.between(190, 255)));
    }
    // The outline is centred on the window's edge, so clearing the window removes its inner half
    // and about 1.5 of the 3 units remain.
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(window, 14, 14);
    QPainterPath hole;
    hole.addRoundedRect(window, 14, 14);
    // Clear sets the covered pixels to fully transparent whatever colour is given. SourceOver must
    // come back afterwards, or the snow and the icicles would erase instead of paint.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(hole, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Snow lies on the bottom edge and icicles hang from the top one, over the photo.
    QPainterPath drift;
    drift.moveTo(0, kH);
    drift.lineTo(0, kH - 40);
    // The last pass starts at kW and runs on to 360, so the snow's slanted closing side falls
    // outside the picture. A peak is a control point and not on the curve: with a start of 200, a
    // peak of 188 and an end of 206, the top is at about 195.
    for (double x = 0; x <= kW; x += 40) {
        const double peak = kH - 30 - random.range(0, 22);
        drift.quadTo(x + 20, peak, x + 40, kH - 34 + random.range(-4, 6));
    }
    drift.lineTo(kW, kH);
    drift.closeSubpath();
    QLinearGradient snow(0, kH - 60, 0, kH);
    snow.setColorAt(0, QColor(255, 255, 255));
    snow.setColorAt(1, QColor(214, 230, 248));
    p.setPen(QPen(QColor(176, 204, 236), 1.2));
    p.setBrush(snow);
    p.drawPath(drift);
    QPainterPath cap;
    cap.moveTo(window.left() - 4, window.top() - 3);
    // Each icicle is 5 wide and the step is at least 7, so they do not overlap. Starts stay left
    // of 290, so the last icicle ends before the cap's right end at 300.
    for (double x = window.left() + 6; x < window.right() - 6; x += random.range(7, 13)) {
        const double len = random.range(5, 19);
        cap.lineTo(x, window.top() + 3);
        cap.lineTo(x + 2.5, window.top() + 3 + len);
        cap.lineTo(x + 5, window.top() + 3);
    }
    cap.lineTo(window.right() + 4, window.top() - 3);
    cap.closeSubpath();
    // The 22 matches the longest icicle, 3 + 19, so the gradient ends at its tip.
    QLinearGradient ice(0, window.top(), 0, window.top() + 22);
    ice.setColorAt(0, QColor(255, 255, 255));
    ice.setColorAt(1, QColor(186, 220, 250));
    p.setPen(QPen(QColor(160, 196, 232), 0.8));
    p.setBrush(ice);
    p.drawPath(cap);
    for (int i = 0; i < 4; ++i)
        DrawSnowflake(p, QPointF(30 + i * 86 + random.range(0, 20), kH - 16 + random.range(-4, 4)),
                      random.range(6, 9), random.range(0, 60), QColor(150, 190, 232));
    return Keyed(canvas, QColor(255, 0, 255));
}

// The leaves go on after the window is cleared, so they reach over its edge into the photo.
QImage Autumn() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    QLinearGradient base(0, 0, kW, kH);
    base.setColorAt(0, QColor(252, 238, 206));
    base.setColorAt(1, QColor(236, 198, 146));
    p.fillRect(kArea, base);
    const QRectF window(30, 28, kW - 60, kH - 56);
    p.setPen(QPen(QColor(150, 92, 40), 2));
    // The line is 2 wide and lies 3 outside the window, so clearing the window leaves it whole.
    p.drawRoundedRect(window.adjusted(-3, -3, 3, 3), 9, 9);
    QPainterPath hole;
    hole.addRoundedRect(window, 8, 8);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(hole, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor colours[] = {QColor(198, 52, 28), QColor(228, 116, 28), QColor(236, 178, 44),
                              QColor(168, 86, 36), QColor(210, 84, 30),  QColor(150, 44, 32)};
    Random random(91);
    const double perimeter = 2 * (window.width() + window.height());
    for (int i = 0; i < 50; ++i) {
        // Along the window edge, pushed mostly outwards so the photo keeps its middle.
        double s = random.range(0, perimeter);
        // s is a distance along the window's edge, clockwise from the top left corner. Each test
        // that fails has already taken its side off s. With s = 500 the top leaves 240 and the
        // right side leaves 56, so the leaf goes on the bottom edge at x = 290 - 56 = 234. A
        // positive out points away from the photo.
        QPointF at;
        const double out = random.range(-8, 20);
        if (s < window.width())
            at = QPointF(window.left() + s, window.top() - out);
        else if ((s -= window.width()) < window.height())
            at = QPointF(window.right() + out, window.top() + s);
        else if ((s -= window.height()) < window.width())
            at = QPointF(window.right() - s, window.bottom() + out);
        else
            at = QPointF(window.left() - out, window.bottom() - (s - window.width()));
        // The bounds 0 and 5 are the first and last index of colours; change them together with
        // the array.
        DrawLeaf(p, at, random.range(11, 19), random.range(0, 360), colours[random.between(0, 5)],
                 random.chance(0.55));
    }
    // Larger maple leaves go on last, three to a corner, so they lie over the scattered ones.
    for (QPointF corner : {window.topLeft(), window.topRight(), window.bottomLeft(), window.bottomRight()})
        for (int i = 0; i < 3; ++i)
            DrawLeaf(p, corner + QPointF(random.range(-10, 10), random.range(-10, 10)), random.range(15, 21),
                     random.range(0, 360), colours[random.between(0, 5)], true);
    return Keyed(canvas, QColor(0, 0, 255));
}

QImage Spring() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    QLinearGradient base(0, 0, 0, kH);
    base.setColorAt(0, QColor(226, 244, 252));
    base.setColorAt(1, QColor(206, 236, 190));
    p.fillRect(kArea, base);
    Random random(101);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QPointF(random.range(0, kW), random.range(0, kH)), 1.4, 1.4);
    }
    const QRectF window(26, 22, kW - 52, kH - 56);
    p.setPen(QPen(QColor(120, 180, 100), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(window.adjusted(-2, -2, 2, 2), 20, 20);
    QPainterPath hole;
    hole.addRoundedRect(window, 18, 18);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(hole, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Grass along the bottom, then tulips growing out of it.
    for (double x = -4; x < kW + 4; x += 3.2) {
        const double h = random.range(14, 34);
        const double bend = random.range(-8, 8);
        QPainterPath blade;
        blade.moveTo(x - 2.2, kH);
        blade.quadTo(x, kH - h * 0.6, x + bend, kH - h);
        blade.quadTo(x + 0.6, kH - h * 0.5, x + 2.2, kH);
        blade.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Mix(QColor(58, 132, 50), QColor(130, 196, 80), random.uniform()));
        p.drawPath(blade);
    }
    const QColor tulips[] = {QColor(226, 40, 60), QColor(246, 120, 170), QColor(250, 196, 40),
                             QColor(240, 110, 40), QColor(176, 70, 190)};
    int colour = 0;
    // The feet are 2 below the picture, so the stem ends do not show. Even the shortest tulip,
    // with its head at 208 and its tip at 192, rises above the window's lower edge. Colours are
    // taken in turn, so neighbours differ.
    for (double x = 14; x < kW; x += random.range(20, 30))
        DrawTulip(p, QPointF(x, kH + 2), random.range(34, 58), random.range(-7, 7), tulips[colour++ % 5]);
    // A group of three sits in each upper corner. The test on c.x() sends the second daisy towards
    // the middle of the frame from either side.
    for (QPointF c : {QPointF(22, 20), QPointF(kW - 24, 22)}) {
        DrawDaisy(p, c, 15, QColor(255, 255, 255), QColor(250, 190, 30));
        DrawDaisy(p, c + QPointF(c.x() < kW / 2 ? 24 : -26, -4), 9, QColor(255, 236, 244),
                  QColor(250, 190, 30));
        DrawDaisy(p, c + QPointF(c.x() < kW / 2 ? -2 : 0, 26), 8, QColor(140, 176, 246),
                  QColor(255, 240, 120));
    }
    return Keyed(canvas, QColor(255, 0, 255));
}

// Confetti goes down before the window is cleared, so none is left over the photo, while bunting,
// balloons and greeting come later and stay whole.
QImage Birthday() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    QLinearGradient base(0, 0, 0, kH);
    base.setColorAt(0, QColor(255, 248, 226));
    base.setColorAt(1, QColor(255, 224, 238));
    p.fillRect(kArea, base);
    const QColor party[] = {QColor(236, 64, 122), QColor(60, 150, 236), QColor(250, 196, 40),
                            QColor(90, 190, 100), QColor(160, 90, 220), QColor(250, 120, 50)};
    Random random(111);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 120; ++i) {
        // Saved and restored for each piece, because translate and rotate would otherwise add up
        // from one piece to the next.
        p.save();
        p.translate(random.range(0, kW), random.range(0, kH));
        p.rotate(random.range(0, 180));
        p.setBrush(party[random.between(0, 5)]);
        if (random.chance(0.6))
            p.drawRect(QRectF(-3, -1.3, 6, 2.6));
        else
            p.drawEllipse(QPointF(0, 0), 1.8, 1.8);
        p.restore();
    }
    const QRectF window(30, 40, kW - 60, kH - 82);
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(window, 12, 12);
    QPainterPath hole;
    hole.addRoundedRect(window, 12, 12);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(hole, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Bunting: a sagging cord with pennants.
    QPainterPath cord;
    // The control point at 42 pulls the middle of the cord down to 24. The ends lie 4 outside the
    // picture on both sides. NoBrush is still set from the window outline, so the sag is not
    // filled.
    cord.moveTo(-4, 6);
    cord.quadTo(kW / 2.0, 42, kW + 4, 6);
    p.setPen(QPen(QColor(120, 90, 80), 1.3));
    p.drawPath(cord);
    for (int i = 0; i < 13; ++i) {
        // Each pennant takes the middle 70 percent of its thirteenth of the cord, which leaves
        // gaps between them. Both upper corners are points on the cord, so the pennant tilts with
        // it.
        const double t0 = (i + 0.15) / 13, t1 = (i + 0.85) / 13;
        const QPointF a = cord.pointAtPercent(t0), b = cord.pointAtPercent(t1);
        const QPointF tip = (a + b) / 2 + QPointF(0, 17);
        p.setPen(QPen(Shade(party[i % 6], 0.7), 0.8));
        p.setBrush(party[i % 6]);
        p.drawPolygon(QPolygonF({a, b, tip}));
    }
    // Later balloons lie in front: the second one reaches down to 89 and so covers the top of the
    // first, which starts at 83.
    DrawBalloon(p, QPointF(24, 104), 17, 21, party[0], 6);
    DrawBalloon(p, QPointF(42, 70), 15, 19, party[2], -5);
    DrawBalloon(p, QPointF(kW - 26, 96), 17, 21, party[1], -6);
    DrawBalloon(p, QPointF(kW - 44, 132), 14, 18, party[3], 5);
    // The text box begins at 198, exactly where the window ends. It comes last, so the greeting
    // lies over any balloon string that hangs into it.
    DrawOutlinedText(p, QRectF(0, kH - 42, kW, 40), "Happy Birthday!", 27, QColor(236, 64, 122), Qt::white,
                     3);
    return Keyed(canvas, QColor(0, 255, 0));
}

}  // namespace

// The functions themselves are passed, not finished pictures, so drawing happens when saveFrame
// calls them.
void MakeSeasonalFrames(Library& library) {
    library.saveFrame("frame-winter-snow.png", Winter);
    library.saveFrame("frame-autumn-leaves.png", Autumn);
    library.saveFrame("frame-spring-tulips.png", Spring);
    library.saveFrame("frame-birthday.png", Birthday);
}

}  // namespace art
