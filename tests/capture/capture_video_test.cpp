// The capture device on real GStreamer cameras: the test camera (a moving ball at 640 × 480),
// a still picture as a camera, and no camera at all.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "CameraTest.h"
#include "ShotChecks.h"
#include "TestSupport.h"
#include "capture/CaptureVideo.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::CameraChoice;

Rgba Rgb(Rgba c) { return MakeRgb(c.r, c.g, c.b); }
using test::WaitFor;

// Each test gets a visible window and a capture device whose messages are collected in told.
// Members are destroyed in reverse order, so the device goes before the window it shows video in
// and before the vector its callback fills.
struct CaptureTest : ::testing::Test {
    std::vector<std::string> told;
    QWidget window;
    std::unique_ptr<CCaptureVideo> capture;

    void SetUp() override {
        window.resize(320, 240);
        window.show();
        capture = std::make_unique<CCaptureVideo>([this](const std::string& m) { told.push_back(m); });
    }
    // The device already exists when a test makes its CameraChoice, so the choice must be in force
    // when this is called, not when the device is constructed.
    int Start() { return capture->StartPreview(0, &window, window.rect()); }
    // A frame picture: a rim of colour c around a see-through magenta inside.
    static Picture Frame(uint32_t w, uint32_t h, Rgba c) {
        return test::Rimmed(w, h, c, MakeRgb(255, 0, 255));
    }
    Picture Snapshot(const std::string& path) {
        Picture shot;
        // EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a Picture. A failed save or load is recorded and the test goes on.
        EXPECT_EQ(capture->SnapshotToFile(path), 1);
        EXPECT_TRUE(shot.Load(path, kTypeBmp)) << shot.LastError();
        return shot;
    }
};

