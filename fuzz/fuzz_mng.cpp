// The MNG and JNG reader (our wrapper over libmng, which is not instrumented: what the fuzzer finds
// there are hangs, timeouts and memory floods), and what it accepts written again.
#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vt::fuzz::RoundTrip<vt::codecs::DecodeMng, vt::codecs::EncodeMng>(data, size,
                                                                             vt::fuzz::Colours::kAll);
}
