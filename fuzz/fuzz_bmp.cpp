// The BMP reader, and what it accepts written again.
#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vt::fuzz::RoundTrip<vt::codecs::DecodeBmp, vt::codecs::EncodeBmp>(data, size,
                                                                             vt::fuzz::Colours::kAll);
}
