// Funny-face layers made again larger: stickers and text boxes land at k times their place and
// size, and a sticker file denser than a screen keeps the size it showed at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Pictures.h"
#include "RenderFiles.h"
#include "TestSupport.h"
#include "render/Render.h"

namespace vt {
namespace {

using test::At;

const Rgba kPhoto = MakeRgb(90, 110, 130);
const Rgba kKey = MakeRgb(0, 255, 0);
const Rgba kRed = MakeRgb(220, 30, 40);
const Rgba kBlue = MakeRgb(30, 60, 200);
const Rgba kBox = MakeRgb(240, 120, 0);
const Rgba kInk = MakeRgb(255, 255, 0);

// A sticker: one colour, its top-left pixel the see-through key.
Picture Sticker(uint32_t width, uint32_t height, Rgba colour, double density = 0) {
    Picture p = test::Solid(width, height, colour);
    p.SetPixelColor(0, height - 1, kKey);
    p.SetDensity(density, density);
    return p;
}

// The smallest rectangle (y down, right and bottom exclusive) holding every pixel of the colour.
ScreenRect Extent(const Picture& p, Rgba colour) {
    ScreenRect r{int(p.Width()), int(p.Height()), 0, 0};
    for (int top = 0; top < int(p.Height()); ++top)
        for (int x = 0; x < int(p.Width()); ++x)
            if (At(p, x, top) == colour) {
                r.left = std::min(r.left, x), r.top = std::min(r.top, top);
                r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, top + 1);
            }
    return r;
}

ScreenRect Times(const ScreenRect& r, int k) { return {k * r.left, k * r.top, k * r.right, k * r.bottom}; }

std::string Text(const ScreenRect& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + "}";
}

// Pixels two in from the edges have the colour (the top-left corner is the key's, checked apart),
// pixels two beyond each side do not.
void ExpectPlaced(const Picture& p, const ScreenRect& r, Rgba colour, Rgba around, const char* what) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const struct {
        int x, y;
        bool inside;
    } probes[] = {
        {r.right - 3, r.top + 2, true},
        {r.left + 2, r.bottom - 3, true},
        {r.right - 3, r.bottom - 3, true},
        {r.left + 2, cy, true},
        {cx, r.top + 2, true},
        {cx, cy, true},
        {r.left - 3, cy, false},
        {r.right + 2, cy, false},
        {cx, r.top - 3, false},
        {cx, r.bottom + 2, false},
    };
    for (const auto& probe : probes) {
        const Rgba c = At(p, probe.x, probe.y);
        EXPECT_EQ(c, probe.inside ? colour : around)
            << what << " at " << probe.x << ", " << probe.y << ": " << test::Describe(c);
    }
}

class LayerRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::Write(test::Solid(64, 48, kPhoto), dir_.file("wall.bmp")));
        ASSERT_TRUE(test::Write(Sticker(40, 30, kRed), dir_.file("badge.bmp")));
        // 100 pixels at 480 dots an inch: shown 20 pixels wide.
        ASSERT_TRUE(test::Write(Sticker(100, 100, kBlue, 480), dir_.file("dense.png")));
        recipe_ = test::MakeSlotRecipe(dir_.file("wall.bmp"), {0, 0, 320, 240});

        RecipeStep layers;
        RecipeLayer badge;
        badge.sticker = DescribeFile(dir_.file("badge.bmp"));
        badge.x = 60, badge.y = -50;  // top edge 50 rows below the top
        RecipeLayer dense;
        dense.sticker = DescribeFile(dir_.file("dense.png"));
        dense.x = 200, dense.y = -40;
        RecipeLayer text;
        text.text = true;
        text.x = 40, text.y = 200;  // the box's left edge and bottom row
        text.textInfo.text = "HIT";
        text.textInfo.font.height = -24;
        text.textInfo.font.faceName = "Arial";
        text.textInfo.align = 0;
        text.textInfo.fcolor = ColorRef(kInk);
        text.textInfo.bcolor = ColorRef(kBox);
        text.textInfo.opaque = 1;
        text.textInfo.roundRadius = 0;
        layers.layers = {badge, dense, text};
        recipe_.steps = {layers};
    }

    test::TempDir dir_;
    SlotRecipe recipe_;
};

TEST_F(LayerRender, StickersAndTextLandAtKTimesTheirPlace) {
    const ScreenRect badge{60, 50, 100, 80}, dense{200, 40, 220, 60};
    ScreenRect box1;
    for (int k : {1, 4}) {
        SCOPED_TRACE("k = " + std::to_string(k));
        Picture p;
        std::string why;
        ASSERT_TRUE(RenderRecipe(recipe_, k, p, &why)) << why;
        ASSERT_EQ(p.Width(), 320u * k);
        test::Write(p, test::ArtifactsDir() + "/render-layers-k" + std::to_string(k) + ".png");

        ExpectPlaced(p, Times(badge, k), kRed, kPhoto, "badge");
        // The key corner shows the photo, k × k pixels of it.
        EXPECT_EQ(At(p, k * badge.left, k * badge.top), kPhoto);
        EXPECT_EQ(At(p, k * badge.left + k - 1, k * badge.top + k - 1), kPhoto);
        EXPECT_EQ(At(p, k * badge.left + k, k * badge.top + k), kRed);
        EXPECT_EQ(Text(Extent(p, kRed)), Text(Times(badge, k)));

        // A fifth of its pixels at k = 1, four fifths at k = 4.
        ExpectPlaced(p, Times(dense, k), kBlue, kPhoto, "dense sticker");
        EXPECT_EQ(Text(Extent(p, kBlue)), Text(Times(dense, k)));

        // The box: its left edge and bottom row at k times the anchor's, its size k times.
        const ScreenRect box = Extent(p, kBox);
        std::printf("k = %d: text box %s\n", k, Text(box).c_str());
        if (k == 1) {
            box1 = box;
            EXPECT_EQ(box.left, 40);
            EXPECT_EQ(box.bottom, 201);
            ASSERT_GT(box.Width(), 30);
            ASSERT_GT(box.Height(), 20);
        } else {
            const ScreenRect want = Times(box1, k);
            EXPECT_NEAR(box.left, want.left, 1) << Text(box) << " for " << Text(want);
            EXPECT_NEAR(box.bottom, want.bottom, 2) << Text(box) << " for " << Text(want);
            // Font sizes are whole pixels: the far edges may miss by a little more.
            EXPECT_NEAR(box.right, want.right, k) << Text(box) << " for " << Text(want);
            EXPECT_NEAR(box.top, want.top, k) << Text(box) << " for " << Text(want);
        }
        // Inside the box, left of the letters and below them, the box's colour; beside it the photo.
        const int left = k * 40, bottom = box.bottom;
        EXPECT_EQ(At(p, left + 2, bottom - 3), kBox);
        EXPECT_EQ(At(p, left - 3, bottom - 3), kPhoto);
        EXPECT_EQ(At(p, left + 2, bottom + 2), kPhoto);
        // The ink is there, inside the box.
        EXPECT_GT(Extent(p, kInk).Width(), 0);
        EXPECT_GE(Extent(p, kInk).left, box.left);
    }
}

}  // namespace
}  // namespace vt
