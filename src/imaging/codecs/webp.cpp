// WebP through libwebp: still pictures, the first frame of an animation, and writing.
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/SharedLibrary.h"
#include "imaging/ColourProfile.h"
#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/interleaved.h"

namespace vt::codecs {

namespace {

// libwebp and its container reader are opened at the first picture of their kind (see
// base/SharedLibrary.h). The library's inline entry points call these versioned ones.
// clang-format off
#define VT_WEBP_FUNCTIONS(X) \
    X(WebPDecode) X(WebPEncodeBGR) X(WebPEncodeBGRA) X(WebPEncodeLosslessBGR) X(WebPEncodeLosslessBGRA) \
    X(WebPFree) X(WebPFreeDecBuffer) X(WebPGetFeaturesInternal) X(WebPInitDecoderConfigInternal)
// The container reader is a library of its own. It takes apart the RIFF chunks and plays
// animations, while the functions above decode and encode single pictures.
#define VT_WEBPDEMUX_FUNCTIONS(X) \
    X(WebPAnimDecoderDelete) X(WebPAnimDecoderGetNext) X(WebPAnimDecoderNewInternal) \
    X(WebPAnimDecoderOptionsInitInternal) X(WebPDemuxDelete) X(WebPDemuxGetChunk) X(WebPDemuxInternal) \
    X(WebPDemuxReleaseChunkIterator)
// clang-format on
VT_LIBRARY_API(Webp, VT_WEBP_SONAME, VT_WEBP_FUNCTIONS)
VT_LIBRARY_API(WebpDemux, VT_WEBPDEMUX_SONAME, VT_WEBPDEMUX_FUNCTIONS)

// Flat lossless pictures compress the most: some hundred bytes whatever their size (a flat
// 16-megapixel one takes 680 bytes, 24,000 pixels a byte). A small damaged file that claims tens of
// megapixels is refused before its picture is made.
constexpr uint64_t kMostPixelsPerByte = uint64_t(1) << 16;

// Bytes 4 to 7 hold the RIFF length and are not compared, so a file cut short still passes here
// and is left to the decoder's own checks. The size test comes first because the comparisons read
// up to byte 11.
bool IsWebp(Bytes data) {
    return data.size() >= 12 && std::equal(data.begin(), data.begin() + 4, "RIFF") &&
           std::equal(data.begin() + 8, data.begin() + 12, "WEBP");
}

// Serves both the header check and the decode proper, so the same damage reads the same at either
// stage. A status without a case of its own gets the general last text.
std::string StatusText(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return kErrCantAllocate;
        case VP8_STATUS_INVALID_PARAM:
        case VP8_STATUS_BITSTREAM_ERROR:
            return "WebP: damaged picture data";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "WebP: unsupported feature";
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "WebP: file truncated";
        default:
            return "WebP: cannot decode the picture";
    }
}

// Looks the function up in the loaded library, so a demuxer may only be held after LoadWebpDemux
// has succeeded. unique_ptr does not call it for a null pointer, which covers a demuxer that could
// not be made.
struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { WebpDemux().WebPDemuxDelete(d); }
};
struct AnimDeleter {
    void operator()(WebPAnimDecoder* d) const { WebpDemux().WebPAnimDecoderDelete(d); }
};

}  // namespace

