/*
 * Checks TIFF reading and writing against ImageMagick as the independent judge. For reading,
 * ImageMagick writes a file, Picture loads it, and both decodings are compared within a tolerance.
 * For writing, Picture saves a file that ImageMagick and Picture both read back, and the
 * photometric label is checked too. Other tests patch bytes of ImageMagick's files, finding the
 * fields with TagValueAt, to get inverted grey levels or damaged input that must be refused with
 * an error. Each test works in its own temporary directory, and its cases overwrite the same file
 * name.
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
using test::MagickDecode;
using test::MaxChannelDifference;
using test::PictureRgba;
using test::TempDir;

using test::Magick;

// Returns what ImageMagick's identify prints for the format. The exit status is not looked at, so
// a failed run shows up as text that differs from the expected label.
std::string Identify(const std::string& format, const std::string& path) {
    std::string out;
    test::RunProgram({"/usr/bin/identify", "-format", format, path}, &out);
    return out;
}

TEST(TiffRead, MatchesImageMagickForEveryKind) {
    // The fixed seed makes the random plasma repeatable. 33 x 21 is no multiple of 16, so the 16 x
    // 16 tile cases need 3 x 2 tiles, with one column used in the last tile across and five rows
    // in the lower ones.
    const std::vector<std::string> plasma = {"-size", "33x21", "-seed", "2", "plasma:"};
    const std::vector<std::string> ramp = {"-size", "33x21", "gradient:", "-colorspace", "Gray"};
    // Alpha rises from 0 in the left column to 32/33 of full in the right one; +channel then lifts
    // the restriction to alpha for the options that follow.
    const std::vector<std::string> fade = {"-alpha", "set", "-channel", "A", "-fx", "i/w", "+channel"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Depth of the loaded Picture, not of the file: 2-bit palettes become 4 bits, grey of any
        // depth becomes 8, and 16-bit RGB becomes 24.
        uint32_t bpp;
        bool gray, alpha;
        // Largest channel difference allowed. It is above 0 only for the JPEG, YCbCr and CMYK
        // cases, where colour conversion may round differently.
        int tolerance;
    } cases[] = {
        {"bilevel", join(plasma, {"-monochrome", "-depth", "1"}), 1, false, false, 0},
        {"bilevel, group 4, min-is-white", join(plasma, {"-monochrome", "-compress", "group4"}), 1, false,
         false, 0},
        {"palette 2-bit", join(plasma, {"-colors", "4", "-type", "palette", "-depth", "2"}), 4, false, false,
         0},
        {"palette 4-bit", join(plasma, {"-colors", "16", "-type", "palette"}), 4, false, false, 0},
        {"palette 8-bit", join(plasma, {"-colors", "200", "-type", "palette"}), 8, false, false, 0},
        {"grey 4-bit", join(ramp, {"-depth", "4"}), 8, true, false, 0},
        {"grey 8-bit", join(ramp, {"-depth", "8"}), 8, true, false, 0},
        {"grey 16-bit", join(ramp, {"-depth", "16"}), 8, true, false, 0},
        {"grey, LZW with predictor",
         join(ramp, {"-depth", "8", "-compress", "lzw", "-define", "tiff:predictor=2"}), 8, true, false, 0},
        {"grey + alpha", join(join(ramp, fade), {"-depth", "8"}), 8, true, true, 0},
        {"RGB", plasma, 24, false, false, 0},
        {"RGB 16-bit", join(plasma, {"-depth", "16"}), 24, false, false, 0},
        {"RGBA", join(join(plasma, fade), {"-depth", "8"}), 24, false, true, 0},
        {"RGBA 16-bit", join(join(plasma, fade), {"-depth", "16"}), 24, false, true, 0},
        {"RGB, LZW", join(plasma, {"-compress", "lzw"}), 24, false, false, 0},
        {"RGB, Deflate", join(plasma, {"-compress", "zip"}), 24, false, false, 0},
        {"RGB, PackBits", join(plasma, {"-compress", "rle"}), 24, false, false, 0},
        {"RGB, JPEG", join(plasma, {"-compress", "jpeg"}), 24, false, false, 1},
        {"YCbCr, JPEG", join(plasma, {"-compress", "jpeg", "-colorspace", "YCbCr"}), 24, false, false, 2},
        {"YCbCr, uncompressed", join(plasma, {"-colorspace", "YCbCr"}), 24, false, false, 2},
        {"tiled", join(plasma, {"-define", "tiff:tile-geometry=16x16"}), 24, false, false, 0},
        {"tiled RGBA 16-bit",
         join(join(plasma, fade), {"-depth", "16", "-define", "tiff:tile-geometry=16x16"}), 24, false, true,
         0},
        {"tiled palette",
         join(plasma, {"-colors", "16", "-type", "palette", "-define", "tiff:tile-geometry=16x16"}), 4, false,
         false, 0},
        {"planes RGBA", join(join(plasma, fade), {"-depth", "8", "-interlace", "plane", "-compress", "lzw"}),
         24, false, true, 0},
        {"planes", join(plasma, {"-interlace", "plane"}), 24, false, false, 0},
        {"CMYK", join(plasma, {"-colorspace", "CMYK", "-depth", "8"}), 24, false, false, 1},
        // ImageMagick narrows the inks to 8 bits before it converts them.
        {"CMYK 16-bit", join(plasma, {"-colorspace", "CMYK", "-depth", "16"}), 24, false, false, 2},
    };
    TempDir dir;
    // Not const, because the output path is appended to each case's own arguments.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("in.tif");
        c.args.push_back(path);
        ASSERT_TRUE(Magick(c.args));
        Picture p;
        ASSERT_TRUE(p.Load(path, kTypeTiff)) << p.LastError();
        EXPECT_EQ(p.Bpp(), c.bpp);
        EXPECT_EQ(p.IsGrayScale(), c.gray);
        EXPECT_EQ(p.HasAlpha(), c.alpha);
        ExpectSameAsMagick(path, p, c.tolerance);
    }
}

// Works on a copy, so the caller's picture keeps its palette. The order of the two colours matters
// to the writer test: black first must be labelled min-is-black, white first min-is-white, and any
// other pair palette.
Picture WithPalette(Picture p, Rgba first, Rgba second) {
    p.SetPaletteColor(0, first);
    p.SetPaletteColor(1, second);
    return p;
}

// Each channel follows a different formula, so swapped channels or axes show up. At 23 x 17 the
// blue product reaches 22 * 16 = 352 and wraps to 96.
Picture MakeTrueColour(uint32_t w, uint32_t h) {
    Picture p;
    p.Create(w, h, 24);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p.SetPixelColor(x, y, MakeRgb(uint8_t(x * 9), uint8_t(y * 13), uint8_t(x * y)));
    return p;
}

// Adds a ramp from 0 at the left edge to 255 at the right; at width 23, x = 11 gives 127. The
// width must be at least 2, as it is divided by width - 1.
Picture WithAlpha(Picture p) {
    p.AlphaCreate();
    for (uint32_t y = 0; y < p.Height(); ++y)
        for (uint32_t x = 0; x < p.Width(); ++x) p.AlphaSet(x, y, uint8_t(x * 255 / (p.Width() - 1)));
    return p;
}

TEST(TiffWrite, ImageMagickAndWeReadBackTheSamePixels) {
    const Rgba black = MakeRgb(0, 0, 0), white = MakeRgb(255, 255, 255);
    Picture gray;
    gray.Create(23, 17, 8);
    for (uint32_t y = 0; y < 17; ++y)
        for (uint32_t x = 0; x < 23; ++x) gray.SetPixelIndex(x, y, uint8_t(x * 11 + y));

    struct Case {
        const char* name;
        Picture picture;
        // The label ImageMagick must report. A palette picture with alpha is expected as RGB, and
        // so comes back with 24 bits.
        const char* photometric;
        uint32_t bppBack;
    } cases[] = {
        {"black and white", WithPalette(test::MakePalette(1, 23, 17), black, white), "min-is-black", 1},
        {"white and black", WithPalette(test::MakePalette(1, 23, 17), white, black), "min-is-white", 1},
        {"two colours", test::MakePalette(1, 23, 17), "palette", 1},
        {"palette 4-bit", test::MakePalette(4, 23, 17), "palette", 4},
        {"palette 8-bit", test::MakePalette(8, 23, 17), "palette", 8},
        {"grey", gray, "min-is-black", 8},
        {"grey + alpha", WithAlpha(gray), "min-is-black", 8},
        {"RGB", MakeTrueColour(23, 17), "RGB", 24},
        {"RGBA", WithAlpha(MakeTrueColour(23, 17)), "RGB", 24},
        {"palette + alpha", WithAlpha(test::MakePalette(4, 23, 17)), "RGB", 24},
    };
    TempDir dir;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("out.tif");
        ASSERT_TRUE(c.picture.Save(path, kTypeTiff)) << c.picture.LastError();
        EXPECT_EQ(Identify("%[tiff:photometric]", path), c.photometric);
        if (c.picture.HasAlpha()) {
            // Unassociated means the colours are not multiplied by alpha, so even colours under
            // alpha 0 can come back exactly.
            EXPECT_EQ(Identify("%[tiff:alpha]", path), "unassociated");
        }
        const std::vector<uint8_t> expected = PictureRgba(c.picture);
        ExpectSameAsMagick(path, c.picture);

        Picture back;
        ASSERT_TRUE(back.Load(path, kTypeTiff)) << back.LastError();
        EXPECT_EQ(back.Bpp(), c.bppBack);
        EXPECT_EQ(back.IsGrayScale(), c.picture.IsGrayScale());
        EXPECT_EQ(back.HasAlpha(), c.picture.HasAlpha());
        EXPECT_EQ(MaxChannelDifference(PictureRgba(back), expected), 0);
    }
}

// Position of a tag's value field in the first directory of a little-endian file.
size_t TagValueAt(const std::vector<uint8_t>& tiff, uint16_t tag) {
    // Shifts bind tighter than the bitwise or, so this is low byte plus high byte times 256.
    auto u16 = [&](size_t at) { return size_t(tiff[at] | tiff[at + 1] << 8); };
    size_t ifd = u16(4) | u16(6) << 16;
    for (size_t i = 0, n = u16(ifd); i < n; ++i) {
        // A 2-byte entry count precedes the 12-byte entries. Each holds tag, type (2 bytes each)
        // and count (4 bytes), which puts the value at offset 8.
        size_t entry = ifd + 2 + 12 * i;
        if (u16(entry) == tag) return entry + 8;
    }
    // 0 can mean "not found" because the file header lies there, never a value field.
    return 0;
}

// ImageMagick writes no min-is-white grey files, so its own files are relabelled. It reads them
// back inverted at 8 and 16 bits; at 4 bits it ignores the label, so there the check is that
// the levels come out inverted.
TEST(TiffRead, MinIsWhiteGreyIsInverted) {
    TempDir dir;
    for (const char* depth : {"4", "8", "16"}) {
        SCOPED_TRACE(depth);
        std::string path = dir.file("grey.tif");
        ASSERT_TRUE(Magick({"-size", "33x21", "gradient:", "-colorspace", "Gray", "-depth", depth, path}));
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(MagickDecode(path, w, h, expected));
        std::vector<uint8_t> file = test::ReadFileBytes(path);
        const size_t photometric = TagValueAt(file, 262);
        ASSERT_NE(photometric, 0u);
        // Tag 262 is the photometric interpretation, where 0 means min-is-white. Changing the low
        // byte is enough, as the old value is small and little-endian.
        file[photometric] = 0;
        test::WriteFileBytes(path, file);
        if (std::string(depth) == "4") {
            // Every fourth byte is alpha and must not be inverted.
            for (size_t i = 0; i < expected.size(); ++i)
                if (i % 4 != 3) expected[i] = uint8_t(255 - expected[i]);
        } else {
            ASSERT_TRUE(MagickDecode(path, w, h, expected));
        }
        // Guards against a relabelling that had no effect, which would leave the test comparing
        // ordinary grey.
        ASSERT_LT(expected[0], 50);  // the top row, white in the gradient, shows black
        Picture p;
        ASSERT_TRUE(p.Load(path, kTypeTiff)) << p.LastError();
        EXPECT_TRUE(p.IsGrayScale());
        EXPECT_EQ(MaxChannelDifference(PictureRgba(p), expected), 0);
    }
}

TEST(TiffRead, DamagedFilesFailCleanly) {
    TempDir dir;
    std::string plain = dir.file("plain.tif"), lzw = dir.file("lzw.tif");
    ASSERT_TRUE(Magick({"-size", "64x48", "-seed", "4", "plasma:", "-depth", "8", plain}));
    ASSERT_TRUE(Magick({"-size", "64x48", "-seed", "4", "plasma:", "-depth", "8", "-compress", "lzw", lzw}));
    const std::vector<uint8_t> good = test::ReadFileBytes(plain), packed = test::ReadFileBytes(lzw);
    // TagValueAt and patch both assume little-endian files, which start with "II".
    ASSERT_EQ(good[0], 'I');
    // Tags 256, 257 and 273 are width, height and strip offsets. With several strips the last
    // field points to a table of offsets, so a huge value leads past the end either way.
    const size_t width = TagValueAt(good, 256), height = TagValueAt(good, 257),
                 strips = TagValueAt(good, 273);
    ASSERT_NE(width, 0u);
    ASSERT_NE(height, 0u);
    ASSERT_NE(strips, 0u);

    auto cut = [](std::vector<uint8_t> d, size_t n) {
        d.resize(n);
        return d;
    };
    // Writes v low byte first into a copy: 60000 is 0xEA60 and becomes 60 EA.
    auto patch = [](std::vector<uint8_t> d, size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
        return d;
    };
    // The compressed file has its own directory, so its positions are looked up separately.
    const size_t packedWidth = TagValueAt(packed, 256), packedHeight = TagValueAt(packed, 257);
    // The damaged signature becomes the bytes 00 2B, neither the usual 42 nor the 43 of BigTIFF.
    // The size claims dwarf the data: 5000 x 5000 RGB needs 75 million bytes, while the picture
    // has 64 * 48 * 3 = 9216.
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {
        {"cut in half", cut(good, good.size() / 2)},
        {"header only", cut(good, 8)},
        {"no directory", patch(good, 4, 0x7FFFFFF0u, 4)},
        {"damaged signature", patch(good, 2, 43 << 8 | 0, 2)},
        {"zero width", patch(good, width, 0, 2)},
        {"claims 60000 x 60000", patch(patch(good, width, 60000, 2), height, 60000, 2)},
        {"claims 5000 x 5000 uncompressed", patch(patch(good, width, 5000, 2), height, 5000, 2)},
        {"claims 5000 x 5000 compressed", patch(patch(packed, packedWidth, 5000, 2), packedHeight, 5000, 2)},
        {"strips past the end", patch(good, strips, 0x7FFFFFF0u, 4)},
        {"compressed data cut", cut(packed, packed.size() * 2 / 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        std::string error;
        EXPECT_FALSE(codecs::DecodeTiff(c.data, p, {}, error));
        // Only the presence of a message is required; its wording is left open.
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace vt
