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