// Checks the header and claimed size before any pixel memory is taken, then fetches the profile,
// then decodes by one of two ways: an animation through the container reader, a still picture
// through WebPDecode. Both end in the conversion to sRGB, which needs the finished pixels and the
// profile bytes.
bool DecodeWebp(Bytes data, Picture& out, const DecodeHints& hints, std::string& error) {
    if (!IsWebp(data)) {
        error = "WebP: not a WebP file";
        return false;
    }
    // The demuxer is needed for still pictures too, because the colour profile is read through it.
    if (!LoadWebp(error) || !LoadWebpDemux(error)) return false;
    WebPDecoderConfig config;
    // Fails when the library's ABI does not match the headers. It also clears the options and the
    // output description, so the fields not set further down keep their defaults.
    if (!Webp().WebPInitDecoderConfigInternal(&config, WEBP_DECODER_ABI_VERSION)) {
        error = "WebP: cannot start the decoder";
        return false;
    }
    // Reads the headers only and fills config.input, which f refers to from here on.
    const VP8StatusCode status =
        Webp().WebPGetFeaturesInternal(data.data(), data.size(), &config.input, WEBP_DECODER_ABI_VERSION);
    if (status != VP8_STATUS_OK) {
        error = StatusText(status);
        return false;
    }
    const WebPBitstreamFeatures& f = config.input;
    // At 65,536 pixels a byte, a file of 680 bytes may claim about 44.5 million pixels.
    if (!ClaimFits(uint32_t(f.width), uint32_t(f.height), data.size(), kMostPixelsPerByte, "WebP", error))
        return false;

    // The colour profile is a chunk of the extended container.
    std::vector<uint8_t> icc;
    // Borrows the file's bytes without copying them. The demuxer and the animation decoder keep
    // pointing into them, so data must stay in place until both are gone.
    const WebPData whole{data.data(), data.size()};
    if (std::unique_ptr<WebPDemuxer, DemuxDeleter> demux{
            WebpDemux().WebPDemuxInternal(&whole, 0, nullptr, WEBP_DEMUX_ABI_VERSION)}) {
        WebPChunkIterator chunk;
        // Chunk numbers start at 1. The iterator's bytes are borrowed from the file, hence the
        // copy; without a profile chunk icc stays empty.
        if (WebpDemux().WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk))
            icc.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
        WebpDemux().WebPDemuxReleaseChunkIterator(&chunk);
    }

    if (f.has_animation) {
        WebPAnimDecoderOptions options;
        WebpDemux().WebPAnimDecoderOptionsInitInternal(&options, WEBP_DEMUX_ABI_VERSION);
        // The animation decoder has four-channel output only, so BGRA is asked for even when the
        // file has no alpha.
        options.color_mode = MODE_BGRA;
        options.use_threads = 0;
        std::unique_ptr<WebPAnimDecoder, AnimDeleter> decoder(
            WebpDemux().WebPAnimDecoderNewInternal(&whole, &options, WEBP_DEMUX_ABI_VERSION));
        // The decoder owns this buffer and frees it when it is deleted, so the pixels must be
        // stored while decoder is still in scope.
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!decoder || !WebpDemux().WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp) || !pixels) {
            error = "WebP: damaged animation";
            return false;
        }
        // The buffer is the whole canvas with the first frame placed on it, so its size is that of
        // the canvas, four bytes a pixel without padding.
        if (!StoreInterleaved(pixels, size_t(f.width) * 4, uint32_t(f.width), uint32_t(f.height),
                              Channels::kBgra, 1, out, error))
            return false;
        if (!f.has_alpha) out.AlphaDelete();  // the decoder gives every animation an alpha channel
        ConvertProfileToSrgb(out, icc);
        return true;
    }

    // A still picture: libwebp scales while it decodes, so a preview never exists at full size.
    uint32_t width = uint32_t(f.width), height = uint32_t(f.height);
    if (hints.minWidth != 0 || hints.minHeight != 0) {
        // The larger ratio wins, so that both minimums are met: 4096 x 2048 with minimums of 256 x
        // 256 gives 0.0625 and 0.125, and the picture becomes 512 x 256. A hint of zero gives a
        // ratio of zero and leaves the choice to the other one.
        const double scale = std::max(double(hints.minWidth) / width, double(hints.minHeight) / height);
        // From half size upwards the picture is decoded whole, so the result can be up to twice
        // the size asked for in the deciding direction. Nor is a picture ever enlarged here.
        if (scale < 0.5) {
            config.options.use_scaling = 1;
            // Rounding up keeps a side from falling below its minimum or to zero: a height of 3 at
            // scale 0.01 becomes 1.
            config.options.scaled_width = int(std::max(1.0, std::ceil(width * scale)));
            config.options.scaled_height = int(std::max(1.0, std::ceil(height * scale)));
            width = uint32_t(config.options.scaled_width);
            height = uint32_t(config.options.scaled_height);
        }
    }
    // An opaque picture must exist before the decode, because libwebp writes into its rows. One
    // with alpha goes through bgra first and is made by StoreInterleaved.
    if (!f.has_alpha && !out.Create(width, height, 24)) {
        error = out.LastError();
        return false;
    }
    std::vector<uint8_t> bgra;
    // The pixel memory is ours: libwebp neither allocates nor frees it, and it checks the stride
    // and size given below against the picture before it writes.
    config.output.is_external_memory = 1;
    if (f.has_alpha) {
        bgra.resize(size_t(width) * height * 4);
        config.output.colorspace = MODE_BGRA;
        config.output.u.RGBA.rgba = bgra.data();
        config.output.u.RGBA.stride = int(width * 4);
        config.output.u.RGBA.size = bgra.size();
    } else {
        // Straight into the picture, bottom row first.
        config.options.flip = 1;
        config.output.colorspace = MODE_BGR;
        config.output.u.RGBA.rgba = out.Bits();
        config.output.u.RGBA.stride = int(out.RowBytes());
        config.output.u.RGBA.size = out.ImageSize();
    }
    const VP8StatusCode decoded = Webp().WebPDecode(data.data(), data.size(), &config);
    Webp().WebPFreeDecBuffer(&config.output);
    if (decoded != VP8_STATUS_OK) {
        error = StatusText(decoded);
        // The opaque path may have filled some rows already; a half-decoded picture is not handed
        // out.
        out.Destroy();
        return false;
    }
    if (f.has_alpha &&
        !StoreInterleaved(bgra.data(), size_t(width) * 4, width, height, Channels::kBgra, 1, out, error))
        return false;
    ConvertProfileToSrgb(out, icc);
    return true;
}

