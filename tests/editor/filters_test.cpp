#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "Grid.h"
#include "editor/Effects.h"

namespace vt {
namespace {

using test::FromGrid;
using test::Grid;
using test::ToGrid;

// A bright spot in a ramp; the kernels are symmetric except emboss, which shows the row order.
const Grid kSpot = {{10, 20, 30}, {40, 200, 60}, {70, 80, 90}};
const Grid kRamp = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
const Grid kFlat(4, std::vector<int>(4, 128));

TEST(EditorFilters, ConvolutionsIncludingTheRim) {
    struct Case {
        const char* name;
        Kernel kernel;
        const Grid& input;
        Grid expected;
    } cases[] = {
        // Rim: the sum scaled by total / used weight (e.g. corner 120 × 9 / 4 / 9 = 30).
        {"blur", Kernel::kBlur, kRamp, {{30, 35, 40}, {45, 50, 55}, {60, 65, 70}}},
        // Corner: 340 × 16 / 11 = 494, / 16 = 30 (both truncated).
        {"soften", Kernel::kSoften, kSpot, {{30, 38, 47}, {53, 125, 69}, {80, 84, 96}}},
        // Corner: −110 × 7 / 12 = −64, / 7 = −9 → 0; middle 2600 / 7 → 255.
        {"sharpen", Kernel::kSharpen, kSpot, {{0, 0, 14}, {22, 255, 48}, {60, 74, 84}}},
        // Total weight 0: the rim's sum scales to 0 and shows the offset 255, as a flat inside does.
        {"edge", Kernel::kEdge, kSpot, {{255, 255, 255}, {255, 0, 255}, {255, 255, 255}}},
        {"edge on flat grey", Kernel::kEdge, kFlat, Grid(4, std::vector<int>(4, 255))},
        // Up-left minus down-right as seen (the first kernel row meets the row below), negated
        // plus 127: the middle is 127 − (10 − 90) = 207; reversed rows would give 47. The rim is 127.
        {"emboss", Kernel::kEmboss, kRamp, {{127, 127, 127}, {127, 207, 127}, {127, 127, 127}}},
        {"emboss on flat grey", Kernel::kEmboss, kFlat, Grid(4, std::vector<int>(4, 127))},
    };
    for (const Case& c : cases) {
        for (uint32_t bpp : {24u, 8u}) {
            Picture p = FromGrid(c.input, bpp);
            ASSERT_TRUE(Convolve(p, c.kernel)) << c.name;
            EXPECT_EQ(p.Bpp(), bpp);
            EXPECT_EQ(ToGrid(p), c.expected) << c.name << " at " << bpp << " bits";
            if (bpp == 24) {
                EXPECT_EQ(ToGrid(p, 0), c.expected) << c.name << " blue";
                EXPECT_EQ(ToGrid(p, 1), c.expected) << c.name << " green";
            }
        }
    }
}

// Channels are filtered apart: a flat green and blue stay flat while red is blurred.
TEST(EditorFilters, ChannelsStayApart) {
    Picture p;
    p.Create(4, 3, 24);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            p.SetPixelColor(x, y, MakeRgb(uint8_t(x == 1 && y == 1 ? 90 : 0), 40, 250));
    ASSERT_TRUE(Convolve(p, Kernel::kBlur));
    // Rim: the corner sees 90 among 4 neighbours (90 × 9 / 4 / 9 = 22), the sides among 6.
    EXPECT_EQ(ToGrid(p, 2), (Grid{{22, 15, 15, 0}, {15, 10, 10, 0}, {22, 15, 15, 0}}));
    EXPECT_EQ(ToGrid(p, 1), Grid(3, std::vector<int>(4, 40)));
    EXPECT_EQ(ToGrid(p, 0), Grid(3, std::vector<int>(4, 250)));
}

TEST(EditorFilters, RankFiltersOnAShuffledPattern) {
    const Grid pattern = {{90, 10, 80}, {20, 70, 30}, {60, 40, 50}};
    struct Case {
        const char* name;
        bool (*op)(Picture&);
        Grid expected;
    } cases[] = {
        // On the rim the upper of the two middle values of 4 or 6 neighbours.
        {"median", Median, {{70, 70, 70}, {60, 50, 50}, {60, 50, 50}}},
        {"erode", Erode, {{10, 10, 10}, {10, 10, 10}, {20, 20, 30}}},
    };
    for (const Case& c : cases) {
        for (uint32_t bpp : {24u, 8u}) {
            Picture p = FromGrid(pattern, bpp);
            ASSERT_TRUE(c.op(p));
            EXPECT_EQ(ToGrid(p), c.expected) << c.name << " at " << bpp << " bits";
        }
    }
}

// The middle of any order of nine values is the fifth smallest.
TEST(EditorFilters, MedianOfNineInAnyOrder) {
    std::vector<int> values = {11, 22, 33, 44, 55, 66, 77, 88, 99};
    std::minstd_rand engine(7);
    for (int round = 0; round < 300; ++round) {
        std::shuffle(values.begin(), values.end(), engine);
        Picture p = FromGrid({{values[0], values[1], values[2]},
                              {values[3], values[4], values[5]},
                              {values[6], values[7], values[8]}});
        ASSERT_TRUE(Median(p));
        ASSERT_EQ(ToGrid(p)[1][1], 55) << round;
    }
}

Grid Transposed(const Grid& g) {
    Grid t(g[0].size(), std::vector<int>(g.size()));
    for (size_t r = 0; r < g.size(); ++r)
        for (size_t c = 0; c < g[0].size(); ++c) t[c][r] = g[r][c];
    return t;
}

// A step from 50 to 200 across 24 pixels, left to right and (taller than the blur's reach, so
// that every row of the picture passes through it) top to bottom.
TEST(EditorFilters, UnsharpMaskOvershootsBothSidesOfAStep) {
    Grid step(5, std::vector<int>(24));
    for (auto& row : step)
        for (size_t x = 0; x < row.size(); ++x) row[x] = x < 12 ? 50 : 200;
    for (bool down : {false, true}) {
        Picture p = FromGrid(down ? Transposed(step) : step);
        ASSERT_TRUE(UnsharpMask(p, 5.0, 0.5, 0));
        const Grid got = down ? Transposed(ToGrid(p)) : ToGrid(p);
        for (const auto& row : got) {
            EXPECT_EQ(row, got[0]) << down;  // the same along the step, edges included
            EXPECT_EQ(row[0], 50) << down;   // far from the step nothing changes
            EXPECT_EQ(row[23], 200) << down;
            EXPECT_LT(row[11], 40) << down;   // darker beside the step
            EXPECT_GT(row[12], 210) << down;  // brighter beside the step
            for (size_t x = 0; x < 12; ++x) EXPECT_LE(row[x], 50) << x;
            for (size_t x = 12; x < 24; ++x) EXPECT_GE(row[x], 200) << x;
        }
    }
    // A threshold above every difference changes nothing.
    Picture q = FromGrid(step);
    ASSERT_TRUE(UnsharpMask(q, 5.0, 0.5, 255));
    EXPECT_EQ(ToGrid(q), step);
}

Picture Grey(uint32_t w, uint32_t h, uint8_t v) {
    Picture p;
    p.Create(w, h, 24);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) p.SetPixelColor(x, y, MakeRgb(v, v, v));
    return p;
}

TEST(EditorFilters, NoiseIsRepeatableAndSmall) {
    // The first three draws for seed 1 are 16838, 5758, 10113: +0, −8 and −4.
    Picture first = Grey(1, 1, 128);
    EffectRandom one(1);
    ASSERT_TRUE(Noise(first, one));
    EXPECT_EQ(first.PixelColor(0, 0), (Rgba{124, 120, 128, 255}));

    Picture a = Grey(16, 16, 128), b = Grey(16, 16, 128), c = Grey(16, 16, 128);
    EffectRandom ra(5), rb(5), rc(6);
    ASSERT_TRUE(Noise(a, ra));
    ASSERT_TRUE(Noise(b, rb));
    ASSERT_TRUE(Noise(c, rc));
    EXPECT_EQ(ToGrid(a), ToGrid(b));
    EXPECT_NE(ToGrid(a), ToGrid(c));
    int changed = 0;
    for (size_t i = 0; i < a.ImageSize(); ++i) {
        const int d = int(a.Bits()[i]) - 128;
        EXPECT_LE(std::abs(d), 12) << i;
        changed += d != 0;
    }
    EXPECT_GT(changed, 16 * 16 * 3 / 2);
    // Clamped at the ends of the range.
    Picture white = Grey(8, 8, 255);
    ASSERT_TRUE(Noise(white, ra));
    EXPECT_TRUE(
        std::all_of(white.Bits(), white.Bits() + white.ImageSize(), [](uint8_t v) { return v >= 243; }));
}

TEST(EditorFilters, JitterTakesPixelsFromWithinTheRadius) {
    // Each pixel says where it came from: red 10 × x, green 10 × y, alpha 16 × x + y.
    auto make = [] {
        Picture p;
        p.Create(12, 10, 24);
        p.AlphaCreate();
        for (uint32_t y = 0; y < 10; ++y)
            for (uint32_t x = 0; x < 12; ++x) {
                p.SetPixelColor(x, y, MakeRgb(uint8_t(10 * x), uint8_t(10 * y), 7));
                p.AlphaSet(x, y, uint8_t(16 * x + y));
            }
        return p;
    };
    Picture a = make(), b = make();
    EffectRandom ra(9), rb(9);
    ASSERT_TRUE(Jitter(a, ra));
    ASSERT_TRUE(Jitter(b, rb));
    EXPECT_EQ(ToGrid(a), ToGrid(b));
    int moved = 0;
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 12; ++x) {
            const Rgba c = a.PixelColor(x, y);
            const int sx = c.r / 10, sy = c.g / 10;
            EXPECT_LE(std::abs(sx - int(x)), 2);
            EXPECT_LE(std::abs(sy - int(y)), 2);
            EXPECT_EQ(c.b, 7);
            EXPECT_EQ(c.a, 16 * sx + sy) << "alpha moves with its pixel";
            moved += sx != int(x) || sy != int(y);
        }
    EXPECT_GT(moved, 40);
}

