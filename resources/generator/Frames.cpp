// Classic and shaped frames, designed on the 320 x 240 framing area and drawn at 1800 x 1350; the
// photo shows through every pixel that has exactly the colour of the centre pixel, so each window
// covers the centre.

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "FrameParts.h"

namespace art {

namespace {

// Both sizes are in design units, not pixels. 1800 / 320 and 1350 / 240 both give 5.625, so
// circles stay round when enlarged. They are ints, so a centre has to be written kW / 2.0, while
// kH / 24 below relies on whole-number division.
constexpr int kW = 320, kH = 240;
const QRectF kArea(0, 0, kW, kH);
// Key colours, one passed to Keyed by each frame. Pick one the artwork doesn't contain, because an
// opaque pixel of exactly that colour would show the photo as well.
const QColor kMagenta(255, 0, 255), kGreen(0, 255, 0), kBlue(0, 0, 255), kCyan(0, 255, 255);

// Works from the outside in, then cuts the window. The six band widths 4 + 9 + 4 + 9 + 3 + 3 add
// up to 32, the inset of the window, so a change to one width needs the same change there.
QImage Gilded() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    const QRectF window(32, 32, kW - 64, kH - 64);
    p.fillPath(Outside(kArea.size(), QPainterPath()), QColor(70, 45, 15));
    const QColor gold(212, 160, 60), deep(150, 100, 30);
    DrawMoulding(p, QRectF(0, 0, kW, kH),
                 {{4, deep, {0.55, 0.9, 0.7}},
                  {9, gold, {0.8, 1.35, 1.15, 0.75}},
                  {4, deep, {0.6, 0.45, 0.7}},
                  {9, gold, {0.7, 1.1, 1.4, 1.0, 0.7}},
                  {3, QColor(120, 25, 30), {0.8, 1.0}},
                  {3, gold, {1.3, 0.8}}});
    // Bead run along the middle gold band.
    const QRectF beads(15, 15, kW - 30, kH - 30);
    // The run lies 15 units in, the middle of the third band, which spans 13 to 17. Beads start 8
    // units after the left end and step by 7.5, from 23 to 300.5, so the gap at the right end is
    // smaller. The corner rosettes come afterwards and reach over these ends.
    for (double x = beads.left() + 8; x < beads.right() - 4; x += 7.5)
        for (double y : {beads.top(), beads.bottom()}) DrawBead(p, QPointF(x, y), 2.3, gold);
    // Same spacing down the sides: 23 to 218, which is 27 beads on each side.
    for (double y = beads.top() + 8; y < beads.bottom() - 4; y += 7.5)
        for (double x : {beads.left(), beads.right()}) DrawBead(p, QPointF(x, y), 2.3, gold);
    // Centre 17 plus radius 15 ends at 32, just at the window edge, so the cut below doesn't slice
    // into the rosettes.
    for (QPointF c : {QPointF(17, 17), QPointF(kW - 17, 17), QPointF(17, kH - 17), QPointF(kW - 17, kH - 17)})
        DrawRosette(p, c, 15, gold);
    for (QPointF c : {QPointF(kW / 2.0, 13), QPointF(kW / 2.0, kH - 13)}) DrawRosette(p, c, 9, gold);
    // Clear mode sets the covered pixels to fully transparent whatever colour is given. In the
    // normal mode a transparent fill would change nothing. The cut comes after the artwork so that
    // nothing paints over the window again.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(window, Qt::transparent);
    return Keyed(canvas, kMagenta);
}

// A 26 unit wooden ring plus the 4 unit fillet gives the 30 unit inset of the window. The three
// numbers must change together.
QImage Walnut() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    const int w = canvas.width(), h = canvas.height();
    // Two textures with different seeds are needed because the grain has to follow each side: this
    // one runs horizontally, the next vertically. Both are made at canvas pixel size, with
    // kFrameScale as resolution so the grain keeps its size in design units.
    const QImage along =
        WoodTexture(w, h, 11, QColor(70, 38, 20), QColor(150, 92, 50), false, 1, kFrameScale);
    const QImage across =
        WoodTexture(w, h, 12, QColor(70, 38, 20), QColor(150, 92, 50), true, 1, kFrameScale);
    p.fillPath(Outside(kArea.size(), QPainterPath()), QColor(50, 28, 14));
    // The profile is brightest at its third value of seven, so the crest of the moulding lies
    // nearer the outer edge than the picture.
    DrawTexturedMoulding(p, QRectF(0, 0, kW, kH), 26, along, across, {0.7, 1.15, 1.3, 1.05, 0.85, 0.75, 1.0});
    // Thin gilt fillet between wood and picture.
    DrawMoulding(p, QRectF(26, 26, kW - 52, kH - 52), {{4, QColor(200, 160, 80), {0.7, 1.3, 0.9}}});
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(QRectF(30, 30, kW - 60, kH - 60), Qt::transparent);
    return Keyed(canvas, kGreen);
}

