#include <gtest/gtest.h>

#include <vector>

#include "framing/Layouts.h"
#include "main/TemplatePictures.h"
#include "ui/PictureImage.h"

namespace vt {
namespace {

TEST(TemplatePicture, ShowsEverySlotWhereItStandsAndTheGapsBetween) {
    for (int t = 0; t < kTemplateCount; ++t) {
        const DeviceBitmap& b = TemplatePicture(t);
        ASSERT_TRUE(b);
        EXPECT_EQ(&b, &TemplatePicture(t));  // drawn once
        ASSERT_EQ(b->Width(), uint32_t(kAreaWidth));
        ASSERT_EQ(b->Height(), uint32_t(kAreaHeight));
        const QImage image = ToQImage(*b);
        // The window shows the image the picture was made from: the same pixels.
        EXPECT_EQ(TemplateImage(t).convertToFormat(QImage::Format_RGB32), image) << t;
        // A mask of the slots, one pixel wider for anti-aliasing and the shadow below.
        std::vector<char> near(size_t(kAreaWidth * kAreaHeight), 0);
        for (const ScreenRect& s : TemplateSlots(t)) {
            const QRect r(s.left - kAreaLeft, s.top - kAreaTop, s.Width(), s.Height());
            for (int y = r.top() - 1; y <= r.bottom() + 2; ++y)
                for (int x = r.left() - 1; x <= r.right() + 1; ++x)
                    if (x >= 0 && y >= 0 && x < kAreaWidth && y < kAreaHeight)
                        near[size_t(y * kAreaWidth + x)] = 1;
            // Inside, just past the rounded corner: the light card, lighter than the background.
            const QRgb card = image.pixel(r.left() + r.width() / 2, r.top() + 2);
            const QRgb gap = image.pixel(0, r.top() + 2);
            EXPECT_GT(qGray(card), qGray(gap) + 4) << "template " << t;
        }
        // Away from the slots every pixel is the plain background of its row.
        for (int y = 0; y < kAreaHeight; ++y)
            for (int x = 0; x < kAreaWidth; ++x)
                if (!near[size_t(y * kAreaWidth + x)]) {
                    ASSERT_EQ(image.pixel(x, y), image.pixel(0, y)) << t;
                }
    }
    for (int t = 0; t < kTemplateCount; ++t)
        for (int u = t + 1; u < kTemplateCount; ++u)
            EXPECT_NE(ToQImage(*TemplatePicture(t)), ToQImage(*TemplatePicture(u))) << t << " " << u;
    EXPECT_FALSE(TemplatePicture(12));
    EXPECT_FALSE(TemplatePicture(-1));
    EXPECT_TRUE(TemplateImage(12).isNull());
}

}  // namespace
}  // namespace vt
