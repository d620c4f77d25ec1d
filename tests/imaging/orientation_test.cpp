#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "TestSupport.h"
#include "imaging/Picture.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"

namespace vt {
namespace {

using test::TempDir;
using test::WithApp1;

enum Corner { kRed, kGreen, kBlue, kWhite };
const Rgba kColours[] = {MakeRgb(230, 20, 20), MakeRgb(20, 230, 20), MakeRgb(20, 20, 230),
                         MakeRgb(250, 250, 250)};

// A 48 × 32 picture as the camera stored it: red top-left, green top-right, blue bottom-left,
// white bottom-right (as one looks at it, top row first).
Picture Quadrants() {
    Picture p;
    p.Create(48, 32, 24);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 48; ++x) {
            const bool right = x >= 24, bottom = y >= 16;
            p.SetPixelColor(x, 31 - y, kColours[bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed)]);
        }
    return p;
}

// What a photo viewer shows for each orientation: the colours at its top-left, top-right,
// bottom-left and bottom-right corners, and whether it stands on its side.
struct Orientation {
    int value;
    const char* imageMagickName;
    Corner tl, tr, bl, br;
    bool turned;
};
const Orientation kOrientations[] = {
    {1, "TopLeft", kRed, kGreen, kBlue, kWhite, false},
    {2, "TopRight", kGreen, kRed, kWhite, kBlue, false},     // mirrored left-right
    {3, "BottomRight", kWhite, kBlue, kGreen, kRed, false},  // turned 180°
    {4, "BottomLeft", kBlue, kWhite, kRed, kGreen, false},   // mirrored top-bottom
    {5, "LeftTop", kRed, kBlue, kGreen, kWhite, true},       // transposed
    {6, "RightTop", kBlue, kRed, kWhite, kGreen, true},      // turned 90° clockwise
    {7, "RightBottom", kWhite, kGreen, kBlue, kRed, true},   // transversed
    {8, "LeftBottom", kGreen, kWhite, kRed, kBlue, true},    // turned 90° counter-clockwise
};

bool Near(Rgba a, Rgba b) {
    return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
}

// Checks the corners (one pixel in, away from edge ringing) of a picture that should show o.
void ExpectUpright(const Picture& p, const Orientation& o, uint32_t width, uint32_t height) {
    ASSERT_EQ(p.Width(), o.turned ? height : width);
    ASSERT_EQ(p.Height(), o.turned ? width : height);
    const uint32_t r = p.Width() - 2, top = p.Height() - 2;  // rows count from the bottom
    EXPECT_TRUE(Near(p.PixelColor(1, top), kColours[o.tl])) << "top-left";
    EXPECT_TRUE(Near(p.PixelColor(r, top), kColours[o.tr])) << "top-right";
    EXPECT_TRUE(Near(p.PixelColor(1, 1), kColours[o.bl])) << "bottom-left";
    EXPECT_TRUE(Near(p.PixelColor(r, 1), kColours[o.br])) << "bottom-right";
}

void Put16(std::vector<uint8_t>& out, uint32_t v, bool little) {
    if (little) {
        codecs::Put16LE(out, v);
    } else {
        codecs::Put16BE(out, v);
    }
}
void Put32(std::vector<uint8_t>& out, uint32_t v, bool little) {
    if (little) {
        codecs::Put32LE(out, v);
    } else {
        codecs::Put32BE(out, v);
    }
}

// An EXIF block whose first directory holds the given entries (tag, type, count, value).
struct Entry {
    uint32_t tag, type, count, value;
};
std::vector<uint8_t> ExifBody(const std::vector<Entry>& entries, bool little) {
    std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
    b.insert(b.end(),
             little ? std::initializer_list<uint8_t>{'I', 'I'} : std::initializer_list<uint8_t>{'M', 'M'});
    Put16(b, 42, little);
    Put32(b, 8, little);
    Put16(b, uint32_t(entries.size()), little);
    for (const Entry& e : entries) {
        Put16(b, e.tag, little);
        Put16(b, e.type, little);
        Put32(b, e.count, little);
        if (e.type == 3) {
            Put16(b, e.value, little);
            Put16(b, 0, little);
        } else {
            Put32(b, e.value, little);
        }
    }
    Put32(b, 0, little);  // no next directory
    return b;
}

