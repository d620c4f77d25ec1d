// The whole assembly made again: at the window's size it is the window's picture byte for byte, and
// at print size every slot lands at k times its rectangle, on a template and on the free canvas.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AssemblyFiles.h"
#include "Pictures.h"
#include "RenderFiles.h"
#include "TestSupport.h"
#include "canvas/Composition.h"
#include "framing/Layouts.h"
#include "render/Render.h"

namespace vt {
namespace {

constexpr uint32_t kPrintWidth = 1800, kPrintHeight = 1386;
const Rgba kBlack = MakeRgb(0, 0, 0);
const Rgba kWhite = MakeRgb(255, 255, 255);

class AssemblyRenderTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    test::SlotMaker maker_{dir_};
};

// Template 5: three large slots, four small ones. A framed recipe, a picture without one, an
// emptied slot, a recipe without a frame, a recipe with a large frame half seen, another picture
// without a recipe, and a slot never used.
TEST_F(AssemblyRenderTest, AtTheWindowsSizeItIsTheWindowsPictureAndLargerEachSlotLandsInPlace) {
    Composition composition;
    composition.ChooseTemplate(5);
    ASSERT_EQ(composition.slotArray().size(), 7u);
    maker_.PlaceRecipe(composition, test::Shade(0), "small.bmp", 255);
    maker_.PlacePicture(composition, test::Shade(1));
    maker_.PlaceRecipe(composition, test::Shade(2), "", 255);
    maker_.PlaceRecipe(composition, test::Shade(3), "", 255);
    maker_.PlaceRecipe(composition, test::Shade(4), "large.png", 128);
    maker_.PlacePicture(composition, test::Shade(5));
    composition.EmptySlot(2);

    const AssemblyRender shown = RenderAssemblyAt(composition, kAreaWidth, kAreaHeight);
    const Picture window = composition.RenderAssembly();
    EXPECT_TRUE(test::SameBytes(shown.picture, window));
    for (const LowResolution& low : shown.warnings) EXPECT_FALSE(low.fellBack) << WarningText(low);

    const AssemblyRender print = RenderAssemblyAt(composition, kPrintWidth, kPrintHeight);
    ASSERT_EQ(print.picture.Width(), kPrintWidth);
    ASSERT_EQ(print.picture.Height(), kPrintHeight);
    test::Write(print.picture, test::ArtifactsDir() + "/render-assembly-print.png");
    const test::PrintPlaces places(composition, kPrintWidth, kPrintHeight);
    // Framed: the photo shows through the opening, the frame around it.
    places.ExpectCentre(print.picture, 0, test::Shade(0));
    places.ExpectFramed(print.picture, 0);
    places.ExpectFilled(print.picture, 1, test::Shade(1));
    places.ExpectFilled(print.picture, 2, kWhite);
    places.ExpectFilled(print.picture, 3, test::Shade(3));
    places.ExpectCentre(print.picture, 4, test::Shade(4));
    places.ExpectFramed(print.picture, 4);
    places.ExpectFilled(print.picture, 5, test::Shade(5));
    places.ExpectFilled(print.picture, 6, kBlack);
    // Only the pictures without recipes print from their pictures; the others' 64 × 48 photos are
    // named for their enlargement.
    std::set<int> fellBack, enlarged;
    for (const LowResolution& low : print.warnings) (low.fellBack ? fellBack : enlarged).insert(low.slot);
    EXPECT_EQ(fellBack, (std::set<int>{1, 5}));
    EXPECT_EQ(enlarged, (std::set<int>{0, 3, 4}));
}

TEST_F(AssemblyRenderTest, FreeCanvasLikewise) {
    Composition composition;
    composition.ChooseTemplate(kFreeAssembly);
    maker_.PlaceRecipe(composition, test::Shade(0), "", 255);
    maker_.PlaceRecipe(composition, test::Shade(1), "small.bmp", 255);
    maker_.PlacePicture(composition, test::Shade(2));
    maker_.PlaceRecipe(composition, test::Shade(3), "", 255);
    maker_.PlaceRecipe(composition, test::Shade(4), "", 255);  // the second row
    ASSERT_EQ(composition.slotArray().size(), 5u);

    const AssemblyRender shown = RenderAssemblyAt(composition, kAreaWidth, kAreaHeight);
    EXPECT_TRUE(test::SameBytes(shown.picture, composition.RenderAssembly()));

    const AssemblyRender print = RenderAssemblyAt(composition, kPrintWidth, kPrintHeight);
    test::Write(print.picture, test::ArtifactsDir() + "/render-free-print.png");
    const test::PrintPlaces places(composition, kPrintWidth, kPrintHeight);
    places.ExpectFilled(print.picture, 0, test::Shade(0));
    places.ExpectCentre(print.picture, 1, test::Shade(1));
    places.ExpectFramed(print.picture, 1);
    places.ExpectFilled(print.picture, 2, test::Shade(2));
    places.ExpectFilled(print.picture, 3, test::Shade(3));
    places.ExpectFilled(print.picture, 4, test::Shade(4));
    std::set<int> fellBack;
    for (const LowResolution& low : print.warnings)
        if (low.fellBack) fellBack.insert(low.slot);
    EXPECT_EQ(fellBack, std::set<int>{2});
}

}  // namespace
}  // namespace vt
