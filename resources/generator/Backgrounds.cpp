// Soft backgrounds that fill the see-through parts of printed pictures: textiles, paper, wood,
// light and patterns, plus close-up textures from Debian's mate-backgrounds.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "FrameParts.h"

namespace art {

namespace {

// Designed at 722 x 556 and drawn at kBackgroundScale times that.
constexpr int kW = 722, kH = 556;
// Measured in design units, so it covers the canvas only through a painter that is already scaled.
const QRectF kArea(0, 0, kW, kH);
// 722 x 556 at 2.5 gives 1805 x 1390 pixels. Loops over raw pixels and texture sizes use these;
// painter coordinates use kW and kH.
const int kPixelsW = int(std::lround(kW * kBackgroundScale)),
          kPixelsH = int(std::lround(kH * kBackgroundScale));

// Computed pixel by pixel without a painter. Noise is sampled at design coordinates, so a change
// of scale alters the sharpness and not the size of the threads.
QImage Linen() {
    const Noise noise(301);
    QImage image(kPixelsW, kPixelsH, QImage::Format_RGB32);
    const QColor base(232, 222, 202);
    for (int py = 0; py < kPixelsH; ++py) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(py));
        const double y = py / kBackgroundScale;
        for (int px = 0; px < kPixelsW; ++px) {
            const double x = px / kBackgroundScale;
            // Warp and weft threads, each a little uneven along its length, plus slubs.
            const double warp = noise.at(x * 0.7, y / 30.0) - 0.5;
            // The offset of 50 samples another stretch of the same lattice than the warp does.
            const double weft = noise.at(x / 30.0 + 50, y * 0.7) - 0.5;
            // A checkerboard with cells of 2 x 2 design units decides which thread lies on top: x
            // = 3, y = 0 gives 1 + 0, odd, so warp; x = 4, y = 0 gives 2, so weft.
            const double over = ((int(x) / 2 + int(y) / 2) % 2) ? warp : weft;
            const double slub = noise.fbm(x / 90.0, y / 4.0, 2) - 0.5;
            // With noise in [0, 1] the threads add at most 13 and the slubs 7 either way. The same
            // shift goes to all three channels, so the lightness varies and the tint hardly does.
            const int d = int(over * 26 + slub * 14);
            row[px] = qRgb(std::clamp(base.red() + d, 0, 255), std::clamp(base.green() + d, 0, 255),
                           std::clamp(base.blue() + d, 0, 255));
        }
    }
    return image;
}

QImage Paper() {
    QImage image = PaperTexture(kPixelsW, kPixelsH, 311, QColor(248, 242, 226), kBackgroundScale);
    QPainter p(&image);
    DesignUnits(p, kBackgroundScale);
    // One seeded sequence supplies every fibre, so an added or removed draw changes all the fibres
    // after it.
    Random random(312);
    for (int i = 0; i < 180; ++i) {
        const QPointF a(random.range(0, kW), random.range(0, kH));
        QPainterPath fibre;
        fibre.moveTo(a);
        // Both points are offsets from the start: the bend lies within 12 units of it on each axis
        // and the end within 20.
        fibre.quadTo(a + QPointF(random.range(-12, 12), random.range(-12, 12)),
                     a + QPointF(random.range(-20, 20), random.range(-20, 20)));
        p.setPen(QPen(QColor(150, 120, 80, random.between(14, 36)), 0.7));
        p.drawPath(fibre);
    }
    // The radius is about 505 units and the tint starts at 0.6 of it, about 303 from the centre. A
    // corner, 456 away, lies at 0.9 and gets an alpha of about 38; the middle of the top edge, at
    // 0.55, gets none.
    QRadialGradient edge(QPointF(kW / 2.0, kH / 2.0), kW * 0.7);
    edge.setColorAt(0.6, QColor(120, 90, 40, 0));
    edge.setColorAt(1, QColor(120, 90, 40, 50));
    p.fillRect(kArea, edge);
    return image;
}

