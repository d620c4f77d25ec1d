// The windows on a screen of twice the pixels (QT_SCALE_FACTOR=2, set here before the application
// object exists): the framing area, the slots, the thumbnails and the editor's preview show as
// many pixels as the screen has, not their 1× pictures enlarged. The 1× screenshot to compare with
// comes from this program started again at a scale of 1.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "editor/DlgFilter.h"
#include "main/MainWindowFixture.h"
#include "main/SharpPictures.h"
#include "main/ZembraControls.h"

namespace {

// Before main(): Qt reads the scale when the application object is made.
const bool kScaled = [] {
    const char* scale = std::getenv("VT_SHARP_SCALE");
    setenv("QT_SCALE_FACTOR", scale ? scale : "2", 1);
    return true;
}();

}  // namespace

namespace vt {
namespace {

using namespace zembra;

// How many columns of area differ from the column left of them, plus the first: a picture
// enlarged two times by repeating pixels has at most half its width.
int DistinctColumns(const QImage& image, const QRect& area) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int distinct = 1;
    for (int x = area.left() + 1; x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (rgb.pixel(x, y) != rgb.pixel(x - 1, y)) {
                ++distinct;
                break;
            }
    return distinct;
}

// The mean difference of the channels of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size()) return 255;
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

// The mean second difference across columns: what a picture has at its finest scale. A smooth
// enlargement of a picture of half the pixels has well under half of that picture's.
double Finest(const QImage& image) {
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < g.height(); ++y) {
        const uchar* row = g.constScanLine(y);
        for (int x = 1; x + 1 < g.width(); ++x) sum += std::abs(2 * row[x] - row[x - 1] - row[x + 1]);
    }
    return sum / std::max(1, g.height() * (g.width() - 2));
}

// The view has the detail of its device pixels: a picture of half the pixels drawn enlarged
// smoothly keeps less than half of its own finest detail, the view's own has more.
bool HasFineDetail(const QImage& image) {
    const QImage half = image.scaled(image.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Finest(image) > 0.55 * Finest(half);
}

QImage Enlarged(const QImage& image, double by) {
    return image.scaled((QSizeF(image.size()) * by).toSize(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage Grab(QWidget* widget) {
    QImage shot = widget->grab().toImage();
    shot.setDevicePixelRatio(1);
    return shot;
}

void Save(const QImage& image, const std::string& name) {
    EXPECT_TRUE(image.save(QString::fromStdString(test::ArtifactsDir() + "/" + name))) << name;
}

struct SharpWindow : test::MainWindowFixture {
    const std::string library = std::string(VT_PROGRAM_DIR) + "/Picture Library/";

    // The main window over the shipped library, as painted once the sharp pictures are in.
    DlgZembra& OpenShipped() {
        settings.frameFolder = library + "Frame";
        settings.photoFolder = library + "Photo";
        settings.frameTranslucency = 255;
        DlgZembra& w = Open();
        Settle();
        return w;
    }
    void Settle() {
        window->grab();  // a paint: what waits for the first one starts
        QCoreApplication::processEvents();
        WaitForSharpPictures();
        QCoreApplication::processEvents();
    }
    // The framing area in a screenshot at ratio, without the tracker's lines at its edges.
    static QRect FramingArea(double ratio) {
        const QRect logical = ToQRect(kFramingArea).adjusted(8, 8, -8, -8);
        return QRect((QPointF(logical.topLeft()) * ratio).toPoint(),
                     (QSizeF(logical.size()) * ratio).toSize());
    }
};

// Started again at a scale of 1 by the test below: only saves its screenshot.
TEST_F(SharpWindow, FramingAreaAtScaleOne) {
    const char* out = std::getenv("VT_SHARP_SHOT");
    if (!out) GTEST_SKIP() << "run by FramingAreaHasTheScreensPixels";
    OpenShipped();
    ASSERT_EQ(window->devicePixelRatioF(), 1.0);
    ASSERT_TRUE(Grab(window.get()).save(out));
}

TEST_F(SharpWindow, FramingAreaHasTheScreensPixels) {
    DlgZembra& w = OpenShipped();
    ASSERT_EQ(w.devicePixelRatioF(), 2.0);
    const QImage sharp = Grab(&w);
    ASSERT_EQ(sharp.size(), QSize(2 * DlgZembra::kWidth, 2 * DlgZembra::kHeight));
    Save(sharp, "sharp-main-window-2x.png");

    const std::string onePath = dir.path() + "/one.png";
    setenv("VT_SHARP_SCALE", "1", 1);
    setenv("VT_SHARP_SHOT", onePath.c_str(), 1);
    const int code = test::RunProgram({std::filesystem::read_symlink("/proc/self/exe").string(),
                                       "--gtest_filter=SharpWindow.FramingAreaAtScaleOne"});
    unsetenv("VT_SHARP_SCALE");
    unsetenv("VT_SHARP_SHOT");
    ASSERT_EQ(code, 0);
    QImage one;
    ASSERT_TRUE(one.load(QString::fromStdString(onePath)));
    ASSERT_EQ(one.size(), QSize(DlgZembra::kWidth, DlgZembra::kHeight));
    Save(one, "sharp-main-window-1x.png");

    const QRect area = FramingArea(2);
    const int enlarged = DistinctColumns(Enlarged(one, 2), area);
    const int shown = DistinctColumns(sharp, area);
    EXPECT_LE(enlarged, 320);
    EXPECT_GT(shown, enlarged * 3 / 2) << "the photo and frame are their 1x pictures enlarged";
    EXPECT_GT(shown, 320) << "no more columns of detail than the 1x framing area";
    std::printf("distinct columns of the framing area: %d at 2x, %d in the 1x enlarged\n", shown, enlarged);
    // The same photo and frame in the same place, only finer.
    const QImage reduced =
        sharp.copy(area).scaled(area.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(reduced, one.copy(FramingArea(1))), 10);
}

TEST_F(SharpWindow, SlotsShowTheirRecipesAtTheScreensPixels) {
    DlgZembra& w = OpenShipped();
    Click(kIdGenerate);
    Click(kIdNextPhoto);
    Click(kIdGenerate);
    Settle();
    const auto& list = w.composition().slotArray();
    ASSERT_TRUE(list[0].used && list[0].recipe && list[1].used);
    Save(Grab(&w), "sharp-main-window-slots-2x.png");
    for (int slot : {0, 1}) {
        auto* control = static_cast<PictureControl*>(Control(kSlotControlIdBase + slot));
        const QImage shown = Grab(control);
        ASSERT_EQ(shown.size(), control->size() * 2);
        const QImage picture = ToQImage(*control->picture());
        const QRect all(QPoint(0, 0), shown.size());
        EXPECT_GT(DistinctColumns(shown, all), DistinctColumns(Enlarged(picture, 2), all) * 3 / 2) << slot;
        const QImage reduced = shown.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(MeanDifference(reduced, picture), 12) << slot;
    }
    // Undone and redone, the slot shows its sharp picture again at once.
    w.UndoStep(false);
    w.UndoStep(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(SharpPending(), 0);
    auto* first = static_cast<PictureControl*>(Control(kSlotControlIdBase));
    EXPECT_GT(DistinctColumns(Grab(first), QRect(QPoint(0, 0), first->size() * 2)), first->width() * 3 / 2);
}

TEST_F(SharpWindow, ThumbnailsHaveTheScreensPixels) {
    DlgZembra& w = OpenShipped();
    for (int tab : {kIdApplyPhotoTab, kIdApplyFrameTab}) {
        Click(tab);
        w.WaitForThumbnails();
        QWidget* thumb = Control(kIdFirstThumbnail);
        const QImage shown = Grab(thumb);
        ASSERT_EQ(shown.size(), thumb->size() * 2);
        Save(shown,
             tab == kIdApplyPhotoTab ? "sharp-photo-thumbnail-2x.png" : "sharp-frame-thumbnail-2x.png");
        // The button draws its pictures smoothly: a 1x one enlarged has every column distinct too.
        EXPECT_TRUE(HasFineDetail(shown.copy(QRect(QPoint(6, 6), shown.size() - QSize(12, 12))))) << tab;
    }
    Save(Grab(&w), "sharp-main-window-frames-2x.png");
}

TEST_F(SharpWindow, EditorPreviewHasTheScreensPixels) {
    DlgZembra& w = OpenShipped();
    Click(kIdGenerate);
    Settle();
    const ComData& slot = w.composition().slotArray()[0];
    EditorServices services;
    services.renderAt = SlotRenderAt(w.composition(), slot.framedBitmap);
    ASSERT_TRUE(services.renderAt);
    DlgFilter editor(slot.framedBitmap, services);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QWidget* preview = editor.control(DlgFilter::kIdPreview);
    const QRect picture(0, 0, 640, 480);
    // The preview draws smoothly: a 1x picture enlarged has every column distinct too.
    const auto sharpNow = [&] { return HasFineDetail(Grab(preview).copy(picture)); };
    EXPECT_TRUE(QTest::qWaitFor(sharpNow, 20000)) << "the preview is its 1x picture enlarged";
    // After a step, the step is replayed too: the sharp preview is the picture shown, finer.
    static_cast<QAbstractButton*>(editor.control(DlgFilter::kIdNegative))->click();
    EXPECT_TRUE(QTest::qWaitFor(sharpNow, 20000)) << "after a step";
    const QImage shown = Grab(preview).copy(picture);
    Save(Grab(&editor), "sharp-editor-2x.png");
    const QImage reduced = shown.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(reduced, ToQImage(*editor.photoBitmap())), 12);
}

}  // namespace
}  // namespace vt
