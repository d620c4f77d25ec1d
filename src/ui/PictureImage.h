#pragma once
// The bridge between the program's pictures and Qt's images, used where a window draws one.

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <functional>
#include <map>
#include <mutex>

#include "base/Geometry.h"
#include "imaging/Picture.h"

namespace vt {

// A top-down ARGB32 copy; see-through pixels of a keyed picture get alpha 0. Empty for an
// empty picture.
QImage ToQImage(const Picture& picture);
// The same as a pixmap, to show; a null bitmap gives a null pixmap.
QPixmap ToPixmap(const DeviceBitmap& bitmap);
// The picture becomes a 24-bit copy of the image (with an alpha plane when the image has one).
bool FromQImage(const QImage& image, Picture& picture);

// Images drawn once for the screen, by key, each with an opaque 24-bit picture made from it when
// first asked for: a window shows the image, the framing code takes the picture. Any thread may
// ask (the first asker draws, the others wait); entries never move once made.
class DrawnImages {
public:
    explicit DrawnImages(std::function<QImage(int key)> draw) : draw_(std::move(draw)) {}
    QImage Image(int key);
    // Null when the image is.
    const DeviceBitmap& Picture(int key);

private:
    struct Entry {
        QImage image;
        DeviceBitmap picture;
    };
    Entry& Locked(int key);

    std::function<QImage(int)> draw_;
    std::mutex lock_;
    std::map<int, Entry> entries_;
};

// A window rectangle (right and bottom outside) as Qt's rectangle.
inline QRect ToQRect(const ScreenRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace vt
