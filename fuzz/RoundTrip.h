#pragma once
// Arbitrary bytes through one reader; whatever it accepts is written again with the matching
// writer and must read back at the same size and with the same colours where the format keeps them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/codecs/Codecs.h"

namespace vt::fuzz {

enum class Colours {
    kAll,     // every pixel keeps its colour
    kOpaque,  // see-through pixels (alpha below half, or the key) may be written black
};

template <auto Decode, auto Encode>
int RoundTrip(const uint8_t* data, size_t size, Colours kept) {
    Picture picture;
    std::string error;
    if (!Decode(codecs::Bytes{data, size}, picture, DecodeHints{}, error)) return 0;
    // Headers may claim pictures of hundreds of megabytes, and run-length data fills large ones from
    // a few bytes. Writing and comparing those again costs far more than the reading under test and
    // tries no other writer path than a small picture does, so only pictures up to 256 × 256 go round.
    if (uint64_t(picture.Width()) * picture.Height() > (1u << 16)) return 0;
    std::vector<uint8_t> encoded;
    if (!Encode(picture, encoded, error)) return 0;
    Picture again;
    if (!Decode(codecs::Bytes{encoded}, again, DecodeHints{}, error)) __builtin_trap();
    if (again.Width() != picture.Width() || again.Height() != picture.Height()) __builtin_trap();
    for (uint32_t y = 0; y < picture.Height(); ++y)
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            if (kept == Colours::kOpaque && (picture.AlphaGet(x, y) < 128 || picture.IsSeeThrough(x, y)))
                continue;
            const Rgba a = picture.PixelColor(x, y), b = again.PixelColor(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) __builtin_trap();
        }
    return 0;
}

}  // namespace vt::fuzz
