// BMP files and icons: both store device-independent bitmaps, read by one decoder.

#include <gtest/gtest.h>

#include <cstring>

#include "Fixtures.h"
#include "TestSupport.h"
#include "imaging/Picture.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"
#include "support/DamagedFiles.h"
#include "support/MagickChecks.h"

namespace vt {
namespace {

using codecs::Put16LE;
using codecs::Put32LE;

using test::kMagick;
using test::RunProgram;

using test::MakeSource;
using test::Pattern;

// A BMP file with a 40-byte info header; extra (palette or bit masks) lies between header and pixels.
std::vector<uint8_t> BmpFile(int32_t width, int32_t height, uint32_t bits, uint32_t compression,
                             const std::vector<uint8_t>& extra, const std::vector<uint8_t>& pixels,
                             uint32_t colorsUsed = 0) {
    std::vector<uint8_t> f{'B', 'M'};
    // 54 is the 14-byte file header and the 40-byte info header. The callers pad their pixel rows
    // to four bytes themselves, as nothing is added here.
    Put32LE(f, uint32_t(54 + extra.size() + pixels.size()));
    Put32LE(f, 0);
    // The pixels are said to start after all of `extra`, so a caller can leave a gap by making
    // `extra` longer than its palette.
    Put32LE(f, uint32_t(54 + extra.size()));
    Put32LE(f, 40);
    Put32LE(f, uint32_t(width));
    // A negative height, which marks rows stored from the top down, goes through the cast as two's
    // complement: -2 is written as FE FF FF FF.
    Put32LE(f, uint32_t(height));
    Put16LE(f, 1);
    Put16LE(f, bits);
    Put32LE(f, compression);
    Put32LE(f, uint32_t(pixels.size()));
    Put32LE(f, 0);
    Put32LE(f, 0);
    Put32LE(f, colorsUsed);
    Put32LE(f, 0);
    f.insert(f.end(), extra.begin(), extra.end());
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

// Palette entries as a BMP file stores them: blue, green, red, reserved.
std::vector<uint8_t> Palette(std::initializer_list<Rgba> colors) {
    std::vector<uint8_t> v;
    for (Rgba c : colors) v.insert(v.end(), {c.b, c.g, c.r, 0});
    return v;
}

std::vector<uint8_t> Indices(const Picture& p) {
    std::vector<uint8_t> v;
    // Row 0 is the bottom one, so counting down lists the picture as it is seen, top row first.
    // Testing before the decrement lets the unsigned counter stop at 0 and also copes with a
    // height of 0.
    for (uint32_t y = p.Height(); y-- > 0;)
        for (uint32_t x = 0; x < p.Width(); ++x) v.push_back(p.PixelIndex(x, y));
    return v;
}

// A row for the tests that read ImageMagick's files. `alpha` both picks the source picture and
// says what to expect of the loaded one.
struct MagickCase {
    const char* name;
    bool alpha;
    std::vector<std::string> options;
    const char* target;  // ImageMagick's output format and file name
    uint32_t bpp;        // of our picture
    int tolerance = 0;
};

// Converts one of two source pictures with ImageMagick, loads the result with our decoder, and
// then has ImageMagick's own reading of the same file compared with ours. Losses in the conversion
// therefore don't matter, only differences in reading.
TEST(BmpReader, LoadsWhatMagickWrites) {
    test::TempDir dir;
    const MagickCase cases[] = {
        {"24-bit", false, {"-type", "TrueColor"}, "BMP3:t24.bmp", 24},
        {"8-bit palette", false, {"-colors", "200", "-type", "Palette"}, "BMP3:p8.bmp", 8},
        {"4-bit palette", false, {"-colors", "12", "-type", "Palette"}, "BMP3:p4.bmp", 4},
        {"1-bit", false, {"-type", "Bilevel"}, "BMP3:p1.bmp", 1},
        {"RLE8", false, {"-colors", "200", "-type", "Palette", "-compress", "RLE"}, "BMP3:rle.bmp", 8},
        {"OS/2 8-bit", false, {"-colors", "200", "-type", "Palette"}, "BMP2:os2p8.bmp", 8},
        {"OS/2 24-bit", false, {"-type", "TrueColor"}, "BMP2:os2t24.bmp", 24},
        {"16-bit 5-6-5", false, {"-define", "bmp:subtype=RGB565"}, "BMP:s565.bmp", 24},
        {"16-bit 5-5-5", false, {"-define", "bmp:subtype=RGB555"}, "BMP:s555.bmp", 24},
        // ImageMagick widens 4-bit channels by a plain shift (15 → 240); we repeat the bits (15 → 255).
        {"16-bit 4-4-4-4 alpha", true, {"-define", "bmp:subtype=ARGB4444"}, "BMP:s4444.bmp", 24, 15},
        {"V5 24-bit", false, {"-type", "TrueColor"}, "BMP:v5.bmp", 24},
        {"V5 32-bit alpha", true, {}, "BMP:v5a.bmp", 24},
    };
    const std::string plain = MakeSource(dir, false), alpha = MakeSource(dir, true);
    for (const MagickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The part after the colon becomes a file in the scratch folder, and the prefix is put
        // back before the full path below: "BMP3:t24.bmp" turns into "BMP3:" and the path of
        // t24.bmp.
        std::string target = c.target, path = dir.file(target.substr(target.find(':') + 1));
        std::vector<std::string> args{kMagick, c.alpha ? alpha : plain};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(target.substr(0, target.find(':') + 1) + path);
        ASSERT_EQ(RunProgram(args), 0);
        Picture p;
        ASSERT_TRUE(p.Load(path, kTypeBmp)) << p.LastError();
        EXPECT_EQ(p.Type(), kTypeBmp);
        EXPECT_EQ(p.Bpp(), c.bpp);
        EXPECT_EQ(p.HasAlpha(), c.alpha);
        test::ExpectSameAsMagick(path, p, c.tolerance);
    }
}

TEST(BmpWriter, MagickReadsWhatWeWrite) {
    test::TempDir dir;
    struct Case {
        uint32_t bpp;
        bool alpha;
        // Alpha needs a fourth byte for each pixel, so a picture with an alpha plane is stored
        // with 32 bits even when it has a palette.
        uint32_t bitsInFile;
    } cases[] = {{1, false, 1}, {4, false, 4}, {8, false, 8}, {24, false, 24}, {24, true, 32}, {8, true, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << (c.alpha ? " with alpha" : ""));
        Picture source = Pattern(c.bpp, c.alpha);
        std::string path = dir.file("out.bmp");
        ASSERT_TRUE(source.Save(path, kTypeBmp)) << source.LastError();
        std::vector<uint8_t> file = test::ReadFileBytes(path);
        // ASSERT, because the next line reads byte 28 and must not run on a shorter file.
        ASSERT_GT(file.size(), 30u);
        // The bit depth lies 14 bytes into the info header, after its size, width, height and
        // planes, hence at 14 + 14 = 28.
        EXPECT_EQ(file[28], c.bitsInFile);
        test::ExpectSameAsMagick(path, source);

        Picture back;
        ASSERT_TRUE(back.Load(path, kTypeBmp)) << back.LastError();
        // A 32-bit file comes back as 24 bits and a separate alpha plane, so an 8-bit picture with
        // alpha loses its palette on the way. The comparison below is by colour for that reason,
        // not by index.
        EXPECT_EQ(back.Bpp(), c.alpha ? 24u : c.bpp);
        EXPECT_EQ(test::PictureRgba(back), test::PictureRgba(source));
    }
}

TEST(BmpReader, SubKindsMagickDoesNotWrite) {
    test::TempDir dir;
    const Rgba red = MakeRgb(255, 0, 0), green = MakeRgb(0, 255, 0), blue = MakeRgb(0, 0, 255);

    std::string error;

    // Top-down rows: the first stored row is the top one.
    Picture topDown;
    // Two pixels of three bytes, blue first, make 6 bytes, and two zeros pad the row to 8.
    std::vector<uint8_t> rows{0,   0, 255, 0,   255, 0,   0, 0,  // top: red, green
                              255, 0, 0,   255, 255, 255, 0, 0};
    std::vector<uint8_t> file = BmpFile(2, -2, 24, 0, {}, rows);
    ASSERT_TRUE(codecs::DecodeBmp(file, topDown, {}, error)) << error;
    // y counts from the bottom, so y = 1 is the top row of two. Red reads {0, 0, 255, 255} because
    // Rgba lists blue first.
    EXPECT_EQ(topDown.PixelColor(0, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(topDown.PixelColor(1, 0), (Rgba{255, 255, 255, 255}));
    test::WriteFileBytes(dir.file("topdown.bmp"), file);
    test::ExpectSameAsMagick(dir.file("topdown.bmp"), topDown);

    // Two bits per pixel become a 4-bit picture.
    Picture twoBits;
    // 0x1B is 00 01 10 11 in bits, giving indices 0, 1, 2, 3; the top bits of 0x80 give the fifth,
    // 2. The two zeros pad the row to four bytes.
    file = BmpFile(5, 1, 2, 0, Palette({red, green, blue, MakeRgb(9, 9, 9)}), {0x1B, 0x80, 0, 0});
    ASSERT_TRUE(codecs::DecodeBmp(file, twoBits, {}, error)) << error;
    EXPECT_EQ(twoBits.Bpp(), 4u);
    EXPECT_EQ(Indices(twoBits), (std::vector<uint8_t>{0, 1, 2, 3, 2}));

    // A palette shorter than the depth: indices past it take the first entry, as other readers do.
    Picture shortPalette;
    file = BmpFile(3, 1, 8, 0, Palette({red, green}), {0, 1, 200, 0}, 2);
    ASSERT_TRUE(codecs::DecodeBmp(file, shortPalette, {}, error)) << error;
    EXPECT_EQ(shortPalette.PixelColor(2, 0), (Rgba{0, 0, 255, 255}));

    // The pixel offset is honoured when there is a gap after the palette.
    std::vector<uint8_t> gap = Palette({red, green});
    // The pixels now start at 54 + 18 = 72. A reader that went on straight after the two palette
    // entries, at 62, would take the 0xEE bytes for pixels.
    gap.resize(gap.size() + 10, 0xEE);
    file = BmpFile(2, 1, 8, 0, gap, {1, 0, 0, 0}, 2);
    ASSERT_TRUE(codecs::DecodeBmp(file, shortPalette, {}, error)) << error;
    EXPECT_EQ(Indices(shortPalette), (std::vector<uint8_t>{1, 0}));

    // 32 bits: a fourth byte of all 0 (unused) or all 255 (opaque) gives no alpha plane.
    Picture rgb32;
    const struct {
        uint8_t first, second;  // the fourth byte of the two pixels
        bool alpha;
    } fourth[] = {{0, 0, false}, {255, 255, false}, {0, 77, true}, {255, 0, true}};
    for (const auto& f : fourth) {
        ASSERT_TRUE(codecs::DecodeBmp(BmpFile(2, 1, 32, 0, {}, {1, 2, 3, f.first, 4, 5, 6, f.second}), rgb32,
                                      {}, error));
        const Rgba c = rgb32.PixelColor(1, 0);
        // Rebuilding both colours with MakeRgb leaves the alpha out of the comparison, since it
        // differs from row to row and is checked on its own below.
        EXPECT_EQ(MakeRgb(c.r, c.g, c.b), MakeRgb(6, 5, 4)) << int(f.first) << "," << int(f.second);
        // The rows with 0 and 255 mixed with another value show that the whole picture decides: a
        // single 0 beside a 255 is real alpha, while two equal bytes of 0 or of 255 are not.
        ASSERT_EQ(rgb32.HasAlpha(), f.alpha) << int(f.first) << "," << int(f.second);
        if (!f.alpha) continue;
        EXPECT_EQ(rgb32.AlphaGet(0, 0), f.first);
        EXPECT_EQ(rgb32.AlphaGet(1, 0), f.second);
    }

    // Bit fields of other widths: 10 bits a channel keep their top 8 bits.
    std::vector<uint8_t> masks;
    // The masks lie in the order red, green, blue between header and pixels, as compression 3
    // wants them.
    for (uint32_t m : {0x3FF00000u, 0x000FFC00u, 0x000003FFu}) Put32LE(masks, m);
    std::vector<uint8_t> pixel;
    // Red is full, green 512 and blue 4. Dropping the low two bits of each gives 255, 512 / 4 =
    // 128 and 4 / 4 = 1.
    Put32LE(pixel, 0x3FF00000u | (512u << 10) | 4u);
    ASSERT_TRUE(codecs::DecodeBmp(BmpFile(1, 1, 32, 3, masks, pixel), rgb32, {}, error)) << error;
    EXPECT_EQ(rgb32.PixelColor(0, 0), (Rgba{1, 128, 255, 255}));
}

TEST(BmpReader, RunLengthCodesAreClippedToThePicture) {
    std::string error;
    Picture p;
    // 4 × 3 RLE8: a run longer than the row, end of line, one pixel, a delta over a pixel, an
    // absolute run past the row end, a delta beyond the last row; no end-of-bitmap code.
    std::vector<uint8_t> rle8{9, 1, 0, 0, 1, 2, 0, 2, 1, 0, 0, 5, 3, 3, 3, 3, 3, 0, 0, 2, 0, 9, 1, 4};
    ASSERT_TRUE(codecs::DecodeBmp(BmpFile(4, 3, 8, 1, {}, rle8), p, {}, error)) << error;
    EXPECT_EQ(Indices(p), (std::vector<uint8_t>{0, 0, 0, 0,  //
                                                2, 0, 3, 3,  //
                                                1, 1, 1, 1}));

    // Top-down RLE4: a two-colour run, absolute nibbles, end of line, a delta down a row, a run
    // clipped at the row end, end of bitmap and bytes after it.
    std::vector<uint8_t> rle4{5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 0, 2, 0, 1, 2, 0x77, 0, 1, 1, 0xFF};
    ASSERT_TRUE(codecs::DecodeBmp(BmpFile(4, -3, 4, 2, {}, rle4), p, {}, error)) << error;
    EXPECT_EQ(Indices(p), (std::vector<uint8_t>{1, 2, 1, 2,     //
                                                10, 11, 12, 0,  //
                                                0, 0, 0, 7}));
}

TEST(BmpReader, RejectsDamagedFiles) {
    // A row of five bytes is padded to 8, so three rows need the 24 zeros.
    const std::vector<uint8_t> good =
        BmpFile(5, 3, 8, 0, Palette({MakeRgb(1, 2, 3)}), std::vector<uint8_t>(24, 0), 1);
    std::string error;
    Picture p;
    // The undamaged file has to load first; otherwise the refusals below could have a cause other
    // than the patched bytes.
    ASSERT_TRUE(codecs::DecodeBmp(good, p, {}, error)) << error;

    // The offsets used below are 10 for the pixel offset, 14 for the header size, 18 for the
    // width, 22 for the height, 28 for the bit depth and 30 for the compression.
    auto with = [&](size_t at, const std::vector<uint8_t>& bytes) { return test::Patched(good, at, bytes); };
    // The two huge rows fail in different ways. An uncompressed picture must have all its bytes in
    // the file, so its size alone betrays it. Runs can describe any size in a few bytes, so 60000
    // x 60000 (0xEA60 twice) is stopped by the memory limit instead.
    const std::vector<test::DamagedFile> files = {
        {"empty", {}, "BMP: not a BMP file"},
        {"other signature", with(0, {'B', 'X'}), "BMP: not a BMP file"},
        {"cut in the header", test::Cut(good, 30), "BMP: file truncated"},
        {"cut in the pixels", test::Cut(good, good.size() - 8), "BMP: file truncated"},
        {"odd header size", with(14, {20}), "BMP: unsupported header size"},
        {"zero width", with(18, {0, 0, 0, 0}), "BMP: invalid width or height"},
        {"zero height", with(22, {0, 0, 0, 0}), "BMP: invalid width or height"},
        {"negative width", with(18, {0xFF, 0xFF, 0xFF, 0xFF}), "BMP: invalid width or height"},
        {"7 bits", with(28, {7}), "BMP: unsupported bit depth"},
        {"RLE4 on 8 bits", with(30, {2}), "BMP: unsupported bit depth"},
        {"bit fields on 8 bits", with(30, {3}), "BMP: unsupported bit depth"},
        {"JPEG inside", with(30, {4}), "BMP: unsupported compression"},
        {"pixels past the end", with(10, {0, 0, 1, 0}), "BMP: file truncated"},
        {"huge sizes, few bytes", with(18, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}),
         "BMP: file truncated"},
        {"huge run-length picture", with(18, {0x60, 0xEA, 0, 0, 0x60, 0xEA, 0, 0, 1, 0, 8, 0, 1}),
         "CXIMAGE_MAX_MEMORY exceeded"},
    };
    test::ExpectRefused(codecs::DecodeBmp, files);
}

// A BMP has no place for a key colour. After a round trip the index must be -1, meaning none, and
// the key must not have been turned into an alpha plane either.
TEST(BmpWriter, KeepsTheKeyOutOfTheFile) {
    Picture keyed = Pattern(8, false, 4, 4);
    keyed.SetKeyIndex(3);
    std::vector<uint8_t> data;
    ASSERT_TRUE(keyed.Encode(data, kTypeBmp));
    Picture back;
    ASSERT_TRUE(back.Decode(data, kTypeBmp));
    EXPECT_EQ(back.KeyIndex(), -1);
    EXPECT_FALSE(back.HasAlpha());
}

// An icon file around the given entries, each with its directory bytes (size and offset filled in).
std::vector<uint8_t> IconFile(
    const std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>>& entries) {
    std::vector<uint8_t> f;
    Put16LE(f, 0);
    Put16LE(f, 1);
    Put16LE(f, uint32_t(entries.size()));
    // The first image follows the 6-byte header and the 16 bytes of each directory entry: with
    // four entries it starts at 70.
    size_t offset = 6 + 16 * entries.size();
    for (const auto& [directory, image] : entries) {
        // Only the first eight bytes are taken, so an entry may bring a full 16-byte directory
        // record or just those eight. Size and offset are always written anew, as the image lies
        // elsewhere in this file.
        f.insert(f.end(), directory.begin(), directory.begin() + 8);
        Put32LE(f, uint32_t(image.size()));
        Put32LE(f, uint32_t(offset));
        offset += image.size();
    }
    // The images must follow in the order of the directory, since the offsets above were summed in
    // that order.
    for (const auto& entry : entries) f.insert(f.end(), entry.second.begin(), entry.second.end());
    return f;
}

// The directory bytes and the image of a one-entry icon we wrote.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> OnlyEntry(const Picture& picture) {
    std::vector<uint8_t> f;
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT can't be used in a function that returns a
    // value.
    EXPECT_TRUE(codecs::EncodeIcon(picture, f, error)) << error;
    // With one entry the directory record fills bytes 6 to 21, and everything from 22 on is the
    // image.
    return {std::vector<uint8_t>(f.begin() + 6, f.begin() + 22),
            std::vector<uint8_t>(f.begin() + 22, f.end())};
}

TEST(IconReader, LoadsWhatMagickWrites) {
    test::TempDir dir;
    const MagickCase cases[] = {
        {"32-bit", false, {"-type", "TrueColor"}, "ICO:t.ico", 24},
        {"32-bit alpha", true, {}, "ICO:a.ico", 24},
        {"8-bit", false, {"-colors", "50", "-type", "Palette"}, "ICO:p8.ico", 8},
        {"4-bit", false, {"-colors", "12", "-type", "Palette"}, "ICO:p4.ico", 4},
        {"several sizes, largest first", true, {"-define", "icon:auto-resize=64,16,32"}, "ICO:multi.ico", 24},
    };
    const std::string plain = MakeSource(dir, false), alpha = MakeSource(dir, true);
    for (const MagickCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string target = c.target, path = dir.file(target.substr(target.find(':') + 1));
        std::vector<std::string> args{kMagick, c.alpha ? alpha : plain};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(target.substr(0, target.find(':') + 1) + path);
        ASSERT_EQ(RunProgram(args), 0);
        Picture p;
        ASSERT_TRUE(p.Load(path, kTypeIcon)) << p.LastError();
        EXPECT_EQ(p.Type(), kTypeIcon);
        EXPECT_EQ(p.Bpp(), c.bpp);
        // Only the alpha rows state that a plane must exist; for the others the comparison with
        // ImageMagick decides.
        if (c.alpha) {
            EXPECT_TRUE(p.HasAlpha());
        }
        test::ExpectSameAsMagick(path, p);
    }
}

TEST(IconWriter, MaskComesFromAlphaOrKey) {
    test::TempDir dir;
    struct Case {
        const char* name;
        uint32_t bpp;
        bool alpha;
        long key;
    } cases[] = {
        {"1-bit", 1, false, -1},      {"4-bit keyed", 4, false, 5},   {"8-bit", 8, false, -1},
        {"8-bit alpha", 8, true, -1}, {"24-bit alpha", 24, true, -1}, {"24-bit keyed", 24, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 19 pixels make a mask row of 19 bits, which takes 3 bytes and is padded to 4, so both
        // the odd bits and the padding are put to use.
        Picture source = Pattern(c.bpp, c.alpha, 19, 13);
        source.SetKeyIndex(c.key);
        // A 24-bit picture has no palette for the key index to point into, so the key is given as
        // a colour, taken from a pixel that is surely in the picture.
        if (c.bpp == 24 && c.key >= 0) source.SetKeyColor(source.PixelColor(3, 4));
        std::string path = dir.file("out.ico");
        ASSERT_TRUE(source.Save(path, kTypeIcon)) << source.LastError();
        Picture back;
        ASSERT_TRUE(back.Load(path, kTypeIcon)) << back.LastError();
        EXPECT_EQ(back.Bpp(), c.bpp);
        test::ExpectSameAsMagick(path, back);
        bool anySeeThrough = false;
        for (uint32_t y = 0; y < source.Height(); ++y)
            for (uint32_t x = 0; x < source.Width(); ++x) {
                // The mask has one bit a pixel, so alpha is cut at the middle: 127 becomes hidden
                // and 128 fully opaque. A pixel of the key colour is hidden whatever its alpha.
                bool seeThrough = source.AlphaGet(x, y) < 128 || source.IsSeeThrough(x, y);
                anySeeThrough |= seeThrough;
                ASSERT_EQ(back.AlphaGet(x, y), seeThrough ? 0 : 255) << x << "," << y;
                // The colour under a hidden pixel is not compared; only visible pixels have to
                // keep theirs.
                if (!seeThrough) {
                    Rgba want = source.PixelColor(x, y);
                    want.a = 255;
                    ASSERT_EQ(back.PixelColor(x, y), want) << x << "," << y;
                }
            }
        // When the mask hides nothing, the loaded icon must have no alpha plane at all, rather
        // than one filled with 255.
        EXPECT_EQ(back.HasAlpha(), anySeeThrough);
    }
}

TEST(IconReader, AndMaskGivesWayToRealAlpha) {
    // 2 × 1, 32 bits, AND mask hiding the left pixel.
    auto entry = [](uint8_t alpha0, uint8_t alpha1) {
        std::vector<uint8_t> dib;
        Put32LE(dib, 40);
        Put32LE(dib, 2);
        // The height is 2 for a picture of one row, because an icon's bitmap counts the image and
        // its mask together.
        Put32LE(dib, 2);
        Put16LE(dib, 1);
        Put16LE(dib, 32);
        // Fills the rest of the 40-byte header with zeros, which also means no compression.
        dib.resize(40, 0);
        // Two pixels of four bytes, then the mask row: the top bit of 0x80 belongs to the left
        // pixel, and three bytes pad the row to four.
        dib.insert(dib.end(), {10, 20, 30, alpha0, 40, 50, 60, alpha1, 0x80, 0, 0, 0});
        return std::make_pair(std::vector<uint8_t>{2, 1, 0, 0, 1, 0, 32, 0}, dib);
    };
    std::string error;
    Picture p;
    // With both fourth bytes 0 they count as unused, so the mask decides: 0 on the left, 255 on
    // the right.
    ASSERT_TRUE(codecs::DecodeIcon(IconFile({entry(0, 0)}), p, {}, error)) << error;
    EXPECT_EQ(p.AlphaGet(0, 0), 0);
    EXPECT_EQ(p.AlphaGet(1, 0), 255);
    // Here the fourth bytes are real alpha. The left pixel keeps its 200 although the mask would
    // hide it.
    ASSERT_TRUE(codecs::DecodeIcon(IconFile({entry(200, 100)}), p, {}, error)) << error;
    EXPECT_EQ(p.AlphaGet(0, 0), 200);
    EXPECT_EQ(p.AlphaGet(1, 0), 100);
}

TEST(IconReader, PicksTheLargestThenDeepestEntry) {
    std::string error;
    Picture p;
    std::vector<uint8_t> file =
        IconFile({OnlyEntry(Pattern(24, false, 16, 16)), OnlyEntry(Pattern(4, false, 32, 32)),
                  OnlyEntry(Pattern(8, false, 32, 32)), OnlyEntry(Pattern(1, false, 32, 32))});
    ASSERT_TRUE(codecs::DecodeIcon(file, p, {}, error)) << error;
    EXPECT_EQ(p.Width(), 32u);
    EXPECT_EQ(p.Bpp(), 8u);

    // Cursors keep hot-spot coordinates where icons keep planes and depth.
    file[2] = 2;
    ASSERT_TRUE(codecs::DecodeIcon(file, p, {}, error)) << error;
    EXPECT_EQ(p.Bpp(), 8u);
}

TEST(IconReader, RejectsDamagedFiles) {
    const std::vector<uint8_t> good = IconFile({OnlyEntry(Pattern(8, false, 4, 4))});
    auto with = [&](size_t at, const std::vector<uint8_t>& bytes) { return test::Patched(good, at, bytes); };
    // Offset 4 is the entry count, 18 the image's offset, 22 the first byte of the image and 22 +
    // 8 its height. Claiming 255 entries needs 4080 bytes of directory, more than the file has.
    // The last cut keeps the 40-byte header, the 1024 bytes of palette and 8 of the 16 pixel
    // bytes.
    const std::vector<test::DamagedFile> files = {
        {"empty", {}, "ICO: not an icon file"},
        {"reserved word set", with(0, {1}), "ICO: not an icon file"},
        {"type 3", with(2, {3}), "ICO: not an icon file"},
        {"no entries", with(4, {0}), "ICO: not an icon file"},
        {"directory cut", with(4, {0xFF}), "ICO: file truncated"},
        {"entry past the end", with(18, {0, 0, 1, 0}), "ICO: file truncated"},
        {"entry of unknown kind", with(22, {99}), "ICO: no readable image in the file"},
        {"pixels cut", test::Cut(good, 22 + 40 + 1024 + 8), "ICO: file truncated"},
        {"one row for image and mask", with(22 + 8, {1}), "ICO: no readable image in the file"},
    };
    test::ExpectRefused(codecs::DecodeIcon, files);
}

// Icons too large for a DIB entry are stored as PNG entries.
TEST(IconPng, LargeIconsArePngEntries) {
    test::TempDir dir;
    Picture big = Pattern(24, true, 300, 40);
    std::vector<uint8_t> png;
    std::string error;
    // The PNG bytes are made by themselves because the second half of the test puts them into a
    // hand-built icon.
    ASSERT_TRUE(codecs::EncodePng(big, png, error)) << error;

    std::string path = dir.file("big.ico");
    ASSERT_TRUE(big.Save(path, kTypeIcon)) << big.LastError();
    std::vector<uint8_t> file = test::ReadFileBytes(path);
    ASSERT_GT(file.size(), 30u);
    EXPECT_EQ(file[6], 0);  // 256 or more
    // With a single entry the image starts at byte 22, so the PNG signature must stand there
    // instead of a bitmap header.
    EXPECT_EQ(std::memcmp(file.data() + 22, "\x89PNG", 4), 0);
    Picture back;
    ASSERT_TRUE(back.Load(path, kTypeIcon)) << back.LastError();
    EXPECT_EQ(test::PictureRgba(back), test::PictureRgba(big));

    // A PNG entry among DIB entries, as icon editors write the 256-pixel size.
    Picture small = Pattern(8, false, 16, 16);
    // Width and height bytes of 0 stand for 256, so this entry must be ranked above the 16 x 16
    // one. The loaded width is then the PNG's own 300, which a directory byte can't hold.
    file = IconFile({OnlyEntry(small), {std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 32, 0}, png}});
    ASSERT_TRUE(codecs::DecodeIcon(file, back, {}, error)) << error;
    EXPECT_EQ(back.Width(), 300u);
}

}  // namespace
}  // namespace vt
