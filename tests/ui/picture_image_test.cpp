/*
 * Checks the conversion between Picture and QImage in both directions. Picture counts its rows
 * from the bottom and QImage from the top, so the tests set pixels in one system and read them in
 * the other. Transparency reaches the image from a key colour, a key index or an alpha plane, and
 * comes back as an alpha plane.
 */
#include <gtest/gtest.h>

#include "ui/PictureImage.h"

namespace vt {
namespace {

TEST(PictureImage, RowsTurnTopDownAndKeyBecomesTransparent) {
    Picture p;
    ASSERT_TRUE(p.Create(2, 2, 24));
    p.SetPixelColor(0, 1, MakeRgb(255, 0, 0));  // top-left
    // With two rows, picture row 0 is image row 1, so this pixel is read as (1, 1) below.
    p.SetPixelColor(1, 0, MakeRgb(0, 0, 255));  // bottom-right
    p.SetKeyColor(MakeRgb(0, 0, 255));
    p.SetKeyIndex(0);
    QImage img = ToQImage(p);
    ASSERT_EQ(img.size(), QSize(2, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 0);
    // A pixel that was never set is opaque black: only the key colour turns transparent.
    EXPECT_EQ(img.pixel(1, 0), qRgba(0, 0, 0, 255));

    Picture back;
    // On the way back, image pixel (1, 1) is picture pixel (1, 0) again, now see-through through
    // its alpha and not through a key.
    ASSERT_TRUE(FromQImage(img, back));
    EXPECT_EQ(back.Bpp(), 24u);
    EXPECT_EQ(back.PixelColor(0, 1).r, 255);
    EXPECT_EQ(back.AlphaGet(1, 0), 0);

    // An opaque image gives a picture without an alpha plane.
    QImage opaque(2, 2, QImage::Format_RGB32);
    opaque.fill(qRgb(1, 2, 3));
    // The target still holds the see-through picture from above, so its old alpha plane must go.
    ASSERT_TRUE(FromQImage(opaque, back));
    EXPECT_FALSE(back.HasAlpha());
}

TEST(PictureImage, PalettePictureAndEmptyPicture) {
    Picture p;
    ASSERT_TRUE(p.Create(3, 1, 4));
    p.SetPaletteColor(2, MakeRgb(10, 20, 30));
    p.SetPixelIndex(1, 0, 2);
    EXPECT_EQ(ToQImage(p).pixel(1, 0), qRgb(10, 20, 30));
    EXPECT_TRUE(ToQImage(Picture{}).isNull());
}

// Each pixel format takes its own path: an 8-bit palette with a see-through index, and a
// true-colour picture with an alpha plane.
TEST(PictureImage, EightBitKeyIndexAndAlphaPlane) {
    Picture p;
    ASSERT_TRUE(p.Create(3, 2, 8));
    p.SetPaletteColor(0, MakeRgb(1, 2, 3));
    p.SetPaletteColor(7, MakeRgb(200, 100, 50));
    p.SetPaletteColor(9, MakeRgb(9, 9, 9));
    p.SetPixelIndex(0, 1, 7);  // top-left
    p.SetPixelIndex(2, 1, 9);  // top-right, the see-through index
    p.SetKeyIndex(9);
    QImage img = ToQImage(p);
    EXPECT_EQ(img.pixel(0, 0), qRgba(200, 100, 50, 255));
    // Pixels that were never set have index 0 and take that palette entry's colour.
    EXPECT_EQ(img.pixel(1, 0), qRgba(1, 2, 3, 255));
    EXPECT_EQ(qAlpha(img.pixel(2, 0)), 0);
    EXPECT_EQ(img.pixel(2, 1), qRgba(1, 2, 3, 255));

    Picture t;
    ASSERT_TRUE(t.Create(2, 1, 24));
    t.SetPixelColor(0, 0, MakeRgb(10, 20, 30));
    t.SetPixelColor(1, 0, MakeRgb(40, 50, 60));
    t.AlphaCreate();
    t.AlphaSet(0, 0, 128);
    t.AlphaSet(1, 0, 255);
    img = ToQImage(t);
    // ARGB32 keeps colours unmultiplied, so (10, 20, 30) comes back exact at alpha 128.
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    EXPECT_EQ(img.pixel(0, 0), qRgba(10, 20, 30, 128));
    EXPECT_EQ(img.pixel(1, 0), qRgba(40, 50, 60, 255));
}

}  // namespace
}  // namespace vt
