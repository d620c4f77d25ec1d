// The print-photo window's preview of the picture as shown, on a screen of twice the pixels (this
// program runs at QT_SCALE_FACTOR=2): made again at the screen's device pixels from what the
// picture was made of, while the picture saved and printed stays as it was.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "Pictures.h"
#include "TestSupport.h"
#include "output/DlgPrint.h"

namespace vt {
namespace {

TEST(SharpPrintPreview, ThePictureAsShownIsMadeAgainAtTheScreensPixels) {
    // What a caller makes again: a large original, shown at 361 × 278.
    const Picture original = test::PhotoLike(1444, 1112);
    Picture shown = original;
    ASSERT_TRUE(shown.Resample(361, 278));
    const PrintSource source{MakeDeviceBitmap(shown), [original](uint32_t w, uint32_t h, int, RenderProgress&) {
                                 SizedPicture made;
                                 made.picture = original;
                                 made.picture.Resample(w, h);
                                 return made;
                             }};
    test::TempDir dir;
    DlgPrint window(source, dir.path(), dir.path() + "/", OutputServices{});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.devicePixelRatioF(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.sharpening(); }, 10000));
    const QPixmap preview = window.preview()->pixmap();
    EXPECT_EQ(preview.devicePixelRatio(), 2);
    EXPECT_EQ(preview.size(), QSize(722, 556));
    EXPECT_EQ(window.preview()->size(), QSize(361, 278));
    // Columns that differ from their left neighbour: an enlargement by two has at most 361.
    const QImage image = preview.toImage().convertToFormat(QImage::Format_RGB32);
    int distinct = 0;
    for (int x = 1; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != image.pixel(x - 1, y)) {
                ++distinct;
                break;
            }
    EXPECT_GT(distinct, 600);
    EXPECT_EQ(window.photo().outputImage().Width(), 361u);
    ASSERT_TRUE(window.grab().toImage().save(
        QString::fromStdString(test::ArtifactsDir() + "/sharp-print-preview-2x.png")));
}

}  // namespace
}  // namespace vt
