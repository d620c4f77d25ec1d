#include <QLabel>
#include <QLineEdit>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <cstring>

#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "framing/Layouts.h"
#include "main/AboutDlg.h"
#include "main/DlgCombination.h"
#include "main/SlotCommands.h"
#include "main/ZembraControls.h"
#include "output/DlgPrint.h"
#include "project/ProjectFile.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/Skin.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

using test::MainWindowFixture;
using namespace zembra;

// Tab ids in tab order and the controls only their tab shows.
constexpr int kTabIds[6] = {kIdOperationTab, kIdApplyPhotoTab, kIdApplyFrameTab,
                            kIdAssembleTab,  kIdSettingTab,    kIdAboutTab};
const std::vector<int> kTabControls[6] = {
    {kIdShoot, kIdOpenPhoto, kIdOpenFrame, kIdPrint, kIdDeleteSlot, kIdClearSlots, kIdSaveProject,
     kIdOpenProject},
    {kIdFirstThumbnail, kIdFirstThumbnail + 1, kIdFirstPage, kIdPreviousPage, kIdNextPage, kIdLastPage,
     kIdPageLabel},
    {kIdFirstThumbnail, kIdFirstThumbnail + 1, kIdFirstPage, kIdPreviousPage, kIdNextPage, kIdLastPage,
     kIdPageLabel},
    {kTemplateCheckBoxIds[0], kTemplateCheckBoxIds[1], kTemplateCheckBoxIds[2], kTemplateCheckBoxIds[3],
     kTemplateCheckBoxIds[4], kTemplateCheckBoxIds[5], kTemplateCheckBoxIds[6], kTemplateCheckBoxIds[7],
     kTemplateCheckBoxIds[8], kTemplateCheckBoxIds[9], kTemplateCheckBoxIds[10], kTemplateCheckBoxIds[11],
     kFreeAssembleCheckBoxId},
    {kIdAutoNext, kIdOptionLabel, kIdImportFrame, kIdImportPhoto, kIdImportExpression, kIdImportBackground,
     kIdDelay},
    {kIdAbout, kIdHomeLink, kIdHelpLink},
};

// What a thumbnail button shows at its centre, and below its own rim (in a frame's border).
QColor ButtonCentre(QWidget* button) {
    const QImage shot = button->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}
QColor ButtonTop(QWidget* button) {
    const QImage shot = button->grab().toImage();
    return shot.pixelColor(shot.width() / 2, 5);
}
bool Near(const QColor& c, Rgba e) {
    return std::abs(c.red() - e.r) <= 3 && std::abs(c.green() - e.g) <= 3 && std::abs(c.blue() - e.b) <= 3;
}
// The number in a file name such as ".../p104.png" after the prefix "/p".
int FileNumber(const std::string& path, const char* prefix) {
    return std::stoi(path.substr(path.rfind(prefix) + std::strlen(prefix)));
}

TEST_F(MainWindowFixture, StartsOnTheOperationTabWithTheFirstPictures) {
    MakeLibrary(3, 3);
    test::WriteFileText(settings.frameFolder + "/readme.txt", "not a picture");
    DlgZembra& w = Open();
    EXPECT_EQ(w.size(), QSize(800, 600));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.windowTitle(), "Varn Tessaly");
    EXPECT_EQ(static_cast<SkinLabel*>(Control(kIdTitle))->text(), "Varn Tessaly Version 4.3.2");
    EXPECT_EQ(w.mode(), kModeOperation);
    EXPECT_TRUE(Checked(kIdOperationTab));
    EXPECT_EQ(w.composition().templateId(), 0);
    ASSERT_GE(w.state().frameIndex(), 0);
    EXPECT_NE(w.state().frameList()[size_t(w.state().frameIndex())].find("frame"), std::string::npos);
    EXPECT_EQ(w.state().photoIndex(), 0);
    EXPECT_EQ(w.state().photoImage().Width(), 320u);
    EXPECT_EQ(w.state().photoImage().Height(), 240u);
    EXPECT_TRUE(Control(kIdFramePreview)->isVisible());
    EXPECT_EQ(w.composition().slotArray().size(), 13u);
    EXPECT_EQ(Control(kSlotControlIdBase + 12)->geometry(), QRect(696, 271, 82, 61));
}

TEST_F(MainWindowFixture, EachTabShowsItsOwnControls) {
    MakeLibrary(2, 2);
    Open();
    for (int m : {1, 2, 3, 4, 5, 0}) {
        Click(kTabIds[m]);
        for (int t = 0; t < 6; ++t) {
            EXPECT_EQ(Checked(kTabIds[t]), t == m) << "tab " << t << " in mode " << m;
            for (int id : kTabControls[t]) {
                // The first two thumbnails belong to both library tabs.
                const bool shared = (t == 1 || t == 2) && (m == 1 || m == 2);
                EXPECT_EQ(Control(id)->isVisible(), t == m || shared) << "control " << id << " in mode " << m;
            }
        }
    }
}

TEST_F(MainWindowFixture, SteppingStopsAtBothEnds) {
    MakeLibrary(3, 2);
    DlgZembra& w = Open();
    const int first = w.state().frameIndex();
    Click(kIdPriorFrame);  // prior frame at the first: nothing
    EXPECT_EQ(w.state().frameIndex(), first);
    Click(kIdNextFrame);
    Click(kIdNextFrame);
    EXPECT_EQ(w.state().frameIndex(), 2);
    const DeviceBitmap last = w.state().framePreview();
    Click(kIdNextFrame);  // next frame at the last: nothing
    EXPECT_EQ(w.state().frameIndex(), 2);
    EXPECT_EQ(w.state().framePreview(), last);

    Click(kIdNextPhoto);
    EXPECT_EQ(w.state().photoIndex(), 1);
    Click(kIdNextPhoto);
    EXPECT_EQ(w.state().photoIndex(), 1);
    Click(kIdPriorPhoto);
    Click(kIdPriorPhoto);
    EXPECT_EQ(w.state().photoIndex(), 0);
    // The preview shows the photo of the list's current place.
    const std::string& path = w.state().photoList()[0];
    const Rgba expect = test::Shade(3 + (path.find("photo1") != std::string::npos), test::kWindowShades);
    const QImage shown = Control(kIdPhotoPicture)->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(160, 120)), QColor(expect.r, expect.g, expect.b));
}

