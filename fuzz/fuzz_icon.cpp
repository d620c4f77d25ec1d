// The icon reader, and what it accepts written again. The writer keeps one bit of transparency (the
// AND mask) and writes see-through pixels black, so that the screen shows through them unchanged:
// their colours are not compared.
#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vt::fuzz::RoundTrip<vt::codecs::DecodeIcon, vt::codecs::EncodeIcon>(data, size,
                                                                               vt::fuzz::Colours::kOpaque);
}
