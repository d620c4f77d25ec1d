#pragma once
// Laying frames over photos: pasting with a see-through colour, laying a frame at an opacity,
// resizing bitmaps, and composing the framed picture of the framing area.

#include <cstdint>
#include <string>

#include "base/Geometry.h"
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

// Where a picture of w × h goes on a destination of W × H for an alignment code 0..8 (other codes
// use the given position). Positions count y from the bottom row.
struct PicturePoint {
    int x = 0, y = 0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};
PicturePoint AlignPosition(int align, int destWidth, int destHeight, int width, int height, int x, int y);

// Sets the picture's key from its centre pixel (w / 2, h / 2) or its top-left pixel (0, h - 1).
void SetKeyFromPixel(Picture& picture, bool fromCorner);

// Copies source onto destination at the aligned position, skipping see-through pixels of a keyed
// source and pixels outside the destination. With useKey the key is first taken from source.
void PasteWithKey(Picture& destination, Picture& source, int align, int x, int y, bool useKey,
                  bool keyFromCorner);

// Mixes source into destination at (x, y): d + (s - d) × opacity / 255 per channel. Pictures of
// fewer than 24 bits are left alone.
void BlendConstant(Picture& destination, const Picture& source, int opacity, int x, int y);

// Lays frame onto picture: its key comes from its centre (or top-left) pixel; at opacity 255 the
// frame's other pixels replace the picture's, below it they are mixed in.
void LayFrame(Picture& picture, Picture& frame, int align, int x, int y, int opacity, bool keyFromCorner);

enum StretchMethod { kStretchSmooth = 0, kStretchPlain = 1, kStretchFast = 2 };
// A new bitmap of width × height made from bitmap by one of the three methods; keepAspect only
// counts for the fast one. Any other method, or a method that refuses, gives no bitmap.
DeviceBitmap StretchBitmap(const DeviceBitmap& bitmap, uint32_t width, uint32_t height, int method,
                           bool keepAspect = false);

// The three pictures of a button showing a picture file: the file shrunk by six pixels each way and
// pasted at (3, 3) onto each of two decorations (normal, pressed), its centre colour see-through
// when keyCentre, and the file at the decorations' size (hover). False when the file cannot be read.
struct ButtonPictures {
    DeviceBitmap normal, pressed, hover;
};
bool MakeButtonPictures(const std::string& path, const Picture& normalDecoration,
                        const Picture& pressedDecoration, bool keyCentre, ButtonPictures& pictures);

struct FramedPhoto {
    Picture composedImage;         // background, photo and frame: 320 × 240, 24 bits
    DeviceBitmap unframedBitmap;   // the same without the frame
    DeviceBitmap frameCopyBitmap;  // the frame that was laid on
    PicturePoint photoOffset;      // of the photo rectangle from the framing area's bottom-left
};

// "Generate Photo": the photo at the photo rectangle's place over the background holder, then the
// frame at the given opacity (left out in shooting mode, where the shot already holds it).
// photoImage is resampled to the photo rectangle's size when needed; the frame keeps its key. A
// frame of another size than 320 × 240 is laid (and kept in the result) smoothly resampled to it.
FramedPhoto ComposeFramedPhoto(const Picture& backgroundHolder, Picture& photoImage, Picture& frameImage,
                               const ScreenRect& photoRect, const ScreenRect& frameRect, int opacity,
                               bool shootingMode);

// A slot's framed picture made again from its parts: the unframed picture with the frame, brought
// to 320 × 240 by the fast method, laid on at the slot's opacity.
Picture ReframeSlot(const Picture& unframed, const Picture& frame, int opacity);

}  // namespace vt
