#include "imaging/Resize.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace vt
