#pragma once
// What the render tests are made of: photo and frame files written for them, the slot's picture
// made the way the framing area makes it, and the measures that compare pictures.

#include <array>
#include <cstdint>
#include <string>

#include "base/Geometry.h"
#include "canvas/SlotRecipe.h"
#include "framing/FramingEngine.h"
#include "imaging/Picture.h"

namespace vt::test {

// A photo with what makes resampling and filters differ: smooth gradients, shapes and stripes with
// edges as a lens draws them (about one of the slot's pixels wide), a woven texture a few of the
// slot's pixels across, a grid of lines and fine grain.
Picture DetailedPhoto(uint32_t width, uint32_t height, unsigned seed = 7);

// A frame: a grained wooden border, a dark bead and an opening of the key colour (its centre
// pixel). The border and bead take 3/40 and 1/80 of the shorter side, so that a frame four times
// the framing area's size has its opening on whole pixels of the framing area.
inline const Rgba kFrameKey = MakeRgb(255, 0, 255);
Picture OpeningFrame(uint32_t width, uint32_t height);

// Writes the picture to path in the type its extension names; false when it could not.
bool Write(Picture picture, const std::string& path, float jpegQuality = 92);

// Sets a file's modification time to seconds after the epoch (plus nanoseconds).
bool SetModified(const std::string& path, int64_t seconds, long nanoseconds = 0);

// The slot's pictures as "Generate Photo" makes them: the photo read at its rectangle's size, the
// frame at its stored size, composed over the background holder (the frame left out for a shot).
FramedPhoto ProgramFrame(const SlotRecipe& recipe);
Picture ProgramFramed(const SlotRecipe& recipe);

// A recipe of a photo file and, when frame is given, a frame laid at the opacity.
SlotRecipe MakeSlotRecipe(const std::string& photo, const ScreenRect& rect, const std::string& frame = {},
                          int opacity = 255);

// Colour of the pixel at column x, row top counted from the top as seen.
Rgba At(const Picture& picture, int x, int top);
// Whether every channel lies within tolerance of the colour's.
bool Near(Rgba colour, Rgba expected, int tolerance = 2);
std::string Describe(Rgba colour);

// Peak signal-to-noise ratio over the three colour channels of two 24-bit pictures of one size;
// infinity when they are equal.
double Psnr(const Picture& a, const Picture& b);

struct ChannelStats {
    std::array<double, 3> mean{}, deviation{};  // red, green, blue
};
ChannelStats Stats(const Picture& picture);

// The same pixels, byte for byte, at the same size and depth.
bool SameBytes(const Picture& a, const Picture& b);

}  // namespace vt::test
