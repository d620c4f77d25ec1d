// One library folder as the library window shows it: name order, the listing kept up to date by
// comparison, the order thumbnails are made in, and files taken back out of the trash.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TestSupport.h"
#include "library/LibraryFolder.h"
#include "library/PictureLibrary.h"
#include "library/ThumbnailCache.h"
#include "support/Pictures.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<LibraryItem>& items) {
    std::vector<std::string> names;
    for (const LibraryItem& item : items) names.push_back(item.name);
    return names;
}

TEST(LibraryFolder, NamesInTheOrderPeopleExpect) {
    std::vector<std::string> names = {"photo 10.jpg", "Photo 2.jpg", "photo 2.jpg", "beach.png",
                                      "photo 02.jpg", "Äpfel.jpg",   "photo.jpg",   "IMG_0009.jpg",
                                      "img_10.jpg",   "photo 1.jpg"};
    std::sort(names.begin(), names.end(), NaturalLess);
    // Names equal but for case or leading zeros follow their bytes.
    const std::vector<std::string> expected = {"beach.png",   "IMG_0009.jpg", "img_10.jpg",  "photo 1.jpg",
                                               "Photo 2.jpg", "photo 02.jpg", "photo 2.jpg", "photo 10.jpg",
                                               "photo.jpg",   "Äpfel.jpg"};
    EXPECT_EQ(names, expected);
    // A total order: never both ways, never neither way for different names.
    for (const std::string& a : expected)
        for (const std::string& b : expected)
            EXPECT_EQ(NaturalLess(a, b) + NaturalLess(b, a), a == b ? 0 : 1) << a << " / " << b;
}

TEST(LibraryFolder, ShelfListsPicturesAndFollowsChanges) {
    test::TempDir dir;
    const std::string folder = dir.file("Photo");
    fs::create_directories(folder + "/sub folder.jpg");
    for (const char* name : {"b 10.jpg", "b 9.png", "a.bmp", "notes.txt", "raw"})
        test::WriteFileText(folder + "/" + name, "x");

    LibraryShelf shelf;
    shelf.Open(folder);
    EXPECT_EQ(shelf.problem(), "");
    // Pictures by their extension (a damaged one shows as unreadable in its cell); no folders, and
    // no name without an extension.
    EXPECT_EQ(Names(shelf.items()), (std::vector<std::string>{"a.bmp", "b 9.png", "b 10.jpg"}));
    EXPECT_EQ(shelf.items()[0].path, folder + "/a.bmp");
    EXPECT_EQ(shelf.IndexOf(folder + "/b 10.jpg"), 2);
    EXPECT_EQ(shelf.IndexOf(folder + "/notes.txt"), -1);

    // Another program renames one, adds one and removes one: the change is what it did.
    fs::rename(folder + "/a.bmp", folder + "/c.bmp");
    test::WriteFileText(folder + "/b 1.jpg", "x");
    fs::remove(folder + "/b 9.png");
    const ListingChange change = shelf.Refresh();
    EXPECT_EQ(change.removed, (std::vector<std::string>{folder + "/a.bmp", folder + "/b 9.png"}));
    EXPECT_EQ(Names(change.added), (std::vector<std::string>{"b 1.jpg", "c.bmp"}));
    EXPECT_EQ(Names(shelf.items()), (std::vector<std::string>{"b 1.jpg", "b 10.jpg", "c.bmp"}));
    EXPECT_TRUE(shelf.Refresh().empty());

    // The folder goes away: the shelf says so and empties; it comes back: so do its pictures.
    fs::rename(folder, dir.file("Moved"));
    EXPECT_EQ(shelf.Refresh().removed.size(), 3u);
    EXPECT_EQ(shelf.problem(), "The folder \"" + folder + "\" does not exist.");
    EXPECT_TRUE(shelf.items().empty());
    fs::rename(dir.file("Moved"), folder);
    EXPECT_EQ(shelf.Refresh().added.size(), 3u);
    EXPECT_EQ(shelf.problem(), "");
}

TEST(LibraryFolder, VisibleThumbnailsFirstThenTheNextScreenThenThePrevious) {
    const std::vector<bool> none;
    EXPECT_EQ(ThumbnailOrder(20, 8, 11, none), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 4, 5, 6, 7}));
    // Near the ends nothing past the list is asked for; done places are left out.
    std::vector<bool> done(6, false);
    done[1] = done[3] = true;
    EXPECT_EQ(ThumbnailOrder(6, 0, 3, done), (std::vector<int>{0, 2, 4, 5}));
    EXPECT_EQ(ThumbnailOrder(0, 0, 3, none), std::vector<int>{});
    EXPECT_EQ(ThumbnailOrder(3, 5, 9, none), (std::vector<int>{2, 1}));
}

struct TrashTest : ::testing::Test {
    test::TempDir dir;
    std::string folder = dir.file("Frame");
    std::string trash = dir.file("data/Trash");

    // What a desktop's move to the trash leaves: the file under files/, its record under info/.
    std::string Trash(const std::string& name, const std::string& as) {
        fs::create_directories(trash + "/files");
        fs::create_directories(trash + "/info");
        fs::rename(folder + "/" + name, trash + "/files/" + as);
        test::WriteFileText(
            trash + "/info/" + as + ".trashinfo",
            "[Trash Info]\nPath=" + folder + "/" + name + "\nDeletionDate=2026-12-18T03:00:00\n");
        return trash + "/files/" + as;
    }
};

