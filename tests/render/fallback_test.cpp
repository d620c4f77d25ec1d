// Slots whose originals cannot be used print their own picture enlarged, and the render names
// exactly those slots with the resolution they print at and why.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "AssemblyFiles.h"
#include "Pictures.h"
#include "RenderFiles.h"
#include "TestSupport.h"
#include "canvas/Composition.h"
#include "framing/FramingEngine.h"
#include "render/Render.h"

namespace vt {
namespace {

constexpr uint32_t kPrintWidth = 1800, kPrintHeight = 1386;

TEST(RenderFallback, NamesTheSlotsItCannotMakeAgainAndPrintsTheirPictures) {
    test::TempDir dir;
    test::SlotMaker maker(dir);
    Composition composition;
    composition.ChooseTemplate(5);  // large slots 0..2, small ones 3..6
    const SlotRecipe moved = maker.PlaceRecipe(composition, test::Shade(0), "", 255);
    maker.PlaceRecipe(composition, test::Shade(1), "", 255);
    const SlotRecipe changed = maker.PlaceRecipe(composition, test::Shade(2), "", 255);
    maker.PlacePicture(composition, test::Shade(3));  // as an old project gives it
    maker.PlaceRecipe(composition, test::Shade(4), "small.bmp", 255);

    std::filesystem::rename(moved.photo.path, dir.file("elsewhere.bmp"));
    // Other content of the same size, written a second later than the recipe saw it.
    ASSERT_TRUE(test::Write(test::Solid(64, 48, MakeRgb(250, 0, 0)), changed.photo.path));
    ASSERT_TRUE(test::SetModified(changed.photo.path, changed.photo.modifiedNs / 1000000000 + 1));
    ASSERT_EQ(DescribeFile(changed.photo.path).size, changed.photo.size);

    const AssemblyRender print = RenderAssemblyAt(composition, kPrintWidth, kPrintHeight);
    test::Write(print.picture, test::ArtifactsDir() + "/render-fallback-print.png");
    const test::PrintPlaces places(composition, kPrintWidth, kPrintHeight);
    // The two whose 64 × 48 photos are still there are made from them, and named for being
    // enlarged that much.
    const std::map<int, const char*> expected = {{0, "\"photo 1.bmp\" is gone"},
                                                 {1, "\"photo 2.bmp\" is enlarged"},
                                                 {2, "\"photo 3.bmp\" has changed"},
                                                 {3, "no original"},
                                                 {4, "\"photo 4.bmp\" is enlarged"}};
    std::map<int, LowResolution> named;
    for (const LowResolution& low : print.warnings) {
        EXPECT_TRUE(named.emplace(low.slot, low).second) << "slot " << low.slot << " named twice";
        std::printf("%s: %s (%.1f dpi)\n", WarningText(low).c_str(), low.reason.c_str(), low.dpi);
    }
    EXPECT_EQ(named.size(), expected.size());
    for (const auto& [slot, reason] : expected) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        if (!named.count(slot)) {
            ADD_FAILURE() << "not named";
            continue;
        }
        const LowResolution& low = named[slot];
        EXPECT_NE(low.reason.find(reason), std::string::npos) << low.reason;
        const test::PrintPlaces::Place at = places.At(slot);
        if (low.fellBack) {
            // 300 dots an inch over the width the slot's 320 pixels take on the paper.
            const double dpi = 300.0 * kFramedWidth / (at.right - at.left);
            EXPECT_NEAR(low.dpi, dpi, 1);
        } else {
            // The photo fills the framing area: its 64 columns over the slot's width on the paper.
            EXPECT_NEAR(low.dpi, 300.0 * 64 / (at.right - at.left), 1);
        }
        char text[64];
        std::snprintf(text, sizeof text, "Slot %d prints at %ld dpi", slot + 1, std::lround(low.dpi));
        EXPECT_EQ(WarningText(low), text);
    }
    // Each still prints its own picture, enlarged: the moved and the changed one as they were.
    places.ExpectFilled(print.picture, 0, test::Shade(0));
    places.ExpectFilled(print.picture, 1, test::Shade(1));
    places.ExpectFilled(print.picture, 2, test::Shade(2));
    places.ExpectFilled(print.picture, 3, test::Shade(3));
    places.ExpectCentre(print.picture, 4, test::Shade(4));
}

}  // namespace
}  // namespace vt
