#include <gtest/gtest.h>

#include "framing/FramingEngine.h"
#include "imaging/Resize.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::Solid;

const Rgba kWhite = MakeRgb(255, 255, 255), kRed = MakeRgb(200, 10, 10), kBlue = MakeRgb(0, 0, 255),
           kGold = MakeRgb(220, 180, 40);

bool SameRgb(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A 320 × 240 frame: white (see-through, from the centre) with a gold border 10 pixels wide
// that has a white dot inside it.
Picture BorderFrame() {
    Picture f = Solid(320, 240, kWhite);
    for (uint32_t y = 0; y < 240; ++y)
        for (uint32_t x = 0; x < 320; ++x)
            if (x < 10 || x >= 310 || y < 10 || y >= 230) f.SetPixelColor(x, y, kGold);
    f.SetPixelColor(5, 5, kWhite);
    return f;
}

TEST(ComposeFramedPhoto, PhotoAtItsRectangleClippedUnderTheFrame) {
    const Picture background = MakeBackgroundHolder();
    EXPECT_TRUE(SameRgb(background.PixelColor(0, 0), MakeRgb(255, 255, 253)));
    Picture photo = Solid(100, 80, kRed);
    Picture frame = BorderFrame();
    const ScreenRect F{29, 59, 349, 299};
    // Moved partly out of the area at the bottom-right.
    const ScreenRect P{F.left + 260, F.top + 200, F.left + 360, F.top + 280};
    FramedPhoto result = ComposeFramedPhoto(background, photo, frame, P, F, 255, false);
    EXPECT_EQ(result.photoOffset, (PicturePoint{260, -40}));
    const Picture& c = result.composedImage;
    ASSERT_EQ(c.Width(), 320u);
    ASSERT_EQ(c.Bpp(), 24u);
    // Window (x, y) is picture (x, 239 - y).
    EXPECT_TRUE(SameRgb(c.PixelColor(270, 239 - 220), kRed));                       // photo
    EXPECT_TRUE(SameRgb(c.PixelColor(100, 239 - 100), MakeRgb(255, 255, 253)));     // background
    EXPECT_TRUE(SameRgb(c.PixelColor(315, 239 - 235), kGold));                      // frame on top
    EXPECT_TRUE(SameRgb(result.unframedBitmap->PixelColor(315, 239 - 235), kRed));  // without frame
    ASSERT_NE(result.frameCopyBitmap, nullptr);
    EXPECT_GE(result.frameCopyBitmap->KeyIndex(), 0);

    // In shooting mode the frame is not laid.
    Picture photo2 = Solid(320, 240, kRed);
    FramedPhoto shot = ComposeFramedPhoto(background, photo2, frame, F, F, 255, true);
    EXPECT_TRUE(SameRgb(shot.composedImage.PixelColor(0, 0), kRed));
}

TEST(ComposeFramedPhoto, PhotoIsResampledToItsRectangle) {
    Picture photo = Solid(640, 480, kBlue);
    Picture frame;
    const ScreenRect F{0, 0, 320, 240};
    FramedPhoto result =
        ComposeFramedPhoto(MakeBackgroundHolder(), photo, frame, {0, 0, 160, 120}, F, 255, false);
    EXPECT_EQ(photo.Width(), 160u);
    EXPECT_EQ(photo.Height(), 120u);
    EXPECT_TRUE(SameRgb(result.composedImage.PixelColor(10, 239 - 10), kBlue));
    EXPECT_TRUE(SameRgb(result.composedImage.PixelColor(200, 239 - 10), MakeRgb(255, 255, 253)));
    EXPECT_EQ(result.frameCopyBitmap, nullptr);
}

// A frame of another size is laid as the preview shows it: resampled to 320 × 240, so its border
// lands at the edges, and a later refresh of the slot from its parts gives the same picture.
TEST(ComposeFramedPhoto, FrameOfAnotherSizeIsLaidAsShown) {
    Picture frame;
    frame.Create(640, 480, 24);
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 640; ++x) {
            const bool border = x < 48 || x >= 592 || y < 48 || y >= 432;
            frame.SetPixelColor(x, y, border ? kGold : MakeRgb(255, 0, 255));
        }
    Picture shown;
    ASSERT_TRUE(ResizeFrame(frame, shown, 320, 240));
    Picture photo = Solid(320, 240, kRed);
    const ScreenRect F{0, 0, 320, 240};
    FramedPhoto result = ComposeFramedPhoto(MakeBackgroundHolder(), photo, frame, F, F, 255, false);
    const Picture& c = result.composedImage;
    EXPECT_TRUE(SameRgb(c.PixelColor(5, 239 - 5), kGold));  // the border, at half its width
    EXPECT_TRUE(SameRgb(c.PixelColor(314, 239 - 120), kGold));
    EXPECT_TRUE(SameRgb(c.PixelColor(30, 239 - 30), kRed));  // the photo inside it
    EXPECT_TRUE(SameRgb(c.PixelColor(160, 239 - 120), kRed));
    ASSERT_NE(result.frameCopyBitmap, nullptr);
    ASSERT_EQ(result.frameCopyBitmap->Width(), 320u);
    ASSERT_EQ(result.frameCopyBitmap->Height(), 240u);
    for (uint32_t y = 0; y < 240; y += 7)
        for (uint32_t x = 0; x < 320; x += 7)
            ASSERT_TRUE(SameRgb(result.frameCopyBitmap->PixelColor(x, y), shown.PixelColor(x, y)))
                << x << "," << y;
    Picture unframed;
    FromDeviceBitmap(result.unframedBitmap, unframed);
    const Picture refreshed = ReframeSlot(unframed, *result.frameCopyBitmap, 255);
    for (uint32_t y = 0; y < 240; ++y)
        for (uint32_t x = 0; x < 320; ++x)
            ASSERT_TRUE(SameRgb(refreshed.PixelColor(x, y), c.PixelColor(x, y))) << x << "," << y;
}