TEST_F(MainWindowFixture, ThumbnailPagesOfTenAndEleven) {
    struct Case {
        int photos;
        const char* firstLabel;
        const char* lastLabel;
        int onLastPage;
    } cases[] = {{10, "1 / 1", "1 / 1", 10}, {11, "1 / 2", "2 / 2", 1}};
    for (const Case& c : cases) {
        test::TempDir folder;
        settings.photoFolder = folder.path();
        for (int i = 0; i < c.photos; ++i)
            test::WriteSolid(folder.file("p" + std::to_string(i) + ".jpg"),
                             test::Shade(i, test::kWindowShades), 200, 150);
        DlgZembra& w = Open();
        Click(kIdApplyPhotoTab);
        w.WaitForThumbnails();
        auto* label = static_cast<SkinLabel*>(Control(kIdPageLabel));
        EXPECT_EQ(label->text(), c.firstLabel);
        int shown = 0;
        for (int i = 0; i < 10; ++i) {
            auto* thumb = static_cast<SkinButton*>(Control(kIdFirstThumbnail + i));
            shown += thumb->isVisible();
            EXPECT_TRUE(thumb->hasPictures()) << i;
        }
        EXPECT_EQ(shown, 10);
        Click(kIdLastPage);  // last page
        w.WaitForThumbnails();
        EXPECT_EQ(label->text(), c.lastLabel);
        shown = 0;
        for (int i = 0; i < 10; ++i) shown += Control(kIdFirstThumbnail + i)->isVisible();
        EXPECT_EQ(shown, c.onLastPage);
        Click(kIdNextPage);  // next page past the end: nothing
        EXPECT_EQ(label->text(), c.lastLabel);

        // Choosing a thumbnail loads it as the photo and checks only it; the list place stays.
        Click(kIdFirstThumbnail);
        EXPECT_TRUE(Checked(kIdFirstThumbnail));
        EXPECT_EQ(w.state().photoIndex(), 0);
        const std::string chosen = w.state().pages().pagePaths[0];
        const size_t at = chosen.rfind("/p") + 2;
        const Rgba expect = test::Shade(std::stoi(chosen.substr(at)), test::kWindowShades);
        EXPECT_NEAR(w.state().photoImage().PixelColor(160, 120).g, expect.g, 3) << chosen;
        // Another tab and back: the same page with the same place checked.
        Click(kIdOperationTab);
        Click(kIdApplyPhotoTab);
        EXPECT_EQ(label->text(), c.lastLabel);
        EXPECT_TRUE(Checked(kIdFirstThumbnail));
        window.reset();
    }
}

