#pragma once
// Every way of resizing a picture, one of each kind: smooth (Catmull-Rom, Picture::Resample),
// colour on colour (pixels repeated or dropped, never mixed), plain (bilinear when enlarging,
// box average when reducing) and keyed (area average that keeps a see-through key exact); and
// the size that fits a box.

#include <cstdint>

#include "imaging/Picture.h"

namespace vt {

// Nearest-pixel stretch to width × height: rows and columns are repeated or dropped, never
// averaged. The target gets the source's depth, palette, alpha plane (stretched alike), key, type
// and JPEG quality. A width or height of 0 gives an unchanged copy of the source. Fails, setting
// the target's last error and leaving it otherwise as it was, for an empty source or a size the
// picture limit refuses. source and target may be the same picture.
bool StretchFast(const Picture& source, Picture& target, uint32_t width, uint32_t height);

// A copy of source smoothly resampled to width × height (Picture::Resample). On failure the target
// is left as it was, with the resample's error as its last error.
bool StretchSmooth(const Picture& source, Picture& target, uint32_t width, uint32_t height);

// Bilinear when both sides grow, box average when both shrink, into a 24-bit target. Fails for a
// size that grows one side and shrinks the other, and for a side of 0.
bool StretchPlain(const Picture& source, Picture& target, uint32_t width, uint32_t height);

// An area-average resample to width × height that keeps a see-through key exact: each target
// pixel covers its share of the source; where the key (pixels of exactly the key colour, and
// pixels of alpha 0) covers more than half of that share the target pixel is exactly the key,
// elsewhere it is the average of the covered pixels that are not the key, so no colour mixed with
// the key appears along an edge. An average that comes out as the key colour is moved one level
// off it. The target has 24 bits, no alpha plane, no key of its own (the caller picks the key
// pixel, as before) and no density (the caller knows what size it stands for); its type and JPEG
// quality are the source's. Fails, setting the target's last error and leaving it otherwise as it
// was, for an empty source, a side of 0 or a size the picture limit refuses.
bool ResampleKeepingKey(const Picture& source, Picture& target, uint32_t width, uint32_t height, Rgba key);

// A frame brought to width × height: its see-through colour (its centre pixel's, as laying a frame
// takes it) stays exact where the frame meets it, instead of a fringe of colours mixed with it.
// The same size is a plain copy.
bool ResizeFrame(const Picture& frame, Picture& target, uint32_t width, uint32_t height);

// The largest size of a width × height picture's proportions inside boxWidth × boxHeight: the side
// that limits fills the box, the other is truncated, and neither is below 1.
struct PictureSize {
    uint32_t width = 0, height = 0;
};
PictureSize FitInside(uint32_t width, uint32_t height, uint32_t boxWidth, uint32_t boxHeight);

enum StretchMethod { kStretchSmooth = 0, kStretchPlain = 1, kStretchFast = 2 };
// A new bitmap of width × height made from bitmap by one of the three methods; keepAspect only
// counts for the fast one (the picture then fits inside width × height). Any other method, or a
// method that refuses, gives no bitmap.
DeviceBitmap StretchBitmap(const DeviceBitmap& bitmap, uint32_t width, uint32_t height, int method,
                           bool keepAspect = false);

}  // namespace vt
