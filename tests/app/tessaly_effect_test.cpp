/*
 * Runs the program's effect command on tiny pictures and compares the results pixel by pixel.
 * MakeSmall writes a picture whose six pixels all differ, so a wrong turn or flip shows at once,
 * and Reds reads a result back in the order it is seen. Besides single effects the tests cover
 * chains, repeatable random effects, palette pictures, the usage text and refused operations. BMP
 * is used throughout because it keeps the exact values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt {
namespace {

// A B C over D E F as seen, in grey levels 10..60.
bool MakeSmall(const std::string& path) {
    Picture p;
    p.Create(3, 2, 24);
    for (uint32_t i = 0; i < 6; ++i) {
        // The first pixel, 10, goes to column 0 of stored row 1, the upper one because rows count
        // from the bottom; the last, 60, goes to column 2 of row 0.
        const uint8_t v = uint8_t(10 * (i + 1));
        p.SetPixelColor(i % 3, 1 - i / 3, MakeRgb(v, v, v));
    }
    return p.Save(path, kTypeBmp);
}

// The red channel of every pixel, rows top first.
std::vector<std::vector<int>> Reds(const std::string& path) {
    Picture p;
    // The empty result equals none of the tables it is compared with, so a file that cannot be
    // loaded fails the test.
    if (!p.Load(path, kTypeBmp)) return {};
    std::vector<std::vector<int>> rows(p.Height(), std::vector<int>(p.Width()));
    for (uint32_t top = 0; top < p.Height(); ++top)
        for (uint32_t x = 0; x < p.Width(); ++x) rows[top][x] = p.PixelColor(x, p.Height() - 1 - top).r;
    return rows;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

TEST(TessalyEffect, AppliesOperationsInOrder) {
    test::TempDir dir;
    const std::string in = dir.file("in.bmp");
    ASSERT_TRUE(MakeSmall(in));
    // The input is 10 20 30 over 40 50 60. Turned left it reads 30 60, 20 50, 10 40, and negative
    // takes each from 255, giving 225 195 and so on. Brightness 200 doubles each level before the
    // mirror. A red balance of -15 turns 10 into 0, not below, and 40 into 25; the flip then puts
    // the lower row first. Contrast 0 pulls every level to 128.
    struct Good {
        std::vector<std::string> ops;
        std::vector<std::vector<int>> reds;
    } good[] = {
        {{"rotate-right"}, {{40, 10}, {50, 20}, {60, 30}}},
        {{"rotate-left", "negative"}, {{225, 195}, {235, 205}, {245, 215}}},
        {{"brightness=200", "mirror"}, {{60, 40, 20}, {120, 100, 80}}},
        {{"color-balance=-15,0,0", "flip"}, {{25, 35, 45}, {0, 5, 15}}},
        {{"contrast=0"}, {{128, 128, 128}, {128, 128, 128}}},
        {{"fit=30,30"}, {}},  // checked by size below
    };
    for (const Good& g : good) {
        const std::string out = dir.file("out.bmp");
        std::vector<std::string> argv = {VT_TESSALY, "effect", in, out};
        argv.insert(argv.end(), g.ops.begin(), g.ops.end());
        ASSERT_EQ(test::RunProgram(argv), 0) << g.ops[0];
        if (!g.reds.empty()) {
            EXPECT_EQ(Reds(out), g.reds) << g.ops[0];
        }
    }
    // Relies on the fit row being the last in the table, as each run overwrites the same file. The
    // 3 x 2 picture grows tenfold to 30 x 20: it fits into the box and keeps its proportions.
    Picture fitted;
    ASSERT_TRUE(fitted.Load(dir.file("out.bmp"), kTypeBmp));
    EXPECT_EQ(fitted.Width(), 30u);
    EXPECT_EQ(fitted.Height(), 20u);

    // One seed, one picture.
    for (const char* name : {"a.bmp", "b.bmp"})
        ASSERT_EQ(test::RunProgram({VT_TESSALY, "effect", in, dir.file(name), "noise=7", "jitter=3"}), 0);
    EXPECT_EQ(test::ReadFileBytes(dir.file("a.bmp")), test::ReadFileBytes(dir.file("b.bmp")));
}

// A palette picture keeps its own palette: the filters put each colour on its nearest entry, and
// Mosaic, whose averages would leave the palette, leaves it alone.
TEST(TessalyEffect, PalettePicturesKeepTheirOwnPalette) {
    test::TempDir dir;
    const std::string in = dir.file("palette.bmp");
    Picture p;
    ASSERT_TRUE(p.Create(24, 24, 8));
    // The products wrap at 256. As 37 is odd, the red values of all 256 entries still differ, so
    // no two entries share a colour.
    for (uint32_t i = 0; i < 256; ++i)
        p.SetPaletteColor(i, MakeRgb(uint8_t(i * 37), uint8_t(i * 91 + 7), uint8_t(i * 53 + 100)));
    // Blocks of 3 by 4 pixels, using the first 16 entries only: the pixel at 3,4 gets 5 + 3 = 8.
    // The block edges give the filters something to change.
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 24; ++x) p.SetPixelIndex(x, y, uint8_t((x / 3 * 5 + y / 4 * 3) % 16));
    ASSERT_TRUE(p.Save(in, kTypeBmp));
    std::vector<Rgba> palette(p.Palette(), p.Palette() + p.PaletteSize());

    for (const char* op : {"mosaic=4", "unsharp", "blur", "median", "jitter=3"}) {
        SCOPED_TRACE(op);
        const std::string out = dir.file("out.bmp");
        ASSERT_EQ(test::RunProgram({VT_TESSALY, "effect", in, out, op}), 0);
        Picture result;
        ASSERT_TRUE(result.Load(out, kTypeBmp));
        // Asserted first, because the index comparison below needs a result that still has a
        // palette.
        ASSERT_EQ(result.Bpp(), 8u);
        bool changed = false;
        for (uint32_t y = 0; y < 24; ++y)
            for (uint32_t x = 0; x < 24; ++x) {
                Rgba c = result.PixelColor(x, y);
                c.a = 0;
                ASSERT_NE(std::find(palette.begin(), palette.end(), c), palette.end()) << x << "," << y;
                changed = changed || result.PixelIndex(x, y) != p.PixelIndex(x, y);
            }
        // Without this check a filter that did nothing would pass, since untouched pixels are in
        // the palette as well.
        EXPECT_EQ(changed, std::string(op) != "mosaic=4");
    }
}

// The usage lists every effect the command knows, in the words it has always used, and each word
// with its numbers filled in is an operation the command runs.
TEST(TessalyEffect, TheUsageListsEveryEffectAndEachRuns) {
    std::string usage;
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "effect", "--help"}, &usage), 0);
    EXPECT_EQ(
        usage,
        "Usage:\n"
        "  effect IN OUT OP...              apply editor effects in order and write OUT; each OP is\n"
        "                                   flip, mirror, rotate-left, rotate-right, fit=W,H, mosaic=N,\n"
        "                                   brightness=P, contrast=P, hue-saturation=H,S (percent),\n"
        "                                   color-balance=R,G,B, negative, blur, soften, sharpen, edge,\n"
        "                                   emboss, erode, median, noise[=SEED], jitter[=SEED], unsharp\n");
    std::string list;
    // The 11 skips the searched text with its newline. Each usage line loses its indent and gets a
    // blank at the end, so a comma that closed a line becomes the same ", " separator as within a
    // line.
    for (size_t at = usage.find("each OP is\n") + 11; at < usage.size();) {
        const size_t end = usage.find('\n', at);
        list += usage.substr(usage.find_first_not_of(' ', at), end - usage.find_first_not_of(' ', at)) + " ";
        at = end + 1;
    }
    test::TempDir dir;
    const std::string in = dir.file("in.bmp");
    ASSERT_TRUE(MakeSmall(in));
    size_t ops = 0;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(", ", at);
        // The last word has no separator after it; one less than the size leaves out the closing
        // blank.
        if (end == std::string::npos) end = list.size() - 1;
        std::string op = list.substr(at, end - at);
        at = end + 2;
        op = op.substr(0, op.find(' '));                                // " (percent)"
        // What follows turns the usage word into a runnable one: noise[=SEED] becomes noise, and
        // fit=W,H becomes fit=1,1. For a word without "=", adding 1 to the failed search gives 0,
        // which keeps the loop from running.
        if (op.find('[') != std::string::npos) op.erase(op.find('['));  // an optional seed
        // Every number 1, which each effect takes.
        for (size_t i = op.find('=') + 1; i > 0 && i < op.size(); ++i)
            if (op[i] != ',') op[i] = '1';
        while (op.find("11") != std::string::npos) op.erase(op.find("11"), 1);
        SCOPED_TRACE(op);
        EXPECT_EQ(test::RunProgram({VT_TESSALY, "effect", in, dir.file("out.bmp"), op}), 0);
        // The file is removed after each pass, so its presence proves that this very operation
        // wrote it.
        EXPECT_TRUE(Exists(dir.file("out.bmp")));
        ::unlink(dir.file("out.bmp").c_str());
        ++ops;
    }
    // The usage text above has 21 words; a loop that split the list wrongly or stopped early would
    // fall short.
    EXPECT_GT(ops, 20u);
}

TEST(TessalyEffect, BadOperationsWriteNothing) {
    test::TempDir dir;
    const std::string in = dir.file("in.bmp"), out = dir.file("never.bmp");
    ASSERT_TRUE(MakeSmall(in));
    // The second row starts with a valid effect, so a bad operation anywhere must stop the command
    // before it writes. Others have a missing number, one too many, or one out of range.
    const std::vector<std::vector<std::string>> bad = {
        {"sparkle"},
        {"blur", "brightness=abc"},
        {"brightness=-5"},
        {"fit=10"},
        {"fit=10,0"},
        {"hue-saturation=-1,100"},
        {"hue-saturation=100,-1"},
        {"color-balance=1,2,300"},
        {"negative=1"},
        {"mosaic"},
    };
    for (const auto& ops : bad) {
        std::vector<std::string> argv = {VT_TESSALY, "effect", in, out};
        argv.insert(argv.end(), ops.begin(), ops.end());
        EXPECT_EQ(test::RunProgram(argv), 1) << ops.back();
        // Nothing removes the file between rows, so a single stray write would also fail the rows
        // after it.
        EXPECT_FALSE(Exists(out)) << ops.back();
    }
    // Here the operation is valid and the input is what fails, with the same outcome.
    EXPECT_EQ(test::RunProgram({VT_TESSALY, "effect", dir.file("missing.bmp"), out, "blur"}), 1);
    EXPECT_FALSE(Exists(out));
}

}  // namespace
}  // namespace vt
