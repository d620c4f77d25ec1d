// The portable any-map reader; what it accepts must survive a write and a read with its colours.
#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vt::fuzz::RoundTrip<vt::codecs::DecodePnm, vt::codecs::EncodePnm>(data, size,
                                                                             vt::fuzz::Colours::kAll);
}