QImage Bokeh() {
    QImage image(kPixelsW, kPixelsH, QImage::Format_RGB32);
    QPainter p(&image);
    DesignUnits(p, kBackgroundScale);
    QLinearGradient base(0, 0, kW, kH);
    base.setColorAt(0, QColor(36, 18, 60));
    base.setColorAt(0.6, QColor(120, 44, 96));
    base.setColorAt(1, QColor(220, 110, 90));
    // A new QImage is uninitialised, so this opaque fill has to come before the translucent
    // lights.
    p.fillRect(kArea, base);
    Random random(321);
    const QColor lights[] = {QColor(255, 210, 130), QColor(255, 150, 190), QColor(180, 200, 255),
                             QColor(255, 240, 200)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        // Centres may lie up to 40 units outside the canvas, so that some discs are cut by its
        // edge.
        const QPointF c(random.range(-40, kW + 40), random.range(-40, kH + 40));
        const double r = random.range(10, 64);
        QColor core = lights[random.between(0, 3)];
        QRadialGradient g(c, r);
        core.setAlpha(random.between(30, 80));
        QColor rim = core;
        rim.setAlpha(std::min(255, core.alpha() + 40));
        QColor out = core;
        out.setAlpha(0);
        // The disc is even up to 0.86 of its radius, brightens to a rim at 0.95 and fades to
        // nothing at the edge, like an out-of-focus light.
        g.setColorAt(0, core);
        g.setColorAt(0.86, core);
        g.setColorAt(0.95, rim);
        g.setColorAt(1, out);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    return image;
}

QImage WoodPlanks() {
    QImage image(kPixelsW, kPixelsH, QImage::Format_RGB32);
    QPainter p(&image);
    p.scale(kBackgroundScale, kBackgroundScale);
    const int planks = 5;
    const double h = double(kH) / planks;
    for (int i = 0; i < planks; ++i) {
        const double tone = 0.9 + 0.06 * (i % 3);
        // Each plank is 111.2 units high, but its grain is made 2 units higher, so rounding leaves
        // no gap; the next plank covers the excess. The seed changes with i, so no two planks ask
        // for the same grain.
        const QImage grain =
            WoodTexture(kPixelsW, int((h + 2) * kBackgroundScale), 331 + i, Shade(QColor(172, 124, 80), tone),
                        Shade(QColor(218, 176, 128), tone), false, 1.8, kBackgroundScale);
        // The offset is in canvas pixels, unlike the rectangles below: plank 1 starts at 111.2 *
        // 2.5 = 278.
        DrawFullSize(p, grain, QPointF(0, i * h * kBackgroundScale));
        // The dark joint and the light edge under it are drawn after this plank's grain, which
        // would otherwise hide them.
        p.fillRect(QRectF(0, i * h, kW, 2), QColor(70, 44, 26));
        p.fillRect(QRectF(0, i * h + 2, kW, 1.5), QColor(236, 200, 150, 120));
    }
    return image;
}

QImage StarryNight() {
    const Noise noise(341);
    QImage image(kPixelsW, kPixelsH, QImage::Format_RGB32);
    for (int py = 0; py < kPixelsH; ++py) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(py));
        const double y = py / kBackgroundScale;
        for (int px = 0; px < kPixelsW; ++px) {
            const double x = px / kBackgroundScale;
            // A faint diagonal band of the Milky Way over a deep blue gradient.
            const double band = std::exp(-std::pow((x * 0.55 - y + 120) / 130.0, 2));
            // The band is brightest along y = 0.55x + 120 and falls to about 0.37 at 130 units
            // above or below; the noise breaks it into clouds.
            const double glow = band * noise.fbm(x / 60.0, y / 60.0, 4);
            const QColor sky = Mix(QColor(6, 10, 36), QColor(28, 36, 86), double(y) / kH);
            row[px] = Mix(sky, QColor(150, 140, 200), glow * 0.6).rgb();
        }
    }
    // Painting starts once every sky pixel is written, so the stars lie on top.
    QPainter p(&image);
    DesignUnits(p, kBackgroundScale);
    Random random(342);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 900; ++i) {
        // Cubing favours small stars: a draw of 0.5 gives a radius of 0.525, while the largest
        // stay below 2.1.
        const double r = std::pow(random.uniform(), 3) * 1.8 + 0.3;
        p.setBrush(QColor(255, 255, random.between(220, 255), random.between(90, 255)));
        p.drawEllipse(QPointF(random.range(0, kW), random.range(0, kH)), r, r);
    }
    for (int i = 0; i < 12; ++i)
        DrawSparkle(p, QPointF(random.range(0, kW), random.range(0, kH)), random.range(5, 11));
    return image;
}

