/*
 * Fills composition slots with flat-coloured photos and checks, pixel by pixel, how those slots
 * come out on a print. A slot gets either a photo file, its recipe and the composed picture, or a
 * bare bitmap with no recipe. The checks scale the slot's rectangle to print pixels and sample
 * points in and around it. Failures are non-fatal, so one wrong slot does not hide the next.
 */
#include "AssemblyFiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Pictures.h"
#include "RenderFiles.h"
#include "framing/Layouts.h"

namespace vt::test {

SlotMaker::SlotMaker(const TempDir& dir) : dir_(dir) {
    EXPECT_TRUE(Write(OpeningFrame(320, 240), dir_.file("small.bmp")));
    EXPECT_TRUE(Write(OpeningFrame(1800, 1350), dir_.file("large.png")));
}

SlotRecipe SlotMaker::PlaceRecipe(Composition& composition, Rgba colour, const std::string& frame,
                                  int opacity) {
    // The counter gives each photo its own file; a reused name would overwrite the picture an
    // earlier recipe points to.
    const std::string photo = dir_.file("photo " + std::to_string(++photos_) + ".bmp");
    EXPECT_TRUE(Write(Solid(64, 48, colour), photo));
    return PlacePhoto(composition, photo, frame, opacity);
}

SlotRecipe SlotMaker::PlacePhoto(Composition& composition, const std::string& photo, const std::string& frame,
                                 int opacity) {
    // An empty name is not joined to the directory, because MakeSlotRecipe takes an empty path to
    // mean no frame.
    const SlotRecipe recipe =
        MakeSlotRecipe(photo, {0, 0, 320, 240}, frame.empty() ? "" : dir_.file(frame), opacity);
    FramedPhoto framed = ProgramFrame(recipe);
    EXPECT_TRUE(framed.composedImage.IsValid());
    composition.PlaceFramedPicture(MakeDeviceBitmap(std::move(framed.composedImage)), framed.unframedBitmap,
                                   framed.frameCopyBitmap, opacity, MakeRecipe(recipe));
    return recipe;
}

void SlotMaker::PlacePicture(Composition& composition, Rgba colour) {
    const DeviceBitmap picture = SolidBitmap(colour);
    composition.PlaceFramedPicture(picture, picture, nullptr, 255);
}

PrintPlaces::PrintPlaces(const Composition& composition, uint32_t width, uint32_t height)
    : composition_(composition), kx_(double(width) / kAreaWidth), ky_(double(height) / kAreaHeight) {}

PrintPlaces::Place PrintPlaces::At(int slot) const {
    const ScreenRect& r = composition_.slotArray()[size_t(slot)].rect;
    const bool free = composition_.freeAssembly();
    // Template rectangles include the assembly area's own offset, which is taken off first; free
    // ones are used as they are. With a scale of 3, a template slot starting 10 right of kAreaLeft
    // and 100 wide spans 30 to 330.
    const int left = free ? r.left : r.left - kAreaLeft, top = free ? r.top : r.top - kAreaTop;
    return {left * kx_, top * ky_, (left + r.Width()) * kx_, (top + r.Height()) * ky_};
}

namespace {

Rgba Pixel(const Picture& print, double x, double y) {
    return test::At(print, int(std::floor(x)), int(std::floor(y)));
}

}  // namespace

// Needs a black gap of more than three print pixels on each side of the slot, within the print.
void PrintPlaces::ExpectOutsideBlack(const Picture& print, int slot) const {
    const Place p = At(slot);
    const double cx = (p.left + p.right) / 2, cy = (p.top + p.bottom) / 2;
    const Rgba black = MakeRgb(0, 0, 0);
    EXPECT_EQ(Pixel(print, p.left - 3, cy), black) << "slot " << slot << ": left of it";
    EXPECT_EQ(Pixel(print, p.right + 3, cy), black) << "slot " << slot << ": right of it";
    EXPECT_EQ(Pixel(print, cx, p.top - 3), black) << "slot " << slot << ": above it";
    EXPECT_EQ(Pixel(print, cx, p.bottom + 3), black) << "slot " << slot << ": below it";
}

void PrintPlaces::ExpectFilled(const Picture& print, int slot, Rgba colour) const {
    const Place p = At(slot);
    // Staying three pixels in keeps the samples off edges that fall between whole pixels.
    const double xs[] = {p.left + 3, (p.left + p.right) / 2, p.right - 3};
    const double ys[] = {p.top + 3, (p.top + p.bottom) / 2, p.bottom - 3};
    for (double x : xs)
        for (double y : ys) {
            const Rgba c = Pixel(print, x, y);
            EXPECT_EQ(c, colour) << "slot " << slot << " at " << x << ", " << y << ": " << Describe(c);
        }
    ExpectOutsideBlack(print, slot);
}

void PrintPlaces::ExpectCentre(const Picture& print, int slot, Rgba colour) const {
    const Place p = At(slot);
    const Rgba c = Pixel(print, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
    EXPECT_EQ(c, colour) << "slot " << slot << ": " << Describe(c);
}

void PrintPlaces::ExpectFramed(const Picture& print, int slot) const {
    const Place p = At(slot);
    const Rgba centre = Pixel(print, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
    for (double x : {p.left + 3, p.right - 3})
        for (double y : {p.top + 3, p.bottom - 3}) {
            const Rgba c = Pixel(print, x, y);
            // Near needs all three channels within 20, so one channel further off is enough to
            // tell a corner from black or from the centre.
            EXPECT_FALSE(Near(c, MakeRgb(0, 0, 0), 20) || Near(c, centre, 20))
                << "slot " << slot << " at " << x << ", " << y << ": " << Describe(c) << ", not the frame's";
        }
    ExpectOutsideBlack(print, slot);
}

}  // namespace vt::test
