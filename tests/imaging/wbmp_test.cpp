/*
 * Checks WBMP pictures with ImageMagick as the outside judge of pixels and with files spelled out
 * byte by byte for the header rules and exact errors. The read tests load a real file or decode
 * bytes in memory; the write test saves pictures of several depths and reads each file back both
 * ways. Picture counts y from the bottom row while a WBMP file starts at the top, so expected rows
 * are turned over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"
#include "support/MagickChecks.h"
#include "support/TestSupport.h"

namespace vt {
namespace {

using test::TempDir;

TEST(WbmpRead, FilesWrittenByImageMagickLoadWithTheSamePixels) {
    TempDir dir;
    // Widths around the byte padding and past 127, where the width takes two header bytes.
    for (const char* size : {"1x1", "8x3", "13x7", "130x2"}) {
        SCOPED_TRACE(size);
        std::string path = dir.file("in.wbmp");
        ASSERT_EQ(test::RunProgram(
                      {test::kMagick, "-seed", "2", "-size", size, "plasma:", "-threshold", "50%", path}),
                  0);
        Picture p;
        ASSERT_TRUE(p.Load(path, kTypeWbmp)) << p.LastError();
        EXPECT_EQ(p.Type(), kTypeWbmp);
        EXPECT_EQ(p.Bpp(), 1u);
        test::ExpectSameAsMagick(path, p);
    }
}

TEST(WbmpRead, BitsAreWhiteWhenSetAndRowsStartAtTheTop) {
    // 10 × 2: the top row is white at both ends, the bottom row all black.
    const std::vector<uint8_t> file = {0, 0, 10, 2, 0x80, 0x40, 0x00, 0x00};
    // Ten pixels round up to two bytes a row: 0x80 sets pixel 0, and 0x40 in the second byte sets
    // pixel 8 + 1 = 9.
    Picture p;
    std::string error;
    ASSERT_TRUE(codecs::DecodeWbmp(file, p, {}, error)) << error;
    EXPECT_EQ(p.PixelColor(0, 1), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(p.PixelColor(1, 1), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(p.PixelColor(9, 1), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(p.PixelColor(0, 0), (Rgba{0, 0, 0, 255}));
    // The multi-byte width 0x81 0x02 is 130.
    std::vector<uint8_t> wide = {0, 0, 0x81, 0x02, 1};
    // 130 pixels need 17 bytes for the single row, as 16 bytes hold only 128.
    wide.resize(wide.size() + 17, 0xFF);
    ASSERT_TRUE(codecs::DecodeWbmp(wide, p, {}, error)) << error;
    EXPECT_EQ(p.Width(), 130u);
}

TEST(WbmpRead, OnlyAnExactlyConsistentHeaderIsAccepted) {
    struct Case {
        const char* what;
        // In the huge claim, 0x8F 0xFF 0xFF 0xFF 0x7F is 4294967295, the largest 32-bit value, so
        // the header passes and the size check has to refuse it. With 0xFF first, the value no
        // longer fits 32 bits.
        std::vector<uint8_t> file;
        const char* error;
    } cases[] = {
        {"empty", {}, "WBMP: bad header"},
        {"header cut in the height", {0, 0, 3}, "WBMP: bad header"},
        {"six-byte width", {0, 0, 0x81, 0x80, 0x80, 0x80, 0x80, 0x00, 1, 0}, "WBMP: bad header"},
        {"width beyond 32 bits", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0}, "WBMP: bad header"},
        {"type 1", {1, 0, 1, 1, 0}, "WBMP: only type 0 pictures are supported"},
        {"extension headers", {0, 0x80, 1, 1, 0}, "WBMP: only type 0 pictures are supported"},
        {"zero width", {0, 0, 0, 1}, "WBMP: width and height must be greater than zero"},
        {"zero height", {0, 0, 1, 0}, "WBMP: width and height must be greater than zero"},
        {"missing row", {0, 0, 3, 2, 0}, "WBMP: file size does not match the header"},
        {"trailing byte", {0, 0, 3, 1, 0, 0}, "WBMP: file size does not match the header"},
        {"huge claim in a tiny file",
         {0, 0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0},
         "WBMP: file size does not match the header"},
    };
    for (const Case& c : cases) {
        Picture p;
        std::string error;
        EXPECT_FALSE(codecs::DecodeWbmp(c.file, p, {}, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// Every picture can be saved: two-colour pictures keep their two colours apart (the brighter one
// white, even when both are dark), others are split at mid luminance.
TEST(WbmpWrite, AnyPictureIsWrittenInBlackAndWhite) {
    TempDir dir;
    Picture bilevel;
    bilevel.Create(11, 3, 1);
    bilevel.SetPaletteColor(0, MakeRgb(0, 0, 0));
    bilevel.SetPaletteColor(1, MakeRgb(255, 255, 255));
    Picture darkPair = bilevel;
    // Grey 120 is brighter than blue 90, whose luminance is about 10, yet both lie below 128.
    // Index 0 has to come out white, the reverse of bilevel, which a fixed index rule or a plain
    // threshold would get wrong.
    darkPair.SetPaletteColor(0, MakeRgb(120, 120, 120));
    darkPair.SetPaletteColor(1, MakeRgb(0, 0, 90));
    Picture grey, colour;
    grey.Create(11, 3, 8);
    colour.Create(11, 3, 24);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 11; ++x) {
            bilevel.SetPixelIndex(x, y, uint8_t((x + y) % 2));
            darkPair.SetPixelIndex(x, y, uint8_t((x + y) % 2));
            grey.SetPixelIndex(x, y, uint8_t(x * 25));
            colour.SetPixelColor(x, y, MakeRgb(uint8_t(x * 25), uint8_t(y * 120), 0));
        }
    auto whiteWhere = [](const Picture& p, auto isWhite) {
        std::vector<uint8_t> rgba;
        for (uint32_t row = 0; row < p.Height(); ++row)
            for (uint32_t x = 0; x < p.Width(); ++x) {
                uint8_t v = isWhite(x, p.Height() - 1 - row) ? 255 : 0;
                rgba.insert(rgba.end(), {v, v, v, 255});
            }
        return rgba;
    };
    // The expected pixels are worked out here, so the pictures must be filled first. For colour at
    // y = 1, 70440 + 7475 x reaches 127500 from x = 8 on; at y = 0 no pixel does, at y = 2 all do.
    struct Case {
        const Picture* picture;
        std::vector<uint8_t> expected;
    } cases[] = {
        {&bilevel,
         whiteWhere(bilevel, [&](uint32_t x, uint32_t y) { return bilevel.PixelIndex(x, y) == 1; })},
        {&darkPair,
         whiteWhere(darkPair, [&](uint32_t x, uint32_t y) { return darkPair.PixelIndex(x, y) == 0; })},
        {&grey, whiteWhere(grey, [](uint32_t x, uint32_t) { return x * 25 >= 128; })},
        // Luminance 0.299 R + 0.587 G + 0.114 B: green 120 alone stays below 128.
        {&colour,
         whiteWhere(colour, [](uint32_t x, uint32_t y) { return 299 * x * 25 + 587 * y * 120 >= 127500; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture->Bpp());
        Picture p = *c.picture;
        std::string path = dir.file("out.wbmp");
        ASSERT_TRUE(p.Save(path, kTypeWbmp)) << p.LastError();
        // ImageMagick reads the file independently of the decoder used below, so a mistake shared
        // by writer and reader, such as swapped colours, cannot cancel out.
        test::ExpectSameAsMagick(path, c.expected, 11, 3);
        Picture back;
        ASSERT_TRUE(back.Load(path, kTypeWbmp)) << back.LastError();
        EXPECT_EQ(test::PictureRgba(back), c.expected);
    }
}

}  // namespace
}  // namespace vt
