/*
 * Checks how one picture is placed, keyed and mixed over another, using small synthetic pictures
 * whose results can be worked out by hand. Rows count from the bottom, so a frame aligned to the
 * top starts at picture height minus frame height, which is negative for a taller frame. LayFrame
 * draws into the picture it is given and stores the key in the frame, so expected pixels have to
 * be computed before the call. The last test holds it to ReferenceLay, a plain pixel loop, on
 * pseudo-random content.
 */
#include "imaging/Compose.h"

#include <gtest/gtest.h>

#include "support/Pictures.h"

namespace vt {
namespace {

using test::Solid;

const Rgba kWhite = MakeRgb(255, 255, 255), kBlack = MakeRgb(0, 0, 0), kRed = MakeRgb(200, 10, 10),
           kBlue = MakeRgb(0, 0, 255), kGold = MakeRgb(220, 180, 40);

bool SameRgb(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The outer size is 100 × 50, the inner one 30 × 20 and the offset (5, 7). An axis that the code
// fixes lands at 0 or at the free space, 100 - 30 = 70 or 50 - 20 = 30; an axis it leaves alone
// keeps the offset. Codes 9 and -1 fix neither axis and behave as 0 does.
TEST(AlignPosition, EveryCode) {
    struct Case {
        int code;
        PicturePoint at;
    } cases[] = {{0, {5, 7}}, {1, {0, 7}},   {2, {70, 7}}, {3, {5, 30}}, {4, {5, 0}}, {5, {0, 30}},
                 {6, {0, 0}}, {7, {70, 30}}, {8, {70, 0}}, {9, {5, 7}},  {-1, {5, 7}}};
    for (const Case& c : cases)
        EXPECT_EQ(AlignPosition(Align(c.code), 100, 50, 30, 20, 5, 7), c.at) << c.code;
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
        // Black sets the picture's own centre apart from the red around it, so this pixel tells
        // whether the frame let the picture through there.
        picture.SetPixelColor(160, 120, kBlack);
        Picture frame = BorderFrame();
        frame.SetPixelColor(0, 0, kBlue);  // rows are stored bottom-up: this is the bottom-left one
        LayFrame(picture, frame, Align::kTopLeft, 0, 0, 255,
                 c.keyFromCorner ? KeyFrom::kCorner : KeyFrom::kCentre);
        // Blue is the key in neither case, so the frame's pixel must be drawn here both times.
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
    // The frame lands at y = 240 - 480 = -240, so picture (x, y) shows frame (x, y + 240): (319,
    // 0) takes the black pixel from (319, 240). The red pixel and the white key both fall outside.
    LayFrame(picture, frame, Align::kTopLeft, 0, 0, 255, KeyFrom::kCentre);
    EXPECT_TRUE(SameRgb(picture.PixelColor(0, 239), kGold));
    EXPECT_TRUE(SameRgb(picture.PixelColor(319, 0), kBlack));
    EXPECT_TRUE(SameRgb(picture.PixelColor(100, 100), kBlue));
    EXPECT_EQ(picture.Width(), 320u);
}

// At 128 the red channel gives 200 - 25600 / 255 = 200 - 100 = 100, where rounding down instead of
// toward zero would give 99. Opacity 1 still moves a full-range channel by one step, 0 to 1 and
// 255 to 254.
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
        // The rest of the frame is one colour; without a different centre that colour would be the
        // key and nothing would be drawn.
        frame.SetPixelColor(10, 10, kWhite);  // key
        picture.SetPixelColor(10, 10, kBlack);
        LayFrame(picture, frame, Align::kTopLeft, 0, 0, c.opacity, KeyFrom::kCentre);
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
    LayFrame(picture, frame, Align::kBottomLeft, 0, 0, 255, KeyFrom::kCentre);
    EXPECT_TRUE(SameRgb(picture.PixelColor(0, 0), kBlue));
    EXPECT_TRUE(SameRgb(picture.PixelColor(2, 2), kBlack));
    Picture mixed = Solid(4, 4, MakeRgb(0, 0, 0));
    // Blue becomes 0 + 255 × 51 / 255 = 51, which mixing palette indices instead of colours would
    // not give.
    LayFrame(mixed, frame, Align::kBottomLeft, 0, 0, 51, KeyFrom::kCentre);
    EXPECT_TRUE(SameRgb(mixed.PixelColor(0, 0), MakeRgb(0, 0, 51)));
}

TEST(BlendConstant, OnlyFullColourPicturesAndTheOverlap) {
    Picture dst = Solid(10, 10, MakeRgb(100, 100, 100));
    Picture src = Solid(4, 4, MakeRgb(200, 0, 100));
    // A 4 × 4 source at (8, 8) overlaps the 10 × 10 target in columns and rows 8 and 9 only, so
    // (9, 9) changes and (7, 7) does not.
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

// Every pixel by the definition, to hold the fast row code to.
Picture ReferenceLay(const Picture& picture, const Picture& frame, int x, int y, int opacity) {
    Picture out = picture;
    const Rgba key = frame.KeyColor();
    for (uint32_t v = 0; v < frame.Height(); ++v)
        for (uint32_t u = 0; u < frame.Width(); ++u) {
            // Signed coordinates let a negative offset be clipped by the test below instead of
            // wrapping to a huge value.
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

// The fixed seed repeats the same pictures on each run, so a failure can be reproduced.
TEST(LayFrame, FastRowsMatchThePixelDefinition) {
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
    const Rgba key = MakeRgb(255, 255, 255);
    for (int opacity : {255, 254, 200, 128, 1}) {
        // Halved for y with truncation, these give (0, 0), (-5, -2) and (7, 3): the second clips
        // the frame at the left and bottom, the third ends exactly at the picture's upper edge, 37
        // + 3 = 40.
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
                    // The later tests win, so near-key pixels also break up this block of key
                    // colour; they differ from the key by one in blue and must still be drawn.
                    if (u > 10 && u < 40 && v > 5 && v < 30) c = key;
                    if (r < 40) c = key;
                    if (r > 240) c = MakeRgb(255, 255, 254);
                    frame.SetPixelColor(u, v, c);
                }
            // This has to follow the loop, which may have left a near-key colour at (26, 18),
            // where LayFrame reads its key.
            frame.SetPixelColor(frame.Width() / 2, frame.Height() / 2, key);
            frame.SetKeyColor(key);
            frame.SetKeyIndex(0);
            const Picture expected = ReferenceLay(picture, frame, offset, offset / 2, opacity);
            LayFrame(picture, frame, Align::kAt, offset, offset / 2, opacity, KeyFrom::kCentre);
            // Comparing the whole buffer also catches writes outside the area the frame covers.
            ASSERT_EQ(std::vector<uint8_t>(picture.Bits(), picture.Bits() + picture.ImageSize()),
                      std::vector<uint8_t>(expected.Bits(), expected.Bits() + expected.ImageSize()))
                << "opacity " << opacity << " offset " << offset;
        }
    }
}

}  // namespace
}  // namespace vt
