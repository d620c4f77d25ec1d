/*
 * Checks the built-in pictures by their ids, in the forms the program asks for: shared bitmaps,
 * pixmaps painted for a pixel ratio, cursors and icons. Sizes are compared with fixed numbers
 * because controls are laid out around them, and pictures that must be told apart are compared
 * pixel by pixel. An id that has no picture gives an empty result in each form tested, so callers
 * can test for it.
 */
#include "ui/Resources.h"

#include <gtest/gtest.h>

#include "ui/PictureImage.h"
#include "ui/SkinWindow.h"

namespace vt {
namespace {

TEST(ResourcePicture, FixedBitmapsHaveTheirSizesAndColours) {
    // An empty colour means that no particular colour is expected. A uniform picture is then still
    // checked to have the same colour throughout.
    const struct {
        int id;
        uint32_t w, h;
        Rgba colour;  // of the top-left pixel; every pixel when uniform
        bool uniform;
    } cases[] = {
        {res::kBackgroundHolder, 320, 240, MakeRgb(255, 255, 253), true},
        {res::kEmptySlot, 364, 276, MakeRgb(255, 255, 255), true},
        {res::kBlackPixel, 1, 1, MakeRgb(0, 0, 0), true},
        {res::kCanvasBackground, 10, 10, {}, true},
        {res::kThumbDecorationNormal, 92, 67, {}, false},
        {res::kThumbDecorationPressed, 92, 67, {}, false},
        {res::kBackgroundButtonNormal, 100, 75, MakeRgb(255, 255, 255), true},
        {res::kBackgroundButtonPressed, 100, 75, {}, false},
        {res::kStickerFrameNormal, 61, 45, {}, false},
        {res::kStickerFrameChecked, 61, 45, {}, false},
        {res::kTextLayerThumb, 80, 60, {}, false},
    };
    for (const auto& c : cases) {
        const DeviceBitmap& b = res::ResourcePicture(c.id);
        // An unknown id gives an empty bitmap, so this has to stop the test before the pointer is
        // followed below.
        ASSERT_TRUE(b) << c.id;
        // Comparing addresses shows that a second request returns the same object and not an equal
        // copy.
        EXPECT_EQ(&b, &res::ResourcePicture(c.id)) << "made once and shared";
        EXPECT_EQ(b->Width(), c.w) << c.id;
        EXPECT_EQ(b->Height(), c.h) << c.id;
        EXPECT_EQ(b->Bpp(), 24u) << c.id;
        EXPECT_FALSE(b->HasAlpha()) << c.id;
        // A control that shows the image shows the picture's very pixels.
        EXPECT_EQ(res::ResourceImage(c.id).convertToFormat(QImage::Format_RGB32), ToQImage(*b)) << c.id;
        if (c.uniform) {
            const Rgba first = b->PixelColor(0, 0);
            if (c.colour != Rgba{}) {
                // Only the three colour channels come from the table. Alpha is set to 255 here,
                // since that is what a picture without an alpha plane reports.
                EXPECT_EQ(first, (Rgba{c.colour.b, c.colour.g, c.colour.r, 255})) << c.id;
            }
            for (uint32_t y = 0; y < c.h; ++y)
                for (uint32_t x = 0; x < c.w; ++x) ASSERT_EQ(b->PixelColor(x, y), first) << c.id;
        }
    }
    // The text layer's thumbnail stands on magenta, the colour the layer list leaves out.
    EXPECT_EQ(res::ResourcePicture(res::kTextLayerThumb)->PixelColor(0, 59), (Rgba{255, 0, 255, 255}));
    // These ids belong to no bitmap, and both forms must say so by being empty.
    for (int id : {0, 275, 510, 525, 538, 600}) {
        EXPECT_FALSE(res::ResourcePicture(id)) << id;
        EXPECT_TRUE(res::ResourceImage(id).isNull()) << id;
    }
}

TEST(ResourcePicture, ThumbDecorationsFrameTheThumbnailPlace) {
    // The thumbnail is pasted at (3, 3), 86 × 61: the rim around it is what the user sees.
    const QImage normal = ToQImage(*res::ResourcePicture(res::kThumbDecorationNormal));
    const QImage pressed = ToQImage(*res::ResourcePicture(res::kThumbDecorationPressed));
    int rimDifferences = 0;
    for (int y = 0; y < 67; ++y) {
        for (int x = 0; x < 92; ++x) {
            // The place covers x from 3 to 88 and y from 3 to 63, which leaves a rim 3 pixels wide
            // on all four sides.
            const bool inside = x >= 3 && x < 89 && y >= 3 && y < 64;
            if (inside) {
                // The place itself is one flat colour in the normal picture, as the thumbnail will
                // cover it.
                ASSERT_EQ(normal.pixel(x, y), normal.pixel(3, 3));
            } else {
                rimDifferences += normal.pixel(x, y) != pressed.pixel(x, y);
            }
        }
    }
    // 92 × 67 - 86 × 61 = 6164 - 5246 = 918 pixels. Each one must differ, so a single rim pixel
    // left unchanged fails the test.
    EXPECT_EQ(rimDifferences, 92 * 67 - 86 * 61) << "the pressed rim differs all around";
}

TEST(ResourcePixmap, PaintedAtTheAskedPixelRatio) {
    const NinePiece main = MainWindowPieces(), box = MessageBoxPieces();
    std::vector<int> ids = {main.topLeft,
                            main.top,
                            main.topRight,
                            main.left,
                            main.centre,
                            main.right,
                            main.bottomLeft,
                            main.bottom,
                            main.bottomRight,
                            box.topLeft,
                            box.top,
                            box.topRight,
                            box.centre,
                            res::kBoxButtonNormal,
                            res::kBoxButtonPressed,
                            res::kBoxButtonHover,
                            res::kBoxCloseNormal,
                            res::kBoxClosePressed,
                            res::kIconError,
                            res::kIconWarning,
                            res::kIconQuestion,
                            res::kIconInformation,
                            res::kProgramIcon};
    for (int id : ids) {
        // The size is in logical pixels and does not depend on the ratio, while the pixmap's own
        // size is in device pixels: an icon of 32 × 32 asked for at 2.0 has 64 × 64 pixels and
        // still takes up 32 × 32 on the screen.
        const QSize size = res::ResourceSize(id);
        ASSERT_FALSE(size.isEmpty()) << id;
        for (qreal dpr : {1.0, 2.0}) {
            const QPixmap pm = res::ResourcePixmap(id, dpr);
            EXPECT_EQ(pm.size(), size * dpr) << id;
            EXPECT_EQ(pm.devicePixelRatio(), dpr) << id;
        }
    }
    // The caption strips: 38 px for the main window, 20 px for the box; the bottom is shared.
    EXPECT_EQ(res::ResourceSize(main.top).height(), 38);
    EXPECT_EQ(res::ResourceSize(box.top).height(), 20);
    EXPECT_EQ(res::ResourceSize(res::kIconError), QSize(32, 32));
    EXPECT_EQ(res::ResourceSize(res::kBoxButtonNormal), QSize(70, 20));
    EXPECT_EQ(res::ResourceSize(res::kBoxCloseNormal), QSize(13, 13));
    // The four box icons are four different pictures.
    for (int a = res::kIconError; a <= res::kIconInformation; ++a)
        for (int b = a + 1; b <= res::kIconInformation; ++b)
            EXPECT_NE(res::ResourcePixmap(a).toImage(), res::ResourcePixmap(b).toImage());
    EXPECT_TRUE(res::ResourcePixmap(9999).isNull());
}

TEST(ResourceCursorAndIcon, PickCursorAndProgramIcon) {
    const QCursor cursor = res::ResourceCursor(res::kPickCursor);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    // The hot spot is the pixel that counts as the click position, so it must sit at the
    // crosshair's centre. The pixel tested next is 5 above it, on the upper arm.
    EXPECT_EQ(cursor.hotSpot(), QPoint(8, 8));
    // The hot spot is drawn on: the crosshair's centre is not left transparent around it.
    EXPECT_GT(qAlpha(cursor.pixmap().toImage().pixel(8, 3)), 0);
    // The layer cursors: centred on the layer, and told apart by colour.
    const QCursor over = res::ResourceCursor(res::kLayerCursor),
                  drag = res::ResourceCursor(res::kLayerDragCursor);
    EXPECT_EQ(over.hotSpot(), QPoint(16, 16));
    EXPECT_GT(qAlpha(over.pixmap().toImage().pixel(16, 16)), 0);
    // Both layer cursors share the hot spot, so the pointer does not jump when a drag begins and
    // only the picture changes.
    EXPECT_NE(over.pixmap().toImage(), drag.pixmap().toImage());

    const QIcon icon = res::ResourceIcon(res::kProgramIcon);
    ASSERT_FALSE(icon.isNull());
    // The icon carries several sizes, so that small and large places do not have to scale one
    // picture.
    EXPECT_GE(icon.availableSizes().size(), 5);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
    EXPECT_TRUE(res::ResourceIcon(1).isNull());
}

}  // namespace
}  // namespace vt
