#pragma once
// The orientation cameras record (EXIF tag 0x0112, TIFF tag Orientation): how the stored rows must
// be turned to stand upright. 1 normal, 2 mirrored left-right, 3 turned 180°, 4 mirrored top-bottom,
// 5 transposed, 6 turned 90° clockwise, 7 transversed, 8 turned 90° counter-clockwise.

#include <string>

#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

// The orientation in the body of a JPEG APP1 segment ("Exif\0\0" and a TIFF header); 1 when the
// segment is no EXIF block, is damaged or holds no valid orientation.
int ExifOrientation(Bytes app1);

// The pixel density (pixels per inch) the same block's first directory gives with XResolution,
// YResolution and ResolutionUnit (inch unless given; centimetre converted). False, leaving x and
// y alone, when it gives none, or only an aspect ratio.
bool ExifDensity(Bytes app1, double& x, double& y);

// Orientations 5 to 8 exchange width and height.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Turns a picture decoded in stored order upright. Palette, alpha plane and key go along.
bool ApplyOrientation(Picture& picture, int orientation, std::string& error);

}  // namespace vt::codecs