// The paper covers the whole canvas first. The moulding, the shadow and the bevel are then laid
// over it, and the window is cut last.
QImage Passepartout() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    DrawFullSize(p, PaperTexture(canvas.width(), canvas.height(), 21, QColor(246, 243, 236), kFrameScale));
    DrawMoulding(p, QRectF(0, 0, kW, kH), {{7, QColor(38, 38, 42), {0.7, 1.6, 1.1, 0.6}}});
    // Faint shadow of the frame on the mat.
    p.setPen(QPen(QColor(0, 0, 0, 28), 3));
    // A 3 unit pen centred 8.5 units in covers 7 to 10, so the shadow starts right where the 7
    // unit moulding ends.
    p.drawRect(QRectF(8.5, 8.5, kW - 17, kH - 17));
    const QRectF window(46, 40, kW - 92, kH - 80);
    // The bevelled cut of the mat shows its white core, lit from the top left.
    const QRectF cut = window.adjusted(-4, -4, 4, 4);
    // The whole enlarged rectangle is filled, but the later cut removes its middle, so only a 4
    // unit border remains as the bevel.
    p.fillRect(cut, QColor(254, 253, 250));
    // An L-shaped strip for the bottom and right sides of the bevel. It follows the outer corners
    // one way and the window corners back, and since the bevel is 4 units wide on each side, its
    // two ends are cut at 45 degrees like a mitre.
    QPainterPath bottomRight;
    bottomRight.moveTo(cut.bottomLeft());
    bottomRight.lineTo(cut.bottomRight());
    bottomRight.lineTo(cut.topRight());
    bottomRight.lineTo(window.topRight());
    bottomRight.lineTo(window.bottomRight());
    bottomRight.lineTo(window.bottomLeft());
    bottomRight.closeSubpath();
    p.fillPath(bottomRight, QColor(226, 222, 214));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(window, Qt::transparent);
    return Keyed(canvas, kBlue);
}