// Pages turned faster than their thumbnails are made: every button ends up showing its own file,
// and a photo page never shows frames (or the other way round). The first file of each first page
// is made huge, so that its thumbnail is still being made on one worker while the other makes the
// whole newer page: the stale result lands last, and only the page's own check keeps it out.
TEST_F(MainWindowFixture, ThumbnailsPagedWithoutWaitingShowTheirOwnFiles) {
    for (int i = 0; i < 15; ++i)
        test::WriteSolid(settings.photoFolder + "/p" + std::to_string(100 + i) + ".png",
                         test::Shade(i, test::kWindowShades), 200, 150);
    for (int i = 0; i < 12; ++i) {
        const std::string path = settings.frameFolder + "/f" + std::to_string(100 + i) + ".png";
        ASSERT_TRUE(test::Rimmed(320, 240, test::Shade(i + 30, test::kWindowShades), MakeRgb(255, 0, 255))
                        .Save(path, kTypePng));
    }
    // Two workers at least, or every result would come in the order asked for.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(std::max(threads, 2));
    struct Restore {
        QThreadPool* pool;
        int threads;
        ~Restore() { pool->setMaxThreadCount(threads); }
    } restore{pool, threads};

    DlgZembra& w = Open();
    // The list is read at the start; the pictures of a page only when it is shown. Same colour,
    // many more pixels.
    const std::string slowPhoto = w.state().photoList()[0];
    ASSERT_TRUE(test::Solid(5000, 3750, test::Shade(FileNumber(slowPhoto, "/p") - 100, test::kWindowShades))
                    .Save(slowPhoto, kTypePng));
    const std::string slowFrame = w.state().frameList()[0];
    ASSERT_TRUE(test::Rimmed(4000, 3000,
                             test::Shade(FileNumber(slowFrame, "/f") - 100 + 30, test::kWindowShades),
                             MakeRgb(255, 0, 255))
                    .Save(slowFrame, kTypePng));

    auto centre = [&](int place) { return ButtonCentre(Control(kIdFirstThumbnail + place)); };
    auto edge = [&](int place) { return ButtonTop(Control(kIdFirstThumbnail + place)); };
    // Every thumbnail still being made, of any page, has landed.
    auto settle = [&] {
        w.WaitForThumbnails();
        pool->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    auto photosShown = [&](int count) {
        for (int place = 0; place < count; ++place) {
            const std::string path = w.state().pages().pagePaths[size_t(place)];
            ASSERT_NE(path.find("/p1"), std::string::npos) << path;
            EXPECT_TRUE(Near(centre(place), test::Shade(FileNumber(path, "/p") - 100, test::kWindowShades)))
                << place << " " << path << " shows " << centre(place).name().toStdString();
        }
    };
    auto* label = static_cast<SkinLabel*>(Control(kIdPageLabel));

    Click(kIdApplyPhotoTab);  // photos: the first page, its huge first file still coming...
    Click(kIdNextPage);       // ...when the second page is asked for
    settle();
    ASSERT_EQ(label->text(), "2 / 2");
    photosShown(5);

    Click(kIdApplyFrameTab);  // frames: the first page, its huge first frame still coming...
    Click(kIdApplyPhotoTab);  // ...when the photos come back
    settle();
    ASSERT_EQ(label->text(), "2 / 2");
    photosShown(5);

    // The frame page shows frames, each its own.
    Click(kIdApplyFrameTab);
    settle();
    ASSERT_EQ(label->text(), "1 / 2");
    for (int place = 0; place < 10; ++place) {
        const std::string path = w.state().pages().pagePaths[size_t(place)];
        ASSERT_NE(path.find("/f1"), std::string::npos) << path;
        EXPECT_TRUE(Near(edge(place), test::Shade(FileNumber(path, "/f") - 100 + 30, test::kWindowShades)))
            << place << " " << path << " shows " << edge(place).name().toStdString();
    }
}

// The page buttons back: previous goes one page back, first to the first page, and at the first
// page neither does anything. Each step shows the page's own files, one per button.
TEST_F(MainWindowFixture, FirstAndPreviousPageButtonsTurnBack) {
    for (int i = 0; i < 25; ++i)
        test::WriteSolid(settings.photoFolder + "/p" + std::to_string(100 + i) + ".bmp",
                         test::Shade(i, test::kWindowShades), 200, 150);
    DlgZembra& w = Open();
    auto* label = static_cast<SkinLabel*>(Control(kIdPageLabel));
    Click(kIdApplyPhotoTab);
    w.WaitForThumbnails();
    struct Step {
        int button;
        const char* label;
        size_t first;  // place of the page's first file in the list
        int shown;
    } steps[] = {
        {kIdLastPage, "3 / 3", 20, 5},       // last
        {kIdPreviousPage, "2 / 3", 10, 10},  // previous
        {kIdFirstPage, "1 / 3", 0, 10},      // first
        {kIdPreviousPage, "1 / 3", 0, 10},   // previous at the first page: nothing
        {kIdFirstPage, "1 / 3", 0, 10},      // first at the first page: nothing
        {kIdLastPage, "3 / 3", 20, 5},       // last, and...
        {kIdFirstPage, "1 / 3", 0, 10},      // ...first from there in one step
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        Click(s.button);
        w.WaitForThumbnails();
        EXPECT_EQ(label->text(), s.label);
        const LibraryList& list = w.state().photoList();
        for (int place = 0; place < 10; ++place) {
            QWidget* button = Control(kIdFirstThumbnail + place);
            ASSERT_EQ(button->isVisible(), place < s.shown) << place;
            if (place >= s.shown) continue;
            const std::string& path = w.state().pages().pagePaths[size_t(place)];
            EXPECT_EQ(path, list[s.first + size_t(place)]);
            EXPECT_TRUE(
                Near(ButtonCentre(button), test::Shade(FileNumber(path, "/p") - 100, test::kWindowShades)))
                << place << " " << path;
        }
    }
}

TEST_F(MainWindowFixture, GeneratedPicturesFillTheSlotsInOrder) {
    MakeLibrary(3, 2);
    test::WriteFileText(settings.settingsFile, "[Setting]\nFrame_AutoNext=1\nFrame_translucency_value=255\n");
    settings.frameAutoNext = 1;
    settings.frameTranslucency = 255;
    DlgZembra& w = Open();
    Click(kIdAssembleTab);
    Click(kTemplateCheckBoxIds[2]);  // template 2: four large slotList
    ASSERT_EQ(w.composition().slotArray().size(), 4u);
    for (int i = 0; i < 5; ++i) {
        Click(kIdGenerate);
        if (i % 2 == 1) Click(kIdNextPhoto);
    }
    const auto& slotList = w.composition().slotArray();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(slotList[i].used, 1) << i;
        auto* picture = static_cast<PictureControl*>(Control(kSlotControlIdBase + int(i)));
        ASSERT_TRUE(picture->picture());
        EXPECT_EQ(picture->picture()->Width(), 171u);
        EXPECT_EQ(picture->geometry(), QRect(slotList[i].rect.left, slotList[i].rect.top, 171, 129));
    }
    // Each picture got the next frame: the border colours differ from slot to slot.
    EXPECT_NE(slotList[0].framedBitmap->PixelColor(5, 5), slotList[1].framedBitmap->PixelColor(5, 5));
    EXPECT_EQ(w.state().frameIndex(), 2);  // stepped on, and stayed at the last frame
    // The frame preview lets the photo show through its see-through centre.
    const QImage framing = w.grab(QRect(29, 59, 320, 240)).toImage();
    const Rgba photo = w.state().photoImage().PixelColor(160, 120);
    EXPECT_EQ(QColor(framing.pixel(160, 120)), QColor(photo.r, photo.g, photo.b));

    // Switching layouts carries the pictures over in slot order: each slot of the new layout holds
    // the pictures its place held before, framed as they were.
    std::vector<DeviceBitmap> unframed, framed;
    for (size_t i = 0; i < 4; ++i) {
        unframed.push_back(slotList[i].unframedBitmap);
        framed.push_back(slotList[i].framedBitmap);
    }
    Click(kTemplateCheckBoxIds[4]);  // template 4: sixteen small slotList
    ASSERT_EQ(w.composition().slotArray().size(), 16u);
    for (size_t i = 0; i < 4; ++i) {
        const ComData& carried = w.composition().slotArray()[i];
        EXPECT_EQ(carried.unframedBitmap, unframed[i]) << i;
        ASSERT_TRUE(carried.framedBitmap) << i;
        EXPECT_EQ(test::PictureRgba(*carried.framedBitmap), test::PictureRgba(*framed[i])) << i;
    }
    EXPECT_EQ(w.composition().slotArray()[3].used, 1);
    EXPECT_EQ(w.composition().slotArray()[4].used, 0);
    EXPECT_TRUE(Checked(kTemplateCheckBoxIds[4]));
    EXPECT_FALSE(Checked(kTemplateCheckBoxIds[2]));

    // Free assembly: the canvas replaces the template picture and the slotList.
    Click(kFreeAssembleCheckBoxId);
    EXPECT_TRUE(w.freeCanvas()->isVisible());
    EXPECT_FALSE(Control(kIdTemplatePicture)->isVisible());
    EXPECT_TRUE(w.composition().slotArray().empty());
    Click(kIdGenerate);
    EXPECT_EQ(w.composition().freeItemCount(), 1);
    EXPECT_EQ(w.composition().slotArray()[0].rect, (ScreenRect{7, 7, 89, 68}));
}

