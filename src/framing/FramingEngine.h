#pragma once
// The framing step: the 320 × 240 framing area, its background, and the framed picture composed
// there from a photo and a frame. The picture operations it uses live in imaging/Compose.h and
// imaging/Resize.h.

#include <cstdint>
#include <string>

#include "base/Geometry.h"
#include "imaging/Compose.h"
#include "imaging/Picture.h"

namespace vt {

// The framing area and the pictures made in it.
inline constexpr uint32_t kFramedWidth = 320;
inline constexpr uint32_t kFramedHeight = 240;
// The background holder: every pixel R 255, G 255, B 253.
inline constexpr Rgba kBackgroundHolderColor{253, 255, 255, 0};
Picture MakeBackgroundHolder();
// The white 364 × 276 picture of an empty slot, also the print-photo window's plain background.
Picture MakeWhitePicture();

struct FramedPhoto {
    Picture composedImage;         // background, photo and frame: 320 × 240, 24 bits
    DeviceBitmap unframedBitmap;   // the same without the frame
    DeviceBitmap frameCopyBitmap;  // the frame that was laid on
    PicturePoint photoOffset;      // of the photo rectangle from the framing area's bottom-left
};

// "Generate Photo": the photo at the photo rectangle's place over the background holder, then the
// frame at the given opacity (left out in shooting mode, where the shot already holds it).
// photoImage is resampled to the photo rectangle's size when needed; the frame keeps its key. A
// frame of another size than the background holder's (320 × 240, or k times that for a print) is
// laid (and kept in the result) resized to it with its see-through colour kept exact (ResizeFrame).
FramedPhoto ComposeFramedPhoto(const Picture& backgroundHolder, Picture& photoImage, Picture& frameImage,
                               const ScreenRect& photoRect, const ScreenRect& frameRect, int opacity,
                               bool shootingMode);

// A slot's framed picture made again from its parts: the unframed picture with the frame, brought
// to 320 × 240 by the fast method, laid on at the slot's opacity.
Picture ReframeSlot(const Picture& unframed, const Picture& frame, int opacity);

}  // namespace vt
