/*
 * Checks PNG reading and writing against ImageMagick and against the pixels the tests know. Kinds
 * that ImageMagick writes are made by running it; special palettes, transparency tables and false
 * headers come from a small PNG builder that puts together chunks with valid checksums. The read
 * tests check pixel depth, greyness, key colour and alpha as well as the pixels. The write tests
 * save a picture, let ImageMagick read it and then load it back. The last test feeds damaged files
 * to the decoder and expects a refusal with an error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"
#include "imaging/codecs/ByteReader.h"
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

// Hand-made PNG files for the kinds ImageMagick does not write: stored (uncompressed) deflate
// blocks, so no compressor is needed.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    // The register starts as all ones and is returned without the final inversion, which the
    // caller must apply.
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

using codecs::Put32BE;

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    // The length counts the body only, not the type or the checksum.
    Put32BE(png, uint32_t(body.size()));
    // The checksum covers the type and the body but not the length, so its start is noted after
    // the length has been written.
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    Put32BE(png, Crc32(png.data() + start, png.size() - start) ^ 0xFFFFFFFFu);
}

// The tests fill this by position, so the order of the fields matters. Empty plte or trns means
// that the chunk is left out. Nothing checks rows against width and height, which lets a test
// claim a size its data does not have.
struct PngParts {
    uint32_t width, height;
    uint8_t depth, colorType;
    std::vector<uint8_t> plte, trns;
    std::vector<uint8_t> rows;  // each row starts with its filter byte
};

std::vector<uint8_t> BuildPng(const PngParts& s) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    Put32BE(ihdr, s.width);
    Put32BE(ihdr, s.height);
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(), {s.depth, s.colorType, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    // PNG wants the palette before the transparency table, and both before the picture data.
    if (!s.plte.empty()) Chunk(png, "PLTE", s.plte);
    if (!s.trns.empty()) Chunk(png, "tRNS", s.trns);
    // Two bytes of zlib header, then one final stored block: its length, low byte first, and the
    // complement of that length. Four bytes of rows give 04 00 FB FF. The length field has 16
    // bits, so rows must not exceed 65535 bytes.
    std::vector<uint8_t> z = {0x78,
                              0x01,
                              0x01,
                              uint8_t(s.rows.size()),
                              uint8_t(s.rows.size() >> 8),
                              uint8_t(~s.rows.size()),
                              uint8_t(~s.rows.size() >> 8)};
    z.insert(z.end(), s.rows.begin(), s.rows.end());
    // Adler-32, the checksum that ends a zlib stream. b must add the a just updated: rows 0, 0, 1,
    // 2 take a through 1, 1, 2, 4 and b through 1, 2, 4, 8, giving 0x00080004.
    uint32_t a = 1, b = 0;
    for (uint8_t v : s.rows) a = (a + v) % 65521, b = (b + a) % 65521;
    Put32BE(z, b << 16 | a);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

// The expected depth is that of the loaded picture, not of the file: 2-bit palettes widen to 4
// bits, greys of any depth become 8 bits, and 16-bit samples are brought down to 8.
TEST(PngRead, MatchesImageMagickForEveryKind) {
    // The seed makes the plasma the same on each run. A width of 33 is no multiple of 8, so rows
    // of packed pixels end in a partly used byte.
    const std::vector<std::string> plasma = {"-size", "33x21", "-seed", "2", "plasma:"};
    const std::vector<std::string> ramp = {"-size", "33x21", "gradient:", "-colorspace", "Gray"};
    const std::vector<std::string> fade = {"-alpha", "set", "-channel", "A", "-fx", "i/w", "+channel"};
    // Takes its first list by value, so plasma, ramp and fade stay unchanged for the cases that
    // follow.
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        uint32_t bpp;
        // key means one transparent colour or palette entry; alpha means a separate alpha plane.
        // No case has both.
        bool gray, key, alpha;
    } cases[] = {
        {"palette 1-bit", join(plasma, {"-colors", "2", "-define", "png:bit-depth=1", "PNG8:"}), 1, false,
         false, false},
        {"palette 2-bit", join(plasma, {"-colors", "4", "-define", "png:bit-depth=2", "PNG8:"}), 4, false,
         false, false},
        {"palette 4-bit", join(plasma, {"-colors", "16", "-define", "png:bit-depth=4", "PNG8:"}), 4, false,
         false, false},
        {"palette 8-bit", join(plasma, {"-colors", "200", "PNG8:"}), 8, false, false, false},
        {"palette interlaced", join(plasma, {"-colors", "16", "-interlace", "PNG", "PNG8:"}), 8, false, false,
         false},
        {"palette, one entry transparent",
         {"-size", "33x21", "xc:red", "-fill", "blue", "-draw", "rectangle 4,4 10,10", "-fill", "lime",
          "-draw", "rectangle 12,2 20,18", "-transparent", "blue", "PNG8:"},
         8,
         false,
         true,
         false},
        {"grey 1-bit", join(ramp, {"-depth", "1"}), 8, true, false, false},
        {"grey 2-bit", join(ramp, {"-depth", "2"}), 8, true, false, false},
        {"grey 4-bit", join(ramp, {"-depth", "4"}), 8, true, false, false},
        {"grey 8-bit", join(ramp, {"-depth", "8"}), 8, true, false, false},
        {"grey 16-bit", join(ramp, {"-depth", "16"}), 8, true, false, false},
        {"grey, one level transparent",
         join(ramp, {"-depth", "8", "-transparent", "black", "-define", "png:color-type=0"}), 8, true, true,
         false},
        {"grey + alpha",
         join(join(ramp, fade), {"-define", "png:color-type=4", "-define", "png:bit-depth=8"}), 8, true,
         false, true},
        {"grey + alpha 16-bit", join(join(ramp, fade), {"-depth", "16", "-define", "png:color-type=4"}), 8,
         true, false, true},
        {"RGB", join(plasma, {"PNG24:"}), 24, false, false, false},
        {"RGB 16-bit", join(plasma, {"-depth", "16", "PNG48:"}), 24, false, false, false},
        {"RGB interlaced", join(plasma, {"-interlace", "PNG", "PNG24:"}), 24, false, false, false},
        {"RGB, one colour transparent",
         {"-size", "33x21", "xc:red", "-fill", "blue", "-draw", "rectangle 4,4 10,10", "-transparent", "blue",
          "PNG24:"},
         24,
         false,
         true,
         false},
        {"RGBA", join(join(plasma, fade), {"PNG32:"}), 24, false, false, true},
        {"RGBA 16-bit", join(join(plasma, fade), {"PNG64:"}), 24, false, false, true},
        {"RGBA interlaced", join(join(plasma, fade), {"-interlace", "PNG", "PNG32:"}), 24, false, false,
         true},
    };
    TempDir dir;
    // Not const, because the loop completes the arguments with the output path.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("in.png");
        // A trailing "PNG8:"-style prefix picks ImageMagick's encoder for the file.
        if (c.args.back().back() == ':')
            c.args.back() += path;
        else
            c.args.push_back(path);
        ASSERT_TRUE(Magick(c.args));
        Picture p;
        ASSERT_TRUE(p.Load(path, kTypePng)) << p.LastError();
        EXPECT_EQ(p.Bpp(), c.bpp);
        EXPECT_EQ(p.IsGrayScale(), c.gray);
        EXPECT_EQ(p.KeyIndex() >= 0, c.key);
        EXPECT_EQ(p.HasAlpha(), c.alpha);
        ExpectSameAsMagick(path, ShownRgba(p), p.Width(), p.Height());
    }
}

// A single fully clear entry among opaque ones becomes the key index, and the picture keeps its
// 8-bit palette. Partial alpha or several clear entries cannot be told by one index, so the
// picture becomes 24-bit with an alpha plane. An all-opaque table leaves no trace.
TEST(PngRead, PaletteTransparency) {
    // A row of three pixels, one of each palette entry: red, green, blue.
    const std::vector<uint8_t> plte = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const std::vector<uint8_t> rows = {0, 0, 1, 2};
    struct Case {
        const char* name;
        std::vector<uint8_t> trns;
        bool alpha;
        long key;
    } cases[] = {
        {"partial alpha", {255, 128, 0}, true, -1},   {"two clear entries", {0, 255, 0}, true, -1},
        {"one clear entry", {255, 255, 0}, false, 2}, {"one clear entry, short table", {255, 0}, false, 1},
        {"all opaque", {255, 255, 255}, false, -1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = BuildPng({3, 1, 8, 3, plte, c.trns, rows});
        Picture p;
        ASSERT_TRUE(p.Decode(file, kTypePng)) << p.LastError();
        EXPECT_EQ(p.HasAlpha(), c.alpha);
        EXPECT_EQ(p.Bpp(), c.alpha ? 24u : 8u);
        EXPECT_EQ(p.KeyIndex(), c.key);
        for (uint32_t x = 0; x < 3; ++x) {
            Rgba color = p.PixelColor(x, 0);
            EXPECT_EQ(color.r, plte[3 * x]);
            EXPECT_EQ(color.b, plte[3 * x + 2]);
            // Entries past the end of the transparency table are opaque: with {255, 0} entry 2
            // gets 255 and entry 1 is the key.
            uint8_t a = x < c.trns.size() ? c.trns[x] : 255;
            if (c.alpha) {
                EXPECT_EQ(color.a, a) << x;
            } else {
                // A picture with a key has no alpha plane, so its transparency is asked for by
                // pixel.
                EXPECT_EQ(p.IsSeeThrough(x, 0), a == 0) << x;
            }
        }
        std::string path = dir.file("t.png");
        test::WriteFileBytes(path, file);
        ExpectSameAsMagick(path, ShownRgba(p), p.Width(), p.Height());
    }
}

// The palette has two entries and the second pixel uses index 200, which must come out as opaque
// black whether or not there is a transparency table. The first pixel uses entry 1, which is 40,
// 50, 60 in the file; the expected Rgba lists blue first.
TEST(PngRead, IndexPastThePaletteIsHarmless) {
    for (const std::vector<uint8_t>& trns : {std::vector<uint8_t>{}, std::vector<uint8_t>{255, 128}}) {
        Picture p;
        ASSERT_TRUE(p.Decode(BuildPng({2, 1, 8, 3, {10, 20, 30, 40, 50, 60}, trns, {0, 1, 200}}), kTypePng))
            << p.LastError();
        EXPECT_EQ(p.PixelColor(0, 0), (Rgba{60, 50, 40, uint8_t(trns.empty() ? 255 : 128)}));
        EXPECT_EQ(p.PixelColor(1, 0), (Rgba{0, 0, 0, 255}));
    }
}

Picture MakeTrueColour(uint32_t w, uint32_t h) {
    Picture p;
    p.Create(w, h, 24);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p.SetPixelColor(x, y, MakeRgb(uint8_t(x * 9), uint8_t(y * 13), uint8_t(x * y)));
    return p;
}

// Alpha rises from 0 in the left column to 255 in the right one; at width 23 column 11 gets 127.
// The width must be at least 2, or the division is by zero.
void AddFadingAlpha(Picture& p) {
    p.AlphaCreate();
    for (uint32_t y = 0; y < p.Height(); ++y)
        for (uint32_t x = 0; x < p.Width(); ++x) p.AlphaSet(x, y, uint8_t(x * 255 / (p.Width() - 1)));
}

TEST(PngWrite, ImageMagickAndWeReadBackTheSamePixels) {
    Picture gray;
    gray.Create(23, 17, 8);
    for (uint32_t y = 0; y < 17; ++y)
        for (uint32_t x = 0; x < 23; ++x) gray.SetPixelIndex(x, y, uint8_t(x * 11 + y));
    Picture grayKey = gray;
    // Index 11 occurs in the picture, for instance at x = 1, y = 0, so the key makes some pixels
    // transparent.
    grayKey.SetKeyIndex(11);
    Picture grayAlpha = gray;
    AddFadingAlpha(grayAlpha);
    Picture palette8Key = test::MakePalette(8, 23, 17);
    palette8Key.SetKeyIndex(10);
    Picture rgbKey = MakeTrueColour(23, 17);
    // A 24-bit picture has no palette to point into: the key colour says which pixels are
    // transparent, and the key index of 0 only says that there is a key.
    rgbKey.SetKeyColor(rgbKey.PixelColor(5, 5));
    rgbKey.SetKeyIndex(0);
    Picture rgba = MakeTrueColour(23, 17);
    AddFadingAlpha(rgba);
    Picture palette4Alpha = test::MakePalette(4, 23, 17);
    AddFadingAlpha(palette4Alpha);

    struct Case {
        const char* name;
        Picture picture;
        // Differs from the depth of the source only for the palette picture with alpha, which goes
        // in with 4 bits and comes back as 24-bit colour with an alpha plane.
        uint32_t bppBack;
    } cases[] = {
        {"palette 1-bit", test::MakePalette(1, 23, 17), 1},
        {"palette 4-bit", test::MakePalette(4, 23, 17), 4},
        {"palette 8-bit", test::MakePalette(8, 23, 17), 8},
        {"palette 8-bit with key", palette8Key, 8},
        {"grey", gray, 8},
        {"grey with key", grayKey, 8},
        {"grey + alpha", grayAlpha, 8},
        {"RGB", MakeTrueColour(23, 17), 24},
        {"RGB with key", rgbKey, 24},
        {"RGBA", rgba, 24},
        {"palette + alpha", palette4Alpha, 24},
    };
    TempDir dir;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("out.png");
        ASSERT_TRUE(c.picture.Save(path, kTypePng)) << c.picture.LastError();
        const std::vector<uint8_t> expected = ShownRgba(c.picture);
        // ImageMagick judges the file first, so an error shared by our writer and our reader
        // cannot hide in the round trip below.
        ExpectSameAsMagick(path, expected, c.picture.Width(), c.picture.Height());

        Picture back;
        ASSERT_TRUE(back.Load(path, kTypePng)) << back.LastError();
        EXPECT_EQ(back.Bpp(), c.bppBack);
        EXPECT_EQ(back.IsGrayScale(), c.picture.IsGrayScale());
        EXPECT_EQ(back.HasAlpha(), c.picture.HasAlpha());
        EXPECT_EQ(back.KeyIndex(), c.picture.KeyIndex());
        EXPECT_EQ(MaxChannelDifference(ShownRgba(back), expected), 0);
    }
}

// The text of the error is left open; the decoder must only return false and say something.
TEST(PngRead, DamagedFilesFailCleanly) {
    TempDir dir;
    std::string path = dir.file("ok.png");
    ASSERT_TRUE(Magick({"-size", "64x48", "-seed", "4", "plasma:", "PNG24:" + path}));
    const std::vector<uint8_t> good = test::ReadFileBytes(path);
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    auto flip = [&](size_t at) {
        // Works on a copy, so the good file serves the later cases too.
        std::vector<uint8_t> d = good;
        d[at] ^= 0x55;
        return d;
    };
    // One filter byte and one RGB pixel, four bytes in all. The headers below claim other sizes
    // for the same data: 4 x 4 RGB, for one, needs 4 * (1 + 12) = 52 bytes.
    std::vector<uint8_t> rows(1 + 3, 0);
    std::vector<uint8_t> huge = BuildPng({100000, 100000, 8, 2, {}, {}, rows});
    // Packed at one bit this is about 112 million bytes, but greys load as 8 bits per pixel, which
    // makes 900 million.
    std::vector<uint8_t> wide = BuildPng({30000, 30000, 1, 0, {}, {}, rows});
    std::vector<uint8_t> empty = BuildPng({0, 1, 8, 2, {}, {}, rows});
    std::vector<uint8_t> short_rows = BuildPng({4, 4, 8, 2, {}, {}, rows});
    std::vector<uint8_t> no_palette = BuildPng({1, 1, 8, 3, {}, {}, {0, 0}});

    // Offsets in the good file: the signature takes 8 bytes and the header chunk 25, so a cut at
    // 33 leaves just those two. Byte 20 is the first byte of the height, so changing it makes the
    // header checksum wrong.
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {
        {"cut in half", cut(good.size() / 2)},
        {"cut after the header chunk", cut(33)},
        {"signature only", cut(8)},
        {"damaged signature", flip(1)},
        {"header checksum wrong", flip(20)},
        {"picture data damaged", flip(good.size() / 2)},
        {"claims 100000 x 100000", huge},
        {"claims 30000 x 30000 at one bit", wide},
        {"zero width", empty},
        {"fewer rows than the header says", short_rows},
        {"palette picture without palette", no_palette},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        std::string error;
        EXPECT_FALSE(codecs::DecodePng(c.data, p, {}, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace vt
