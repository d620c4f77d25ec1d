/*
 * Checks the rules that Picture keeps whatever the file format: what survives a failed load or
 * save, which sizes Create refuses, how the transparent key is stored, and what counts as
 * grey-scale. The load and create tests begin with a small marked picture, so that they can tell
 * an untouched object from a replaced or emptied one. A failed Load must keep the old picture,
 * whereas a refused Create must drop it. Error texts are compared word for word.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "support/TestSupport.h"

namespace vt {
namespace {

using test::TempDir;

// A 3 × 2 grey picture with a recognisable content.
Picture Marked() {
    // The type, one pixel and the key index all differ from what a new picture would have, so
    // ExpectMarked notices if a failed load has reset or partly overwritten any of them.
    Picture p;
    p.Create(3, 2, 8, kTypeBmp);
    p.SetPixelIndex(2, 1, 200);
    p.SetKeyIndex(4);
    return p;
}

void ExpectMarked(const Picture& p) {
    EXPECT_EQ(p.Width(), 3u);
    EXPECT_EQ(p.Height(), 2u);
    EXPECT_EQ(p.Bpp(), 8u);
    EXPECT_EQ(p.Type(), kTypeBmp);
    EXPECT_EQ(p.PixelIndex(2, 1), 200);
    EXPECT_EQ(p.KeyIndex(), 4);
}

TEST(PictureLoad, MissingFileFailsAtOnceAndKeepsThePicture) {
    TempDir dir;
    Picture p = Marked();
    std::string path = dir.file("absent.bmp");
    EXPECT_FALSE(p.Load(path, kTypeBmp));
    // The message names the full path, and detection is not tried, since there are no bytes to
    // look at.
    EXPECT_EQ(p.LastError(), "can't open the file: " + path);
    ExpectMarked(p);
}

TEST(PictureLoad, WrongExtensionFallsBackToDetection) {
    TempDir dir;
    std::string path = dir.file("grey.ras");
    // A binary PGM of 2 x 1 pixels with the grey levels 10 and 20, under a Sun raster extension.
    // Each type below must end at the PNM reader, and success must clear both the old key index
    // and any message left by a failed first attempt.
    test::WriteFileBytes(path, {'P', '5', ' ', '2', ' ', '1', ' ', '2', '5', '5', '\n', 10, 20});
    struct Case {
        const char* what;
        PictureType type;
    } cases[] = {
        {"type from the extension", PictureTypeFromExtension(path)},
        {"no type", kTypeUnknown},
        {"unused id", PictureType(16)},
        {"format that is not read", PictureType(42)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p = Marked();
        ASSERT_TRUE(p.Load(path, c.type)) << p.LastError();
        EXPECT_EQ(p.Type(), kTypePnm);
        EXPECT_EQ(p.Width(), 2u);
        EXPECT_EQ(p.PixelIndex(1, 0), 20);
        EXPECT_EQ(p.KeyIndex(), -1);
        EXPECT_EQ(p.LastError(), "");
    }
}

TEST(PictureLoad, UnreadableFileFailsAndKeepsThePicture) {
    TempDir dir;
    std::string path = dir.file("noise.ras");
    test::WriteFileText(path, "This is a plain text file and no reader should take it for a picture.\n");
    Picture p = Marked();
    // The first attempt's message when a format was named, a general one otherwise.
    EXPECT_FALSE(p.Load(path, kTypeRas));
    EXPECT_EQ(p.LastError(), "Sun raster: not a Sun raster file");
    ExpectMarked(p);
    EXPECT_FALSE(p.Load(path, kTypeUnknown));
    EXPECT_EQ(p.LastError(), "Decode: unknown or damaged picture file");
    ExpectMarked(p);
    test::WriteFileBytes(path, {});
    EXPECT_FALSE(p.Load(path, kTypePnm));
    ExpectMarked(p);
}

TEST(PictureSave, UnknownFormatFailsWithoutCreatingTheFile) {
    TempDir dir;
    // Encoding has to fail before the file is opened for writing, or an empty file would be left
    // behind.
    for (int type : {16, 99, 0, -1}) {
        Picture p = Marked();
        std::string path = dir.file("out" + std::to_string(type));
        EXPECT_FALSE(p.Save(path, static_cast<PictureType>(type))) << type;
        EXPECT_EQ(p.LastError(), "Encode: Unknown format");
        EXPECT_FALSE(std::filesystem::exists(path)) << type;
    }
}

TEST(PictureSave, FailedSaveLeavesAnExistingFileUntouched) {
    TempDir dir;
    std::string path = dir.file("keep.pnm");
    test::WriteFileText(path, "earlier content");
    Picture bilevel;
    bilevel.Create(4, 4, 1);
    // Black and white is not grey-scale in the strict sense used here: entry 1 would have to be
    // (1, 1, 1), not (255, 255, 255). The PNM writer therefore refuses this picture.
    bilevel.SetPaletteColor(1, MakeRgb(255, 255, 255));
    EXPECT_FALSE(bilevel.Save(path, kTypePnm));
    EXPECT_EQ(bilevel.LastError(), "JasPer can save only RGB or GrayScale images");
    EXPECT_EQ(test::ReadFileText(path), "earlier content");
    Picture empty;
    EXPECT_FALSE(empty.Save(path, kTypePnm));
    EXPECT_EQ(test::ReadFileText(path), "earlier content");
}

TEST(PictureCreate, RefusedSizesLeaveAnEmptyPictureWithTheReason) {
    // The limit is reached at exactly 2^31 bits. In the last case 65536 x 8192 x 4 is 2^31, while
    // 3 bits a pixel would have stayed below it.
    struct Case {
        uint32_t width, height, bpp;
        const char* error;
    } cases[] = {
        {0, 10, 8, "CxImage::Create : width and height must be greater than zero"},
        {10, 0, 24, "CxImage::Create : width and height must be greater than zero"},
        {65536, 32768, 1, "CXIMAGE_MAX_MEMORY exceeded"},  // exactly 2^31 bits
        {50000, 50000, 24, "CXIMAGE_MAX_MEMORY exceeded"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 24, "CXIMAGE_MAX_MEMORY exceeded"},  // the product overflows 64 bits
        {65536, 8192, 3, "CXIMAGE_MAX_MEMORY exceeded"},                // 3 bits count as 4
    };
    for (const Case& c : cases) {
        // Starting from a valid picture shows that a refused Create also discards the old
        // contents.
        Picture p = Marked();
        EXPECT_FALSE(p.Create(c.width, c.height, c.bpp)) << c.width << "x" << c.height;
        EXPECT_EQ(p.LastError(), c.error);
        EXPECT_FALSE(p.IsValid());
        EXPECT_EQ(p.Width(), 0u);
        EXPECT_EQ(p.ImageSize(), 0u);
    }
}

TEST(PictureKey, IndexOutsideThePaletteStoresZero) {
    // An index past the palette is stored as 0, but a negative one means no key and is stored as
    // -1, whatever its value.
    const struct {
        uint32_t bpp;
        long set, stored;
    } cases[] = {
        {24, 5, 0},   // no palette: any key index is 0, the key colour decides
        {4, 15, 15},  // the last of 16 entries
        {4, 16, 0},   // one past it
        {8, 255, 255}, {8, -1, -1}, {8, -7, -1},
    };
    for (const auto& c : cases) {
        Picture p;
        ASSERT_TRUE(p.Create(2, 2, c.bpp));
        p.SetKeyIndex(c.set);
        EXPECT_EQ(p.KeyIndex(), c.stored) << c.bpp << " bits, set " << c.set;
    }
}

TEST(PictureKey, KeyColourDecidesOnColourPictures) {
    Picture p;
    p.Create(2, 1, 24);
    p.SetPixelColor(0, 0, MakeRgb(1, 2, 3));
    p.SetKeyColor(MakeRgb(1, 2, 3));
    EXPECT_FALSE(p.IsSeeThrough(0, 0));  // no key yet
    // On a 24-bit picture the number itself does not matter: 5 is stored as 0, and not being
    // negative is what switches the key colour on.
    p.SetKeyIndex(5);
    EXPECT_TRUE(p.IsSeeThrough(0, 0));
    EXPECT_FALSE(p.IsSeeThrough(1, 0));
}

TEST(PictureGreyScale, OnlyPalettesOfExactGreyLevels) {
    Picture grey8, grey4, colour, empty, changed, bilevel;
    grey8.Create(2, 2, 8);
    grey4.Create(2, 2, 4);  // its ramp is 0, 17, 34, ...: grey but not levels 0..15
    colour.Create(2, 2, 24);
    changed.Create(2, 2, 8);
    // A single entry whose blue is off by one is enough to lose the grey-scale status.
    changed.SetPaletteColor(7, MakeRgb(7, 7, 8));
    bilevel.Create(2, 2, 1);
    bilevel.SetPaletteColor(1, MakeRgb(1, 1, 1));
    EXPECT_TRUE(grey8.IsGrayScale());
    EXPECT_FALSE(grey4.IsGrayScale());
    EXPECT_FALSE(colour.IsGrayScale());
    EXPECT_FALSE(empty.IsGrayScale());
    EXPECT_FALSE(changed.IsGrayScale());
    EXPECT_TRUE(bilevel.IsGrayScale());
}

TEST(PictureIncreaseBpp24, KeepsColoursAlphaAndTurnsTheKeyIndexIntoItsColour) {
    Picture p;
    p.Create(3, 2, 4, kTypePcx);
    p.SetPaletteColor(2, MakeRgb(10, 20, 30));
    p.SetPaletteColor(9, MakeRgb(200, 100, 50));
    p.SetPixelIndex(0, 0, 2);
    p.SetPixelIndex(2, 1, 9);
    p.AlphaCreate();
    p.AlphaSet(1, 1, 77);
    p.SetKeyIndex(9);
    // Taken before the conversion, because the palette that gives the indexes their colours is
    // gone afterwards. Key index 9 must turn into the key colour (200, 100, 50) with index 0, so
    // that pixel (2, 1) stays see-through.
    std::vector<uint8_t> before = test::PictureRgba(p);
    ASSERT_TRUE(p.IncreaseBpp24());
    EXPECT_EQ(p.Bpp(), 24u);
    EXPECT_EQ(p.Type(), kTypePcx);
    EXPECT_EQ(test::PictureRgba(p), before);
    EXPECT_EQ(p.KeyColor(), MakeRgb(200, 100, 50));
    EXPECT_EQ(p.KeyIndex(), 0);
    EXPECT_TRUE(p.IsSeeThrough(2, 1));
    EXPECT_FALSE(p.IsSeeThrough(0, 0));

    Picture noKey;
    noKey.Create(1, 1, 8);
    ASSERT_TRUE(noKey.IncreaseBpp24());
    EXPECT_EQ(noKey.KeyIndex(), -1);
    std::vector<uint8_t> colourBefore = test::PictureRgba(p);
    // Converting a picture that already has 24 bits succeeds and changes nothing.
    ASSERT_TRUE(p.IncreaseBpp24());
    EXPECT_EQ(test::PictureRgba(p), colourBefore);
    Picture empty;
    EXPECT_FALSE(empty.IncreaseBpp24());
}

}  // namespace
}  // namespace vt