TEST_F(CaptureTest, CamerasChosenByTheEnvironment) {
    test::TempDir dir;
    // holiday.bmp is never written: a still-picture camera is listed by its file name alone, and a
    // missing file shows only when the preview starts.
    const struct {
        std::string choice;
        std::vector<std::string> names;
    } cases[] = {
        {"test", {"Test Camera"}},
        {"file:" + dir.file("holiday.bmp"), {"holiday.bmp"}},
        {"none", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        CameraChoice choice(c.choice);
        EXPECT_EQ(CCaptureVideo::DeviceNames(), c.names);
        QComboBox list;
        list.addItem("kept");
        // The result is the number of cameras, or -1 for none. Names go after what the list
        // already holds: with "test" the count rises from 1 to 2 and the name stands at index 1.
        EXPECT_EQ(capture->ListDevices(&list), c.names.empty() ? -1 : int(c.names.size()));
        ASSERT_EQ(list.count(), int(c.names.size()) + 1) << "nothing added without a camera";
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(list.itemText(int(i) + 1).toStdString(), c.names[i]);
        // Without a list to fill the answer is -1, even when there are cameras.
        EXPECT_EQ(capture->ListDevices(nullptr), -1);
    }
}

TEST_F(CaptureTest, TestCameraPreviewsLiveVideo) {
    CameraChoice choice("test");
    ASSERT_EQ(Start(), kPreviewStarted);
    EXPECT_TRUE(told.empty());
    int w = 0, h = 0;
    ASSERT_TRUE(capture->GetNativeSize(w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    VideoView* view = capture->renderer();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), window.rect()) << "the video fills the destination";
    // Waits for painted frames, not just a successful start, so that the first grab holds video.
    ASSERT_TRUE(WaitFor([&] { return view->paintedFrames() > 2; }));
    const QImage first = window.grab().toImage();
    // qWait keeps the event loop running, so new frames are painted during the pause; a plain
    // sleep would block them.
    QTest::qWait(300);
    const QImage later = window.grab().toImage();
    EXPECT_NE(first, later) << "the ball moves";
    EXPECT_TRUE(first.save(QString::fromStdString(test::ArtifactsDir() + "/capture_preview.png")));
    // The test camera's picture fills the window: a white ball on black.
    EXPECT_GT(test::ShareOf(first, first.rect(), Qt::black, 8), 0.9);
    // The ball is small: in a window of 320 × 240, 76,800 pixels, a share of 0.002 is about 154
    // pixels.
    EXPECT_GT(test::ShareOf(first, first.rect(), Qt::white, 8), 0.002);

    // Stopped, the graph stays built; running again brings pictures back.
    capture->StopGraph();
    EXPECT_FALSE(capture->IsRunning());
    EXPECT_TRUE(capture->IsBuilt());
    capture->RunGraph();
    EXPECT_TRUE(capture->IsRunning());
    // Counted from here, so frames painted before the stop cannot satisfy the wait.
    const int painted = view->paintedFrames();
    EXPECT_TRUE(WaitFor([&] { return view->paintedFrames() > painted + 2; }));
}

TEST_F(CaptureTest, OverlayGeometryAndAlpha) {
    CameraChoice choice("test");
    ASSERT_EQ(Start(), kPreviewStarted);
    // The overlay's place is kept as fractions of the 640 × 480 video, against its bottom right
    // corner: a width of 320 gives left = 1 - 320/640 = 0.5, although the rectangle passed in
    // starts at 0, 0.
    const struct {
        uint32_t w, h;
        float left, top;
    } cases[] = {{640, 480, 0.0f, 0.0f}, {320, 240, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        capture->SetOverlayKey(0x00FF00FF);
        capture->ShowOverlay(Frame(c.w, c.h, MakeRgb(200, 10, 10)), ScreenRect{0, 0, int(c.w), int(c.h)});
        const OverlayParams o = capture->overlay();
        EXPECT_FLOAT_EQ(o.left, c.left);
        EXPECT_FLOAT_EQ(o.top, c.top);
        EXPECT_FLOAT_EQ(o.right, 1.0f);
        EXPECT_FLOAT_EQ(o.bottom, 1.0f);
        EXPECT_FLOAT_EQ(o.alpha, 0.0f) << "invisible until given an alpha";
        EXPECT_EQ(o.colorKey, 0x00FF00FFu);
    }
    // Opacity is given in tenths: 10 is fully opaque, 1.0.
    capture->SetOverlayAlpha(10);
    EXPECT_FLOAT_EQ(capture->overlay().alpha, 1.0f);
    // An opacity of 0 to 255 brought to tenths in whole numbers: 128 * 10 / 255 = 1280 / 255 = 5,
    // hence 0.5.
    capture->SetOverlayAlpha(128 * 10 / 255);
    EXPECT_FLOAT_EQ(capture->overlay().alpha, 0.5f);
    capture->HideOverlay();
    EXPECT_FLOAT_EQ(capture->overlay().alpha, 0.0f);
}

TEST_F(CaptureTest, SnapshotHoldsTheVideoWithTheOverlay) {
    test::TempDir dir;
    CameraChoice choice("test");
    ASSERT_EQ(Start(), kPreviewStarted);
    capture->SetOverlayKey(0x00FF00FF);
    const Rgba rim = MakeRgb(200, 10, 10);
    capture->ShowOverlay(Frame(640, 480, rim), ScreenRect{0, 0, 640, 480});
    capture->SetOverlayAlpha(10);

    const std::string path = dir.file("cap.bmp");
    const Picture shot = Snapshot(path);
    ASSERT_EQ(shot.Width(), 640u);
    ASSERT_EQ(shot.Height(), 480u);
    const std::vector<uint8_t> file = test::ReadFileBytes(path);
    // Guards the reads below, which index into the first 54 bytes without a check.
    ASSERT_GE(file.size(), 54u);
    // Reads four bytes with the lowest first, the byte order of bitmap headers.
    const auto field = [&](size_t at) {
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
               uint32_t(file[at + 3]) << 24;
    };
    EXPECT_EQ(field(10), 54u) << "pixel offset";
    // A row of 640 × 3 = 1920 bytes is already a multiple of 4, so no padding is added: 54 +
    // 921,600 = 921,654.
    EXPECT_EQ(field(2), 54u + 640u * 3u * 480u) << "file size";
    EXPECT_EQ(field(14), 40u) << "header size";
    // The rim is the overlay's; the see-through inside shows the video (the test pattern's black
    // background with the ball), never the key colour.
    EXPECT_EQ(Rgb(shot.PixelColor(5, 5)), rim);
    // The opposite corner as well: the overlay must cover the whole picture, not only its top
    // left.
    EXPECT_EQ(Rgb(shot.PixelColor(635, 475)), rim);
    for (uint32_t y = 100; y < 380; y += 20)
        for (uint32_t x = 100; x < 540; x += 20) ASSERT_NE(Rgb(shot.PixelColor(x, y)), MakeRgb(255, 0, 255));

    // Half as opaque: the rim is mixed half into the video's black.
    capture->SetOverlayAlpha(5);
    // Saves over the first snapshot; shot and file were read before and keep the old content.
    const Rgba half = Snapshot(path).PixelColor(5, 5);
    // Half of the rim's 200 over black is 100, and half of its blue 10 is 5; the tolerance of 2
    // leaves room for rounding.
    EXPECT_NEAR(half.r, 100, 2);
    EXPECT_NEAR(half.b, 5, 2);
}

TEST_F(CaptureTest, StillPictureCameraShowsThePicture) {
    test::TempDir dir;
    const Picture photo = test::PhotoLike(320, 240);
    ASSERT_TRUE(Picture(photo).Save(dir.file("still.bmp"), kTypeBmp));
    CameraChoice choice("file:" + dir.file("still.bmp"));
    ASSERT_EQ(Start(), kPreviewStarted);
    int w = 0, h = 0;
    ASSERT_TRUE(capture->GetNativeSize(w, h));
    // The size comes from the picture, not from the 640 × 480 of the test camera.
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    const Picture shot = Snapshot(dir.file("cap.bmp"));
    // No tolerance: the way from still picture to video to snapshot must not change a single
    // channel, and no overlay is mixed in.
    EXPECT_EQ(test::MaxChannelDifference(test::PictureRgba(shot), test::PictureRgba(photo)), 0);
}

TEST_F(CaptureTest, NoCameraOrNoSuchCameraIsAFailedStart) {
    test::TempDir dir;
    {
        CameraChoice choice("none");
        EXPECT_EQ(Start(), kPreviewNoDevice);
    }
    {
        CameraChoice choice("test");
        // The test choice offers one camera, so 0 is the only valid index; one past the end and a
        // negative one are both refused as no device.
        EXPECT_EQ(capture->StartPreview(1, &window, window.rect()), kPreviewNoDevice);
        EXPECT_EQ(capture->StartPreview(-1, &window, window.rect()), kPreviewNoDevice);
    }
    {
        CameraChoice choice("file:" + dir.file("missing.bmp"));
        EXPECT_EQ(Start(), kPreviewNoDevice);
    }
    // None of the failed starts leaves a renderer behind, so there is no picture to save and the
    // snapshot returns 0.
    EXPECT_EQ(capture->renderer(), nullptr);
    EXPECT_EQ(capture->SnapshotToFile(dir.file("none.bmp")), 0);
    EXPECT_FALSE(test::ReadFileBytes(dir.file("none.bmp")).size() > 0);
}

TEST_F(CaptureTest, MissingElementIsAFailedStartWithItsMessage) {
    CameraChoice choice("test");
    // The registry is shared by the whole process: an element taken out is missing for every later
    // pipeline until it is put back.
    GstRegistry* registry = gst_registry_get();
    // The result tells which stage failed. A missing source counts as having no camera and gives
    // no message; the other two give their own.
    const struct {
        const char* element;
        int result;
        const char* message;
    } cases[] = {{"videotestsrc", kPreviewNoDevice, nullptr},
                 {"videoconvert", kPreviewNoGrabber, kNoGrabberMessage},
                 {"appsink", kPreviewNoGraph, kBuildGraphMessage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        told.clear();
        GstPluginFeature* feature = gst_registry_lookup_feature(registry, c.element);
        ASSERT_NE(feature, nullptr);
        // The reference returned by the lookup keeps the feature alive while it is out of the
        // registry, so the same object can be added again.
        gst_registry_remove_feature(registry, feature);
        // EXPECT, so that a wrong result still reaches the line that puts the element back.
        EXPECT_EQ(Start(), c.result);
        gst_registry_add_feature(registry, feature);
        EXPECT_EQ(told, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_FALSE(capture->IsBuilt()) << "no half-built graph is left to run";
    }
    EXPECT_EQ(Start(), kPreviewStarted) << "the elements are back";
}

TEST_F(CaptureTest, CameraThatGoesAwayStopsThePreviewAndSaysSo) {
    CameraChoice choice("test");
    ASSERT_EQ(Start(), kPreviewStarted);
    std::vector<std::string> lost;
    capture->onDeviceLost = [&](const std::string& why) { lost.push_back(why); };
    // What a camera's source reports when its device is pulled out.
    GST_ELEMENT_ERROR(capture->sourceElement(), RESOURCE, READ, ("Could not read from resource."),
                      ("device gone"));
    // The error is posted as a message on the pipeline's bus; the device hears of it while this
    // wait runs the event loop.
    ASSERT_TRUE(WaitFor([&] { return !lost.empty(); }));
    // Reported once, with the message text only; the debug text "device gone" is not passed on.
    EXPECT_EQ(lost, std::vector<std::string>{"Could not read from resource."});
    EXPECT_FALSE(capture->IsRunning());
    test::TempDir dir;
    // The last picture is still there to be saved; the program goes on.
    EXPECT_EQ(capture->SnapshotToFile(dir.file("after.bmp")), 1);
    EXPECT_EQ(Start(), kPreviewStarted) << "a new start works again";
}

}  // namespace
}  // namespace vt
