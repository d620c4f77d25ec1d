/*
 * Runs the sticker command as a separate process on a small grey photo and judges it by its exit
 * code, its error text and the pixels of the file it writes. Each test builds its own set of input
 * files in a fresh temporary folder, so the output does not exist until a run creates it.
 * Placement is checked by sampling pixels just inside and just outside the area the sticker should
 * cover.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "Pictures.h"
#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt {
namespace {

const Rgba kGrey = MakeRgb(100, 100, 100);
const Rgba kRed = MakeRgb(220, 30, 30);

// Picture counts rows from the bottom, so row 0 from the top of a 30-row picture is y = 29.
// Rebuilding the colour with MakeRgb keeps the stored alpha out of comparisons. Both coordinates
// must lie inside the picture, since a negative one would wrap when cast.
Rgba At(const Picture& p, int x, int top) {
    const Rgba c = p.PixelColor(uint32_t(x), p.Height() - 1 - uint32_t(top));
    return MakeRgb(c.r, c.g, c.b);
}

// dir must stay the first member: the paths after it are initialised from it, in declaration
// order.
struct Files {
    test::TempDir dir;
    std::string photo = dir.file("photo.bmp"), sticker = dir.file("sticker.png"), out = dir.file("out.bmp");
    Files() {
        EXPECT_TRUE(test::Solid(40, 30, kGrey).Save(photo, kTypeBmp));
        // Red, with a white top-left pixel: white is see-through.
        Picture s = test::Solid(10, 8, kRed);
        // Row 7 from the bottom is the top row of the 8-row sticker.
        s.SetPixelColor(0, 7, MakeRgb(255, 255, 255));
        EXPECT_TRUE(s.Save(sticker, kTypePng));
    }
};

TEST(TessalySticker, PlacesTheStickerAtAPointOrAgainstEdges) {
    Files f;
    // The edge positions follow from the sizes: 40 - 10 = 30 for the right edge and 30 - 8 = 22
    // for the bottom one.
    const struct {
        std::vector<std::string> options;
        int left, top;
    } cases[] = {{{}, 0, 0},
                 {{"--x", "5", "--y", "3"}, 5, 3},
                 {{"--x", "-4", "--y", "25"}, -4, 25},
                 {{"--place", "2"}, 30, 0},
                 {{"--place", "4"}, 0, 22},
                 {{"--place", "8"}, 30, 22}};
    for (const auto& c : cases) {
        std::vector<std::string> argv = {VT_TESSALY, "sticker", f.photo, f.out, f.sticker};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(test::RunProgram(argv), 0) << c.left << "," << c.top;
        Picture out;
        ASSERT_TRUE(out.Load(f.out, kTypeBmp));
        ASSERT_EQ(out.Width(), 40u);
        const std::string where = std::to_string(c.left) + "," + std::to_string(c.top);
        // The corner stays photo; the rest of the sticker covers it, clipped to the picture.
        if (c.left >= 0) {
            EXPECT_EQ(At(out, c.left, c.top), kGrey) << where;
        }
        // Column 9 is the sticker's last. With the top at 25, row 4 lands on 29, the photo's last
        // row, so both samples stay inside even when the sticker is clipped.
        EXPECT_EQ(At(out, c.left + 9, c.top + 1), kRed) << where;
        EXPECT_EQ(At(out, c.left + 9, c.top + 4), kRed) << where;
        if (c.left + 10 < 40) {
            EXPECT_EQ(At(out, c.left + 10, c.top + 4), kGrey) << where;
        }
    }
}

TEST(TessalySticker, ErrorsAreOneLineAndWriteNothing) {
    Files f;
    const std::string bad = f.dir.file("bad.png");
    test::WriteFileText(bad, "not a picture");
    const std::vector<std::vector<std::string>> cases = {
        {f.photo, f.out},
        {f.photo, f.out, f.sticker, "--place", "9"},
        {f.photo, f.out, f.sticker, "--place", "0"},
        {f.photo, f.out, f.sticker, "--x", "1", "--place", "3"},
        {f.photo, f.out, f.sticker, "--x", "abc"},
        {f.photo, f.out, f.sticker, "--y"},
        {f.photo, f.out, f.sticker, "--size", "3"},
        {f.dir.file("missing.bmp"), f.out, f.sticker},
        {f.photo, f.out, bad},
    };
    for (const auto& c : cases) {
        // Through a shell only to keep the error text.
        const std::string errors = f.dir.file("errors.txt");
        // "sh" fills $0, so "$@" passes the command and its arguments on unchanged, and exec makes
        // the exit code tessaly's own. Each run truncates the error file, so the line count below
        // covers one case.
        std::vector<std::string> argv = {"/bin/sh", "-c",       "exec \"$@\" 2>" + errors,
                                         "sh",      VT_TESSALY, "sticker"};
        argv.insert(argv.end(), c.begin(), c.end());
        const std::string line = c.back();
        EXPECT_EQ(test::RunProgram(argv), 1) << line;
        struct stat st {};
        EXPECT_NE(::stat(f.out.c_str(), &st), 0) << line;
        const std::string err = test::ReadFileText(errors);
        EXPECT_EQ(err.rfind("tessaly: ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(TessalySticker, ADenseStickerLandsAtTheSizeItShows) {
    Files f;
    // Five times the sticker above, at five times a screen's density: it covers the same 10 × 8.
    Picture s = test::Solid(50, 40, kRed);
    // The see-through corner is a 5 × 5 block, y 35 to 39 being the top five rows, so it shrinks
    // to one pixel.
    for (uint32_t y = 35; y < 40; ++y)
        for (uint32_t x = 0; x < 5; ++x) s.SetPixelColor(x, y, MakeRgb(255, 255, 255));
    s.SetDensity(480, 480);
    const std::string dense = f.dir.file("dense.png");
    ASSERT_TRUE(s.Save(dense, kTypePng));
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "sticker", f.photo, f.out, dense, "--x", "5", "--y", "3"}), 0);
    Picture out;
    ASSERT_TRUE(out.Load(f.out, kTypeBmp));
    // Placed at 5,3, the 10 × 8 area ends at column 14 and row 10; column 15 and row 11 must still
    // be photo.
    EXPECT_EQ(At(out, 5, 3), kGrey);
    EXPECT_EQ(At(out, 6, 3), kRed);
    EXPECT_EQ(At(out, 14, 10), kRed);
    EXPECT_EQ(At(out, 15, 10), kGrey);
    EXPECT_EQ(At(out, 14, 11), kGrey);
}

}  // namespace
}  // namespace vt
