#include <gtest/gtest.h>

#include "Pictures.h"
#include "TestSupport.h"
#include "imaging/Errors.h"
#include "output/PrintPhoto.h"

namespace vt {
namespace {

const Rgba kWhite = MakeRgb(255, 255, 255), kRed = MakeRgb(220, 30, 30), kSky = MakeRgb(40, 120, 230);

// A picture with a white rim (its corner colour), a red middle and a white dot inside the red.
Picture Framed(uint32_t w, uint32_t h) {
    Picture p = test::Rimmed(w, h, kWhite, kRed);
    p.SetPixelColor(w / 2, h / 2, kWhite);
    return p;
}

void WriteSolid(const std::string& path, Rgba c, uint32_t w = 50, uint32_t h = 40) {
    Picture p;
    p.Create(w, h, 24);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) p.SetPixelColor(x, y, c);
    ASSERT_TRUE(p.Save(path, PictureTypeFromExtension(path)));
}

TEST(PrintPhoto, OutputSizeAndBackground) {
    test::TempDir dir;
    WriteSolid(dir.file("sky.bmp"), kSky);
    const Picture source = Framed(640, 480);
    PrintPhoto print(source, dir.path());

    // The default size, proportions not kept.
    print.BuildOutputPicture(PrintPhoto::kDefaultWidth, PrintPhoto::kDefaultHeight);
    EXPECT_EQ(print.outputImage().Width(), 361u);
    EXPECT_EQ(print.outputImage().Height(), 278u);

    // On the white background a picture with white corners looks unchanged.
    print.BuildOutputPicture(640, 480);
    for (uint32_t y = 0; y < 480; y += 3)
        for (uint32_t x = 0; x < 640; x += 3)
            ASSERT_EQ(print.outputImage().PixelColor(x, y), source.PixelColor(x, y)) << x << "," << y;

    // A background shows through every pixel of exactly the corner colour, inside the photo too.
    ASSERT_TRUE(print.ChooseBackground(0));
    print.BuildOutputPicture(640, 480);
    const Picture& out = print.outputImage();
    EXPECT_EQ(out.PixelColor(2, 2), (Rgba{kSky.b, kSky.g, kSky.r, 255}));
    EXPECT_EQ(out.PixelColor(320, 240), (Rgba{kSky.b, kSky.g, kSky.r, 255}));
    EXPECT_EQ(out.PixelColor(300, 240), (Rgba{kRed.b, kRed.g, kRed.r, 255}));

    // A size below 1 in either box keeps the picture's own size ("abc" counts as 0).
    print.BuildOutputPicture(0, 200);
    EXPECT_EQ(print.outputImage().Width(), 640u);
    EXPECT_EQ(print.outputImage().Height(), 480u);

    // Back to white at the size asked; the source never changes.
    print.ClearBackground();
    print.BuildOutputPicture(320, 240);
    EXPECT_EQ(print.outputImage().PixelColor(1, 1), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(print.sourceImage().PixelColor(320, 240), source.PixelColor(320, 240));

    // A background that cannot be read leaves the last output picture in its place.
    test::WriteFileText(dir.file("sky.bmp"), "no longer a picture");
    ASSERT_TRUE(print.ChooseBackground(0));
    print.BuildOutputPicture(320, 240);
    EXPECT_EQ(print.outputImage().PixelColor(1, 1), (Rgba{255, 255, 255, 255}));
}

// A size the picture model refuses is told with its reason and the size the output kept.
TEST(PrintPhoto, ARefusedSizeSaysWhyAndWhatWasUsed) {
    test::TempDir dir;
    PrintPhoto print(Framed(640, 480), dir.path());
    const PrintPhoto::OutputSize taken = print.BuildOutputPicture(361, 278);
    EXPECT_EQ(taken.refused, "");
    EXPECT_EQ(taken.width, 361u);
    EXPECT_EQ(taken.height, 278u);
    const PrintPhoto::OutputSize refused = print.BuildOutputPicture(99999, 99999);
    EXPECT_EQ(refused.refused, kErrMaxMemory);
    ASSERT_TRUE(print.outputImage().IsValid());
    EXPECT_EQ(refused.width, print.outputImage().Width());
    EXPECT_EQ(refused.height, print.outputImage().Height());
    EXPECT_EQ(refused.width, 640u);
}

TEST(PrintPhoto, BackgroundPagesOfSix) {
    struct Case {
        int pictures;
        const char* label;
        size_t onFirst;
        const char* lastLabel;
        size_t onLast;
    } cases[] = {{0, "1 / 1", 0, "1 / 1", 0}, {6, "1 / 1", 6, "1 / 1", 6}, {7, "1 / 2", 6, "2 / 2", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        test::TempDir dir;
        for (int i = 0; i < c.pictures; ++i) WriteSolid(dir.file("bg" + std::to_string(i) + ".bmp"), kSky);
        test::WriteFileText(dir.file("notes.txt"), "not a picture");  // never listed
        PrintPhoto print(Framed(64, 48), dir.path());
        EXPECT_EQ(print.backgroundFiles().size(), size_t(c.pictures));
        print.ShowBackgroundPage(PrintPhoto::PageMove::First);
        EXPECT_EQ(print.PageLabel(), c.label);
        EXPECT_EQ(print.pagePaths().size(), c.onFirst);
        EXPECT_FALSE(print.ShowBackgroundPage(PrintPhoto::PageMove::Previous));
        print.ShowBackgroundPage(PrintPhoto::PageMove::Last);
        EXPECT_EQ(print.PageLabel(), c.lastLabel);
        EXPECT_EQ(print.pagePaths().size(), c.onLast);
        EXPECT_FALSE(print.ShowBackgroundPage(PrintPhoto::PageMove::Next));
        // A place without a picture chooses nothing.
        EXPECT_FALSE(print.ChooseBackground(int(c.onLast)));
    }
}

}  // namespace
}  // namespace vt
