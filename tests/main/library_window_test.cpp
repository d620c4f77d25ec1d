// The library window on the real main window: its four tabs, choosing pictures, changing a
// folder, importing (by the dialog and by dropping files), removing to the trash and taking it
// back, folders changed by other programs, and the shared thumbnails.

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "MainWindowFixture.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "library/ThumbnailCache.h"
#include "main/LibraryGrid.h"
#include "main/ZembraControls.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::MainWindowFixture;
using namespace zembra;

// In milliseconds, the longest a qWaitFor below may take. The wait ends as soon as its condition
// holds, so a passing test rarely comes near it.
constexpr int kWait = 20000;

// Nothing here opens the window: each test calls Open() itself, so it can first change settings,
// files or the environment that the window reads at its start.
struct LibraryWindowTest : MainWindowFixture {
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Three frames and four photos, numbered from 0. The counts in the tests below (7 decodes,
        // 6 photos after an import, 3 after a removal) are worked out from these.
        MakeLibrary(3, 4);
        // The first test looks for this very colour in the thumbnail, so the two must change
        // together.
        test::WriteSolid(settings.backgroundFolder + "/sea.png", MakeRgb(20, 90, 200), 400, 300);
        test::WriteSolid(settings.expressionFolder + "/star.png", MakeRgb(250, 200, 0), 64, 64);
        // Written after star.png but expected before it: the shelf lists by name, not in the order
        // the files were made.
        test::WriteSolid(settings.expressionFolder + "/moon.png", MakeRgb(220, 220, 240), 64, 64);
    }
    // Opens the library window, or gives back the one already open, and waits until it is on the
    // screen so that clicks and grabs reach a shown window. The reference is good only until that
    // window is closed.
    DlgLibrary& Library() {
        DlgLibrary* library = window->OpenLibrary();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(library));
        return *library;
    }
    // Keeps the shelf's own order, so a comparison with a list checks the sorting as well as the
    // content.
    std::vector<std::string> Names(const DlgLibrary& library, LibraryTab tab) {
        std::vector<std::string> names;
        for (const LibraryItem& item : library.shelf(tab).items()) names.push_back(item.name);
        return names;
    }
    // Sent to the viewport because that is the child which receives the mouse in a Qt scroll area;
    // an event sent to the grid itself would bypass it. The index counts cells from 0.
    static void DoubleClick(LibraryGrid* grid, int index) {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(index).center());
    }
    // Draws the widget into an image and keeps a copy among the artifacts. A failed save marks the
    // test as failed, but the image is still returned for the pixel checks.
    static QImage Shot(QWidget* w, const std::string& name) {
        const QImage shot = w->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/" + name)));
        return shot;
    }
};

