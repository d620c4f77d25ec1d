#include "imaging/Resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "support/Pictures.h"

namespace vt {
namespace {

// Every pixel a different colour, so that each destination pixel tells where it came from.
Picture Numbered(uint32_t w, uint32_t h, uint32_t bpp) {
    Picture p;
    EXPECT_TRUE(p.Create(w, h, bpp, kTypeBmp));
    if (bpp <= 8)
        for (uint32_t i = 0; i < p.PaletteSize(); ++i)
            p.SetPaletteColor(i, MakeRgb(uint8_t(i), uint8_t(255 - i), 9));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            if (bpp <= 8)
                p.SetPixelIndex(x, y, uint8_t((x * 7 + y * 3) % p.PaletteSize()));
            else
                p.SetPixelColor(x, y, MakeRgb(uint8_t(x), uint8_t(y), uint8_t(x >> 8)));
        }
    return p;
}

// Each destination column and row (counted from the top) takes the source column and row listed,
// worked out by hand: the source position at or left of (above) the destination's own.
TEST(StretchFast, PicksRowsAndColumnsByIntegerSteps) {
    struct Case {
        uint32_t sw, sh, dw, dh, bpp;
        std::vector<uint32_t> xs, ys;    // for destination columns/rows 0, 1, ... (or those in atX/atY)
        std::vector<uint32_t> atX, atY;  // when set, only these destination columns and rows are checked
    } cases[] = {
        {10, 10, 3, 3, 24, {0, 3, 6}, {0, 3, 6}, {}, {}},
        {3, 2, 9, 4, 24, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 1, 1}, {}, {}},
        {2, 5, 5, 2, 24, {0, 0, 0, 1, 1}, {0, 2}, {}, {}},
        {640, 480, 92, 67, 24, {0, 6, 633}, {0, 7, 472}, {0, 1, 91}, {0, 1, 66}},
        {13, 7, 5, 11, 8, {0, 2, 5, 7, 10}, {0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6}, {}, {}},
        {13,
         7,
         29,
         3,
         4,
         {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12},
         {0, 2, 4},
         {},
         {}},
        {9, 9, 17, 4, 1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8}, {0, 2, 4, 6}, {}, {}},
    };
    for (const Case& c : cases) {
        Picture src = Numbered(c.sw, c.sh, c.bpp);
        Picture out;
        ASSERT_TRUE(StretchFast(src, out, c.dw, c.dh));
        ASSERT_EQ(out.Width(), c.dw);
        ASSERT_EQ(out.Height(), c.dh);
        ASSERT_EQ(out.Bpp(), c.bpp);
        ASSERT_EQ(out.PaletteSize(), src.PaletteSize());
        EXPECT_TRUE(std::equal(out.Palette(), out.Palette() + out.PaletteSize(), src.Palette()));
        EXPECT_EQ(out.Type(), kTypeBmp);
        auto place = [](const std::vector<uint32_t>& at, size_t i) {
            return at.empty() ? uint32_t(i) : at[i];
        };
        for (size_t j = 0; j < c.ys.size(); ++j)
            for (size_t i = 0; i < c.xs.size(); ++i) {
                const uint32_t x = place(c.atX, i), top = place(c.atY, j);
                // Rows are stored bottom-up.
                ASSERT_EQ(out.PixelColor(x, c.dh - 1 - top), src.PixelColor(c.xs[i], c.sh - 1 - c.ys[j]))
                    << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << x << "," << top;
            }
    }
}