QImage PastelWaves() {
    QImage image(kPixelsW, kPixelsH, QImage::Format_RGB32);
    QPainter p(&image);
    DesignUnits(p, kBackgroundScale);
    QLinearGradient base(0, 0, 0, kH);
    base.setColorAt(0, QColor(255, 244, 236));
    base.setColorAt(1, QColor(250, 226, 234));
    p.fillRect(kArea, base);
    const QColor colours[] = {QColor(200, 228, 250, 170), QColor(214, 242, 222, 170),
                              QColor(252, 220, 200, 170), QColor(228, 212, 250, 170),
                              QColor(250, 206, 222, 170), QColor(200, 236, 240, 170)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        // Each wave sits 90 units lower than the one before and swings a little wider, and the
        // phase keeps the crests from lining up.
        const double baseY = 60 + i * 90, amplitude = 26 + i * 4, phase = i * 1.3;
        QPainterPath wave;
        wave.moveTo(0, kH);
        for (int x = 0; x <= kW; x += 4)
            wave.lineTo(
                x, baseY + amplitude * std::sin(x * 0.011 + phase) + 10 * std::sin(x * 0.031 + phase * 2));
        wave.lineTo(kW, kH);
        wave.closeSubpath();
        // An alpha of 170 lets the earlier waves show through where a later one overlaps them.
        p.setBrush(colours[i]);
        p.drawPath(wave);
        p.setPen(QPen(QColor(255, 255, 255, 160), 2));
        p.setBrush(Qt::NoBrush);
        QPainterPath crest = wave;
        p.drawPath(crest);
        // Without this reset the next wave's fill would be outlined with the white pen too.
        p.setPen(Qt::NoPen);
    }
    return image;
}

QImage PolkaDots() {
    QImage image(kPixelsW, kPixelsH, QImage::Format_RGB32);
    QPainter p(&image);
    DesignUnits(p, kBackgroundScale);
    p.fillRect(kArea, QColor(204, 232, 236));
    p.setPen(Qt::NoPen);
    const QColor dots[] = {QColor(255, 255, 255), QColor(250, 214, 120), QColor(246, 160, 170)};
    // Rows run to 15 and columns to 20, which puts the last centres at y = 570 and x = 760 or
    // more, past the canvas, so the pattern reaches every edge.
    for (int gy = 0; gy <= kH / 38 + 1; ++gy)
        for (int gx = 0; gx <= kW / 38 + 1; ++gx) {
            // Each row starts two colours further on: row 0 begins 0, 1, 2 and row 1 begins 2, 0,
            // 1.
            p.setBrush(dots[(gx + gy * 2) % 3]);
            // Odd rows move right by 19, half the spacing, which staggers the dots.
            p.drawEllipse(QPointF(gx * 38 + (gy % 2) * 19, gy * 38), 8, 8);
        }
    return image;
}

}  // namespace

// This only queues work; run() may call several drawings at once, so they keep their images,
// painters and random sources local and share only constants.
void MakeBackgrounds(Library& library, const std::string& systemPhotos) {
    library.saveJpeg("Background", "background-linen.jpg", Linen);
    library.saveJpeg("Background", "background-paper.jpg", Paper);
    library.saveJpeg("Background", "background-bokeh.jpg", Bokeh);
    library.saveJpeg("Background", "background-wood-planks.jpg", WoodPlanks);
    library.saveJpeg("Background", "background-starry-night.jpg", StarryNight);
    library.saveJpeg("Background", "background-pastel-waves.jpg", PastelWaves);
    library.saveJpeg("Background", "background-polka-dots.jpg", PolkaDots);
    // Without a photo folder the seven drawn backgrounds are still queued.
    if (systemPhotos.empty()) return;
    library.importJpeg("Background", "background-green-leaf.jpg", systemPhotos + "/Blinds.jpg", kPixelsW,
                       kPixelsH);
    library.importJpeg("Background", "background-meadow.jpg", systemPhotos + "/GreenMeadow.jpg", kPixelsW,
                       kPixelsH);
    library.importJpeg("Background", "background-weathered-wood.jpg", systemPhotos + "/Wood.jpg", kPixelsW,
                       kPixelsH);
}

}  // namespace art
