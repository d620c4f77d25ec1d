// TGA and PCX files: the two run-length formats without a firm signature.

#include <gtest/gtest.h>

#include <functional>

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

using test::kMagick;
using test::RunProgram;

using test::MakeSource;
using test::Pattern;

struct MagickCase {
    const char* name;
    bool alpha;
    std::vector<std::string> options;
    const char* file;
    uint32_t bpp;  // of our picture
};

// Each case's file is written by ImageMagick, read by us and compared with ImageMagick's reading.
void LoadMagickFiles(const std::vector<MagickCase>& cases, PictureType type) {
    test::TempDir dir;
    const std::string plain = MakeSource(dir, false), alpha = MakeSource(dir, true);
    for (const MagickCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.file);
        std::vector<std::string> args{kMagick, c.alpha ? alpha : plain};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(path);
        ASSERT_EQ(RunProgram(args), 0);
        Picture p;
        ASSERT_TRUE(p.Load(path, type)) << p.LastError();
        EXPECT_EQ(p.Type(), type);
        EXPECT_EQ(p.Bpp(), c.bpp);
        EXPECT_EQ(p.HasAlpha(), c.alpha);
        test::ExpectSameAsMagick(path, p, 0, test::MagickOrient::AutoOrient);
    }
}

// The kinds of picture SaveForMagick writes, in this order; a writer's test lists its header for each.
const struct SavedKind {
    const char* name;
    uint32_t bpp;
    bool alpha;
    bool grey;
} kSavedKinds[] = {{"1 bit", 1, false, false},           {"4 bits", 4, false, false},
                   {"8 bits", 8, false, false},          {"8 bits grey", 8, false, true},
                   {"24 bits", 24, false, false},        {"24 bits with alpha", 24, true, false},
                   {"8 bits with alpha", 8, true, false}};

// Pictures of every kind written by us, read by ImageMagick and by us.
void SaveForMagick(PictureType type, const char* name, bool magickReadsMonochrome,
                   const std::function<void(size_t kind, const std::vector<uint8_t>&)>& checkFile) {
    test::TempDir dir;
    for (size_t kind = 0; kind < std::size(kSavedKinds); ++kind) {
        const SavedKind& c = kSavedKinds[kind];
        SCOPED_TRACE(c.name);
        Picture source = Pattern(c.bpp, c.alpha);
        if (c.grey) source.SetGrayPalette();
        std::string path = dir.file(name);
        ASSERT_TRUE(source.Save(path, type)) << source.LastError();
        checkFile(kind, test::ReadFileBytes(path));
        if (c.bpp > 1 || magickReadsMonochrome)
            test::ExpectSameAsMagick(path, source, 0, test::MagickOrient::AutoOrient);
        Picture back;
        ASSERT_TRUE(back.Load(path, type)) << back.LastError();
        EXPECT_EQ(back.HasAlpha(), c.alpha);
        EXPECT_EQ(test::PictureRgba(back), test::PictureRgba(source));
    }
}

// Our reading of hand-made bytes, checked against ImageMagick's reading of the same file.
Picture ReadBothWays(const test::TempDir& dir, const std::vector<uint8_t>& file, PictureType type) {
    Picture p;
    EXPECT_TRUE(p.Decode(file, type)) << p.LastError();
    EXPECT_EQ(p.Type(), type);
    std::string path = dir.file(type == kTypeTga ? "made.tga" : "made.pcx");
    test::WriteFileBytes(path, file);
    test::ExpectSameAsMagick(path, p, 0, test::MagickOrient::AutoOrient);
    return p;
}

std::vector<uint8_t> Indices(const Picture& p) {
    std::vector<uint8_t> v;
    for (uint32_t y = p.Height(); y-- > 0;)
        for (uint32_t x = 0; x < p.Width(); ++x) v.push_back(p.PixelIndex(x, y));
    return v;
}

// Colours top row first, as red, green, blue, alpha.
std::vector<uint8_t> Colors(const Picture& p) { return test::PictureRgba(p); }