// The strip is dark with two rows of bright perforations. The picture window lies between them,
// with the edge lettering in the gaps.
QImage FilmStrip() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    QLinearGradient base(0, 0, 0, kH);
    base.setColorAt(0, QColor(28, 24, 22));
    base.setColorAt(0.5, QColor(14, 12, 12));
    base.setColorAt(1, QColor(28, 24, 22));
    p.fillRect(kArea, base);
    p.setPen(Qt::NoPen);
    // Holes are 12 wide and repeat every 22 units from 5 to 313, so the last one runs off the
    // right edge as on a cut strip. The rows span 7 to 21 and 219 to 233, leaving 7 units to the
    // edge both above and below.
    for (double x = 5; x < kW; x += 22) {
        for (double y : {7.0, kH - 21.0}) {
            // Gradient points are in painter coordinates, not relative to the shape, so each row
            // needs its own.
            QLinearGradient lit(0, y, 0, y + 14);
            lit.setColorAt(0, QColor(255, 250, 232));
            lit.setColorAt(1, QColor(226, 218, 196));
            p.setBrush(lit);
            p.drawRoundedRect(QRectF(x, y, 12, 14), 2.5, 2.5);
        }
    }
    QFont font("DejaVu Sans", 7, QFont::Bold);
    // Replaces the point size given above, so the lettering doesn't depend on the dots per inch of
    // the device.
    font.setPixelSize(8);
    p.setFont(font);
    p.setPen(QColor(236, 150, 40));
    // The point is the start of the baseline. At 31 the text stands between the holes, which end
    // at 21, and the window, which starts at 36. The lower baseline at 214 fits between 204 and
    // 219 in the same way.
    p.drawText(QPointF(12, 31), "VT 400");
    p.drawText(QPointF(kW - 58, 31), "\u25B6 17A");
    p.drawText(QPointF(12, kH - 26), "18");
    p.drawText(QPointF(kW - 52, kH - 26), "\u25B6 18A");
    p.setPen(QPen(QColor(60, 52, 48), 1));
    p.setBrush(Qt::NoBrush);
    const QRectF window(14, 36, kW - 28, kH - 72);
    // The 1 unit line is centred 1.5 units outside the window, so it covers 1 to 2 units out and
    // the cut doesn't touch it.
    p.drawRoundedRect(window.adjusted(-1.5, -1.5, 1.5, 1.5), 7, 7);
    QPainterPath hole;
    hole.addRoundedRect(window, 6, 6);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(hole, Qt::transparent);
    return Keyed(canvas, kMagenta);
}

// The window ends at 184 of 240, which leaves the wide lower border for the caption. The tape has
// to follow the cut, because it hangs over the window.
QImage Polaroid() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    DrawFullSize(p, PaperTexture(canvas.width(), canvas.height(), 31, QColor(250, 249, 244), kFrameScale));
    p.setPen(QPen(QColor(214, 210, 200), 2));
    p.drawRect(QRectF(1, 1, kW - 2, kH - 2));
    const QRectF window(20, 16, kW - 40, 168);
    p.setPen(QPen(QColor(196, 192, 182), 3));
    // Half of the 3 unit pen falls inside the window. The cut is therefore inset by 1.5, which
    // keeps the full width of the line.
    p.drawRect(window);
    QFont font("DejaVu Serif", 18);
    font.setItalic(true);
    font.setPixelSize(24);
    p.setFont(font);
    p.setPen(QColor(38, 52, 120));
    // Moving the origin to the middle of the caption first makes the text turn about its own
    // centre. The restore keeps the tilt away from the window and the tape.
    p.save();
    p.translate(kW / 2.0, 214);
    p.rotate(-2.5);
    p.drawText(QRectF(-150, -20, 300, 40), Qt::AlignCenter, "summer memories \u2665");
    p.restore();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(window.adjusted(1.5, 1.5, -1.5, -1.5), Qt::transparent);
    // Without going back to normal painting, the tape would erase the print instead of covering
    // it.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A strip of tape holds the print; it covers the photo a little as real tape would.
    p.save();
    p.translate(kW / 2.0, 12);
    p.rotate(-5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 226, 186, 235));
    QPainterPath tape;
    tape.moveTo(-44, -12);
    // The torn ends: odd points are pulled in by 2.5, so the left edge goes -44, -41.5, -44 and so
    // on in steps of 4 from top to bottom. The second loop climbs the right edge, so the outline
    // doesn't cross itself.
    for (int i = 0; i <= 6; ++i) tape.lineTo(-44 + (i % 2) * 2.5, -12 + i * 4);
    tape.lineTo(44, 12);
    for (int i = 0; i <= 6; ++i) tape.lineTo(44 - (i % 2) * 2.5, 12 - i * 4);
    tape.closeSubpath();
    p.drawPath(tape);
    p.restore();
    return Keyed(canvas, kGreen);
}

