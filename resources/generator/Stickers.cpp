// Expression stickers ("funny faces"), designed at the size they are shown and drawn at five times
// it, stating five times a screen's density so they show at that size. The top-left pixel gives
// the see-through colour, so every sticker leaves its corners empty; outlines are dark so the hard
// edges read as cartoon lines.

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "Art.h"
#include "FrameParts.h"

namespace art {

namespace {

// Paints the stickers with QPainter, one function to a picture, and registers them with the
// library for saving. Each function makes its canvas, switches the painter to design units, paints
// from back to front and hands the result to Keyed with one of the two key colours, pure magenta
// or pure green. No sticker paints with either key itself, since such a spot would be taken for
// background. MakeStickers passes the functions uncalled, and main's library.run draws them later
// on several threads, so they work on local objects and constants and share nothing that changes.
const QColor kMagenta(255, 0, 255), kGreen(0, 255, 0);
const QColor kInk(40, 30, 30);

// Widths are in design units. Round joins keep the sharp corners of crowns and stars from growing
// long mitre spikes, which could reach into the corner that has to stay empty.
QPen Outline(double width = 2.5, QColor colour = kInk) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The centre is that of the round belly, not of the whole drop: the tip stands 2.3 radii above it
// and the bottom one radius below. With centre (40, 72) and radius 28 the drop runs from y 7.6 to
// y 100, so a caller must leave far more room above than below.
QPainterPath Drop(QPointF centre, double radius) {
    QPainterPath drop;
    drop.moveTo(centre.x(), centre.y() - radius * 2.3);
    drop.cubicTo(centre.x() + radius * 0.3, centre.y() - radius * 1.5, centre.x() + radius,
                 centre.y() - radius * 0.7, centre.x() + radius, centre.y());
    // Starts at three o'clock, where the first curve ended. Qt counts positive angles
    // anticlockwise, so -180 goes clockwise through the bottom to nine o'clock, where the last
    // curve takes over; +180 would cut across the top instead.
    drop.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0, -180);
    drop.cubicTo(centre.x() - radius, centre.y() - radius * 0.7, centre.x() - radius * 0.3,
                 centre.y() - radius * 1.5, centre.x(), centre.y() - radius * 2.3);
    return drop;
}

// Light comes from the upper left: the gradient's centre and the white glint are both shifted that
// way, in proportion to the radius, so drops of any size look alike. The painter is left with no
// pen and a white brush, so a caller that draws on must set its own.
void DrawDrop(QPainter& p, QPointF centre, double radius) {
    QRadialGradient g(centre - QPointF(radius * 0.3, radius * 0.4), radius * 1.6);
    g.setColorAt(0, QColor(214, 240, 255));
    g.setColorAt(1, QColor(70, 160, 240));
    p.setPen(Outline(2, QColor(30, 90, 170)));
    p.setBrush(g);
    p.drawPath(Drop(centre, radius));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre + QPointF(-radius * 0.4, -radius * 0.35), radius * 0.2, radius * 0.32);
}

// The heart is built round the origin, and its gradient and glint are given in the same local
// coordinates, so they turn with it. The turn is in degrees, positive clockwise. Save and restore
// keep the moved axes from reaching the next heart.
void DrawShinyHeart(QPainter& p, QPointF centre, double width, double turn, QColor colour) {
    p.save();
    // Moving before turning makes the heart spin about its own centre; the other way round, the
    // centre itself would swing about the canvas corner.
    p.translate(centre);
    p.rotate(turn);
    QRadialGradient g(QPointF(-width * 0.15, -width * 0.2), width * 0.7);
    g.setColorAt(0, Shade(colour, 1.45));
    g.setColorAt(1, Shade(colour, 0.8));
    p.setPen(Outline(2.5, Shade(colour, 0.4)));
    p.setBrush(g);
    p.drawPath(HeartPath(QPointF(0, 0), width));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawEllipse(QPointF(-width * 0.22, -width * 0.2), width * 0.08, width * 0.13);
    p.restore();
}