// Gathers the pixels into one tight top-down buffer, lets libwebp encode it and appends the result
// to out, whose earlier contents stay.
bool EncodeWebp(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    const uint32_t width = in.Width(), height = in.Height();
    // The format stores each side in 14 bits, hence the limit of 16383.
    if (width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) {
        error = "WebP can save pictures of at most 16383 x 16383 pixels";
        return false;
    }
    if (!LoadWebp(error)) return false;
    // The library reads rows from the top, in one buffer.
    const bool alpha = in.HasAlpha();
    const size_t channels = alpha ? 4 : 3;
    std::vector<uint8_t> pixels(size_t(width) * height * channels);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* dst = pixels.data() + size_t(y) * width * channels;
        const uint32_t row = height - 1 - y;
        // Rows of 24 bits are in blue, green, red order already and are copied whole; other
        // depths, and pictures with alpha, go pixel by pixel through PixelColor.
        if (in.Bpp() == 24 && !alpha) {
            std::memcpy(dst, in.Row(row), size_t(width) * 3);
            continue;
        }
        for (uint32_t x = 0; x < width; ++x, dst += channels) {
            const Rgba c = in.PixelColor(x, row);
            dst[0] = c.b, dst[1] = c.g, dst[2] = c.r;
            if (alpha) dst[3] = c.a;
        }
    }
    const int stride = int(width * channels);
    const float quality = in.JpegQuality();
    uint8_t* encoded = nullptr;
    size_t size = 0;
    // A quality of 100 or more selects the lossless coder, which takes no quality value; anything
    // lower goes to the lossy one.
    if (quality >= 100) {
        size = alpha ? Webp().WebPEncodeLosslessBGRA(pixels.data(), int(width), int(height), stride, &encoded)
                     : Webp().WebPEncodeLosslessBGR(pixels.data(), int(width), int(height), stride, &encoded);
    } else {
        size = alpha
                   ? Webp().WebPEncodeBGRA(pixels.data(), int(width), int(height), stride, quality, &encoded)
                   : Webp().WebPEncodeBGR(pixels.data(), int(width), int(height), stride, quality, &encoded);
    }
    if (size == 0 || !encoded) {
        if (encoded) Webp().WebPFree(encoded);
        error = "WebP: cannot encode the picture";
        return false;
    }
    // The insertion can run out of memory and throw. Nothing owns libwebp's buffer, so it must be
    // freed here before the exception goes on.
    try {
        out.insert(out.end(), encoded, encoded + size);
    } catch (...) {
        Webp().WebPFree(encoded);
        throw;
    }
    Webp().WebPFree(encoded);
    return true;
}

}  // namespace vt::codecs
