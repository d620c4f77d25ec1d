// Every way of filling a slot records how its picture was made, and the recipe made again at the
// slot's own size gives the slot's picture exactly.

#include <gtest/gtest.h>

#include <QWidget>
#include <cstring>

#include "RecordingWindows.h"
#include "app/IniFile.h"
#include "canvas/Composition.h"
#include "framing/Layouts.h"
#include "main/SlotCommands.h"
#include "main/ZembraState.h"
#include "render/Render.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"

namespace vt {
namespace {

bool SamePixels(const Picture& a, const Picture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Bpp() != b.Bpp()) return false;
    for (uint32_t y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), size_t(a.Width()) * a.Bpp() / 8) != 0) return false;
    return true;
}

// A frame whose centre (and so its key) is magenta, with a coloured rim.
Picture Frame(uint32_t width, uint32_t height, Rgba rim) {
    return test::Rimmed(width, height, rim, MakeRgb(255, 0, 255));
}

struct Library {
    test::TempDir dir;
    AppSettings settings;
    std::string photoA = dir.file("a.jpg"), photoB = dir.file("b.png"), frameA = dir.file("f1.bmp"),
                frameB = dir.file("f2.png"), shot = dir.file("cap_1.bmp");
    Library() {
        EXPECT_TRUE(test::PhotoLike(1200, 900, 24, 3).Save(photoA, kTypeJpeg));
        EXPECT_TRUE(test::PhotoLike(700, 500, 24, 4).Save(photoB, kTypePng));
        Picture f1 = Frame(320, 240, MakeRgb(200, 30, 30)), f2 = Frame(1800, 1350, MakeRgb(30, 30, 200));
        EXPECT_TRUE(f1.Save(frameA, kTypeBmp));
        EXPECT_TRUE(f2.Save(frameB, kTypePng));
        EXPECT_TRUE(test::PhotoLike(640, 480, 24, 5).Save(shot, kTypeBmp));
        settings.settingsFile = dir.file("Varn_Tessaly.ini");
        settings.frameTranslucency = 255;
    }
};

// The slot's recipe made again at k = 1 is the slot's picture, bit for bit.
void ExpectReplays(const ComData& slot, const char* what) {
    ASSERT_TRUE(slot.recipe) << what;
    Picture again;
    std::string why;
    ASSERT_TRUE(RenderRecipe(*slot.recipe, 1, again, &why)) << what << ": " << why;
    EXPECT_TRUE(SamePixels(again, *slot.framedBitmap)) << what;
}

