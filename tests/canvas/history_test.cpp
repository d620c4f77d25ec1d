// Undo and redo of the assembly: the states it went through, sharing their pictures with the
// slots, and whether it changed since it was saved.

#include <gtest/gtest.h>

#include "canvas/AssemblyHistory.h"
#include "canvas/Composition.h"
#include "framing/Layouts.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::Shade;
using test::SolidBitmap;

void Place(Composition& c, int shade) {
    c.PlaceFramedPicture(SolidBitmap(Shade(shade)), SolidBitmap(Shade(shade)), nullptr, 255);
}

TEST(AssemblyHistory, EveryKindOfChangeIsUndoneAndRedoneWithThePicturesShared) {
    Composition c;
    c.ChooseTemplate(2);
    AssemblyHistory h;
    h.Reset(c.Save());
    Place(c, 0);
    Place(c, 1);
    const DeviceBitmap first = c.slotArray()[0].framedBitmap, firstPhoto = c.slotArray()[0].unframedBitmap;
    EXPECT_TRUE(h.Note(c.Save()));
    c.SwapSlots(0, 1);
    EXPECT_TRUE(h.Note(c.Save()));
    c.SwitchLayout(5);
    EXPECT_TRUE(h.Note(c.Save()));
    c.ChooseTemplate(kFreeAssembly);
    Place(c, 2);
    EXPECT_TRUE(h.Note(c.Save()));
    c.canvas().items()[0].selected = true;  // a selection is no change
    EXPECT_FALSE(h.Note(c.Save()));
    c.DeleteSelectedItems();
    EXPECT_TRUE(h.Note(c.Save()));

    // Back through every step to the start, and forward again.
    const std::vector<int> templates = {kFreeAssembly, 5, 2, 2, 2};
    for (int id : templates) {
        const CompositionState* to = h.Undo();
        ASSERT_NE(to, nullptr);
        c.Restore(*to);
        EXPECT_EQ(c.templateId(), id);
    }
    EXPECT_FALSE(h.canUndo());
    EXPECT_EQ(c.slotArray()[0].used, 0);
    c.Restore(*h.Redo());
    // The very picture, not a copy of it.
    EXPECT_EQ(c.slotArray()[0].framedBitmap, first);
    c.Restore(*h.Redo());
    EXPECT_NE(c.slotArray()[0].unframedBitmap, firstPhoto);  // swapped
    EXPECT_EQ(c.slotArray()[1].unframedBitmap, firstPhoto);

    // A new change drops what could be redone.
    c.EmptyAllSlots();
    EXPECT_TRUE(h.Note(c.Save()));
    EXPECT_FALSE(h.canRedo());
    EXPECT_EQ(h.steps(), 4u);
}

TEST(AssemblyHistory, KnowsWhetherTheAssemblyChangedSinceItWasSaved) {
    Composition c;
    c.ChooseTemplate(0);
    AssemblyHistory h(60);
    h.Reset(c.Save());
    EXPECT_FALSE(h.changedSinceSaved());
    Place(c, 1);
    h.Note(c.Save());
    EXPECT_TRUE(h.changedSinceSaved());
    h.MarkSaved();
    EXPECT_FALSE(h.changedSinceSaved());
    h.Undo();
    EXPECT_TRUE(h.changedSinceSaved());
    h.Redo();
    EXPECT_FALSE(h.changedSinceSaved());
    // The saved state cut off by a new branch: changed for good.
    h.Undo();
    Place(c, 2);
    h.Note(c.Save());
    EXPECT_TRUE(h.changedSinceSaved());

    // At least fifty steps are kept; the oldest go past the limit, the saved one with them.
    for (int i = 0; i < 70; ++i) {
        c.EmptyAllSlots();
        Place(c, i % 7);
        h.Note(c.Save());
    }
    EXPECT_EQ(h.steps(), 60u);
    int undone = 0;
    while (h.Undo()) ++undone;
    EXPECT_EQ(undone, 59);
    EXPECT_TRUE(h.changedSinceSaved());
}

}  // namespace
}  // namespace vt
