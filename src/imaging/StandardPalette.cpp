#include "imaging/StandardPalette.h"

#include <cstdlib>

namespace vt {

namespace {

constexpr int kCubeLevels = 6;
constexpr int kGreySteps = 45;  // 46 greys, every ninth of them a cube grey

}  // namespace

const StandardPaletteMap& StandardPaletteMap::Get() {
    static const StandardPaletteMap map;
    return map;
}

StandardPaletteMap::StandardPaletteMap() {
    for (int r = 0; r < kCubeLevels; ++r)
        for (int g = 0; g < kCubeLevels; ++g)
            for (int b = 0; b < kCubeLevels; ++b)
                palette_[r * 36 + g * 6 + b] =
                    MakeRgb(uint8_t(r * kCubeStep), uint8_t(g * kCubeStep), uint8_t(b * kCubeStep));
    // Every grey with its palette index, the cube's own greys included.
    int greyValue[kGreySteps + 1];
    int greyEntry[kGreySteps + 1];
    int next = kCubeLevels * kCubeLevels * kCubeLevels;
    for (int i = 0; i <= kGreySteps; ++i) {
        greyValue[i] = (i * 255 + kGreySteps / 2) / kGreySteps;
        if (i % 9 == 0) {
            greyEntry[i] = (i / 9) * 43;
        } else {
            greyEntry[i] = next;
            uint8_t v = uint8_t(greyValue[i]);
            palette_[next++] = MakeRgb(v, v, v);
        }
    }
    for (int c = 0; c < 256; ++c) cubeLevel_[c] = uint8_t((c + kCubeStep / 2) / kCubeStep);
    // Over the greys, r² + g² + b² − 2 v (r + g + b) + 3 v² orders like |3 v − (r + g + b)|.
    for (int sum = 0; sum <= 765; ++sum) {
        int best = -1, bestDistance = 0;
        for (int i = 0; i <= kGreySteps; ++i) {
            int d = std::abs(3 * greyValue[i] - sum);
            if (best < 0 || d < bestDistance || (d == bestDistance && greyEntry[i] < greyEntry[best])) {
                best = i;
                bestDistance = d;
            }
        }
        greyIndex_[sum] = uint8_t(greyEntry[best]);
        greyValue_[sum] = uint8_t(greyValue[best]);
    }
}

}  // namespace vt
