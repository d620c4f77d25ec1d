// The JPEG 2000 readers (our wrapper over OpenJPEG, which is not instrumented: what the fuzzer finds
// there are hangs, timeouts and memory floods), and what they accept written again, losslessly.
// A JP2 signature picks the file reader, anything else the code stream reader.
#include <cstring>

#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint8_t kJp2[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    using vt::fuzz::Colours;
    using vt::fuzz::RoundTrip;
    namespace c = vt::codecs;
    if (size >= sizeof kJp2 && std::memcmp(data, kJp2, sizeof kJp2) == 0)
        return RoundTrip<c::DecodeJp2, c::EncodeJp2>(data, size, Colours::kAll);
    return RoundTrip<c::DecodeJpc, c::EncodeJpc>(data, size, Colours::kAll);
}