// No window is cut here. The middle is simply left unpainted, because the dots stop before they
// reach it.
QImage SoftVignette() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    const QImage paper =
        PaperTexture(canvas.width(), canvas.height(), 41, QColor(253, 249, 241), kFrameScale);
    // The soft edge is made of whole opaque dots that shrink towards the photo, like a printed
    // halftone, since only exact key pixels may be see-through.
    const double inset = 14, radius = 44, fade = 40;
    const double hx = kW / 2.0 - inset, hy = kH / 2.0 - inset;
    // Works on one quarter by symmetry and measures to the rounded corner only where both qx and
    // qy are positive. With hx 146 and hy 106, the centre gives 106, the point (14, 120) on the
    // left edge gives 0 and the canvas corner (0, 0) gives about -38.
    auto depth = [&](QPointF at) {  // distance inside the rounded rectangle, negative outside
        const double qx = std::abs(at.x() - kW / 2.0) - (hx - radius);
        const double qy = std::abs(at.y() - kH / 2.0) - (hy - radius);
        return -(std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius);
    };
    p.setPen(Qt::NoPen);
    // The solid rim and the dots share this paper brush, so the dots look like part of the rim.
    p.setBrush(FullSizeBrush(paper, kFrameScale));
    QPainterPath rim;
    rim.addRoundedRect(QRectF(inset, inset, kW - 2 * inset, kH - 2 * inset), radius, radius);
    p.drawPath(Outside(kArea.size(), rim));
    const double step = 4;
    // Odd rows shift by half a step to pack the dots closely. For gy = -1 the remainder is -1,
    // which still counts as odd, so the pattern holds there too. The extra rows and columns fill
    // the canvas edges.
    for (int gy = -1; gy <= int(kH / step) + 1; ++gy)
        for (int gx = -1; gx <= int(kW / step) + 1; ++gx) {
            const QPointF c(gx * step + (gy % 2 ? step / 2 : 0), gy * step);
            const double t = std::clamp(depth(c) / fade, 0.0, 1.0);
            // At the rim the radius is 3.2 with a spacing of 4, so dots overlap into a closed
            // surface. At a depth of 20 it is 1.6 and they stand apart. Dots of 0.55 or less are
            // dropped, which ends the fade about 33 units in.
            const double r = step * 0.8 * (1 - t);
            if (r > 0.55) p.drawEllipse(c, r, r);
        }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(196, 160, 96), 1.6));
    p.drawRoundedRect(QRectF(5, 5, kW - 10, kH - 10), 10, 10);
    p.setPen(QPen(QColor(196, 160, 96), 0.8));
    p.drawRoundedRect(QRectF(8.5, 8.5, kW - 17, kH - 17), 8, 8);
    p.setPen(Qt::NoPen);
    for (QPointF c :
         {QPointF(17, 17), QPointF(kW - 17, 17), QPointF(17, kH - 17), QPointF(kW - 17, kH - 17)}) {
        p.setBrush(QColor(226, 150, 160));
        // Five petals, 72 degrees apart. Each lies 1 to 7 units from the centre, and the round
        // heart of the flower then covers their inner ends.
        for (int i = 0; i < 5; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 72);
            p.drawEllipse(QRectF(-2.2, -7, 4.4, 6));
            p.restore();
        }
        p.setBrush(QColor(236, 196, 90));
        p.drawEllipse(c, 2.2, 2.2);
    }
    return Keyed(canvas, kMagenta);
}

