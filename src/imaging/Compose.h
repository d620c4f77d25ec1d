#pragma once
// Putting pictures onto pictures: where a picture goes for an alignment, the see-through key taken
// from one of its pixels, pasting without the key's pixels, laying a picture on at an opacity, and
// the pictures of a button that shows a picture. Positions count y from the bottom row.

#include <cstdint>
#include <string>

#include "imaging/Picture.h"

namespace vt {

// Where a picture of w × h goes on a destination of W × H: at the position given, or against an
// edge (keeping the other coordinate given) or a corner. Stored records keep these as numbers
// 0..8; any other number counts as kAt.
enum class Align : int {
    kAt = 0,
    kLeft = 1,
    kRight = 2,
    kTop = 3,
    kBottom = 4,
    kTopLeft = 5,
    kBottomLeft = 6,
    kTopRight = 7,
    kBottomRight = 8,
};

// Which pixel of a picture gives its see-through key: none (the picture's own key, if any,
// stays), its centre (w / 2, h / 2) or its top-left corner (0, h - 1).
enum class KeyFrom { kNone, kCentre, kCorner };

struct PicturePoint {
    int x = 0, y = 0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};
PicturePoint AlignPosition(Align align, int destWidth, int destHeight, int width, int height, int x, int y);

// Sets the picture's key from the pixel named; kNone leaves it as it is.
void SetKeyFromPixel(Picture& picture, KeyFrom from);

// Copies source onto destination at the aligned position, skipping see-through pixels of a keyed
// source and pixels outside the destination. The key is first taken from the pixel named.
void PasteWithKey(Picture& destination, Picture& source, Align align, int x, int y, KeyFrom key);

// Mixes source into destination at (x, y): d + (s - d) × opacity / 255 per channel. Pictures of
// fewer than 24 bits are left alone.
void BlendConstant(Picture& destination, const Picture& source, int opacity, int x, int y);

// Lays picture over base: its key comes from the pixel named (its centre or corner); at opacity 255
// its other pixels replace the base's, below that they are mixed in. A palette base is brought to 24
// bits for a mix.
void LayFrame(Picture& base, Picture& picture, Align align, int x, int y, int opacity, KeyFrom key);

// A picture of one colour, 24 bits.
Picture MakeSolidPicture(uint32_t width, uint32_t height, Rgba colour);

// The three pictures of a button that shows a picture: inset pasted at (3, 3) onto each of the two
// decorations (normal, pressed), its key taken from the pixel named, and whole (hover).
struct ButtonPictures {
    DeviceBitmap normal, pressed, hover;
};
ButtonPictures ComposeButtonPictures(Picture inset, DeviceBitmap whole, const Picture& normalDecoration,
                                     const Picture& pressedDecoration, KeyFrom key);
// The same for a picture file: shrunk by six pixels each way for the inset and brought to the
// decorations' size for the hover picture, both by the colour-on-colour stretch. False when the file
// cannot be read.
bool MakeButtonPictures(const std::string& path, const Picture& normalDecoration,
                        const Picture& pressedDecoration, KeyFrom key, ButtonPictures& pictures);

}  // namespace vt
