#pragma once
// Arbitrary bytes through one reader; whatever it accepts is written again with the matching
// writer and must read back at the same size, and with sameColours also with the same colours.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/codecs/Codecs.h"

namespace vt::fuzz {

template <auto Decode, auto Encode>
int RoundTrip(const uint8_t* data, size_t size, bool sameColours) {
    Picture picture;
    std::string error;
    if (!Decode(codecs::Bytes{data, size}, picture, DecodeHints{}, error)) return 0;
    // Headers may claim pictures of hundreds of megabytes; writing those again only slows the search.
    if (uint64_t(picture.Width()) * picture.Height() > (1u << 20)) return 0;
    std::vector<uint8_t> encoded;
    if (!Encode(picture, encoded, error)) return 0;
    Picture again;
    if (!Decode(codecs::Bytes{encoded}, again, DecodeHints{}, error)) __builtin_trap();
    if (again.Width() != picture.Width() || again.Height() != picture.Height()) __builtin_trap();
    if (!sameColours) return 0;
    for (uint32_t y = 0; y < picture.Height(); ++y)
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            const Rgba a = picture.PixelColor(x, y), b = again.PixelColor(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) __builtin_trap();
        }
    return 0;
}

}  // namespace vt::fuzz