QImage Sunglasses() {
    QImage c = Canvas(160, 72, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    p.setPen(Outline(5));
    // The bar goes down first and the lenses cover most of it. They span 8 to 76 and 84 to 152, so
    // it stays visible as the bridge in the gap of 8 and as a stub at either side.
    p.drawLine(QPointF(4, 20), QPointF(156, 20));
    for (double x : {42.0, 118.0}) {
        QPainterPath lens;
        lens.moveTo(x - 34, 16);
        lens.lineTo(x + 34, 16);
        lens.cubicTo(x + 34, 44, x + 26, 60, x, 60);
        lens.cubicTo(x - 26, 60, x - 34, 44, x - 34, 16);
        QLinearGradient g(0, 16, 0, 60);
        g.setColorAt(0, QColor(70, 76, 100));
        g.setColorAt(1, QColor(16, 16, 24));
        p.setPen(Outline(3.5, QColor(10, 10, 14)));
        p.setBrush(g);
        p.drawPath(lens);
        p.setPen(QPen(QColor(255, 255, 255, 220), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - 20, 26), QPointF(x - 10, 40));
        p.setPen(QPen(QColor(255, 255, 255, 160), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - 10, 25), QPointF(x - 4, 33));
    }
    return Keyed(c, kMagenta);
}

QImage RoundGlasses() {
    QImage c = Canvas(160, 72, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    // Nothing sets a brush after this, so the rings stay hollow: the key colour remains inside
    // them and the wearer's eyes show through. A filled brush would turn the lenses solid.
    p.setBrush(Qt::NoBrush);
    QPainterPath bridge;
    // The bridge ends at x 66 and 94, beneath the rings drawn later: their centre line has radius
    // 26 and the pen is 7 wide, so the left ring covers 61.5 to 68.5 at its inner side.
    bridge.moveTo(66, 34);
    bridge.quadTo(80, 22, 94, 34);
    p.setPen(Outline(4, QColor(90, 50, 24)));
    p.drawPath(bridge);
    p.drawLine(QPointF(10, 30), QPointF(3, 26));
    p.drawLine(QPointF(150, 30), QPointF(157, 26));
    for (double x : {39.0, 121.0}) {
        // The first and last stops have the same colour; otherwise a hard seam would show where
        // the sweep round the ring closes.
        QConicalGradient tortoise(QPointF(x, 38), 30);
        tortoise.setColorAt(0, QColor(150, 84, 34));
        tortoise.setColorAt(0.3, QColor(80, 40, 18));
        tortoise.setColorAt(0.55, QColor(170, 104, 44));
        tortoise.setColorAt(0.8, QColor(70, 36, 16));
        tortoise.setColorAt(1, QColor(150, 84, 34));
        p.setPen(QPen(QBrush(tortoise), 7));
        p.drawEllipse(QPointF(x, 38), 26, 26);
        p.setPen(QPen(QColor(255, 255, 255, 230), 2.5, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: this glint
        // runs from 100 to 150 degrees, the upper left of the lens.
        p.drawArc(QRectF(x - 17, 21, 34, 34), 100 * 16, 50 * 16);
    }
    return Keyed(c, kGreen);
}

QImage Moustache() {
    QImage c = Canvas(160, 80, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    // Only the right half is designed, with its straight edge on x = 0, so that a mirror about
    // that axis gives the left half.
    QPainterPath half;
    half.moveTo(0, -8);
    half.cubicTo(14, -22, 34, -15, 46, -4);
    half.cubicTo(54, 3, 62, 3, 66, -6);
    half.cubicTo(64, 10, 48, 17, 30, 15);
    half.cubicTo(16, 13, 6, 7, 0, 5);
    half.closeSubpath();
    QPainterPath curl;
    curl.moveTo(64, -4);
    curl.cubicTo(74, -12, 72, -24, 62, -22);
    // Uniting the halves dissolves their common edge. Added as two separate shapes, they would get
    // an outline down the middle of the lip.
    QPainterPath both = half.united(QTransform(-1, 0, 0, 1, 0, 0).map(half));
    both.translate(80, 44);
    QLinearGradient g(0, 24, 0, 62);
    g.setColorAt(0, QColor(110, 66, 36));
    g.setColorAt(1, QColor(52, 28, 16));
    p.setPen(Outline(2.5, QColor(30, 16, 10)));
    p.setBrush(g);
    p.drawPath(both);
    p.setBrush(Qt::NoBrush);
    for (double side : {1.0, -1.0}) {
        // Mirrors and moves in one step: the curl's start (64, -4) lands on (144, 40) for side 1
        // and on (16, 40) for side -1. The offset has to match the translate above or the curls
        // part from the body.
        QPainterPath tip = QTransform(side, 0, 0, 1, 80, 44).map(curl);
        // The same curve is stroked twice, 7 wide in dark and then 3.5 wide in brown, which leaves
        // a dark rim of 1.75 along both edges.
        p.setPen(QPen(QColor(30, 16, 10), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(tip);
        p.setPen(QPen(QColor(80, 46, 26), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(tip);
    }
    p.setPen(QPen(QColor(150, 100, 60), 1.2, Qt::SolidLine, Qt::RoundCap));
    // Pairs of hairs walk outward from the middle, starting at x 88 and 72 and ending at 132 and
    // 28. Their length follows the taper of the shape: 8.8 high at i = 0, 10 at i = 4 and 4.8 at i
    // = 8.
    for (int i = 0; i < 9; ++i) {
        for (double side : {1.0, -1.0}) {
            const double x = 80 + side * (8 + i * 5.5);
            p.drawLine(QPointF(x, 38 + std::abs(i - 4) * 0.8), QPointF(x + side * 4, 50 - i * 0.5));
        }
    }
    return Keyed(c, kMagenta);
}

QImage PartyHat() {
    QImage c = Canvas(128, 144, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    QPainterPath cone;
    cone.moveTo(64, 20);
    cone.lineTo(106, 122);
    cone.quadTo(64, 134, 22, 122);
    cone.closeSubpath();
    // The cone is filled without a pen now and outlined after the stripes; drawn here, the inner
    // half of its line would be painted over.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 236));
    p.drawPath(cone);
    p.save();
    p.setClipPath(cone);
    const QColor stripes[] = {QColor(250, 196, 40), QColor(236, 64, 122)};
    for (int i = 0; i < 8; ++i) {
        // Each band is 12 high and the next starts 24 lower, so the blue beneath shows as a third
        // stripe of equal height. At x = 64 the bands begin near y 7, 31, 55 and so on, and the
        // eighth lies below the hat, so the cone is covered throughout.
        QPolygonF band({QPointF(-40, 40 + i * 24), QPointF(180, i * 24 - 30), QPointF(180, i * 24 - 18),
                        QPointF(-40, 52 + i * 24)});
        p.setBrush(stripes[i % 2]);
        p.drawPolygon(band);
    }
    QLinearGradient shade(22, 0, 106, 0);
    shade.setColorAt(0, QColor(255, 255, 255, 70));
    shade.setColorAt(0.5, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 60));
    p.setBrush(shade);
    // The rectangle is in pixels of the enlarged image but is read as design units, so it reaches
    // far past the hat; the clip holds it to the cone.
    p.drawRect(c.rect());
    // Lifts the clip, without which the outline would lose its outer half and the fringe and
    // pompom would be cut off at the cone.
    p.restore();
    p.setPen(Outline(2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cone);
    // Paper fringe round the rim and a pompom on the tip.
    p.setPen(Outline(1.5));
    p.setBrush(QColor(250, 196, 40));
    QPainterPath fringe;
    fringe.moveTo(18, 120);
    // Odd points hang 8 lower, which makes the teeth, and the last term raises the ends so that
    // the row follows the curved rim: i = 0 gives (18, 126.5), i = 7 gives (64.2, 138).
    for (int i = 0; i <= 14; ++i) fringe.lineTo(18 + i * 6.6, 130 + (i % 2 ? 8 : 0) - std::abs(i - 7) * 0.5);
    fringe.lineTo(110, 120);
    fringe.quadTo(64, 132, 18, 120);
    p.drawPath(fringe);
    // Nine outlined tufts stand in a ring about (64, 16); the larger plain disc painted afterwards
    // hides the lines where they overlap in the middle.
    for (int i = 0; i < 9; ++i) {
        const double a = i * 2 * M_PI / 9;
        p.setBrush(QColor(236, 64, 122));
        p.drawEllipse(QPointF(64 + 8 * std::cos(a), 16 + 8 * std::sin(a)), 6, 6);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 130, 170));
    p.drawEllipse(QPointF(64, 16), 8, 8);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(61, 13), 2.5, 2.5);
    return Keyed(c, kMagenta);
}

QImage Crown() {
    QImage c = Canvas(144, 112, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    QPainterPath crown;
    crown.moveTo(18, 98);
    crown.lineTo(14, 36);
    crown.lineTo(44, 64);
    crown.lineTo(72, 22);
    crown.lineTo(100, 64);
    crown.lineTo(130, 36);
    crown.lineTo(126, 98);
    crown.quadTo(72, 106, 18, 98);
    QLinearGradient gold(0, 20, 0, 104);
    gold.setColorAt(0, QColor(255, 236, 140));
    gold.setColorAt(0.55, QColor(236, 176, 40));
    gold.setColorAt(1, QColor(176, 110, 20));
    p.setPen(Outline(2.5, QColor(110, 66, 10)));
    p.setBrush(gold);
    p.drawPath(crown);
    p.setBrush(QColor(250, 210, 90));
    QPainterPath band;
    band.moveTo(18, 80);
    // Both edges of the band bend by the same amount, 18 apart, and the lower one repeats the
    // crown's own bottom curve, so the two outlines fall on each other. Change one and the other
    // must follow.
    band.quadTo(72, 88, 126, 80);
    band.lineTo(126, 98);
    band.quadTo(72, 106, 18, 98);
    band.closeSubpath();
    p.drawPath(band);
    const QColor jewels[] = {QColor(220, 30, 50), QColor(40, 110, 230), QColor(30, 170, 90)};
    for (int i = 0; i < 3; ++i) {
        // The stones sit at x 42, 72 and 102, evenly about the crown's middle line at 72.
        const QPointF at(42 + i * 30, 91);
        QRadialGradient g(at - QPointF(2, 2), 7);
        g.setColorAt(0, Shade(jewels[i], 1.6));
        g.setColorAt(1, Shade(jewels[i], 0.7));
        p.setPen(Outline(1.5, QColor(110, 66, 10)));
        p.setBrush(g);
        p.drawEllipse(at, 7, 6);
    }
    // The balls are centred 4 or 5 above the points of the crown and painted after it, so they
    // cover the sharp ends.
    for (QPointF tip : {QPointF(14, 32), QPointF(72, 17), QPointF(130, 32)}) {
        p.setPen(Outline(1.5, QColor(110, 66, 10)));
        p.setBrush(QColor(255, 230, 120));
        p.drawEllipse(tip, 6.5, 6.5);
    }
    DrawSparkle(p, QPointF(52, 48), 7);
    return Keyed(c, kMagenta);
}

QImage CowboyHat() {
    QImage c = Canvas(160, 104, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    const QColor felt(168, 108, 56);
    QPainterPath crown;
    crown.moveTo(44, 70);
    crown.cubicTo(38, 34, 48, 12, 66, 16);
    crown.quadTo(80, 26, 94, 16);
    crown.cubicTo(112, 12, 122, 34, 116, 70);
    crown.closeSubpath();
    QLinearGradient g(40, 0, 120, 0);
    g.setColorAt(0, Shade(felt, 1.2));
    g.setColorAt(1, Shade(felt, 0.7));
    p.setPen(Outline(2.5, QColor(70, 40, 20)));
    p.setBrush(g);
    p.drawPath(crown);
    p.setBrush(QColor(70, 40, 22));
    QPainterPath band;
    band.moveTo(43, 56);
    band.quadTo(80, 62, 117, 56);
    band.lineTo(116, 68);
    band.quadTo(80, 74, 44, 68);
    band.closeSubpath();
    p.drawPath(band);
    // The brim is painted after crown and band because it hides their lower edges. The brown pen
    // set for the crown still serves here; the buckle is the first part to change it.
    QPainterPath brim;
    brim.moveTo(6, 52);
    brim.cubicTo(20, 78, 50, 84, 80, 84);
    brim.cubicTo(110, 84, 140, 78, 154, 52);
    brim.cubicTo(146, 72, 116, 70, 80, 70);
    brim.cubicTo(44, 70, 14, 72, 6, 52);
    QLinearGradient b(0, 60, 0, 86);
    b.setColorAt(0, Shade(felt, 1.1));
    b.setColorAt(1, Shade(felt, 0.65));
    p.setBrush(b);
    p.drawPath(brim);
    p.setPen(Outline(1.5, QColor(90, 90, 96)));
    p.setBrush(QColor(220, 222, 230));
    p.drawRoundedRect(QRectF(74, 59, 12, 10), 2, 2);
    return Keyed(c, kGreen);
}

QImage Hearts() {
    QImage c = Canvas(128, 112, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    // The big heart comes first, so that the small ones lie in front wherever they meet it.
    DrawShinyHeart(p, QPointF(58, 64), 78, -8, QColor(226, 30, 60));
    DrawShinyHeart(p, QPointF(104, 28), 34, 16, QColor(250, 100, 150));
    DrawShinyHeart(p, QPointF(22, 24), 22, -18, QColor(250, 130, 170));
    return Keyed(c, kGreen);
}

QImage StarEyes() {
    QImage c = Canvas(160, 80, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    // The two centres add up to 160, the canvas width, which keeps the pair symmetrical. Pen and
    // brush are set afresh in each round because the glint leaves them changed.
    for (double x : {42.0, 118.0}) {
        const QPainterPath star = StarPath(QPointF(x, 42), 36, 16, 5);
        QRadialGradient g(QPointF(x - 6, 36), 36);
        g.setColorAt(0, QColor(255, 250, 170));
        g.setColorAt(1, QColor(250, 180, 20));
        p.setPen(Outline(3, QColor(200, 100, 10)));
        p.setBrush(g);
        p.drawPath(star);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x - 7, 36), 3.5, 5);
    }
    return Keyed(c, kMagenta);
}

QImage HeartEyes() {
    QImage c = Canvas(160, 80, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    // Opposite turns make the pair mirror images, with their tops leaning apart.
    DrawShinyHeart(p, QPointF(42, 42), 66, -10, QColor(236, 40, 70));
    DrawShinyHeart(p, QPointF(118, 42), 66, 10, QColor(236, 40, 70));
    return Keyed(c, kGreen);
}

QImage SpeechBubble() {
    QImage c = Canvas(144, 108, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    // The bubble's rectangle ends at y 78 and the point given after it lies below, at y 102; both
    // keep 6 units from the canvas edge. The lettering needs fonts, and with them the application
    // object that main creates.
    DrawSpeechBubble(p, QRectF(6, 6, 132, 72), QPointF(34, 102), "Hi!", 34);
    return Keyed(c, kMagenta);
}

QImage BowTie() {
    QImage c = Canvas(128, 80, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    // One path makes both wings, leaving the middle (64, 40) for the left loop and coming back
    // through it for the right one, so a single fill, clip and outline serve for the two.
    QPainterPath wings;
    wings.moveTo(64, 40);
    wings.cubicTo(44, 22, 24, 8, 10, 14);
    wings.cubicTo(2, 30, 2, 50, 10, 66);
    wings.cubicTo(24, 72, 44, 58, 64, 40);
    wings.cubicTo(84, 58, 104, 72, 118, 66);
    wings.cubicTo(126, 50, 126, 30, 118, 14);
    wings.cubicTo(104, 8, 84, 22, 64, 40);
    QLinearGradient g(0, 8, 0, 72);
    g.setColorAt(0, QColor(240, 60, 70));
    g.setColorAt(1, QColor(160, 16, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(wings);
    p.save();
    p.setClipPath(wings);
    p.setBrush(QColor(255, 255, 255));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) p.drawEllipse(QPointF(6 + x * 13 + (y % 2) * 6.5, 8 + y * 13), 2.6, 2.6);
    p.restore();
    p.setPen(Outline(2.5, QColor(90, 10, 20)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wings);
    QLinearGradient k(0, 28, 0, 54);
    k.setColorAt(0, QColor(230, 50, 60));
    k.setColorAt(1, QColor(140, 12, 26));
    p.setBrush(k);
    // The knot comes last, over the pinched point where the wings meet, and takes its outline from
    // the pen set for them.
    p.drawRoundedRect(QRectF(54, 27, 20, 27), 6, 6);
    return Keyed(c, kGreen);
}

QImage BunnyEars() {
    QImage c = Canvas(144, 144, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    p.setPen(Outline(8, QColor(70, 70, 80)));
    p.setBrush(Qt::NoBrush);
    // Only the upper part of the ellipse is drawn, from 10 to 170 degrees; its lower half would
    // run to y 172 on a canvas 144 high.
    p.drawArc(QRectF(16, 112, 112, 60), 10 * 16, 160 * 16);
    p.setPen(QPen(QColor(236, 236, 244), 5, Qt::SolidLine, Qt::RoundCap));
    // Starts 2 degrees later and ends 2 degrees earlier than the dark arc, so that the rim also
    // shows round the ends.
    p.drawArc(QRectF(16, 112, 112, 60), 12 * 16, 156 * 16);
    for (double side : {-1.0, 1.0}) {
        p.save();
        // The origin moves to the foot of the ear, so the turn tips it outward from there and the
        // foot stays on the hair band. The ear reaches from 108 above this point to 2 below it.
        p.translate(72 + side * 26, 118);
        p.rotate(side * 14);
        QLinearGradient fur(-18, 0, 18, 0);
        fur.setColorAt(0, QColor(255, 255, 255));
        fur.setColorAt(1, QColor(214, 214, 226));
        p.setPen(Outline(2.5, QColor(90, 90, 104)));
        p.setBrush(fur);
        p.drawEllipse(QRectF(-18, -108, 36, 110));
        p.setPen(Qt::NoPen);
        QLinearGradient pink(0, -96, 0, -10);
        pink.setColorAt(0, QColor(255, 196, 212));
        pink.setColorAt(1, QColor(244, 140, 170));
        p.setBrush(pink);
        p.drawEllipse(QRectF(-9, -94, 18, 84));
        p.restore();
    }
    return Keyed(c, kGreen);
}

QImage ClownNose() {
    QImage c = Canvas(96, 96, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    // Both the centre and the focal point lie up and left of the ball's middle at (48, 48), which
    // throws the dark end of the gradient to the lower right. The focal point must stay within the
    // gradient's radius.
    QRadialGradient g(QPointF(38, 36), 46, QPointF(34, 30));
    g.setColorAt(0, QColor(255, 120, 110));
    g.setColorAt(0.5, QColor(230, 20, 30));
    g.setColorAt(1, QColor(130, 0, 10));
    p.setPen(Outline(2.5, QColor(90, 0, 10)));
    p.setBrush(g);
    p.drawEllipse(QPointF(48, 48), 38, 38);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QPointF(34, 31), 9, 6);
    p.drawEllipse(QPointF(26, 42), 3, 3);
    return Keyed(c, kGreen);
}

QImage Tears() {
    QImage c = Canvas(160, 112, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    // Drops grow as they fall, and each is painted over the rounded bottom of the one above: the
    // second reaches up to y 36.7, while the first ends at 38.
    for (double x : {32.0, 128.0}) {
        DrawDrop(p, QPointF(x, 30), 8);
        DrawDrop(p, QPointF(x + 2, 62), 11);
        DrawDrop(p, QPointF(x - 1, 96), 13);
    }
    return Keyed(c, kMagenta);
}

QImage SweatDrop() {
    QImage c = Canvas(80, 112, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    DrawDrop(p, QPointF(40, 72), 28);
    return Keyed(c, kMagenta);
}

QImage Blush() {
    QImage c = Canvas(160, 64, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    for (double x : {36.0, 124.0}) {
        // Both stops are opaque, so the cheek ends in a hard pink rim. The paler centre fades
        // fully towards the sides, 28 away, but only about halfway by the top and bottom, 16 away.
        QRadialGradient g(QPointF(x, 32), 28);
        g.setColorAt(0, QColor(255, 150, 170));
        g.setColorAt(1, QColor(250, 110, 140));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(x, 32), 28, 16);
        p.setPen(QPen(QColor(220, 60, 100), 2.5, Qt::SolidLine, Qt::RoundCap));
        for (int i = -1; i <= 1; ++i) p.drawLine(QPointF(x + i * 12 - 4, 40), QPointF(x + i * 12 + 4, 24));
    }
    return Keyed(c, kGreen);
}

QImage AngerMark() {
    QImage c = Canvas(96, 96, kStickerScale);
    QPainter p(&c);
    DesignUnits(p, kStickerScale);
    QPainterPath marks;
    for (int q = 0; q < 4; ++q) {
        QTransform t;
        // QTransform applies the later call first: a point is turned about the origin and then
        // moved to the canvas centre. The vein's start (8, -34) lands on (56, 14) for q = 0 and on
        // (82, 56) for q = 1.
        t.translate(48, 48);
        t.rotate(q * 90);
        QPainterPath vein;
        vein.moveTo(8, -34);
        vein.quadTo(8, -8, 34, -8);
        marks.addPath(t.map(vein));
    }
    p.setBrush(Qt::NoBrush);
    // All four veins share one path, so that the whole dark layer lies beneath the whole red one;
    // widths of 14 and 8 leave a rim of 3.
    p.setPen(QPen(QColor(110, 0, 10), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(marks);
    p.setPen(QPen(QColor(236, 36, 46), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(marks);
    return Keyed(c, kMagenta);
}

}  // namespace

// Hands over the functions themselves, not finished pictures, so this returns before anything is
// drawn. A new sticker needs a line here, and its function must be fit to run beside the others on
// another thread.
void MakeStickers(Library& library) {
    library.savePng("Expression", "expression-sunglasses.png", Sunglasses, kStickerDpi);
    library.savePng("Expression", "expression-round-glasses.png", RoundGlasses, kStickerDpi);
    library.savePng("Expression", "expression-moustache.png", Moustache, kStickerDpi);
    library.savePng("Expression", "expression-party-hat.png", PartyHat, kStickerDpi);
    library.savePng("Expression", "expression-crown.png", Crown, kStickerDpi);
    library.savePng("Expression", "expression-cowboy-hat.png", CowboyHat, kStickerDpi);
    library.savePng("Expression", "expression-hearts.png", Hearts, kStickerDpi);
    library.savePng("Expression", "expression-star-eyes.png", StarEyes, kStickerDpi);
    library.savePng("Expression", "expression-heart-eyes.png", HeartEyes, kStickerDpi);
    library.savePng("Expression", "expression-speech-bubble.png", SpeechBubble, kStickerDpi);
    library.savePng("Expression", "expression-bow-tie.png", BowTie, kStickerDpi);
    library.savePng("Expression", "expression-bunny-ears.png", BunnyEars, kStickerDpi);
    library.savePng("Expression", "expression-clown-nose.png", ClownNose, kStickerDpi);
    library.savePng("Expression", "expression-tears.png", Tears, kStickerDpi);
    library.savePng("Expression", "expression-sweat-drop.png", SweatDrop, kStickerDpi);
    library.savePng("Expression", "expression-blush.png", Blush, kStickerDpi);
    library.savePng("Expression", "expression-anger-mark.png", AngerMark, kStickerDpi);
}

}  // namespace art
