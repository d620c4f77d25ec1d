// The main window in shooting mode, on the test camera (a moving ball, 640 × 480) or without any.

#include <gst/gst.h>

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

#include "MainWindowFixture.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "capture/CameraTest.h"
#include "capture/CaptureVideo.h"
#include "main/ShootingMode.h"
#include "main/ZembraControls.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

using namespace zembra;
using test::BoxAnswers;
using test::WaitFor;

// The first frame's rim (30, 220, 60) at half strength over black.
const QColor kRimOverBlack(15, 110, 30);

// How many of the rectangle's four corners (4 pixels in) show the colour, give or take 2 a channel.
// The moving ball covers one corner at most.
int CornersShowing(const QImage& shot, QRect r, QColor c) {
    int n = 0;
    for (QPoint p : {r.topLeft() + QPoint(4, 4), r.topRight() + QPoint(-4, 4), r.bottomLeft() + QPoint(4, -4),
                     r.bottomRight() + QPoint(-4, -4)}) {
        const QColor s = shot.pixelColor(p);
        n += std::abs(s.red() - c.red()) <= 2 && std::abs(s.green() - c.green()) <= 2 &&
             std::abs(s.blue() - c.blue()) <= 2;
    }
    return n;
}

class Shooting : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        MakeLibrary(3, 2);
        settings.frameTranslucency = 128;
        Setting("Capture_delay", 0);
    }
    // Settings are read from the file when the window shows.
    void Setting(const char* key, int value) { WriteIniInt(settings.settingsFile, "Setting", key, value); }
    void TearDown() override {
        window.reset();
        camera.reset();
    }

    // Opens the window with the cameras chosen; it enters shooting mode by itself when it can.
    DlgZembra& OpenWithCamera(const std::string& choice) {
        camera.reset();
        camera = std::make_unique<test::CameraChoice>(choice);
        ZembraServices services = Services();
        services.camera = [] { return std::make_unique<CCaptureVideo>(); };
        WriteFolders();
        window = std::make_unique<DlgZembra>(app, settings, *registry, std::move(services));
        window->move(40, 40);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    DlgZembra& OpenShooting() {
        OpenWithCamera("test");
        EXPECT_TRUE(WaitFor([&] { return window->state().shootingMode; }));
        EXPECT_TRUE(WaitFor([&] { return window->capture()->renderer()->paintedFrames() > 0; }));
        return *window;
    }
    QImage LiveArea() { return window->grab(QRect(29, 59, 320, 240)).toImage(); }
    const ComData& Slot(int i) { return window->composition().slotArray()[size_t(i)]; }
    // What the countdown label showed each time it was painted.
    QStringList WatchCountdown() {
        auto shown = std::make_shared<QStringList>();
        countdownShown_ = shown;
        struct Filter : QObject {
            std::shared_ptr<QStringList> shown;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint) {
                    const QString t = static_cast<SkinLabel*>(o)->text();
                    if (shown->isEmpty() || shown->back() != t) *shown << t;
                }
                return false;
            }
        };
        auto* f = new Filter;
        f->shown = shown;
        f->setParent(Control(kIdCountdown));
        Control(kIdCountdown)->installEventFilter(f);
        return {};
    }
    QStringList CountdownShown() const { return countdownShown_ ? *countdownShown_ : QStringList(); }

    std::unique_ptr<test::CameraChoice> camera;

private:
    std::shared_ptr<QStringList> countdownShown_;
};

TEST_F(Shooting, WithoutCameraTheWindowAsksAndStaysInNormalMode) {
    for (int answer : {kIdNo, kIdYes}) {
        SCOPED_TRACE(answer);
        BoxAnswers boxes({answer, kIdOk});
        OpenWithCamera("none");
        const size_t expected = answer == kIdYes ? 2 : 1;
        ASSERT_TRUE(WaitFor([&] { return boxes.asked.size() == expected; }));
        EXPECT_EQ(boxes.asked[0], std::make_pair(QString("Tip"), QString(kNoCameraQuestion)));
        if (answer == kIdYes) {
            EXPECT_EQ(boxes.asked[1].second, QString(kNoCameraMessage));
        }
        QTest::qWait(20);
        EXPECT_EQ(boxes.asked.size(), expected);
        EXPECT_FALSE(window->state().shootingMode);
        EXPECT_FALSE(Checked(kIdShootingMode));
        EXPECT_TRUE(Checked(kIdNormalMode));
        EXPECT_TRUE(Control(kIdPhotoPicture)->isVisible());
        EXPECT_FALSE(window->deviceOpen());
        window.reset();
    }
}

