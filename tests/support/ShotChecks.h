#pragma once
// Checks for screenshots, so that a saved grab also shows that something was painted.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSet>
#include <cstdlib>

#include "ui/Skin.h"

namespace vt::test {

// How many different colours the picture holds (counting stops at limit).
inline int DistinctColours(const QImage& image, int limit = 1000) {
    QSet<QRgb> seen;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height() && seen.size() < limit; ++y)
        for (int x = 0; x < rgb.width() && seen.size() < limit; ++x) seen.insert(rgb.pixel(x, y));
    return int(seen.size());
}

inline bool Near(QRgb found, const QColor& expected, int tolerance) {
    return std::abs(qRed(found) - expected.red()) <= tolerance &&
           std::abs(qGreen(found) - expected.green()) <= tolerance &&
           std::abs(qBlue(found) - expected.blue()) <= tolerance;
}

// Halfway between two colours: where a gradient from one to the other passes its middle.
inline QColor Middle(const QColor& a, const QColor& b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// The pixel at `at` is `expected` within `tolerance` in each channel; a failure names what is there.
inline testing::AssertionResult ColourAt(const QImage& image, QPoint at, const QColor& expected,
                                         int tolerance = 0) {
    if (!image.rect().contains(at))
        return testing::AssertionFailure() << at.x() << "," << at.y() << " lies outside the picture";
    const QRgb found = image.pixel(at);
    if (Near(found, expected, tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "at " << at.x() << "," << at.y() << " found " << qRed(found) << "," << qGreen(found) << ","
           << qBlue(found) << ", expected " << expected.red() << "," << expected.green() << ","
           << expected.blue() << " ± " << tolerance;
}

// The share, from 0 to 1, of the pixels of area that are `expected` within `tolerance`.
inline double ShareOf(const QImage& image, const QRect& area, const QColor& expected, int tolerance = 0) {
    const QRect inside = area & image.rect();
    if (inside.isEmpty()) return 0;
    int near = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            near += Near(image.pixel(x, y), expected, tolerance);
    return double(near) / double(area.width() * area.height());
}

// A grab of a skinned window: many colours, and the dark caption strip across its top (the title
// is at the left and the close box at the right, so the point lies between them).
inline void ExpectSkinnedWindow(const QImage& shot) {
    EXPECT_GT(DistinctColours(shot), 50);
    const skin::Palette& c = skin::Colors();
    EXPECT_TRUE(ColourAt(shot, {shot.width() - 90, 19}, Middle(c.strip, c.stripBottom), 8))
        << "the caption strip";
}

}  // namespace vt::test
