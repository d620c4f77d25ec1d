// The slot menus' commands: which windows they open for used, emptied and never-used slots, what
// they tell the user, and what an editor's answer does to the slot.

#include <gtest/gtest.h>

#include <QWidget>

#include "RecordingWindows.h"
#include "canvas/Composition.h"
#include "framing/Layouts.h"
#include "main/SlotCommands.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::Shade;
using test::SolidBitmap;

Rgba Centre(const DeviceBitmap& b) {
    const Rgba c = b->PixelColor(b->Width() / 2, b->Height() / 2);
    return MakeRgb(c.r, c.g, c.b);
}

struct Commands {
    test::RecordingWindows windows;
    Composition composition;
    QWidget window;
    bool shooting = false;
    SlotCommands commands{composition, &window, windows.Windows(), [this] { return shooting; }};

    explicit Commands(int layout, int pictures) {
        composition.ChooseTemplate(layout);
        for (int i = 0; i < pictures; ++i)
            composition.PlaceFramedPicture(SolidBitmap(Shade(i)), SolidBitmap(Shade(i)), nullptr, 255);
    }
    void Run(int slot, int command) {
        commands.PickSlot(slot);
        commands.RunSlotCommand(command);
    }
};

TEST(SlotCommands, TheSlotMenuOnUsedEmptiedAndNeverUsedSlots) {
    Commands c(2, 2);
    c.Run(1, kCmdDelete);  // slot 1: emptied; slots 2, 3: never used
    EXPECT_EQ(c.composition.slotArray()[1].used, 0);

    struct Case {
        int slot, command;
        size_t edits, prints;
    } cases[] = {
        {0, kCmdSaveWithFrame, 0, 1},    {0, kCmdSaveWithoutFrame, 0, 1}, {1, kCmdSaveWithFrame, 0, 0},
        {2, kCmdSaveWithoutFrame, 0, 0}, {1, kCmdEditPhoto, 0, 0},        {2, kCmdEditPhoto, 0, 0},
        {0, kCmdEditPhoto, 1, 0},
    };
    for (const Case& k : cases) {
        c.windows.edited.clear();
        c.windows.printed.clear();
        c.Run(k.slot, k.command);
        EXPECT_EQ(c.windows.edited.size(), k.edits) << k.slot << " " << k.command;
        EXPECT_EQ(c.windows.printed.size(), k.prints) << k.slot << " " << k.command;
    }
    // With and without frame print the framed and the unframed picture.
    c.windows.printed.clear();
    c.Run(0, kCmdSaveWithFrame);
    c.Run(0, kCmdSaveWithoutFrame);
    ASSERT_EQ(c.windows.printed.size(), 2u);
    EXPECT_EQ(c.windows.printed[0], c.composition.slotArray()[0].framedBitmap);
    EXPECT_EQ(c.windows.printed[1], c.composition.slotArray()[0].unframedBitmap);
    // A cancelled edit leaves the slot's pictures.
    EXPECT_EQ(Centre(c.composition.slotArray()[0].framedBitmap), Shade(0));
    EXPECT_EQ(c.composition.slotArray()[0].edited, 0);

    // Without frame is refused in shooting mode, with the message.
    c.shooting = true;
    c.windows.printed.clear();
    c.Run(0, kCmdSaveWithoutFrame);
    EXPECT_TRUE(c.windows.printed.empty());
    EXPECT_EQ(c.windows.messages, std::vector<std::string>{"The feature is not available in shooting mode"});
    EXPECT_EQ(c.windows.captions, std::vector<std::string>{"Varn Tessaly"});
    c.shooting = false;

    // An accepted edit replaces the slot's pictures; the frame of an edited slot is not laid on others.
    c.windows.editResult = SolidBitmap(Shade(7));
    c.Run(0, kCmdEditPhoto);
    EXPECT_EQ(c.composition.slotArray()[0].edited, 1);
    EXPECT_EQ(Centre(c.composition.slotArray()[0].framedBitmap), Shade(7));
    EXPECT_EQ(Centre(c.composition.slotArray()[0].unframedBitmap), Shade(7));

    // Clone, paste, clear.
    c.Run(0, kCmdClone);
    c.Run(2, kCmdPaste);
    EXPECT_EQ(Centre(c.composition.slotArray()[2].framedBitmap), Shade(7));
    c.Run(3, kCmdClear);
    for (const ComData& s : c.composition.slotArray()) EXPECT_EQ(s.used, 0);
}

// A left press on a slot starts a swap from it; a right press on another opens the menu on that
// one. The swap, once released, still starts from the slot first pressed.
TEST(SlotCommands, TheMenuPickDoesNotMoveASwapStartedElsewhere) {
    Commands c(2, 3);
    c.composition.PressSlot(0);
    c.commands.PickSlot(2);  // a right press on slot 2 while the swap waits
    c.composition.ReleaseOverSlot(1);
    EXPECT_EQ(Centre(c.composition.slotArray()[0].framedBitmap), Shade(1));
    EXPECT_EQ(Centre(c.composition.slotArray()[1].framedBitmap), Shade(0));
    EXPECT_EQ(Centre(c.composition.slotArray()[2].framedBitmap), Shade(2));
}

TEST(SlotCommands, CanvasCommandsNeedASelection) {
    Commands c(kFreeAssembly, 3);
    for (int command : {kCmdCanvasEditPhoto, kCmdCanvasDelete, kCmdCanvasClear})
        c.commands.RunCanvasCommand(command);
    EXPECT_EQ(c.windows.messages, std::vector<std::string>(3, "Please select a picture first !"));
    EXPECT_EQ(c.windows.captions, std::vector<std::string>(3, "Information"));
    EXPECT_EQ(c.composition.slotArray().size(), 3u);

    c.composition.canvas().items()[1].selected = true;
    c.windows.editResult = SolidBitmap(Shade(5));
    c.commands.RunCanvasCommand(kCmdCanvasEditPhoto);
    ASSERT_EQ(c.windows.edited.size(), 1u);
    EXPECT_EQ(Centre(c.windows.edited[0]), Shade(1));
    EXPECT_EQ(Centre(c.composition.slotArray()[1].framedBitmap), Shade(5));
    EXPECT_EQ(Centre(c.composition.canvas().items()[1].shown), Shade(5));
    c.commands.RunCanvasCommand(kCmdCanvasSaveWithoutFrame);
    ASSERT_EQ(c.windows.printed.size(), 1u);
    c.commands.RunCanvasCommand(kCmdCanvasDelete);
    EXPECT_EQ(c.composition.slotArray().size(), 2u);
    c.composition.canvas().items()[0].selected = true;
    c.commands.RunCanvasCommand(kCmdCanvasClear);
    EXPECT_TRUE(c.composition.slotArray().empty());
}

}  // namespace
}  // namespace vt
