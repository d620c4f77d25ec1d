#pragma once
// Comparing our pixels with ImageMagick's reading of the same file, for the format tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt::test {

// AutoOrient first applies the orientation the file records (TGA origin bits), which
// ImageMagick otherwise keeps apart from the rows.
enum class MagickOrient { AsStored, AutoOrient };

// Expects ImageMagick to read the file at path (its first frame) at this size and with these
// pixels (RGBA, top row first), no channel further off than tolerance.
inline void ExpectSameAsMagick(const std::string& path, const std::vector<uint8_t>& expectedRgba,
                               uint32_t width, uint32_t height, int tolerance = 0,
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
    EXPECT_LE(MaxChannelDifference(expectedRgba, rgba), tolerance) << path;
}

// The same with our picture's size and pixels.
inline void ExpectSameAsMagick(const std::string& path, const Picture& picture, int tolerance = 0,
                               MagickOrient orient = MagickOrient::AsStored) {
    ExpectSameAsMagick(path, PictureRgba(picture), picture.Width(), picture.Height(), tolerance, orient);
}

}  // namespace vt::test