TEST(SlotRecipes, EachWayOfFillingASlotRecordsItsRecipe) {
    Library lib;
    ZembraState state(lib.settings);
    Composition& c = state.composition();
    c.ChooseTemplate(2);  // four slots
    const auto slot = [&](int i) -> const ComData& { return c.slotArray()[size_t(i)]; };

    // Generate Photo: the photo at its moved, resized rectangle, the frame at the opacity.
    ASSERT_TRUE(state.LoadPhotoFile(lib.photoA));
    ASSERT_TRUE(state.LoadFrameFile(lib.frameA));
    state.SetPhotoRect(
        {kFramingArea.left + 40, kFramingArea.top - 10, kFramingArea.left + 240, kFramingArea.top + 170});
    state.SetOpacity(140, false);
    state.GeneratePhoto();
    ASSERT_TRUE(slot(0).recipe);
    EXPECT_EQ(slot(0).recipe->photo, DescribeFile(lib.photoA));
    EXPECT_EQ(slot(0).recipe->photoRect, (ScreenRect{40, -10, 240, 170}));
    EXPECT_EQ(slot(0).recipe->frame, DescribeFile(lib.frameA));
    EXPECT_TRUE(slot(0).recipe->frameLaid);
    EXPECT_EQ(slot(0).recipe->opacity, 140);
    ExpectReplays(slot(0), "generated");

    // A frame larger than the area, and a picture dropped on a slot (framed into it).
    ASSERT_TRUE(state.LoadPhotoFile(lib.photoB));
    ASSERT_TRUE(state.LoadFrameFile(lib.frameB));
    state.SetPhotoRect(kFramingArea);
    state.SetOpacity(255, false);
    state.GenerateInto(3);
    EXPECT_EQ(slot(3).recipe->photo, DescribeFile(lib.photoB));
    EXPECT_EQ(slot(3).recipe->frame, DescribeFile(lib.frameB));
    ExpectReplays(slot(3), "dropped");

    // A shot: the camera's file fills the area, its frame is in it until the slot is framed again.
    state.shootingMode = true;
    Picture shot;
    ASSERT_TRUE(shot.Load(lib.shot, kTypeBmp));
    ASSERT_TRUE(shot.Resample(320, 240));
    state.PlaceShot(shot, lib.shot);
    state.shootingMode = false;
    EXPECT_EQ(slot(1).recipe->photo, DescribeFile(lib.shot));
    EXPECT_EQ(slot(1).recipe->photoRect, (ScreenRect{0, 0, 320, 240}));
    EXPECT_FALSE(slot(1).recipe->frameLaid);
    ExpectReplays(slot(1), "shot");

    // Swap: the recipes go with the pictures; the shot, framed again, now has its frame laid.
    const RecipeRef first = slot(0).recipe;
    c.SwapSlots(0, 1);
    EXPECT_EQ(slot(1).recipe, first);
    EXPECT_TRUE(slot(0).recipe->frameLaid);
    ExpectReplays(slot(0), "shot framed again");
    ExpectReplays(slot(1), "swapped");

    // Clone and paste share the recipe.
    c.CloneSlot(3);
    c.PasteSlot(2);
    EXPECT_EQ(slot(2).recipe, slot(3).recipe);

    // One frame for all: the other slots take slot 3's frame file, each at its own opacity.
    ASSERT_TRUE(c.ApplySameFrame(3));
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(slot(i).recipe->frame, DescribeFile(lib.frameB)) << i;
        ExpectReplays(slot(i), "same frame");
    }
    EXPECT_EQ(slot(1).recipe->opacity, 140);

    // A layout switch carries the recipes into the new slots in order.
    std::vector<RecipeRef> before;
    for (const ComData& s : c.slotArray()) before.push_back(s.recipe);
    c.SwitchLayout(4);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(c.slotArray()[i].recipe, before[i]) << i;

    // Undo brings the recipes back with the pictures; emptying drops the slot's.
    const CompositionState kept = c.Save();
    c.EmptySlot(0);
    EXPECT_FALSE(c.slotArray()[0].recipe);
    c.Restore(kept);
    EXPECT_EQ(c.slotArray()[0].recipe, before[0]);

    // The free canvas records the same (the photo is the last shot now).
    c.ChooseTemplate(kFreeAssembly);
    state.GeneratePhoto();
    ASSERT_EQ(c.slotArray().size(), 1u);
    EXPECT_EQ(c.slotArray()[0].recipe->photo, DescribeFile(lib.shot));
    ExpectReplays(c.slotArray()[0], "free canvas");
}

// The main window's state with the slot commands over it, the windows they open stood in for.
struct SlotRecipeCommands : ::testing::Test {
    Library lib;
    ZembraState state{lib.settings};
    test::RecordingWindows windows;
    QWidget window;
    Composition& c = state.composition();
    SlotCommands commands{c, &window, windows.Windows(), [] { return false; }};
};

