/*
 * Checks the PGX codec in both directions, using files written by ImageMagick and byte strings
 * built in place. The read tests cover the header variants, the scaling of samples to 8-bit grey
 * and the exact error text for damaged input. The write tests save pictures, compare the files
 * with what ImageMagick sees and load them back. Expected greys are listed with the top row first,
 * while picture rows count from the bottom, so the comparisons go through a helper that turns the
 * rows over.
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
using namespace std::string_literals;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Reads palette indexes, not colours, so the result equals the greys only while index n stands for
// grey n. Row 0 of the result is picture row Height() - 1.
std::vector<int> TopDownGreys(const Picture& p) {
    std::vector<int> v;
    for (uint32_t row = 0; row < p.Height(); ++row)
        for (uint32_t x = 0; x < p.Width(); ++x) v.push_back(p.PixelIndex(x, p.Height() - 1 - row));
    return v;
}

TEST(PgxRead, FilesWrittenByImageMagickLoadWithTheSamePixels) {
    TempDir dir;
    // ImageMagick brings 16-bit samples to 8 bits by truncating (127.5 gives 127); we round.
    struct Case {
        const char* depth;
        int tolerance;
    } cases[] = {{"8", 0}, {"16", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // The depth is part of the name, so the two cases do not share a file.
        std::string path = dir.file(std::string("in") + c.depth + ".pgx");
        ASSERT_EQ(test::RunProgram({test::kMagick, "-size", "6x5", "gradient:", "-colorspace", "gray",
                                    "-depth", c.depth, path}),
                  0);
        Picture p;
        ASSERT_TRUE(p.Load(path, kTypePgx)) << p.LastError();
        EXPECT_EQ(p.Type(), kTypePgx);
        EXPECT_EQ(p.Bpp(), 8u);
        EXPECT_TRUE(p.IsGrayScale());
        test::ExpectSameAsMagick(path, p, c.tolerance);
    }
}

// Samples are scaled by 255 / (2^depth - 1) and rounded: at 12 bits 0x0800 is 2048 * 255 / 4095 =
// 127.5, giving 128, and at 4 bits 5 gives 85. Signed samples are first moved up by half the
// range, so 0x80 (-128) becomes 0 and 0x7F becomes 255. With LM the bytes 00 80 are read as
// 0x8000.
TEST(PgxRead, ByteOrderSignAndDepth) {
    struct Case {
        const char* what;
        // Built from string literals with the s suffix, which keep their length. A plain literal
        // would end at the first zero byte, and several cases have zero bytes among their samples.
        std::string file;
        std::vector<int> greys;
    } cases[] = {
        {"8 bits unsigned", "PG ML + 8 3 1\n"s + "\x00\x80\xFF"s, {0, 128, 255}},
        {"no sign means unsigned", "PG ML 8 2 1\n"s + "\x10\x20"s, {0x10, 0x20}},
        {"rows top first", "PG ML +8 1 2\n"s + "\x01\x02"s, {1, 2}},
        {"16 bits, most significant byte first", "PG ML + 16 2 1\n"s + "\xFF\xFF\x80\x00"s, {255, 128}},
        {"16 bits, least significant byte first", "PG LM + 16 2 1\n"s + "\xFF\xFF\x00\x80"s, {255, 128}},
        {"12 bits scaled", "PG ML + 12 2 1 \r\n"s + "\x0F\xFF\x08\x00"s, {255, 128}},
        {"4 bits scaled", "PG ML + 4 3 1\n"s + "\x0F\x05\x0E"s, {255, 85, 238}},
        {"signed 8 bits move up by 128", "PG ML - 8 3 1\n"s + "\x80\x01\x7F"s, {0, 129, 255}},
        {"signed 16 bits", "PG LM -16 2 1\n"s + "\x00\x80\xFF\x7F"s, {0, 255}},
        {"1 bit", "PG ML + 1 2 1\n"s + "\x00\x01"s, {0, 255}},
        {"samples beyond the depth are clamped", "PG ML + 4 1 1\n"s + "\xF0"s, {255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p;
        std::string error;
        ASSERT_TRUE(codecs::DecodePgx(Bytes(c.file), p, {}, error)) << error;
        EXPECT_EQ(TopDownGreys(p), c.greys);
    }
}

// The cases also fix the order of the checks. 65536 x 65536 with a single data byte reports the
// memory limit, so the size is judged before the data, whereas 10000 x 10000 passes that limit and
// fails for its missing samples. A width too large for 32 bits counts as a bad header.
TEST(PgxRead, DamagedFilesFailWithAClearReason) {
    struct Case {
        std::string file;
        const char* error;
    } cases[] = {
        {"", "PGX: not a PGX file"},
        {"PGML + 8 1 1\nx", "PGX: not a PGX file"},
        {"PG XY + 8 1 1\nx", "PGX: bad byte order"},
        {"PG ML + 8 1\nx", "PGX: bad header"},
        {"PG ML + 8 1 1 x", "PGX: bad header"},
        {"PG ML + 8 99999999999 1\nx", "PGX: bad header"},
        {"PG ML + 17 1 1\nxx", "PGX: bit depth must be 1 to 16"},
        {"PG ML + 0 1 1\nx", "PGX: bit depth must be 1 to 16"},
        {"PG ML + 8 0 1\n", "CxImage::Create : width and height must be greater than zero"},
        {"PG ML + 8 65536 65536\nx", "CXIMAGE_MAX_MEMORY exceeded"},
        {"PG ML + 8 3 1\nxy", "PGX: file is truncated"},
        {"PG ML + 16 2 1\nxyz", "PGX: file is truncated"},
        {"PG ML + 8 10000 10000\nxyz", "PGX: file is truncated"},
    };
    for (const Case& c : cases) {
        Picture p;
        std::string error;
        EXPECT_FALSE(codecs::DecodePgx(Bytes(c.file), p, {}, error)) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }
}

TEST(PgxWrite, GreyPicturesAsTheyAreColourPicturesAsTheirLuminance) {
    TempDir dir;
    Picture grey, colour;
    grey.Create(4, 2, 8);
    colour.Create(4, 2, 24);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            // The values stay below 256 (at most 187), so nothing wraps. Row y = 1 is the top one,
            // which is why the expected list starts with 7, 67, 127, 187.
            grey.SetPixelIndex(x, y, uint8_t(60 * x + 7 * y));
            colour.SetPixelColor(x, y, MakeRgb(uint8_t(80 * x), uint8_t(100 * y), 200));
        }
    // Luminance 0.299 R + 0.587 G + 0.114 B, rounded: (0,0,200) → 23, (80,100,200) → 105, ...
    const std::vector<int> colourGreys = {82, 105, 129, 153, 23, 47, 71, 95};
    struct Case {
        Picture* picture;
        std::vector<int> greys;  // top row first
    } cases[] = {
        {&grey, {7, 67, 127, 187, 0, 60, 120, 180}},
        {&colour, colourGreys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture->Bpp());
        std::string path = dir.file("out.pgx");
        ASSERT_TRUE(c.picture->Save(path, kTypePgx)) << c.picture->LastError();
        // The header is exactly 14 characters including the newline; the samples start right after
        // it.
        EXPECT_EQ(test::ReadFileText(path).substr(0, 14), "PG ML + 8 4 2\n");
        std::vector<uint8_t> rgba;
        // Each grey becomes an opaque pixel with three equal channels, the layout the ImageMagick
        // comparison takes: 8 greys make 32 bytes.
        for (int v : c.greys) rgba.insert(rgba.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 255});
        test::ExpectSameAsMagick(path, rgba, 4, 2);
        Picture back;
        ASSERT_TRUE(back.Load(path, kTypePgx)) << back.LastError();
        EXPECT_EQ(TopDownGreys(back), c.greys);
    }
}

TEST(PgxWrite, ColourPalettePicturesAreRefused) {
    Picture p;
    p.Create(2, 2, 8);
    // One red entry is enough for a refusal, although no pixel is set to it here: the palette
    // decides, not the pixels in use.
    p.SetPaletteColor(1, MakeRgb(255, 0, 0));
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(codecs::EncodePgx(p, out, error));
    EXPECT_EQ(error, "JasPer can save only RGB or GrayScale images");
}

}  // namespace
}  // namespace vt