TEST_F(Shooting, TheCameraQuestionCanBeToldNotToAskAgain) {
    {
        BoxAnswers boxes({kIdNo});
        boxes.tick = true;
        OpenWithCamera("none");
        ASSERT_TRUE(WaitFor([&] { return boxes.asked.size() == 1u; }));
        EXPECT_EQ(boxes.asked[0].second, QString(kNoCameraQuestion));
    }
    std::string stored;
    EXPECT_TRUE(registry->Read(RegistryRoot::LocalMachine, kRegistryKey, kNoCameraDontAskValue, stored));
    EXPECT_EQ(stored, "1");
    window.reset();

    // The next start asks nothing and stays in normal mode; the check box looks for a camera
    // again without the question, and says when there is none.
    BoxAnswers boxes({kIdOk});
    OpenWithCamera("none");
    QTest::qWait(100);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(Checked(kIdNormalMode));
    Click(kIdShootingMode);
    ASSERT_TRUE(WaitFor([&] { return boxes.asked.size() == 1u; }));
    EXPECT_EQ(boxes.asked[0].second, QString(kNoCameraMessage));
    EXPECT_FALSE(window->state().shootingMode);
    EXPECT_FALSE(Checked(kIdShootingMode));
}

TEST_F(Shooting, TestCameraShowsLiveVideoWithTheFrameOverIt) {
    OpenShooting();
    EXPECT_TRUE(Checked(kIdShootingMode));
    EXPECT_FALSE(Checked(kIdNormalMode));
    EXPECT_TRUE(window->deviceOpen());
    EXPECT_TRUE(Control(kIdLivePicture)->isVisible());
    for (int id : {kIdPhotoPicture, kIdFramePreview, kIdBackgroundHolder})
        EXPECT_FALSE(Control(id)->isVisible()) << id;
    auto* list = static_cast<QComboBox*>(Control(kIdCameraList));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), QString(kTestCameraName));
    EXPECT_FALSE(list->isVisible());

    // The first frame lies over the whole video, keyed by its centre, at translucency 128 → 5.
    const OverlayParams o = window->capture()->overlay();
    EXPECT_TRUE(o.present);
    EXPECT_FLOAT_EQ(o.left, 0.0f);
    EXPECT_FLOAT_EQ(o.top, 0.0f);
    EXPECT_FLOAT_EQ(o.alpha, 0.5f);
    EXPECT_EQ(o.colorKey, 0x00FF00FFu);

    const QImage first = LiveArea();
    QTest::qWait(300);
    EXPECT_NE(LiveArea(), first) << "the live picture moves";
    // On screen: the frame's rim (30, 220, 60) at half strength over the camera's black, and its
    // see-through middle shows the camera's picture alone, black or the white ball, never mixed.
    const QImage shot = Screenshot("shooting_mode.png");
    EXPECT_GE(CornersShowing(shot, ToQRect(kFramingArea), kRimOverBlack), 3);
    const QColor middle = shot.pixelColor(kFramingArea.left + 160, kFramingArea.top + 120);
    EXPECT_LE(std::max({middle.red(), middle.green(), middle.blue()}) -
                  std::min({middle.red(), middle.green(), middle.blue()}),
              4)
        << middle.name().toStdString();
}

TEST_F(Shooting, FrameStepsAndFrameFilesChangeTheOverlay) {
    OpenShooting();
    Click(kIdNextFrame);
    EXPECT_EQ(window->state().frameIndex(), 1);
    EXPECT_FLOAT_EQ(window->capture()->overlay().alpha, 0.5f) << "translucency rule after a step";
    // A frame file opened by the button stays at alpha 9, keyed by its own centre.
    test::WriteFrame(dir.file("green.bmp"), MakeRgb(0, 200, 0));
    test::WriteSolid(dir.file("plain.bmp"), MakeRgb(10, 20, 30));
    fileAnswers.push_back(QString::fromStdString(dir.file("plain.bmp")));
    Click(kIdOpenFrame);
    EXPECT_FLOAT_EQ(window->capture()->overlay().alpha, 0.9f);
    EXPECT_EQ(window->capture()->overlay().colorKey, 0x001E140Au);
    // A thumbnail of the frame page follows the translucency rule again.
    Click(kTabs[2].id);
    window->WaitForThumbnails();
    Click(kIdFirstThumbnail);
    EXPECT_EQ(window->capture()->overlay().colorKey, 0x00FF00FFu);
    EXPECT_FLOAT_EQ(window->capture()->overlay().alpha, 0.5f);
}

