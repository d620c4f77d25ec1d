#pragma once
// Painted landscape "photos", 800 x 600, and the pieces they are built from.

#include <QImage>
#include <QPainter>
#include <vector>

#include "Art.h"

namespace art {

constexpr int kPhotoW = 800, kPhotoH = 600;

// Vertical sky gradient over the whole picture from (position, colour) stops.
void FillSky(QPainter& p, const QRectF& area, const std::vector<std::pair<double, QColor>>& stops);
void DrawSun(QPainter& p, QPointF centre, double radius, QColor core, QColor glow, double glowRadius);
// A soft cumulus cloud: overlapping round puffs, lit from above.
void DrawCloud(QPainter& p, Random& random, QPointF centre, double width, QColor lit, QColor shadow);
struct PeakColours {
    QColor lit, litBase, dark, darkBase;
    QColor snowLit = QColor(250, 252, 255), snowDark = QColor(170, 186, 216);
};
// A range of summits along ridge (y per column) down to baseY: sunny left faces, shaded right
// faces, snow above snowLine (negative: none). smooth: rounded dune faces instead of rock.
void DrawPeaks(QPainter& p, Random& random, const std::vector<double>& ridge, double baseY,
               const PeakColours& colours, double snowLine, bool smooth = false);
std::vector<double> RidgeLine(Random& random, int width, double top, double bottom, double roughness);
void DrawPine(QPainter& p, QPointF base, double height, QColor colour);
void DrawRoundTree(QPainter& p, Random& random, QPointF base, double height, QColor leaves);

QImage AlpineLake();
QImage SunsetSea();
QImage CityDusk();
QImage TulipField();
QImage NorthernLights();
QImage TropicalBeach();
QImage RollingHills();
QImage DesertDunes();

}  // namespace art
