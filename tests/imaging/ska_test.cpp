/*
 * Checks the SKA codec in both directions on files held in memory. The reading tests build bytes
 * with SkaFile, pass them to codecs::DecodeSka and compare the Picture or the exact error text.
 * The writing tests start from a Picture and either decode the encoded bytes again or expect
 * codecs::EncodeSka to refuse. The file stores its top row first while Picture counts y from the
 * bottom, so expected coordinates are flipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"

namespace vt {
namespace {

// Width and height little-endian, BppExp, four reserved bytes, the palette, one byte a pixel.
std::vector<uint8_t> SkaFile(uint32_t width, uint32_t height, uint8_t bppExp,
                             const std::vector<Rgba>& palette, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out = {
        uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), bppExp, 0, 0, 0, 0};
    // The depth is 2^bppExp bits and the palette has 2^depth entries: bppExp 2 gives 4 bits and 16
    // entries, bppExp 3 gives 8 bits and 256.
    size_t entries = size_t(1) << (1u << bppExp);
    for (size_t i = 0; i < entries; ++i) {
        // Entries the caller leaves out are still written, since a short palette would shift the
        // start of the pixels.
        Rgba c = i < palette.size() ? palette[i] : Rgba{};
        out.insert(out.end(), {c.b, c.g, c.r, c.a});
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST(SkaRead, PaletteAndRowsTopFirst) {
    const std::vector<Rgba> palette = {MakeRgb(10, 20, 30), MakeRgb(200, 0, 0), MakeRgb(0, 0, 255),
                                       MakeRgb(9, 9, 9)};
    struct Case {
        uint8_t bppExp;
        // Depth of the decoded Picture; a 2-bit file (bppExp 1) becomes a 4-bit one.
        uint32_t bpp;
    } cases[] = {{0, 1}, {1, 4}, {2, 4}, {3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bppExp));
        // 3 × 2, top row 0 1 0, bottom row 1 1 0 (or 3 2 0 where the depth allows it).
        bool deep = c.bppExp > 0;
        std::vector<uint8_t> pixels = {0, 1, 0, uint8_t(deep ? 3 : 1), uint8_t(deep ? 2 : 1), 0};
        Picture p;
        std::string error;
        ASSERT_TRUE(codecs::DecodeSka(SkaFile(3, 2, c.bppExp, palette, pixels), p, {}, error)) << error;
        EXPECT_EQ(p.Bpp(), c.bpp);
        EXPECT_EQ(p.Width(), 3u);
        EXPECT_EQ(p.Height(), 2u);
        EXPECT_EQ(p.PixelIndex(1, 1), 1);
        EXPECT_EQ(p.PixelIndex(0, 0), pixels[3]);
        EXPECT_EQ(p.PixelIndex(1, 0), pixels[4]);
        EXPECT_EQ(p.PixelColor(1, 1), (Rgba{0, 0, 200, 255}));
        EXPECT_EQ(p.PixelColor(0, 1), (Rgba{30, 20, 10, 255}));
    }
}

TEST(SkaRead, OnlyAnExactlyConsistentFileIsAccepted) {
    // 9 header bytes, 2 palette entries of 4 bytes and 4 pixels make 21 bytes; 22 and 20 must both
    // be refused.
    std::vector<uint8_t> good = SkaFile(2, 2, 0, {}, {0, 1, 1, 0});
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> missing = good;
    missing.pop_back();
    // The exact text shows which check fired. The 16-bit file also lacks its one pixel, so depth
    // must be judged before size; the zero-width file has a consistent size, so only its width is
    // wrong.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* error;
    } cases[] = {
        {"short header", {2, 0, 2, 0, 0}, "SKA: bad header"},
        {"16 bits", SkaFile(1, 1, 4, {}, {}), "SKA: unsupported bits per pixel"},
        {"zero width", SkaFile(0, 2, 0, {}, {}), "SKA: width and height must be greater than zero"},
        {"trailing byte", trailing, "SKA: file size does not match the header"},
        {"missing byte", missing, "SKA: file size does not match the header"},
        {"large claim", SkaFile(0xFFFF, 0xFFFF, 3, {}, {1, 2, 3}),
         "SKA: file size does not match the header"},
        {"index beyond a 2-entry palette", SkaFile(2, 1, 0, {}, {1, 2}),
         "SKA: pixel index beyond the palette"},
        {"index beyond a 16-entry palette", SkaFile(1, 1, 2, {}, {16}),
         "SKA: pixel index beyond the palette"},
    };
    for (const Case& c : cases) {
        Picture p;
        std::string error;
        EXPECT_FALSE(codecs::DecodeSka(c.file, p, {}, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(SkaWrite, PalettePicturesComeBackUnchanged) {
    for (uint32_t bpp : {1u, 4u, 8u}) {
        SCOPED_TRACE(bpp);
        Picture p;
        ASSERT_TRUE(p.Create(7, 3, bpp));
        for (uint32_t i = 0; i < p.PaletteSize(); ++i)
            p.SetPaletteColor(i, MakeRgb(uint8_t(i * 3), uint8_t(255 - i), 77));
        // The formula reaches 110, beyond the lower depths, so the comparison below uses what p
        // holds.
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 7; ++x) p.SetPixelIndex(x, y, uint8_t(x * 5 + y * 40));
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(codecs::EncodeSka(p, bytes, error)) << error;
        // Pixels take a whole byte even at 1 bit; with 256 palette entries the sum is 9 + 1024 +
        // 21 = 1054.
        EXPECT_EQ(bytes.size(), 9 + 4 * p.PaletteSize() + 7 * 3);
        Picture back;
        ASSERT_TRUE(back.Decode(bytes, kTypeSka)) << back.LastError();
        EXPECT_EQ(back.Type(), kTypeSka);
        EXPECT_EQ(back.Bpp(), bpp);
        for (uint32_t i = 0; i < p.PaletteSize(); ++i) EXPECT_EQ(back.PaletteColor(i), p.PaletteColor(i));
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 7; ++x) EXPECT_EQ(back.PixelIndex(x, y), p.PixelIndex(x, y));
    }
}

TEST(SkaWrite, RefusesWhatTheFormatCannotHold) {
    Picture colour, wide;
    colour.Create(2, 2, 24);
    // The header has 16 bits for the width, so 70000 would be stored as 4464.
    wide.Create(70000, 1, 8);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(codecs::EncodeSka(colour, out, error));
    EXPECT_EQ(error, "SKA Images must be 8 bit or less");
    EXPECT_FALSE(codecs::EncodeSka(wide, out, error));
    EXPECT_EQ(error, "SKA: picture too large for the format");
}

}  // namespace
}  // namespace vt