TEST_F(SlotRecipeCommands, TheEditorsStepsFollowTheRecipeAndAnEditThatCannotBeReplayedDropsIt) {
    c.ChooseTemplate(2);
    ASSERT_TRUE(state.LoadPhotoFile(lib.photoA));
    ASSERT_TRUE(state.LoadFrameFile(lib.frameA));
    state.GeneratePhoto();
    state.GeneratePhoto();
    const RecipeRef made = c.slotArray()[0].recipe;

    RecipeStep mosaic{"mosaic", {6, 0, 0}, {}};
    windows.editResult = test::SolidBitmap(MakeRgb(1, 2, 3));
    windows.editSteps = std::vector<RecipeStep>{mosaic};
    commands.PickSlot(0);
    commands.RunSlotCommand(kCmdEditPhoto);
    commands.RunSlotCommand(kCmdEditPhoto);  // edited again: the steps add up
    ASSERT_TRUE(c.slotArray()[0].recipe);
    EXPECT_EQ(c.slotArray()[0].recipe->photo, made->photo);
    EXPECT_EQ(c.slotArray()[0].recipe->steps, (std::vector<RecipeStep>{mosaic, mosaic}));

    // An editor answer without steps it can say (a picture taken whole from elsewhere).
    windows.editSteps = std::nullopt;
    commands.PickSlot(1);
    commands.RunSlotCommand(kCmdEditPhoto);
    EXPECT_FALSE(c.slotArray()[1].recipe);

    // One frame laid over an edited slot's steps is in no recipe: that slot will print from its picture.
    c.ChooseTemplate(2);
    state.GeneratePhoto();
    state.GeneratePhoto();
    windows.editSteps = std::vector<RecipeStep>{};
    commands.PickSlot(1);
    commands.RunSlotCommand(kCmdEditPhoto);
    ASSERT_TRUE(c.slotArray()[1].recipe);
    ASSERT_TRUE(c.ApplySameFrame(0));
    EXPECT_FALSE(c.slotArray()[1].recipe);
}

// "Save photo" with and without its frame and the editor's "Save/Print photo" open the print window
// on what makes the picture again at print size: the slot's recipe, without its frame, or with the
// editor's steps so far; a slot without a recipe prints its picture enlarged, named.
TEST_F(SlotRecipeCommands, ThePrintWindowIsOpenedOnWhatMakesThePictureAgain) {
    c.ChooseTemplate(2);
    ASSERT_TRUE(state.LoadPhotoFile(lib.photoA));
    ASSERT_TRUE(state.LoadFrameFile(lib.frameB));
    state.GeneratePhoto();
    c.PlaceFramedPicture(test::SolidBitmap(MakeRgb(9, 99, 199)), test::SolidBitmap(MakeRgb(9, 99, 199)),
                         nullptr, 255);  // as a project from before recipes gives it
    const SlotRecipe framed = *c.slotArray()[0].recipe;
    SlotRecipe bare = framed;
    bare.frameLaid = false;
    SlotRecipe edited = framed;
    const RecipeStep mirror{"mirror", {}, {}};
    edited.steps.push_back(mirror);

    commands.PickSlot(0);
    commands.RunSlotCommand(kCmdSaveWithFrame);
    commands.RunSlotCommand(kCmdSaveWithoutFrame);
    windows.whileEditing = [&] {
        commands.PrintEdited(&window, c.slotArray()[0].framedBitmap, std::vector<RecipeStep>{mirror});
    };
    commands.RunSlotCommand(kCmdEditPhoto);
    windows.whileEditing = nullptr;
    commands.PickSlot(1);
    commands.RunSlotCommand(kCmdSaveWithFrame);
    ASSERT_EQ(windows.sources.size(), 4u);

    // At three times the slot's size each is its recipe made again at k = 3.
    const SlotRecipe* expected[] = {&framed, &bare, &edited};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("source " + std::to_string(i));
        ASSERT_TRUE(windows.sources[i].render);
        RenderProgress progress;
        const SizedPicture made = windows.sources[i].render(960, 720, 300, progress);
        Picture again;
        ASSERT_TRUE(RenderRecipe(*expected[i], 3, again));
        EXPECT_TRUE(SamePixels(made.picture, again));
        EXPECT_TRUE(made.warnings.empty()) << made.warnings.front();
        EXPECT_EQ(progress.done, 1);
    }
    EXPECT_EQ(windows.sources[1].picture, c.slotArray()[0].unframedBitmap);
    RenderProgress progress;
    const SizedPicture old = windows.sources[3].render(960, 720, 300, progress);
    EXPECT_EQ(old.picture.Width(), 960u);
    ASSERT_EQ(old.warnings.size(), 1u);
    EXPECT_EQ(old.warnings[0], "Slot 2 prints at 100 dpi: no original pictures are known for it");
}

}  // namespace
}  // namespace vt
