/*
 * Runs the built command-line program on pictures made on the spot and checks its exit codes, its
 * printed text and the pixels of the files it writes. Make and At prepare and probe those
 * pictures, with At counting rows from the top while Picture counts them from the bottom. In the
 * first test the steps form a chain: the framed pictures become the input for assembling and for
 * the project, so their order matters.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt {
namespace {

// Paints everything in fill and then one pixel at half the width and height in centre, a mark that
// shows whether single pixels survive. The path's extension decides the file type.
bool Make(const std::string& path, uint32_t w, uint32_t h, Rgba fill, Rgba centre) {
    Picture p;
    p.Create(w, h, 24);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) p.SetPixelColor(x, y, fill);
    p.SetPixelColor(w / 2, h / 2, centre);
    return p.Save(path, PictureTypeFromExtension(path));
}

// Both coordinates must lie inside the picture, since the row is found by unsigned subtraction and
// would wrap. If loading fails, the odd colour returned equals none the tests expect, so the
// comparison fails. MakeRgb rebuilds the colour so that the loaded alpha plays no part.
Rgba At(const std::string& path, uint32_t x, uint32_t yFromTop) {
    Picture p;
    if (!p.Load(path, PictureTypeFromExtension(path))) return Rgba{1, 2, 3, 4};
    Rgba c = p.PixelColor(x, p.Height() - 1 - yFromTop);
    return MakeRgb(c.r, c.g, c.b);
}

TEST(TessalyCommands, FrameAssembleAndProjects) {
    test::TempDir dir;
    const Rgba red = MakeRgb(200, 20, 20), white = MakeRgb(255, 255, 255), gold = MakeRgb(220, 180, 40);
    ASSERT_TRUE(Make(dir.file("photo.bmp"), 640, 480, red, red));
    // A frame: gold, with a white see-through window taken from its centre pixel.
    Picture frame;
    // The gold border is 20 pixels wide, which leaves white for x from 20 to 299 and y from 20 to
    // 219. The centre pixel at 160,120 is therefore white.
    frame.Create(320, 240, 24);
    for (uint32_t y = 0; y < 240; ++y)
        for (uint32_t x = 0; x < 320; ++x)
            frame.SetPixelColor(x, y, (x < 20 || x >= 300 || y < 20 || y >= 220) ? gold : white);
    ASSERT_TRUE(frame.Save(dir.file("frame.png"), kTypePng));

    // The rectangle is left, top, width and height: x from 100 to 199 and y from 50 to 129. The
    // point 150,90 lies in it, while 60,60 is in the frame's window but outside the photo.
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "frame", dir.file("photo.bmp"), dir.file("frame.png"),
                                dir.file("framed.png"), "--rect", "100,50,100,80"}),
              0);
    EXPECT_EQ(At(dir.file("framed.png"), 5, 5), gold);
    EXPECT_EQ(At(dir.file("framed.png"), 150, 90), red);                    // inside the photo rectangle
    // The blue value of 253 tells this background apart from the frame's own white, which has 255.
    EXPECT_EQ(At(dir.file("framed.png"), 60, 60), MakeRgb(255, 255, 253));  // the background holder
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "frame", dir.file("photo.bmp"), dir.file("frame.png"),
                                dir.file("faint.png"), "--opacity", "0"}),
              0);
    // At opacity 0 the frame leaves no trace, so the photo shows even where the gold border would
    // be.
    EXPECT_EQ(At(dir.file("faint.png"), 5, 5), red);

    ASSERT_EQ(test::RunProgram({VT_TESSALY, "assemble", "--template", "3", dir.file("assembly.png"),
                                dir.file("framed.png"), dir.file("faint.png")}),
              0);
    Picture assembly;
    ASSERT_TRUE(assembly.Load(dir.file("assembly.png"), kTypePng));
    EXPECT_EQ(assembly.Width(), 361u);
    EXPECT_EQ(assembly.Height(), 278u);
    EXPECT_EQ(At(dir.file("assembly.png"), 10, 10), gold);  // slot 0 of template 3: top-left
    // Three pixels in from the corner is still outside slot 0, whose picture has begun by 10,10.
    EXPECT_EQ(At(dir.file("assembly.png"), 3, 3), MakeRgb(0, 0, 0));
    EXPECT_EQ(At(dir.file("assembly.png"), 200, 200), MakeRgb(0, 0, 0));  // never-used slots stay black

    const std::string project = dir.file("two.varnPrj");
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "project", "save", project, "--template", "3",
                                dir.file("framed.png"), dir.file("faint.png")}),
              0);
    std::string listing;
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "project", "list", project}, &listing), 0);
    EXPECT_NE(listing.find("1 Varn_Tessaly.ini "), std::string::npos) << listing;
    // The project holds a 5.bmp although only two pictures were given; which slots are in use is
    // told by the separate line checked next.
    EXPECT_NE(listing.find("7 5.bmp 307254\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("template: 3\nused slots: 0,1,\n"), std::string::npos) << listing;
    std::string unpacked;
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "project", "unpack", project, dir.path() + "/out"}, &unpacked),
              0);
    // Slot 0 holds the first picture named on the command line, stored as a BMP although it came
    // in as a PNG.
    EXPECT_EQ(At(dir.path() + "/out/0.bmp", 5, 5), gold);

    // Two kinds of failure are kept apart: values the command line may not have give 2, such as an
    // opacity of 300 or a rectangle of width 0, while files that cannot be read or written as
    // asked give 1.
    struct Bad {
        std::vector<std::string> args;
        int code;
    } bad[] = {
        {{VT_TESSALY, "frame", dir.file("missing.bmp"), dir.file("frame.png"), dir.file("x.png")}, 1},
        {{VT_TESSALY, "frame", dir.file("photo.bmp"), dir.file("frame.png"), dir.file("x.png"), "--opacity",
          "300"},
         2},
        {{VT_TESSALY, "frame", dir.file("photo.bmp"), dir.file("frame.png"), dir.file("x.png"), "--rect",
          "1,2,0,4"},
         2},
        {{VT_TESSALY, "assemble", "--template", "13", dir.file("x.png"), dir.file("framed.png")}, 2},
        {{VT_TESSALY, "project", "save", dir.file("x.varnPrj"), "--template", "free", dir.file("framed.png")},
         2},
        {{VT_TESSALY, "project", "list", dir.file("photo.bmp")}, 1},
        {{VT_TESSALY, "project", "list", dir.file("missing.varnPrj")}, 1},
        {{VT_TESSALY, "convert", dir.file("framed.png"), dir.file("x.unknown")}, 1},
    };
    // The message uses the second and third argument, so each row needs at least three.
    for (const Bad& b : bad) EXPECT_EQ(test::RunProgram(b.args), b.code) << b.args[1] << " " << b.args[2];
}

// The commands that succeed: each leaves a file that holds what was asked for.
TEST(TessalyCommands, ConvertResizeInfoHelpAndVersionSucceed) {
    test::TempDir dir;
    const Rgba blue = MakeRgb(20, 40, 200), yellow = MakeRgb(250, 230, 10);
    ASSERT_TRUE(Make(dir.file("in.bmp"), 64, 48, blue, yellow));

    ASSERT_EQ(test::RunProgram({VT_TESSALY, "convert", dir.file("in.bmp"), dir.file("out.png")}), 0);
    EXPECT_EQ(At(dir.file("out.png"), 3, 3), blue);
    // Make painted stored row 48 / 2 = 24, which is row 48 - 1 - 24 = 23 from the top.
    EXPECT_EQ(At(dir.file("out.png"), 32, 23), yellow);  // lossless: the one odd pixel kept
    ASSERT_EQ(test::RunProgram(
                  {VT_TESSALY, "convert", dir.file("in.bmp"), dir.file("small.jpg"), "--quality", "5"}),
              0);
    ASSERT_EQ(test::RunProgram(
                  {VT_TESSALY, "convert", dir.file("in.bmp"), dir.file("fine.jpg"), "--quality", "95"}),
              0);
    // The size difference shows that the quality setting reaches the encoder.
    EXPECT_LT(test::ReadFileBytes(dir.file("small.jpg")).size(),
              test::ReadFileBytes(dir.file("fine.jpg")).size());
    const Rgba jpeg = At(dir.file("fine.jpg"), 3, 3);
    // JPEG is lossy, so the colour only has to come close; the point is far from the yellow pixel.
    EXPECT_NEAR(jpeg.b, blue.b, 8);
    EXPECT_NEAR(jpeg.r, blue.r, 8);

    // The new size has other proportions than 64 x 48, so this also shows that the picture is
    // stretched to exactly what was asked.
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "resize", dir.file("in.bmp"), dir.file("big.png"), "128", "30"}),
              0);
    Picture big;
    ASSERT_TRUE(big.Load(dir.file("big.png"), kTypePng));
    EXPECT_EQ(big.Width(), 128u);
    EXPECT_EQ(big.Height(), 30u);
    EXPECT_EQ(At(dir.file("big.png"), 2, 2), blue);

    std::string out;
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "info", dir.file("out.png")}, &out), 0);
    EXPECT_NE(out.find("width: 64\nheight: 48\n"), std::string::npos) << out;
    EXPECT_NE(out.find("alpha: no\n"), std::string::npos) << out;
    // Emptied before each run, so a match cannot come from the previous command's text.
    out.clear();
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "--version"}, &out), 0);
    EXPECT_EQ(out.rfind("Varn Tessaly ", 0), 0u) << out;
    out.clear();
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "--help"}, &out), 0);
    for (const char* command : {"convert", "resize", "frame", "assemble", "project"})
        EXPECT_NE(out.find(command), std::string::npos) << command;
}

// A photo stored sideways with its orientation recorded is reported as it stands.
TEST(TessalyCommands, InfoReportsTheUprightSize) {
    test::TempDir dir;
    const std::string sideways = dir.file("portrait.tif");
    // ImageMagick stores 40 x 20 pixels and marks them as turned by a quarter, so the upright
    // picture is 20 wide and 40 high.
    ASSERT_EQ(test::RunProgram({test::kMagick, "-size", "40x20", "xc:red", "-orient", "RightTop", sideways}),
              0);
    std::string out;
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "info", sideways}, &out), 0);
    EXPECT_NE(out.find("width: 20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("height: 40\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace vt
