/*
 * Checks the Sun raster codec on files made by ImageMagick, on files built byte by byte with
 * SunFile, and on pictures written and read back. SunFile sets the header fields from its
 * arguments, so one call can describe a valid file or one whose header and data disagree. Decoded
 * pixels are compared from the top row down, which means flipping Picture's bottom-up rows.
 * Failures are compared by their whole error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"
#include "support/MagickChecks.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"

namespace vt {
namespace {

using test::DistinctPixels;

using test::TempDir;

std::vector<uint8_t> SunFile(uint32_t width, uint32_t height, uint32_t depth, uint32_t type,
                             const std::vector<uint8_t>& map, const std::vector<uint8_t>& body,
                             uint32_t mapType = 1) {
    std::vector<uint8_t> out;
    // The header is eight 32-bit words, high byte first: magic, width, height, depth, data length,
    // type, map type and map length. That makes 32 bytes, with the low byte of the depth at offset
    // 15, of the type at 23 and of the map type at 27. The data length is the real size of body,
    // even where the picture needs more. An empty map forces map type 0, whatever mapType says.
    for (uint32_t v : {0x59a66a95u, width, height, depth, uint32_t(body.size()), type,
                       map.empty() ? 0u : mapType, uint32_t(map.size())})
        out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    out.insert(out.end(), map.begin(), map.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Colours as 0xRRGGBB, top row first, alpha left out.
std::vector<uint32_t> TopDownColours(const Picture& p) {
    std::vector<uint32_t> v;
    for (uint32_t row = 0; row < p.Height(); ++row)
        for (uint32_t x = 0; x < p.Width(); ++x) {
            // Turns the top-down row into a storage row: in a picture of height 2, row 0 is read
            // from storage row 1.
            Rgba c = p.PixelColor(x, p.Height() - 1 - row);
            v.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    return v;
}

TEST(RasRead, FilesWrittenByImageMagickLoadWithTheSamePixels) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> source;
        uint32_t fileDepth;  // checked, so that each case covers the kind it is meant to
        uint32_t bpp;
        bool alpha;
    } cases[] = {
        {"colour.ras", {"-seed", "5", "-size", "7x4", "plasma:"}, 24, 24, false},
        {"palette.ras", {"-seed", "5", "-size", "7x4", "plasma:", "+dither", "-colors", "5"}, 8, 8, false},
        {"alpha.ras", {"-size", "5x4", "gradient:rgba(255,0,0,1)-rgba(0,0,255,0.2)"}, 32, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {test::kMagick};
        argv.insert(argv.end(), c.source.begin(), c.source.end());
        argv.push_back(dir.file(c.name));
        ASSERT_EQ(test::RunProgram(argv), 0);
        std::vector<uint8_t> bytes = test::ReadFileBytes(dir.file(c.name));
        // Must come before bytes[15] is read, because indexing past the end of a short file would
        // be undefined.
        ASSERT_GE(bytes.size(), 32u);
        ASSERT_EQ(bytes[15], c.fileDepth);
        Picture p;
        ASSERT_TRUE(p.Load(dir.file(c.name), kTypeRas)) << p.LastError();
        EXPECT_EQ(p.Type(), kTypeRas);
        EXPECT_EQ(p.Bpp(), c.bpp);
        EXPECT_EQ(p.HasAlpha(), c.alpha);
        test::ExpectSameAsMagick(dir.file(c.name), p);
    }
}

TEST(RasRead, HandBuiltKinds) {
    // The map is stored in planes, not as colour triples: entry 0 takes bytes 0, 2 and 4 and is
    // red, entry 1 takes bytes 1, 3 and 5 and is blue.
    const std::vector<uint8_t> redBlueMap = {255, 0, 0, 0, 0, 255};  // red plane, green, blue
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t bpp;
        // The body 0xA0 starts with the bits 1 0 1. Without a map that reads black, white, black;
        // with the red and blue map it reads blue, red, blue. Rows are padded to an even number of
        // bytes, so three 8-bit pixels take four bytes, and so does one 24-bit pixel. In the
        // encoded case, 80 03 09 is a run of 3 + 1 = 4 nines, and 80 00 stands for a single byte
        // 80.
        std::vector<uint32_t> colours;
    } cases[] = {
        {"1 bit without a map: a set bit is black",
         SunFile(3, 1, 1, 1, {}, {0xA0, 0x00}),
         1,
         {0x000000, 0xFFFFFF, 0x000000}},
        {"1 bit with a map: the bit is the map index",
         SunFile(3, 1, 1, 1, redBlueMap, {0xA0, 0x00}),
         1,
         {0x0000FF, 0xFF0000, 0x0000FF}},
        {"8 bit without a map is grey", SunFile(2, 1, 8, 1, {}, {100, 200}), 8, {0x646464, 0xC8C8C8}},
        {"old type, rows padded to 16 bits",
         SunFile(3, 2, 8, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}),
         8,
         {0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606}},
        {"24 bit standard is blue, green, red",
         SunFile(1, 1, 24, 1, {}, {0x11, 0x22, 0x33, 0}),
         24,
         {0x332211}},
        {"24 bit RGB type", SunFile(1, 1, 24, 3, {}, {0x11, 0x22, 0x33, 0}), 24, {0x112233}},
        {"32 bit standard is pad, blue, green, red",
         SunFile(1, 1, 32, 1, {}, {0, 0x11, 0x22, 0x33}),
         24,
         {0x332211}},
        {"32 bit RGB type is pad, red, green, blue",
         SunFile(1, 1, 32, 3, {}, {0, 0x11, 0x22, 0x33}),
         24,
         {0x112233}},
        // Decoded: 80 05 09 09 | 09 09 80 00 (a run crosses the row end).
        {"byte-encoded runs and escapes",
         SunFile(3, 2, 8, 2, {}, {0x80, 0x00, 0x05, 0x80, 0x03, 0x09, 0x80, 0x00, 0x00}),
         8,
         {0x808080, 0x050505, 0x090909, 0x090909, 0x090909, 0x808080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p;
        std::string error;
        ASSERT_TRUE(codecs::DecodeRas(c.file, p, {}, error)) << error;
        EXPECT_EQ(p.Bpp(), c.bpp);
        // Also covers the 32-bit cases, whose single zero pad byte must not be taken for alpha.
        EXPECT_FALSE(p.HasAlpha());
        EXPECT_EQ(TopDownColours(p), c.colours);
    }
}

TEST(RasRead, DamagedFilesFailWithAClearReason) {
    std::vector<uint8_t> badMagic = SunFile(1, 1, 8, 1, {}, {0, 0});
    badMagic[0] = 0x5A;
    std::vector<uint8_t> shortHeader = SunFile(1, 1, 8, 1, {}, {});
    // Cuts into the 32-byte header, after the fifth word.
    shortHeader.resize(20);
    std::vector<uint8_t> shortMap = SunFile(1, 1, 8, 1, std::vector<uint8_t>(768, 1), {});
    // The header promises 768 map bytes, but 100 - 32 = 68 of them are left.
    shortMap.resize(100);
    struct Case {
        // The numbers put each file just beyond what its header allows. Nine map bytes are three
        // entries, one more than 1 bit can index, and six map bytes are two entries, so pixel
        // index 2 has no colour. Two rows of three 8-bit pixels need 8 bytes and get 5. The run 80
        // 02 7 is three pixels long in a row of two. 0x10000 by 0x10000 wraps to 0 in 32 bits, so
        // a size check on such a product would miss it.
        const char* what;
        std::vector<uint8_t> file;
        const char* error;
    } cases[] = {
        {"magic", badMagic, "Sun raster: not a Sun raster file"},
        {"short header", shortHeader, "Sun raster: header is truncated"},
        {"depth 16", SunFile(1, 1, 16, 1, {}, {0, 0}), "Sun raster: unsupported depth"},
        {"TIFF type", SunFile(1, 1, 8, 4, {}, {0, 0}), "Sun raster: unsupported type"},
        {"short map", shortMap, "Sun raster: colour map is truncated"},
        {"map not in thirds", SunFile(1, 1, 8, 1, {1, 2, 3, 4}, {0, 0}), "Sun raster: bad colour map"},
        {"map too long for 1 bit", SunFile(1, 1, 1, 1, std::vector<uint8_t>(9, 0), {0, 0}),
         "Sun raster: bad colour map"},
        {"zero width", SunFile(0, 1, 8, 1, {}, {0, 0}),
         "CxImage::Create : width and height must be greater than zero"},
        {"oversized", SunFile(0x10000, 0x10000, 8, 1, {}, {0, 0}), "CXIMAGE_MAX_MEMORY exceeded"},
        {"tiny file claiming a large picture", SunFile(20000, 20000, 8, 1, {}, {0, 0}),
         "Sun raster: file is truncated"},
        {"tiny encoded file claiming a large picture", SunFile(20000, 20000, 8, 2, {}, {0x80, 0xFF, 0}),
         "Sun raster: file is truncated"},
        {"rows cut short", SunFile(3, 2, 8, 1, {}, {1, 2, 3, 0, 4}), "Sun raster: file is truncated"},
        {"run past the end", SunFile(2, 1, 8, 2, {}, {0x80, 0x02, 7}),
         "Sun raster: RLE run past the end of the picture"},
        {"encoding cut short", SunFile(4, 1, 8, 2, {}, {1, 2, 0x80}), "Sun raster: RLE data is truncated"},
        {"run without its value", SunFile(4, 1, 8, 2, {}, {1, 0x80, 0x02}),
         "Sun raster: RLE data is truncated"},
        {"index beyond the map", SunFile(2, 1, 8, 1, {1, 2, 3, 4, 5, 6}, {0, 2}),
         "Sun raster: pixel index beyond the colour map"},
    };
    for (const Case& c : cases) {
        Picture p;
        std::string error;
        EXPECT_FALSE(codecs::DecodeRas(c.file, p, {}, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(RasRead, FourthByteIsAlphaOnlyWhenItVaries) {
    Picture p;
    std::string error;
    // The first byte of each 32-bit pixel differs here, 0x40 and 0xFF, so it is taken as alpha.
    // The other three are blue, green and red, in the order of the Rgba members.
    ASSERT_TRUE(codecs::DecodeRas(SunFile(2, 1, 32, 1, {}, {0x40, 1, 2, 3, 0xFF, 4, 5, 6}), p, {}, error))
        << error;
    ASSERT_TRUE(p.HasAlpha());
    EXPECT_EQ(p.PixelColor(0, 0), (Rgba{1, 2, 3, 0x40}));
    EXPECT_EQ(p.PixelColor(1, 0), (Rgba{4, 5, 6, 0xFF}));
    // Both pixels now have 0xFF, so no alpha is expected. p still holds the alpha from the decode
    // above, which this one has to remove.
    ASSERT_TRUE(codecs::DecodeRas(SunFile(2, 1, 32, 1, {}, {0xFF, 1, 2, 3, 0xFF, 4, 5, 6}), p, {}, error))
        << error;
    EXPECT_FALSE(p.HasAlpha());
}

TEST(RasWrite, GreyAndColourPicturesLoadInImageMagickAndBack) {
    TempDir dir;
    for (uint32_t bpp : {8u, 24u}) {
        SCOPED_TRACE(bpp);
        Picture p = DistinctPixels(bpp);
        std::string path = dir.file("out.ras");
        ASSERT_TRUE(p.Save(path, kTypeRas)) << p.LastError();
        std::vector<uint8_t> bytes = test::ReadFileBytes(path);
        ASSERT_GE(bytes.size(), 32u);
        // These offsets are the low bytes of big-endian header words. The ASSERT on the size above
        // keeps the reads in range.
        EXPECT_EQ(bytes[15], bpp);       // depth
        EXPECT_EQ(bytes[23], 1);         // standard type
        EXPECT_EQ(bytes[27], bpp == 8);  // RGB colour map for grey pictures
        test::ExpectSameAsMagick(path, p);
        Picture back;
        ASSERT_TRUE(back.Load(path, kTypeRas)) << back.LastError();
        EXPECT_EQ(back.Bpp(), bpp);
        EXPECT_EQ(test::PictureRgba(back), test::PictureRgba(p));
    }
}

TEST(RasWrite, OtherPicturesAreRefused) {
    std::vector<Picture> refused = {DistinctPixels(8), DistinctPixels(1), DistinctPixels(4)};
    // Entry 3 is no longer grey after this, so the 8-bit picture cannot be saved as a grey one.
    refused[0].SetPaletteColor(3, MakeRgb(200, 0, 0));
    for (const Picture& p : refused) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(codecs::EncodeRas(p, out, error)) << p.Bpp();
        // The expected text is the same as for the any-map encoder, so a change to it affects both
        // tests.
        EXPECT_EQ(error, "JasPer can save only RGB or GrayScale images");
    }
}

}  // namespace
}  // namespace vt