QImage HeartWindow() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    QLinearGradient base(0, 0, kW, kH);
    base.setColorAt(0, QColor(255, 218, 230));
    base.setColorAt(1, QColor(244, 160, 190));
    p.fillRect(kArea, base);
    // The constant seed makes the scatter repeatable. Adding or removing a random call changes the
    // hearts that follow it.
    Random random(51);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const QPointF c(random.range(0, kW), random.range(0, kH));
        const double w = random.range(8, 20);
        const QColor colour = random.chance(0.5) ? QColor(255, 255, 255, 120) : QColor(220, 60, 110, 90);
        p.save();
        p.translate(c);
        p.rotate(random.range(-30, 30));
        p.fillPath(HeartPath(QPointF(0, 0), w), colour);
        p.restore();
    }
    // The lace, the outline and the cut all use this one path, which keeps them aligned.
    const QPainterPath window = HeartPath(QPointF(kW / 2.0, 121), 236);
    // Lace: a scalloped white edge with little holes.
    p.setBrush(Qt::white);
    // The circles are centred on the outline, so the cut removes their inner parts and leaves the
    // outer arcs as scallops.
    for (int i = 0; i < 64; ++i) {
        const QPointF at = window.pointAtPercent(i / 64.0);
        p.drawEllipse(at, 7.5, 7.5);
    }
    p.setBrush(QColor(244, 170, 196));
    for (int i = 0; i < 64; ++i) {
        // The half step puts each hole between two scallops. It is then pushed 5 units away from
        // the middle: a point 100 units to the right of it is multiplied by 5 / 100 and moves 5 to
        // the right. The dots are opaque pink, not see-through.
        const QPointF at = window.pointAtPercent((i + 0.5) / 64.0);
        const QPointF mid(kW / 2.0, 121);
        const QPointF out = at + (at - mid) * (5.0 / std::hypot(at.x() - mid.x(), at.y() - mid.y()));
        p.drawEllipse(out, 1.6, 1.6);
    }
    p.setPen(QPen(QColor(214, 60, 110), 2.5));
    p.setBrush(Qt::NoBrush);
    // The cut takes the inner half of this 2.5 unit line, so about 1.25 units stay visible.
    p.drawPath(window);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(window, Qt::transparent);
    return Keyed(canvas, kGreen);
}

QImage OvalCameo() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    DrawFullSize(p, VelvetTexture(canvas.width(), canvas.height(), 61, QColor(118, 20, 44), kFrameScale));
    // Damask: a faint trellis of gold diamonds.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 190, 110, 34));
    // Whole-number division gives 10 rows and 13 columns. The extra ones before and after reach
    // past the edges, so diamonds cut by the border are drawn too.
    for (int gy = -1; gy < kH / 24 + 2; ++gy)
        for (int gx = -1; gx < kW / 24 + 2; ++gx) {
            const QPointF c(gx * 24 + (gy % 2 ? 12 : 0), gy * 24);
            QPolygonF diamond({c + QPointF(0, -6), c + QPointF(4, 0), c + QPointF(0, 6), c + QPointF(-4, 0)});
            p.drawPolygon(diamond);
        }
    const QPointF centre(kW / 2.0, kH / 2.0);
    const double rx = 100, ry = 88;
    DrawGoldRing(p, centre, rx + 7, ry + 7, 11);
    // Pearls sit every 7.5 degrees, 19 units outside the window. At the top they reach 88 + 19 +
    // 3.6 = 110.6 of the 120 units available, so a larger ry soon pushes them off the canvas.
    for (int i = 0; i < 48; ++i) {
        const double a = i * 2 * M_PI / 48;
        DrawPearl(p, QPointF(centre.x() + (rx + 19) * std::cos(a), centre.y() + (ry + 19) * std::sin(a)),
                  3.6);
    }
    for (QPointF c : {QPointF(0, 0), QPointF(kW, 0), QPointF(0, kH), QPointF(kW, kH)})
        DrawCornerScroll(p, c, 46);
    QPainterPath window;
    window.addEllipse(centre, rx, ry);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(window, Qt::transparent);
    return Keyed(canvas, kBlue);
}