std::vector<uint8_t> TgaFile(uint8_t mapType, uint8_t imageType, uint16_t mapFirst, uint16_t mapLength,
                             uint8_t mapBits, uint16_t width, uint16_t height, uint8_t bits,
                             uint8_t descriptor, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> f{0, mapType, imageType};
    Put16LE(f, mapFirst);
    Put16LE(f, mapLength);
    f.push_back(mapBits);
    Put16LE(f, 0);
    Put16LE(f, 0);
    Put16LE(f, width);
    Put16LE(f, height);
    f.push_back(bits);
    f.push_back(descriptor);
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

TEST(TgaReader, LoadsWhatMagickWrites) {
    LoadMagickFiles(
        {
            {"24-bit", false, {"-type", "TrueColor"}, "t.tga", 24},
            {"32-bit alpha", true, {}, "a.tga", 24},
            {"colour-mapped", false, {"-colors", "50", "-type", "Palette"}, "p.tga", 8},
            {"grey", false, {"-colorspace", "Gray", "-type", "Grayscale"}, "g.tga", 8},
            {"run-length 24-bit", false, {"-type", "TrueColor", "-compress", "RLE"}, "r.tga", 24},
            {"run-length 32-bit", true, {"-compress", "RLE"}, "ra.tga", 24},
            {"run-length mapped",
             false,
             {"-colors", "50", "-type", "Palette", "-compress", "RLE"},
             "rp.tga",
             8},
            {"run-length grey",
             false,
             {"-colorspace", "Gray", "-type", "Grayscale", "-compress", "RLE"},
             "rg.tga",
             8},
            {"top-left origin", false, {"-type", "TrueColor", "-orient", "TopLeft"}, "tl.tga", 24},
        },
        kTypeTga);
}

TEST(TgaWriter, MagickReadsWhatWeWrite) {
    // For each saved kind in order: the image type (1 colour-mapped, 2 true colour, 3 grey) and the
    // bits per pixel. Palettes are written as 8-bit indices; alpha takes 32-bit true colour.
    const struct {
        uint8_t imageType, bits;
    } header[] = {{1, 8}, {1, 8}, {1, 8}, {3, 8}, {2, 24}, {2, 32}, {2, 32}};
    static_assert(std::size(header) == std::size(kSavedKinds));
    SaveForMagick(kTypeTga, "out.tga", true, [&](size_t kind, const std::vector<uint8_t>& file) {
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(file[2], header[kind].imageType);
        EXPECT_EQ(file[16], header[kind].bits);
        EXPECT_EQ(file[17] & 0x30, 0);  // bottom-left origin
    });
}

TEST(TgaReader, SubKindsMagickDoesNotWrite) {
    test::TempDir dir;
    // 16 bits, 1-5-5-5: with one attribute bit in the descriptor the top bit is alpha.
    const std::vector<uint8_t> pixels16{0x1F, 0x80, 0xE0, 0x03};  // opaque blue, see-through green
    Picture p = ReadBothWays(dir, TgaFile(0, 2, 0, 0, 0, 2, 1, 16, 1, pixels16), kTypeTga);
    EXPECT_EQ(Colors(p), (std::vector<uint8_t>{0, 0, 255, 255, 0, 255, 0, 0}));
    p = ReadBothWays(dir, TgaFile(0, 2, 0, 0, 0, 2, 1, 16, 0, pixels16), kTypeTga);
    EXPECT_FALSE(p.HasAlpha());

    // A 15-bit colour map starting at entry 2; index 1 lies before the map and is black.
    p = ReadBothWays(dir, TgaFile(1, 1, 2, 2, 15, 3, 1, 8, 0, {0x00, 0x7C, 0xFF, 0x7F, 2, 3, 1}), kTypeTga);
    EXPECT_EQ(Colors(p), (std::vector<uint8_t>{255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}));

    // Right-to-left rows from the top; a run-length packet crosses the first row end and the
    // last one runs past the picture end.
    std::vector<uint8_t> body{0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9, 0x85, 10, 11, 12};
    p = ReadBothWays(dir, TgaFile(0, 10, 0, 0, 0, 2, 3, 24, 0x30, body), kTypeTga);
    EXPECT_EQ(Colors(p), (std::vector<uint8_t>{3,  2,  1,  255, 3, 2, 1, 255,  //
                                               6,  5,  4,  255, 3, 2, 1, 255,  //
                                               12, 11, 10, 255, 9, 8, 7, 255}));

    // 32 bits with an all-zero fourth byte: no alpha plane.
    std::string error;
    ASSERT_TRUE(codecs::DecodeTga(TgaFile(0, 2, 0, 0, 0, 1, 1, 32, 8, {1, 2, 3, 0}), p, {}, error)) << error;
    EXPECT_FALSE(p.HasAlpha());
}

TEST(TgaReader, RejectsInconsistentHeaders) {
    const std::vector<uint8_t> good = TgaFile(0, 2, 0, 0, 0, 2, 2, 24, 0, std::vector<uint8_t>(12, 7));
    std::string error;
    Picture p;
    ASSERT_TRUE(codecs::DecodeTga(good, p, {}, error)) << error;
    auto with = [&](size_t at, const std::vector<uint8_t>& bytes) { return test::Patched(good, at, bytes); };
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(Pattern(24, false, 8, 8).Encode(bmp, kTypeBmp));
    const std::vector<test::DamagedFile> files = {
        {"shorter than a header", test::Cut(good, 17), "TGA: file truncated"},
        {"no image", with(2, {0}), "TGA: unsupported image type"},
        {"type 4", with(2, {4}), "TGA: unsupported image type"},
        {"Huffman type 32", with(2, {32}), "TGA: unsupported image type"},
        {"map type 2", with(1, {2}), "TGA: invalid colour map"},
        {"mapped without a map", with(2, {1}), "TGA: invalid colour map"},
        {"map of 12-bit entries", with(1, {1, 2, 0, 0, 1, 0, 12}), "TGA: invalid colour map"},
        {"12 bits a pixel", with(16, {12}), "TGA: unsupported pixel depth"},
        {"grey of 24 bits", with(2, {3}), "TGA: unsupported pixel depth"},
        {"interleaved", with(17, {0x40}), "TGA: unsupported interleaved rows"},
        {"zero width", with(12, {0, 0}), "TGA: invalid width or height"},
        {"pixels cut", test::Cut(good, good.size() - 1), "TGA: file truncated"},
        {"map past the end", with(1, {1, 2, 0, 0, 0xFF, 0xFF, 24}), "TGA: file truncated"},
        {"huge, few bytes", with(12, {0xFF, 0xFF, 0xFF, 0xFF}), "TGA: file truncated"},
        {"huge run-length, few bytes", with(2, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
         "TGA: file truncated"},
        {"run-length data ends early", TgaFile(0, 10, 0, 0, 0, 200, 1, 24, 0, {0xFF, 1, 2, 3, 0xC0, 1, 2, 3}),
         "TGA: file truncated"},
        {"a BMP file", bmp, "TGA: unsupported image type"},
    };
    test::ExpectRefused(codecs::DecodeTga, files);
}

std::vector<uint8_t> PcxFile(uint8_t encoding, uint8_t bits, uint8_t planes, uint16_t width, uint16_t height,
                             uint16_t bytesPerLine, const std::vector<uint8_t>& headerPalette,
                             const std::vector<uint8_t>& body) {
    std::vector<uint8_t> f(128, 0);
    f[0] = 0x0A, f[1] = 5, f[2] = encoding, f[3] = bits;
    f[8] = uint8_t(width - 1), f[9] = uint8_t((width - 1) >> 8);
    f[10] = uint8_t(height - 1), f[11] = uint8_t((height - 1) >> 8);
    std::copy(headerPalette.begin(), headerPalette.end(), f.begin() + 16);
    f[65] = planes;
    f[66] = uint8_t(bytesPerLine), f[67] = uint8_t(bytesPerLine >> 8);
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

TEST(PcxReader, LoadsWhatMagickWrites) {
    LoadMagickFiles(
        {
            {"24-bit, three planes", false, {"-type", "TrueColor"}, "t.pcx", 24},
            {"alpha, four planes", true, {}, "a.pcx", 24},
            {"256 colours", false, {"-colors", "200", "-type", "Palette"}, "p.pcx", 8},
            {"12 colours", false, {"-colors", "12", "-type", "Palette"}, "p12.pcx", 8},
        },
        kTypePcx);
}

TEST(PcxWriter, MagickReadsWhatWeWrite) {
    // For each saved kind in order, 37 pixels wide: bits per pixel in a plane, planes, bytes per line
    // of a plane (rounded up to even: 37 bits take 5 bytes, so 6; 37 bytes take 38), and whether a
    // 256-colour palette follows the pixels. Monochrome stays 1 bit, other palettes become 8 bits.
    const struct {
        uint8_t bits, planes, bytesPerLine;
        bool palette256;
    } header[] = {{1, 1, 6, false},  {8, 1, 38, true},  {8, 1, 38, true}, {8, 1, 38, true},
                  {8, 3, 38, false}, {8, 4, 38, false}, {8, 4, 38, false}};
    static_assert(std::size(header) == std::size(kSavedKinds));
    // ImageMagick ignores the header palette of monochrome PCX files (bit 1 is always black).
    SaveForMagick(kTypePcx, "out.pcx", false, [&](size_t kind, const std::vector<uint8_t>& file) {
        ASSERT_GE(file.size(), 128u);
        EXPECT_EQ(file[1], 5);
        EXPECT_EQ(file[2], 1);
        EXPECT_EQ(file[3], header[kind].bits);
        EXPECT_EQ(file[65], header[kind].planes);
        EXPECT_EQ(file[66], header[kind].bytesPerLine);
        EXPECT_EQ(file[67], 0);
        EXPECT_EQ(file.size() >= 128 + 769 && file[file.size() - 769] == 0x0C, header[kind].palette256);
    });
}

TEST(PcxReader, SubKindsMagickDoesNotWrite) {
    test::TempDir dir;
    std::vector<uint8_t> ega;
    for (int i = 0; i < 16; ++i) ega.insert(ega.end(), {uint8_t(i * 16), uint8_t(i), uint8_t(255 - i)});

    // 16 colours in four bit planes, uncompressed, 3 pixels in 2 bytes a plane.
    const std::vector<uint8_t> planes{0xA0, 0, 0x60, 0, 0x20, 0, 0xE0, 0};
    Picture p = ReadBothWays(dir, PcxFile(0, 1, 4, 3, 1, 2, ega, planes), kTypePcx);
    EXPECT_EQ(p.Bpp(), 4u);
    EXPECT_EQ(Indices(p), (std::vector<uint8_t>{9, 10, 15}));

    // 4 colours packed two bits a pixel, the header palette's first four entries.
    p = ReadBothWays(dir, PcxFile(1, 2, 1, 5, 1, 2, ega, {0x1B, 0x80}), kTypePcx);
    EXPECT_EQ(Indices(p), (std::vector<uint8_t>{0, 1, 2, 3, 2}));

    // 256 colours without the palette at the end are grey; a run crosses from one line into the
    // next; bytes per line beyond the width are skipped.
    std::string error;
    ASSERT_TRUE(codecs::DecodePcx(PcxFile(1, 8, 1, 3, 2, 4, {}, {5, 6, 7, 0xC3, 9, 0xC1, 0xC8, 0xC1, 0}), p,
                                  {}, error))
        << error;
    EXPECT_EQ(Indices(p), (std::vector<uint8_t>{5, 6, 7, 9, 9, 0xC8}));
    EXPECT_TRUE(p.IsGrayScale());

    // Monochrome: colours from the header palette, black and white when it is empty.
    const std::vector<uint8_t> mono{0xC1, 0x81, 0x40};
    ASSERT_TRUE(codecs::DecodePcx(PcxFile(1, 1, 1, 10, 1, 2, {9, 8, 7, 1, 2, 3}, mono), p, {}, error))
        << error;
    EXPECT_EQ(p.Bpp(), 1u);
    EXPECT_EQ(Indices(p), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(p.PaletteColor(1), MakeRgb(1, 2, 3));
    ASSERT_TRUE(codecs::DecodePcx(PcxFile(1, 1, 1, 10, 1, 2, {}, mono), p, {}, error)) << error;
    EXPECT_EQ(p.PaletteColor(0), MakeRgb(0, 0, 0));
    EXPECT_EQ(p.PaletteColor(1), MakeRgb(255, 255, 255));

    // Sixteen colours with an empty header palette take the standard EGA colours.
    ASSERT_TRUE(codecs::DecodePcx(PcxFile(0, 1, 4, 3, 1, 2, {}, planes), p, {}, error)) << error;
    EXPECT_EQ(p.PixelColor(1, 0), (Rgba{85, 255, 85, 255}));
}

TEST(PcxReader, RejectsDamagedFiles) {
    const std::vector<uint8_t> good = PcxFile(1, 8, 3, 2, 2, 2, {}, {0xCC, 7});
    std::string error;
    Picture p;
    ASSERT_TRUE(codecs::DecodePcx(good, p, {}, error)) << error;
    auto with = [&](size_t at, const std::vector<uint8_t>& bytes) { return test::Patched(good, at, bytes); };
    const std::vector<test::DamagedFile> files = {
        {"other first byte", with(0, {0x0B}), "PCX: not a PCX file"},
        {"header cut", test::Cut(good, 100), "PCX: file truncated"},
        {"version 1", with(1, {1}), "PCX: unsupported version"},
        {"version 6", with(1, {6}), "PCX: unsupported version"},
        {"encoding 2", with(2, {2}), "PCX: unsupported encoding"},
        {"right before left", with(4, {5, 0, 0, 0, 4, 0}), "PCX: invalid width or height"},
        {"8 bits in two planes", with(65, {2}), "PCX: unsupported bits and planes"},
        {"4 bits in three planes", with(3, {4}), "PCX: unsupported bits and planes"},
        {"line shorter than the width", with(66, {1, 0}), "PCX: invalid bytes per line"},
        {"pixels cut", test::Cut(good, good.size() - 1), "PCX: file truncated"},
        {"huge, few bytes", PcxFile(1, 8, 3, 0xFFFF, 0xFFFF, 0xFFFF, {}, {0xCC, 7}), "PCX: file truncated"},
    };
    test::ExpectRefused(codecs::DecodePcx, files);
}

}  // namespace
}  // namespace vt
