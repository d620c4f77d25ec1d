#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"

namespace vt {
namespace {

using test::kMagick;
using test::MagickDecode;
using test::MaxChannelDifference;
using test::PictureRgba;
using test::TempDir;

using test::Magick;

std::string Identify(const std::string& format, const std::string& path) {
    std::string out;
    test::RunProgram({"/usr/bin/identify", "-format", format, path}, &out);
    return out;
}

// Smooth colour ramps: JPEG keeps them within a few levels.
Picture Ramp24(uint32_t w, uint32_t h) {
    Picture p;
    p.Create(w, h, 24);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p.SetPixelColor(x, y,
                            MakeRgb(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)),
                                    uint8_t(128 + (int(x) - int(y)) / 4)));
    return p;
}

TEST(JpegRead, MatchesImageMagickForEveryKind) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool gray;
        int tolerance;
    } cases[] = {
        {"baseline 4:2:0", {"-sampling-factor", "2x2", "-quality", "85"}, false, 1},
        {"baseline 4:4:4", {"-sampling-factor", "1x1", "-quality", "95"}, false, 1},
        {"progressive", {"-interlace", "JPEG"}, false, 1},
        {"grey", {"-colorspace", "Gray"}, true, 1},
        {"CMYK", {"-colorspace", "CMYK"}, false, 2},
    };
    TempDir dir;
    for (const Case& c : cases) {
        for (const char* size : {"64x48", "61x37"}) {
            SCOPED_TRACE(std::string(c.name) + " " + size);
            std::string path = dir.file("in.jpg");
            std::vector<std::string> args = {"-size", size, "-seed", "3", "plasma:"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(path);
            ASSERT_TRUE(Magick(args));
            uint32_t w = 0, h = 0;
            std::vector<uint8_t> expected;
            ASSERT_TRUE(MagickDecode(path, w, h, expected));

            Picture p;
            ASSERT_TRUE(p.Load(path, kTypeJpeg)) << p.LastError();
            EXPECT_EQ(p.Type(), kTypeJpeg);
            ASSERT_EQ(p.Width(), w);
            ASSERT_EQ(p.Height(), h);
            EXPECT_EQ(p.Bpp(), c.gray ? 8u : 24u);
            EXPECT_EQ(p.IsGrayScale(), c.gray);
            EXPECT_LE(MaxChannelDifference(PictureRgba(p), expected), c.tolerance);
        }
    }
}

TEST(JpegWrite, ImageMagickReadsWhatWeWrite) {
    Picture gray;
    gray.Create(50, 30, 8);
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 50; ++x) gray.SetPixelIndex(x, y, uint8_t(x * 5));
    Picture gray4;  // grey-scale in the strict sense: entry i is (i, i, i)
    gray4.Create(20, 10, 4);
    for (uint32_t i = 0; i < 16; ++i) gray4.SetPaletteColor(i, MakeRgb(uint8_t(i), uint8_t(i), uint8_t(i)));
    for (uint32_t x = 0; x < 20; ++x) gray4.SetPixelIndex(x, 3, uint8_t(x % 16));

    struct Case {
        const char* name;
        Picture picture;
        const char* sampling;
    } cases[] = {
        {"colour", Ramp24(67, 45), "2x2,1x1,1x1"},
        {"grey", gray, "1x1"},
        {"grey 4-bit", gray4, "1x1"},
    };
    TempDir dir;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("out.jpg");
        c.picture.SetJpegQuality(93.4f);
        ASSERT_TRUE(c.picture.Save(path, kTypeJpeg)) << c.picture.LastError();
        EXPECT_EQ(Identify("%[jpeg:sampling-factor] %Q %[interlace]", path),
                  std::string(c.sampling) + " 93 None");

        uint32_t w = 0, h = 0;
        std::vector<uint8_t> magick;
        ASSERT_TRUE(MagickDecode(path, w, h, magick));
        Picture back;
        ASSERT_TRUE(back.Load(path, kTypeJpeg)) << back.LastError();
        EXPECT_EQ(back.IsGrayScale(), c.picture.Bpp() < 24);
        EXPECT_LE(MaxChannelDifference(PictureRgba(back), magick), 1);
        // Lossy, but a smooth picture at this quality stays close.
        Picture wide = c.picture;
        wide.IncreaseBpp24();
        EXPECT_LE(MaxChannelDifference(PictureRgba(back), PictureRgba(wide)), 8);
    }
}

TEST(JpegWrite, OnlyGreyScaleOrTrueColour) {
    Picture p;
    p.Create(16, 16, 8);
    p.SetPaletteColor(1, MakeRgb(200, 10, 10));
    p.SetPixelIndex(3, 3, 1);
    std::vector<uint8_t> out;
    EXPECT_FALSE(p.Encode(out, kTypeJpeg));
    EXPECT_EQ(p.LastError(), "JPEG can save only RGB or GreyScale images");
    EXPECT_TRUE(out.empty());

    ASSERT_TRUE(p.IncreaseBpp24());
    ASSERT_TRUE(p.Encode(out, kTypeJpeg)) << p.LastError();
    Picture back;
    ASSERT_TRUE(back.Decode(out, kTypeJpeg));
    EXPECT_EQ(back.Width(), 16u);
}

