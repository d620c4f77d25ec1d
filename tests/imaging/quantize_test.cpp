/*
 * Checks the fixed 256-colour palette and the reduction of 24-bit pictures to it.
 * StandardPaletteIndex is held against Picture::NearestIndex, run on a small picture that carries
 * the same palette. DecreaseBpp8 is held against ReferenceDiffusion, a plain version of the same
 * error diffusion, and must agree with it at each pixel. The other tests cover what must survive
 * the reduction and which depths are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/StandardPalette.h"

namespace vt {
namespace {

Picture ReducedPalettePicture() {
    Picture p;
    // EXPECT instead of ASSERT, because ASSERT can be used only in functions that return void.
    EXPECT_TRUE(p.Create(1, 1, 8));
    std::copy_n(StandardPalette(), kStandardPaletteSize, p.Palette());
    return p;
}

TEST(StandardPalette, NearestIndexIsExact) {
    const Picture pal = ReducedPalettePicture();
    // Black, white, the primaries and the greys are all there.
    for (Rgba c : {MakeRgb(0, 0, 0), MakeRgb(255, 255, 255), MakeRgb(255, 0, 0), MakeRgb(0, 255, 0),
                   MakeRgb(0, 0, 255), MakeRgb(17, 17, 17), MakeRgb(130, 130, 130)})
        EXPECT_EQ(pal.PaletteColor(StandardPaletteIndex(c.r, c.g, c.b)), c);
    // The three starts 0, 1 and 2 with a step of 5 keep the channels different from one another,
    // so this grid of about 135,000 colours contains no grey. Indices are compared, so ties must
    // also be settled the same way.
    for (int r = 0; r < 256; r += 5)
        for (int g = 1; g < 256; g += 5)
            for (int b = 2; b < 256; b += 5)
                ASSERT_EQ(StandardPaletteIndex(uint8_t(r), uint8_t(g), uint8_t(b)),
                          pal.NearestIndex(MakeRgb(uint8_t(r), uint8_t(g), uint8_t(b))))
                    << r << "," << g << "," << b;
    // Near-greys, where cube and grey entries compete.
    for (int v = 0; v < 256; ++v)
        for (int d : {-3, -1, 1, 2}) {
            // Without the clamp, v = 0 and d = -3 would wrap to 253 in the cast instead of staying
            // at 0.
            uint8_t w = uint8_t(std::clamp(v + d, 0, 255));
            ASSERT_EQ(StandardPaletteIndex(uint8_t(v), w, uint8_t(v)),
                      pal.NearestIndex(MakeRgb(uint8_t(v), w, uint8_t(v))));
        }
}

// Error diffusion written out plainly: rows from storage row 0 up, left to right; the error of a
// pixel goes 7/16 right, and on the next storage row 2/16 left, 4/16 straight, 1/16 right.
std::vector<uint8_t> ReferenceDiffusion(const Picture& src, const Picture& palette) {
    const int w = int(src.Width()), h = int(src.Height());
    std::vector<std::array<double, 3>> err(size_t(w) * h, {0, 0, 0});
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba s = src.PixelColor(uint32_t(x), uint32_t(y));
            const int channel[3] = {s.b, s.g, s.r};
            // The value is rounded and clamped before the palette search, and the error is later
            // taken from this clamped value. A channel of 250 with a carried error of 10.4 becomes
            // 255, and the excess is dropped.
            int v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = std::clamp(int(std::floor(channel[c] + err[size_t(y) * w + x][c] + 0.5)), 0, 255);
            uint8_t index = palette.NearestIndex(Rgba{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), 0});
            out.push_back(index);
            Rgba p = palette.PaletteColor(index);
            const int chosen[3] = {p.b, p.g, p.r};
            // Shares that would fall outside the picture are lost, not given to other neighbours.
            // The four shares add up to 14/16, so an error of 16 passes on 7, 2, 4 and 1 and drops
            // 2.
            auto spread = [&](int dx, int dy, double share, int c, double e) {
                if (x + dx >= 0 && x + dx < w && y + dy < h) err[size_t(y + dy) * w + x + dx][c] += e * share;
            };
            for (int c = 0; c < 3; ++c) {
                double e = v[c] - chosen[c];
                spread(1, 0, 7 / 16.0, c, e);
                spread(-1, 1, 2 / 16.0, c, e);
                spread(0, 1, 4 / 16.0, c, e);
                spread(1, 1, 1 / 16.0, c, e);
            }
        }
    }
    return out;
}

TEST(DecreaseBpp8, DiffusesTheErrorExactly) {
    std::mt19937 rng(5);
    Picture src;
    ASSERT_TRUE(src.Create(37, 23, 24, kTypeJpeg));
    for (uint32_t y = 0; y < 23; ++y)
        for (uint32_t x = 0; x < 37; ++x)
            src.SetPixelColor(
                x, y,
                MakeRgb(uint8_t(x * 7), uint8_t(100 + y * 3), uint8_t(rng() % 40 + (x < 18 ? 0 : 215))));
    src.SetJpegQuality(55);
    // The reduction works in place, so it runs on a copy and src stays available as input for the
    // reference.
    Picture out(src);
    ASSERT_TRUE(out.DecreaseBpp8());
    ASSERT_EQ(out.Bpp(), 8u);
    ASSERT_EQ(out.PaletteSize(), 256u);
    for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(out.PaletteColor(i), StandardPalette()[i]);
    std::vector<uint8_t> expected = ReferenceDiffusion(src, ReducedPalettePicture());
    for (uint32_t y = 0; y < 23; ++y)
        for (uint32_t x = 0; x < 37; ++x)
            ASSERT_EQ(out.PixelIndex(x, y), expected[size_t(y) * 37 + x]) << x << "," << y;
    EXPECT_EQ(out.Type(), kTypeJpeg);
    EXPECT_EQ(out.JpegQuality(), 55.0f);
    EXPECT_EQ(out.KeyIndex(), -1);
}

TEST(DecreaseBpp8, KeyBecomesNearestEntryAndAlphaStays) {
    Picture src;
    ASSERT_TRUE(src.Create(5, 4, 24));
    src.AlphaCreate();
    src.AlphaSet(3, 2, 17);
    src.SetKeyColor(MakeRgb(250, 3, 249));
    src.SetKeyIndex(0);
    ASSERT_TRUE(src.DecreaseBpp8());
    // The key (250, 3, 249) has no exact entry, so the key index must move from 0 to the closest
    // one.
    EXPECT_EQ(src.PaletteColor(uint32_t(src.KeyIndex())), MakeRgb(255, 0, 255));
    ASSERT_TRUE(src.HasAlpha());
    EXPECT_EQ(src.AlphaGet(3, 2), 17);
    EXPECT_EQ(src.AlphaGet(0, 0), 255);
}

TEST(DecreaseBpp8, PalettePictures) {
    Picture eight;
    ASSERT_TRUE(eight.Create(3, 2, 8));
    eight.SetPixelIndex(1, 1, 77);
    eight.SetPaletteColor(77, MakeRgb(1, 2, 3));
    ASSERT_TRUE(eight.DecreaseBpp8());
    // An 8-bit picture succeeds unchanged: it keeps its own palette instead of getting the
    // standard one.
    EXPECT_EQ(eight.PixelIndex(1, 1), 77);
    EXPECT_EQ(eight.PaletteColor(77), MakeRgb(1, 2, 3));

    for (uint32_t bpp : {1u, 4u}) {
        Picture p;
        ASSERT_TRUE(p.Create(3, 2, bpp));
        EXPECT_FALSE(p.DecreaseBpp8());
        EXPECT_EQ(p.LastError(), "DecreaseBpp: target BPP greater than source BPP");
        EXPECT_EQ(p.Bpp(), bpp);
    }
}

}  // namespace
}  // namespace vt
