/*
 * Checks that the slot rectangles of the templates, the flat table that stores them and the
 * picture drawn from them agree. Template slots are in window coordinates: y grows downwards, and
 * right and bottom are exclusive. The drawn picture counts its rows from the bottom, so the pixel
 * checks flip y, and for template slots first take off the area's corner.
 */
#include "framing/Layouts.h"

#include <gtest/gtest.h>

#include "support/Pictures.h"

namespace vt {
namespace {

using test::Solid;

TEST(Layouts, EveryTemplateTilesTheGridInsideTheArea) {
    // A large slot replaces four of the 16 cells, so 13 slots mean one large, 10 mean two, 7 three
    // and 4 four.
    const int counts[kTemplateCount] = {13, 13, 4, 10, 16, 7, 10, 10, 10, 10, 10, 10};
    for (int t = 0; t < kTemplateCount; ++t) {
        const auto& slots = TemplateSlots(t);
        ASSERT_EQ(int(slots.size()), counts[t]) << "template " << t;
        int covered[4][4] = {};
        for (const ScreenRect& r : slots) {
            // Inside the assembled picture: x 6..355 and y 6..271 from its top-left corner.
            EXPECT_GE(r.left - kAreaLeft, 6);
            EXPECT_LE(r.right - kAreaLeft, 355);
            EXPECT_GE(r.top - kAreaTop, 6);
            EXPECT_LE(r.bottom - kAreaTop, 271);
            // A large slot spans two small ones and the 7 pixel gap: 82 + 7 + 82 = 171 and 61 + 7
            // + 61 = 129.
            EXPECT_TRUE((r.Width() == 82 && r.Height() == 61) || (r.Width() == 171 && r.Height() == 129));
            for (int c = 0; c < 4; ++c)
                for (int row = 0; row < 4; ++row) {
                    const ScreenRect cell = GridSlotRect(false, c, row);
                    if (cell.left >= r.left && cell.right <= r.right && cell.top >= r.top &&
                        cell.bottom <= r.bottom)
                        ++covered[c][row];
                }
        }
        // A count of 0 is a hole or a misplaced slot, 2 an overlap.
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(covered[c][row], 1) << "template " << t << " cell " << c << row;
    }
    EXPECT_TRUE(TemplateSlots(kFreeAssembly).empty());
}

TEST(Layouts, GridAndTable) {
    EXPECT_EQ(GridSlotRect(false, 0, 0), (ScreenRect{429, 67, 511, 128}));
    EXPECT_EQ(GridSlotRect(true, 2, 2), (ScreenRect{607, 203, 778, 332}));
    // Template 1 ("Assemble Photo 2") starts with the large slot, row by row as drawn: AABC / AADE.
    EXPECT_EQ(TemplateSlots(1)[0], GridSlotRect(true, 0, 0));
    // Reading order A, B, C, D puts D at index 3.
    EXPECT_EQ(TemplateSlots(1)[3], GridSlotRect(false, 2, 1));
    // Template 0 is stored after template 5: 43 + 7 slots = 50, and its 13 slots end at 63, where
    // template 6 starts.
    const int starts[kTemplateCount] = {50, 0, 13, 17, 27, 43, 63, 73, 83, 93, 103, 113};
    for (int t = 0; t < kTemplateCount; ++t) {
        ASSERT_EQ(SlotRectTableStart(t), starts[t]);
        for (size_t i = 0; i < TemplateSlots(t).size(); ++i)
            EXPECT_EQ(SlotRectTable()[size_t(starts[t]) + i], TemplateSlots(t)[i]);
    }
}

TEST(RenderAssembly, SlotsAtTheirPlacesOnBlack) {
    const auto& slots = TemplateSlots(2);
    const DeviceBitmap red = MakeDeviceBitmap(Solid(320, 240, MakeRgb(255, 0, 0)));
    const DeviceBitmap white = MakeDeviceBitmap(Solid(171, 129, MakeRgb(255, 255, 255)));
    Picture out =
        RenderAssembly({{slots[0], red}, {slots[1], nullptr}, {slots[2], white}, {slots[3], nullptr}}, false);
    ASSERT_EQ(out.Width(), 361u);
    ASSERT_EQ(out.Height(), 278u);
    // Takes a window point; 277 is the top row of the 278, so a point 6 below the area's top is
    // row 271.
    auto at = [&](int wx, int wy) {
        return out.PixelColor(uint32_t(wx - kAreaLeft), uint32_t(277 - (wy - kAreaTop)));
    };
    EXPECT_EQ(at(slots[0].left, slots[0].top).r, 255);
    EXPECT_EQ(at(slots[0].right - 1, slots[0].bottom - 1).r, 255);
    EXPECT_EQ(at(slots[0].right, slots[0].bottom).r, 0);        // the gap stays black
    EXPECT_EQ(at(slots[1].left + 5, slots[1].top + 5).r, 0);    // never used: black
    EXPECT_EQ(at(slots[2].left + 5, slots[2].top + 5).g, 255);  // emptied: white
    EXPECT_EQ(out.PixelColor(0, 0).r, 0);

    // Free assembly: items stand where they are on the canvas.
    Picture free = RenderAssembly({{ScreenRect{7, 7, 89, 68}, red}}, true);
    // Canvas positions need no corner taken off. Right 89 and bottom 68 are exclusive, so column
    // 88 and canvas row 67 are the last red ones.
    EXPECT_EQ(free.PixelColor(7, 277 - 7).r, 255);
    EXPECT_EQ(free.PixelColor(88, 277 - 67).r, 255);
    EXPECT_EQ(free.PixelColor(89, 277 - 68).r, 0);
}

}  // namespace
}  // namespace vt