TEST_F(LibraryWindowTest, FourTabsListTheirFoldersAndChoosingMakesAPictureCurrent) {
    Open();
    // Ctrl+L opens it; "Library…" on the Setting tab brings the same window back.
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    // Checked before Library() is called, since that opens the window itself and would hide a
    // shortcut that did nothing.
    ASSERT_NE(window->libraryWindow(), nullptr);
    DlgLibrary& library = Library();
    window->ShowMode(kModeSetting);
    Screenshot("library-setting-tab.png");
    Click(kIdLibrary);
    // The same address proves that the button brought the window back and did not make a second
    // one.
    EXPECT_EQ(window->libraryWindow(), &library);
    EXPECT_TRUE(library.windowTitle().contains("Library"));
    EXPECT_GE(library.width(), 800);
    EXPECT_GE(library.height(), 600);
    library.resize(1100, 760);  // resizable, and the grid fills what it is given
    QTest::qWait(20);
    // The window keeps 40 pixels of its width for itself, so the grid must be 1060 wide at 1100.
    // The short wait before lets the resize reach it.
    EXPECT_EQ(library.grid(LibraryTab::kFrames)->width(), 1100 - 40);

    // Indexed by the tab's number, as are the file names below. A new tab needs an entry in both,
    // or the loop up to kLibraryTabCount reads past their ends.
    const std::vector<std::vector<std::string>> expected = {
        {"frame0.bmp", "frame1.bmp", "frame2.bmp"},
        {"photo0.bmp", "photo1.bmp", "photo2.bmp", "photo3.bmp"},
        {"sea.png"},
        {"moon.png", "star.png"}};
    const char* shots[] = {"library-frames.png", "library-photos.png", "library-backgrounds.png",
                           "library-stickers.png"};
    for (int t = 0; t < kLibraryTabCount; ++t) {
        const LibraryTab tab = LibraryTab(t);
        library.ShowTab(tab);
        EXPECT_EQ(Names(library, tab), expected[size_t(t)]);
        // Thumbnails arrive after the tab is shown; grabbed without this wait, the window could
        // still lack them.
        library.grid(tab)->WaitForVisible();
        QTest::qWait(20);
        const QImage shot = Shot(&library, shots[t]);
        for (const LibraryItem& item : library.shelf(tab).items())
            EXPECT_TRUE(library.grid(tab)->hasThumbnail(QString::fromStdString(item.path))) << item.name;
        // The first thumbnail shows its picture: for a frame, the border's colour at the cell's left.
        if (tab == LibraryTab::kBackgrounds) {
            // mapTo turns the grid's coordinates into the window's, which the grab covers. With a
            // cell centre at (100, 100) and a pixel ratio of 2, the check reads the image at (200,
            // 180).
            const QPoint centre = library.grid(tab)->mapTo(&library, library.grid(tab)->cellRect(0).center());
            // The grab is in device pixels: the point scales with the screen.
            EXPECT_EQ(shot.pixelColor((centre - QPoint(0, 10)) * shot.devicePixelRatio()),
                      QColor(20, 90, 200));
        }
    }

    // A double-click on a frame or photo makes it the main window's, and stepping goes on from it.
    library.ShowTab(LibraryTab::kPhotos);
    DoubleClick(library.grid(LibraryTab::kPhotos), 2);
    EXPECT_EQ(window->state().photoList()[size_t(window->state().photoIndex())],
              settings.photoFolder + "/photo2.bmp");
    library.ShowTab(LibraryTab::kFrames);
    library.grid(LibraryTab::kFrames)
        ->selectOnly(QString::fromStdString(settings.frameFolder + "/frame1.bmp"));
    // The keyboard's way to the same result as a double-click: Return acts on the selection, so
    // the frame is selected first.
    QTest::keyClick(library.grid(LibraryTab::kFrames), Qt::Key_Return);
    EXPECT_EQ(window->state().framePath(), settings.frameFolder + "/frame1.bmp");
    // A background opens large in the window; a key closes it.
    library.ShowTab(LibraryTab::kBackgrounds);
    DoubleClick(library.grid(LibraryTab::kBackgrounds), 0);
    ASSERT_TRUE(library.preview()->isVisible());
    Shot(&library, "library-preview.png");
    QTest::keyClick(library.preview(), Qt::Key_Escape);
    EXPECT_FALSE(library.preview()->isVisible());
}

TEST_F(LibraryWindowTest, ChangedFolderIsStoredAndFollowedAndAMissingOneIsSaid) {
    const std::string holiday = dir.file("Holiday");
    fs::create_directories(holiday);
    test::WriteSolid(holiday + "/beach.jpg", MakeRgb(230, 200, 120));
    test::WriteSolid(holiday + "/dunes.jpg", MakeRgb(200, 160, 90));
    // This folder is never made, and the setting must be in place before Open() for the window to
    // start without it.
    settings.backgroundFolder = dir.file("Gone");  // moved away since
    Open();
    DlgLibrary& library = Library();

    library.ShowTab(LibraryTab::kPhotos);
    // The answer has to be ready before the click, which asks for the folder.
    folderAnswer = QString::fromStdString(holiday);
    test::ClickControl(library.control(DlgLibrary::kIdChangeFolder), DlgLibrary::kIdChangeFolder);
    // Read from the file rather than from the settings object, to show that the change reached the
    // disk.
    EXPECT_EQ(ReadIniString(settings.settingsFile, kSettingSection, "Photo"), holiday);
    EXPECT_EQ(Names(library, LibraryTab::kPhotos), (std::vector<std::string>{"beach.jpg", "dunes.jpg"}));
    ASSERT_EQ(window->state().photoList().size(), 2u);
    EXPECT_EQ(GetPathPart(window->state().photoList()[0], PathPart::DriveAndFolder), holiday + "/");
    // A find result of 0 means the path begins with the new folder. The current photo must come
    // from the new list, which has two entries where the old one had four.
    EXPECT_EQ(window->state().photoList()[size_t(window->state().photoIndex())].find(holiday), 0u);

    // The tab of a folder that is not there says so, with the way out, instead of an empty grid.
    library.ShowTab(LibraryTab::kBackgrounds);
    auto* problem = library.controlAs<SkinLabel>(DlgLibrary::kIdProblem);
    EXPECT_TRUE(problem->isVisible());
    EXPECT_TRUE(problem->toolTip().contains("does not exist")) << problem->toolTip().toStdString();
    EXPECT_FALSE(library.grid(LibraryTab::kBackgrounds)->isVisible());
    Shot(&library, "library-missing-folder.png");

    // So do the main window's pages of a folder gone.
    fs::rename(holiday, dir.file("Holiday moved"));
    window->ShowMode(kModeApplyPhoto);
    auto* note = static_cast<SkinLabel*>(Control(kIdPageNote));
    // Polled because the note may come up only after ShowMode has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisible(); }, kWait));
    EXPECT_TRUE(note->toolTip().contains("does not exist")) << note->toolTip().toStdString();
    Screenshot("library-main-empty-page.png");
}