// Every way out opens the print-photo window: the rendered assembly, and a slot's picture with or
// without its frame from the slot menu, in the main window and on the free canvas.
TEST_F(MainWindowFixture, PrintPhotoAndSavePhotoOpenThePrintPhotoWindow) {
    MakeLibrary(1, 1);
    DlgZembra& w = Open();
    Click(kIdGenerate);
    Click(kIdPrint);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0]->Width(), 361u);
    EXPECT_EQ(printed[0]->Height(), 278u);
    EXPECT_EQ(printed[0], w.assemblyBitmap());
    const ComData& slot = w.composition().slotArray()[0];
    w.slotCommands().PickSlot(0);
    w.slotCommands().RunSlotCommand(kCmdSaveWithFrame);
    w.slotCommands().RunSlotCommand(kCmdSaveWithoutFrame);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[1], slot.framedBitmap);
    EXPECT_EQ(printed[2], slot.unframedBitmap);

    Click(kIdAssembleTab);
    Click(kFreeAssembleCheckBoxId);  // free assembly
    Click(kIdGenerate);
    w.composition().canvas().items()[0].selected = true;
    w.slotCommands().RunCanvasCommand(kCmdCanvasSaveWithFrame);
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[3], w.composition().slotArray()[0].framedBitmap);
}

// A newer version on the update server is offered in the program's message box over the window;
// only Yes opens the download page.
TEST_F(MainWindowFixture, UpdateCheckOffersTheNewerVersion) {
    MakeLibrary(1, 1);
    test::LoopbackServer server(test::LoopbackServer::Page("Varn Tessaly=4.4.0;"));
    settings.version = "4.3.2";
    settings.updateCheck = server.Address();
    settings.download = "https://example.org/download/";
    for (int answer : {kIdNo, kIdYes}) {
        SCOPED_TRACE(answer);
        addressesOpened.clear();
        auto asked = std::make_shared<QStringList>();
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, asked, answer] {
            auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget());
            if (!box) return;
            poll->stop();
            poll->deleteLater();
            *asked << box->windowTitle();
            for (const SkinLabel* l : box->findChildren<SkinLabel*>()) *asked << l->text();
            const QString wanted = answer == kIdYes ? "Yes" : "No";
            for (SkinButton* b : box->findChildren<SkinButton*>())
                if (b->text() == wanted) b->click();
        });
        poll->start(10);
        DlgZembra& w = Open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !asked->isEmpty(); }, 20000));
        EXPECT_TRUE(asked->contains("Information"));
        EXPECT_TRUE(asked->contains("This product has the newest version 4.4.0,download it right now?"))
            << asked->join("|").toStdString();
        EXPECT_EQ(addressesOpened, answer == kIdYes ? std::vector<QString>{"https://example.org/download/"}
                                                    : std::vector<QString>{});
        (void)w;
        window.reset();
    }
    // An installed version the server names too, and a server that never answers: nothing asked,
    // and the window closes at once.
    test::LoopbackServer silent("");
    settings.updateCheck = silent.Address();
    Open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.connections() == 1; }, 10000));
    const auto start = std::chrono::steady_clock::now();
    window.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowFixture, DraggedByTheTop38Pixels) {
    MakeLibrary(1, 1);
    DlgZembra& w = Open();
    for (int y : {38, 39}) {
        const QPoint start = w.pos();
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(400, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(430, y + 20), w.mapToGlobal(QPointF(430, y + 20)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &move);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(430, y + 20));
        EXPECT_EQ(w.pos() != start, y == 38) << "press at y " << y;
    }
}

TEST_F(MainWindowFixture, PhotoTrackerGrabsWithinEightPixels) {
    MakeLibrary(1, 1);
    DlgZembra& w = Open();
    const ScreenRect r = w.tracker().rect();
    const int midY = (r.top + r.bottom) / 2;
    struct Case {
        int x;
        bool grabs;
    } cases[] = {{r.left - 8, true}, {r.left - 9, false}, {r.right + 7, true}, {r.right + 8, false}};
    for (const Case& c : cases) {
        // A grab drags the edge 10 pixels outwards; a miss leaves the rectangle alone.
        const ScreenRect before = w.tracker().rect();
        const int dx = c.x < r.left ? -10 : 10;
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(c.x, midY));
        QMouseEvent move(QEvent::MouseMove, QPointF(c.x + dx, midY), w.mapToGlobal(QPointF(c.x + dx, midY)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &move);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(c.x + dx, midY));
        EXPECT_EQ(w.tracker().rect() != before, c.grabs) << "press at x " << c.x;
        if (w.tracker().rect() != before) {
            EXPECT_EQ(w.tracker().rect().Width(), 330);
            EXPECT_EQ(w.state().photoImage().Width(), 330u);  // the photo follows the new size
            EXPECT_EQ(Control(kIdPhotoPicture)->width(), 330);
            QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(c.x + dx, midY));
            QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(c.x, midY));
        }
        EXPECT_EQ(w.tracker().rect(), before);
    }
    // Pressing inside moves the photo; framing then takes it from its new place.
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(150, 150));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(170, 140));
    EXPECT_EQ(w.tracker().rect(), (ScreenRect{r.left + 20, r.top - 10, r.right + 20, r.bottom - 10}));
    EXPECT_EQ(w.state().photoRect(), w.tracker().rect());
    EXPECT_EQ(w.state().photoImage().Width(), 320u);
}

