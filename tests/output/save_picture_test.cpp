#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "output/SavePicture.h"

namespace vt {
namespace {

Picture Colourful() {
    Picture p;
    p.Create(40, 30, 24);
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 40; ++x) p.SetPixelColor(x, y, MakeRgb(uint8_t(x * 6), uint8_t(y * 8), 90));
    return p;
}

size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// The quality a JPEG file was written at, from the first entry of its first quantisation table
// (16 at quality 50; at 99 every entry is 1, at 90 the first is 3).
int FirstQuantiser(const std::string& path) {
    const std::vector<uint8_t> b = test::ReadFileBytes(path);
    for (size_t i = 0; i + 5 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDB) return b[i + 5];
    return -1;
}

TEST(SavePicture, EveryExtensionOfTheFilterAndTheNamedOnes) {
    test::TempDir dir;
    const Picture picture = Colourful();
    Picture grey;
    grey.Create(40, 30, 8);  // a grey ramp palette: a grey-scale picture
    struct Case {
        const char* name;
        PictureType type;
        uint32_t bpp;   // of the file read back; 0: any
        int quantiser;  // -1: not a JPEG
    } cases[] = {
        {"a.bmp", kTypeBmp, 24, -1},  {"a.jpg", kTypeJpeg, 24, 1}, {"a.JPG", kTypeJpeg, 24, 1},
        {"a.jpeg", kTypeJpeg, 24, 3}, {"a.jp2", kTypeJp2, 24, -1}, {"a.jpc", kTypeJpc, 24, -1},
        {"a.png", kTypePng, 24, -1},  {"a.ico", kTypeIcon, 0, -1}, {"a.tif", kTypeTiff, 24, -1},
        {"a.mng", kTypeMng, 0, -1},   {"a.pcx", kTypePcx, 0, -1},  {"a.tga", kTypeTga, 24, -1},
        {"a.wbmp", kTypeWbmp, 1, -1}, {"a.gif", kTypeGif, 8, -1},
    };
    std::string error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SavePictureToPath(picture, dir.file(c.name), error)) << error;
        Picture back;
        ASSERT_TRUE(back.Load(dir.file(c.name), c.type)) << back.LastError();
        EXPECT_EQ(back.Width(), 40u);
        EXPECT_EQ(back.Height(), 30u);
        if (c.bpp) {
            EXPECT_EQ(back.Bpp(), c.bpp);
        }
        if (c.quantiser >= 0) {
            EXPECT_EQ(FirstQuantiser(dir.file(c.name)), c.quantiser);
        }
    }
    // The source stays in full colour; a grey-scale picture named .jpg stays grey.
    EXPECT_EQ(picture.Bpp(), 24u);
    ASSERT_TRUE(SavePictureToPath(grey, dir.file("g.jpg"), error)) << error;
    Picture back;
    ASSERT_TRUE(back.Load(dir.file("g.jpg"), kTypeJpeg));
    EXPECT_EQ(back.Bpp(), 8u);
}

TEST(SavePicture, FailedSavesLeaveNoFileAndKeepTheOldOne) {
    test::TempDir dir;
    const Picture picture = Colourful();
    std::string error;
    for (const char* name : {"shot.raw", "shot.wmf", "shot.xyz"}) {
        EXPECT_FALSE(SavePictureToPath(picture, dir.file(name), error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_EQ(FilesIn(dir.path()), 0u);

    // A format that cannot hold the picture leaves the file of that name as it was.
    test::WriteFileText(dir.file("keep.raw"), "old");
    EXPECT_FALSE(SavePictureToPath(picture, dir.file("keep.raw"), error));
    EXPECT_EQ(test::ReadFileText(dir.file("keep.raw")), "old");
    EXPECT_EQ(FilesIn(dir.path()), 1u);

    if (::geteuid() != 0) {  // root writes into read-only folders anyway
        const std::string locked = dir.file("locked");
        std::filesystem::create_directory(locked);
        ::chmod(locked.c_str(), 0555);
        EXPECT_FALSE(SavePictureToPath(picture, locked + "/a.png", error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(FilesIn(locked), 0u);
        ::chmod(locked.c_str(), 0755);
    }
    EXPECT_FALSE(SavePictureToPath(picture, dir.file("missing/a.png"), error));
}

TEST(SavePicture, ReplacesAWholeFileAndKeepsItsPermissions) {
    test::TempDir dir;
    const std::string path = dir.file("out.png");
    test::WriteFileText(path, "an older picture");
    ::chmod(path.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(SavePictureToPath(Colourful(), path, error)) << error;
    Picture back;
    ASSERT_TRUE(back.Load(path, kTypePng));
    EXPECT_EQ(back.Width(), 40u);
    EXPECT_EQ(back.PixelColor(5, 5).r, 30);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(dir.path()), 1u);  // no temporary file left beside it
}

}  // namespace
}  // namespace vt
