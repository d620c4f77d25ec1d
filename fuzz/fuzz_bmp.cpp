// Arbitrary bytes through the BMP reader; whatever it accepts is written again and must read back
// at the same size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/codecs/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Picture picture;
    std::string error;
    if (!vt::codecs::DecodeBmp({data, size}, picture, {}, error)) return 0;
    // Headers may claim pictures of hundreds of megabytes; writing those again only slows the search.
    if (uint64_t(picture.Width()) * picture.Height() > (1u << 20)) return 0;
    std::vector<uint8_t> encoded;
    if (!vt::codecs::EncodeBmp(picture, encoded, error)) return 0;
    vt::Picture again;
    if (!vt::codecs::DecodeBmp(encoded, again, {}, error)) __builtin_trap();
    if (again.Width() != picture.Width() || again.Height() != picture.Height()) __builtin_trap();
    return 0;
}
