#include <gtest/gtest.h>

#include "framing/FramingEngine.h"
#include "imaging/Stretch.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::Solid;

const Rgba kWhite = MakeRgb(255, 255, 255), kBlack = MakeRgb(0, 0, 0), kRed = MakeRgb(200, 10, 10),
           kBlue = MakeRgb(0, 0, 255), kGold = MakeRgb(220, 180, 40);

bool SameRgb(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(AlignPosition, EveryCode) {
    struct Case {
        int code;
        PicturePoint at;
    } cases[] = {{0, {5, 7}}, {1, {0, 7}},   {2, {70, 7}}, {3, {5, 30}}, {4, {5, 0}}, {5, {0, 30}},
                 {6, {0, 0}}, {7, {70, 30}}, {8, {70, 0}}, {9, {5, 7}},  {-1, {5, 7}}};
    for (const Case& c : cases) EXPECT_EQ(AlignPosition(c.code, 100, 50, 30, 20, 5, 7), c.at) << c.code;
}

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

// The see-through colour is read from the frame's centre, or from its top-left corner; every pixel
// of that colour lets the picture through, wherever it lies, and the frame keeps it as its key.
// The frame's bottom-left pixel is blue, so that a key read from the wrong corner shows.
TEST(LayFrame, KeyColourFromTheCentreOrTheCorner) {
    const struct {
        const char* source;
        bool keyFromCorner;
        Rgba key;
        Rgba border, dotInBorder, window, centre;  // at (1, 1), (5, 5), (100, 100), (160, 120)
    } cases[] = {
        {"centre", false, kWhite, kGold, kRed, kRed, kBlack},
        {"top-left corner", true, kGold, kRed, kWhite, kWhite, kWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Picture picture = Solid(320, 240, kRed);
        picture.SetPixelColor(160, 120, kBlack);
        Picture frame = BorderFrame();
        frame.SetPixelColor(0, 0, kBlue);  // rows are stored bottom-up: this is the bottom-left one
        LayFrame(picture, frame, 5, 0, 0, 255, c.keyFromCorner);
        EXPECT_TRUE(SameRgb(picture.PixelColor(0, 0), kBlue));
        EXPECT_TRUE(SameRgb(picture.PixelColor(1, 1), c.border));
        EXPECT_TRUE(SameRgb(picture.PixelColor(5, 5), c.dotInBorder));
        EXPECT_TRUE(SameRgb(picture.PixelColor(100, 100), c.window));
        EXPECT_TRUE(SameRgb(picture.PixelColor(160, 120), c.centre));
        EXPECT_GE(frame.KeyIndex(), 0);
        EXPECT_TRUE(SameRgb(frame.KeyColor(), c.key));
    }
}

TEST(LayFrame, LargeFrameOnCodeFiveCoversWithItsTopLeftPart) {
    Picture frame = Solid(640, 480, kBlue);
    frame.SetPixelColor(320, 240, kWhite);  // the centre: the key
    frame.SetPixelColor(0, 479, kGold);     // top-left
    frame.SetPixelColor(319, 240, kBlack);  // the bottom-right pixel of the top-left quarter
    frame.SetPixelColor(320, 239, kRed);    // outside it
    Picture picture = Solid(320, 240, kWhite);
    LayFrame(picture, frame, 5, 0, 0, 255, false);
    EXPECT_TRUE(SameRgb(picture.PixelColor(0, 239), kGold));
    EXPECT_TRUE(SameRgb(picture.PixelColor(319, 0), kBlack));
    EXPECT_TRUE(SameRgb(picture.PixelColor(100, 100), kBlue));
    EXPECT_EQ(picture.Width(), 320u);
}

TEST(LayFrame, Opacity) {
    struct Case {
        int opacity;
        Rgba under, frame, expected;
    } cases[] = {
        {0, kRed, kBlue, kRed},
        {255, MakeRgb(200, 200, 200), MakeRgb(0, 0, 0), MakeRgb(0, 0, 0)},
        // d + (s - d) × 128 / 255, truncated toward zero: 200 - 100, 0 + 127
        {128, MakeRgb(200, 0, 10), MakeRgb(0, 255, 10), MakeRgb(100, 128, 10)},
        {1, MakeRgb(0, 255, 0), MakeRgb(255, 0, 0), MakeRgb(1, 254, 0)},
    };
    for (const Case& c : cases) {
        Picture picture = Solid(20, 20, c.under);
        Picture frame = Solid(20, 20, c.frame);
        frame.SetPixelColor(10, 10, kWhite);  // key
        picture.SetPixelColor(10, 10, kBlack);
        LayFrame(picture, frame, 5, 0, 0, c.opacity, false);
        EXPECT_TRUE(SameRgb(picture.PixelColor(3, 3), c.expected))
            << "opacity " << c.opacity << " got " << int(picture.PixelColor(3, 3).r) << ","
            << int(picture.PixelColor(3, 3).g) << "," << int(picture.PixelColor(3, 3).b);
        EXPECT_TRUE(SameRgb(picture.PixelColor(10, 10), kBlack))
            << "black under the key, opacity " << c.opacity;
    }
}

TEST(LayFrame, PaletteFrameIsMixedByItsColours) {
    Picture frame;
    ASSERT_TRUE(frame.Create(4, 4, 8));
    frame.SetPaletteColor(1, kBlue);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) frame.SetPixelIndex(x, y, 1);
    frame.SetPixelIndex(2, 2, 0);  // centre: the key (index 0)
    Picture picture = Solid(4, 4, MakeRgb(0, 0, 0));
    LayFrame(picture, frame, 6, 0, 0, 255, false);
    EXPECT_TRUE(SameRgb(picture.PixelColor(0, 0), kBlue));
    EXPECT_TRUE(SameRgb(picture.PixelColor(2, 2), kBlack));
    Picture mixed = Solid(4, 4, MakeRgb(0, 0, 0));
    LayFrame(mixed, frame, 6, 0, 0, 51, false);
    EXPECT_TRUE(SameRgb(mixed.PixelColor(0, 0), MakeRgb(0, 0, 51)));
}

TEST(BlendConstant, OnlyFullColourPicturesAndTheOverlap) {
    Picture dst = Solid(10, 10, MakeRgb(100, 100, 100));
    Picture src = Solid(4, 4, MakeRgb(200, 0, 100));
    BlendConstant(dst, src, 255, 8, 8);
    EXPECT_TRUE(SameRgb(dst.PixelColor(9, 9), MakeRgb(200, 0, 100)));
    EXPECT_TRUE(SameRgb(dst.PixelColor(7, 7), MakeRgb(100, 100, 100)));
    Picture palette;
    palette.Create(10, 10, 8);
    const Picture before = palette;
    BlendConstant(palette, src, 255, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(palette.Bits(), palette.Bits() + palette.ImageSize()),
              std::vector<uint8_t>(before.Bits(), before.Bits() + before.ImageSize()));
}

TEST(StretchBitmap, Methods) {
    const DeviceBitmap source = MakeDeviceBitmap(Solid(64, 48, kGold));
    EXPECT_EQ(StretchBitmap(source, 32, 24, 3), nullptr);
    EXPECT_EQ(StretchBitmap(nullptr, 32, 24, kStretchSmooth), nullptr);
    struct Case {
        int method;
        bool keepAspect;
        uint32_t w, h, expectW, expectH;
    } cases[] = {
        {kStretchSmooth, false, 10, 90, 10, 90}, {kStretchFast, false, 92, 67, 92, 67},
        {kStretchFast, true, 92, 67, 89, 67},    {kStretchFast, false, 0, 67, 64, 48},
        {kStretchPlain, false, 32, 24, 32, 24},  {kStretchPlain, false, 128, 96, 128, 96},
    };
    for (const Case& c : cases) {
        DeviceBitmap out = StretchBitmap(source, c.w, c.h, c.method, c.keepAspect);
        ASSERT_NE(out, nullptr) << c.method << " " << c.w << "x" << c.h;
        EXPECT_EQ(out->Width(), c.expectW);
        EXPECT_EQ(out->Height(), c.expectH);
        EXPECT_TRUE(SameRgb(out->PixelColor(out->Width() / 2, out->Height() / 2), kGold));
    }
    // The plain method refuses to grow one side while shrinking the other.
    EXPECT_EQ(StretchBitmap(source, 128, 24, kStretchPlain), nullptr);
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
    ASSERT_TRUE(StretchSmooth(frame, shown, 320, 240));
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

namespace vt {
namespace {

// Every pixel by the definition, to hold the fast row code to.
Picture ReferenceLay(const Picture& picture, const Picture& frame, int x, int y, int opacity) {
    Picture out = picture;
    const Rgba key = frame.KeyColor();
    for (uint32_t v = 0; v < frame.Height(); ++v)
        for (uint32_t u = 0; u < frame.Width(); ++u) {
            const int px = x + int(u), py = y + int(v);
            if (px < 0 || py < 0 || px >= int(out.Width()) || py >= int(out.Height())) continue;
            const Rgba s = frame.PixelColor(u, v);
            if (s.r == key.r && s.g == key.g && s.b == key.b) continue;
            const Rgba d = out.PixelColor(uint32_t(px), uint32_t(py));
            auto mix = [&](int dc, int sc) {
                return uint8_t(opacity >= 255 ? sc : dc + (sc - dc) * opacity / 255);
            };
            out.SetPixelColor(uint32_t(px), uint32_t(py),
                              MakeRgb(mix(d.r, s.r), mix(d.g, s.g), mix(d.b, s.b)));
        }
    return out;
}

TEST(LayFrame, FastRowsMatchThePixelDefinition) {
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
    const Rgba key = MakeRgb(255, 255, 255);
    for (int opacity : {255, 254, 200, 128, 1}) {
        for (int offset : {0, -5, 7}) {
            Picture picture, frame;
            picture.Create(61, 40, 24);
            frame.Create(53, 37, 24);
            for (uint32_t i = 0; i < picture.ImageSize(); ++i) picture.Bits()[i] = next();
            for (uint32_t v = 0; v < frame.Height(); ++v)
                for (uint32_t u = 0; u < frame.Width(); ++u) {
                    // Runs of key, single key pixels, near-key colours and ordinary ones.
                    const uint8_t r = next();
                    Rgba c = MakeRgb(next(), next(), next());
                    if (u > 10 && u < 40 && v > 5 && v < 30) c = key;
                    if (r < 40) c = key;
                    if (r > 240) c = MakeRgb(255, 255, 254);
                    frame.SetPixelColor(u, v, c);
                }
            frame.SetPixelColor(frame.Width() / 2, frame.Height() / 2, key);
            frame.SetKeyColor(key);
            frame.SetKeyIndex(0);
            const Picture expected = ReferenceLay(picture, frame, offset, offset / 2, opacity);
            LayFrame(picture, frame, 0, offset, offset / 2, opacity, false);
            ASSERT_EQ(std::vector<uint8_t>(picture.Bits(), picture.Bits() + picture.ImageSize()),
                      std::vector<uint8_t>(expected.Bits(), expected.Bits() + expected.ImageSize()))
                << "opacity " << opacity << " offset " << offset;
        }
    }
}

}  // namespace
}  // namespace vt
