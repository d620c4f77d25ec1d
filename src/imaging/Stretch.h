#pragma once
// Resizing a picture into another one: the fast stretch used for thumbnails and slot pictures,
// and the smooth one in the same shape.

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

}  // namespace vt
