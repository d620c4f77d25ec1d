/*
 * Checks the portable any-map codec in both directions, on files made by ImageMagick and on small
 * files spelled out as text. The reading tests load a file through Picture or hand bytes straight
 * to codecs::DecodePnm through DecodeText. Error strings are compared whole, so rewording one
 * breaks a test. The writing tests save a picture, check its header and read the file back with
 * both ImageMagick and Picture. Files store the top row first while Picture counts rows from the
 * bottom, so comparisons in file order flip the rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"
#include "support/MagickChecks.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"

namespace vt {
namespace {

using test::DistinctPixels;

using test::TempDir;

// Converting char to uint8_t works modulo 256, so '\xFF' becomes 255 even where char is signed.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

bool DecodeText(const std::string& text, Picture& p, std::string& error) {
    std::vector<uint8_t> data = Bytes(text);
    return codecs::DecodePnm(data, p, {}, error);
}

// Grey values (or red of each pixel) of a picture, top row first.
std::vector<int> TopDownReds(const Picture& p) {
    std::vector<int> v;
    // With a height of 2, row 0 reads storage row 1 and row 1 reads storage row 0, which gives
    // file order.
    for (uint32_t row = 0; row < p.Height(); ++row)
        for (uint32_t x = 0; x < p.Width(); ++x) v.push_back(p.PixelColor(x, p.Height() - 1 - row).r);
    return v;
}

TEST(PnmRead, FilesWrittenByImageMagickLoadWithTheSamePixels) {
    TempDir dir;
    // Nine pixels take two bytes in a raw bitmap row, so the unused bits at the row end are
    // exercised too.
    const std::vector<std::string> bilevel = {"-size", "9x5", "pattern:gray50"};
    const std::vector<std::string> grey = {"-size", "7x5", "gradient:", "-colorspace", "gray"};
    const std::vector<std::string> colour = {"-seed", "3", "-size", "6x4", "plasma:"};
    const std::vector<std::string> rgba = {"-size", "5x4", "gradient:rgba(255,0,0,1)-rgba(0,0,255,0.2)"};
    const std::vector<std::string> greyAlpha = {"-size",  "5x4", "gradient:", "-colorspace", "gray",
                                                "-alpha", "set", "-channel",  "A",           "-evaluate",
                                                "set",    "40%", "+channel"};
    struct Case {
        const char* name;
        std::vector<std::string> source;
        std::vector<std::string> options;
        // Depth expected after loading, not the depth in the file: 16-bit samples still end up as
        // 8 or 24 bits per pixel.
        uint32_t bpp;
        bool alpha;
        // ImageMagick brings 16-bit samples to 8 bits by truncating (127.5 gives 127); we round.
        int tolerance = 0;
    } cases[] = {
        {"raw.pbm", bilevel, {}, 1, false},
        {"plain.pbm", bilevel, {"-compress", "none"}, 1, false},
        {"raw8.pgm", grey, {"-depth", "8"}, 8, false},
        {"raw16.pgm", grey, {"-depth", "16"}, 8, false, 1},
        {"plain.pgm", grey, {"-depth", "16", "-compress", "none"}, 8, false, 1},
        {"raw8.ppm", colour, {"-depth", "8"}, 24, false},
        {"raw16.ppm", colour, {"-depth", "16"}, 24, false, 1},
        {"plain.ppm", colour, {"-depth", "8", "-compress", "none"}, 24, false},
        {"bw.pam", bilevel, {"-colorspace", "gray", "-depth", "1"}, 1, false},
        {"grey.pam", grey, {"-depth", "8"}, 8, false},
        {"greyalpha.pam", greyAlpha, {}, 8, true},
        {"rgb.pam", colour, {"-depth", "16"}, 24, false, 1},
        {"rgba.pam", rgba, {"-depth", "8"}, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ImageMagick works through its arguments in order: the source comes first, then the
        // options that act on it, then the output name, whose extension selects the format.
        std::vector<std::string> argv = {test::kMagick};
        argv.insert(argv.end(), c.source.begin(), c.source.end());
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(dir.file(c.name));
        ASSERT_EQ(test::RunProgram(argv), 0);
        Picture p;
        ASSERT_TRUE(p.Load(dir.file(c.name), kTypePnm)) << p.LastError();
        EXPECT_EQ(p.Type(), kTypePnm);
        EXPECT_EQ(p.Bpp(), c.bpp);
        EXPECT_EQ(p.HasAlpha(), c.alpha);
        // Bilevel pictures must not count as grey scale, although they hold just black and white.
        EXPECT_EQ(p.IsGrayScale(), c.bpp == 8);
        test::ExpectSameAsMagick(dir.file(c.name), p, c.tolerance);
    }
}

TEST(PnmRead, HandWrittenHeadersAndSamples) {
    struct Case {
        const char* what;
        // A std::string, because samples may be zero bytes. The black and white PAM case gives the
        // length 2 for its samples, as a plain literal would end at the zero and lose the second
        // pixel.
        std::string text;
        uint32_t width, height, bpp;
        // At maxval 4, sample 1 gives 63.75, rounded to 64, and 2 gives 127.5, rounded to 128. At
        // maxval 1000 the bytes 01 F4 are read high byte first as 500, which gives 128. In the raw
        // bitmap, 0x80 0x40 sets the first and the tenth bit of a 10-pixel row, so the pixels
        // between them are white.
        std::vector<int> reds;  // top row first
    } cases[] = {
        {"plain bitmap, 1 is black", "P1\n# comment\n3 2\n0 1 0\n1 0 1\n", 3, 2, 1, {255, 0, 255, 0, 255, 0}},
        {"plain bitmap digits need no separator", "P1 3 2 010101", 3, 2, 1, {255, 0, 255, 0, 255, 0}},
        {"raw bitmap rows padded to bytes",
         std::string("P4 10 2\n") + "\x80\x40\xFF\xC0",
         10,
         2,
         1,
         {0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"maxval 4 scales with rounding", "P2 5 1 4  0 1 2 3 4", 5, 1, 8, {0, 64, 128, 191, 255}},
        {"samples above maxval are clamped", "P2 2 1 10 10 99", 2, 1, 8, {255, 255}},
        {"comments between header numbers",
         std::string("P5\n#a\n2 #b\n1\n#c\n255\n") + "\x10\x20",
         2,
         1,
         8,
         {0x10, 0x20}},
        {"two-byte samples when maxval exceeds 255",
         std::string("P5 2 1 1000\n") + "\x03\xE8\x01\xF4",
         2,
         1,
         8,
         {255, 128}},
        {"binary sample that looks like whitespace",
         std::string("P5 2 1 255\n") + "\x0A\x20",
         2,
         1,
         8,
         {0x0A, 0x20}},
        {"colour pixels in red, green, blue order",
         std::string("P6 1 1 255\n") + "\x11\x22\x33",
         1,
         1,
         24,
         {0x11}},
        {"PAM without tuple type follows its depth",
         std::string("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nENDHDR\n") + "\x44\x55\x66",
         1,
         1,
         24,
         {0x44}},
        {"PAM black and white keeps 1 as white",
         std::string("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\n# c\nTUPLTYPE BLACKANDWHITE\nENDHDR\n") +
             std::string("\x01\x00", 2),
         2,
         1,
         1,
         {255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p;
        std::string error;
        ASSERT_TRUE(DecodeText(c.text, p, error)) << error;
        EXPECT_EQ(p.Width(), c.width);
        EXPECT_EQ(p.Height(), c.height);
        EXPECT_EQ(p.Bpp(), c.bpp);
        EXPECT_EQ(TopDownReds(p), c.reds);
    }
}

TEST(PnmRead, ColourAndAlphaChannelsLandInTheirPlaces) {
    Picture p;
    std::string error;
    ASSERT_TRUE(
        DecodeText(std::string("P7 WIDTH 2 HEIGHT 1 DEPTH 4 MAXVAL 255 TUPLTYPE RGB_ALPHA\nENDHDR\n") +
                       std::string("\x10\x20\x30\x40\x50\x60\x70\x80", 8),
                   p, error))
        << error;
    // Rgba lists blue, green, red, alpha, while the file has red first: samples 10 20 30 40 become
    // {0x30, 0x20, 0x10, 0x40}.
    EXPECT_EQ(p.PixelColor(0, 0), (Rgba{0x30, 0x20, 0x10, 0x40}));
    EXPECT_EQ(p.PixelColor(1, 0), (Rgba{0x70, 0x60, 0x50, 0x80}));

    // With maxval 1 the alpha is still scaled to 0..255 while the colour stays at 1 bit: samples 0
    // 1 give opaque black and 1 0 give transparent white. Decoding into the same p must replace
    // the 24-bit picture from above.
    ASSERT_TRUE(
        DecodeText(std::string("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 2\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE_ALPHA") +
                       "\nENDHDR\n" + std::string("\x00\x01\x01\x00", 4),
                   p, error))
        << error;
    EXPECT_EQ(p.Bpp(), 1u);
    EXPECT_EQ(p.PixelColor(0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(p.PixelColor(1, 0), (Rgba{255, 255, 255, 0}));
}

TEST(PnmRead, DamagedFilesFailWithAClearReason) {
    const std::string big(64, '\xFF');
    // Several cases sit just past a limit. Two 16-bit colour pixels need 2 * 3 * 2 = 12 bytes and
    // get 11. "P5 2 1 255" lacks the whitespace that must follow the maximum value. 4294967295
    // squared wraps to 1 in 32 bits, so a size check on a 32-bit product would let that header
    // through.
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "PNM: not a portable any-map file"},
        {"P8 1 1 255\n", "PNM: not a portable any-map file"},
        {"P5x1 1 255\n", "PNM: not a portable any-map file"},
        {"P6\n99999999999999999999999 1\n255\n", "PNM: bad header"},
        {"P5 2 1 70000\n", "PNM: bad header"},
        {"P5 2", "PNM: bad header"},
        {"P5 2 1 255", "PNM: bad header"},
        {"P5 2 1 0\nab", "PNM: maximum sample value must be 1 to 65535"},
        {"P5 0 5 255\n", "CxImage::Create : width and height must be greater than zero"},
        {"P5 4294967295 4294967295 255\n" + big, "CXIMAGE_MAX_MEMORY exceeded"},
        {"P4 40000 40000\n" + big, "PNM: file is truncated"},
        {"P5 1000 1000 255\n" + big, "PNM: file is truncated"},
        {"P6 2 1 65535\n" + std::string(11, 'x'), "PNM: file is truncated"},
        {"P3 1 1 255\n1 2", "PNM: file is truncated"},
        {"P2 2 1 255 5 x ", "PNM: bad or missing sample"},
        {"P2 1 1 255 99999999999", "PNM: bad or missing sample"},
        {"P1 3 1 0 2 1", "PNM: bad or missing sample"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n", "PNM: PAM header has no ENDHDR"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nCOLOUR 3\nENDHDR\nx", "PNM: bad PAM header"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nENDHDR\nx", "PNM: bad PAM header"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\nx",
         "PNM: PAM depth does not match its tuple type"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\nxxxx",
         "PNM: unsupported PAM tuple type"},
    };
    for (const Case& c : cases) {
        Picture p;
        std::string error;
        // EXPECT lets the remaining cases run after a failure. The string is new for each case, so
        // a message left by an earlier one cannot satisfy the check.
        EXPECT_FALSE(DecodeText(c.text, p, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(PnmWrite, GreyAndColourPicturesLoadInImageMagickAndBack) {
    TempDir dir;
    for (uint32_t bpp : {8u, 24u}) {
        SCOPED_TRACE(bpp);
        Picture p = DistinctPixels(bpp);
        std::string path = dir.file("out.pnm");
        ASSERT_TRUE(p.Save(path, kTypePnm)) << p.LastError();
        // "P5", "5 3" and "255" with their line breaks take 3 + 4 + 4 = 11 bytes, and the samples
        // start right after them.
        std::string head = test::ReadFileText(path).substr(0, 11);
        EXPECT_EQ(head, bpp == 8 ? "P5\n5 3\n255\n" : "P6\n5 3\n255\n");
        test::ExpectSameAsMagick(path, p);
        Picture back;
        ASSERT_TRUE(back.Load(path, kTypePnm)) << back.LastError();
        EXPECT_EQ(test::PictureRgba(back), test::PictureRgba(p));
    }
}

TEST(PnmWrite, OtherPicturesAreRefused) {
    std::vector<Picture> refused = {DistinctPixels(8), DistinctPixels(1), DistinctPixels(4)};
    // One coloured entry is enough to stop an 8-bit picture from being grey, so it has to be
    // refused like the 1-bit and 4-bit ones.
    refused[0].SetPaletteColor(3, MakeRgb(200, 0, 0));
    for (const Picture& p : refused) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(codecs::EncodePnm(p, out, error)) << p.Bpp();
        EXPECT_EQ(error, "JasPer can save only RGB or GrayScale images");
    }
}

}  // namespace
}  // namespace vt