QImage StarWindow() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    QLinearGradient sky(0, 0, 0, kH);
    sky.setColorAt(0, QColor(12, 18, 58));
    sky.setColorAt(1, QColor(58, 36, 100));
    p.fillRect(kArea, sky);
    Random random(71);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 260; ++i) {
        p.setBrush(QColor(255, 255, 240, random.between(90, 255)));
        p.drawEllipse(QPointF(random.range(0, kW), random.range(0, kH)), random.range(0.4, 1.2),
                      random.range(0.4, 1.2));
    }
    for (int i = 0; i < 14; ++i)
        DrawSparkle(p, QPointF(random.range(0, kW), random.range(0, kH)), random.range(4, 9));
    // The path is stroked with a 10 unit pen and then cut out, so only the outer 5 units of the
    // gold border survive.
    const QPainterPath window = StarPath(QPointF(kW / 2.0, 128), 120, 54, 5);
    p.setBrush(Qt::NoBrush);
    QLinearGradient gold(0, 0, kW, kH);
    gold.setColorAt(0, QColor(255, 236, 150));
    gold.setColorAt(0.5, QColor(222, 166, 50));
    gold.setColorAt(1, QColor(255, 220, 120));
    p.setPen(QPen(QBrush(gold), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(window);
    p.setPen(QPen(QColor(255, 250, 220), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The larger radii put this highlight about 3.5 units outside the window edge, within the
    // remaining 5 units of gold and clear of the cut.
    p.drawPath(StarPath(QPointF(kW / 2.0, 128), 128, 58, 5));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(window, Qt::transparent);
    return Keyed(canvas, kMagenta);
}

// The window is cut halfway through, because the bubble and the burst overlap it. Both must stay
// off the middle of the canvas, since the centre pixel decides which colour is see-through.
QImage ComicBubble() {
    QImage canvas = Canvas(kW, kH, kFrameScale);
    QPainter p(&canvas);
    DesignUnits(p, kFrameScale);
    p.fillRect(kArea, QColor(255, 214, 40));
    // Printed dots growing towards the corners.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(238, 96, 40));
    for (int gy = 0; gy <= kH / 8 + 1; ++gy)
        for (int gx = 0; gx <= kW / 8 + 1; ++gx) {
            const QPointF c(gx * 8 + (gy % 2 ? 4 : 0), gy * 8);
            // Distance from the centre as a share of the canvas size: 0 in the middle and about
            // 0.71 at a corner, so the dot radius grows from 0.4 to about 2.7.
            const double d = std::hypot((c.x() - kW / 2.0) / kW, (c.y() - kH / 2.0) / kH);
            p.drawEllipse(c, 0.4 + 3.2 * d, 0.4 + 3.2 * d);
        }
    const QRectF window(22, 22, kW - 44, kH - 44);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(window);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(window.adjusted(2, 2, -2, -2), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawSpeechBubble(p, QRectF(6, 6, 138, 64), QPointF(96, 102), "WOW!", 30);
    // Bang burst in the opposite corner.
    const QPointF bang(kW - 46, kH - 40);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    p.setBrush(QColor(228, 36, 40));
    // Two stars with the same centre, 13 points and the same turn, so the smaller yellow one
    // leaves an even red margin.
    p.drawPath(StarPath(bang, 48, 30, 13, -80));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 226, 60));
    p.drawPath(StarPath(bang, 32, 22, 13, -80));
    DrawOutlinedText(p, QRectF(bang.x() - 40, bang.y() - 16, 80, 32), "POW!", 22, QColor(228, 36, 40));
    return Keyed(canvas, kCyan);
}

}  // namespace

// Functions are passed rather than finished images, so the drawing is started by the library. A
// new frame needs a function above and an entry with its own file name here.
void MakeFrames(Library& library) {
    library.saveFrame("frame-gilded.png", Gilded);
    library.saveFrame("frame-walnut.png", Walnut);
    library.saveFrame("frame-passepartout.png", Passepartout);
    library.saveFrame("frame-film-strip.png", FilmStrip);
    library.saveFrame("frame-polaroid.png", Polaroid);
    library.saveFrame("frame-soft-vignette.png", SoftVignette);
    library.saveFrame("frame-heart.png", HeartWindow);
    library.saveFrame("frame-oval-cameo.png", OvalCameo);
    library.saveFrame("frame-star.png", StarWindow);
    library.saveFrame("frame-comic-pow.png", ComicBubble);
}

}  // namespace art
