// A project reprints at full resolution from the originals it carries, also after the photos were
// moved away; a project without recipes prints from its slot pictures and says so.

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "canvas/Composition.h"
#include "imaging/Picture.h"
#include "project/ProjectFile.h"
#include "render/Render.h"
#include "support/Pictures.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

int Tessaly(const test::TempDir& dir, const std::vector<std::string>& args, std::string* output) {
    const std::string config = dir.file("config");
    fs::create_directories(config + "/varn-tessaly");
    std::vector<std::string> argv = {"/bin/sh", "-c", "XDG_CONFIG_HOME=\"$0\" exec \"$@\" 2>&1", config,
                                     VT_TESSALY};
    argv.insert(argv.end(), args.begin(), args.end());
    output->clear();
    return test::RunProgram(argv, output);
}

struct Assembly {
    test::TempDir dir;
    std::string project = dir.file("p.varnPrj"), settingsFile = dir.file("Varn_Tessaly.ini");
    std::vector<std::string> sources;
    Composition composition;

    // Three slots of layout 3, from two photos and one frame, the second photo used twice.
    explicit Assembly(bool withRecipes) {
        fs::create_directories(dir.file("library"));
        const std::string a = dir.file("library/a.jpg"), b = dir.file("library/b.jpg"),
                          frame = dir.file("library/frame.png");
        EXPECT_TRUE(test::PhotoLike(1600, 1200, 24, 7).Save(a, kTypeJpeg));
        EXPECT_TRUE(test::PhotoLike(1200, 1600, 24, 8).Save(b, kTypeJpeg));
        EXPECT_TRUE(
            test::Rimmed(1800, 1350, MakeRgb(20, 90, 160), MakeRgb(255, 0, 255)).Save(frame, kTypePng));
        sources = {a, b, frame};
        composition.ChooseTemplate(2);
        const ScreenRect rects[] = {{0, 0, 320, 240}, {30, 20, 290, 220}, {-40, -30, 200, 260}};
        const std::string photos[] = {a, b, b};
        for (int i = 0; i < 3; ++i) {
            SlotRecipe recipe;
            recipe.photo = DescribeFile(photos[i]);
            recipe.photoRect = rects[i];
            recipe.frame = DescribeFile(frame);
            recipe.frameLaid = true;
            recipe.opacity = 255 - 60 * i;
            Picture framed;
            std::string why;
            EXPECT_TRUE(RenderRecipe(recipe, 1, framed, &why)) << why;
            const DeviceBitmap bitmap = MakeDeviceBitmap(framed);
            composition.PlaceFramedPicture(bitmap, bitmap, nullptr, recipe.opacity,
                                           withRecipes ? MakeRecipe(recipe) : nullptr);
        }
        std::string message;
        EXPECT_TRUE(SaveProject(composition, settingsFile, project, message)) << message;
    }
};

TEST(Reprint, AProjectReprintsTheSameBytesAfterItsPhotosWereMovedAway) {
    Assembly s(true);
    std::string said;
    ASSERT_EQ(Tessaly(s.dir, {"render", s.project, s.dir.file("before.png"), "--paper", "10x15cm"}, &said), 0)
        << said;
    EXPECT_EQ(said, "") << "every slot is made from its originals";
    Picture printed;
    ASSERT_TRUE(printed.Load(s.dir.file("before.png")));
    EXPECT_EQ(printed.Width(), 1800u);
    EXPECT_EQ(printed.Height(), 1200u);
    EXPECT_NEAR(printed.DensityX(), 300, 0.05);
    // The assembly (1558 pixels wide from 121) shows white paper where the window's picture is black
    // between its slots, as the print-photo window lays it on its plain background.
    const Rgba gap = printed.PixelColor(121 + 12, 600);
    EXPECT_EQ(MakeRgb(gap.r, gap.g, gap.b), MakeRgb(255, 255, 255));

    fs::rename(s.dir.file("library"), s.dir.file("moved"));
    ASSERT_EQ(Tessaly(s.dir, {"render", s.project, s.dir.file("after.png"), "--paper", "10x15cm"}, &said), 0)
        << said;
    EXPECT_EQ(said, "");
    EXPECT_EQ(test::ReadFileBytes(s.dir.file("before.png")), test::ReadFileBytes(s.dir.file("after.png")));
}

TEST(Reprint, AProjectWithoutRecipesPrintsFromItsSlotPicturesAndNamesThem) {
    Assembly s(false);
    std::string said;
    ASSERT_EQ(Tessaly(s.dir, {"render", s.project, s.dir.file("old.png"), "--size", "1800x1386"}, &said), 0)
        << said;
    // A large slot is 171 pixels of 361 across 1800: 853 pixels from a 320-pixel picture (and 643 rows from
    // 240).
    const std::string why = " dpi: no original pictures are known for it\n";
    EXPECT_EQ(said, "tessaly: Slot 1 prints at 112" + why + "tessaly: Slot 2 prints at 112" + why +
                        "tessaly: Slot 3 prints at 112" + why);
    Picture printed;
    ASSERT_TRUE(printed.Load(s.dir.file("old.png")));
    EXPECT_EQ(printed.Width(), 1800u);
    EXPECT_EQ(printed.Height(), 1386u);
}

