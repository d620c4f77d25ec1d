#pragma once
// The fixed 256-colour palette that colour pictures are reduced onto: a 6 × 6 × 6 colour cube
// (entries 0..215, index = 36 r + 6 g + b over the levels 0, 51, .., 255) followed by the 40
// greys between the cube's six greys (entries 216..255, ascending), 46 evenly spaced greys in all.

#include <cstdint>

#include "imaging/Picture.h"

namespace vt {

constexpr uint32_t kStandardPaletteSize = 256;

class StandardPaletteMap {
public:
    static const StandardPaletteMap& Get();  // built once, safe from any thread

    const Rgba* Colors() const { return palette_; }

    // The entry nearest to (r, g, b) by squared distance; of equally near entries the first.
    // The nearest cube entry is found channel by channel, the nearest grey from the channel sum;
    // the overall nearest is the nearer of the two. Inline: reduction calls it for every pixel.
    uint8_t Nearest(uint8_t r, uint8_t g, uint8_t b) const {
        const int lr = cubeLevel_[r], lg = cubeLevel_[g], lb = cubeLevel_[b];
        const int cube = lr * 36 + lg * 6 + lb;
        const int dc = Square(r - lr * kCubeStep) + Square(g - lg * kCubeStep) + Square(b - lb * kCubeStep);
        const int sum = r + g + b;
        const int grey = greyIndex_[sum], v = greyValue_[sum];
        const int dg = Square(r - v) + Square(g - v) + Square(b - v);
        return uint8_t((dg < dc || (dg == dc && grey < cube)) ? grey : cube);
    }

private:
    static constexpr int kCubeStep = 51;

    StandardPaletteMap();
    static int Square(int v) { return v * v; }

    Rgba palette_[kStandardPaletteSize];
    uint8_t cubeLevel_[256];  // channel value → nearest cube level 0..5
    uint8_t greyIndex_[766];  // r + g + b → palette index of the nearest grey
    uint8_t greyValue_[766];  // r + g + b → that grey's value
};

// The 256 entries, reserved byte 0.
inline const Rgba* StandardPalette() { return StandardPaletteMap::Get().Colors(); }

inline uint8_t StandardPaletteIndex(uint8_t r, uint8_t g, uint8_t b) {
    return StandardPaletteMap::Get().Nearest(r, g, b);
}

}  // namespace vt