// Each handle moves its own edges; none drags an edge closer than 16 pixels to the opposite one.
// After a resize the photo is read again from its file at the new size, not stretched from the
// 320 × 240 copy shown before: the file gets a new colour in between, and the new colour shows.
TEST_F(MainWindowFixture, TrackerHandlesResizeThePhotoFromItsFile) {
    MakeLibrary(1, 1);
    // The photo rectangle starts at {29, 59, 349, 299}: handles are 8 × 8 outside it, the top and
    // bottom ones centred on x 189.
    struct Case {
        const char* handle;
        QPoint press;
        QPoint by;
        ScreenRect expect;
    } cases[] = {
        {"top-left", {25, 55}, {20, 10}, {49, 69, 349, 299}},
        {"top", {189, 55}, {30, -20}, {29, 39, 349, 299}},
        {"top-right", {353, 55}, {-40, 20}, {29, 79, 309, 299}},
        {"bottom-right", {353, 303}, {10, 15}, {29, 59, 359, 314}},
        {"bottom", {189, 303}, {-25, -40}, {29, 59, 349, 259}},
        {"bottom-left", {25, 303}, {-10, 5}, {19, 59, 349, 304}},
        // Dragged past the opposite edges: the minimum size.
        {"top-left clamped", {25, 55}, {400, 300}, {333, 283, 349, 299}},
        {"bottom-right clamped", {353, 303}, {-400, -300}, {29, 59, 45, 75}},
        {"top clamped", {189, 55}, {0, 500}, {29, 283, 349, 299}},
        {"bottom clamped", {189, 303}, {0, -300}, {29, 59, 349, 75}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        DlgZembra& w = Open();
        ASSERT_EQ(w.tracker().rect(), kFramingArea);
        const std::string photo = w.state().photoList()[size_t(w.state().photoIndex())];
        const Rgba now = test::Shade(10 + n++, test::kWindowShades);
        test::WriteSolid(photo, now);
        const QPoint to = c.press + c.by;
        QTest::mousePress(&w, Qt::LeftButton, {}, c.press);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), w.mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&w, &move);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, to);

        EXPECT_EQ(w.tracker().rect(), c.expect);
        EXPECT_EQ(w.state().photoRect(), c.expect);
        const Picture& image = w.state().photoImage();
        EXPECT_EQ(image.Width(), uint32_t(c.expect.Width()));
        EXPECT_EQ(image.Height(), uint32_t(c.expect.Height()));
        const Rgba centre = image.PixelColor(image.Width() / 2, image.Height() / 2);
        EXPECT_EQ(MakeRgb(centre.r, centre.g, centre.b), now);
        QWidget* shown = Control(kIdPhotoPicture);
        EXPECT_EQ(shown->geometry().translated(kFramingArea.left, kFramingArea.top),
                  QRect(c.expect.left, c.expect.top, c.expect.Width(), c.expect.Height()));
        const QImage pixels = shown->grab().toImage();
        EXPECT_EQ(QColor(pixels.pixel(pixels.width() / 2, pixels.height() / 2)), QColor(now.r, now.g, now.b));
        window.reset();
    }
}

TEST_F(MainWindowFixture, TrackerHandlesShowResizeCursorsOnHover) {
    MakeLibrary(1, 1);
    DlgZembra& w = Open();
    const ScreenRect r = w.tracker().rect();
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {{r.left - 4, r.top - 4}, Qt::SizeFDiagCursor},
        {{midX, r.top - 4}, Qt::SizeVerCursor},
        {{r.right + 3, r.top - 4}, Qt::SizeBDiagCursor},
        {{r.right + 3, midY}, Qt::SizeHorCursor},
        {{r.right + 3, r.bottom + 3}, Qt::SizeFDiagCursor},
        {{midX, r.bottom + 3}, Qt::SizeVerCursor},
        {{r.left - 4, r.bottom + 3}, Qt::SizeBDiagCursor},
        {{r.left - 4, midY}, Qt::SizeHorCursor},
        {{midX, midY}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        // A plain move, no button held.
        QMouseEvent move(QEvent::MouseMove, QPointF(c.at), w.mapToGlobal(QPointF(c.at)), Qt::NoButton,
                         Qt::NoButton, {});
        QApplication::sendEvent(&w, &move);
        EXPECT_EQ(w.cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
    EXPECT_TRUE(w.hasMouseTracking());
}

TEST_F(MainWindowFixture, SliderStoresItsValueCoalescedAndAlwaysTheLast) {
    MakeLibrary(1, 1);
    DlgZembra& w = Open();
    auto* slider = static_cast<SkinSlider*>(Control(kIdSlider));
    const int y = slider->height() / 2;
    auto stored = [&] {
        return ReadIniInt(settings.settingsFile, "Setting", "Frame_translucency_value", -1);
    };
    auto dragTo = [&](int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), slider->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(slider, &move);
    };
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(0, y));
    const int pressed = w.state().opacity();
    for (int x = 10; x < 100; x += 10) dragTo(x);
    const int moved = w.state().opacity();
    EXPECT_GT(moved, pressed);
    // The preview follows at once; the file lags behind a burst of moves, then gets the value.
    EXPECT_NE(stored(), moved);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored() == moved; }, 3000));
    dragTo(140);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(140, y));
    EXPECT_EQ(stored(), w.state().opacity());  // stored on release, without waiting
    EXPECT_GT(w.state().opacity(), moved);

    // A value still waiting when the window goes is stored too.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(20, y));
    dragTo(30);
    const int last = w.state().opacity();
    window.reset();
    EXPECT_EQ(stored(), last);
}

