// The painted landscapes of the photo folder. Each is built in layers from back to front and
// gets a little grain at the end so it reads as a photograph.

#include "Scenes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Floating-point copies of the photo size, so the perspective divisions below keep their
// fractions.
constexpr double kW = kPhotoW, kH = kPhotoH;

// A new QImage holds undefined pixels, so it is filled before anything is painted.
QImage Blank() {
    QImage image(kPhotoW, kPhotoH, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Mirror of everything above the horizon, laid into the water below it.
void DrawReflection(QPainter& p, const QImage& scene, double horizon, double opacity) {
    // Flipping top to bottom puts the row just above the horizon first, so it meets its own
    // reflection at the waterline. The scene has to be a separate copy, because the painter is
    // writing to the image meanwhile.
    const QImage above = scene.copy(0, 0, kPhotoW, int(horizon)).mirrored(false, true);
    p.save();
    // The mirrored part can be taller than the water, and it starts at the horizon; the clip keeps
    // it to the water area.
    p.setClipRect(QRectF(0, horizon, kW, kH - horizon));
    p.setOpacity(opacity);
    p.drawImage(QPointF(0, horizon), above);
    p.restore();
}

// The power 1.4 crowds strokes near the horizon: 0.5 becomes about 0.38. Length and thickness grow
// with t, which gives the water its depth. The pen is left changed, so callers set their own
// before painting on.
void DrawRipples(QPainter& p, Random& random, double horizon, int count, QColor light, QColor dark) {
    for (int i = 0; i < count; ++i) {
        const double t = std::pow(random.uniform(), 1.4);
        const double y = horizon + 2 + t * (kH - horizon);
        const double x = random.range(-20, kW);
        const double len = 6 + t * random.range(20, 90);
        p.setPen(QPen(random.chance(0.5) ? light : dark, 0.6 + t * 1.6));
        p.drawLine(QPointF(x, y), QPointF(x + len, y));
    }
}

// Two curves meeting at the body. The caller's pen gives the colour and thickness, and the brush
// is switched off so the wings aren't filled.
void DrawBird(QPainter& p, QPointF at, double size) {
    QPainterPath bird;
    bird.moveTo(at + QPointF(-size, -size * 0.3));
    bird.quadTo(at + QPointF(-size * 0.4, -size * 0.5), at);
    bird.quadTo(at + QPointF(size * 0.4, -size * 0.5), at + QPointF(size, -size * 0.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bird);
}

}  // namespace

// Sky, clouds, two ranges and a line of pines are finished first, then copied for the reflection.
// Water and the near shore follow, so the shore isn't mirrored.
QImage AlpineLake() {
    QImage image = Blank();
    Random random(201);
    const double horizon = 360;
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        FillSky(p, QRectF(0, 0, kW, horizon),
                {{0, QColor(52, 116, 200)}, {0.65, QColor(140, 190, 236)}, {1, QColor(214, 232, 246)}});
        DrawCloud(p, random, QPointF(190, 120), 230, QColor(255, 255, 255), QColor(196, 208, 228));
        DrawCloud(p, random, QPointF(620, 70), 170, QColor(255, 255, 255), QColor(200, 212, 230));
        // The far range rises to about 100 and carries snow above roughly 196. The nearer one
        // below passes -1 and stays bare.
        DrawPeaks(p, random, RidgeLine(random, kPhotoW, 100, 300, 0.5), horizon,
                  {QColor(150, 166, 198), QColor(176, 194, 220), QColor(82, 92, 128), QColor(118, 134, 166)},
                  196);
        DrawPeaks(p, random, RidgeLine(random, kPhotoW, 276, 340, 0.45), horizon,
                  {QColor(98, 142, 100), QColor(72, 112, 80), QColor(42, 72, 58), QColor(34, 60, 48)}, -1);
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The step is a new random number each time, so the gaps vary. Starting and ending 10 units
    // outside the image avoids a bare margin at the sides.
    for (double x = -10; x < kW + 10; x += random.range(6, 12))
        DrawPine(p, QPointF(x, horizon + random.range(0, 5)), random.range(26, 52), QColor(28, 68, 46));
    // The painter is ended before the image is copied, then started again. Render hints don't
    // survive that, so antialiasing has to be set once more.
    p.end();
    const QImage scene = image.copy();
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // An opaque water colour hides what ran below the horizon, such as the feet of the pines. The
    // reflection at 0.6 then lets some of it through.
    FillSky(p, QRectF(0, horizon, kW, kH - horizon), {{0, QColor(80, 130, 160)}, {1, QColor(18, 48, 68)}});
    DrawReflection(p, scene, horizon, 0.6);
    DrawRipples(p, random, horizon, 500, QColor(255, 255, 255, 46), QColor(0, 20, 40, 50));
    // Shore with rocks and big pines in the front left.
    QPainterPath shore;
    shore.moveTo(0, kH);
    shore.lineTo(0, 470);
    shore.cubicTo(110, 470, 230, 520, 360, kH);
    shore.closeSubpath();
    QLinearGradient ground(0, 470, 0, kH);
    ground.setColorAt(0, QColor(74, 96, 52));
    ground.setColorAt(1, QColor(38, 50, 28));
    p.setPen(Qt::NoPen);
    p.fillPath(shore, ground);
    for (int i = 0; i < 7; ++i) {
        const QPointF c(random.range(150, 320), random.range(545, 590));
        // The light spot of each rock is set up and to the left of its centre, matching the sun
        // side of the mountains.
        QRadialGradient rock(c - QPointF(6, 8), 26);
        rock.setColorAt(0, QColor(170, 168, 160));
        rock.setColorAt(1, QColor(80, 78, 76));
        p.setBrush(rock);
        p.drawEllipse(c, random.range(12, 24), random.range(8, 14));
    }
    DrawPine(p, QPointF(58, 575), 300, QColor(22, 58, 38));
    DrawPine(p, QPointF(140, 590), 210, QColor(26, 64, 42));
    // AddGrain works on the finished image, so the painter is ended first. Grain comes last to lie
    // evenly over each layer.
    p.end();
    AddGrain(image, random, 3);
    return image;
}

// One painter serves the whole picture because nothing is mirrored here; the light on the water is
// drawn stroke by stroke.
QImage SunsetSea() {
    QImage image = Blank();
    Random random(211);
    const double horizon = 380;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    FillSky(p, QRectF(0, 0, kW, horizon),
            {{0, QColor(36, 30, 86)},
             {0.45, QColor(146, 62, 124)},
             {0.8, QColor(244, 122, 82)},
             {1, QColor(255, 198, 112)}});
    // The sun reaches down to 390, past the horizon at 380. The sea is painted afterwards and
    // covers the lower part, so the sun seems to be setting.
    DrawSun(p, QPointF(520, 350), 40, QColor(255, 240, 190), QColor(255, 204, 120, 190), 190);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 16; ++i) {
        const double y = random.range(70, 320);
        const QRectF streak(random.range(-100, kW), y, random.range(140, 340), random.range(7, 16));
        QLinearGradient g(0, streak.top(), 0, streak.bottom());
        // The weight y / 320 runs from about 0.22 to 1, so the colour of a streak depends on how
        // low it hangs.
        const QColor glow = Mix(QColor(120, 60, 130), QColor(255, 160, 110), y / 320);
        g.setColorAt(0, Shade(glow, 0.75));
        g.setColorAt(1, Shade(glow, 1.15));
        p.setBrush(g);
        p.setOpacity(0.85);
        p.drawRoundedRect(streak, streak.height() / 2, streak.height() / 2);
    }
    // The streaks were drawn at 0.85, and the sea must be opaque to hide the sun and its halo
    // below the horizon.
    p.setOpacity(1);
    FillSky(p, QRectF(0, horizon, kW, kH - horizon),
            {{0, QColor(190, 98, 96)}, {0.4, QColor(90, 50, 90)}, {1, QColor(24, 20, 52)}});
    for (int i = 0; i < 900; ++i) {
        const double t = std::pow(random.uniform(), 1.3);
        const double y = horizon + 2 + t * (kH - horizon);
        const double spread = 18 + t * 230;
        // The sum of two random numbers minus 1 favours values near 0, so the glitter is densest
        // right under the sun at x = 520. The path widens from 18 units either side at the horizon
        // to 248 at the front.
        const double x = 520 + (random.uniform() + random.uniform() - 1) * spread;
        p.setPen(QPen(QColor(255, 214, 150, random.between(110, 230)), 0.8 + t * 2));
        p.drawLine(QPointF(x, y), QPointF(x + 4 + t * random.range(6, 36), y));
    }
    DrawRipples(p, random, horizon, 300, QColor(255, 170, 140, 30), QColor(10, 0, 30, 60));
    QPainterPath headland;
    // The land ends one unit below the horizon, so no line of sky or glow shows between it and the
    // sea.
    headland.moveTo(0, horizon + 1);
    headland.lineTo(0, 318);
    headland.cubicTo(60, 312, 120, 340, 180, 350);
    headland.cubicTo(230, 360, 260, 376, 300, horizon + 1);
    headland.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(headland, QColor(44, 26, 52));
    // A sailing boat against the glow.
    const QColor hull(30, 20, 40);
    p.setBrush(hull);
    p.drawPolygon(QPolygonF({QPointF(352, 372), QPointF(404, 372), QPointF(396, 380), QPointF(360, 380)}));
    p.drawPolygon(QPolygonF({QPointF(378, 370), QPointF(378, 312), QPointF(402, 368)}));
    p.drawPolygon(QPolygonF({QPointF(375, 370), QPointF(375, 322), QPointF(356, 368)}));
    // DrawBird has no pen of its own and relies on this one.
    p.setPen(QPen(QColor(40, 24, 50), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i)
        DrawBird(p, QPointF(300 + i * 28 + random.range(-8, 8), 170 + random.range(-20, 20)), 7);
    p.end();
    AddGrain(image, random, 3);
    return image;
}

// The towers stand on the waterline and are built in two rows, far then near. The finished skyline
// is copied and mirrored into the river.
QImage CityDusk() {
    QImage image = Blank();
    Random random(221);
    const double waterline = 470;
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        FillSky(p, QRectF(0, 0, kW, waterline),
                {{0, QColor(14, 20, 58)},
                 {0.5, QColor(70, 50, 122)},
                 {0.82, QColor(222, 112, 112)},
                 {1, QColor(255, 176, 104)}});
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 90; ++i) {
            p.setBrush(QColor(255, 255, 240, random.between(80, 220)));
            p.drawEllipse(QPointF(random.range(0, kW), random.range(0, 200)), 0.9, 0.9);
        }
        DrawSun(p, QPointF(640, 96), 24, QColor(250, 246, 226), QColor(255, 250, 230, 70), 80);
        // Back row of towers, hazy.
        for (double x = -10; x < kW;) {
            const double w = random.range(30, 70), h = random.range(70, 190);
            p.setBrush(QColor(66, 54, 104));
            p.drawRect(QRectF(x, waterline - h, w, h));
            if (random.chance(0.2)) p.drawRect(QRectF(x + w / 2 - 1.5, waterline - h - 30, 3, 30));
            x += w + random.range(0, 6);
        }
        // Front row with lit windows.
        for (double x = -20; x < kW;) {
            const double w = random.range(40, 90);
            // About one tower in seven is a high-rise of 240 to 320; the rest stay at 200 or less.
            const double h = random.chance(0.15) ? random.range(240, 320) : random.range(60, 200);
            const QRectF tower(x, waterline - h, w, h);
            p.setBrush(QColor(24, 22, 44));
            p.drawRect(tower);
            if (random.chance(0.3))
                p.drawPolygon(QPolygonF(
                    {tower.topLeft(), tower.topRight(), QPointF(tower.center().x(), tower.top() - 24)}));
            // Windows are 4 by 5 on a grid of 8 by 9. The limits keep them at least 2 units from
            // the right wall and 3 from the waterline. About a third are lit, and a random number
            // is used for the dark ones too.
            for (double wy = tower.top() + 8; wy < waterline - 8; wy += 9)
                for (double wx = tower.left() + 5; wx < tower.right() - 6; wx += 8)
                    if (random.chance(0.32)) {
                        const QColor lights[] = {QColor(255, 214, 120), QColor(255, 240, 200),
                                                 QColor(200, 226, 255)};
                        p.setBrush(lights[random.between(0, 2)]);
                        p.drawRect(QRectF(wx, wy, 4, 5));
                    }
            x += w + random.range(2, 10);
        }
    }
    // The copy is taken after the painter's block has closed and before the river is painted over
    // the lower part.
    const QImage scene = image.copy();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    FillSky(p, QRectF(0, waterline, kW, kH - waterline), {{0, QColor(60, 40, 80)}, {1, QColor(10, 10, 26)}});
    DrawReflection(p, scene, waterline, 0.45);
    // Warm strokes for city lights on the water, added over the reflection and before the ripples
    // that break them up.
    for (int i = 0; i < 160; ++i) {
        const double x = random.range(0, kW);
        p.setPen(QPen(QColor(255, 210, 140, random.between(40, 110)), random.range(1, 3)));
        const double y = random.range(waterline + 4, kH);
        p.drawLine(QPointF(x, y), QPointF(x + random.range(6, 30), y));
    }
    DrawRipples(p, random, waterline, 300, QColor(255, 200, 180, 28), QColor(0, 0, 10, 70));
    p.end();
    AddGrain(image, random, 3);
    return image;
}

