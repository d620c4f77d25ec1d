#pragma once
// Drawing pieces shared by frames and stickers: mouldings, textures, ornaments, lettering.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

namespace art {

// One ring of a picture-frame moulding: its width, colour and brightness across it (outside
// to inside), so a few numbers give a convex bead, a groove or a flat.
struct Band {
    double width;
    QColor colour;
    std::vector<double> profile;
};

// Rings from the outer rectangle inwards, each side lit as if from the top left.
void DrawMoulding(QPainter& p, const QRectF& outer, const std::vector<Band>& bands);
// One wide wooden ring: grain runs along each side, the profile shades it.
void DrawTexturedMoulding(QPainter& p, const QRectF& outer, double width, const QImage& along,
                          const QImage& across, const std::vector<double>& profile);

// Textures of width x height pixels, at `resolution` pixels per design unit: the same texture at
// any resolution. scale > 1 stretches the wood grain for bigger pictures.
QImage WoodTexture(int width, int height, uint64_t seed, QColor dark, QColor light, bool vertical,
                   double scale = 1, double resolution = 1);
QImage PaperTexture(int width, int height, uint64_t seed, QColor base, double resolution = 1);
QImage VelvetTexture(int width, int height, uint64_t seed, QColor base, double resolution = 1);

void DrawBead(QPainter& p, QPointF centre, double radius, QColor colour);
void DrawRosette(QPainter& p, QPointF centre, double radius, QColor gold);
void DrawGoldRing(QPainter& p, QPointF centre, double rx, double ry, double width);
void DrawPearl(QPainter& p, QPointF centre, double radius);
void DrawCornerScroll(QPainter& p, QPointF corner, double size);
void DrawSparkle(QPainter& p, QPointF centre, double size);

// Comic lettering: bold text with a dark outline, centred in box.
void DrawOutlinedText(QPainter& p, const QRectF& box, const QString& text, int pixelSize, QColor fill,
                      QColor outline = Qt::black, double outlineWidth = 3);
// White oval bubble with a black outline and a tail pointing at tip.
void DrawSpeechBubble(QPainter& p, const QRectF& box, QPointF tip, const QString& text, int pixelSize);

}  // namespace art