TEST_F(MainWindowFixture, SettingsAreWrittenAtEveryChange) {
    MakeLibrary(1, 1);
    DlgZembra& w = Open();
    auto* slider = static_cast<SkinSlider*>(Control(kIdSlider));
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, slider->height() / 2));
    EXPECT_EQ(w.state().opacity(), 255);
    EXPECT_EQ(ReadIniInt(settings.settingsFile, "Setting", "Frame_translucency_value"), 255);

    Click(kIdSettingTab);
    Click(kIdAutoNext);
    EXPECT_EQ(settings.frameAutoNext, 1);
    EXPECT_EQ(ReadIniInt(settings.settingsFile, "Setting", "Frame_AutoNext"), 1);
    auto* delay = static_cast<QLineEdit*>(Control(kIdDelay));
    delay->selectAll();
    QTest::keyClicks(delay, "12");
    EXPECT_EQ(ReadIniInt(settings.settingsFile, "Setting", "Capture_delay"), 12);
    QTest::keyClick(delay, Qt::Key_Backspace);
    EXPECT_EQ(ReadIniInt(settings.settingsFile, "Setting", "Capture_delay"), 1);
}

TEST_F(MainWindowFixture, OpenFilesAndImport) {
    MakeLibrary(1, 1);
    test::TempDir elsewhere;
    test::WriteSolid(elsewhere.file("beach.bmp"), test::Shade(7, test::kWindowShades), 400, 300);
    test::WriteFrame(elsewhere.file("gold.bmp"), MakeRgb(200, 160, 40));
    DlgZembra& w = Open();
    fileAnswers = {QString::fromStdString(elsewhere.file("beach.bmp"))};
    Click(kIdOpenPhoto);
    EXPECT_EQ(w.state().photoImage().PixelColor(10, 10).r, test::Shade(7, test::kWindowShades).r);
    EXPECT_EQ(settings.currentPath, elsewhere.path() + "/");
    fileAnswers = {QString::fromStdString(elsewhere.file("gold.bmp"))};
    Click(kIdOpenFrame);
    EXPECT_EQ(w.state().framePath(), elsewhere.file("gold.bmp"));

    // Each import button copies the pictures into its own folder and never overwrites what the
    // library has; what it leaves out is said.
    test::WriteFileText(elsewhere.file("notes.bmp"), "not a picture");
    importAnswer = {QString::fromStdString(elsewhere.file("gold.bmp")),
                    QString::fromStdString(elsewhere.file("beach.bmp")),
                    QString::fromStdString(elsewhere.file("notes.bmp"))};
    const std::string beach = test::ReadFileText(elsewhere.file("beach.bmp"));
    const struct {
        int button;
        std::string folder;
    } imports[] = {{kIdImportFrame, settings.frameFolder},
                   {kIdImportPhoto, settings.photoFolder},
                   {kIdImportExpression, settings.expressionFolder},
                   {kIdImportBackground, settings.backgroundFolder}};
    for (const auto& i : imports) test::WriteFileText(i.folder + "/gold.bmp", "mine");
    Click(kIdSettingTab);
    for (const auto& i : imports) {
        SCOPED_TRACE(i.button);
        for (const auto& other : imports)
            EXPECT_EQ(FileExists(other.folder + "/beach.bmp"), &other < &i) << other.folder;
        test::BoxAnswers boxes({kIdOk});
        Click(i.button);
        EXPECT_EQ(test::ReadFileText(i.folder + "/gold.bmp"), "mine");
        EXPECT_EQ(test::ReadFileText(i.folder + "/beach.bmp"), beach);
        EXPECT_FALSE(FileExists(i.folder + "/notes.bmp"));
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].second.toStdString(),
                  "These files were not imported:\ngold.bmp: the library has a file of that name\nnotes.bmp: "
                  "BMP: not a BMP file");
    }
}

