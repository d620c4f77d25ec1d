/*
 * Tests reading and writing of MNG and JNG pictures, with ImageMagick as the second opinion on the
 * pixels. The reading tests have ImageMagick write a file, load it through Picture and compare the
 * two decoders' results. The writing tests go the other way: a computed picture is saved, then
 * read back both here and by ImageMagick. Damaged and looping streams are built in memory and
 * handed straight to codecs::DecodeMng, so that each chunk and its check sum can be set byte by
 * byte.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"
#include "support/MagickChecks.h"
#include "support/TestSupport.h"

namespace vt {
namespace {

using test::ExpectSameAsMagick;
using test::MaxChannelDifference;
using test::PictureRgba;
using test::RunProgram;
using test::TempDir;

std::string MakeSource(const TempDir& dir) {
    std::string path = dir.file("source.png");
    // The fixed seed makes the random plasma repeatable. EXPECT rather than ASSERT, because a
    // fatal assertion returns without a value and so compiles only in void functions.
    EXPECT_EQ(RunProgram({test::kMagick, "-size", "41x27", "-seed", "3", "plasma:", "-depth", "8", path}), 0);
    return path;
}

// The display composes frames onto a canvas, so a fully transparent pixel has no colour of its own.
TEST(MngRead, ImageMagickFilesLoadWithTheSamePixels) {
    TempDir dir;
    std::string source = MakeSource(dir);
    // Alpha is the column number over the width: 0 in column 0, rising to 40/41 in the last of the
    // 41 columns. The transparent first column is why the comparison below looks at visible
    // colours only.
    const std::vector<std::string> alpha = {"-alpha", "set", "-channel", "A", "-fx", "i/w", "+channel"};
    struct Case {
        const char* name;
        // Placed between the source and the output path, so they act on the picture already read.
        // For the 16-bit case, adding 0.3% (about 197 of 65535) moves the samples off the exact
        // multiples of 257 that widened 8-bit values have, so the low bytes carry data of their
        // own.
        std::vector<std::string> options;
        bool alpha;
        // Largest difference allowed per channel: 0 for lossless 8-bit files, 1 where 16-bit
        // samples are rounded to 8, 3 for JPEG data.
        int tolerance;
    } cases[] = {
        {"rgb.mng", {}, false, 0},
        {"grey.mng", {"-colorspace", "gray"}, false, 0},
        {"palette.mng", {"-colors", "12"}, false, 0},
        {"rgba.mng", alpha, true, 0},
        {"sixteen.mng", {"-depth", "16", "-evaluate", "add", "0.3%"}, false, 1},
        // Decoded by two JPEG decoders: their rounding may differ a little.
        {"rgb.jng", {"-quality", "92"}, false, 3},
        {"grey.jng", {"-colorspace", "gray"}, false, 3},
        {"rgba.jng", alpha, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.name);
        std::vector<std::string> argv = {test::kMagick, source};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(path);
        ASSERT_EQ(RunProgram(argv), 0);

        Picture picture;
        ASSERT_TRUE(picture.Load(path, kTypeMng)) << picture.LastError();
        EXPECT_EQ(picture.Type(), kTypeMng);
        // Grey, palette and 16-bit files also come back as 24-bit pictures.
        EXPECT_EQ(picture.Bpp(), 24u);
        EXPECT_EQ(picture.HasAlpha(), c.alpha);
        ExpectSameAsMagick(path, picture, test::VisibleColoursWithin(c.tolerance));
    }
}

TEST(MngRead, AnimationGivesItsFirstFrame) {
    TempDir dir;
    std::string source = MakeSource(dir);
    std::string path = dir.file("anim.mng");
    // The later frames are the negated and the mirrored source, so loading either of them instead
    // of the first would show up in the comparison with the source below.
    ASSERT_EQ(RunProgram({test::kMagick, "-delay", "50", source, "(", source, "-negate", ")", "(", source,
                          "-flop", ")", path}),
              0);
    Picture picture;
    ASSERT_TRUE(picture.Load(path, kTypeMng)) << picture.LastError();
    ExpectSameAsMagick(source, picture);
}

// The colours are computed from the position and wrap at 256, for example x = 12 gives 276, stored
// as 20. With alpha, the 6 x 5 picture runs from 0 at (0, 0) to 5 * 40 + 4 = 204 at (5, 4).
Picture MakePicture(uint32_t width, uint32_t height, bool alpha) {
    Picture p;
    EXPECT_TRUE(p.Create(width, height, 24));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            p.SetPixelColor(x, y, MakeRgb(uint8_t(x * 23), uint8_t(y * 19), uint8_t(x ^ (y * 7))));
    if (alpha) {
        p.AlphaCreate();
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) p.AlphaSet(x, y, uint8_t(x * 40 + y));
    }
    return p;
}

TEST(MngWrite, SavedFilesLoadUnchangedHereAndInImageMagick) {
    TempDir dir;
    struct Case {
        const char* name;
        uint32_t width, height;
        bool alpha;
    } cases[] = {{"rgb.mng", 33, 21, false}, {"rgba.mng", 6, 5, true}, {"one.mng", 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture = MakePicture(c.width, c.height, c.alpha);
        std::string path = dir.file(c.name);
        ASSERT_TRUE(picture.Save(path, kTypeMng)) << picture.LastError();

        Picture back;
        ASSERT_TRUE(back.Load(path, kTypeMng)) << back.LastError();
        EXPECT_EQ(back.HasAlpha(), c.alpha);
        EXPECT_EQ(MaxChannelDifference(PictureRgba(back), PictureRgba(picture)), 0);

        // Compared with the picture that was saved, not the one read back, so a mistake that our
        // encoder and decoder share can't cancel out.
        ExpectSameAsMagick(path, picture);
    }
}

TEST(MngWrite, OnlyRgbPictures) {
    for (uint32_t bpp : {1u, 4u, 8u}) {
        Picture picture;
        ASSERT_TRUE(picture.Create(4, 4, bpp));
        std::vector<uint8_t> out;
        EXPECT_FALSE(picture.Encode(out, kTypeMng));
        EXPECT_EQ(picture.LastError(), "MNG encoder can save only RGB images");
    }
}

TEST(MngRead, DamagedFilesFailCleanly) {
    Picture small = MakePicture(20, 10, false);
    std::vector<uint8_t> good;
    ASSERT_TRUE(small.Encode(good, kTypeMng));
    // Sets width and height, the first fields of the MHDR (at 8) or IHDR (at 48) chunk, and its CRC.
    auto withSize = [&](size_t chunk, uint32_t w, uint32_t h) {
        std::vector<uint8_t> bytes = good;
        uint32_t length =
            uint32_t(bytes[chunk]) << 24 | bytes[chunk + 1] << 16 | bytes[chunk + 2] << 8 | bytes[chunk + 3];
        for (int i = 0; i < 4; ++i) {
            bytes[chunk + 8 + i] = uint8_t(w >> (24 - 8 * i));
            bytes[chunk + 12 + i] = uint8_t(h >> (24 - 8 * i));
        }
        // A chunk is a 4-byte length, a 4-byte type, the data and a CRC over type and data. For
        // the MHDR at 8, whose length is 28, the CRC covers the 32 bytes from 12 and is stored at
        // 44. Without a fresh CRC the file could be refused for its check sum before its size is
        // looked at.
        uint32_t crc = uint32_t(crc32(0, bytes.data() + chunk + 4, 4 + length));
        for (int i = 0; i < 4; ++i) bytes[chunk + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
        return bytes;
    };
    std::vector<uint8_t> badCrc = good;
    // IEND and MEND have no data and take 12 bytes each, so in a file ending with IDAT, IEND and
    // MEND this byte lies just before the IDAT check sum, within the compressed data. The CRC is
    // left as it was and no longer matches.
    badCrc[good.size() - 30] ^= 0x55;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Text that must occur somewhere in the message; a bare "MNG" leaves the exact wording
        // open.
        const char* error;
    } cases[] = {
        {"empty", {}, "MNG: not an MNG or JNG file"},
        {"PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, "MNG: not an MNG or JNG file"},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8), "MNG"},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "MNG"},
        {"damaged data", badCrc, "MNG"},
        {"huge canvas", withSize(8, 20000, 20000), "CXIMAGE_MAX_MEMORY exceeded"},
        {"zero canvas", withSize(8, 0, 10), "MNG"},
        {"huge image in a small canvas", withSize(48, 60000, 60000), "MNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        std::string error;
        EXPECT_FALSE(codecs::DecodeMng(c.bytes, picture, {}, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(MngRead, LargePicturesLoadWhole) {
    TempDir dir;
    const std::string path = dir.file("large.mng");
    // At 16 bits a sample the pixels come to 1000 * 800 * 6 = 4.8 million bytes before
    // compression.
    ASSERT_EQ(RunProgram({test::kMagick, "-size", "1000x800", "-seed", "4", "plasma:", "-depth", "16", path}),
              0);
    Picture picture;
    ASSERT_TRUE(picture.Load(path, kTypeMng)) << picture.LastError();
    EXPECT_FALSE(picture.HasAlpha());
    ExpectSameAsMagick(path, picture, 1);
}

// MNG streams put together chunk by chunk: a 4 x 3 canvas and frames of one colour each.
using Chunks = std::vector<std::pair<const char*, std::vector<uint8_t>>>;

void PutChunk(std::vector<uint8_t>& b, const char* type, const std::vector<uint8_t>& body) {
    codecs::Put32BE(b, uint32_t(body.size()));
    // Taken after the length field, since the CRC covers only the type and the body. An empty body
    // still gets a CRC, over its type alone.
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), body.begin(), body.end());
    codecs::Put32BE(b, uint32_t(crc32(0, b.data() + start, uInt(b.size() - start))));
}

Chunks Frame(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rows;
    for (int y = 0; y < 3; ++y) {
        // Each PNG row starts with a filter byte, 0 for none, so the data is 3 * (1 + 4 * 3) = 39
        // bytes.
        rows.push_back(0);
        for (int x = 0; x < 4; ++x) rows.insert(rows.end(), {r, g, b});
    }
    // compressBound gives the room needed at worst; compress then sets size to what it used, and
    // the buffer is cut to that so that no spare bytes end up in the IDAT.
    uLongf size = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, rows.data(), uLong(rows.size()));
    packed.resize(size);
    return {{"IHDR", {0, 0, 0, 4, 0, 0, 0, 3, 8, 2, 0, 0, 0}}, {"IDAT", packed}, {"IEND", {}}};
}

// The canvas size in the MHDR matches the IHDR that Frame writes, so each frame fills the canvas.
// The clock runs at 100 ticks a second.
std::vector<uint8_t> Stream(const std::vector<Chunks>& parts) {
    std::vector<uint8_t> b = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PutChunk(b, "MHDR",
             {0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const Chunks& part : parts)
        for (const auto& [type, body] : part) PutChunk(b, type, body);
    PutChunk(b, "MEND", {});
    return b;
}

TEST(MngRead, AnimationsThatLoopGiveTheirFirstFrame) {
    const Chunks red = Frame(200, 30, 30), green = Frame(30, 200, 30), blue = Frame(30, 30, 200);
    // Holds each frame for 10 ticks, a tenth of a second at the rate set in the MHDR.
    const Chunks delay = {{"FRAM", {1, 0, 2, 0, 0, 0, 0, 0, 0, 10}}};
    // The level byte pairs a LOOP with its ENDL; the round count follows with its high byte first,
    // so loop(0, 3) has the body 0, 0, 0, 0, 3.
    auto loop = [](uint8_t level, uint32_t rounds) {
        std::vector<uint8_t> body = {level};
        codecs::Put32BE(body, rounds);
        return Chunks{{"LOOP", body}};
    };
    auto end = [](uint8_t level) { return Chunks{{"ENDL", {level}}}; };
    // Asks for the whole sequence to be repeated, with 0x7FFFFFFF standing for no limit.
    const Chunks forever = {{"TERM", {3, 0, 0, 0, 0, 10, 0x7F, 0xFF, 0xFF, 0xFF}}};
    // Decoding has to stop at the first frame: playing the endless cases to their end would never
    // return. Every case shows red first.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"looping forever around its frames", Stream({delay, loop(0, 0x7FFFFFFF), red, green, blue, end(0)})},
        {"looping three times", Stream({delay, loop(0, 3), red, green, end(0), blue})},
        {"in nested loops", Stream({delay, loop(0, 1000), loop(1, 1000), red, green, end(1), blue, end(0)})},
        {"repeating itself forever", Stream({forever, delay, red, green, blue})},
        {"after an empty loop of a thousand rounds", Stream({loop(0, 1000), end(0), red, green})},
        {"after loops left open", Stream({loop(0, 0x7FFFFFFF), loop(1, 0x7FFFFFFF), red, green})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        std::string error;
        ASSERT_TRUE(codecs::DecodeMng(c.bytes, picture, {}, error)) << error;
        ASSERT_EQ(picture.Width(), 4u);
        ASSERT_EQ(picture.Height(), 3u);
        // Rgba lists blue first, so this is red 200, green 30, blue 30: the red frame, not the
        // blue one. The two opposite corners show that the frame covers the canvas.
        EXPECT_EQ(picture.PixelColor(0, 0), (Rgba{30, 30, 200, 255}));
        EXPECT_EQ(picture.PixelColor(3, 2), (Rgba{30, 30, 200, 255}));
    }

    // As ImageMagick writes an animation that plays forever.
    TempDir dir;
    const std::string path = dir.file("forever.mng");
    ASSERT_EQ(RunProgram({test::kMagick, "-delay", "20", "-loop", "0", "-size", "4x3", "xc:#c81e1e",
                          "xc:#1ec81e", path}),
              0);
    Picture picture;
    ASSERT_TRUE(picture.Load(path, kTypeMng)) << picture.LastError();
    // 0xC8 is 200; the second frame has only 0x1E = 30 in red.
    EXPECT_EQ(picture.PixelColor(0, 0).r, 200);
}

}  // namespace
}  // namespace vt
