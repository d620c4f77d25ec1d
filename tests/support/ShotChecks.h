#pragma once
// Checks for screenshots, so that a saved grab also shows that something was painted.

#include <QImage>
#include <QSet>

namespace vt::test {

// How many different colours the picture holds (counting stops at limit).
inline int DistinctColours(const QImage& image, int limit = 1000) {
    QSet<QRgb> seen;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height() && seen.size() < limit; ++y)
        for (int x = 0; x < rgb.width() && seen.size() < limit; ++x) seen.insert(rgb.pixel(x, y));
    return int(seen.size());
}

}  // namespace vt::test
