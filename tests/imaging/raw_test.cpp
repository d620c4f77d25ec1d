/*
 * Checks the decoding of camera raw files on small DNG files that MakeDng writes with libtiff,
 * with sensor values supplied by a function. Known sensor values make the outcome predictable:
 * equal values must give grey, and strong red sites must give red in the right half. Other tests
 * cover decoding at half size, the rejection of other file kinds and the refusal to write. Because
 * the pixels pass through raw processing, colours are compared with a tolerance, not exactly.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"
#include "support/TestSupport.h"

namespace vt {
namespace {

using test::RunProgram;
using test::TempDir;

// Both sides are even, so the 2 by 2 colour pattern fits a whole number of times and the half size
// is exactly 32 by 24.
constexpr uint32_t kWidth = 64, kHeight = 48;

// An uncompressed DNG with an RGGB colour filter; sample(x, y) gives each sensor value.
std::vector<uint8_t> MakeDng(const std::function<uint16_t(uint32_t, uint32_t)>& sample) {
    TempDir dir;
    std::string path = dir.file("made.dng");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tif, nullptr);
    // EXPECT does not stop the function, so this return keeps the calls below from using a null
    // handle.
    if (!tif) return {};
    const uint16_t patternDim[2] = {2, 2};
    // One colour code per site, row by row: 0 is red, 1 green and 2 blue. SiteColour gives the
    // same codes and must change together with this array.
    const uint8_t pattern[4] = {0, 1, 1, 2};
    const uint8_t version[4] = {1, 4, 0, 0};
    // The identity matrix and the neutral value of 1 for each channel ask for no white balance
    // shift, which the tests rely on when they expect equal sensor values to come out grey.
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float neutral[3] = {1, 1, 1};
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
    TIFFSetField(tif, TIFFTAG_MAKE, "Tessaly");
    TIFFSetField(tif, TIFFTAG_MODEL, "Test Sensor");
    TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, patternDim);
    TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Tessaly Test Sensor");
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, identity);
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    std::vector<uint16_t> row(kWidth);
    for (uint32_t y = 0; y < kHeight; ++y) {
        // y counts from the top of the scene here, the opposite of the rows in Picture.
        for (uint32_t x = 0; x < kWidth; ++x) row[x] = sample(x, y);
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    // libtiff writes out the directory on closing, so the file must not be read back before this.
    TIFFClose(tif);
    return test::ReadFileBytes(path);
}

// Sensor colour of a site in the RGGB pattern: 0 red, 1 green, 2 blue.
int SiteColour(uint32_t x, uint32_t y) { return (x & 1) + (y & 1); }

TEST(RawRead, UniformGreySensorGivesGreyPixels) {
    std::vector<uint8_t> dng = MakeDng([](uint32_t, uint32_t) { return uint16_t(20000); });
    Picture picture;
    ASSERT_TRUE(picture.Decode(dng, kTypeRaw)) << picture.LastError();
    EXPECT_EQ(picture.Type(), kTypeRaw);
    EXPECT_EQ(picture.Bpp(), 24u);
    ASSERT_EQ(picture.Width(), kWidth);
    ASSERT_EQ(picture.Height(), kHeight);
    // Leaves out a border of two pixels, where a site has fewer neighbours to interpolate the
    // other colours from.
    for (uint32_t y = 2; y + 2 < kHeight; ++y)
        for (uint32_t x = 2; x + 2 < kWidth; ++x) {
            Rgba c = picture.PixelColor(x, y);
            // A picture that is black throughout would pass the two comparisons below, so the
            // brightness is checked as well.
            ASSERT_GT(c.g, 40) << x << "," << y;
            ASSERT_NEAR(c.r, c.g, 6) << x << "," << y;
            ASSERT_NEAR(c.b, c.g, 6) << x << "," << y;
        }
}

TEST(RawRead, RedSitesBecomeRedInTheRightPlace) {
    // The top half of the scene is red: strong red sites, weak green and blue ones.
    std::vector<uint8_t> dng = MakeDng([](uint32_t x, uint32_t y) {
        // Both returns are cast to uint16_t because a lambda without a stated return type needs
        // the same type from each return.
        if (y >= kHeight / 2) return uint16_t(30000);
        return uint16_t(SiteColour(x, y) == 0 ? 60000 : 6000);
    });
    Picture picture;
    ASSERT_TRUE(picture.Decode(dng, kTypeRaw)) << picture.LastError();
    ASSERT_EQ(picture.Height(), kHeight);
    // Picture rows count from the bottom: the top of the scene is at high y.
    Rgba top = picture.PixelColor(kWidth / 2, kHeight - 8);
    // Storage rows 40 and 8 are scene rows 7 and 39, well away from the colour change at scene row
    // 24.
    Rgba bottom = picture.PixelColor(kWidth / 2, 8);
    EXPECT_GT(top.r, top.g + 60);
    EXPECT_GT(top.r, top.b + 60);
    EXPECT_NEAR(bottom.r, bottom.g, 6);
    EXPECT_NEAR(bottom.b, bottom.g, 6);
}

TEST(RawRead, SmallerSizeRequestedDecodesAtHalfSize) {
    std::vector<uint8_t> dng = MakeDng([](uint32_t, uint32_t) { return uint16_t(20000); });
    struct Case {
        // Half size is used if 32 by 24 still covers both minimums, equality included. A minimum
        // width of 33 is one too many and gives the full size, and so does a minimum height of 0,
        // although 16 by 0 would fit.
        DecodeHints hints;
        uint32_t width, height;
    } cases[] = {
        {{16, 12}, kWidth / 2, kHeight / 2},
        {{32, 24}, kWidth / 2, kHeight / 2},
        {{33, 10}, kWidth, kHeight},
        {{16, 0}, kWidth, kHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hints.minWidth) + "x" + std::to_string(c.hints.minHeight));
        Picture picture;
        std::string error;
        ASSERT_TRUE(codecs::DecodeRaw(dng, picture, c.hints, error)) << error;
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
    }
}

TEST(RawRead, OtherFilesAreNotClaimed) {
    TempDir dir;
    ASSERT_EQ(RunProgram({test::kMagick, "-size", "64x48", "-seed", "5", "plasma:", dir.file("p.tif")}), 0);
    ASSERT_EQ(RunProgram({test::kMagick, "-size", "64x48", "-seed", "5", "plasma:", dir.file("p.jpg")}), 0);
    ASSERT_EQ(RunProgram({test::kMagick, "-size", "64x48", "-seed", "5", "plasma:", dir.file("p.png")}), 0);
    std::vector<uint8_t> tif = test::ReadFileBytes(dir.file("p.tif"));
    std::vector<uint8_t> jpg = test::ReadFileBytes(dir.file("p.jpg"));
    std::vector<uint8_t> png = test::ReadFileBytes(dir.file("p.png"));
    // DNG is built on TIFF, so the first 16 bytes of this file look like the start of a TIFF but
    // hold no complete raw picture.
    std::vector<uint8_t> dng = MakeDng([](uint32_t, uint32_t) { return uint16_t(20000); });
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}}, {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"TIFF", tif}, {"truncated TIFF", std::vector<uint8_t>(tif.begin(), tif.begin() + tif.size() / 2)},
        {"JPEG", jpg}, {"truncated JPEG", std::vector<uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 2)},
        {"PNG", png},  {"DNG header only", std::vector<uint8_t>(dng.begin(), dng.begin() + 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        std::string error;
        EXPECT_FALSE(codecs::DecodeRaw(c.bytes, picture, {}, error));
        // rfind with position 0 can match only at the start, so this tests for the prefix and
        // leaves the rest of the message open.
        EXPECT_EQ(error.rfind("RAW: ", 0), 0u) << error;
    }
}

TEST(RawWrite, IsRefused) {
    Picture picture;
    // An ordinary 24-bit picture, so the refusal comes from the requested type and not from the
    // picture.
    ASSERT_TRUE(picture.Create(4, 4, 24));
    std::vector<uint8_t> out;
    EXPECT_FALSE(picture.Encode(out, kTypeRaw));
    EXPECT_EQ(picture.LastError(), "Save RAW not supported");
}

}  // namespace
}  // namespace vt
