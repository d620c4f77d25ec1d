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

std::vector<uint8_t> Packed(uint32_t width, uint32_t height, uint16_t bits, uint32_t colorsUsed,
                            uint32_t tableEntries) {
    const uint32_t image = Picture::RowBytesFor(width, bits) * height;
    std::vector<uint8_t> p(40 + 4 * tableEntries + image, 0x5A);
    const auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(0, 40);
    put(4, width);
    put(8, height);
    p[12] = 1, p[13] = 0, p[14] = uint8_t(bits), p[15] = 0;
    put(16, 0);
    put(20, image);
    for (size_t at = 24; at < 40; at += 4) put(at, 0);
    put(32, colorsUsed);
    return p;
}

TEST(PackedBitmap, HeaderFollowsTheColourTableRule) {
    test::TempDir dir;
    const struct {
        const char* name;
        uint16_t bits;
        uint32_t colorsUsed, table, offset;
    } cases[] = {
        {"24 bits, no table", 24, 0, 0, 54},
        {"8 bits, colours used 0: the full table", 8, 0, 256, 54 + 1024},
        {"8 bits, 16 colours used", 8, 16, 16, 54 + 64},
        {"1 bit, colours used 0", 1, 0, 2, 54 + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> packed = Packed(64, 48, c.bits, c.colorsUsed, c.table);
        const std::string path = dir.file("out.bmp");
        ASSERT_TRUE(WritePackedBitmapFile(path, packed));
        const std::vector<uint8_t> file = test::ReadFileBytes(path);
        const uint32_t image = Picture::RowBytesFor(64, c.bits) * 48;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Field32(file, 2), c.offset + image) << "file size";
        EXPECT_EQ(Field32(file, 6), 0u) << "reserved";
        EXPECT_EQ(Field32(file, 10), c.offset) << "pixel offset";
        EXPECT_EQ(file.size(), size_t(c.offset + image));
        // What the picture reader makes of it: the size the header says.
        Picture read;
        ASSERT_TRUE(read.Load(path, kTypeBmp)) << read.LastError();
        EXPECT_EQ(read.Width(), 64u);
        EXPECT_EQ(read.Height(), 48u);
    }
}

TEST(PackedBitmap, ShortBlockWritesNothing) {
    test::TempDir dir;
    std::vector<uint8_t> packed = Packed(64, 48, 24, 0, 0);
    packed.resize(packed.size() - 1);
    EXPECT_FALSE(WritePackedBitmapFile(dir.file("short.bmp"), packed));
    EXPECT_FALSE(WritePackedBitmapFile(dir.file("tiny.bmp"), std::vector<uint8_t>(12, 0)));
    std::vector<uint8_t> huge = Packed(64, 48, 8, 0xFFFFFFF0u, 0);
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