// Painted from the horizon forwards: sky, tree line, windmill, then the tulip rows.
QImage TulipField() {
    QImage image = Blank();
    Random random(231);
    const double horizon = 300;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    FillSky(p, QRectF(0, 0, kW, horizon), {{0, QColor(64, 136, 220)}, {1, QColor(196, 224, 246)}});
    DrawCloud(p, random, QPointF(160, 90), 200, QColor(255, 255, 255), QColor(206, 214, 232));
    DrawCloud(p, random, QPointF(470, 140), 140, QColor(255, 255, 255), QColor(206, 214, 232));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(84, 132, 70));
    // This strip reaches from 290 to 304 and the field starts at 300, so the overlap leaves no gap
    // at the horizon.
    p.drawRect(QRectF(0, horizon - 10, kW, 14));
    for (double x = -10; x < kW; x += random.range(10, 22))
        DrawRoundTree(p, random, QPointF(x, horizon - 4), random.range(18, 34), QColor(60, 110, 60));
    // Windmill on the horizon.
    const QPointF mill(620, horizon - 2);
    p.setBrush(QColor(96, 64, 52));
    p.drawPolygon(QPolygonF(
        {mill + QPointF(-16, 0), mill + QPointF(16, 0), mill + QPointF(10, -78), mill + QPointF(-10, -78)}));
    p.setBrush(QColor(70, 50, 46));
    // Qt counts these angles in sixteenths of a degree, anticlockwise from the right, so 180 * 16
    // gives the upper half of the circle as the cap.
    p.drawChord(QRectF(mill.x() - 13, mill.y() - 92, 26, 26), 0, 180 * 16);
    const QPointF hub = mill + QPointF(0, -80);
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(hub);
        // The sails are 90 degrees apart and the whole cross is turned by 25. Each is drawn
        // pointing down from the hub and turned into place.
        p.rotate(25 + i * 90);
        p.setPen(QPen(QColor(60, 44, 40), 1.5));
        p.setBrush(QColor(236, 226, 206));
        p.drawRect(QRectF(-1, 4, 10, 58));
        p.setPen(QPen(QColor(120, 100, 90), 0.6));
        for (double y = 12; y < 60; y += 7) p.drawLine(QPointF(-1, y), QPointF(9, y));
        p.restore();
    }
    p.setPen(Qt::NoPen);
    // Rows of tulips running to a vanishing point on the horizon.
    const QPointF vanish(400, horizon - 8);
    const QColor rows[] = {QColor(220, 30, 50),  QColor(250, 200, 40), QColor(246, 120, 170),
                           QColor(244, 120, 40), QColor(150, 60, 170), QColor(250, 250, 246)};
    // Follows the straight line from (bottomX, kH) to the vanishing point: at y = kH it returns
    // bottomX, and at the height of the vanishing point it returns 400 for each row.
    auto xAt = [&](double bottomX, double y) {
        return vanish.x() + (bottomX - vanish.x()) * (y - vanish.y()) / (kH - vanish.y());
    };
    p.fillRect(QRectF(0, horizon, kW, kH - horizon), QColor(64, 128, 52));
    // Rows are 80 wide at the bottom and 110 apart, leaving 30 of green between them. Many start
    // far outside the image, but near the horizon they close in and fill the sides. Adding 14
    // keeps the colour index from going negative.
    for (int i = -14; i <= 14; ++i) {
        const double left = 400 + i * 110 - 40, right = 400 + i * 110 + 40;
        const QColor colour = rows[(i + 14) % 6];
        p.setBrush(Shade(colour, 0.85));
        p.drawPolygon(QPolygonF({QPointF(xAt(left, horizon), horizon), QPointF(xAt(right, horizon), horizon),
                                 QPointF(right, kH), QPointF(left, kH)}));
        // t is above 0 even at the horizon, so y grows by more than 1 each time and the loop ends.
        // Blossoms, scatter and spacing all grow with t, and running 6 units past the bottom gives
        // cut-off flowers at the edge.
        for (double y = horizon + 2; y < kH + 6;) {
            const double t = (y - vanish.y()) / (kH - vanish.y());
            const double centre = xAt(400 + i * 110, y);
            for (int k = 0; k < 3; ++k) {
                p.setBrush(Shade(colour, random.range(0.85, 1.2)));
                const double r = 0.8 + 5.5 * t;
                p.drawEllipse(QPointF(centre + random.range(-38, 38) * t, y + random.range(-1, 1) * t * 4), r,
                              r * 1.2);
            }
            y += 1 + 9 * t;
        }
    }
    p.end();
    AddGrain(image, random, 3);
    return image;
}

