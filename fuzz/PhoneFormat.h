#pragma once
// Arbitrary bytes through one of the readers over the newer formats' libraries, at full size and
// (for inputs of odd length) as a preview, which takes the libraries' scaled and thumbnail paths.
// Whatever is accepted must be a whole 24-bit picture.

#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/codecs/Codecs.h"

namespace vt::fuzz {

template <auto Decode>
int DecodeEither(const uint8_t* data, size_t size) {
    Picture p;
    std::string error;
    const DecodeHints hints = size % 2 ? DecodeHints{40, 30} : DecodeHints{};
    if (!Decode(codecs::Bytes{data, size}, p, hints, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (!p.IsValid() || p.Bpp() != 24 || p.ImageSize() != size_t(p.RowBytes()) * p.Height()) __builtin_trap();
    volatile uint8_t last = p.Row(p.Height() - 1)[p.RowBytes() - 1];
    if (p.HasAlpha()) last = p.AlphaRow(p.Height() - 1)[p.Width() - 1];
    (void)last;
    return 0;
}

}  // namespace vt::fuzz
