// Reads arbitrary bytes as a portable any-map; what it accepts must survive a write and a read.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/codecs/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Picture picture;
    std::string error;
    if (!vt::codecs::DecodePnm({data, size}, picture, {}, error)) return 0;
    std::vector<uint8_t> encoded;
    if (!vt::codecs::EncodePnm(picture, encoded, error)) return 0;
    vt::Picture again;
    if (!vt::codecs::DecodePnm(encoded, again, {}, error)) __builtin_trap();
    if (again.Width() != picture.Width() || again.Height() != picture.Height()) __builtin_trap();
    // The writer keeps every colour of what this reader gives.
    for (uint32_t y = 0; y < picture.Height(); ++y)
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            vt::Rgba a = picture.PixelColor(x, y), b = again.PixelColor(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) __builtin_trap();
        }
    return 0;
}