TEST_F(TrashTest, RemovedFilesComeBackToTheirPlaceOrBesideIt) {
    fs::create_directories(folder);
    test::WriteFileText(folder + "/gold.png", "first");
    test::WriteFileText(folder + "/blue.png", "second");
    const std::string gold = Trash("gold.png", "gold.png");
    const std::string blue = Trash("blue.png", "blue.2.png");

    EXPECT_EQ(RestoreFromTrash(gold, folder + "/gold.png"), folder + "/gold.png");
    EXPECT_EQ(test::ReadFileText(folder + "/gold.png"), "first");
    EXPECT_FALSE(fs::exists(gold));
    EXPECT_FALSE(fs::exists(trash + "/info/gold.png.trashinfo"));

    // Its name was taken meanwhile: the file already there stays as it is.
    test::WriteFileText(folder + "/blue.png", "newer");
    EXPECT_EQ(RestoreFromTrash(blue, folder + "/blue.png"), folder + "/blue (2).png");
    EXPECT_EQ(test::ReadFileText(folder + "/blue.png"), "newer");
    EXPECT_EQ(test::ReadFileText(folder + "/blue (2).png"), "second");
    EXPECT_FALSE(fs::exists(trash + "/info/blue.2.png.trashinfo"));

    // Emptied from the trash meanwhile: nothing comes back, and the reason is said.
    std::string why;
    EXPECT_EQ(RestoreFromTrash(blue, folder + "/blue.png", &why), "");
    EXPECT_EQ(why, "No such file or directory");
}

TEST_F(TrashTest, FilesGoToTheHomeTrashWithTheirRecordAndComeBack) {
    fs::create_directories(folder);
    test::WriteFileText(folder + "/a b.png", "one");
    const std::string home = dir.file("data") + "/";  // made on first use, as a new account's
    std::string why;
    const std::string first = MoveToTrash(folder + "/a b.png", home, &why);
    ASSERT_EQ(first, trash + "/files/a b.png") << why;
    EXPECT_FALSE(fs::exists(folder + "/a b.png"));
    EXPECT_EQ(test::ReadFileText(first), "one");
    const std::string info = test::ReadFileText(trash + "/info/a b.png.trashinfo");
    EXPECT_EQ(info.find("[Trash Info]\nPath=" + folder + "/a%20b.png\nDeletionDate=20"), 0u) << info;
    EXPECT_EQ(fs::status(trash + "/files").permissions() & fs::perms::all, fs::perms::owner_all);

    // A second file of the name gets a free one in the trash; the first stays as it was.
    test::WriteFileText(folder + "/a b.png", "two");
    const std::string second = MoveToTrash(folder + "/a b.png", home);
    EXPECT_EQ(second, trash + "/files/a b.2.png");
    EXPECT_EQ(test::ReadFileText(first), "one");
    EXPECT_TRUE(fs::exists(trash + "/info/a b.2.png.trashinfo"));

    EXPECT_EQ(RestoreFromTrash(second, folder + "/a b.png"), folder + "/a b.png");
    EXPECT_EQ(test::ReadFileText(folder + "/a b.png"), "two");
    EXPECT_EQ(MoveToTrash(folder + "/gone.png", home, &why), "");
    EXPECT_EQ(why, "No such file or directory");
}

TEST(LibraryFolder, FrameThumbnailsKeepTheirSeeThroughColourExactly) {
    test::TempDir dir;
    fs::create_directories(dir.file("Frame"));
    // A border of fine one-pixel lines, which mixing would blend into colours the frame has not.
    Picture frame;
    ASSERT_TRUE(frame.Create(1600, 1200, 24));
    for (uint32_t y = 0; y < 1200; ++y)
        for (uint32_t x = 0; x < 1600; ++x) {
            const bool border = x < 155 || x >= 1445 || y < 155 || y >= 1045;
            frame.SetPixelColor(x, y,
                                !border       ? MakeRgb(255, 0, 255)
                                : (x + y) % 2 ? MakeRgb(30, 90, 90)
                                              : MakeRgb(200, 90, 90));
        }
    const std::string path = dir.file("Frame/wide.png");
    ASSERT_TRUE(frame.Save(path, kTypePng));
    // Pixels of a colour the frame does not have.
    const auto foreign = [](const Picture& p) {
        int n = 0;
        for (uint32_t y = 0; y < p.Height(); ++y)
            for (uint32_t x = 0; x < p.Width(); ++x) {
                const Rgba c = p.PixelColor(x, y);
                n += c.r != 30 && c.r != 200 && c.r != 255;
            }
        return n;
    };
    ThumbnailCache kept(dir.file("cache-a")), smooth(dir.file("cache-b"));
    Picture a, b;
    ASSERT_TRUE(kept.Get(path, ThumbnailSize::kNormal, a, true));
    ASSERT_TRUE(smooth.Get(path, ThumbnailSize::kNormal, b));
    EXPECT_EQ(a.Width(), 128u);
    EXPECT_EQ(foreign(a), 0);
    EXPECT_GT(foreign(b), 0);  // photos are thumbnailed smoothly
    EXPECT_EQ(a.PixelColor(64, 48).r, 255);

    // The page's thumbnail made through the cache shows the centre as the chequer.
    Picture decoration;
    ASSERT_TRUE(decoration.Create(kThumbWidth, kThumbHeight, 24));
    Thumbnail thumb;
    ThumbnailCache pages(dir.file("cache-c"));
    ASSERT_TRUE(MakeThumbnail(path, decoration, decoration, thumb, true, &pages));
    EXPECT_EQ(pages.made(), 1);
    const Rgba centre = thumb.normal->PixelColor(46, 33);
    EXPECT_EQ(centre.r, centre.b);
    EXPECT_GE(centre.g, 0xe4);
    ASSERT_TRUE(MakeThumbnail(path, decoration, decoration, thumb, true, &pages));
    EXPECT_EQ(pages.made(), 1);  // the second time from the cache
}

}  // namespace
}  // namespace vt