TEST_F(Shooting, ShotWithoutDelayFillsTheNextSlot) {
    OpenShooting();
    Click(kIdGenerate);
    ASSERT_EQ(Slot(0).used, 1);
    EXPECT_EQ(Slot(1).used, 0);
    EXPECT_FALSE(window->shotInProgress());
    const std::string path = window->lastShotPath();
    EXPECT_TRUE(QString::fromStdString(path).contains(
        QRegularExpression("^" + QRegularExpression::escape(QString::fromStdString(settings.tempFolder)) +
                           "cap_\\d{12}\\.bmp$")))
        << path;
    ASSERT_TRUE(FileExists(path));
    Picture file;
    ASSERT_TRUE(file.Load(path, kTypeBmp));
    EXPECT_EQ(file.Width(), 640u) << "the camera's own size";
    // The slot holds the shot brought to 320 × 240, frame and all, filling the framed picture.
    Picture shot;
    ASSERT_TRUE(ReadShot(path, shot));
    const DeviceBitmap& framed = Slot(0).framedBitmap;
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->Width(), 320u);
    EXPECT_EQ(framed->Height(), 240u);
    EXPECT_LE(test::MaxChannelDifference(test::PictureRgba(*framed), test::PictureRgba(shot), true), 1);
    // The frame's rim (overlay at half opacity) is in the shot.
    const Rgba rim = framed->PixelColor(4, 4);
    EXPECT_NE(MakeRgb(rim.r, rim.g, rim.b), MakeRgb(0, 0, 0));
    // On screen the slot shows that picture, the rim in its corners.
    const QImage sheet = Screenshot("shot_in_slot.png");
    ExpectShowsItsPicture(sheet, kSlotControlIdBase);
    QWidget* slot = Control(kSlotControlIdBase);
    EXPECT_GE(
        CornersShowing(sheet, QRect(slot->mapTo(window.get(), QPoint(0, 0)), slot->size()), kRimOverBlack),
        3);

    // The "Operation" tab's Shoot button shoots too.
    Click(kIdShoot);
    EXPECT_EQ(Slot(1).used, 1);
}

TEST_F(Shooting, CountdownCountsAndTakesOneShotPerPress) {
    Setting("Capture_delay", 2);
    OpenShooting();
    WatchCountdown();
    QElapsedTimer clock;
    bool answeredMeanwhile = false;
    QTimer::singleShot(500, [&] { Click(kIdGenerate); });  // a second press during the count
    QTimer::singleShot(800, [&] {
        Click(kTabs[4].id);  // the window answers while it counts
        answeredMeanwhile = window->mode() == kModeSetting;
    });
    clock.start();
    Click(kIdGenerate);
    const qint64 took = clock.elapsed();
    EXPECT_GE(took, 2000);
    EXPECT_LT(took, 3500);
    EXPECT_EQ(CountdownShown(), QStringList({"remain 2 seconds", "remain 1 seconds", "remain 0 seconds"}));
    EXPECT_FALSE(Control(kIdCountdown)->isVisible());
    EXPECT_TRUE(answeredMeanwhile);
    QTest::qWait(50);
    EXPECT_EQ(Slot(0).used, 1);
    EXPECT_EQ(Slot(1).used, 0) << "two presses during one count take one shot";
}

TEST_F(Shooting, AutoNextStepsTheFrameOverTheLivePicture) {
    settings.frameAutoNext = 1;  // read at start-up only
    OpenShooting();
    ASSERT_EQ(window->state().frameIndex(), 0);
    window->capture()->SetOverlayAlpha(9);
    Click(kIdGenerate);
    EXPECT_EQ(Slot(0).used, 1);
    EXPECT_EQ(window->state().frameIndex(), 1);
    EXPECT_EQ(window->state().framePath(), window->state().frameList()[1]);
    EXPECT_FLOAT_EQ(window->capture()->overlay().alpha, 0.5f);
}

TEST_F(Shooting, LeavingKeepsTheDeviceOpenAndShootingAsksForTheMode) {
    OpenShooting();
    Click(kIdNormalMode);
    EXPECT_FALSE(window->state().shootingMode);
    EXPECT_TRUE(Control(kIdPhotoPicture)->isVisible());
    EXPECT_FALSE(Control(kIdLivePicture)->isVisible());
    EXPECT_FALSE(window->capture()->IsRunning());
    EXPECT_TRUE(window->capture()->IsBuilt()) << "the device stays open";
    EXPECT_TRUE(window->deviceOpen());
    {
        BoxAnswers boxes({kIdOk});
        Click(kIdShoot);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].second, QString(kNotShootingMessage));
    }
    EXPECT_EQ(Slot(0).used, 0);
    Click(kIdShootingMode);
    EXPECT_TRUE(window->state().shootingMode);
    EXPECT_TRUE(window->capture()->IsRunning()) << "resumed, not built again";
}