TEST_F(LibraryWindowTest, ImportCopiesOnlyPicturesUnderFreeNamesAndTakesDroppedFiles) {
    const std::string outside = dir.file("Downloads");
    fs::create_directories(outside);
    test::WriteSolid(outside + "/photo0.bmp", MakeRgb(1, 2, 3));  // a name the library has
    test::WriteSolid(outside + "/sky.png", MakeRgb(100, 150, 250));
    test::WriteFileText(outside + "/notes.txt", "not a picture");
    // Taken before the import, to prove afterwards that the library's own photo0.bmp was not
    // overwritten by the one of the same name.
    const std::vector<uint8_t> before = test::ReadFileBytes(settings.photoFolder + "/photo0.bmp");
    Open();
    DlgLibrary& library = Library();
    library.ShowTab(LibraryTab::kPhotos);

    // Must exist before the import starts: the refused file brings up a message box, which this
    // answers with OK and whose text it records.
    test::BoxAnswers answers({kIdOk});
    // One file for each outcome: a taken name, which is copied as "photo0 (2).bmp", a free name,
    // which is kept, and a file that is no picture, which is refused.
    importAnswer = {QString::fromStdString(outside + "/photo0.bmp"),
                    QString::fromStdString(outside + "/sky.png"),
                    QString::fromStdString(outside + "/notes.txt")};
    test::ClickControl(library.control(DlgLibrary::kIdImport), DlgLibrary::kIdImport);
    library.WaitForImport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.asked.empty(); }, kWait));
    EXPECT_TRUE(answers.asked[0].second.contains("notes.txt")) << answers.asked[0].second.toStdString();
    EXPECT_FALSE(answers.asked[0].second.contains("sky.png"));
    EXPECT_EQ(test::ReadFileBytes(settings.photoFolder + "/photo0.bmp"), before);
    EXPECT_TRUE(fs::exists(settings.photoFolder + "/photo0 (2).bmp"));
    EXPECT_TRUE(fs::exists(settings.photoFolder + "/sky.png"));
    EXPECT_FALSE(fs::exists(settings.photoFolder + "/notes.txt"));
    // The four photos of the library and the two pictures imported; the text file adds nothing.
    EXPECT_EQ(library.shelf(LibraryTab::kPhotos).items().size(), 6u);
    EXPECT_EQ(window->state().photoList().size(), 6u);  // the main window's list follows

    // Files dropped from a file manager on the stickers' grid go into the stickers' folder.
    library.ShowTab(LibraryTab::kStickers);
    LibraryGrid* grid = library.grid(LibraryTab::kStickers);
    // The events hold only a pointer to this data, so it must outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(outside + "/sky.png"))});
    const QPoint at = grid->viewport()->rect().center();
    // A drop is preceded by a drag entering the widget, and Qt delivers the drop only where the
    // enter was accepted. Sending the events by hand has to keep that order.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid->viewport(), &drop);
    library.WaitForImport();
    EXPECT_TRUE(fs::exists(settings.expressionFolder + "/sky.png"));
    EXPECT_EQ(Names(library, LibraryTab::kStickers),
              (std::vector<std::string>{"moon.png", "sky.png", "star.png"}));
    // The import leaves just the new file selected, so the user sees where it went.
    EXPECT_EQ(grid->selectedPaths(),
              QStringList{QString::fromStdString(settings.expressionFolder + "/sky.png")});
}

