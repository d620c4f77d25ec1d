// The pixel density files state (dots per inch) comes into the picture when read and goes back
// into the JPEG, PNG and TIFF files it is written to.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "TestSupport.h"
#include "imaging/Picture.h"
#include "imaging/codecs/ByteReader.h"

namespace vt {
namespace {

using test::TempDir;
using test::WithApp1;

std::vector<uint8_t> Encoded(Picture picture, PictureType type) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(picture.Encode(bytes, type)) << picture.LastError();
    return bytes;
}

Picture WithDensity(double x, double y) {
    Picture p = test::Pattern(24, false, 64, 48);
    p.SetDensity(x, y);
    return p;
}

void ExpectDensity(const Picture& p, double x, double y, double tolerance) {
    EXPECT_NEAR(p.DensityX(), x, tolerance);
    EXPECT_NEAR(p.DensityY(), y, tolerance);
}

TEST(Density, SurvivesWritingAndReading) {
    struct Format {
        PictureType type;
        double tolerance;  // PNG stores whole pixels a metre
    };
    const Format formats[] = {{kTypeJpeg, 0.001}, {kTypePng, 0.5}, {kTypeTiff, 0.001}};
    struct Stated {
        double x, y;
    };
    const Stated densities[] = {{300, 300}, {72, 144}, {0, 0}};
    for (const Format& f : formats) {
        for (const Stated& d : densities) {
            SCOPED_TRACE(std::string(PictureTypeName(f.type)) + " " + std::to_string(d.x) + " x " +
                         std::to_string(d.y));
            Picture back;
            ASSERT_TRUE(back.Decode(Encoded(WithDensity(d.x, d.y), f.type), f.type)) << back.LastError();
            ExpectDensity(back, d.x, d.y, f.tolerance);
        }
    }
}

// PNG chunks carry a checksum that readers check (a bad one on pHYs drops the chunk).
uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Our JPEG's JFIF header (right after the start marker) with another unit and density.
std::vector<uint8_t> JpegWithJfif(uint8_t unit, uint16_t x, uint16_t y) {
    std::vector<uint8_t> jpeg = Encoded(WithDensity(300, 300), kTypeJpeg);
    EXPECT_EQ(std::memcmp(jpeg.data() + 6, "JFIF", 5), 0);
    jpeg[13] = unit;
    jpeg[14] = uint8_t(x >> 8), jpeg[15] = uint8_t(x);
    jpeg[16] = uint8_t(y >> 8), jpeg[17] = uint8_t(y);
    return jpeg;
}

// An EXIF block (APP1 body) giving XResolution and YResolution as whole numbers, ResolutionUnit
// unless unit is 0, and an orientation unless that is 0.
std::vector<uint8_t> ExifBlock(uint32_t x, uint32_t y, uint32_t unit, bool little, uint32_t orientation = 0) {
    auto put16 = [little](std::vector<uint8_t>& b, uint32_t v) {
        little ? codecs::Put16LE(b, v) : codecs::Put16BE(b, v);
    };
    auto put32 = [little](std::vector<uint8_t>& b, uint32_t v) {
        little ? codecs::Put32LE(b, v) : codecs::Put32BE(b, v);
    };
    const uint32_t entries = 2 + (unit ? 1 : 0) + (orientation ? 1 : 0);
    const uint32_t rationals = 8 + 2 + 12 * entries + 4;  // offsets count from the TIFF header
    std::vector<uint8_t> b = {
        'E', 'x', 'i', 'f', 0, 0, uint8_t(little ? 'I' : 'M'), uint8_t(little ? 'I' : 'M')};
    put16(b, 42);
    put32(b, 8);
    put16(b, entries);
    auto shortEntry = [&](uint32_t tag, uint32_t value) {
        put16(b, tag), put16(b, 3), put32(b, 1), put16(b, value), put16(b, 0);
    };
    if (orientation) shortEntry(0x0112, orientation);
    put16(b, 0x011A), put16(b, 5), put32(b, 1), put32(b, rationals);
    put16(b, 0x011B), put16(b, 5), put32(b, 1), put32(b, rationals + 8);
    if (unit) shortEntry(0x0128, unit);
    put32(b, 0);  // no next directory
    put32(b, x), put32(b, 1), put32(b, y), put32(b, 1);
    return b;
}

// Our PNG with its pHYs unit changed to "unknown" (an aspect ratio only).
std::vector<uint8_t> PngWithUnknownUnit() {
    std::vector<uint8_t> png = Encoded(WithDensity(300, 300), kTypePng);
    const std::string text(png.begin(), png.end());
    const size_t type = text.find("pHYs");
    EXPECT_NE(type, std::string::npos);
    if (type == std::string::npos) return png;
    png[type + 12] = 0;
    const uint32_t crc = Crc32(png.data() + type, 13);
    for (int i = 0; i < 4; ++i) png[type + 13 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

std::vector<uint8_t> MagickTiff(const TempDir& dir, const char* units, const char* density) {
    const std::string path = dir.file("stated.tif");
    EXPECT_TRUE(test::Magick({"-size", "16x8", "xc:red", "-units", units, "-density", density, path}));
    return test::ReadFileBytes(path);
}

TEST(Density, ReadInTheUnitTheFileStates) {
    TempDir dir;
    const std::vector<uint8_t> plainJpeg = JpegWithJfif(0, 1, 1);
    struct Case {
        const char* name;
        PictureType type;
        std::vector<uint8_t> bytes;
        double x, y;
    } cases[] = {
        {"JPEG in dots a centimetre", kTypeJpeg, JpegWithJfif(2, 118, 59), 299.72, 149.86},
        {"JPEG with an aspect ratio only", kTypeJpeg, JpegWithJfif(0, 300, 300), 0, 0},
        {"EXIF in inches", kTypeJpeg, WithApp1(plainJpeg, ExifBlock(240, 120, 2, true)), 240, 120},
        {"EXIF without a unit, so inches", kTypeJpeg, WithApp1(plainJpeg, ExifBlock(180, 180, 0, false)), 180,
         180},
        {"EXIF in centimetres", kTypeJpeg, WithApp1(plainJpeg, ExifBlock(100, 50, 3, false)), 254, 127},
        {"EXIF with an aspect ratio only", kTypeJpeg, WithApp1(plainJpeg, ExifBlock(72, 72, 1, true)), 0, 0},
        {"JFIF density before EXIF", kTypeJpeg,
         WithApp1(JpegWithJfif(1, 300, 300), ExifBlock(72, 72, 2, true)), 300, 300},
        {"PNG with an aspect ratio only", kTypePng, PngWithUnknownUnit(), 0, 0},
        {"TIFF in centimetres", kTypeTiff, MagickTiff(dir, "PixelsPerCentimeter", "40x20"), 101.6, 50.8},
        {"TIFF with an aspect ratio only", kTypeTiff, MagickTiff(dir, "Undefined", "300"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        ASSERT_TRUE(p.Decode(c.bytes, c.type)) << p.LastError();
        ExpectDensity(p, c.x, c.y, 0.01);
    }
}

// The density is what the file says, whatever scale it is decoded at; a picture stored on its
// side has it turned with the rows.
TEST(Density, ReducedAndTurnedPicturesKeepTheFileDensity) {
    TempDir dir;
    const std::string path = dir.file("photo.jpg");
    test::WriteFileBytes(path, Encoded(WithDensity(72, 144), kTypeJpeg));
    Picture streamed;
    ASSERT_TRUE(streamed.LoadReduced(path, kTypeJpeg, 16, 12)) << streamed.LastError();
    EXPECT_EQ(streamed.Width(), 16u);
    ExpectDensity(streamed, 72, 144, 0.001);
    Picture reduced;
    ASSERT_TRUE(reduced.Decode(test::ReadFileBytes(path), kTypeJpeg, DecodeHints{16, 12}))
        << reduced.LastError();
    EXPECT_EQ(reduced.Width(), 16u);
    ExpectDensity(reduced, 72, 144, 0.001);

    // Orientation 6: turned 90° clockwise to view.
    Picture turned;
    ASSERT_TRUE(turned.Decode(
        WithApp1(Encoded(WithDensity(72, 144), kTypeJpeg), ExifBlock(72, 72, 1, true, 6)), kTypeJpeg))
        << turned.LastError();
    EXPECT_EQ(turned.Width(), 48u);
    ExpectDensity(turned, 144, 72, 0.001);

    std::vector<uint8_t> tiff = Encoded(WithDensity(72, 144), kTypeTiff);
    bool patched = false;
    const size_t ifd = codecs::Get32LE(tiff, 4);
    for (size_t i = 0, n = codecs::Get16LE(tiff, ifd); i < n; ++i) {
        uint8_t* e = tiff.data() + ifd + 2 + 12 * i;
        if (codecs::Get16LE(e) == 0x0112) e[8] = 6, patched = true;
    }
    ASSERT_TRUE(patched);
    ASSERT_TRUE(turned.Decode(tiff, kTypeTiff)) << turned.LastError();
    EXPECT_EQ(turned.Width(), 48u);
    ExpectDensity(turned, 144, 72, 0.001);
}

// Operations that make a new picture from one keep what its file said; a cleared one says nothing.
TEST(Density, KeptByResamplingAndDepthChangesClearedByDestroy) {
    Picture p = WithDensity(300, 150);
    ASSERT_TRUE(p.Resample(32, 24));
    EXPECT_EQ(p.DensityX(), 300);
    EXPECT_EQ(p.DensityY(), 150);
    ASSERT_TRUE(p.DecreaseBpp8());
    EXPECT_EQ(p.DensityX(), 300);
    ASSERT_TRUE(p.IncreaseBpp24());
    EXPECT_EQ(p.DensityY(), 150);
    p.Destroy();
    EXPECT_EQ(p.DensityX(), 0);
    EXPECT_EQ(p.DensityY(), 0);
}

}  // namespace
}  // namespace vt
