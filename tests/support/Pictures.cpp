/*
 * Builds test pictures pixel by pixel, from formulas over the coordinates or, in PhotoLike, partly
 * from a seeded generator. The builders create the picture first, fill the palette where they
 * choose its colours, and then set the pixels. SolidBitmap converts the result of Solid, while
 * Shade and CatmullRomWeight only compute values.
 */
#include "Pictures.h"

#include <cmath>
#include <random>

namespace vt::test {

Picture Solid(uint32_t width, uint32_t height, Rgba colour) {
    Picture p;
    p.Create(width, height, 24);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) p.SetPixelColor(x, y, colour);
    return p;
}

DeviceBitmap SolidBitmap(Rgba colour, uint32_t width, uint32_t height) {
    return MakeDeviceBitmap(Solid(width, height, colour));
}

// Item 3 of kSlotShades is (50, 170, 15). Channels wrap at 256 instead of stopping: item 21 has
// green 200 - 210 = -10, stored as 246.
Rgba Shade(int n, const ShadeSeries& s) {
    return MakeRgb(uint8_t(s.r + s.dr * n), uint8_t(s.g + s.dg * n), uint8_t(s.b + s.db * n));
}

Picture PhotoLike(uint32_t width, uint32_t height, uint32_t bpp, unsigned seed) {
    std::mt19937 rng(seed);
    Picture p;
    if (!p.Create(width, height, bpp)) return p;
    if (bpp <= 8)
        for (uint32_t i = 0; i < p.PaletteSize(); ++i)
            p.SetPaletteColor(i, MakeRgb(uint8_t(rng()), uint8_t(rng()), uint8_t(rng())));
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (bpp <= 8) {
                p.SetPixelIndex(x, y, uint8_t(rng() % p.PaletteSize()));
            } else if ((x / 3 + y / 2) % 5 == 0) {
                // Cells 3 wide and 2 high form diagonal bands, and every fifth band is a
                // checkerboard of single pixels: (0, 0) is black, (1, 0) white.
                uint8_t v = ((x + y) & 1) ? 255 : 0;
                p.SetPixelColor(x, y, MakeRgb(v, v, v));
            } else {
                // Red and green are ramps that stay below 255: at width 100 the last column has
                // red 99 * 255 / 100 = 252. Blue is the noise.
                p.SetPixelColor(x, y,
                                MakeRgb(uint8_t(x * 255 / width), uint8_t(y * 255 / height), uint8_t(rng())));
            }
        }
    }
    return p;
}

Picture MakePalette(uint32_t bpp, uint32_t width, uint32_t height) {
    Picture p;
    p.Create(width, height, bpp);
    // Red alone tells the entries apart: 37 is odd, so i * 37 modulo 256 does not repeat within
    // 256 entries. Entry 7 gives 259, stored as 3.
    for (uint32_t i = 0; i < p.PaletteSize(); ++i)
        p.SetPaletteColor(i, MakeRgb(uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5)));
    // bpp must be a palette depth, since the index is taken modulo the palette size. With 16
    // entries, (2, 1) gets 17 % 16 = 1.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            p.SetPixelIndex(x, y, uint8_t((x * 7 + y * 3) % p.PaletteSize()));
    return p;
}

// The weight is 1 at 0 and 0 at the other whole distances. Halfway between samples the four
// weights are -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1; the negative ones cause the
// overshoot.
double CatmullRomWeight(double x) {
    x = std::abs(x);
    if (x <= 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

Picture DistinctPixels(uint32_t bpp) {
    Picture p;
    p.Create(5, 3, bpp);
    for (uint32_t y = 0; y < p.Height(); ++y)
        for (uint32_t x = 0; x < p.Width(); ++x) {
            if (bpp == 24) {
                p.SetPixelColor(x, y,
                                MakeRgb(uint8_t(40 * x + 7), uint8_t(90 * y + 3), uint8_t(11 * x * y + 100)));
            } else {
                // The indices run from 0 to 50 * 4 + 17 * 2 = 234, so they fit a byte without
                // wrapping. Rows add at most 34, less than the column step of 50, so none repeats.
                p.SetPixelIndex(x, y, uint8_t(50 * x + 17 * y));
            }
        }
    return p;
}

Picture Rimmed(uint32_t width, uint32_t height, Rgba rim, Rgba inside) {
    Picture p;
    p.Create(width, height, 24);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // At width 320 the rim covers columns 0 to 39 and 280 to 319. A side shorter than 8
            // gets no rim, as the division gives 0.
            const bool edge =
                x < width / 8 || x >= width - width / 8 || y < height / 8 || y >= height - height / 8;
            p.SetPixelColor(x, y, edge ? rim : inside);
        }
    return p;
}

}  // namespace vt::test