TEST(Reprint, PrintSizesAreCheckedAndTheAssemblyKeepsItsProportionsOnAnyPaper) {
    Assembly s(true);
    std::string said;
    struct Case {
        std::vector<std::string> options;
        uint32_t width, height;
    } cases[] = {
        {{"--paper", "13x18cm"}, 2100, 1500},
        {{"--paper", "a4", "--dpi", "150"}, 1754, 1240},
        {{"--paper", "100x100mm", "--dpi", "254"}, 1000, 1000},
        {{"--size", "800x800"}, 800, 800},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render", s.project, s.dir.file("out.png")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(Tessaly(s.dir, args, &said), 0) << said;
        Picture printed;
        ASSERT_TRUE(printed.Load(s.dir.file("out.png")));
        EXPECT_EQ(printed.Width(), c.width) << c.options[1];
        EXPECT_EQ(printed.Height(), c.height) << c.options[1];
        // White margins above and below a picture wider than the paper's proportions.
        const Rgba top = printed.PixelColor(printed.Width() / 2, printed.Height() - 1);
        if (double(c.width) / c.height < 361.0 / 278) {
            EXPECT_EQ(MakeRgb(top.r, top.g, top.b), MakeRgb(255, 255, 255));
        }
    }
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--paper", "11x17"},
                                               {"--dpi", "0"},
                                               {"--size", "0x10"},
                                               {"--paper", "a4", "--size", "10x10"}}) {
        std::vector<std::string> args = {"render", s.project, s.dir.file("bad.png")};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(Tessaly(s.dir, args, &said), 2) << bad[0];
        EXPECT_FALSE(fs::exists(s.dir.file("bad.png")));
    }
}

// frame and assemble take the same print sizes: frame makes the picture again from its files,
// assemble (whose framed pictures are all it has) enlarges them and names each slot.
TEST(Reprint, FrameAndAssembleAtPrintSize) {
    Assembly s(true);
    const std::string photo = s.sources[0], frame = s.sources[2];
    std::string said;
    ASSERT_EQ(Tessaly(s.dir, {"frame", photo, frame, s.dir.file("small.png")}, &said), 0) << said;
    ASSERT_EQ(Tessaly(s.dir, {"frame", photo, frame, s.dir.file("large.png"), "--paper", "10x15cm"}, &said),
              0)
        << said;
    Picture small, large;
    ASSERT_TRUE(small.Load(s.dir.file("small.png")));
    ASSERT_TRUE(large.Load(s.dir.file("large.png")));
    EXPECT_EQ(small.Width(), 320u);
    EXPECT_EQ(small.DensityX(), 0) << "without a print size nothing changes";
    ASSERT_EQ(large.Width(), 1800u);
    ASSERT_EQ(large.Height(), 1200u);
    EXPECT_NEAR(large.DensityY(), 300, 0.05);
    // The photo fills the framing area, 1600 x 1200 on this paper: its own pixels, read again, where
    // the enlarged small picture has only a blur of them.
    Picture original;
    ASSERT_TRUE(original.Load(photo));
    Picture enlarged = small;
    ASSERT_TRUE(enlarged.Resample(1600, 1200));
    const auto difference = [&](const Picture& p, int dx) {
        double sum = 0;
        int n = 0;
        for (uint32_t y = 300; y < 900; y += 3)
            for (uint32_t x = 400; x < 1200; x += 3, ++n) {
                const Rgba a = p.PixelColor(x + uint32_t(dx), y), b = original.PixelColor(x, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        return sum / (3 * n);
    };
    EXPECT_LT(difference(large, 100), 2.0);
    EXPECT_GT(difference(enlarged, 0), 4 * difference(large, 100));

    std::string said2;
    ASSERT_EQ(
        Tessaly(s.dir,
                {"assemble", "--template", "3", s.dir.file("a.png"), s.dir.file("small.png"), "--dpi", "300"},
                &said2),
        0);
    EXPECT_EQ(said2, "tessaly: Slot 1 prints at 129 dpi: no original pictures are known for it\n");
    Picture assembled;
    ASSERT_TRUE(assembled.Load(s.dir.file("a.png")));
    EXPECT_EQ(assembled.Width(), 1800u);
    EXPECT_EQ(assembled.Height(), 1200u);
}

}  // namespace
}  // namespace vt
