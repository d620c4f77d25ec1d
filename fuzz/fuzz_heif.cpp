// The HEIF/HEIC and AVIF readers over libheif, at full size and as a preview (thumbnails too).
#include "PhoneFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::DecodeEither<vt::codecs::DecodeHeif>(data, size);
    return vt::fuzz::DecodeEither<vt::codecs::DecodeAvif>(data, size);
}