TEST(JpegRead, NamedAsBmpIsFoundByDetection) {
    TempDir dir;
    std::string jpg = dir.file("photo.jpg"), bmp = dir.file("photo.bmp");
    ASSERT_TRUE(Magick({"-size", "40x30", "gradient:yellow-navy", jpg}));
    test::WriteFileBytes(bmp, test::ReadFileBytes(jpg));
    Picture p;
    ASSERT_TRUE(p.Load(bmp, PictureTypeFromExtension(bmp))) << p.LastError();
    EXPECT_EQ(p.Type(), kTypeJpeg);
    EXPECT_EQ(p.Width(), 40u);
}

TEST(JpegRead, ReducedScaleIsTheLibrarysOwn) {
    TempDir dir;
    std::string path = dir.file("big.jpg");
    ASSERT_TRUE(Magick({"-size", "640x480", "-seed", "5", "plasma:", "-sampling-factor", "2x2", path}));
    struct Case {
        uint32_t minW, minH, w, h;
    } cases[] = {
        {80, 60, 80, 60},    {81, 60, 160, 120}, {80, 61, 160, 120},     {200, 100, 320, 240},
        {321, 10, 640, 480}, {0, 0, 640, 480},   {1000, 1000, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minW) + "x" + std::to_string(c.minH));
        Picture p;
        ASSERT_TRUE(p.LoadReduced(path, kTypeJpeg, c.minW, c.minH)) << p.LastError();
        ASSERT_EQ(p.Width(), c.w);
        ASSERT_EQ(p.Height(), c.h);
        // ImageMagick asks the library for the same scale when given a size hint.
        std::string raw;
        std::string hint = std::to_string(c.w) + "x" + std::to_string(c.h);
        ASSERT_EQ(
            test::RunProgram({kMagick, "-define", "jpeg:size=" + hint, path, "-depth", "8", "rgba:-"}, &raw),
            0);
        EXPECT_LE(MaxChannelDifference(PictureRgba(p), std::vector<uint8_t>(raw.begin(), raw.end())), 1);
    }
}

TEST(JpegRead, KeepsExifOrientation) {
    TempDir dir;
    std::string path = dir.file("turned.jpg");
    ASSERT_TRUE(Magick({"-size", "40x20", "gradient:", path}));
    std::vector<uint8_t> jpeg = test::ReadFileBytes(path);
    // An Exif block saying "rotate 90° clockwise to view" (orientation 6).
    const uint8_t exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                            1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 6,   0,   0,  0, 0, 0, 0, 0};
    jpeg.insert(jpeg.begin() + 2, std::begin(exif), std::end(exif));
    Picture p;
    ASSERT_TRUE(p.Decode(jpeg, kTypeJpeg)) << p.LastError();
    EXPECT_EQ(p.Width(), 40u);
    EXPECT_EQ(p.Height(), 20u);
}

size_t FindMarker(const std::vector<uint8_t>& data, uint8_t marker, int occurrence) {
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == marker && --occurrence == 0) return i;
    return std::string::npos;
}

TEST(JpegRead, DamagedFilesFailCleanly) {
    TempDir dir;
    std::string baseline = dir.file("b.jpg"), progressive = dir.file("p.jpg");
    ASSERT_TRUE(Magick({"-size", "96x64", "-seed", "9", "plasma:", "-sampling-factor", "2x2", baseline}));
    ASSERT_TRUE(Magick({"-size", "96x64", "-seed", "9", "plasma:", "-interlace", "JPEG", progressive}));
    const std::vector<uint8_t> b = test::ReadFileBytes(baseline), p = test::ReadFileBytes(progressive);
    const size_t sos = FindMarker(b, 0xDA, 1), thirdScan = FindMarker(p, 0xDA, 3),
                 sof = FindMarker(b, 0xC0, 1);
    ASSERT_NE(sos, std::string::npos);
    ASSERT_NE(thirdScan, std::string::npos);
    ASSERT_NE(sof, std::string::npos);

    auto cut = [](std::vector<uint8_t> d, size_t n) {
        d.resize(n);
        return d;
    };
    auto size = [&](uint16_t w, uint16_t h) {
        std::vector<uint8_t> d = b;
        d[sof + 5] = uint8_t(h >> 8), d[sof + 6] = uint8_t(h), d[sof + 7] = uint8_t(w >> 8),
                d[sof + 8] = uint8_t(w);
        return d;
    };
    std::vector<uint8_t> markerInData = b;
    markerInData[sos + (b.size() - sos) / 2] = 0xFF;
    markerInData[sos + (b.size() - sos) / 2 + 1] = 0xD9;

    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool loads;
    } cases[] = {
        {"complete", b, true},
        {"only the end marker missing", cut(b, b.size() - 2), true},
        {"progressive, only the end marker missing", cut(p, p.size() - 2), true},
        {"cut in half", cut(b, b.size() / 2), false},
        {"cut after the scan header", cut(b, sos + 14), false},
        {"cut to the signature", cut(b, 3), false},
        {"end marker inside the data", markerInData, false},
        {"progressive, cut between scans", cut(p, thirdScan), false},
        {"progressive, cut in half", cut(p, p.size() / 2), false},
        {"claims 30000 x 30000", size(30000, 30000), false},
        {"claims 65000 x 65000", size(65000, 65000), false},
        {"zero width", size(0, 64), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture pic;
        std::string error;
        bool ok = codecs::DecodeJpeg(c.data, pic, {}, error);
        EXPECT_EQ(ok, c.loads) << error;
        if (ok) {
            EXPECT_EQ(pic.Width(), 96u);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace vt
