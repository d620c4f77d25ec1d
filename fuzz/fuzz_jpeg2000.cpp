// The JPEG 2000 readers (our wrapper over OpenJPEG, which is not instrumented: what the fuzzer finds
// there are hangs, timeouts and memory floods), and what they accept written again, losslessly.
// A JP2 signature picks the file reader, anything else the code stream reader.
#include <algorithm>
#include <cstring>

#include "RoundTrip.h"
#include "imaging/codecs/jpeg2000_layout.h"

namespace {

// The largest picture an image header (SIZ) anywhere in the data claims. A flat picture of
// megapixels is a few hundred bytes in JPEG 2000 and takes the instrumented build many seconds to
// read, which the fuzzer's clock calls a hang; the hostile picture tests read the large ones.
uint64_t ClaimedPixels(const uint8_t* data, size_t size) {
    auto u32 = [data](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
               data[at + 3];
    };
    uint64_t largest = 0;
    for (size_t at = 0; at + 22 <= size; ++at) {
        if (data[at] != 0xFF || data[at + 1] != 0x51) continue;
        const uint32_t width = u32(at + 6), height = u32(at + 10), left = u32(at + 14), top = u32(at + 18);
        const uint64_t w = width > left ? width - left : 0, h = height > top ? height - top : 0;
        largest = std::max(largest, w * h);
    }
    return largest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint8_t kJp2[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    using vt::fuzz::Colours;
    using vt::fuzz::RoundTrip;
    namespace c = vt::codecs;
    const bool jp2 = size >= sizeof kJp2 && std::memcmp(data, kJp2, sizeof kJp2) == 0;
    // A large claim that its data cannot hold is refused before decoding, and is always tried: that
    // refusal is what guards against the floods.
    const c::Bytes stream = jp2 ? c::Jp2Codestream({data, size}) : c::Bytes{data, size};
    if (ClaimedPixels(data, size) > (uint64_t(1) << 20) && c::LeastCodestreamBytes(stream) <= stream.size())
        return 0;
    if (jp2) return RoundTrip<c::DecodeJp2, c::EncodeJp2>(data, size, Colours::kAll);
    return RoundTrip<c::DecodeJpc, c::EncodeJpc>(data, size, Colours::kAll);
}