// A palette picture that is not grey-scale is filtered in true colour and comes back at 8 bits.
// A colour palette picture comes back at its depth on its own palette: each blended colour takes
// the nearest entry of that palette.
TEST(EditorFilters, ColourPalettePicturesComeBackOnTheirOwnPalette) {
    Picture p;
    ASSERT_TRUE(p.Create(6, 6, 8));
    const Rgba red = MakeRgb(200, 0, 0), blue = MakeRgb(0, 0, 200), purple = MakeRgb(100, 0, 100);
    for (uint32_t i = 0; i < 256; ++i) p.SetPaletteColor(i, i == 1 ? blue : i == 2 ? purple : red);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 6; ++x) p.SetPixelIndex(x, y, uint8_t(x < 3 ? 0 : 1));
    const std::vector<Rgba> palette(p.Palette(), p.Palette() + 256);
    ASSERT_TRUE(Convolve(p, Kernel::kBlur));
    EXPECT_EQ(p.Bpp(), 8u);
    EXPECT_EQ(std::vector<Rgba>(p.Palette(), p.Palette() + 256), palette);
    // Two thirds red and one third blue (133, 0, 66) is nearest the purple entry.
    EXPECT_EQ(p.PixelIndex(0, 3), 0);
    EXPECT_EQ(p.PixelIndex(2, 3), 2);
    EXPECT_EQ(p.PixelIndex(3, 3), 2);
    EXPECT_EQ(p.PixelIndex(5, 3), 1);
}

}  // namespace
}  // namespace vt
