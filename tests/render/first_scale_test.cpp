// At k = 1 a recipe without editor steps gives the very picture "Generate Photo" gave the slot, byte
// for byte, whatever the photo's place, the frame's size and file type, or the opacity.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderFiles.h"
#include "TestSupport.h"
#include "render/Render.h"

namespace vt {
namespace {

// The files are written once and shared by the suite's tests through the static dir_, so a test
// that changed one would change what later tests read.
class FirstScale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>();
        ASSERT_TRUE(test::Write(test::DetailedPhoto(1600, 1200), dir_->file("harbour.jpg")));
        ASSERT_TRUE(test::Write(test::DetailedPhoto(640, 480, 3), dir_->file("shot.bmp")));
        // One frame has the 320 × 240 size of the framing area; the other is 5.625 times that each
        // way, so it has to be reduced to fit.
        ASSERT_TRUE(test::Write(test::OpeningFrame(320, 240), dir_->file("small.bmp")));
        ASSERT_TRUE(test::Write(test::OpeningFrame(1800, 1350), dir_->file("large.png")));
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::string File(const char* name) { return dir_->file(name); }
    static inline std::unique_ptr<test::TempDir> dir_;
};

TEST_F(FirstScale, GivesTheFramedPictureTheSlotWasGiven) {
    struct Case {
        const char* name;
        const char* photo;
        ScreenRect rect;
        const char* frame;  // null: a shot, which holds its frame already
        int opacity;
    };
    // Rectangles are left, top, right, bottom in the 320 × 240 area. "partly outside" is 300 ×
    // 225, begins 50 columns left of the area and ends 105 rows below it; "small" shrinks 1600 ×
    // 1200 to 32 × 24, 50 times each way; 33, 7, 291, 236 is 258 × 229, not the photo's 4:3.
    const Case cases[] = {
        {"whole area", "harbour.jpg", {0, 0, 320, 240}, "small.bmp", 255},
        {"partly outside", "harbour.jpg", {-50, 120, 250, 345}, "small.bmp", 255},
        {"small", "harbour.jpg", {141, 103, 173, 127}, "large.png", 255},
        {"frame unseen", "harbour.jpg", {20, 15, 300, 225}, "small.bmp", 0},
        {"frame half seen", "harbour.jpg", {20, 15, 300, 225}, "small.bmp", 128},
        {"large frame", "harbour.jpg", {20, 15, 300, 225}, "large.png", 255},
        {"large frame half seen", "harbour.jpg", {33, 7, 291, 236}, "large.png", 128},
        {"shot", "shot.bmp", {0, 0, 320, 240}, nullptr, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotRecipe recipe =
            test::MakeSlotRecipe(File(c.photo), c.rect, c.frame ? File(c.frame) : "", c.opacity);
        if (!c.frame) recipe.frame = DescribeFile(File("small.bmp"));  // recorded, not laid
        // Taken after the frame is recorded, so both pictures come from the same recipe.
        const Picture slot = test::ProgramFramed(recipe);
        ASSERT_TRUE(slot.IsValid());
        Picture made;
        std::string why;
        // A failed render ends the whole test, while differing bytes below let the remaining cases
        // run.
        ASSERT_TRUE(RenderRecipe(recipe, 1, made, &why)) << why;
        EXPECT_TRUE(test::SameBytes(made, slot));
        // Sizes and depth tell a wrong shape from wrong pixels; PSNR is worked out only for
        // pictures of equal size.
        if (!test::SameBytes(made, slot)) {
            EXPECT_EQ(made.Width(), slot.Width());
            EXPECT_EQ(made.Height(), slot.Height());
            EXPECT_EQ(made.Bpp(), slot.Bpp());
            if (made.Width() == slot.Width() && made.Height() == slot.Height())
                std::printf("%s: PSNR %.1f dB\n", c.name, test::Psnr(made, slot));
        }
    }
}

}  // namespace
}  // namespace vt
