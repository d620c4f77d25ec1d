/*
 * Exercises the sticker editor from single pieces up to whole sessions. PlaceSticker turns a place
 * code into a position and draws one sticker; FunnyFace keeps a list of layers, with the photo as
 * row 0, and its composed result is read back pixel by pixel after adding, dragging, removing,
 * undoing and redoing. Further tests cover the pages of the sticker list, the button pictures, and
 * LoadSticker, which sizes a file by its density. Pixel checks count rows from the top, a
 * sticker's y grows upwards and a text's y grows downwards, so signs differ between the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Pictures.h"
#include "TestSupport.h"
#include "editor/FunnyFace.h"
#include "imaging/Compose.h"

namespace vt {
namespace {

const Rgba kGrey = MakeRgb(100, 100, 100);
const Rgba kRed = MakeRgb(220, 30, 30);
// The see-through colour. Test inks must differ from it, or their pixels would let the photo show.
const Rgba kKey = MakeRgb(255, 0, 255);

// The colour at a top-down position, as a viewer sees the picture.
Rgba At(const Picture& p, int x, int top) {
    // Rows are stored bottom first, so on a 30-row picture top 0 reads row 29. Positions must lie
    // inside the picture: a negative one turns into a huge unsigned number.
    const Rgba c = p.PixelColor(uint32_t(x), p.Height() - 1 - uint32_t(top));
    return MakeRgb(c.r, c.g, c.b);
}

// A red sticker whose top-left pixel, and so every pixel of that colour, is see-through.
Picture Sticker(uint32_t w, uint32_t h, Rgba colour = kRed) {
    Picture p = test::Solid(w, h, colour);
    // Row h - 1 is the top one as seen. Just this one pixel has the key colour, so the rest of the
    // sticker shows its ink and its edges can be checked exactly.
    p.SetPixelColor(0, h - 1, kKey);
    return p;
}

std::string WriteSticker(const test::TempDir& dir, const std::string& name, uint32_t w, uint32_t h,
                         Rgba colour = kRed) {
    const std::string path = dir.file(name);
    // EXPECT rather than ASSERT, because a fatal gtest check cannot be used in a function that
    // returns a value. A failed save is reported here and the path is still returned.
    EXPECT_TRUE(Sticker(w, h, colour).Save(path, kTypeBmp));
    return path;
}

TEST(FunnyFace, PlacesAStickerByItsPlaceCode) {
    // A 10 × 8 sticker on a 40 × 30 photo, stored at x 5, y -3 (its top three rows down).
    const struct {
        // Code 0 keeps the stored position, 1 to 4 move to the left, right, top or bottom edge and
        // keep the other coordinate, and 5 to 8 are the corners. On this photo the right edge
        // gives 40 − 10 = 30 and the bottom one 30 − 8 = 22.
        int place;
        int left, top;  // where its top-left corner lands, rows counted down
    } cases[] = {{0, 5, 3}, {1, 0, 3},  {2, 30, 3}, {3, 5, 0},  {4, 5, 22},
                 {5, 0, 0}, {6, 0, 22}, {7, 30, 0}, {8, 30, 22}};
    for (const auto& c : cases) {
        Picture base = test::Solid(40, 30, kGrey);
        MixLayerData layer;
        layer.nPlace = Align(c.place);
        layer.x = 5;
        layer.y = -3;
        PlaceSticker(base, Sticker(10, 8), layer);
        // Placing writes the position it found back into the layer and sets the code to kAt, so
        // drawing the layer again uses fixed coordinates. The stored y is the top row negated:
        // bottom placement leaves y = −22.
        EXPECT_EQ(layer.nPlace, Align::kAt) << c.place;
        EXPECT_EQ(layer.x, c.left) << c.place;
        EXPECT_EQ(layer.y, -c.top) << c.place;
        // The hit box is in window coordinates, with the photo's top-left corner at 11, 48. Right
        // and bottom lie one past the last pixel: a sticker at 5, 3 gives 16, 51, 26, 59.
        EXPECT_EQ(layer.rcHit, (ScreenRect{11 + c.left, 48 + c.top, 21 + c.left, 56 + c.top})) << c.place;
        EXPECT_EQ(At(base, c.left, c.top), kGrey) << c.place << ": the key colour lets the photo through";
        EXPECT_EQ(At(base, c.left + 1, c.top), kRed) << c.place;
        EXPECT_EQ(At(base, c.left + 9, c.top + 7), kRed) << c.place;
        // A sticker flush with the right edge has no photo column beyond it to look at; the same
        // holds for the bottom edge below.
        if (c.left + 10 < 40) {
            EXPECT_EQ(At(base, c.left + 10, c.top + 7), kGrey) << c.place;
        }
        if (c.top + 8 < 30) {
            EXPECT_EQ(At(base, c.left + 9, c.top + 8), kGrey) << c.place;
        }
    }
}

// Only the part that overlaps is drawn: 10 − 4 = 6 columns and 8 − 5 = 3 rows, so column 5 and row
// 2 are the last red ones. The key pixel falls outside, which is why 0, 0 is red.
TEST(FunnyFace, DropsTheStickerPixelsOutsideThePhoto) {
    // Four columns left of the photo and five rows above it: y grows upwards.
    Picture base = test::Solid(40, 30, kGrey);
    MixLayerData layer;
    layer.x = -4;
    layer.y = 5;
    PlaceSticker(base, Sticker(10, 8), layer);
    EXPECT_EQ(At(base, 0, 0), kRed);
    EXPECT_EQ(At(base, 5, 2), kRed);
    EXPECT_EQ(At(base, 6, 2), kGrey);
    EXPECT_EQ(At(base, 5, 3), kGrey);
    // The hit box is not cut to the photo: 11 − 4 = 7 and 48 − 5 = 43, with the full 10 × 8 size.
    EXPECT_EQ(layer.rcHit, (ScreenRect{7, 43, 17, 51}));
}

// Follows one list through a session, so each step depends on the rows left by the one before.
// Adding returns the new row, inserts it after the selected one and selects it.
TEST(FunnyFace, LayerListKeepsItsSelectionRules) {
    test::TempDir dir;
    const std::string a = WriteSticker(dir, "a.bmp", 10, 8);
    const std::string b = WriteSticker(dir, "b.bmp", 6, 6, MakeRgb(20, 200, 40));
    FunnyFace face(test::Solid(40, 30, kGrey), {});
    ASSERT_EQ(face.layers().size(), 1u);
    EXPECT_EQ(face.layers()[0].bPhoto, 1);
    EXPECT_EQ(face.selected(), 0);
    EXPECT_EQ(face.layers()[0].bPicked, 1);

    // Blank paths add nothing; a path is trimmed.
    EXPECT_EQ(face.AddSticker("  \t"), -1);
    EXPECT_EQ(face.AddSticker(" " + a + " "), 1);
    EXPECT_EQ(face.layers()[1].strSource, a);
    EXPECT_EQ(face.AddSticker(a), 2);
    // The drag takes downward distances while a sticker's y grows upwards, so −4 raises it and y
    // becomes 4.
    face.Drag(12, -4);  // sticker 2 now at x 12, y 4
    EXPECT_EQ(face.lastX(), 12);
    EXPECT_EQ(face.lastY(), 4);

    // With row 1 selected a new sticker lands at row 2, where the last sticker was drawn.
    face.Select(1);
    EXPECT_EQ(face.layers()[1].bPicked, 1);
    EXPECT_EQ(face.layers()[2].bPicked, 0);
    EXPECT_EQ(face.AddSticker(b), 2);
    EXPECT_EQ(face.selected(), 2);
    EXPECT_EQ(face.layers()[2].strSource, b);
    EXPECT_EQ(face.layers()[2].x, 12);
    EXPECT_EQ(face.layers()[2].y, 4);
    // The insertion pushed the dragged sticker from row 2 to row 3; both rows named a.bmp are
    // separate layers.
    EXPECT_EQ(face.layers()[3].strSource, a);

    // A text layer is anchored at 40, 40 after the selected row.
    TextInfo info;
    info.text = "Hi";
    // Row 2 is still selected, so the text goes to row 3. The rows are now the photo, a, b, the
    // text and a.
    EXPECT_EQ(face.AddText(info), 3);
    EXPECT_EQ(face.layers()[3].bText, 1);
    EXPECT_EQ(face.layers()[3].strSource, "TEXT");
    EXPECT_EQ(face.layers()[3].x, 40);
    EXPECT_EQ(face.layers()[3].y, 40);
    EXPECT_EQ(face.layers()[3].textInfo.text, "Hi");
    EXPECT_EQ(face.layers().size(), 5u);

    // Removing the last row selects the one before; a middle row keeps its index.
    face.Select(4);
    EXPECT_TRUE(face.Remove());
    EXPECT_EQ(face.selected(), 3);
    face.Select(1);
    EXPECT_TRUE(face.Remove());
    EXPECT_EQ(face.selected(), 1);
    // With the first a gone, row 1 is now b: the index stayed while the layer under it changed.
    EXPECT_EQ(face.layers()[1].strSource, b);
    // The photo row cannot be removed.
    face.Select(0);
    EXPECT_FALSE(face.Remove());
    EXPECT_EQ(face.layers().size(), 3u);

    // Selects a row that clearing will remove, so the selection has to fall back to the photo.
    face.Select(2);
    face.Clear();
    EXPECT_EQ(face.layers().size(), 1u);
    EXPECT_EQ(face.selected(), 0);
    EXPECT_EQ(face.result().Width(), 40u);
    EXPECT_EQ(At(face.result(), 20, 15), kGrey);
}

// A sticker and a text store y with opposite signs, yet the same downward drag must lower both: 10
// pixels take the sticker's y from 0 to −10 and the text's from 40 to 50.
TEST(FunnyFace, DraggingDownLowersStickersAndTexts) {
    test::TempDir dir;
    const std::string a = WriteSticker(dir, "a.bmp", 10, 8);
    FunnyFace face(test::Solid(80, 60, kGrey), {});
    face.AddSticker(a);
    EXPECT_EQ(At(face.result(), 5, 0), kRed);
    EXPECT_TRUE(face.HitsSelected(11 + 5, 48 + 2));
    // Column 10 is the first one past a sticker 10 wide, so the right edge does not count as a
    // hit.
    EXPECT_FALSE(face.HitsSelected(11 + 10, 48 + 2));
    EXPECT_TRUE(face.Drag(3, 10));
    EXPECT_EQ(face.layers()[1].y, -10);
    EXPECT_EQ(face.layers()[1].x, 3);
    EXPECT_EQ(At(face.result(), 5, 9), kGrey);
    EXPECT_EQ(At(face.result(), 5, 10), kRed);
    // The last sticker pixel after the drag: column 3 + 9 = 12, row 10 + 7 = 17.
    EXPECT_EQ(At(face.result(), 12, 17), kRed);
    EXPECT_EQ(At(face.result(), 13, 17), kGrey);
    EXPECT_EQ(face.layers()[1].rcHit, (ScreenRect{14, 58, 24, 66}));

    TextInfo info;
    info.text = "Ab";
    face.AddText(info);
    // A copy, not a reference, since the drag below changes the layer's own box.
    const ScreenRect before = face.layers()[2].rcHit;
    // The text's size depends on how it is drawn, so the test asks only that the box is not empty
    // and then compares its edges before and after the move.
    ASSERT_GT(before.Width(), 0);
    EXPECT_EQ(before.bottom, 48 + 40);
    EXPECT_TRUE(face.Drag(0, 10));
    EXPECT_EQ(face.layers()[2].y, 50);
    const ScreenRect after = face.layers()[2].rcHit;
    EXPECT_EQ(after.top, before.top + 10);
    EXPECT_EQ(after.bottom, before.bottom + 10);
    // The text box's bottom row is the anchor's row: 50 now.
    EXPECT_NE(At(face.result(), 40, 50), kGrey);
    EXPECT_EQ(At(face.result(), 40, 51), kGrey);

    // The photo does not move.
    face.Select(0);
    EXPECT_FALSE(face.Drag(5, 5));
}

// Adding, dragging, removing and clearing each make one step back. Selecting a row makes none: the
// Select between the drag and the removal does not need an Undo of its own below.
TEST(FunnyFace, EveryChangeOfTheLayersIsUndoneAndRedone) {
    test::TempDir dir;
    const std::string a = WriteSticker(dir, "a.bmp", 10, 8);
    const std::string b = WriteSticker(dir, "b.bmp", 6, 6, MakeRgb(20, 200, 40));
    FunnyFace face(test::Solid(80, 60, kGrey), {});
    EXPECT_FALSE(face.canUndo());
    // Reads the layers anew at each call, so one lambda serves all the states. The photo row has
    // an empty source, which is the leading "" in the lists.
    const auto sources = [&] {
        std::vector<std::string> s;
        for (const MixLayerData& l : face.layers()) s.push_back(l.strSource);
        return s;
    };
    face.AddSticker(a);
    face.AddSticker(b);
    // Kept to show that undoing the move restores the composed picture too, not just the numbers
    // in the layer.
    const std::vector<uint8_t> twoStickers = test::PictureRgba(face.result());
    ASSERT_TRUE(face.Drag(12, 0));
    const int movedX = face.layers()[2].x;
    face.Select(1);
    ASSERT_TRUE(face.Remove());
    face.Clear();
    ASSERT_EQ(face.layers().size(), 1u);

    ASSERT_TRUE(face.Undo());  // the clearing
    EXPECT_EQ(sources(), (std::vector<std::string>{"", b}));
    ASSERT_TRUE(face.Undo());  // the removal
    EXPECT_EQ(sources(), (std::vector<std::string>{"", a, b}));
    ASSERT_TRUE(face.Undo());  // the move
    EXPECT_EQ(face.layers()[2].x, movedX - 12);
    EXPECT_EQ(test::PictureRgba(face.result()), twoStickers);
    ASSERT_TRUE(face.Redo());
    EXPECT_EQ(face.layers()[2].x, movedX);
    // A new change drops what could be done again.
    face.AddSticker(a);
    EXPECT_FALSE(face.canRedo());
    // Undo returns false once nothing is left, which ends the loop; by then the list must be back
    // to the photo alone.
    while (face.Undo()) {
    }
    EXPECT_EQ(face.layers().size(), 1u);
    EXPECT_EQ(face.selected(), 0);
}

// A file that is missing or is no picture still gets its row and index, and the photo is composed
// as if that layer were empty.
TEST(FunnyFace, StickerThatCannotBeReadComposesAsNothing) {
    test::TempDir dir;
    test::WriteFileText(dir.file("broken.bmp"), "not a picture");
    FunnyFace face(test::Solid(40, 30, kGrey), {});
    EXPECT_EQ(face.AddSticker(dir.file("broken.bmp")), 1);
    EXPECT_EQ(face.AddSticker(dir.file("missing.png")), 2);
    EXPECT_EQ(face.layers().size(), 3u);
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 40; x += 7) EXPECT_EQ(At(face.result(), x, y), kGrey);
}

// The label is the current page and the page count, rounded up but at least one: 25 files make 3
// pages with one file on the last, and an empty list still reads "1 / 1". The boundary between 12
// and 13 shows that a full page does not open an empty one.
TEST(FunnyFace, StickerPagesOfTwelve) {
    const struct {
        int count;
        const char* first;
        const char* afterNext;
        const char* last;
        size_t lastPageSize;
    } cases[] = {{0, "1 / 1", "1 / 1", "1 / 1", 0},
                 {12, "1 / 1", "1 / 1", "1 / 1", 12},
                 {13, "1 / 2", "2 / 2", "2 / 2", 1},
                 {25, "1 / 3", "2 / 3", "3 / 3", 1}};
    for (const auto& c : cases) {
        std::vector<std::string> files;
        for (int i = 0; i < c.count; ++i) files.push_back("s" + std::to_string(i) + ".bmp");
        // The names are made up and no files are written for them, so paging has to work from the
        // list alone.
        FunnyFace face(test::Solid(8, 8, kGrey), files);
        EXPECT_EQ(face.PageLabel(), c.first) << c.count;
        EXPECT_EQ(face.pagePaths().size(), size_t(std::min(c.count, 12))) << c.count;
        face.ShowPage(FunnyFace::PageMove::Next);
        EXPECT_EQ(face.PageLabel(), c.afterNext) << c.count;
        face.ShowPage(FunnyFace::PageMove::Last);
        EXPECT_EQ(face.PageLabel(), c.last) << c.count;
        EXPECT_EQ(face.pagePaths().size(), c.lastPageSize) << c.count;
        // Next on the last page and Prior from the first stay.
        EXPECT_FALSE(face.ShowPage(FunnyFace::PageMove::Next)) << c.count;
        // Three calls are more than the two steps from the third page to the first, so the extra
        // ones also show that going back stops at the start.
        face.ShowPage(FunnyFace::PageMove::Previous);
        face.ShowPage(FunnyFace::PageMove::Previous);
        face.ShowPage(FunnyFace::PageMove::Previous);
        EXPECT_EQ(face.pageStart(), 0) << c.count;
        EXPECT_FALSE(face.ShowPage(FunnyFace::PageMove::Previous)) << c.count;
    }
}

TEST(FunnyFace, ListsOnlyPictureFilesAndMakesButtonPictures) {
    test::TempDir dir;
    const std::string a = WriteSticker(dir, "a.bmp", 30, 20);
    test::WriteFileText(dir.file("notes.txt"), "x");
    const std::vector<std::string> files = ListStickerFiles(dir.path());
    // ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], a);

    const Picture normal = test::Solid(61, 45, MakeRgb(1, 2, 3)),
                  checked = test::Solid(61, 45, MakeRgb(4, 5, 6));
    ButtonPictures pictures;
    // With KeyFrom::kNone no colour is see-through, so the key pixel at the sticker's corner is
    // drawn like the others.
    ASSERT_TRUE(MakeButtonPictures(a, normal, checked, KeyFrom::kNone, pictures));
    // The 30 × 20 sticker is stretched to fill the 61 × 45 background except for a margin of 3
    // pixels: columns 3 to 57 and rows 3 to 41.
    EXPECT_EQ(At(*pictures.normal, 2, 2), MakeRgb(1, 2, 3));
    EXPECT_EQ(At(*pictures.normal, 3, 3), kKey);
    EXPECT_EQ(At(*pictures.normal, 57, 41), kRed);
    EXPECT_EQ(At(*pictures.normal, 58, 42), MakeRgb(1, 2, 3));
    EXPECT_EQ(At(*pictures.pressed, 10, 10), kRed);
    // The pressed picture is laid on the second background, so its margin shows that one's colour.
    EXPECT_EQ(At(*pictures.pressed, 60, 44), MakeRgb(4, 5, 6));
    EXPECT_EQ(pictures.hover->Width(), 61u);
    EXPECT_EQ(pictures.hover->Height(), 45u);
    EXPECT_FALSE(MakeButtonPictures(dir.file("notes.txt"), normal, checked, KeyFrom::kNone, pictures));
}

// A drawing on the key at k times a shown size: a red disc with a dark rim, corners see-through.
// Both inks have green equal to blue, as has every mix of them; a mix with the key has not.
const Rgba kDark = MakeRgb(40, 10, 10);
Picture StickerArt(uint32_t w, uint32_t h) {
    Picture p = test::Solid(w, h, kKey);
    const double r = std::min(w, h) * 0.45;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Distances run from pixel centres, and each pixel gets exactly one of three colours
            // with no softened edge. Mixed colours found after loading therefore come from the
            // scaling, not from the drawing.
            const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
            if (d <= r) p.SetPixelColor(x, y, d > r * 0.85 ? kDark : kRed);
        }
    return p;
}

// Takes the picture by value because it sets the density on it before saving; the caller's picture
// keeps its own.
std::string WriteAtDensity(const test::TempDir& dir, const std::string& name, Picture picture, double dpi) {
    picture.SetDensity(dpi, dpi);
    const std::string path = dir.file(name);
    EXPECT_TRUE(picture.Save(path, kTypePng)) << picture.LastError();
    return path;
}

// Above 96 dots per inch the shown size is pixels × 96 / density, rounded and at least 1: at 480,
// 161 × 73 gives 32.2 and 14.6, so 32 × 15, and 7 × 2 gives 1 × 1. At 96 or below, or with no
// density, the pixel size is kept, so 72 does not enlarge.
TEST(LoadSticker, ShowsADenseFileAtItsSizeOnAScreenAndOthersAtTheirPixels) {
    test::TempDir dir;
    const struct {
        const char* name;
        uint32_t w, h;
        double dpi;  // 0: the file says none
        uint32_t shownW, shownH;
    } cases[] = {
        {"none.png", 100, 60, 0, 100, 60},     {"screen.png", 100, 60, 96, 100, 60},
        {"print.png", 100, 60, 72, 100, 60},   {"fine.png", 500, 300, 480, 100, 60},
        {"sample.png", 480, 480, 480, 96, 96}, {"odd.png", 161, 73, 480, 32, 15},
        {"speck.png", 7, 2, 480, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteAtDensity(dir, c.name, StickerArt(c.w, c.h), c.dpi);
        Picture shown, large;
        ASSERT_TRUE(LoadSticker(path, 1, shown));
        EXPECT_EQ(shown.Width(), c.shownW);
        EXPECT_EQ(shown.Height(), c.shownH);
        ASSERT_TRUE(LoadSticker(path, 4, large));
        // The factor multiplies the size already rounded. For 161 pixels at 480 that is 4 × 32 =
        // 128, whereas scaling first would give 128.8 and round to 129.
        EXPECT_EQ(large.Width(), 4 * c.shownW);
        EXPECT_EQ(large.Height(), 4 * c.shownH);
        // Shown at its own pixels it is the file as the picture model reads it, byte for byte.
        if (c.dpi <= 96) {
            Picture file;
            ASSERT_TRUE(file.Load(path));
            EXPECT_EQ(test::PictureRgba(shown), test::PictureRgba(file));
            EXPECT_EQ(shown.DensityX(), file.DensityX());
        }
    }
    std::string why;
    // A failed load must leave the caller's picture as it was; the odd 3 × 3 size makes a
    // replacement visible.
    Picture untouched = test::Solid(3, 3, kGrey);
    test::WriteFileText(dir.file("notes.png"), "not a picture");
    EXPECT_FALSE(LoadSticker(dir.file("notes.png"), 1, untouched, &why));
    EXPECT_EQ(why, "PNG: not a PNG file");
    EXPECT_EQ(untouched.Width(), 3u);
}

TEST(LoadSticker, TheKeyStaysExactAndNoInkIsMixedWithIt) {
    test::TempDir dir;
    const std::string path = WriteAtDensity(dir, "disc.png", StickerArt(400, 250), 480);
    // The 400 × 250 file shows at 80 × 50, so these factors give widths of 80, 200 and 320. All
    // are smaller than the file, which makes the loader shrink it each time; 2.5 tests a factor
    // that is not whole.
    for (double k : {1.0, 2.5, 4.0}) {
        SCOPED_TRACE(k);
        Picture sticker;
        ASSERT_TRUE(LoadSticker(path, k, sticker));
        ASSERT_EQ(sticker.Width(), uint32_t(80 * k));
        EXPECT_EQ(At(sticker, 0, 0), kKey);
        uint64_t keys = 0, mixed = 0;
        for (uint32_t y = 0; y < sticker.Height(); ++y)
            for (uint32_t x = 0; x < sticker.Width(); ++x) {
                const Rgba c = sticker.PixelColor(x, y);
                // Compares the three colour channels only, so alpha plays no part in what counts
                // as key.
                if (c.r == kKey.r && c.g == kKey.g && c.b == kKey.b)
                    ++keys;
                else if (c.g != c.b)
                    ++mixed;
            }
        EXPECT_EQ(mixed, 0u) << "pixels mixed with the key";
        // The key surrounds the disc and covers well over a tenth of the area. Without this check
        // a sticker that had lost its key would also pass the test for mixed pixels.
        EXPECT_GT(keys, uint64_t(sticker.Width()) * sticker.Height() / 10);
        // It prints at the size it shows: k times a screen's density.
        EXPECT_NEAR(sticker.DensityX(), 96 * k, 1e-9);
    }
    // Laid on a photo the key lets the photo through, the disc covers it at its shown size.
    FunnyFace face(test::Solid(120, 80, kGrey), {});
    face.AddSticker(path);
    EXPECT_EQ(face.StickerPicture(path).Width(), 80u);
    EXPECT_EQ(At(face.result(), 0, 0), kGrey);
    EXPECT_EQ(At(face.result(), 40, 25), kRed);
    // The sticker covers columns 0 to 79, so column 80 is photo again. The hit box agrees: 11 + 80
    // = 91 and 48 + 50 = 98.
    EXPECT_EQ(At(face.result(), 80, 25), kGrey);
    EXPECT_EQ(face.layers()[1].rcHit, (ScreenRect{11, 48, 91, 98}));
}

}  // namespace
}  // namespace vt
