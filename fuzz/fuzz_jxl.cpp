// The Jxl reader over its library, at full size and as a preview.
#include "PhoneFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vt::fuzz::DecodeEither<vt::codecs::DecodeJxl>(data, size);
}