TEST(Orientation, JpegStandsUprightInFullAndReducedLoads) {
    TempDir dir;
    Picture source = Quadrants();
    source.SetJpegQuality(95);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(source.Encode(jpeg, kTypeJpeg));
    for (const Orientation& o : kOrientations) {
        for (bool little : {true, false}) {
            SCOPED_TRACE(std::to_string(o.value) + (little ? " II" : " MM"));
            // A make tag before the orientation, as cameras write it.
            const std::string path = dir.file("photo.jpg");
            test::WriteFileBytes(
                path, WithApp1(jpeg, ExifBody({{0x010F, 2, 4, 0x4E4F4B}, {0x0112, 3, 1, uint32_t(o.value)}},
                                              little)));
            Picture full;
            ASSERT_TRUE(full.Load(path, kTypeJpeg)) << full.LastError();
            ExpectUpright(full, o, 48, 32);

            // At least 24 × 12 as shown: a picture on its side must not come back narrower.
            Picture reduced;
            ASSERT_TRUE(reduced.LoadReduced(path, kTypeJpeg, 24, 12)) << reduced.LastError();
            EXPECT_GE(reduced.Width(), 24u);
            EXPECT_GE(reduced.Height(), 12u);
            if (o.turned) {
                ExpectUpright(reduced, o, 48, 32);  // 1/2 would be 16 wide once turned
            } else {
                ExpectUpright(reduced, o, 24, 16);
            }
        }
    }
}

TEST(Orientation, DamagedExifCountsAsNormal) {
    Picture source = Quadrants();
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(source.Encode(jpeg, kTypeJpeg));
    const std::vector<uint8_t> good = ExifBody({{0x0112, 3, 1, 6}}, true);
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    auto patched = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
    } cases[] = {
        {"value 9", ExifBody({{0x0112, 3, 1, 9}}, true)},
        {"value 0", ExifBody({{0x0112, 3, 1, 0}}, false)},
        {"no entries", ExifBody({}, true)},
        {"cut inside the entry", cut(good.size() - 8)},
        {"cut inside the header", cut(10)},
        {"directory past the end", patched(10, 0xF0)},
        {"huge entry count",
         [] {
             std::vector<uint8_t> b = ExifBody({{0x010F, 2, 4, 0}}, true);
             b[14] = b[15] = 0xFF;
             return b;
         }()},
        {"wrong byte order mark", patched(6, 'X')},
        {"not 42", patched(8, 43)},
        {"no Exif name", patched(0, 'e')},
        {"only the name", cut(6)},
        {"orientation as text", ExifBody({{0x0112, 2, 1, 6}}, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        ASSERT_TRUE(p.Decode(WithApp1(jpeg, c.body), kTypeJpeg)) << p.LastError();
        ExpectUpright(p, kOrientations[0], 48, 32);
    }
}

// TIFF files of both kinds of reading: decoded to our picture directly, and through libtiff's
// RGBA interface (YCbCr without JPEG compression).
TEST(Orientation, TiffStandsUpright) {
    TempDir dir;
    const std::string source = dir.file("source.bmp");
    ASSERT_TRUE(Quadrants().Save(source, kTypeBmp));
    for (const Orientation& o : kOrientations) {
        for (bool ycbcr : {false, true}) {
            SCOPED_TRACE(std::to_string(o.value) + (ycbcr ? " YCbCr" : " RGB"));
            const std::string path = dir.file("photo.tif");
            std::vector<std::string> args = {source, "-orient", o.imageMagickName};
            if (ycbcr) args.insert(args.end(), {"-colorspace", "YCbCr"});
            args.push_back(path);
            ASSERT_TRUE(test::Magick(args));
            Picture full;
            ASSERT_TRUE(full.Load(path, kTypeTiff)) << full.LastError();
            ExpectUpright(full, o, 48, 32);
            Picture reduced;
            ASSERT_TRUE(reduced.LoadReduced(path, kTypeTiff, 10, 10)) << reduced.LastError();
            ExpectUpright(reduced, o, 48, 32);
        }
    }
}

TEST(Orientation, PalettePicturesAndAlphaTurnToo) {
    Picture p;
    ASSERT_TRUE(p.Create(3, 2, 4));
    p.SetPaletteColor(5, MakeRgb(1, 2, 3));
    p.SetPixelIndex(0, 1, 5);  // top-left
    p.AlphaCreate();
    p.AlphaSet(0, 1, 7);
    p.SetKeyIndex(5);
    std::vector<uint8_t> tiff;
    ASSERT_TRUE(p.Encode(tiff, kTypeTiff));
    // Our own files say "top-left"; make this one say "turned 90° clockwise".
    bool patched = false;
    const size_t ifd = tiff[4] | tiff[5] << 8 | tiff[6] << 16 | size_t(tiff[7]) << 24;
    for (size_t i = 0, n = tiff[ifd] | tiff[ifd + 1] << 8; i < n; ++i) {
        uint8_t* e = tiff.data() + ifd + 2 + 12 * i;
        if ((e[0] | e[1] << 8) == 0x0112) e[8] = 6, patched = true;
    }
    ASSERT_TRUE(patched);
    Picture back;
    ASSERT_TRUE(back.Decode(tiff, kTypeTiff)) << back.LastError();
    ASSERT_EQ(back.Width(), 2u);
    ASSERT_EQ(back.Height(), 3u);
    // The stored top-left pixel is now the top-right one.
    EXPECT_EQ(back.PixelColor(1, 2), (Rgba{3, 2, 1, 7}));
    EXPECT_EQ(back.PixelColor(0, 2).a, 255);
}

}  // namespace
}  // namespace vt
