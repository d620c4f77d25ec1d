/*
 * Checks the in-place Picture::Resample against a slow reference written for clarity, which weighs
 * a fixed four by four block of source pixels in doubles for each destination pixel. True-colour
 * and alpha results must agree with it within a small rounding allowance, while palette pictures
 * are judged by how close their chosen entry comes to it. Since Resample overwrites the picture it
 * is called on, the tests work on a copy wherever they need the source again afterwards. The
 * remaining tests cover flat pictures, attributes that must survive, and requests that are refused
 * or change nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "imaging/Picture.h"
#include "support/Pictures.h"

namespace vt {
namespace {

// Straightforward two-dimensional Catmull-Rom sampling in doubles; b, g, r, a of every
// destination pixel, rows bottom first.
std::vector<std::array<double, 4>> ReferenceResample(const Picture& src, uint32_t dw, uint32_t dh) {
    // Signed sides, because tap positions run below zero at the left and bottom edges and are
    // clamped as signed numbers.
    const int sw = int(src.Width()), sh = int(src.Height());
    std::vector<std::array<double, 4>> out;
    for (uint32_t y = 0; y < dh; ++y) {
        // Maps pixel centres onto pixel centres. Halving 48 rows to 24 puts row 0 at 0.5 * 2 - 0.5
        // = 0.5, midway between source rows 0 and 1.
        double sy = (y + 0.5) * sh / dh - 0.5;
        // Must be floor, not a plain cast: enlarging 5 to 6 gives -0.083 for row 0, whose taps are
        // -2 to 1. Truncating to 0 would take -1 to 2 and lose the tap at -2.
        int iy = int(std::floor(sy));
        for (uint32_t x = 0; x < dw; ++x) {
            double sx = (x + 0.5) * sw / dw - 0.5;
            int ix = int(std::floor(sx));
            std::array<double, 4> sum{};
            // The kernel is not widened for reductions, so going from 300 columns to 7 still reads
            // only four columns per destination pixel.
            for (int j = iy - 1; j <= iy + 2; ++j) {
                for (int i = ix - 1; i <= ix + 2; ++i) {
                    double w = test::CatmullRomWeight(sx - i) * test::CatmullRomWeight(sy - j);
                    // Taps outside the picture repeat the nearest edge pixel, so the weights need
                    // no renormalising there.
                    Rgba c = src.PixelColor(uint32_t(std::clamp(i, 0, sw - 1)),
                                            uint32_t(std::clamp(j, 0, sh - 1)));
                    sum[0] += w * c.b;
                    sum[1] += w * c.g;
                    sum[2] += w * c.r;
                    sum[3] += w * c.a;
                }
            }
            // Catmull-Rom weights can be negative, so sums may overshoot the byte range near sharp
            // edges. Clamping waits until both directions are summed.
            for (double& v : sum) v = std::clamp(v, 0.0, 255.0);
            out.push_back(sum);
        }
    }
    return out;
}

void ExpectNearReference(const Picture& src, const Picture& out) {
    auto ref = ReferenceResample(src, out.Width(), out.Height());
    int worst = 0;
    for (uint32_t y = 0; y < out.Height(); ++y) {
        for (uint32_t x = 0; x < out.Width(); ++x) {
            const auto& r = ref[size_t(y) * out.Width() + x];
            Rgba c = out.PixelColor(x, y);
            const int got[4] = {c.b, c.g, c.r, c.a};
            // Half a level is forgiven for rounding to bytes before counting whole levels: a
            // difference of 1.5 counts as 1 and passes, 1.6 counts as 2 and fails.
            for (int k = 0; k < 4; ++k)
                worst = std::max(worst, int(std::ceil(std::abs(got[k] - r[k]) - 0.5)));
        }
    }
    EXPECT_LE(worst, 1) << src.Width() << "x" << src.Height() << " -> " << out.Width() << "x" << out.Height();
}

TEST(Resample, MatchesReferenceCatmullRom) {
    struct Case {
        uint32_t sw, sh, dw, dh;
    } cases[] = {
        {64, 48, 32, 24},  // halving, the framing case
        {7, 5, 23, 17},    // enlarging, taps beyond every edge
        {50, 3, 13, 40},   // one side shrinks, the other grows
        {40, 30, 40, 17},  // width kept
        {1, 9, 5, 4},      // single column
        {13, 11, 5, 3},    // strong reduction, odd row padding
        {300, 2, 7, 2},    // very strong reduction
        {5, 5, 6, 6},      // slight enlargement
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        Picture src = test::PhotoLike(c.sw, c.sh, 24, seed++);
        Picture out(src);
        ASSERT_TRUE(out.Resample(c.dw, c.dh));
        EXPECT_EQ(out.Width(), c.dw);
        EXPECT_EQ(out.Height(), c.dh);
        EXPECT_EQ(out.Bpp(), 24u);
        ExpectNearReference(src, out);
    }
}

TEST(Resample, AlphaPlaneIsResampledAndAttributesKept) {
    Picture src = test::PhotoLike(21, 14, 24, 7);
    src.AlphaCreate();
    std::mt19937 rng(3);
    // Bands four columns wide alternate between alpha 0 and noise, giving the alpha plane hard
    // edges where interpolation overshoots.
    for (uint32_t y = 0; y < 14; ++y)
        for (uint32_t x = 0; x < 21; ++x) src.AlphaSet(x, y, (x / 4) % 2 ? 0 : uint8_t(rng()));
    src.SetKeyColor(MakeRgb(1, 2, 3));
    src.SetKeyIndex(0);
    src.SetType(kTypePng);
    src.SetJpegQuality(42);
    Picture out(src);
    ASSERT_TRUE(out.Resample(9, 31));
    ASSERT_TRUE(out.HasAlpha());
    ExpectNearReference(src, out);
    EXPECT_EQ(out.KeyIndex(), 0);
    EXPECT_EQ(out.KeyColor(), MakeRgb(1, 2, 3));
    EXPECT_EQ(out.Type(), kTypePng);
    EXPECT_EQ(out.JpegQuality(), 42.0f);
}

// Palette pictures keep depth and palette; each pixel takes an entry nearest to the
// interpolated colour (up to what ±1 per channel can change: 2√3 in distance).
TEST(Resample, PalettePicturesTakeTheNearestEntry) {
    for (uint32_t bpp : {1u, 4u, 8u}) {
        Picture src = test::PhotoLike(19, 12, bpp, bpp);
        Picture out(src);
        ASSERT_TRUE(out.Resample(31, 7));
        ASSERT_EQ(out.Bpp(), bpp);
        // Must hold before the loop below, which reads both palettes by the same index.
        ASSERT_EQ(out.PaletteSize(), src.PaletteSize());
        for (uint32_t i = 0; i < src.PaletteSize(); ++i) EXPECT_EQ(out.PaletteColor(i), src.PaletteColor(i));
        auto ref = ReferenceResample(src, 31, 7);
        auto distance = [](Rgba p, const std::array<double, 4>& c) {
            return std::sqrt((p.b - c[0]) * (p.b - c[0]) + (p.g - c[1]) * (p.g - c[1]) +
                             (p.r - c[2]) * (p.r - c[2]));
        };
        for (uint32_t y = 0; y < 7; ++y) {
            for (uint32_t x = 0; x < 31; ++x) {
                const auto& r = ref[size_t(y) * 31 + x];
                double best = 1e9;
                for (uint32_t i = 0; i < src.PaletteSize(); ++i)
                    best = std::min(best, distance(src.PaletteColor(i), r));
                // The allowance is doubled because an error of √3 in the interpolated colour can
                // make the chosen entry look that much nearer and the best one that much farther.
                EXPECT_LE(distance(out.PixelColor(x, y), r), best + 2 * std::sqrt(3.0) + 1e-9)
                    << "bpp " << bpp << " at " << x << "," << y;
            }
        }
    }
}

TEST(Resample, UniformPicturesStayUniform) {
    Picture one;
    ASSERT_TRUE(one.Create(1, 1, 24));
    one.SetPixelColor(0, 0, MakeRgb(201, 7, 99));
    ASSERT_TRUE(one.Resample(10, 10));
    ASSERT_EQ(one.Width(), 10u);
    ASSERT_EQ(one.Height(), 10u);
    // Rgba lists blue first, so red 201 and blue 99 appear swapped against MakeRgb.
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 10; ++x) EXPECT_EQ(one.PixelColor(x, y), (Rgba{99, 7, 201, 255}));

    Picture flat;
    ASSERT_TRUE(flat.Create(37, 23, 24));
    for (uint32_t y = 0; y < 23; ++y)
        for (uint32_t x = 0; x < 37; ++x) flat.SetPixelColor(x, y, MakeRgb(255, 0, 128));
    // Each size shrinks one side and grows the other. With channels at 0 and 255, weights that do
    // not sum to exactly one after rounding would show up.
    for (auto [w, h] : {std::pair{11u, 50u}, std::pair{100u, 3u}}) {
        Picture out(flat);
        ASSERT_TRUE(out.Resample(w, h));
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) ASSERT_EQ(out.PixelColor(x, y), (Rgba{128, 0, 255, 255}));
    }
}

TEST(Resample, RefusesZeroSidesAndKeepsOwnSize) {
    Picture src = test::PhotoLike(8, 6, 24, 11);
    for (auto [w, h] : {std::pair{0u, 5u}, std::pair{5u, 0u}}) {
        Picture p(src);
        EXPECT_FALSE(p.Resample(w, h));
        EXPECT_EQ(p.LastError(), "Resample: width and height must be greater than zero");
        EXPECT_EQ(p.Width(), 8u);
        EXPECT_TRUE(std::equal(p.Bits(), p.Bits() + p.ImageSize(), src.Bits()));
    }
    Picture same(src);
    EXPECT_TRUE(same.Resample(8, 6));
    EXPECT_TRUE(std::equal(same.Bits(), same.Bits() + same.ImageSize(), src.Bits()));

    Picture empty;
    EXPECT_FALSE(empty.Resample(4, 4));
    EXPECT_FALSE(empty.IsValid());

    // Ten thousand million pixels do not fit in 32 bits, so a size computed that narrowly would
    // wrap. The refusal must also leave the old picture in place.
    Picture huge(src);
    EXPECT_FALSE(huge.Resample(100000, 100000));
    EXPECT_EQ(huge.LastError(), "CXIMAGE_MAX_MEMORY exceeded");
    EXPECT_EQ(huge.Width(), 8u);
}

}  // namespace
}  // namespace vt
