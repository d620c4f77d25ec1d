/*
 * Checks the editor's geometry effects on small pictures whose results can be worked out by hand.
 * Grids of pixel values, written with the top row first, are turned into pictures, changed in
 * place by the effect under test, and turned back into grids for comparison. Picture rows count
 * from the bottom, so code that reaches pixels directly turns the row number over. Each effect
 * reports success through its return value, which is asserted before the pixels are looked at.
 */
#include <gtest/gtest.h>

#include "Grid.h"
#include "editor/Effects.h"

namespace vt {
namespace {

using test::FromGrid;
using test::Grid;
using test::ToGrid;

// A B C over D E F as seen.
const Grid kThreeByTwo = {{10, 20, 30}, {40, 50, 60}};

TEST(EditorGeometry, MovesEveryPixelWhereAViewerExpects) {
    struct Case {
        const char* name;
        bool (*op)(Picture&);
        Grid expected;
    } cases[] = {
        {"flip", Flip, {{40, 50, 60}, {10, 20, 30}}},
        {"mirror", Mirror, {{30, 20, 10}, {60, 50, 40}}},
        {"right", Rotate90Right, {{40, 10}, {50, 20}, {60, 30}}},
        {"left", Rotate90Left, {{30, 60}, {20, 50}, {10, 40}}},
    };
    for (const Case& c : cases) {
        // Moving pixels must work for colour values and for palette indices alike, and must not
        // change the depth. The picture is built afresh each round because the operation changes
        // it in place.
        for (uint32_t bpp : {24u, 8u}) {
            Picture p = FromGrid(kThreeByTwo, bpp);
            ASSERT_TRUE(c.op(p)) << c.name;
            EXPECT_EQ(p.Bpp(), bpp) << c.name;
            EXPECT_EQ(ToGrid(p), c.expected) << c.name << " at " << bpp << " bits";
        }
    }
}

TEST(EditorGeometry, AlphaTravelsWithItsPixel) {
    struct Case {
        const char* name;
        bool (*op)(Picture&);
        std::vector<std::vector<int>> alphaTopDown;
    } cases[] = {
        {"mirror", Mirror, {{3, 2, 1}, {6, 5, 4}}},
        {"flip", Flip, {{4, 5, 6}, {1, 2, 3}}},
        {"right", Rotate90Right, {{4, 1}, {5, 2}, {6, 3}}},
        {"left", Rotate90Left, {{3, 6}, {2, 5}, {1, 4}}},
    };
    for (const Case& c : cases) {
        Picture p = FromGrid(kThreeByTwo);
        p.AlphaCreate();
        // Row 1 is the upper row of a picture two high: i = 0 writes alpha 1 at (0, 1), and i = 3
        // writes alpha 4 at (0, 0).
        for (uint32_t i = 0; i < 6; ++i) p.AlphaSet(i % 3, 1 - i / 3, uint8_t(i + 1));  // 1 2 3 over 4 5 6
        ASSERT_TRUE(c.op(p));
        // Height and width are read after the operation, since a quarter turn makes 3 × 2 into 2 ×
        // 3, the shape of the expected table.
        for (uint32_t top = 0; top < p.Height(); ++top)
            for (uint32_t x = 0; x < p.Width(); ++x)
                EXPECT_EQ(p.AlphaGet(x, p.Height() - 1 - top), c.alphaTopDown[top][x]) << c.name;
    }
}

TEST(EditorGeometry, FitScaleKeepsTheProportionsInsideTheBox) {
    struct Case {
        uint32_t w, h, boxW, boxH, expectW, expectH;
    } cases[] = {
        {150, 200, 320, 240, 180, 240},
        {400, 100, 320, 240, 320, 80},
        {640, 480, 320, 240, 320, 240},
        {10, 10, 3, 100, 3, 3},
        // 3 × 240 / 7 = 102.86: the other side is truncated.
        {3, 7, 320, 240, 102, 240},
    };
    for (const Case& c : cases) {
        Picture p;
        ASSERT_TRUE(p.Create(c.w, c.h, 24));
        ASSERT_TRUE(FitScale(p, c.boxW, c.boxH));
        EXPECT_EQ(p.Width(), c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(p.Height(), c.expectH) << c.w << "x" << c.h;
    }
}

// The fit stretches colour on colour: pixels are repeated or dropped, never blended, so a
// black-and-white chequer stays two colours, enlarged or made smaller.
TEST(EditorGeometry, FitScaleNeverBlendsColours) {
    // The first size is enlarged to 180 × 240. The second is made smaller, with its height as the
    // limit: 640 × 240 / 500 = 307.2, so 307 × 240.
    for (const auto& [w, h] : {std::pair{150u, 200u}, std::pair{640u, 500u}}) {
        Picture p;
        ASSERT_TRUE(p.Create(w, h, 24));
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                p.SetPixelColor(x, y, (x + y) % 2 ? MakeRgb(255, 255, 255) : MakeRgb(0, 0, 0));
        // Neighbours in a row or column always differ here, so averaging two of them would give a
        // grey that the check below catches.
        ASSERT_TRUE(FitScale(p, 320, 240));
        for (uint32_t y = 0; y < p.Height(); ++y)
            for (uint32_t x = 0; x < p.Width(); ++x) {
                const Rgba c = p.PixelColor(x, y);
                const bool black = c.r == 0 && c.g == 0 && c.b == 0;
                const bool white = c.r == 255 && c.g == 255 && c.b == 255;
                ASSERT_TRUE(black || white) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(EditorGeometry, MosaicAveragesBlocksFromTheTopLeft) {
    // Value 10 × row + column, rows counted from the top.
    Grid five(5, std::vector<int>(5));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) five[size_t(r)][size_t(c)] = 10 * r + c;
    struct Case {
        const char* name;
        Grid input;
        uint32_t n;
        Grid expected;
    } cases[] = {
        // Blocks 2, 2, 1 each way; 5.5 and 40.5 truncate.
        {"n = 2",
         five,
         2,
         {{5, 5, 7, 7, 9},
          {5, 5, 7, 7, 9},
          {25, 25, 27, 27, 29},
          {25, 25, 27, 27, 29},
          {40, 40, 42, 42, 44}}},
        // 16.5 truncates; the right column and the bottom row are blocks of their own.
        {"n = 4",
         five,
         4,
         {{16, 16, 16, 16, 19},
          {16, 16, 16, 16, 19},
          {16, 16, 16, 16, 19},
          {16, 16, 16, 16, 19},
          {41, 41, 41, 41, 44}}},
        // Only n below both sides makes blocks.
        {"n = side", five, 5, five},
        {"n = width", {{0, 1}, {10, 11}, {20, 21}}, 2, {{0, 1}, {10, 11}, {20, 21}}},
        {"n = 1", five, 1, five},
        {"n above both sides", five, 6, five},
    };
    // For n = 2 the top left block holds 0, 1, 10 and 11, whose mean 22 / 4 = 5.5 becomes 5.
    // Success is expected even where the picture stays unchanged, as with n = 1 or a palette
    // picture.
    for (const Case& c : cases) {
        Picture p = FromGrid(c.input);
        ASSERT_TRUE(Mosaic(p, c.n));
        EXPECT_EQ(ToGrid(p), c.expected) << c.name;
        // Averaged indices mean nothing: palette pictures, grey ones too, stay as they are.
        Picture indexed = FromGrid(c.input, 8);
        ASSERT_TRUE(Mosaic(indexed, c.n));
        EXPECT_EQ(ToGrid(indexed), c.input) << c.name << " at 8 bits";
    }
}

// A picture that was never created has no pixels to work on, and the effects report that by
// returning false.
TEST(EditorGeometry, EmptyPicturesAreRefused) {
    Picture empty;
    EXPECT_FALSE(Flip(empty));
    EXPECT_FALSE(Rotate90Right(empty));
    EXPECT_FALSE(FitScale(empty, 10, 10));
    EXPECT_FALSE(Mosaic(empty, 2));
    EXPECT_FALSE(Brightness(empty, 50));
    EXPECT_FALSE(Convolve(empty, Kernel::kBlur));
}

}  // namespace
}  // namespace vt