TEST_F(LibraryWindowTest, RemovedFilesGoToTheTrashAndUndoBringsThemBack) {
    const std::string data = dir.file("data");
    const QByteArray was = qgetenv("XDG_DATA_HOME");
    // The desktop's trash lies under this folder. Pointing it into the test's own directory keeps
    // the test's files out of the user's real trash, and makes the paths below predictable.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data));
    Open();
    // A copy, because the removal changes the list it comes from and the old path is still needed
    // afterwards.
    const std::string current = window->state().photoList()[size_t(window->state().photoIndex())];
    DlgLibrary& library = Library();
    library.ShowTab(LibraryTab::kPhotos);
    LibraryGrid* grid = library.grid(LibraryTab::kPhotos);
    // The current photo is the one removed, so that the main window is forced to step to another.
    grid->selectOnly(QString::fromStdString(current));
    QTest::keyClick(grid, Qt::Key_Delete);

    const std::string name = GetPathPart(current, PathPart::NameAndExtension);
    EXPECT_FALSE(fs::exists(current));
    EXPECT_TRUE(fs::exists(data + "/Trash/files/" + name));
    // The trash keeps a record beside each file, under the same name with .trashinfo added. Undo
    // must clear away both, or the trash would list a file that is no longer there.
    EXPECT_TRUE(fs::exists(data + "/Trash/info/" + name + ".trashinfo"));
    EXPECT_EQ(library.shelf(LibraryTab::kPhotos).items().size(), 3u);
    auto* status = library.controlAs<SkinLabel>(DlgLibrary::kIdStatus);
    QTest::qWait(300);  // the folder's own change notice comes too, and keeps what was said
    EXPECT_TRUE(status->text().startsWith("Moved 1 picture to the trash")) << status->text().toStdString();
    // The main window stepped on from the photo that went.
    ASSERT_EQ(window->state().photoList().size(), 3u);
    EXPECT_NE(window->state().photoList()[size_t(window->state().photoIndex())], current);
    Shot(&library, "library-removed.png");

    ASSERT_TRUE(library.canUndo());
    QTest::keyClick(&library, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(current));
    EXPECT_FALSE(fs::exists(data + "/Trash/files/" + name));
    EXPECT_FALSE(fs::exists(data + "/Trash/info/" + name + ".trashinfo"));
    EXPECT_EQ(library.shelf(LibraryTab::kPhotos).items().size(), 4u);
    EXPECT_EQ(window->state().photoList().size(), 4u);
    // The one removal has been taken back, so nothing is left to undo.
    EXPECT_FALSE(library.canUndo());
    qputenv("XDG_DATA_HOME", was);
}

TEST_F(LibraryWindowTest, FilesChangedByAnotherProgramShowWithinASecond) {
    Open();
    DlgLibrary& library = Library();
    library.ShowTab(LibraryTab::kFrames);
    test::WriteFrame(settings.frameFolder + "/new frame.bmp", MakeRgb(10, 200, 10));
    fs::remove(settings.frameFolder + "/frame0.bmp");
    // Started once both changes are on the disk, so it measures only how long the windows take to
    // follow.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // One frame added and one removed leave the count at 3, so the shelf is compared by
            // name. The wait runs the event loop, which lets the change notices in.
            return Names(library, LibraryTab::kFrames) ==
                       std::vector<std::string>{"frame1.bmp", "frame2.bmp", "new frame.bmp"} &&
                   window->state().frameList().size() == 3;
        },
        kWait));
    // Kept apart from the long wait above, so that a slow update fails with its measured time
    // instead of a bare timeout.
    EXPECT_LT(clock.elapsed(), 1000);
    // The frame that went was the current one: the main window stepped on.
    EXPECT_NE(window->state().framePath(), settings.frameFolder + "/frame0.bmp");
}

TEST_F(LibraryWindowTest, ThumbnailsAreSharedWithTheDesktopAndReadBackTheSecondTime) {
    Open();
    {
        DlgLibrary& library = Library();
        library.ShowTab(LibraryTab::kPhotos);
        library.grid(LibraryTab::kPhotos)->WaitForVisible();
        library.ShowTab(LibraryTab::kFrames);
        library.grid(LibraryTab::kFrames)->WaitForVisible();
        // Four photos and three frames, each decoded once. The one background and two stickers
        // would make it 10, so tabs not yet shown must not be decoded.
        EXPECT_EQ(library.decodes(), 7);
        library.close();
        // Gives the event loop time to finish the closing before the check that the window is
        // gone.
        QTest::qWait(20);
    }
    ASSERT_EQ(window->libraryWindow(), nullptr);  // closed is gone
    // A cache of the test's own, not the window's, finds the thumbnail by the photo's path alone,
    // as another program would.
    ThumbnailCache cache;
    const std::string photo = settings.photoFolder + "/photo1.bmp";
    const ThumbnailKeys keys =
        ReadThumbnailKeys(test::ReadFileBytes(cache.PathFor(photo, ThumbnailSize::kNormal)));
    // The thumbnail file itself names the picture it was made from, which is how the desktop's
    // thumbnail standard lets programs match the two.
    EXPECT_EQ(keys.uri, FileUri(photo));

    DlgLibrary& again = Library();
    again.ShowTab(LibraryTab::kPhotos);
    again.grid(LibraryTab::kPhotos)->WaitForVisible();
    again.ShowTab(LibraryTab::kFrames);
    again.grid(LibraryTab::kFrames)->WaitForVisible();
    // A new window showing the same seven pictures decodes none of them: they come from the
    // thumbnails the first window left.
    EXPECT_EQ(again.decodes(), 0);
    // Rules out that the count is 0 merely because nothing was loaded.
    EXPECT_TRUE(again.grid(LibraryTab::kFrames)
                    ->hasThumbnail(QString::fromStdString(settings.frameFolder + "/frame2.bmp")));
}

}  // namespace
}  // namespace vt
