// JPEG XL through libjxl: the first frame, turned upright, in 8 bits; read only.
#include <jxl/decode.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/SharedLibrary.h"
#include "imaging/ColourProfile.h"
#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/interleaved.h"

namespace vt::codecs {

namespace {

// libjxl is opened at the first picture of its kind (see base/SharedLibrary.h).
// clang-format off
#define VT_JXL_FUNCTIONS(X) \
    X(JxlDecoderCloseInput) X(JxlDecoderCreate) X(JxlDecoderDestroy) X(JxlDecoderGetBasicInfo) \
    X(JxlDecoderGetColorAsICCProfile) X(JxlDecoderGetICCProfileSize) X(JxlDecoderImageOutBufferSize) \
    X(JxlDecoderProcessInput) X(JxlDecoderSetImageOutBuffer) X(JxlDecoderSetInput) \
    X(JxlDecoderSetUnpremultiplyAlpha) X(JxlDecoderSubscribeEvents)
// clang-format on
VT_LIBRARY_API(Jxl, VT_JXL_SONAME, VT_JXL_FUNCTIONS)

// Modular coding describes a flat picture of any size in a few hundred bytes.
constexpr uint64_t kMostPixelsPerByte = uint64_t(1) << 18;

// Accepts both forms a JPEG XL file can take: a bare codestream, known by its two bytes FF 0A, or
// a box container, known by its full twelve-byte signature. Each size test comes before the bytes
// are read, so empty or very short data gives false.
bool IsJxl(Bytes data) {
    static constexpr uint8_t kContainer[12] = {0, 0, 0, 12, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0x0A) return true;
    return data.size() >= sizeof kContainer &&
           std::equal(kContainer, kContainer + sizeof kContainer, data.begin());
}

// The call goes through the loaded function table, so a decoder may exist only after LoadJxl has
// succeeded. unique_ptr skips the deleter for a null pointer.
struct DecoderDeleter {
    void operator()(JxlDecoder* d) const { Jxl().JxlDecoderDestroy(d); }
};

}  // namespace

// Drives the decoder as an event loop: the header fixes the size and channel count, the colour
// event fills icc, the buffer request sizes pixels, and the full image event stores the result.
// Every other outcome sets error and returns false.
bool DecodeJxl(Bytes data, Picture& out, const DecodeHints& hints, std::string& error) {
    if (!IsJxl(data)) {
        error = "JPEG XL: not a JPEG XL file";
        return false;
    }
    if (!LoadJxl(error)) return false;
    const JxlApi& l = Jxl();
    std::unique_ptr<JxlDecoder, DecoderDeleter> dec(l.JxlDecoderCreate(nullptr));
    // The null test must stay first, since the calls after it use the decoder. Events are
    // subscribed before any input is processed, and unpremultiplying gives colours not scaled by
    // their alpha.
    if (!dec ||
        l.JxlDecoderSubscribeEvents(
            dec.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        l.JxlDecoderSetUnpremultiplyAlpha(dec.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        l.JxlDecoderSetInput(dec.get(), data.data(), data.size()) != JXL_DEC_SUCCESS) {
        error = "JPEG XL: cannot start the decoder";
        return false;
    }
    // The whole file was handed over at once, so the decoder is told that nothing more will
    // follow.
    l.JxlDecoderCloseInput(dec.get());

    JxlBasicInfo info{};
    // The final 0 asks for rows without padding, which the size check and the row stride below
    // both rely on.
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels, icc;
    for (;;) {
        switch (l.JxlDecoderProcessInput(dec.get())) {
            case JXL_DEC_BASIC_INFO:
                if (l.JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS) {
                    error = "JPEG XL: damaged header";
                    return false;
                }
                // Pixels come turned upright: orientations 5 to 8 exchange the sides.
                width = info.orientation >= 5 ? info.ysize : info.xsize;
                height = info.orientation >= 5 ? info.xsize : info.ysize;
                // The claimed size is checked before pixels is allocated. At 2^18 pixels a byte, a
                // 100-byte file may claim 26,214,400 pixels.
                if (!ClaimFits(width, height, data.size(), kMostPixelsPerByte, "JPEG XL", error))
                    return false;
                // This must be settled before the buffer is requested, because its size and the
                // stored channel layout follow from it.
                if (info.alpha_bits != 0) format.num_channels = 4;
                break;
            case JXL_DEC_COLOR_ENCODING: {
                // The space of the pixels as they will be delivered (the file's own, for most files).
                size_t size = 0;
                // A profile is optional: if it is missing, unreadable or too large, icc stays
                // empty and decoding goes on. The limit ties the allocation to the file, so 300
                // bytes of data allow a profile of at most 4396 bytes.
                if (l.JxlDecoderGetICCProfileSize(dec.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) ==
                        JXL_DEC_SUCCESS &&
                    size <= data.size() + 4096) {
                    icc.resize(size);
                    if (l.JxlDecoderGetColorAsICCProfile(dec.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                                         icc.data(), icc.size()) != JXL_DEC_SUCCESS)
                        icc.clear();
                }
                break;
            }
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                size_t size = 0;
                // The library's size must equal the tightly packed one, for example 640 x 480 x 4
                // = 1,228,800 bytes, or the rows would be read back at the wrong stride.
                if (l.JxlDecoderImageOutBufferSize(dec.get(), &format, &size) != JXL_DEC_SUCCESS ||
                    size != size_t(width) * height * format.num_channels) {
                    error = "JPEG XL: inconsistent picture size";
                    return false;
                }
                pixels.resize(size);
                // The decoder writes straight into pixels during later calls, so the vector must
                // not be resized until the full image event.
                if (l.JxlDecoderSetImageOutBuffer(dec.get(), &format, pixels.data(), size) !=
                    JXL_DEC_SUCCESS) {
                    error = "JPEG XL: cannot start the decoder";
                    return false;
                }
                break;
            }
            case JXL_DEC_FULL_IMAGE: {
                // The first frame is the picture; an animation's others are not read.
                const Channels channels = format.num_channels == 4 ? Channels::kRgba : Channels::kRgb;
                if (!StoreInterleaved(pixels.data(), size_t(width) * format.num_channels, width, height,
                                      channels, ReductionFor(width, height, hints), out, error))
                    return false;
                // Runs on the stored picture, after any reduction, and not on the decoder's
                // buffer.
                ConvertProfileToSrgb(out, icc);
                return true;
            }
            case JXL_DEC_NEED_MORE_INPUT:
                error = "JPEG XL: file truncated";
                return false;
            // The stream ended without a full image event, as that case would already have
            // returned.
            case JXL_DEC_SUCCESS:
                error = "JPEG XL: no picture in the file";
                return false;
            // Returning here also keeps an unexpected status from looping forever.
            default:  // JXL_DEC_ERROR, or an event not asked for
                error = "JPEG XL: damaged picture data";
                return false;
        }
    }
}

// Always fails and leaves the output vector untouched.
bool EncodeJxl(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Save JPEG XL not supported";
    return false;
}

}  // namespace vt::codecs
