// The bitmap file made of a renderer's packed image: header fields by the colour-table rule.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "capture/PackedBitmap.h"
#include "support/Pictures.h"

namespace vt {
namespace {

uint32_t Field32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A renderer's packed image: header, colour table and pixels. sizeImage is the header's field; the
// block holds image bytes of pixels.
std::vector<uint8_t> Packed(uint32_t width, uint32_t height, uint16_t bits, uint32_t colorsUsed,
                            uint32_t tableEntries, uint32_t image, uint32_t sizeImage) {
    std::vector<uint8_t> p(40 + 4 * tableEntries + image, 0x5A);
    const auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(0, 40);
    put(4, width);
    put(8, height);
    p[12] = 1, p[13] = 0, p[14] = uint8_t(bits), p[15] = 0;
    put(16, 0);
    put(20, sizeImage);
    for (size_t at = 24; at < 40; at += 4) put(at, 0);
    put(32, colorsUsed);
    return p;
}

TEST(PackedBitmap, HeaderFollowsTheColourTableRule) {
    test::TempDir dir;
    // 37 × 21 pixels, rows padded to 4 bytes: 24 bits 111 → 112 bytes a row, 2352 in all; 8 bits
    // 37 → 40, 840; 1 bit 37 bits = 5 bytes → 8, 168. The pixel offset is 14 + 40 + 4 per table entry.
    const struct {
        const char* name;
        uint16_t bits;
        uint32_t colorsUsed, table, offset, image;
        bool sizeImageZero;  // the header leaves the image size to the reader
    } cases[] = {
        {"24 bits, no table", 24, 0, 0, 54, 2352, false},
        {"24 bits, image size 0", 24, 0, 0, 54, 2352, true},
        {"8 bits, colours used 0: the full table", 8, 0, 256, 1078, 840, false},
        {"8 bits, 16 colours used", 8, 16, 16, 118, 840, false},
        {"8 bits, image size 0", 8, 16, 16, 118, 840, true},
        {"1 bit, colours used 0", 1, 0, 2, 62, 168, false},
        {"1 bit, image size 0", 1, 0, 2, 62, 168, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> packed =
            Packed(37, 21, c.bits, c.colorsUsed, c.table, c.image, c.sizeImageZero ? 0 : c.image);
        const std::string path = dir.file("out.bmp");
        ASSERT_TRUE(WritePackedBitmapFile(path, packed));
        const std::vector<uint8_t> file = test::ReadFileBytes(path);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Field32(file, 2), c.offset + c.image) << "file size";
        EXPECT_EQ(Field32(file, 6), 0u) << "reserved";
        EXPECT_EQ(Field32(file, 10), c.offset) << "pixel offset";
        EXPECT_EQ(file.size(), size_t(c.offset + c.image));
        // What the picture reader makes of it: the size the header says.
        Picture read;
        ASSERT_TRUE(read.Load(path, kTypeBmp)) << read.LastError();
        EXPECT_EQ(read.Width(), 37u);
        EXPECT_EQ(read.Height(), 21u);
    }
}

TEST(PackedBitmap, ShortBlockWritesNothing) {
    test::TempDir dir;
    std::vector<uint8_t> packed = Packed(64, 48, 24, 0, 0, 9216, 9216);  // 64 × 3 bytes a row, 48 rows
    packed.resize(packed.size() - 1);
    EXPECT_FALSE(WritePackedBitmapFile(dir.file("short.bmp"), packed));
    EXPECT_FALSE(WritePackedBitmapFile(dir.file("tiny.bmp"), std::vector<uint8_t>(12, 0)));
    std::vector<uint8_t> huge = Packed(64, 48, 8, 0xFFFFFFF0u, 0, 3072, 3072);
    EXPECT_FALSE(WritePackedBitmapFile(dir.file("huge.bmp"), huge));
}

TEST(PackedBitmap, PictureRoundTrips) {
    test::TempDir dir;
    const Picture photo = test::PhotoLike(37, 21);
    ASSERT_TRUE(WritePackedBitmapFile(dir.file("p.bmp"), PackBitmap(photo)));
    Picture read;
    ASSERT_TRUE(read.Load(dir.file("p.bmp"), kTypeBmp));
    EXPECT_EQ(test::MaxChannelDifference(test::PictureRgba(read), test::PictureRgba(photo)), 0);
}

}  // namespace
}  // namespace vt
