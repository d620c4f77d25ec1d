#include "canvas/Composition.h"

#include <gtest/gtest.h>

#include "framing/Layouts.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::Shade;
using test::SolidBitmap;

// Colours without their alpha, to compare with the ones the pictures were made of.
Rgba Rgb(Rgba c) { return MakeRgb(c.r, c.g, c.b); }
Rgba Centre(const DeviceBitmap& b) { return Rgb(b->PixelColor(b->Width() / 2, b->Height() / 2)); }

void Fill(Composition& c, int count) {
    for (int i = 0; i < count; ++i)
        c.PlaceFramedPicture(SolidBitmap(Shade(i)), SolidBitmap(Shade(i)), nullptr, 255);
}

TEST(Composition, PlacingFillsTheFirstEmptySlotAndIgnoresOverflow) {
    Composition c;
    c.ChooseTemplate(2);
    ASSERT_EQ(c.slotArray().size(), 4u);
    EXPECT_EQ(c.slotArray()[3].controlId, kSlotControlIdBase + 3);
    Fill(c, 6);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.slotArray()[size_t(i)].used, 1);
        EXPECT_EQ(Centre(c.slotArray()[size_t(i)].framedBitmap), Shade(i));
        EXPECT_EQ(c.slotArray()[size_t(i)].shown->Width(), 171u);
    }
    c.EmptySlot(1);
    EXPECT_EQ(c.slotArray()[1].used, 0);
    c.PlaceFramedPicture(SolidBitmap(Shade(9)), SolidBitmap(Shade(9)), nullptr, 128);
    EXPECT_EQ(Centre(c.slotArray()[1].framedBitmap), Shade(9));
    EXPECT_EQ(c.slotArray()[1].opacity, 128);
}

TEST(Composition, SwitchingLayoutsCarriesUsedPicturesInOrder) {
    Composition c;
    c.ChooseTemplate(4);
    Fill(c, 10);
    c.EmptySlot(2);  // a hole: used pictures close up
    c.SwitchLayout(2);
    ASSERT_EQ(c.templateId(), 2);
    const int expected[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Centre(c.slotArray()[size_t(i)].framedBitmap), Shade(expected[i])) << i;
    // The same template again changes nothing: a hole stays a hole, nothing closes up.
    c.EmptySlot(1);
    c.SwitchLayout(2);
    EXPECT_EQ(c.slotArray()[1].used, 0);
    EXPECT_EQ(Centre(c.slotArray()[2].framedBitmap), Shade(3));
    EXPECT_EQ(Centre(c.slotArray()[3].framedBitmap), Shade(4));
    // Free assembly drops them.
    c.SwitchLayout(kFreeAssembly);
    EXPECT_TRUE(c.freeAssembly());
    EXPECT_TRUE(c.slotArray().empty());
}

TEST(Composition, SwapByPressAndRelease) {
    Composition c;
    c.ChooseTemplate(2);
    Fill(c, 2);
    c.PressSlot(0);
    c.ReleaseOverSlot(0);  // same slot: nothing
    EXPECT_FALSE(c.swapPending());
    EXPECT_EQ(Centre(c.slotArray()[0].framedBitmap), Shade(0));

    c.PressSlot(0);
    // Released outside every slot: the view reports nothing, the swap stays pending.
    EXPECT_TRUE(c.swapPending());
    c.PressSlot(1);  // a second press does not re-pick
    c.ReleaseOverSlot(3);
    EXPECT_FALSE(c.swapPending());
    EXPECT_EQ(c.slotArray()[0].used, 0);
    EXPECT_EQ(c.slotArray()[0].framedBitmap, nullptr);
    EXPECT_EQ(c.slotArray()[3].used, 1);
    EXPECT_EQ(Centre(c.slotArray()[3].framedBitmap), Shade(0));
    EXPECT_EQ(c.slotArray()[3].rect, TemplateSlots(2)[3]);
}

// Delete gives a white placeholder; a never-used slot has no picture at all. An edited picture
// replaces the slot's pictures and its frame becomes see-through white.
TEST(Composition, EmptiedSlotsAndEditedPictures) {
    Composition c;
    c.ChooseTemplate(2);
    Fill(c, 2);
    c.EmptySlot(1);
    EXPECT_EQ(Centre(c.slotArray()[1].framedBitmap), MakeRgb(255, 255, 255));
    EXPECT_EQ(c.slotArray()[2].framedBitmap, nullptr);

    c.ReplaceWithEdited(0, SolidBitmap(Shade(7)));
    EXPECT_EQ(c.slotArray()[0].edited, 1);
    EXPECT_EQ(Centre(c.slotArray()[0].framedBitmap), Shade(7));
    EXPECT_EQ(Centre(c.slotArray()[0].unframedBitmap), Shade(7));
}

TEST(Composition, CloneEmptyThenPasteOnUsed) {
    Composition c;
    c.ChooseTemplate(2);
    Fill(c, 2);
    c.CloneSlot(3);  // a never-used slot
    c.PasteSlot(1);
    EXPECT_EQ(c.slotArray()[1].used, 0);
    EXPECT_EQ(c.slotArray()[1].rect, TemplateSlots(2)[1]);
    EXPECT_NE(c.slotArray()[1].shown, nullptr);  // shows the empty-slot picture

    c.CloneSlot(0);
    c.PasteSlot(2);
    EXPECT_EQ(Centre(c.slotArray()[2].framedBitmap), Shade(0));
    EXPECT_EQ(c.slotArray()[2].used, 1);

    c.EmptyAllSlots();
    for (const ComData& s : c.slotArray()) EXPECT_EQ(s.used, 0);
}

