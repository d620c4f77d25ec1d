// Embedded colour profiles: arbitrary bytes as the profile of a small picture, and as the pieces of
// JPEG APP2 markers. A profile that cannot be used leaves the picture as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/ColourProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Picture p;
    p.Create(7, 3, 24);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 7; ++x)
            p.SetPixelColor(x, y, vt::MakeRgb(uint8_t(x * 40), uint8_t(y * 90), 200));
    const vt::Picture before = p;
    vt::ConvertProfileToSrgb(p, std::span<const uint8_t>(data, size));
    if (p.ColourProfile().empty() && !std::equal(p.Bits(), p.Bits() + p.ImageSize(), before.Bits()))
        __builtin_trap();
    // The same bytes cut into markers at every 97th byte.
    std::vector<std::span<const uint8_t>> markers;
    for (size_t at = 0; at < size; at += 97) markers.emplace_back(data + at, std::min<size_t>(97, size - at));
    (void)vt::JoinJpegIccMarkers(markers);
    return 0;
}