// Coming back to shooting mode lays the frame of now over the live picture: a frame chosen in
// normal mode is the one burnt into the next shot, the one its slot records.
TEST_F(Shooting, ComingBackLaysTheCurrentFrameOverTheLivePicture) {
    OpenShooting();
    ASSERT_EQ(window->state().frameIndex(), 0);
    Click(kIdNormalMode);  // steps to the next frame
    if (window->state().frameIndex() == 0) Click(kIdNextFrame);
    Click(kIdShootingMode);
    const int frame = window->state().frameIndex();
    ASSERT_NE(frame, 0);
    ASSERT_TRUE(window->capture()->IsRunning());
    EXPECT_FLOAT_EQ(window->capture()->overlay().alpha, 0.5f);
    const int painted = window->capture()->renderer()->paintedFrames();
    ASSERT_TRUE(WaitFor([&] { return window->capture()->renderer()->paintedFrames() > painted + 1; }));
    Click(kIdGenerate);
    ASSERT_EQ(Slot(0).used, 1);
    // The frame of now's rim at half strength over the camera's black.
    Picture current;
    ASSERT_TRUE(current.Load(window->state().frameList()[size_t(frame)]));
    const Rgba rimColour = current.PixelColor(2, 2), second = MakeRgb(rimColour.r, rimColour.g, rimColour.b);
    ASSERT_NE(second, test::Shade(0, test::kWindowShades));
    const Rgba rim = Slot(0).framedBitmap->PixelColor(4, 4);
    EXPECT_LE(std::abs(rim.r - second.r / 2), 2) << int(rim.r) << "," << int(rim.g) << "," << int(rim.b);
    EXPECT_LE(std::abs(rim.g - second.g / 2), 2);
    EXPECT_LE(std::abs(rim.b - second.b / 2), 2);
    ASSERT_TRUE(Slot(0).frameBitmap);
    const Rgba recorded = Slot(0).frameBitmap->PixelColor(2, 2);
    EXPECT_EQ(MakeRgb(recorded.r, recorded.g, recorded.b), second) << "the slot records the frame of now";
}

TEST_F(Shooting, SnapshotThatNeverArrivesIsToldAndClearsTheShot) {
    OpenShooting();
    // A temporary folder that has gone: the snapshot cannot be written.
    settings.tempFolder = dir.path() + "/gone/";
    BoxAnswers boxes({kIdOk});
    Click(kIdGenerate);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].second, QString(kShotMissingMessage));
    EXPECT_FALSE(window->shotInProgress());
    EXPECT_EQ(Slot(0).used, 0);
    settings.tempFolder = dir.path() + "/tmp/";
    Click(kIdGenerate);
    EXPECT_EQ(Slot(0).used, 1) << "the next shot works";
}

TEST_F(Shooting, CameraThatGoesAwayIsToldAndTheProgramGoesOn) {
    OpenShooting();
    {
        BoxAnswers boxes({kIdOk});
        GST_ELEMENT_ERROR(window->capture()->sourceElement(), RESOURCE, READ,
                          ("Could not read from resource."), ("device gone"));
        ASSERT_TRUE(WaitFor([&] { return !boxes.asked.empty(); }));
        EXPECT_EQ(boxes.asked[0].second, QString(kCameraLostMessage) + "Could not read from resource.");
    }
    EXPECT_FALSE(window->state().shootingMode);
    EXPECT_TRUE(Checked(kIdNormalMode));
    EXPECT_TRUE(Control(kIdPhotoPicture)->isVisible());
    // The program still works, and entering again finds the camera anew.
    Click(kIdGenerate);
    EXPECT_EQ(Slot(0).used, 1);
    BoxAnswers again({kIdYes});
    Click(kIdShootingMode);
    ASSERT_EQ(again.asked.size(), 1u);
    EXPECT_EQ(again.asked[0].second, QString(kNoCameraQuestion));
    EXPECT_TRUE(window->state().shootingMode);
    EXPECT_TRUE(window->capture()->IsRunning());
}

TEST_F(Shooting, StartThatFailedIsTriedAgainOnTheNextEntry) {
    // A still-picture camera whose picture is not there yet cannot be opened.
    const std::string still = dir.file("still.bmp");
    OpenWithCamera("file:" + still);
    ASSERT_TRUE(WaitFor([&] { return window->state().shootingMode; }));
    EXPECT_TRUE(window->deviceOpen());
    EXPECT_FALSE(window->capture()->IsBuilt());
    test::WriteSolid(still, MakeRgb(40, 90, 160), 320, 240);
    Click(kIdNormalMode);
    Click(kIdShootingMode);
    EXPECT_TRUE(window->capture()->IsRunning());
    Click(kIdGenerate);
    ASSERT_EQ(Slot(0).used, 1);
    // The still picture with the first frame's rim at half opacity over it.
    const Rgba centre = Slot(0).framedBitmap->PixelColor(160, 120);
    EXPECT_EQ(MakeRgb(centre.r, centre.g, centre.b), MakeRgb(40, 90, 160));
}

}  // namespace
}  // namespace vt