TEST(Composition, ApplySameFrame) {
    Composition c;
    c.ChooseTemplate(2);
    // A gold frame with a white (see-through) window.
    Picture frame;
    frame.Create(320, 240, 24);
    for (uint32_t y = 0; y < 240; ++y)
        for (uint32_t x = 0; x < 320; ++x)
            frame.SetPixelColor(x, y, (x < 20 || y < 20) ? MakeRgb(220, 180, 40) : MakeRgb(255, 255, 255));
    const DeviceBitmap gold = MakeDeviceBitmap(frame);
    c.PlaceFramedPicture(SolidBitmap(Shade(0)), SolidBitmap(Shade(0)), gold, 255);
    c.PlaceFramedPicture(SolidBitmap(Shade(1)), SolidBitmap(Shade(1)), nullptr, 255);
    c.PlaceFramedPicture(SolidBitmap(Shade(2)), SolidBitmap(Shade(2)), nullptr, 255);

    EXPECT_TRUE(c.ApplySameFrame(0));
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(c.slotArray()[size_t(i)].frameBitmap, gold);
        EXPECT_EQ(Rgb(c.slotArray()[size_t(i)].framedBitmap->PixelColor(5, 5)), MakeRgb(220, 180, 40)) << i;
        EXPECT_EQ(Centre(c.slotArray()[size_t(i)].framedBitmap), Shade(i));
    }
    // From an edited slot nothing happens.
    c.ReplaceWithEdited(1, SolidBitmap(Shade(5)));
    EXPECT_FALSE(c.ApplySameFrame(1));
    EXPECT_EQ(c.slotArray()[2].frameBitmap, gold);
}

TEST(Composition, FreeCanvasPlacesOnAGridWithoutLimit) {
    Composition c;
    c.ChooseTemplate(kFreeAssembly);
    Fill(c, 17);
    ASSERT_EQ(c.slotArray().size(), 17u);
    EXPECT_EQ(c.slotArray()[0].rect, (ScreenRect{7, 7, 89, 68}));
    EXPECT_EQ(c.slotArray()[5].rect, (ScreenRect{96, 75, 178, 136}));
    EXPECT_EQ(c.slotArray()[16].rect.top, 7 + 68 * 4);  // below the visible canvas
    EXPECT_EQ(c.canvas().items()[16].shown->Width(), 82u);
    EXPECT_EQ(c.freeItemCount(), 17);
}

TEST(Composition, FreeCanvasSelectMoveResizeDelete) {
    Composition c;
    c.ChooseTemplate(kFreeAssembly);
    Fill(c, 3);  // items at x 7, 96, 185 on the first row
    FreeCanvas& canvas = c.canvas();

    // Rubber band around the first two.
    canvas.Press({2, 2}, false, false);
    canvas.Move({150, 40});
    canvas.Release({180, 72});
    EXPECT_TRUE(canvas.items()[0].selected);
    EXPECT_TRUE(canvas.items()[1].selected);
    EXPECT_FALSE(canvas.items()[2].selected);
    // Ctrl toggles one off, Shift adds one.
    canvas.Press({50, 30}, false, true);
    canvas.Release({50, 30});
    EXPECT_FALSE(canvas.items()[0].selected);
    canvas.Press({200, 30}, true, false);
    canvas.Release({200, 30});
    EXPECT_TRUE(canvas.items()[2].selected);
    // A press on nothing with Shift changes nothing.
    canvas.Press({300, 200}, true, false);
    canvas.Release({300, 200});
    EXPECT_EQ(canvas.SelectedCount(), 2);

    // Dragging one of the selected moves both.
    canvas.Press({120, 30}, false, false);
    canvas.Move({130, 50});
    canvas.Release({140, 70});
    c.ApplyCanvasChanges();
    EXPECT_EQ(c.slotArray()[1].rect, (ScreenRect{116, 47, 198, 108}));
    EXPECT_EQ(c.slotArray()[2].rect, (ScreenRect{205, 47, 287, 108}));
    EXPECT_EQ(c.slotArray()[0].rect, (ScreenRect{7, 7, 89, 68}));

    // A press on an unselected item selects it alone; its bottom-right handle resizes it.
    canvas.Press({30, 30}, false, false);
    canvas.Release({30, 30});
    EXPECT_EQ(canvas.SelectedCount(), 1);
    canvas.Press({89, 68}, false, false);
    canvas.Release({129, 88});
    c.ApplyCanvasChanges();
    EXPECT_EQ(c.slotArray()[0].rect, (ScreenRect{7, 7, 129, 88}));
    EXPECT_EQ(canvas.items()[0].shown->Width(), 122u);
    EXPECT_EQ(canvas.items()[0].shown->Height(), 81u);
    EXPECT_EQ(Rgb(c.RenderAssembly().PixelColor(20, 277 - 80)), Shade(0));

    c.DeleteSelectedItems();
    ASSERT_EQ(c.slotArray().size(), 2u);
    EXPECT_EQ(Centre(c.slotArray()[0].framedBitmap), Shade(1));
    EXPECT_EQ(canvas.items().size(), 2u);
    c.PlaceFramedPicture(SolidBitmap(Shade(4)), SolidBitmap(Shade(4)), nullptr, 255);
    EXPECT_EQ(c.slotArray().back().rect.left, 7 + 89 * 3);  // the cell after the last one used
    c.ClearCanvas();
    EXPECT_TRUE(c.slotArray().empty());
    EXPECT_TRUE(canvas.items().empty());
    EXPECT_EQ(c.freeItemCount(), 4);
}

}  // namespace
}  // namespace vt
