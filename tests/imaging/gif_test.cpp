/*
 * Checks GIF reading and writing against ImageMagick, against files assembled byte by byte, and by
 * round trips through the picture class. BuildGif turns a GifParts into a one-frame file, with
 * MapBits giving the size field of its colour maps; FrameLayouts feeds it valid layouts and the
 * damage test impossible sizes. Pixels are compared as colours, not as palette indices, so the
 * order of a palette does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"
#include "support/MagickChecks.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::ExpectSameAsMagick;
using test::kMagick;
using test::MaxChannelDifference;
using test::TempDir;

using test::Magick;

using test::ShownRgba;

// Hand-made GIF files for the layouts ImageMagick does not write. The LZW stream only holds
// literal codes and restarts its table before the code size would grow.
struct GifParts {
    uint16_t screenW, screenH;
    std::vector<uint8_t> globalMap;  // RGB triples, a power of two of them, or none
    // The frame's place on the screen. It may leave part of the screen uncovered or reach past its
    // edge.
    uint16_t left, top, w, h;
    std::vector<uint8_t> localMap;
    std::vector<uint8_t> pixels;  // in file order
    bool interlace = false;
    // A negative value leaves out the graphic control block, so index 0 can still be named as
    // transparent.
    int transparent = -1;
    uint8_t background = 0;
};

// GIF stores a map of 2^(n+1) colours as n. Four colours take 12 bytes: 3 << 1 is 6, too small,
// and 3 << 2 is 12, so the result is 1. An empty map gives 0, the same as two colours, so BuildGif
// tests for it first.
uint8_t MapBits(const std::vector<uint8_t>& map) {
    uint8_t bits = 0;
    while ((3u << (bits + 1)) < map.size()) ++bits;
    return bits;
}

std::vector<uint8_t> BuildGif(const GifParts& s) {
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&](uint16_t v) { g.insert(g.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    put16(s.screenW);
    put16(s.screenH);
    // 0x80 announces the global map, 0x70 stands for eight bits per primary colour, and the low
    // three bits hold the map size.
    g.push_back(s.globalMap.empty() ? 0 : uint8_t(0xF0 | MapBits(s.globalMap)));
    g.insert(g.end(), {s.background, 0});
    g.insert(g.end(), s.globalMap.begin(), s.globalMap.end());
    if (s.transparent >= 0) g.insert(g.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(s.transparent), 0});
    g.push_back(0x2C);
    put16(s.left);
    put16(s.top);
    put16(s.w);
    put16(s.h);
    // 0x80 announces a local map and 0x40 interlaced rows. The flag does not reorder anything
    // here: the caller supplies the pixels in interlaced order.
    g.push_back(uint8_t((s.localMap.empty() ? 0 : 0x80 | MapBits(s.localMap)) | (s.interlace ? 0x40 : 0)));
    g.insert(g.end(), s.localMap.begin(), s.localMap.end());

    std::vector<uint8_t> data;
    uint32_t acc = 0, nbits = 0;
    // Packs 9-bit codes from the low bit up. Code 256 stores byte 0x00 and keeps one bit; code 1
    // then makes acc 3, stores 0x03 and keeps two bits. Fewer than eight bits remain between
    // calls, so acc holds at most 16.
    auto code = [&](uint32_t c) {
        acc |= c << nbits;
        for (nbits += 9; nbits >= 8; nbits -= 8, acc >>= 8) data.push_back(uint8_t(acc));
    };
    for (size_t i = 0; i < s.pixels.size(); ++i) {
        // 256 clears the table. The first literal after it adds no entry and the next 253 fill 258
        // to 510, so codes stay nine bits wide. At i = 0 this also writes the clear code that
        // opens the stream.
        if (i % 254 == 0) code(256);
        code(s.pixels[i]);
    }
    code(257);
    if (nbits > 0) data.push_back(uint8_t(acc));
    // A minimum code size of 8 is what makes 256 the clear code, 257 the end code and nine bits
    // the starting width.
    g.push_back(8);
    // Data goes out in sub-blocks of at most 255 bytes, each led by its length. The zero written
    // after the loop ends them, and 0x3B ends the file.
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = std::min<size_t>(255, data.size() - i);
        g.push_back(uint8_t(n));
        g.insert(g.end(), data.begin() + long(i), data.begin() + long(i + n));
    }
    g.insert(g.end(), {0, 0x3B});
    return g;
}

TEST(GifRead, MatchesImageMagick) {
    const std::vector<std::string> plasma = {"-size", "37x23", "-seed", "6", "plasma:"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // The smallest of 1, 4 and 8 bits that holds the colours: 100 colours need 8, and the
        // three of the transparent picture need 4.
        uint32_t bpp;
        bool key;
    } cases[] = {
        {"256 colours", join(plasma, {"-colors", "256"}), 8, false},
        {"16 colours", join(plasma, {"-colors", "16"}), 4, false},
        {"2 colours", join(plasma, {"-colors", "2"}), 1, false},
        {"interlaced", join(plasma, {"-colors", "100", "-interlace", "GIF"}), 8, false},
        {"transparent",
         {"-size", "37x23", "xc:red", "-fill", "blue", "-draw", "rectangle 4,4 10,10", "-fill", "lime",
          "-draw", "rectangle 12,2 20,18", "-transparent", "blue"},
         4,
         true},
    };
    TempDir dir;
    // Not const, because the output path is added to the case's own arguments.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("in.gif");
        c.args.push_back(path);
        ASSERT_TRUE(Magick(c.args));
        Picture p;
        ASSERT_TRUE(p.Load(path, kTypeGif)) << p.LastError();
        EXPECT_EQ(p.Bpp(), c.bpp);
        EXPECT_EQ(p.KeyIndex() >= 0, c.key);
        ExpectSameAsMagick(path, ShownRgba(p), p.Width(), p.Height());
    }
}

TEST(GifRead, FrameLayouts) {
    const std::vector<uint8_t> four = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};  // black, red, green, blue
    const std::vector<uint8_t> two = {10, 20, 30, 200, 210, 220};
    struct Case {
        const char* name;
        // An index past a two-colour map is expected to show entry 0, and without any map the
        // index is the grey level, so 7 becomes 0x070707. A frame at left 1 on a 1 x 1 screen
        // makes the picture two pixels wide.
        GifParts parts;
        uint32_t width, height;
        std::vector<uint32_t> rgbTopDown;  // 0xRRGGBB per pixel, top row first
        // -1 stands for no key, which is also expected when the transparent index lies past the
        // map.
        long key;
    } cases[] = {
        {"local colour map only", {2, 1, {}, 0, 0, 2, 1, two, {1, 0}}, 2, 1, {0xC8D2DC, 0x0A141E}, -1},
        {"no colour map: grey ramp", {2, 1, {}, 0, 0, 2, 1, {}, {7, 200}}, 2, 1, {0x070707, 0xC8C8C8}, -1},
        {"local map wins over the global one",
         {2, 1, two, 0, 0, 2, 1, four, {1, 3}},
         2,
         1,
         {0xFF0000, 0x0000FF},
         -1},
        {"index past the map", {2, 1, two, 0, 0, 2, 1, {}, {9, 1}}, 2, 1, {0x0A141E, 0xC8D2DC}, -1},
        {"frame on a larger screen, background filled",
         {3, 2, four, 1, 1, 2, 1, {}, {2, 3}, false, -1, 1},
         3,
         2,
         {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF},
         -1},
        {"frame past the screen widens it",
         {1, 1, four, 1, 0, 1, 2, {}, {2, 3}},
         2,
         2,
         {0, 0x00FF00, 0, 0x0000FF},
         -1},
        // The file holds rows 0, 4, 2, 1, 3 in that order.
        {"interlaced rows",
         {1, 5, four, 0, 0, 1, 5, {}, {0, 1, 2, 1, 3}, true},
         1,
         5,
         {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000},
         -1},
        {"transparent index", {2, 1, four, 0, 0, 2, 1, {}, {2, 3}, false, 3}, 2, 1, {0x00FF00, 0x0000FF}, 3},
        {"transparent index past the map",
         {2, 1, two, 0, 0, 2, 1, {}, {0, 1}, false, 7},
         2,
         1,
         {0x0A141E, 0xC8D2DC},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        ASSERT_TRUE(p.Decode(BuildGif(c.parts), kTypeGif)) << p.LastError();
        ASSERT_EQ(p.Width(), c.width);
        ASSERT_EQ(p.Height(), c.height);
        EXPECT_EQ(p.KeyIndex(), c.key);
        for (uint32_t i = 0; i < c.rgbTopDown.size(); ++i) {
            // PixelColor counts rows from the bottom. In the 3 x 2 case i = 4 gives x = 1, y = 0,
            // the first pixel of the frame, which is green.
            Rgba px = p.PixelColor(i % c.width, c.height - 1 - i / c.width);
            EXPECT_EQ(uint32_t(px.r) << 16 | uint32_t(px.g) << 8 | px.b, c.rgbTopDown[i]) << "pixel " << i;
        }
    }
}

TEST(GifWrite, ImageMagickAndWeReadBackTheSamePixels) {
    Picture keyed = test::MakePalette(8, 41, 29);
    keyed.SetKeyIndex(12);
    struct Case {
        const char* name;
        Picture picture;
    } cases[] = {
        {"1-bit", test::MakePalette(1, 41, 29)},   {"4-bit", test::MakePalette(4, 41, 29)},
        {"8-bit", test::MakePalette(8, 41, 29)},   {"8-bit with key", keyed},
        {"one pixel", test::MakePalette(8, 1, 1)},
    };
    TempDir dir;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("out.gif");
        ASSERT_TRUE(c.picture.Save(path, kTypeGif)) << c.picture.LastError();
        const std::vector<uint8_t> expected = ShownRgba(c.picture);
        ExpectSameAsMagick(path, expected, c.picture.Width(), c.picture.Height());

        Picture back;
        ASSERT_TRUE(back.Load(path, kTypeGif)) << back.LastError();
        EXPECT_EQ(back.Bpp(), c.picture.Bpp());
        EXPECT_EQ(back.KeyIndex(), c.picture.KeyIndex());
        EXPECT_EQ(MaxChannelDifference(ShownRgba(back), expected), 0);
    }
}

// Needs the reduction to 8 bits, which the picture library provides.
TEST(GifWrite, TrueColourIsReducedFirst) {
    Picture p;
    p.Create(40, 30, 24);
    // Gives 1200 distinct colours, far more than a palette's 256. The largest values, 234 and 232,
    // still fit a byte.
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 40; ++x) p.SetPixelColor(x, y, MakeRgb(uint8_t(x * 6), uint8_t(y * 8), 90));
    const Picture original = p;
    std::vector<uint8_t> file;
    ASSERT_TRUE(p.Encode(file, kTypeGif)) << p.LastError();
    EXPECT_EQ(p.Bpp(), 24u);  // the picture itself is untouched
    Picture back;
    ASSERT_TRUE(back.Decode(file, kTypeGif)) << back.LastError();
    EXPECT_EQ(back.Bpp(), 8u);
    // Reducing a copy directly must give the colours found in the file, which ties the encoder to
    // DecreaseBpp8.
    Picture reduced = original;
    ASSERT_TRUE(reduced.DecreaseBpp8());
    EXPECT_EQ(MaxChannelDifference(test::PictureRgba(back), test::PictureRgba(reduced)), 0);
}

TEST(GifRead, DamagedFilesFailCleanly) {
    TempDir dir;
    std::string path = dir.file("ok.gif");
    ASSERT_TRUE(Magick({"-size", "64x48", "-seed", "4", "plasma:", "-colors", "64", path}));
    const std::vector<uint8_t> good = test::ReadFileBytes(path);
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    std::vector<uint8_t> garbage = good;
    // Damages block lengths as well as codes, but keeps the last byte so that the file still ends
    // as before.
    for (size_t i = good.size() / 2; i < good.size() - 1; ++i) garbage[i] = uint8_t(i * 97);
    const std::vector<uint8_t> map = {0, 0, 0, 255, 255, 255};
    // Three pixels of data stand behind a claim of 4,294,836,225.
    std::vector<uint8_t> huge = BuildGif({65535, 65535, map, 0, 0, 65535, 65535, {}, {0, 1, 0}});
    std::vector<uint8_t> empty = BuildGif({4, 4, map, 0, 0, 0, 4, {}, {}});
    // Keeps the signature (6 bytes), the screen descriptor (7) and the global map. A size field of
    // 5 means 3 << 6 = 192 map bytes, so 205 in total, and the trailer then follows with no image
    // between.
    std::vector<uint8_t> noImage = cut(13 + (size_t(3) << ((good[10] & 7) + 1)));
    noImage.push_back(0x3B);

    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {
        {"cut in half", cut(good.size() / 2)},
        {"cut in the colour map", cut(20)},
        {"signature only", cut(6)},
        {"not a GIF", std::vector<uint8_t>{'G', 'I', 'X', '8', '9', 'a', 0, 0}},
        {"damaged picture data", garbage},
        {"no picture", noImage},
        {"claims 65535 x 65535", huge},
        {"zero width", empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        std::string error;
        EXPECT_FALSE(codecs::DecodeGif(c.data, p, {}, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace vt
