#pragma once
// The bridge between the program's pictures and Qt's images, used where a window draws one.

#include <QImage>
#include <QPixmap>
#include <QRect>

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

// A window rectangle (right and bottom outside) as Qt's rectangle.
inline QRect ToQRect(const ScreenRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace vt
