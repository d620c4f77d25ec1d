// More painted landscapes: a beach, green hills, desert dunes.

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "Scenes.h"

namespace art {

namespace {

// Paints three 800 x 600 landscapes from back to front, so later shapes hide the ones before. Each
// scene seeds its own Random with a fixed number and passes it on to the drawing helpers and at
// last to AddGrain, so a draw added early shifts the values for what follows. A new QImage has
// undefined pixels, so sky, sea and ground together must cover the canvas. Where something has to
// stand on a hill or dune, the scene keeps that ridge's height per column and looks it up when
// placing the object. The painter is ended before the grain goes on.
constexpr double kW = kPhotoW, kH = kPhotoH;

// The trunk is 29 ellipses along a quadratic curve whose control point lies 40 left of the
// midpoint. For the beach palm, root (150, 610) and crown (230, 200) give bend (150, 405), so the
// trunk's middle is at (170, 405), 20 left of the straight line. Fronds come next, then the nuts,
// which cover the point where the fronds meet.
void DrawPalm(QPainter& p, Random& random, QPointF root, QPointF crown) {
    p.save();
    p.setPen(Qt::NoPen);
    const QPointF bend = (root + crown) / 2 + QPointF(-40, 0);
    for (int i = 0; i <= 28; ++i) {
        const double t = i / 28.0;
        const QPointF at = (1 - t) * (1 - t) * root + 2 * t * (1 - t) * bend + t * t * crown;
        const double r = 15 - 7 * t;
        QLinearGradient g(at.x() - r, 0, at.x() + r, 0);
        g.setColorAt(0, QColor(150, 110, 70));
        g.setColorAt(1, QColor(86, 60, 38));
        p.setBrush(g);
        p.drawEllipse(at, r, r * 0.7);
    }
    for (int i = 0; i < 9; ++i) {
        // Steps of 42 degrees run from -170 to 166, and the jitter keeps the spacing uneven. y
        // grows downwards, so negative angles point up.
        const double a = (-170 + i * 42 + random.range(-8, 8)) * M_PI / 180;
        const double len = random.range(120, 170);
        // The 0.6 flattens the fan and len * 0.35 pulls each tip down: at -90 degrees a frond of
        // 150 would end 90 above the crown, but ends 37.5 above it.
        const QPointF end = crown + QPointF(std::cos(a) * len, std::sin(a) * len * 0.6 + len * 0.35);
        const QPointF ctrl = crown + QPointF(std::cos(a) * len * 0.5, std::sin(a) * len * 0.6 - 40);
        QPainterPath frond;
        frond.moveTo(crown);
        frond.quadTo(ctrl, end);
        for (int k = 2; k < 26; ++k) {
            const double t = k / 26.0;
            const QPointF at = frond.pointAtPercent(t);
            // Leaflets are longest half way along, 34 + 6 = 40, and only about 14 long at k = 2,
            // the first pair.
            const double leaf = 34 * std::sin(t * M_PI) + 6;
            for (double side : {-1.0, 1.0}) {
                // Qt measures path angles counter-clockwise, hence the minus before the sine
                // below. The 1.1 radians turn a leaflet about 63 degrees away from the rib, one to
                // each side.
                const double ang = frond.angleAtPercent(t) * M_PI / 180 + side * 1.1;
                p.setPen(QPen(Mix(QColor(40, 110, 40), QColor(90, 170, 60), random.uniform()), 2.2,
                              Qt::SolidLine, Qt::RoundCap));
                p.drawLine(at, at + QPointF(std::cos(ang) * leaf, -std::sin(ang) * leaf + leaf * 0.5));
            }
        }
        // The rib goes over the leaflets to hide their inner ends. Without NoBrush the first frond
        // would be filled with the trunk's gradient, as drawPath fills open paths too.
        p.setPen(QPen(QColor(50, 90, 30), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(frond);
    }
    p.setPen(Qt::NoPen);
    for (QPointF off : {QPointF(-8, 10), QPointF(6, 12), QPointF(-1, 20)}) {
        QRadialGradient g(crown + off - QPointF(3, 3), 10);
        g.setColorAt(0, QColor(140, 100, 50));
        g.setColorAt(1, QColor(70, 46, 22));
        p.setBrush(g);
        p.drawEllipse(crown + off, 8, 8);
    }
    p.restore();
}

}  // namespace

QImage TropicalBeach() {
    QImage image(kPhotoW, kPhotoH, QImage::Format_RGB32);
    Random random(251);
    const double horizon = 250;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    FillSky(p, QRectF(0, 0, kW, horizon), {{0, QColor(40, 136, 224)}, {1, QColor(172, 222, 250)}});
    DrawCloud(p, random, QPointF(560, 110), 180, QColor(255, 255, 255), QColor(210, 220, 236));
    DrawCloud(p, random, QPointF(300, 190), 110, QColor(255, 255, 255), QColor(210, 220, 236));
    // The two sines keep the waterline between 376 and 464. Wet sand, dry sand and foam all take
    // it from here, so they stay aligned.
    auto shoreY = [](double x) { return 420 + 34 * std::sin(x * 0.0065 + 0.8) + 10 * std::sin(x * 0.021); };
    FillSky(p, QRectF(0, horizon, kW, kH - horizon),
            {{0, QColor(18, 96, 164)},
             {0.35, QColor(26, 156, 188)},
             {0.7, QColor(86, 214, 206)},
             {1, QColor(150, 232, 214)}});
    QPainterPath island;
    island.moveTo(560, horizon + 1);
    island.cubicTo(600, horizon - 26, 660, horizon - 30, 720, horizon + 1);
    p.setPen(Qt::NoPen);
    p.fillPath(island, QColor(70, 120, 100));
    // Glints grow with nearness: t is almost 0 at the horizon and 1 at y = 440, taking the width
    // from 0.6 to 2.2 and the alpha from 30 to 90. Those that fall on the beach are covered by the
    // sand painted next.
    for (int i = 0; i < 260; ++i) {
        const double y = random.range(horizon + 3, 440);
        const double t = (y - horizon) / (440 - horizon);
        p.setPen(QPen(QColor(255, 255, 255, int(30 + 60 * t)), 0.6 + t * 1.6));
        const double x = random.range(-20, kW);
        p.drawLine(QPointF(x, y), QPointF(x + 8 + t * random.range(10, 60), y));
    }
    QPainterPath wet, sand;
    wet.moveTo(0, kH);
    sand.moveTo(0, kH);
    // The dry sand starts 10 to 18 below the waterline, which leaves a wet strip of changing
    // width. The step of 4 lands exactly on kW, so both outlines reach the right edge.
    for (double x = 0; x <= kW; x += 4) {
        wet.lineTo(x, shoreY(x));
        sand.lineTo(x, shoreY(x) + 14 + 4 * std::sin(x * 0.05));
    }
    wet.lineTo(kW, kH);
    sand.lineTo(kW, kH);
    p.setPen(Qt::NoPen);
    p.fillPath(wet, QColor(206, 184, 140));
    QLinearGradient dry(0, 420, 0, kH);
    dry.setColorAt(0, QColor(246, 230, 188));
    dry.setColorAt(1, QColor(226, 200, 150));
    p.fillPath(sand, dry);
    p.setBrush(Qt::NoBrush);
    // The strong line lies on the waterline, the faint one 16 out to sea. The offset also shifts
    // the phase of the small ripple, so the two lines are not parallel copies.
    for (double offset : {0.0, -16.0}) {
        QPainterPath foam;
        foam.moveTo(0, shoreY(0) + offset);
        for (double x = 0; x <= kW; x += 4)
            foam.lineTo(x, shoreY(x) + offset + 3 * std::sin(x * 0.09 + offset));
        p.setPen(QPen(QColor(255, 255, 255, offset == 0 ? 230 : 150), offset == 0 ? 4 : 2.5));
        p.drawPath(foam);
    }
    // The root lies 10 below the picture, so the bottom edge cuts the trunk off.
    DrawPalm(p, random, QPointF(150, 610), QPointF(230, 200));
    p.end();
    AddGrain(image, random, 4);
    return image;
}

// Five hills are painted from the farthest to the nearest, each filled down to the bottom edge.
// Poppies, house and cypresses follow once all hills are done, so no hill can cover them.
QImage RollingHills() {
    QImage image(kPhotoW, kPhotoH, QImage::Format_RGB32);
    Random random(261);
    const Noise noise(262);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    FillSky(p, QRectF(0, 0, kW, 340), {{0, QColor(70, 142, 226)}, {1, QColor(206, 232, 250)}});
    DrawCloud(p, random, QPointF(220, 110), 210, QColor(255, 255, 255), QColor(206, 214, 232));
    DrawCloud(p, random, QPointF(610, 160), 150, QColor(255, 255, 255), QColor(206, 214, 232));
    struct Layer {
        double base, amplitude;
        QColor top, bottom;
    };
    const Layer layers[] = {{300, 40, QColor(126, 164, 150), QColor(110, 150, 120)},
                            {340, 50, QColor(120, 170, 90), QColor(90, 140, 60)},
                            {390, 60, QColor(196, 196, 90), QColor(150, 160, 60)},
                            {450, 60, QColor(120, 180, 70), QColor(80, 140, 40)},
                            {530, 50, QColor(100, 160, 50), QColor(60, 110, 30)}};
    // Each ridge is gone after its pass of the loop, so the second hill's heights are copied here
    // for the house and the cypresses.
    std::vector<double> farmRidge;
    for (int i = 0; i < 5; ++i) {
        const Layer& layer = layers[i];
        std::vector<double> ridge(kPhotoW + 1);
        QPainterPath hill;
        hill.moveTo(0, kH);
        for (int x = 0; x <= kPhotoW; ++x) {
            // The i terms move each hill to another part of the noise, so the outlines differ.
            // With a noise value of 0.5 the first hill's ridge is at 300 - 32 + 20 = 288.
            ridge[x] = layer.base - layer.amplitude * noise.fbm(x / 260.0 + i * 3.1, i * 7.0, 3) * 1.6 +
                       layer.amplitude * 0.5;
            hill.lineTo(x, ridge[x]);
        }
        hill.lineTo(kW, kH);
        hill.closeSubpath();
        QLinearGradient g(0, layer.base - layer.amplitude, 0, layer.base + 80);
        g.setColorAt(0, layer.top);
        g.setColorAt(1, layer.bottom);
        p.setPen(Qt::NoPen);
        p.fillPath(hill, g);
        // Furrows follow the hill line on the nearer fields.
        if (i >= 2) {
            // The clip must not reach the next hill, so it is undone by restore, which also brings
            // back NoPen; the poppies below rely on that.
            p.save();
            p.setClipPath(hill);
            p.setPen(QPen(QColor(40, 70, 20, 40), 1.2));
            // The gaps widen downwards, as nearer furrows look farther apart: 8, 14.64, 21.81 and
            // so on.
            for (double d = 8; d < 200; d += 6 + d * 0.08) {
                QPainterPath furrow;
                furrow.moveTo(0, ridge[0] + d);
                for (int x = 8; x <= kPhotoW; x += 8) furrow.lineTo(x, ridge[x] + d);
                p.drawPath(furrow);
            }
            p.restore();
        }
        if (i == 1) farmRidge = ridge;
        if (i == 3) {
            // x stays below kW, so the index is within the ridge's 801 entries. Trees are set 6
            // into the hill, and the nearest hill, painted afterwards, may hide their feet.
            for (double x = 80; x < kW; x += random.range(60, 160))
                DrawRoundTree(p, random, QPointF(x, ridge[int(x)] + 6), random.range(40, 60),
                              QColor(60, 120, 40));
        }
    }
    // Poppies in the nearest field.
    for (int i = 0; i < 260; ++i) {
        // The power below 1 crowds the flowers towards the bottom edge: 0.5 becomes about 0.62, so
        // y is about 569 and the radius about 3.2.
        const double y = 520 + std::pow(random.uniform(), 0.7) * 80;
        const double r = 1 + (y - 520) / 80 * 3.5;
        p.setBrush(random.chance(0.85) ? QColor(220, 40, 30) : QColor(250, 240, 240));
        p.drawEllipse(QPointF(random.range(0, kW), y), r, r * 0.8);
    }
    // A farmhouse with cypresses on the far hill.
    const double fx = 560, fy = farmRidge[560] + 4;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(232, 196, 140));
    p.drawRect(QRectF(fx - 26, fy - 26, 52, 26));
    p.setBrush(QColor(176, 86, 56));
    p.drawPolygon(QPolygonF({QPointF(fx - 30, fy - 25), QPointF(fx + 30, fy - 25), QPointF(fx + 18, fy - 38),
                             QPointF(fx - 18, fy - 38)}));
    p.setBrush(QColor(80, 60, 50));
    for (double wx : {-16.0, -2.0, 12.0}) p.drawRect(QRectF(fx + wx, fy - 18, 5, 7));
    // The trees stand at 470 to 560. The last two, at 545 and 560, are in front of the house,
    // whose walls span 534 to 586.
    for (int i = 0; i < 7; ++i) {
        const double x = 470 + i * 15;
        const double y = farmRidge[int(x)] + 6;
        QLinearGradient g(x - 5, 0, x + 5, 0);
        g.setColorAt(0, QColor(50, 96, 50));
        g.setColorAt(1, QColor(20, 50, 26));
        p.setBrush(g);
        p.drawEllipse(QRectF(x - 4.5, y - 48, 9, 48));
    }
    p.end();
    AddGrain(image, random, 3);
    return image;
}

// The sky fills the whole canvas, so nothing is left undefined wherever the ridges fall. The dune
// rows then go from far to near, with -1 for no snow and true for smooth faces.
QImage DesertDunes() {
    QImage image(kPhotoW, kPhotoH, QImage::Format_RGB32);
    Random random(271);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    FillSky(p, QRectF(0, 0, kW, kH),
            {{0, QColor(60, 130, 214)},
             {0.5, QColor(170, 200, 226)},
             {0.6, QColor(236, 214, 186)},
             {1, QColor(236, 214, 186)}});
    DrawSun(p, QPointF(140, 90), 26, QColor(255, 252, 236), QColor(255, 250, 220, 120), 110);
    // Three rows of dunes, each with a sunny and a shaded face.
    DrawPeaks(p, random, RidgeLine(random, kPhotoW, 250, 330, 0.35), kH,
              {QColor(240, 196, 146), QColor(230, 180, 130), QColor(196, 136, 100), QColor(186, 126, 90)}, -1,
              true);
    // Kept in a variable, unlike the other two ridges, because the caravan needs its heights.
    const std::vector<double> middle = RidgeLine(random, kPhotoW, 330, 420, 0.35);
    DrawPeaks(p, random, middle, kH,
              {QColor(246, 184, 118), QColor(236, 168, 104), QColor(186, 108, 70), QColor(170, 96, 60)}, -1,
              true);
    DrawPeaks(p, random, RidgeLine(random, kPhotoW, 430, 520, 0.3), kH,
              {QColor(252, 178, 104), QColor(240, 160, 90), QColor(176, 92, 52), QColor(160, 80, 44)}, -1,
              true);
    // Wind ripples on the nearest sand.
    for (int i = 0; i < 140; ++i) {
        const double y = random.range(500, kH);
        const double x = random.range(-40, kW);
        QPainterPath ripple;
        ripple.moveTo(x, y);
        // The bend lifts the ripple's middle about 2 above its start.
        ripple.quadTo(x + 30, y - 5, x + 60 + random.range(0, 40), y + 2);
        p.setPen(QPen(QColor(120, 60, 30, 50), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ripple);
    }
    // A caravan on the middle dune.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 40, 30));
    for (int i = 0; i < 4; ++i) {
        const double x = 500 + i * 26;
        // The body's reference point is 4 above the dune and the legs reach 4 below it, so the
        // feet end at the ridge height of column x.
        const QPointF c(x, middle[int(x)] - 4);
        p.drawEllipse(QRectF(c.x() - 9, c.y() - 12, 18, 9));
        p.drawRect(QRectF(c.x() - 7, c.y() - 5, 1.6, 9));
        p.drawRect(QRectF(c.x() + 5, c.y() - 5, 1.6, 9));
        p.drawRect(QRectF(c.x() + 8, c.y() - 16, 2, 8));
        p.drawEllipse(QRectF(c.x() + 8, c.y() - 18, 6, 3.5));
    }
    p.end();
    AddGrain(image, random, 4);
    return image;
}

}  // namespace art
