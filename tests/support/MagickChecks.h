#pragma once
// Comparing our pixels with ImageMagick's reading of the same file, for the format tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt::test {

// AutoOrient first applies the orientation the file records (TGA origin bits), which
// ImageMagick otherwise keeps apart from the rows.
enum class MagickOrient { AsStored, AutoOrient };

// How far our pixels may lie from ImageMagick's: one tolerance for all channels by default.
struct MagickTolerance {
    MagickTolerance(int all = 0) : colour(all), alpha(all) {}  // NOLINT: a bare number is the usual case
    int colour;
    int alpha;
    // Off where a format does not keep the colours under full transparency.
    bool seeThroughColours = true;
};
// Colours exactly and alpha within alphaTolerance: ImageMagick truncates deep alpha.
inline MagickTolerance AlphaWithin(int alphaTolerance) {
    MagickTolerance t(0);
    t.alpha = alphaTolerance;
    return t;
}
// Only the colours of pixels that are not wholly transparent count.
inline MagickTolerance VisibleColoursWithin(int tolerance) {
    MagickTolerance t(tolerance);
    t.seeThroughColours = false;
    return t;
}

// Expects ImageMagick to read the file at path (its first frame) at this size and with these
// pixels (RGBA, top row first), within the tolerance.
inline void ExpectSameAsMagick(const std::string& path, const std::vector<uint8_t>& expectedRgba,
                               uint32_t width, uint32_t height, MagickTolerance tolerance = {},
                               MagickOrient orient = MagickOrient::AsStored) {
    std::string decoded = path;
    if (orient == MagickOrient::AutoOrient) {
        decoded = path + ".png";
        ASSERT_EQ(RunProgram({kMagick, path + "[0]", "-auto-orient", decoded}), 0) << path;
    }
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(MagickDecode(decoded, w, h, rgba)) << path;
    ASSERT_EQ(w, width) << path;
    ASSERT_EQ(h, height) << path;
    ASSERT_EQ(rgba.size(), expectedRgba.size()) << path;
    int colour = 0, alpha = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        alpha = std::max(alpha, std::abs(int(rgba[i + 3]) - int(expectedRgba[i + 3])));
        if (!tolerance.seeThroughColours && rgba[i + 3] == 0 && expectedRgba[i + 3] == 0) continue;
        for (size_t c = 0; c < 3; ++c)
            colour = std::max(colour, std::abs(int(rgba[i + c]) - int(expectedRgba[i + c])));
    }
    EXPECT_LE(colour, tolerance.colour) << path << ": colours";
    EXPECT_LE(alpha, tolerance.alpha) << path << ": alpha";
}

// The same with our picture's size and pixels.
inline void ExpectSameAsMagick(const std::string& path, const Picture& picture,
                               MagickTolerance tolerance = {}, MagickOrient orient = MagickOrient::AsStored) {
    ExpectSameAsMagick(path, PictureRgba(picture), picture.Width(), picture.Height(), tolerance, orient);
}

}  // namespace vt::test
