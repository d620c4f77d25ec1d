#pragma once
// Pictures the format tests share: an ImageMagick plasma and a pattern with every neighbour
// different; and a JPEG given an APP1 segment of one's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt::test {

// A plasma of odd size, so that every row needs padding; optionally with a left-to-right alpha ramp.
inline std::string MakeSource(const TempDir& dir, bool alpha) {
    std::string path = dir.file(alpha ? "alpha.png" : "plain.png");
    std::vector<std::string> args{kMagick, "-size", "37x23", "-seed", "3", "plasma:red-blue"};
    if (alpha) args.insert(args.end(), {"-alpha", "set", "-channel", "A", "-fx", "i/w", "+channel"});
    args.push_back(path);
    EXPECT_EQ(RunProgram(args), 0);
    return path;
}

// Every palette entry distinct, every pixel different from its neighbours.
inline Picture Pattern(uint32_t bpp, bool alpha, uint32_t width = 37, uint32_t height = 23) {
    Picture p;
    EXPECT_TRUE(p.Create(width, height, bpp));
    for (uint32_t i = 0; i < p.PaletteSize(); ++i)
        p.SetPaletteColor(i, MakeRgb(uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 101)));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            if (bpp <= 8) {
                p.SetPixelIndex(x, y, uint8_t((x * 3 + y * 7) % p.PaletteSize()));
            } else {
                p.SetPixelColor(x, y, MakeRgb(uint8_t(x * 7), uint8_t(y * 11), uint8_t((x + y) * 5)));
            }
        }
    if (alpha) {
        p.AlphaCreate();
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) p.AlphaSet(x, y, uint8_t(x * y * 13));
    }
    return p;
}

// A JPEG with an APP1 segment holding body right after its start marker.
inline std::vector<uint8_t> WithApp1(std::vector<uint8_t> jpeg, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> segment = {0xFF, 0xE1, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
    segment.insert(segment.end(), body.begin(), body.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

}  // namespace vt::test
