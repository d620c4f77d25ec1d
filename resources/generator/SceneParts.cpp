/*
 * Paints the building blocks of the landscapes: skies, suns, clouds, mountain ranges and trees.
 * Sizes are in the painter's own coordinates, with y growing downwards. RidgeLine turns noise into
 * one height per pixel column, and DrawPeaks fills, shades and snows that line. Pieces that vary
 * take the caller's Random and advance it, so the order of calls in a scene is part of its
 * picture. Pieces that change pen, brush or clip put the painter's state back afterwards.
 */
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "Scenes.h"

namespace art {

// Stop 0 is the top edge of the area and 1 the bottom. The scenes also use it for water.
void FillSky(QPainter& p, const QRectF& area, const std::vector<std::pair<double, QColor>>& stops) {
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    for (const auto& [at, colour] : stops) g.setColorAt(at, colour);
    p.fillRect(area, g);
}

void DrawSun(QPainter& p, QPointF centre, double radius, QColor core, QColor glow, double glowRadius) {
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient halo(centre, glowRadius);
    halo.setColorAt(0, glow);
    // The halo fades to its own colour at zero alpha, so the hue holds while it thins out.
    QColor clear = glow;
    clear.setAlpha(0);
    halo.setColorAt(1, clear);
    p.setBrush(halo);
    p.drawEllipse(centre, glowRadius, glowRadius);
    p.setBrush(core);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// The number of puffs grows with width, 14 for a width of 230, so a new width also changes how
// many random numbers later pieces start after.
void DrawCloud(QPainter& p, Random& random, QPointF centre, double width, QColor lit, QColor shadow) {
    p.save();
    p.setPen(Qt::NoPen);
    const int puffs = 9 + int(width / 40);
    for (int i = 0; i < puffs; ++i) {
        const double t = random.range(-0.5, 0.5);
        // Puffs shrink towards the ends: at t = 0.5 the factor is 0.55, which gives the cloud its
        // domed outline.
        const double r = width * random.range(0.12, 0.22) * (1 - std::abs(t) * 0.9);
        const QPointF c = centre + QPointF(t * width, -r * random.range(0.1, 0.6));
        QRadialGradient g(c - QPointF(0, r * 0.5), r * 1.5);
        g.setColorAt(0, lit);
        g.setColorAt(0.7, Mix(lit, shadow, 0.5));
        g.setColorAt(1, shadow);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    // A flat base, as real fair-weather clouds have.
    QLinearGradient base(0, centre.y() - width * 0.1, 0, centre.y() + width * 0.06);
    base.setColorAt(0, lit);
    base.setColorAt(1, shadow);
    p.setBrush(base);
    p.drawRoundedRect(
        QRectF(centre.x() - width * 0.42, centre.y() - width * 0.08, width * 0.84, width * 0.12),
        width * 0.06, width * 0.06);
    p.restore();
}

std::vector<double> RidgeLine(Random& random, int width, double top, double bottom, double roughness) {
    std::vector<double> ridge = Ridge(random, width, roughness);
    // Turns a height into a y coordinate: 0 gives bottom and 1 gives top. With top 100 and bottom
    // 300, 0.5 becomes 200.
    for (double& v : ridge) v = bottom - v * (bottom - top);
    return ridge;
}

// Fills the range in its lit colours, collects the shaded faces into one path, then paints that
// path clipped to the range. The ridge must not be empty, and a negative snowLine means no snow.
void DrawPeaks(QPainter& p, Random& random, const std::vector<double>& ridge, double baseY,
               const PeakColours& colours, double snowLine, bool smooth) {
    const int width = int(ridge.size());
    QPainterPath range;
    range.moveTo(0, baseY);
    for (int x = 0; x < width; ++x) range.lineTo(x, ridge[x]);
    range.lineTo(width - 1, baseY);
    range.closeSubpath();
    const double top = *std::min_element(ridge.begin(), ridge.end());
    QLinearGradient body(0, top, 0, baseY);
    body.setColorAt(0, colours.lit);
    body.setColorAt(1, colours.litBase);
    p.save();
    p.setPen(Qt::NoPen);
    p.fillPath(range, body);
    // Each summit's right-hand face, away from a sun on the left, lies in shadow down to the
    // next valley.
    const int reach = smooth ? 60 : 28;
    std::vector<int> peaks;
    for (int x = 1; x < width - 1; ++x) {
        // A column is a summit if nothing within reach is higher. Among equal heights, an equal
        // column to the left rules it out, so a flat top counts once, at its first column.
        bool highest = true;
        for (int k = std::max(0, x - reach); k <= std::min(width - 1, x + reach) && highest; ++k)
            highest = ridge[k] > ridge[x] || (ridge[k] == ridge[x] && k >= x);
        if (highest) peaks.push_back(x);
    }
    QPainterPath shadow;
    for (size_t i = 0; i < peaks.size(); ++i) {
        const int peak = peaks[i];
        // The search for the valley ends at the next summit, or at the last column after the final
        // one. Faces less than 3 columns wide are skipped.
        const int end = i + 1 < peaks.size() ? peaks[i + 1] : width - 1;
        int valley = peak;
        for (int x = peak; x <= end; ++x)
            if (ridge[x] > ridge[valley]) valley = x;
        if (valley - peak < 3) continue;
        QPainterPath face;
        face.moveTo(peak, ridge[peak]);
        for (int x = peak + 1; x <= valley; ++x) face.lineTo(x, ridge[x]);
        if (smooth) {
            // Dune slip faces run down to the foot of the dune.
            face.lineTo(valley, baseY);
            face.lineTo(peak + (valley - peak) * 0.9 + 6, baseY);
            face.quadTo(QPointF(peak + (valley - peak) * 0.15, ridge[peak] + (baseY - ridge[peak]) * 0.5),
                        QPointF(peak, ridge[peak]));
        } else {
            // Rock faces close in a jagged line from below the valley back up to the summit.
            const double drop = ridge[valley] - ridge[peak];
            // The foot lies 35 percent of the way back from the valley and below it, but not below
            // baseY. With the summit at (100, 150) and the valley at (160, 200) it is (139, 245),
            // and the way back takes 8 steps.
            const QPointF foot(valley - (valley - peak) * 0.35, std::min(baseY, ridge[valley] + drop * 0.9));
            const int steps = std::max(2, int(std::hypot(foot.x() - peak, foot.y() - ridge[peak]) / 12));
            // The foot itself isn't shifted. Step 0 is left out because closing the path leads to
            // the exact summit.
            for (int s = steps; s > 0; --s) {
                const double t = double(s) / steps;
                face.lineTo(QPointF(peak + (foot.x() - peak) * t + (s == steps ? 0 : random.range(-4, 4)),
                                    ridge[peak] + (foot.y() - ridge[peak]) * t));
            }
        }
        face.closeSubpath();
        shadow.addPath(face);
    }
    QLinearGradient dark(0, top, 0, baseY);
    dark.setColorAt(0, colours.dark);
    dark.setColorAt(1, colours.darkBase);
    // The clip is essential: the snow shape starts at the top of the image and would otherwise
    // cover the sky.
    p.setClipPath(range);
    p.fillPath(shadow, dark);
    if (snowLine >= 0) {
        QPainterPath snow;
        snow.moveTo(0, 0);
        snow.lineTo(width, 0);
        // The lower edge of the snow wanders up to 48 units either side of snowLine. Narrowing the
        // clip to it lets the same shadow path be painted again in the snow's shaded colour.
        for (double x = width; x >= -10; x -= 10)
            snow.lineTo(x, snowLine + random.range(-18, 18) + 30 * std::sin(x * 0.02));
        snow.closeSubpath();
        p.fillPath(snow, colours.snowLit);
        p.setClipPath(snow, Qt::IntersectClip);
        p.fillPath(shadow, colours.snowDark);
    }
    p.restore();
}

// Each tier starts 0.17 of the height above the last but is 0.34 tall, so tiers overlap by half.
// The tip ends at 1.1 times height: 330 for a pine of 300.
void DrawPine(QPainter& p, QPointF base, double height, QColor colour) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Shade(colour, 0.6));
    p.drawRect(QRectF(base.x() - height * 0.025, base.y() - height * 0.12, height * 0.05, height * 0.12));
    const int tiers = 5;
    for (int i = 0; i < tiers; ++i) {
        const double bottom = base.y() - height * (0.08 + 0.17 * i);
        const double half = height * 0.22 * (1 - i * 0.15);
        QLinearGradient g(base.x() - half, 0, base.x() + half, 0);
        g.setColorAt(0, Shade(colour, 1.15));
        g.setColorAt(1, Shade(colour, 0.7));
        p.setBrush(g);
        p.drawPolygon(QPolygonF({QPointF(base.x() - half, bottom), QPointF(base.x() + half, bottom),
                                 QPointF(base.x(), bottom - height * 0.34)}));
    }
    p.restore();
}

void DrawRoundTree(QPainter& p, Random& random, QPointF base, double height, QColor leaves) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(86, 60, 40));
    p.drawRect(QRectF(base.x() - height * 0.04, base.y() - height * 0.45, height * 0.08, height * 0.45));
    const double r = height * 0.3;
    // The crown's centre is 0.7 of the height above the base. The trunk is 0.45 tall and drawn
    // first, so the leaves hide its upper end.
    const QPointF crown(base.x(), base.y() - height + r);
    for (int i = 0; i < 7; ++i) {
        const QPointF c = crown + QPointF(random.range(-r * 0.6, r * 0.6), random.range(-r * 0.4, r * 0.5));
        const double pr = r * random.range(0.5, 0.75);
        QRadialGradient g(c - QPointF(pr * 0.4, pr * 0.5), pr * 1.4);
        g.setColorAt(0, Shade(leaves, 1.3));
        g.setColorAt(1, Shade(leaves, 0.65));
        p.setBrush(g);
        p.drawEllipse(c, pr, pr);
    }
    p.restore();
}

}  // namespace art
