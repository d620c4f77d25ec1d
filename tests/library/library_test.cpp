/*
 * Exercises the picture library from lists of paths to finished thumbnails: stepping through a
 * list with a loader callback, showing it in pages of ten, importing files, naming folder problems
 * and loading frames and photos. Stepping and paging keep their position between calls, in the
 * caller's index or in the LibraryPages object, so those tests are sequences in which each check
 * builds on the one before. The import, folder and loading tests use real files in a temporary
 * directory and also check that a failure leaves existing files or pictures as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "app/FileUtil.h"
#include "library/PictureLibrary.h"
#include "support/Pictures.h"

namespace vt {
namespace {

// Stands in for a real loader: it notes each path it is asked for and reports success, so stepping
// can be tested with files that do not exist.
struct Recorder {
    std::vector<std::string> loaded;
    // The returned function holds a pointer to this object, so the Recorder must outlive it.
    // Loaders taken from one Recorder add to the same list.
    LibraryLoader loader() {
        return [this](const std::string& p) {
            loaded.push_back(p);
            return true;
        };
    }
};

TEST(Stepping, SkipsFilesWithoutAPictureTypeAndStopsAtTheEnds) {
    const LibraryList list = {"/l/readme.txt", "/l/a.JPG", "/l/notes", "/l/b.jpeg2", "/l/c.doc"};
    Recorder r;
    // -1 stands before the first file, so the first step forward can land on any entry, including
    // 0.
    int index = -1;
    EXPECT_TRUE(NextPicture(list, index, r.loader()));  // start-up selection
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(NextPicture(list, index, r.loader()));
    EXPECT_EQ(index, 3);
    // The index moves on to 4 although "/l/c.doc" is no picture and nothing is loaded. The step
    // back therefore finds "/l/b.jpeg2" again, which is why that path appears twice in the loaded
    // list.
    EXPECT_FALSE(NextPicture(list, index, r.loader()));  // nothing after: index at the last file
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(PriorPicture(list, index, r.loader()));
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(PriorPicture(list, index, r.loader()));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(PriorPicture(list, index, r.loader()));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(r.loaded, (std::vector<std::string>{"/l/a.JPG", "/l/b.jpeg2", "/l/b.jpeg2", "/l/a.JPG"}));

    // Only unrecognised files: nothing at start-up, next does nothing.
    const LibraryList none = {"/l/x.txt", "/l/y.doc"};
    int i = -1;
    EXPECT_FALSE(NextPicture(none, i, r.loader()));
    EXPECT_FALSE(NextPicture(LibraryList{}, i, r.loader()));
}

// A file named like a picture that does not decode: stepping onto it keeps the shown frame, and
// the next step goes on to the following picture in either direction.
TEST(Stepping, AFileThatDoesNotDecodeKeepsTheFrameAndIsSteppedOver) {
    test::TempDir dir;
    const Rgba red = MakeRgb(200, 10, 10), blue = MakeRgb(10, 10, 200);
    ASSERT_TRUE(test::Solid(32, 24, red).Save(dir.file("a.bmp"), kTypeBmp));
    test::WriteFileText(dir.file("b.jpg"), "this is no JPEG at all");
    ASSERT_TRUE(test::Solid(32, 24, blue).Save(dir.file("c.bmp"), kTypeBmp));
    const LibraryList list = {dir.file("a.bmp"), dir.file("b.jpg"), dir.file("c.bmp")};
    Picture frame;
    DeviceBitmap preview;
    std::vector<bool> results;
    // Keeps what LoadFrame itself returned, because the stepping functions return true for "b.jpg"
    // even though its load fails: their result tells that a picture name was found, not that it
    // decoded.
    const LibraryLoader load = [&](const std::string& p) {
        results.push_back(LoadFrame(p, frame, preview, 320, 240));
        return results.back();
    };
    // Rebuilds the colour from its three channels so that a differing alpha cannot upset the
    // comparison.
    auto rgb = [](Rgba c) { return MakeRgb(c.r, c.g, c.b); };
    auto shown = [&] { return frame.IsValid() ? rgb(frame.PixelColor(5, 5)) : MakeRgb(0, 0, 0); };
    int index = -1;
    ASSERT_TRUE(NextPicture(list, index, load));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(shown(), red);
    EXPECT_TRUE(NextPicture(list, index, load));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(shown(), red);  // unchanged, no message
    ASSERT_TRUE(preview);
    // The preview is a second output of LoadFrame and has to survive the failed load too, or it
    // would no longer match the frame.
    EXPECT_EQ(rgb(preview->PixelColor(100, 100)), red);
    EXPECT_TRUE(NextPicture(list, index, load));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(shown(), blue);
    EXPECT_TRUE(PriorPicture(list, index, load));
    EXPECT_EQ(shown(), blue);
    EXPECT_TRUE(PriorPicture(list, index, load));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(shown(), red);
    // One entry for each step, in the order a, b, c, b, a; the damaged file is tried again on the
    // way back.
    EXPECT_EQ(results, (std::vector<bool>{true, false, true, false, true}));
}

LibraryList Files(int n) {
    LibraryList l;
    for (int i = 0; i < n; ++i) l.push_back("/lib/p" + std::to_string(i) + ".jpg");
    return l;
}

// A page covers ten entries, so ten files are exactly the last count that fits on one page and
// eleven the first that needs two.
TEST(LibraryPages, TenAndElevenFiles) {
    LibraryPages pages;
    const LibraryList ten = Files(10);
    ASSERT_TRUE(pages.Show(LibraryKind::Photo, ten, PageMove::First));
    EXPECT_EQ(pages.Label(ten.size()), "1 / 1");
    EXPECT_FALSE(pages.Show(LibraryKind::Photo, ten, PageMove::Next));
    // Going to the last page succeeds even when it is the page already shown, whereas Next and
    // Previous return false when there is no further page.
    EXPECT_TRUE(pages.Show(LibraryKind::Photo, ten, PageMove::Last));
    EXPECT_EQ(pages.pageFirst, 0);
    EXPECT_FALSE(pages.Show(LibraryKind::Photo, ten, PageMove::Previous));
    EXPECT_EQ(pages.pagePaths[9], "/lib/p9.jpg");

    LibraryList eleven = Files(11);
    eleven[3] = "/lib/readme.txt";
    ASSERT_TRUE(pages.Show(LibraryKind::Frame, eleven, PageMove::First));
    // Pages are cut from the list before other files are left out: entries 0 to 9 hold nine
    // pictures, which close up into places 0 to 8. Place 9 stays empty, and p10 is not drawn
    // forward from the second page.
    EXPECT_EQ(pages.pagePaths[3], "/lib/p4.jpg");  // a file without a picture type leaves no place
    EXPECT_EQ(pages.pagePaths[8], "/lib/p9.jpg");
    EXPECT_EQ(pages.pagePaths[9], "");
    ASSERT_TRUE(pages.Show(LibraryKind::Frame, eleven, PageMove::Next));
    EXPECT_EQ(pages.Label(eleven.size()), "2 / 2");
    EXPECT_EQ(pages.pagePaths[0], "/lib/p10.jpg");
    EXPECT_EQ(pages.pagePaths[1], "");
    // Choosing takes a place on the current page, not an index into the list: place 0 on the
    // second page is entry 10.
    EXPECT_EQ(pages.Choose(LibraryKind::Frame, 0), "/lib/p10.jpg");
    EXPECT_EQ(pages.frameOnPage, 0);

    // Each tab comes back to its own page.
    ASSERT_TRUE(pages.Show(LibraryKind::Photo, ten, PageMove::Restore));
    EXPECT_EQ(pages.pageFirst, 0);
    ASSERT_TRUE(pages.Show(LibraryKind::Frame, eleven, PageMove::Restore));
    // The Frame position survived showing Photo in between, so the first entry of the page is
    // remembered for each kind separately.
    EXPECT_EQ(pages.pageFirst, 10);
    EXPECT_TRUE(pages.Show(LibraryKind::Frame, eleven, PageMove::Previous));
    EXPECT_EQ(pages.pageFirst, 0);

    EXPECT_FALSE(pages.Show(LibraryKind::Photo, LibraryList{}, PageMove::First));
}

TEST(Import, NeverOverwritesAndSkipsFailures) {
    test::TempDir dir;
    EnsureFolder(dir.path() + "/src");
    EnsureFolder(dir.path() + "/Frame");
    test::WriteFileText(dir.file("src/new.bmp"), "new");
    test::WriteFileText(dir.file("src/Same.JPG"), "replacement");
    test::WriteFileText(dir.file("Frame/Same.JPG"), "original");
    // The missing file comes first and the taken name second, so the one copy counted shows that
    // neither ends the import. This import skips a taken name instead of choosing another.
    const int copied =
        ImportIntoLibrary({dir.file("src/missing.bmp"), dir.file("src/Same.JPG"), dir.file("src/new.bmp")},
                          dir.path() + "/Frame");
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(test::ReadFileText(dir.file("Frame/Same.JPG")), "original");
    EXPECT_EQ(test::ReadFileText(dir.file("Frame/new.bmp")), "new");
    EXPECT_FALSE(FileExists(dir.file("Frame/missing.bmp")));
    // The library list keeps the names' case.
    LibraryList list = BuildLibraryList(dir.path() + "/Frame");
    // Sorting frees the check from the order in which the folder is listed. By bytes, the capital
    // S comes before the small n.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (LibraryList{dir.file("Frame/Same.JPG"), dir.file("Frame/new.bmp")}));
}

TEST(LibraryFolders, EachProblemIsSaidInASentence) {
    test::TempDir dir;
    EnsureFolder(dir.file("library"));
    test::WriteFileText(dir.file("file.jpg"), "x");
    EXPECT_EQ(LibraryFolderProblem(dir.file("library")), "");
    EXPECT_EQ(LibraryFolderProblem(dir.file("moved")),
              "The folder \"" + dir.file("moved") + "\" does not exist.");
    // A path below a plain file gives a different system error from a missing one, but the user is
    // told the same thing.
    EXPECT_EQ(LibraryFolderProblem(dir.file("file.jpg/x")),
              "The folder \"" + dir.file("file.jpg/x") + "\" does not exist.");
    EXPECT_EQ(LibraryFolderProblem(dir.file("file.jpg")),
              "The folder \"" + dir.file("file.jpg") + "\" is not a folder.");
    EXPECT_EQ(LibraryFolderProblem(""), "No folder is set.");
    if (::geteuid() != 0) {  // the superuser reads every folder
        ::chmod(dir.file("library").c_str(), 0);
        // With mode 0 the folder still exists and is a folder, so only an attempt to read it shows
        // the problem. The mode is restored afterwards so that the folder can be opened again.
        EXPECT_EQ(LibraryFolderProblem(dir.file("library")),
                  "The folder \"" + dir.file("library") + "\" cannot be read (Permission denied).");
        ::chmod(dir.file("library").c_str(), 0700);
    }
}

TEST(Import, TheWindowsImportCopiesPicturesOnlyUnderFreeNames) {
    test::TempDir dir;
    EnsureFolder(dir.path() + "/src");
    EnsureFolder(dir.path() + "/Photo");
    Picture picture = test::PhotoLike(64, 48);
    ASSERT_TRUE(picture.Save(dir.file("src/beach.jpg"), kTypeJpeg));
    ASSERT_TRUE(picture.Save(dir.file("src/dunes.png"), kTypePng));
    test::WriteFileText(dir.file("src/notes.png"), "a text named like a picture");
    test::WriteFileText(dir.file("Photo/beach.jpg"), "original");
    test::WriteFileText(dir.file("Photo/beach (2).jpg"), "second original");

    // Good and bad files alternate, so a refusal must not stop the files after it. "notes.png" has
    // a picture's name but not its contents, so the extension alone does not get a file in.
    const ImportOutcome outcome = ImportPictures({dir.file("src/beach.jpg"), dir.file("src/notes.png"),
                                                  dir.file("src/dunes.png"), dir.file("src/gone.jpg")},
                                                 dir.path() + "/Photo");
    // Both "beach.jpg" and "beach (2).jpg" are taken, so the number goes on to 3; "dunes.png" is
    // free and keeps its name.
    EXPECT_EQ(outcome.copied,
              (std::vector<std::string>{dir.file("Photo/beach (3).jpg"), dir.file("Photo/dunes.png")}));
    // Stops the test here on a wrong count, since the next lines index both entries.
    ASSERT_EQ(outcome.refused.size(), 2u);
    EXPECT_EQ(outcome.refused[0].first, dir.file("src/notes.png"));
    EXPECT_EQ(outcome.refused[1].first, dir.file("src/gone.jpg"));
    for (const auto& [file, reason] : outcome.refused) EXPECT_FALSE(reason.empty()) << file;
    EXPECT_EQ(test::ReadFileText(dir.file("Photo/beach.jpg")), "original");
    EXPECT_EQ(test::ReadFileText(dir.file("Photo/beach (2).jpg")), "second original");
    // Equal bytes show that the picture is copied as a file and not decoded and saved again, which
    // would lose JPEG quality.
    EXPECT_EQ(test::ReadFileBytes(dir.file("Photo/beach (3).jpg")),
              test::ReadFileBytes(dir.file("src/beach.jpg")));
    EXPECT_FALSE(FileExists(dir.file("Photo/notes.png")));

    // Without a folder nothing is copied anywhere, and each file says why.
    EXPECT_EQ(ImportPictures({dir.file("src/dunes.png")}, "").refused.size(), 1u);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST(LibraryPictures, FramesPhotosAndThumbnails) {
    test::TempDir dir;
    Picture big;
    ASSERT_TRUE(big.Create(640, 480, 24));
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 640; ++x)
            big.SetPixelColor(x, y, x < 320 ? MakeRgb(250, 0, 0) : MakeRgb(0, 0, 250));
    ASSERT_TRUE(big.Save(dir.file("big.bmp"), kTypeBmp));

    Picture frame;
    DeviceBitmap preview;
    ASSERT_TRUE(LoadFrame(dir.file("big.bmp"), frame, preview, 320, 240));
    EXPECT_EQ(frame.Width(), 640u);  // the frame itself keeps its size
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Width(), 320u);
    EXPECT_EQ(preview->Height(), 240u);

    Picture photo;
    ASSERT_TRUE(LoadPhoto(dir.file("big.bmp"), photo, 200, 150));
    EXPECT_EQ(photo.Width(), 200u);
    EXPECT_EQ(photo.Height(), 150u);
    EXPECT_FALSE(LoadPhoto(dir.file("missing.bmp"), photo, 10, 10));
    // The failed load leaves the photo from the call before untouched, at its size of 200 and not
    // the 10 asked for.
    EXPECT_EQ(photo.Width(), 200u);

    Picture decoration;
    // One plain picture serves as both the normal and the hover decoration. Its pixels are
    // expected to start out black, so that the checks below can tell it from the red and blue
    // picture.
    ASSERT_TRUE(decoration.Create(kThumbWidth, kThumbHeight, 24));
    Thumbnail thumb;
    ASSERT_TRUE(MakeThumbnail(dir.file("big.bmp"), decoration, decoration, thumb));
    EXPECT_EQ(thumb.hover->Width(), 92u);
    EXPECT_EQ(thumb.normal->Width(), 92u);
    // The 86 × 61 picture sits 3 pixels in from the decoration's bottom-left corner.
    EXPECT_EQ(thumb.normal->PixelColor(2, 2).r, 0);
    EXPECT_EQ(thumb.normal->PixelColor(3, 3).r, 250);
    // The far corner of the inset picture is 3 + 86 − 1 = 88 across and 3 + 61 − 1 = 63 up; one
    // pixel further on both axes is decoration again.
    EXPECT_EQ(thumb.normal->PixelColor(88, 63).b, 250);
    EXPECT_EQ(thumb.normal->PixelColor(89, 64).b, 0);
    EXPECT_FALSE(MakeThumbnail(dir.file("missing.jpg"), decoration, decoration, thumb));

    // A frame's thumbnail shows its see-through centre as a light chequer, its border as it is.
    Picture bordered;
    ASSERT_TRUE(bordered.Create(320, 240, 24));
    for (uint32_t y = 0; y < 240; ++y)
        for (uint32_t x = 0; x < 320; ++x)
            bordered.SetPixelColor(x, y, x < 40 ? MakeRgb(120, 60, 20) : MakeRgb(255, 0, 255));
    ASSERT_TRUE(bordered.Save(dir.file("frame.bmp"), kTypeBmp));
    ASSERT_TRUE(MakeThumbnail(dir.file("frame.bmp"), decoration, decoration, thumb, true));
    for (const DeviceBitmap& shown : {thumb.normal, thumb.hover}) {
        // The 40-pixel border shrinks to 40 × 86 / 320, or about 10 pixels, and starts at x = 3.
        // So x = 5 lies inside it and x = 60 well within the centre.
        const Rgba border = shown->PixelColor(5, 30);
        EXPECT_EQ(MakeRgb(border.r, border.g, border.b), MakeRgb(120, 60, 20));
        const Rgba centre = shown->PixelColor(60, 30);
        EXPECT_EQ(centre.r, centre.b);
        // Red equals blue in the see-through magenta as well; it is the high green, 0 in magenta,
        // that proves the colour was replaced.
        EXPECT_GE(centre.g, 0xe4);
    }
}

}  // namespace
}  // namespace vt