// Sky, stars and aurora get their own painter. Its block ends before the land is drawn, so the
// additive mode can't reach the mountains and snow.
QImage NorthernLights() {
    QImage image = Blank();
    Random random(241);
    const Noise noise(242);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        FillSky(p, QRectF(0, 0, kW, 430),
                {{0, QColor(4, 8, 26)}, {0.7, QColor(10, 30, 54)}, {1, QColor(22, 58, 72)}});
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 340; ++i) {
            p.setBrush(QColor(255, 255, 255, random.between(60, 230)));
            const double r = random.range(0.4, 1.3);
            p.drawEllipse(QPointF(random.range(0, kW), random.range(0, 420)), r, r);
        }
        // Plus adds colour to what is there, so overlapping bands grow brighter and stars still
        // shine through.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        for (int band = 0; band < 3; ++band) {
            const double phase = random.range(0, 6), phase2 = random.range(0, 6);
            for (double x = 0; x < kW; x += 1.5) {
                const double y =
                    190 + band * 34 + 46 * std::sin(x * 0.007 + phase) + 22 * std::sin(x * 0.021 + phase2);
                // Noise sets the height and the strength of each line. The band number picks a
                // different row of noise for each curtain, and the offset of 40 reads strength
                // from another place than height.
                const double h = 90 + 120 * noise.fbm(x / 70.0, band * 9.0, 3);
                // Squaring widens the contrast between faint and bright parts: 0.5 drops to 0.25.
                // The second and third bands are dimmed to 0.7.
                const double a =
                    std::pow(noise.fbm(x / 30.0, band * 5.0 + 40, 2), 2) * (band == 0 ? 1.0 : 0.7);
                // The gradient runs upwards from the lower edge at y: green at the foot, then
                // violet with zero alpha at the top.
                QLinearGradient g(0, y, 0, y - h);
                g.setColorAt(0, QColor(90, 255, 170, int(170 * a)));
                g.setColorAt(0.45, QColor(50, 200, 150, int(90 * a)));
                g.setColorAt(1, QColor(160, 70, 210, 0));
                p.setPen(QPen(QBrush(g), 1.6));
                p.drawLine(QPointF(x, y), QPointF(x, y - h));
            }
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPeaks(p, random, RidgeLine(random, kPhotoW, 290, 420, 0.5), 460,
              {QColor(58, 76, 110), QColor(36, 48, 76), QColor(20, 28, 48), QColor(16, 22, 40),
               QColor(176, 196, 226), QColor(92, 112, 152)},
              350);
    // The upper edge of the snow field stays above 460, where the mountains end, so their straight
    // base is hidden.
    QPainterPath snow;
    snow.moveTo(0, kH);
    snow.lineTo(0, 450);
    snow.cubicTo(200, 436, 500, 470, kW, 446);
    snow.lineTo(kW, kH);
    snow.closeSubpath();
    QLinearGradient field(0, 440, 0, kH);
    field.setColorAt(0, QColor(150, 176, 206));
    field.setColorAt(1, QColor(70, 92, 132));
    p.setPen(Qt::NoPen);
    p.fillPath(snow, field);
    for (double x = -10; x < kW + 10; x += random.range(8, 16))
        DrawPine(p, QPointF(x, 452 + random.range(-6, 8)), random.range(22, 46), QColor(12, 28, 34));
    // A cabin with a warm window.
    const QRectF cabin(470, 470, 56, 34);
    p.setBrush(QColor(56, 34, 26));
    p.drawRect(cabin);
    p.setBrush(QColor(230, 240, 255));
    p.drawPolygon(QPolygonF({cabin.topLeft() + QPointF(-8, 2), cabin.topRight() + QPointF(8, 2),
                             QPointF(cabin.center().x(), cabin.top() - 22)}));
    // Only the halo of DrawSun is wanted, so the core gets zero alpha and a tiny radius. It is
    // centred on the left window and painted before the panes, which stay crisp on top.
    DrawSun(p, QPointF(486, 486), 0.1, QColor(255, 190, 90, 0), QColor(255, 180, 80, 120), 34);
    p.setBrush(QColor(255, 196, 100));
    p.drawRect(QRectF(478, 480, 14, 11));
    p.drawRect(QRectF(504, 480, 12, 11));
    // The large pines come last because they stand nearest and overlap the snow field and the tree
    // line behind.
    DrawPine(p, QPointF(700, 590), 230, QColor(10, 24, 30));
    DrawPine(p, QPointF(768, 600), 280, QColor(8, 20, 26));
    DrawPine(p, QPointF(30, 596), 190, QColor(10, 24, 30));
    p.end();
    AddGrain(image, random, 3);
    return image;
}

}  // namespace art