TEST(StretchFast, EnlargingRepeatsEveryPixelEvenly) {
    Picture src = Numbered(2, 3, 24);
    Picture out;
    // Two columns over five: the first three, then two; no column is lost.
    ASSERT_TRUE(StretchFast(src, out, 5, 3));
    const uint32_t columns[] = {0, 0, 0, 1, 1};
    for (uint32_t x = 0; x < 5; ++x) EXPECT_EQ(out.PixelColor(x, 0), src.PixelColor(columns[x], 0)) << x;
    // Three rows over nine: each three times.
    ASSERT_TRUE(StretchFast(src, out, 2, 9));
    const uint32_t rows[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (uint32_t y = 0; y < 9; ++y) EXPECT_EQ(out.PixelColor(1, y), src.PixelColor(1, rows[y])) << y;
}

TEST(StretchFast, WideStepsDoNotOverflow) {
    Picture src = Numbered(100000, 1, 24);
    Picture out;
    ASSERT_TRUE(StretchFast(src, out, 99999, 1));
    EXPECT_EQ(out.PixelColor(99998, 0), src.PixelColor(99998, 0));
    EXPECT_EQ(out.PixelColor(50000, 0), src.PixelColor(50000, 0));
}

TEST(StretchFast, AlphaKeyAndInPlace) {
    Picture p = Numbered(4, 4, 24);
    p.AlphaCreate();
    p.AlphaSet(3, 3, 0);
    p.SetKeyColor(MakeRgb(3, 3, 0));
    p.SetKeyIndex(0);
    p.SetJpegQuality(61);
    ASSERT_TRUE(StretchFast(p, p, 8, 8));
    ASSERT_EQ(p.Width(), 8u);
    ASSERT_TRUE(p.HasAlpha());
    EXPECT_EQ(p.AlphaGet(7, 7), 0);
    EXPECT_EQ(p.AlphaGet(5, 5), 255);
    EXPECT_EQ(p.KeyIndex(), 0);
    EXPECT_EQ(p.KeyColor(), MakeRgb(3, 3, 0));
    EXPECT_EQ(p.JpegQuality(), 61.0f);
    EXPECT_TRUE(p.IsSeeThrough(6, 6));
}

TEST(StretchFast, ZeroSideCopiesAndEmptySourceFails) {
    Picture src = Numbered(6, 5, 24);
    Picture out;
    ASSERT_TRUE(StretchFast(src, out, 0, 40));
    EXPECT_EQ(out.Width(), 6u);
    EXPECT_TRUE(std::equal(out.Bits(), out.Bits() + out.ImageSize(), src.Bits()));

    Picture empty;
    EXPECT_FALSE(StretchFast(empty, out, 3, 3));
    EXPECT_EQ(out.LastError(), "Stretch: empty picture");
    EXPECT_EQ(out.Width(), 6u);
    EXPECT_FALSE(StretchFast(src, out, 100000, 100000));
    EXPECT_EQ(out.LastError(), "CXIMAGE_MAX_MEMORY exceeded");
    EXPECT_EQ(out.Width(), 6u);
}

TEST(StretchSmooth, IsTheResampleOfACopy) {
    Picture src = Numbered(20, 15, 24);
    Picture expected(src);
    ASSERT_TRUE(expected.Resample(7, 9));
    Picture out;
    ASSERT_TRUE(StretchSmooth(src, out, 7, 9));
    ASSERT_EQ(out.Width(), 7u);
    EXPECT_TRUE(std::equal(out.Bits(), out.Bits() + out.ImageSize(), expected.Bits()));
    EXPECT_EQ(src.Width(), 20u);

    EXPECT_FALSE(StretchSmooth(src, out, 0, 9));
    EXPECT_EQ(out.Width(), 7u);
    EXPECT_EQ(out.LastError(), "Resample: width and height must be greater than zero");
}

const Rgba kStretchGold = MakeRgb(220, 180, 40);

bool SameRgb(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(StretchBitmap, Methods) {
    const DeviceBitmap source = MakeDeviceBitmap(test::Solid(64, 48, kStretchGold));
    EXPECT_EQ(StretchBitmap(source, 32, 24, 3), nullptr);
    EXPECT_EQ(StretchBitmap(nullptr, 32, 24, kStretchSmooth), nullptr);
    struct Case {
        int method;
        bool keepAspect;
        uint32_t w, h, expectW, expectH;
    } cases[] = {
        {kStretchSmooth, false, 10, 90, 10, 90}, {kStretchFast, false, 92, 67, 92, 67},
        {kStretchFast, true, 92, 67, 89, 67},    {kStretchFast, false, 0, 67, 64, 48},
        {kStretchPlain, false, 32, 24, 32, 24},  {kStretchPlain, false, 128, 96, 128, 96},
    };
    for (const Case& c : cases) {
        DeviceBitmap out = StretchBitmap(source, c.w, c.h, c.method, c.keepAspect);
        ASSERT_NE(out, nullptr) << c.method << " " << c.w << "x" << c.h;
        EXPECT_EQ(out->Width(), c.expectW);
        EXPECT_EQ(out->Height(), c.expectH);
        EXPECT_TRUE(SameRgb(out->PixelColor(out->Width() / 2, out->Height() / 2), kStretchGold));
    }
    // The plain method refuses to grow one side while shrinking the other.
    EXPECT_EQ(StretchBitmap(source, 128, 24, kStretchPlain), nullptr);
}

const Rgba kMagentaKey = MakeRgb(255, 0, 255);
const Rgba kInkRed = MakeRgb(220, 30, 30), kInkDark = MakeRgb(40, 10, 10);

// A sticker-like drawing: a red disc with a dark rim on the key, corners see-through. Both ink
// colours have green equal to blue, and so has every mix of them; a mix with the key has not.
Picture Disc(uint32_t w, uint32_t h) {
    Picture p = test::Solid(w, h, kMagentaKey);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.4;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= r) p.SetPixelColor(x, y, d > r * 0.8 ? kInkDark : kInkRed);
        }
    return p;
}