TEST_F(MainWindowFixture, SaveAndReopenAProject) {
    MakeLibrary(2, 2);
    DlgZembra& w = Open();
    Click(kIdAssembleTab);
    Click(kTemplateCheckBoxIds[2]);
    Click(kIdGenerate);
    Click(kIdNextPhoto);
    Click(kIdGenerate);
    Click(kIdOperationTab);
    const std::string project = dir.file("holiday");
    fileAnswers = {QString::fromStdString(project)};
    Click(kIdSaveProject);
    EXPECT_EQ(saveSuffixes, std::vector<QString>{"varnPrj"});
    ASSERT_TRUE(FileExists(project + ".varnPrj"));
    const DeviceBitmap second = w.composition().slotArray()[1].framedBitmap;

    Click(kIdClearSlots);  // clear all
    EXPECT_EQ(w.composition().slotArray()[1].used, 0);
    Click(kIdAssembleTab);
    Click(kTemplateCheckBoxIds[0]);
    fileAnswers = {QString::fromStdString(project + ".varnPrj")};
    Click(kIdOperationTab);
    Click(kIdOpenProject);
    EXPECT_EQ(w.composition().templateId(), 2);
    EXPECT_EQ(w.mode(), kModeOperation);
    ASSERT_EQ(w.composition().slotArray().size(), 4u);
    EXPECT_EQ(w.composition().slotArray()[1].used, 1);
    EXPECT_EQ(w.composition().slotArray()[2].used, 0);
    EXPECT_EQ(w.composition().slotArray()[1].framedBitmap->PixelColor(160, 120),
              second->PixelColor(160, 120));
    window.reset();

    // The same project named on the command line fills the slotList at start.
    app.projectPath = project + ".varnPrj";
    DlgZembra& again = Open();
    EXPECT_EQ(again.composition().templateId(), 2);
    EXPECT_EQ(again.composition().slotArray()[0].used, 1);
    auto* slot = static_cast<PictureControl*>(Control(kSlotControlIdBase + 1));
    ASSERT_TRUE(slot->picture());
    EXPECT_EQ(slot->picture()->Width(), 171u);

    // Free assembly refuses to save, in the program's message box, before any file is asked for;
    // nothing changes, on disk or on the canvas.
    Click(kIdAssembleTab);
    Click(kFreeAssembleCheckBoxId);
    Click(kIdGenerate);
    Click(kIdOperationTab);
    const std::string before = test::ReadFileText(project + ".varnPrj");
    const int items = again.composition().freeItemCount();
    ASSERT_EQ(items, 1);
    const std::vector<QString> captions = dialogCaptions;
    fileAnswers = {QString::fromStdString(dir.file("never")), QString::fromStdString(project + ".varnPrj")};
    {
        test::BoxAnswers boxes({kIdOk});
        Click(kIdSaveProject);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].second, QString(kFreeAssemblySaveMessage));
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialogCaptions, captions);
    EXPECT_EQ(fileAnswers.size(), 2u);
    EXPECT_FALSE(FileExists(dir.file("never.varnPrj")));
    EXPECT_EQ(test::ReadFileText(project + ".varnPrj"), before);
    EXPECT_TRUE(again.composition().freeAssembly());
    EXPECT_EQ(again.composition().freeItemCount(), items);
    EXPECT_EQ(again.mode(), kModeOperation);
}

// The "About" tab's two links open the home page and the help page, each its own.
TEST_F(MainWindowFixture, LinksOpenTheHomeAndHelpPages) {
    MakeLibrary(1, 1);
    Open();
    Click(kIdAboutTab);
    ASSERT_TRUE(addressesOpened.empty());
    Click(kIdHomeLink);
    EXPECT_EQ(addressesOpened, std::vector<QString>{"https://example.org/"});
    Click(kIdHelpLink);
    EXPECT_EQ(addressesOpened, (std::vector<QString>{"https://example.org/", "https://example.org/help/"}));
}

// The normal-mode button in normal mode stays checked and steps to the next photo and frame, both
// shown at once.
TEST_F(MainWindowFixture, NormalModeButtonStepsPhotoAndFrame) {
    MakeLibrary(3, 3);
    DlgZembra& w = Open();
    ASSERT_EQ(w.state().photoIndex(), 0);
    ASSERT_EQ(w.state().frameIndex(), 0);
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        Click(kIdNormalMode);
        EXPECT_TRUE(Checked(kIdNormalMode));
        EXPECT_FALSE(Checked(kIdShootingMode));
        EXPECT_FALSE(w.state().shootingMode);
        const int at = std::min(step, 2);  // the last stays
        EXPECT_EQ(w.state().photoIndex(), at);
        EXPECT_EQ(w.state().frameIndex(), at);
        const std::string& photo = w.state().photoList()[size_t(at)];
        const Rgba photoColour = test::Shade(3 + FileNumber(photo, "/photo"), test::kWindowShades);
        const QImage shownPhoto = Control(kIdPhotoPicture)->grab().toImage();
        EXPECT_EQ(QColor(shownPhoto.pixel(160, 120)), QColor(photoColour.r, photoColour.g, photoColour.b))
            << photo;
        const std::string& frame = w.state().frameList()[size_t(at)];
        const Rgba border = test::Shade(FileNumber(frame, "/frame"), test::kWindowShades);
        const QImage shownFrame = Control(kIdFramePreview)->grab().toImage();
        EXPECT_EQ(QColor(shownFrame.pixel(5, 5)), QColor(border.r, border.g, border.b)) << frame;
    }
}

TEST_F(MainWindowFixture, FirstRunOpensTheHelpPageOnce) {
    MakeLibrary(1, 1);
    registry->Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", " 0 ");
    Open();
    ASSERT_EQ(addressesOpened.size(), 1u);
    EXPECT_EQ(addressesOpened[0], "https://example.org/help/");
    std::string value;
    registry->Read(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", value);
    EXPECT_EQ(value, "1");
    window.reset();
    Open();
    EXPECT_EQ(addressesOpened.size(), 1u);
}

TEST_F(MainWindowFixture, EmptyLibraryGivesNoPicturesAndNothingToStep) {
    test::WriteFileText(settings.frameFolder + "/notes.txt", "x");
    DlgZembra& w = Open();
    EXPECT_EQ(w.state().frameIndex(), 0);
    EXPECT_FALSE(w.state().frameImage().IsValid());
    Click(kIdNextFrame);
    Click(kIdApplyPhotoTab);
    EXPECT_FALSE(Control(kIdFirstThumbnail)->isVisible());
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST_F(MainWindowFixture, AboutBoxShowsTheTitleCentredOnTheWindow) {
    MakeLibrary(1, 1);
    DlgZembra& w = Open();
    Click(kIdAboutTab);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<AboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->size(), QSize(434, 342));
        EXPECT_LE((box->geometry().center() - w.geometry().center()).manhattanLength(), 2);
        auto* title = box->findChild<SkinLabel*>("aboutTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Varn Tessaly Version 4.3.2");
        EXPECT_EQ(title->geometry(), QRect(0, 75, 430, 18));
        const QImage shot = box->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/about-box.png")));
        EXPECT_GT(test::DistinctColours(shot), 50);
        QTest::mouseClick(box->findChild<QWidget*>("okButton"), Qt::LeftButton);
    });
    Click(kIdAbout);
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The framing area of a screenshot shows the frame preview (opacity 255) and the photo through
// its see-through parts, those of the frame's centre colour, both as the window holds them.
void ExpectFramingArea(const QImage& shot, DlgZembra& w) {
    const QImage frame = ToQImage(*w.state().framePreview());
    const QImage photo = ToQImage(*w.state().photoPreview());
    const QRgb key = frame.pixel(frame.width() / 2, frame.height() / 2);
    const ScreenRect p = w.state().photoRect();
    int seenPhoto = 0, seenFrame = 0;
    for (int y = 20; y < 240; y += 25)
        for (int x = 20; x < 320; x += 25) {
            const QPoint at(kFramingArea.left + x, kFramingArea.top + y);
            const bool through = frame.pixel(x, y) == key;
            const QRgb expect = through ? photo.pixel(at.x() - p.left, at.y() - p.top) : frame.pixel(x, y);
            (through ? seenPhoto : seenFrame)++;
            EXPECT_EQ(shot.pixel(at), expect) << x << "," << y;
        }
    // Both show somewhere, or the check proved half of what it says.
    EXPECT_GT(seenFrame, 0);
    EXPECT_GT(seenPhoto, 0);
}

