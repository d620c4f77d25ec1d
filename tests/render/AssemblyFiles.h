#pragma once
// Assemblies for the render tests: slots filled with one-colour photos (framed or not, with their
// recipes or without, as an old project gives them), and where each slot lands on a larger print.

#include <cstdint>
#include <string>

#include "TestSupport.h"
#include "canvas/Composition.h"
#include "canvas/SlotRecipe.h"
#include "imaging/Picture.h"

namespace vt::test {

class SlotMaker {
public:
    // Writes the frames "small.bmp" (320 × 240) and "large.png" (1800 × 1350) into dir.
    explicit SlotMaker(const TempDir& dir);

    // A photo file of one colour filling the framing area, framed by "Generate Photo" with the frame
    // of that name (none: no frame) and placed into the next free slot with its recipe.
    SlotRecipe PlaceRecipe(Composition& composition, Rgba colour, const std::string& frame, int opacity);
    // The photo file, framed with the frame of that name and placed the same way.
    SlotRecipe PlacePhoto(Composition& composition, const std::string& photo, const std::string& frame,
                          int opacity);
    // A picture of one colour placed without a recipe.
    void PlacePicture(Composition& composition, Rgba colour);
    std::string File(const std::string& name) const { return dir_.file(name); }

private:
    const TempDir& dir_;
    int photos_ = 0;
};

// Where the slots land on a print of the assembly area made width × height.
class PrintPlaces {
public:
    PrintPlaces(const Composition& composition, uint32_t width, uint32_t height);

    // Pixels three in from the corners and the middle have the colour; three beyond each side, black.
    void ExpectFilled(const Picture& print, int slot, Rgba colour) const;
    // The middle has the colour.
    void ExpectCentre(const Picture& print, int slot, Rgba colour) const;
    // Pixels three in from the corners are the frame's (neither black nor the middle's colour);
    // three beyond each side, black.
    void ExpectFramed(const Picture& print, int slot) const;
    // The slot's rectangle on the print, k times its own, edges not rounded.
    struct Place {
        double left, top, right, bottom;
    };
    Place At(int slot) const;
    double Kx() const { return kx_; }

private:
    void ExpectOutsideBlack(const Picture& print, int slot) const;
    const Composition& composition_;
    double kx_, ky_;
};

}  // namespace vt::test
