/*
 * Checks the JPEG reader and writer against ImageMagick, which makes most of the input files and
 * decodes the results a second time for comparison. Ordinary pictures go through Picture; damaged
 * and unusual files go straight to the codec, once from memory and once through an open file, and
 * both ways must give the same result. Such files are real ones cut or patched at marker offsets,
 * or progressive ones built byte by byte, so the expectations depend on the exact layouts the
 * helpers produce.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"
#include "support/MagickChecks.h"

namespace vt {
namespace {

using test::ExpectSameAsMagick;
using test::kMagick;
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
    // Both sides must be at least 2, since the ramps divide by w - 1 and h - 1. The casts to int
    // let x - y go negative: for 67 x 45, blue runs from 128 - 11 = 117 to 128 + 16 = 144.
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
        // 64 x 48 divides evenly into the 16 x 16 units of 2x2 sampling; 61 x 37 leaves
        // part-filled blocks at two edges, which the reader has to crop.
        for (const char* size : {"64x48", "61x37"}) {
            SCOPED_TRACE(std::string(c.name) + " " + size);
            std::string path = dir.file("in.jpg");
            // The fixed seed gives the same plasma on every run. The options come after it because
            // -colorspace works on an image already read.
            std::vector<std::string> args = {"-size", size, "-seed", "3", "plasma:"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(path);
            ASSERT_TRUE(Magick(args));
            Picture p;
            ASSERT_TRUE(p.Load(path, kTypeJpeg)) << p.LastError();
            EXPECT_EQ(p.Type(), kTypeJpeg);
            EXPECT_EQ(p.Bpp(), c.gray ? 8u : 24u);
            EXPECT_EQ(p.IsGrayScale(), c.gray);
            ExpectSameAsMagick(path, p, c.tolerance);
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
        // The fractional quality has to reach the file as the whole number 93, which identify
        // works out from the quantisation tables; "None" means not progressive.
        c.picture.SetJpegQuality(93.4f);
        ASSERT_TRUE(c.picture.Save(path, kTypeJpeg)) << c.picture.LastError();
        EXPECT_EQ(Identify("%[jpeg:sampling-factor] %Q %[interlace]", path),
                  std::string(c.sampling) + " 93 None");

        Picture back;
        ASSERT_TRUE(back.Load(path, kTypeJpeg)) << back.LastError();
        EXPECT_EQ(back.IsGrayScale(), c.picture.Bpp() < 24);
        ExpectSameAsMagick(path, back, 1);
        // Lossy, but a smooth picture at this quality stays close.
        Picture wide = c.picture;
        wide.IncreaseBpp24();
        EXPECT_LE(MaxChannelDifference(PictureRgba(back), PictureRgba(wide)), 8);
    }
}

TEST(JpegWrite, OnlyGreyScaleOrTrueColour) {
    Picture p;
    p.Create(16, 16, 8);
    // One coloured entry is enough to make an 8-bit picture no longer grey-scale, so the writer
    // refuses it. After IncreaseBpp24 the same picture has no palette and is accepted.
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
    // The extension names BMP, so Load has to get past the wrong reader and recognise the content;
    // Type() then reports what was found.
    ASSERT_TRUE(p.Load(bmp, PictureTypeFromExtension(bmp))) << p.LastError();
    EXPECT_EQ(p.Type(), kTypeJpeg);
    EXPECT_EQ(p.Width(), 40u);
}

TEST(JpegRead, ReducedScaleIsTheLibrarysOwn) {
    TempDir dir;
    std::string path = dir.file("big.jpg");
    ASSERT_TRUE(Magick({"-size", "640x480", "-seed", "5", "plasma:", "-sampling-factor", "2x2", path}));
    // LoadReduced takes the smallest of 1/8, 1/4, 1/2 and 1 at which both sides reach the minimum.
    // 81 x 60 misses 80 x 60 by one pixel and gets 160 x 120; 200 x 100 gets 320 x 240, although
    // 3/8 would do. 0 x 0 means full size, and nothing is enlarged.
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

TEST(JpegRead, TurnsUprightByExifOrientation) {
    TempDir dir;
    std::string path = dir.file("turned.jpg");
    ASSERT_TRUE(Magick({"-size", "40x20", "gradient:", path}));
    std::vector<uint8_t> jpeg = test::ReadFileBytes(path);
    // An Exif block saying "rotate 90° clockwise to view" (orientation 6).
    const uint8_t exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                            1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 6,   0,   0,  0, 0, 0, 0, 0};
    // The block goes right after the two-byte start marker. Its length 0x22 = 34 counts itself but
    // not the marker, so the array must have 36 bytes. "II" makes the numbers little-endian; the
    // one entry is tag 0x0112 with value 6.
    jpeg.insert(jpeg.begin() + 2, std::begin(exif), std::end(exif));
    Picture p;
    ASSERT_TRUE(p.Decode(jpeg, kTypeJpeg)) << p.LastError();
    EXPECT_EQ(p.Width(), 20u);
    EXPECT_EQ(p.Height(), 40u);
}

// Compares byte pairs without following segment lengths. `occurrence` counts from 1 and drops only
// on a match, because && stops earlier otherwise; npos means too few matches.
size_t FindMarker(const std::vector<uint8_t>& data, uint8_t marker, int occurrence) {
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == marker && --occurrence == 0) return i;
    return std::string::npos;
}

// The streamed reader (LoadReduced's) over a real file holding these bytes.
bool DecodeThroughFile(const std::vector<uint8_t>& bytes, Picture& out, const DecodeHints& hints,
                       std::string& error) {
    TempDir dir;
    const std::string path = dir.file("stream.jpg");
    test::WriteFileBytes(path, bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool ok = codecs::DecodeJpegFile(file, out, hints, error);
    // The decoder leaves the stream open, so it is closed here after success and failure alike.
    std::fclose(file);
    return ok;
}

// Rows counted from the top, as RGBA bytes.
std::vector<uint8_t> TopRows(const Picture& p, uint32_t first, uint32_t count) {
    std::vector<uint8_t> all = PictureRgba(p);
    const size_t row = size_t(p.Width()) * 4;
    return std::vector<uint8_t>(all.begin() + first * row, all.begin() + (first + count) * row);
}

// Damage ahead of the scan data has to fail with a message; damage inside it has to load and show
// what was decoded. `whole`, the undamaged baseline file, is the reference for the pixels.
TEST(JpegRead, DamagedPhotosShowWhatTheFileHolds) {
    TempDir dir;
    std::string baseline = dir.file("b.jpg"), progressive = dir.file("p.jpg");
    ASSERT_TRUE(Magick({"-size", "96x64", "-seed", "9", "plasma:", "-sampling-factor", "2x2", baseline}));
    ASSERT_TRUE(Magick({"-size", "96x64", "-seed", "9", "plasma:", "-interlace", "JPEG", progressive}));
    const std::vector<uint8_t> b = test::ReadFileBytes(baseline), p = test::ReadFileBytes(progressive);
    const size_t sos = FindMarker(b, 0xDA, 1), thirdScan = FindMarker(p, 0xDA, 3),
                 sof = FindMarker(b, 0xC0, 1), dht = FindMarker(b, 0xC4, 1);
    ASSERT_NE(sos, std::string::npos);
    ASSERT_NE(thirdScan, std::string::npos);
    ASSERT_NE(sof, std::string::npos);
    ASSERT_NE(dht, std::string::npos);
    Picture whole;
    ASSERT_TRUE(whole.Decode(b, kTypeJpeg)) << whole.LastError();

    auto cut = [](std::vector<uint8_t> d, size_t n) {
        d.resize(n);
        return d;
    };
    auto size = [&](uint16_t w, uint16_t h) {
        // Two bytes of length and one of precision follow the marker, so the height is at +5 and
        // +6 and the width at +7 and +8, high byte first.
        std::vector<uint8_t> d = b;
        d[sof + 5] = uint8_t(h >> 8), d[sof + 6] = uint8_t(h), d[sof + 7] = uint8_t(w >> 8),
                d[sof + 8] = uint8_t(w);
        return d;
    };
    // Three quarters into the scan, the top rows have been decoded before the damage is met, while
    // the bottom row is still to come.
    const size_t late = sos + (b.size() - sos) * 3 / 4;
    std::vector<uint8_t> markerInData = b;
    markerInData[late] = 0xFF;
    markerInData[late + 1] = 0xD9;
    std::vector<uint8_t> garbage = b;
    // The pattern is the same on every run, and none of its 24 values is 0xFF, so it brings in no
    // marker of its own.
    for (size_t i = 0; i < 24; ++i) garbage[late + i] = uint8_t(0x5A ^ (i * 29));
    std::vector<uint8_t> restartInData = b;  // "must resync": a restart marker nobody announced
    restartInData[late] = 0xFF;
    restartInData[late + 1] = 0xD3;

    // kWhole wants every pixel of the reference, kTopKept an exact top and a different bottom row,
    // kLoads only success and the right size.
    enum Expect { kFails, kWhole, kTopKept, kLoads };
    // The scan header of a three-component file takes 2 + 12 = 14 bytes, so a cut at sos + 14
    // leaves no coded data. The cut at sof + 6 falls between the two bytes of the height. 30000 x
    // 30000 at 24 bits is far beyond the 2^31 bits at which Picture::Create refuses.
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        Expect expect;
    } cases[] = {
        {"complete", b, kWhole},
        {"only the end marker missing", cut(b, b.size() - 2), kWhole},
        {"cut after the scan header", cut(b, sos + 14), kLoads},
        {"cut a little into the scan", cut(b, sos + 14 + 40), kLoads},
        {"cut in half", cut(b, b.size() / 2), kTopKept},
        {"end marker inside the data", markerInData, kTopKept},
        {"garbage inside the data", garbage, kTopKept},
        {"restart marker inside the data", restartInData, kTopKept},
        {"progressive, only the end marker missing", cut(p, p.size() - 2), kLoads},
        {"progressive, cut between scans", cut(p, thirdScan), kLoads},
        {"progressive, cut in half", cut(p, p.size() / 2), kLoads},
        {"cut to the signature", cut(b, 3), kFails},
        {"cut inside the frame header", cut(b, sof + 6), kFails},
        {"cut inside the tables", cut(b, dht + 10), kFails},
        {"cut before the scan", cut(b, sos), kFails},
        {"claims 30000 x 30000", size(30000, 30000), kFails},
        {"claims 65000 x 65000", size(65000, 65000), kFails},
        {"zero width", size(0, 64), kFails},
    };
    for (const Case& c : cases) {
        for (bool streamed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (streamed ? ", streamed" : ", in memory"));
            Picture pic;
            std::string error;
            const bool ok = streamed ? DecodeThroughFile(c.data, pic, {}, error)
                                     : codecs::DecodeJpeg(c.data, pic, {}, error);
            ASSERT_EQ(ok, c.expect != kFails) << error;
            if (!ok) {
                EXPECT_FALSE(error.empty());
                EXPECT_FALSE(pic.IsValid());
                continue;
            }
            ASSERT_EQ(pic.Width(), 96u);
            ASSERT_EQ(pic.Height(), 64u);
            if (c.expect == kWhole) {
                EXPECT_EQ(PictureRgba(pic), PictureRgba(whole));
            }
            // With 2x2 sampling a row of units is 16 pixels high, so the 8 rows compared are the
            // upper half of the first of four.
            if (c.expect == kTopKept) {
                // The first row of blocks was all in the file; the bottom row was not.
                EXPECT_EQ(TopRows(pic, 0, 8), TopRows(whole, 0, 8));
                EXPECT_NE(TopRows(pic, 63, 1), TopRows(whole, 63, 1));
            }
        }
    }
}

TEST(JpegRead, MissingRowsAreGrey) {
    TempDir dir;
    const std::string path = dir.file("cut.jpg");
    ASSERT_TRUE(Magick({"-size", "64x64", "xc:#c03010", "-sampling-factor", "1x1", path}));
    std::vector<uint8_t> data = test::ReadFileBytes(path);
    // Keeps the 14-byte scan header and none of the data behind it. The source colour is far from
    // grey, so 128 can only come from the way missing blocks are filled.
    data.resize(FindMarker(data, 0xDA, 1) + 14);
    test::WriteFileBytes(path, data);
    Picture full, reduced;
    ASSERT_TRUE(full.Load(path, kTypeJpeg)) << full.LastError();
    ASSERT_TRUE(reduced.LoadReduced(path, kTypeJpeg, 16, 16)) << reduced.LastError();
    EXPECT_EQ(reduced.Width(), 16u);
    for (const Picture* p : {&full, &reduced})
        for (uint32_t y : {0u, p->Height() - 1})
            for (uint32_t x : {0u, p->Width() - 1})
                EXPECT_EQ(p->PixelColor(x, y), (Rgba{128, 128, 128, 255}));
}

// Progressive files made here, so that their scans are exactly what a case needs. Every coefficient
// is zero (every pixel mid-grey), and the Huffman tables give a zero DC difference and the end of a
// block a one-bit code: every scan's data is one 0 bit a block.
std::vector<uint8_t> ProgressiveHead(uint32_t side, const std::vector<uint8_t>& components) {
    // `components` holds pairs of an id and its sampling factors. The quantisation segment's 0x43
    // = 67 bytes are 2 of length, 1 table number and 64 steps of 1.
    std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    b.resize(b.size() + 64, 1);
    const uint8_t count = uint8_t(components.size() / 2);
    b.insert(b.end(), {0xFF, 0xC2, 0x00, uint8_t(8 + 3 * count), 8, uint8_t(side >> 8), uint8_t(side),
                       uint8_t(side >> 8), uint8_t(side), count});
    for (uint8_t c = 0; c < count; ++c) b.insert(b.end(), {components[2 * c], components[2 * c + 1], 0});
    for (uint8_t tableClass : {0x00, 0x10}) {
        // The 0x14 = 20 bytes are 2 of length, 1 for the class (0x00 DC, 0x10 AC), 16 counts and 1
        // symbol. Only the count of one-bit codes is set, so the symbol's code is a single 0.
        b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x14, tableClass, 1});
        b.resize(b.size() + 15, 0);
        b.push_back(0);  // the one symbol: DC difference 0, or the end of the block
    }
    return b;
}

// A grey picture in these scans: {first coefficient, last, bit before, bit now}.
std::vector<uint8_t> FlatProgressive(uint32_t side, const std::vector<std::array<uint8_t, 4>>& scans) {
    std::vector<uint8_t> b = ProgressiveHead(side, {1, 0x11});
    const uint32_t blocks = ((side + 7) / 8) * ((side + 7) / 8);
    for (const auto& [first, last, before, now] : scans) {
        b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, first, last, uint8_t(before << 4 | now)});
        b.resize(b.size() + blocks / 8, 0);
        // A side of 44 rounds up to 6 x 6 = 36 blocks: 4 zero bytes, then 4 bits more, so the last
        // byte is (1 << 4) - 1 = 0x0F.
        if (blocks % 8) b.push_back(uint8_t((1 << (8 - blocks % 8)) - 1));  // padded with 1 bits
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// Colour sampled 4 x 4 in the first component and 1 x 1 in the other two, and `count` scans of the
// second's DC without data: each scan covers 1/18 of the picture's blocks.
std::vector<uint8_t> SmallPlaneScans(int count) {
    // With 4 x 4 sampling, 32 x 32 pixels are a single unit of 16 + 1 + 1 = 18 blocks. 100 scans
    // of one block make about 5.6 passes over the picture, below the limit of 16, so only the
    // limit on the number of scans is at work.
    std::vector<uint8_t> b = ProgressiveHead(32, {1, 0x44, 2, 0x11, 3, 0x11});
    for (int i = 0; i < count; ++i) b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 2, 0x00, 0, 0, 0});
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

TEST(JpegRead, ScansAreBoundedInNumberAndInPassesOverThePicture) {
    std::vector<std::array<uint8_t, 4>> sixteen = {{0, 0, 0, 0}};
    std::vector<std::array<uint8_t, 4>> seventeen = {{0, 0, 0, 1}, {0, 0, 1, 0}};
    // One DC scan and 15 scans of one coefficient each make sixteen. The other list sends the DC
    // in two steps, all but its lowest bit and then that bit, and so comes to seventeen full
    // passes.
    for (uint8_t k = 1; k < 16; ++k) {
        sixteen.push_back({k, k, 0, 0});
        seventeen.push_back({k, k, 0, 0});
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        const char* error;  // null: loads
    } cases[] = {
        {"16 scans over the whole picture", FlatProgressive(44, sixteen), nullptr},
        {"17 scans over the whole picture", FlatProgressive(44, seventeen),
         "JPEG: the scans cover the picture more than 16 times"},
        {"100 scans over a small plane", SmallPlaneScans(100), nullptr},
        {"101 scans over a small plane", SmallPlaneScans(101), "JPEG: more than 100 scans"},
    };
    for (const Case& c : cases) {
        for (bool streamed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (streamed ? ", streamed" : ", in memory"));
            Picture pic;
            std::string error;
            const bool ok = streamed ? DecodeThroughFile(c.data, pic, {}, error)
                                     : codecs::DecodeJpeg(c.data, pic, {}, error);
            if (c.error) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(error, c.error);
                continue;
            }
            ASSERT_TRUE(ok) << error;
            for (uint32_t y : {0u, pic.Height() - 1})
                for (uint32_t x : {0u, pic.Width() - 1})
                    EXPECT_EQ(pic.PixelColor(x, y), (Rgba{128, 128, 128, 255}));
        }
    }
}

// The scan limits must let an ordinary large progressive file through, and the interlace check
// proves that it is one. At 1/8 it measures 750 x 500, which already reaches the 700 x 400 asked
// for.
TEST(JpegRead, ProgressiveCameraPhotosLoad) {
    TempDir dir;
    const std::string path = dir.file("progressive.jpg");
    ASSERT_TRUE(Magick({"-size", "6000x4000", "gradient:khaki-navy", "-interlace", "Plane", path}));
    EXPECT_EQ(Identify("%[interlace]", path), "JPEG");
    Picture full, reduced;
    ASSERT_TRUE(full.Load(path, kTypeJpeg)) << full.LastError();
    EXPECT_EQ(full.Width(), 6000u);
    EXPECT_EQ(full.Height(), 4000u);
    ASSERT_TRUE(reduced.LoadReduced(path, kTypeJpeg, 700, 400)) << reduced.LastError();
    EXPECT_EQ(reduced.Width(), 750u);
}

}  // namespace
}  // namespace vt