TEST(ResampleKeepingKey, EveryPixelIsTheKeyOrAMixOfTheDrawingsOwnColours) {
    const Picture disc = Disc(120, 90);
    const struct { uint32_t w, h; } sizes[] = {{24, 18}, {17, 13}, {120, 90}, {53, 200}, {480, 360}, {1, 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Picture out;
        ASSERT_TRUE(ResampleKeepingKey(disc, out, size.w, size.h, kMagentaKey));
        ASSERT_EQ(out.Width(), size.w);
        ASSERT_EQ(out.Height(), size.h);
        EXPECT_EQ(out.Bpp(), 24u);
        uint64_t keys = 0, drawn = 0;
        for (uint32_t y = 0; y < size.h; ++y)
            for (uint32_t x = 0; x < size.w; ++x) {
                const Rgba c = out.PixelColor(x, y);
                if (SameRgb(c, kMagentaKey)) {
                    ++keys;
                    continue;
                }
                ++drawn;
                ASSERT_EQ(c.g, c.b) << "mixed with the key at " << x << "," << y;
                ASSERT_GE(c.r, kInkDark.r);
                ASSERT_LE(c.r, kInkRed.r);
            }
        // The corners are key; the disc shows unless the whole picture is one mostly-key pixel.
        EXPECT_TRUE(SameRgb(out.PixelColor(0, 0), kMagentaKey));
        EXPECT_TRUE(SameRgb(out.PixelColor(size.w - 1, size.h - 1), kMagentaKey));
        if (size.w > 1) {
            EXPECT_GT(drawn, keys / 10);
        }
    }
    // At the same size nothing changes; a whole-number enlargement repeats pixels as the fast one.
    Picture same, big, fast;
    ASSERT_TRUE(ResampleKeepingKey(disc, same, 120, 90, kMagentaKey));
    EXPECT_TRUE(std::equal(same.Bits(), same.Bits() + same.ImageSize(), disc.Bits()));
    ASSERT_TRUE(ResampleKeepingKey(disc, big, 480, 270, kMagentaKey));
    ASSERT_TRUE(StretchFast(disc, fast, 480, 270));
    EXPECT_TRUE(std::equal(big.Bits(), big.Bits() + big.ImageSize(), fast.Bits()));
}

// One row of a six-pixel drawing reduced to two or three: each target pixel covers its source
// pixels by area, and is the key only where the key covers more than half of them.
TEST(ResampleKeepingKey, APlaceMostlyCoveredByTheKeyStaysTheKey) {
    const Rgba K = kMagentaKey, A = MakeRgb(200, 40, 40), B = MakeRgb(100, 40, 40);
    const struct {
        std::vector<Rgba> row;
        std::vector<Rgba> expected;
    } cases[] = {
        {{K, K, A, A, A, K}, {K, A}},            // two thirds key, then one third
        {{K, A, K, A, K, A}, {A, A, A}},         // half and half keeps the drawing
        {{K, K, K, K, K, A}, {K, K}},            // a thin line lost to the key
        {{A, B, K, K}, {MakeRgb(150, 40, 40)}},  // the key is left out of the mix
        {{A, K, K, B, B, K}, {A, K, B, K}},      // shares of one and a half pixels
        {{A, B, K}, {MakeRgb(167, 40, 40), K}},  // A whole and half of B, rounded
    };
    for (const auto& c : cases) {
        Picture row = test::Solid(uint32_t(c.row.size()), 1, K);
        for (uint32_t x = 0; x < row.Width(); ++x) row.SetPixelColor(x, 0, c.row[x]);
        Picture out;
        ASSERT_TRUE(ResampleKeepingKey(row, out, uint32_t(c.expected.size()), 1, K));
        for (uint32_t x = 0; x < out.Width(); ++x) {
            const Rgba got = out.PixelColor(x, 0);
            EXPECT_TRUE(SameRgb(got, c.expected[x]))
                << "case starting " << int(c.row[0].r) << "," << int(c.row[1].r) << " pixel " << x << ": "
                << int(got.r) << "," << int(got.g) << "," << int(got.b);
        }
    }
}

TEST(ResampleKeepingKey, KeepsTheKeyOfPalettesAndAlphaAndNeverMixesIntoIt) {
    // Two greys that average to the key exactly: the mix is moved off the key by one level.
    const Rgba grey = MakeRgb(128, 128, 128);
    Picture pair = test::Solid(2, 1, MakeRgb(100, 128, 128));
    pair.SetPixelColor(1, 0, MakeRgb(156, 128, 128));
    Picture out;
    ASSERT_TRUE(ResampleKeepingKey(pair, out, 1, 1, grey));
    EXPECT_FALSE(SameRgb(out.PixelColor(0, 0), grey));
    EXPECT_EQ(out.PixelColor(0, 0).g, 128);

    // Pixels of alpha 0 are see-through whatever their colour; a palette picture is read by colour.
    Picture clear = test::Solid(4, 1, kInkRed);
    clear.AlphaCreate();
    for (uint32_t x = 0; x < 3; ++x) clear.AlphaSet(x, 0, 0);
    ASSERT_TRUE(ResampleKeepingKey(clear, out, 2, 1, kMagentaKey));
    EXPECT_FALSE(out.HasAlpha());
    EXPECT_TRUE(SameRgb(out.PixelColor(0, 0), kMagentaKey));
    EXPECT_TRUE(SameRgb(out.PixelColor(1, 0), kInkRed));

    Picture palette;
    ASSERT_TRUE(palette.Create(4, 2, 8));
    palette.SetPaletteColor(0, kMagentaKey);
    palette.SetPaletteColor(1, kInkDark);
    for (uint32_t y = 0; y < 2; ++y) palette.SetPixelIndex(3, y, 1);
    ASSERT_TRUE(ResampleKeepingKey(palette, out, 2, 1, kMagentaKey));
    EXPECT_EQ(out.Bpp(), 24u);
    EXPECT_TRUE(SameRgb(out.PixelColor(0, 0), kMagentaKey));
    EXPECT_TRUE(SameRgb(out.PixelColor(1, 0), kInkDark));

    // An empty source or a side of 0 leaves the target as it was.
    Picture empty;
    EXPECT_FALSE(ResampleKeepingKey(empty, out, 3, 3, kMagentaKey));
    EXPECT_FALSE(ResampleKeepingKey(palette, out, 0, 3, kMagentaKey));
    EXPECT_EQ(out.Width(), 2u);
}

}  // namespace
}  // namespace vt