// A frame drawn larger (a print-size library frame) meets its see-through part on a curve that
// falls between the framed picture's pixels: there the frame's own colour or the photo shows,
// never a fringe of the see-through colour mixed in.
TEST(ComposeFramedPhoto, ALargerFrameLeavesNoFringeOfItsSeeThroughColour) {
    Picture frame;
    frame.Create(1800, 1350, 24);
    for (uint32_t y = 0; y < 1350; ++y)
        for (uint32_t x = 0; x < 1800; ++x) {
            const double dx = (x - 900.0) / 700, dy = (y - 675.0) / 520;
            frame.SetPixelColor(x, y, dx * dx + dy * dy > 1 ? kBlue : MakeRgb(255, 0, 255));
        }
    Picture photo = Solid(320, 240, kRed);
    const ScreenRect F{0, 0, 320, 240};
    const Picture c =
        ComposeFramedPhoto(MakeBackgroundHolder(), photo, frame, F, F, 255, false).composedImage;
    int red = 0, blue = 0;
    for (uint32_t y = 0; y < 240; ++y)
        for (uint32_t x = 0; x < 320; ++x) {
            const Rgba p = c.PixelColor(x, y);
            ASSERT_TRUE(SameRgb(p, kRed) || SameRgb(p, kBlue)) << x << "," << y;
            (SameRgb(p, kRed) ? red : blue)++;
        }
    EXPECT_GT(red, 30000);
    EXPECT_GT(blue, 10000);
}

TEST(ReframeSlot, FrameIsBroughtToTheFramingAreaSize) {
    Picture unframed = Solid(320, 240, kRed);
    Picture frame = Solid(160, 120, kGold);
    frame.SetPixelColor(80, 60, kWhite);
    frame.SetPixelColor(1, 1, kWhite);
    Picture framed = ReframeSlot(unframed, frame, 255);
    EXPECT_TRUE(SameRgb(framed.PixelColor(300, 200), kGold));
    EXPECT_TRUE(SameRgb(framed.PixelColor(2, 2), kRed));  // the white pixel, doubled
    EXPECT_TRUE(SameRgb(framed.PixelColor(160, 120), kRed));
}

}  // namespace
}  // namespace vt