// The checked tab is drawn in the accent colour, the others not.
void ExpectCheckedTab(const QImage& shot, int checkedX) {
    const skin::Palette& c = skin::Colors();
    auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const zembra::TabInfo& tab : zembra::kTabs) {
        const QColor shown = shot.pixelColor(tab.x + 4, zembra::kTabY + zembra::kTabHeight - 3);
        EXPECT_EQ(distance(shown, c.accent) < distance(shown, c.windowBottom), tab.x == checkedX)
            << tab.text << " shows " << shown.name().toStdString();
    }
}

// The window over the library that ships with the program, as a user first sees it.
TEST_F(MainWindowFixture, ScreenshotsWithTheShippedLibrary) {
    const std::string library = std::string(VT_PROGRAM_DIR) + "/Picture Library/";
    settings.frameFolder = library + "Frame";
    settings.photoFolder = library + "Photo";
    settings.frameTranslucency = 255;
    DlgZembra& w = Open();
    ASSERT_GE(w.state().frameList().size(), 10u);
    // A blank spot of the tool panel under the tabs shows the skin's panel colour on every tab.
    const QPoint panel(560, 578);
    QImage shot = Screenshot("main-window-startup.png");
    ExpectFramingArea(shot, w);
    ExpectCheckedTab(shot, zembra::kTabs[0].x);
    EXPECT_EQ(shot.pixelColor(panel), skin::Colors().panel);

    Click(kIdApplyFrameTab);
    w.WaitForThumbnails();
    Click(kIdFirstThumbnail + 2);
    shot = Screenshot("main-window-frames.png");
    EXPECT_EQ(w.state().framePath(), w.state().pages().pagePaths[2]);
    ExpectFramingArea(shot, w);
    ExpectCheckedTab(shot, zembra::kTabs[2].x);
    EXPECT_EQ(shot.pixelColor(panel), skin::Colors().panel);

    // Fill every slot of the first template, a new photo and frame for each picture.
    Click(kIdOperationTab);
    for (int i = 0; i < 13; ++i) {
        Click(kIdGenerate);
        Click(kIdNextPhoto);
        if (i % 2 == 0) Click(kIdNextFrame);
    }
    for (const ComData& slot : w.composition().slotArray()) EXPECT_EQ(slot.used, 1);
    shot = Screenshot("main-window-filled.png");
    for (int i = 0; i < 13; ++i) ExpectShowsItsPicture(shot, kSlotControlIdBase + i);
    ExpectFramingArea(shot, w);
    Click(kIdSettingTab);
    shot = Screenshot("main-window-setting.png");
    ExpectCheckedTab(shot, zembra::kTabs[4].x);
    EXPECT_EQ(shot.pixelColor(panel), skin::Colors().panel);

    // The assembly in the print-photo window over a background of the shipped library.
    Click(kIdOperationTab);
    Click(kIdPrint);
    ASSERT_EQ(printed.size(), 1u);
    OutputServices none;
    DlgPrint print(printed[0], library + "Background", dir.path() + "/", none);
    print.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&print));
    ASSERT_GE(print.photo().backgroundFiles().size(), 3u);
    auto* background = print.control(DlgPrint::kIdFirstBackground + 2);
    QTest::mouseClick(background, Qt::LeftButton, {}, background->rect().center());
    EXPECT_FALSE(print.photo().backgroundPath().empty());
    const QImage sheet = print.grab().toImage();
    ASSERT_TRUE(sheet.save(QString::fromStdString(test::ArtifactsDir() + "/print-photo-assembly.png")));
    EXPECT_GT(test::DistinctColours(sheet), 50);
    // The preview shows the picture to be printed: the slots, and the background in the gaps.
    const QImage output = ToQImage(print.photo().outputImage());
    const QImage assembly = ToQImage(*printed[0]);
    const QPoint origin = print.preview()->mapTo(&print, QPoint(0, 0));
    for (QPoint p : {QPoint(3, 3), QPoint(50, 40), QPoint(180, 140), QPoint(300, 250)})
        EXPECT_EQ(sheet.pixelColor(origin + p), output.pixelColor(p)) << p.x() << "," << p.y();
    EXPECT_NE(output.pixelColor(3, 3), assembly.pixelColor(3, 3)) << "the gap shows the background";
}

}  // namespace
}  // namespace vt
