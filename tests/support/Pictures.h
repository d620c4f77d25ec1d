#pragma once
// Pictures the tests and benchmarks are made of. Free of the test framework, so that the
// benchmarks can use them too.

#include <cstdint>

#include "imaging/Picture.h"

namespace vt::test {

// Every pixel of one colour, 24 bits.
Picture Solid(uint32_t width, uint32_t height, Rgba colour);
// The same as a slot bitmap, at the size of a slot picture unless told.
DeviceBitmap SolidBitmap(Rgba colour, uint32_t width = 320, uint32_t height = 240);

// Colours for numbered items (slots, photos, frames), so that a test sees which item went where.
// A series starts at (r, g, b) and moves by (dr, dg, db) per item; each suite keeps the series its
// expectations were written with.
struct ShadeSeries {
    int r, dr, g, dg, b, db;
};
inline constexpr ShadeSeries kSlotShades{20, 10, 200, -10, 0, 5};
inline constexpr ShadeSeries kWindowShades{30, 20, 220, -15, 60, 9};
inline constexpr ShadeSeries kCanvasShades{30, 25, 210, -20, 40, 12};
Rgba Shade(int n, const ShadeSeries& series = kSlotShades);

// Smooth areas, noise and hard black and white edges (which make a resampling kernel overshoot);
// palette pictures get a random palette and random indices. The same seed gives the same picture.
Picture PhotoLike(uint32_t width, uint32_t height, uint32_t bpp = 24, unsigned seed = 1);

// A picture with a rim of an eighth of each side in rim and inside the rest; the rim holds the
// corners, so it is the colour a corner-keyed paste leaves out.
Picture Rimmed(uint32_t width, uint32_t height, Rgba rim, Rgba inside);

// A palette picture whose every entry differs, with the indices in a diagonal pattern.
Picture MakePalette(uint32_t bpp, uint32_t width, uint32_t height);

// A 5 x 3 picture of 24 bits or a palette (grey as created) with a distinct value in every pixel,
// so that a swapped row or channel shows.
Picture DistinctPixels(uint32_t bpp);

// The Catmull-Rom kernel (a = -0.5) in plain doubles, for the reference resamplers that the
// optimised resample is checked and timed against.
double CatmullRomWeight(double x);

}  // namespace vt::test
