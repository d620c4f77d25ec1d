#include <libraw/libraw.h>

#include <cstring>
#include <memory>

#include "base/SharedLibrary.h"
#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

namespace {

// LibRaw is opened at the first picture of its kind read or written (see base/SharedLibrary.h).
// clang-format off
#define VT_LIBRAW_FUNCTIONS(X) \
    X(libraw_close) X(libraw_dcraw_clear_mem) X(libraw_dcraw_make_mem_image) X(libraw_dcraw_process) \
    X(libraw_init) X(libraw_open_buffer) X(libraw_set_dataerror_handler) \
    X(libraw_set_memerror_handler) X(libraw_strerror) X(libraw_unpack)
// clang-format on
VT_LIBRARY_API(Raw, VT_LIBRAW_SONAME, VT_LIBRAW_FUNCTIONS)

struct RawDeleter {
    void operator()(libraw_data_t* r) const { Raw().libraw_close(r); }
};
struct ImageDeleter {
    void operator()(libraw_processed_image_t* i) const { Raw().libraw_dcraw_clear_mem(i); }
};

// The library prints damaged-data notices to stderr by default.
void QuietDataError(void*, const char*, const int) {}
void QuietMemoryError(void*, const char*, const char*) {}

std::string RawError(int code) { return std::string("RAW: ") + Raw().libraw_strerror(code); }

constexpr size_t kMinRawFileSize = 4096;
constexpr uint64_t kMaxRawPixelsPerByte = 64;

bool IsTiffLayout(Bytes data) {
    return data.size() >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                                (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

bool IsJpeg(Bytes data) { return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

}  // namespace

bool DecodeRaw(Bytes data, Picture& out, const DecodeHints& hints, std::string& error) {
    // Automatic detection offers this reader every file no other reader took; starting the
    // decoder is costly, and no camera writes a raw file this small.
    if (data.size() < kMinRawFileSize) {
        error = "RAW: Unsupported file format or not RAW file";
        return false;
    }
    if (!LoadRaw(error)) return false;
    std::unique_ptr<libraw_data_t, RawDeleter> raw(Raw().libraw_init(0));
    if (!raw) {
        error = "RAW: cannot start the decoder";
        return false;
    }
    Raw().libraw_set_dataerror_handler(raw.get(), QuietDataError, nullptr);
    Raw().libraw_set_memerror_handler(raw.get(), QuietMemoryError, nullptr);
    raw->params.use_camera_wb = 1;
    raw->params.output_bps = 8;

    int rc = Raw().libraw_open_buffer(raw.get(), const_cast<uint8_t*>(data.data()), data.size());
    if (rc != LIBRAW_SUCCESS) {
        error = RawError(rc);
        return false;
    }
    // Plain TIFF and JPEG files that their own readers refused (damaged ones) must not come back
    // as camera pictures; cameras name themselves in their files, DNG files carry a version.
    const libraw_iparams_t& id = raw->idata;
    if ((IsTiffLayout(data) || IsJpeg(data)) && id.dng_version == 0 && id.make[0] == 0) {
        error = "RAW: not a camera raw file";
        return false;
    }
    uint32_t width = raw->sizes.width, height = raw->sizes.height;
    if (width == 0 || height == 0) {
        error = "RAW: no picture in the file";
        return false;
    }
    // Half size (one pixel per colour block) is fast and still large enough for the caller.
    if (hints.minWidth != 0 && hints.minHeight != 0 && uint64_t(hints.minWidth) * 2 <= width &&
        uint64_t(hints.minHeight) * 2 <= height) {
        raw->params.half_size = 1;
    }
    uint64_t area =
        raw->params.half_size ? uint64_t((width + 1) / 2) * ((height + 1) / 2) : uint64_t(width) * height;
    if (area >= kMaxPictureBits || area * 24 >= kMaxPictureBits ||
        uint64_t(raw->sizes.raw_width) * raw->sizes.raw_height * 16 >= 2 * kMaxPictureBits) {
        error = kErrMaxMemory;
        return false;
    }
    // Even the best raw compressions spend more than an eighth of a bit on a sensor pixel: a file
    // far smaller than its sensor claims is damaged, and its buffers are not allocated.
    if (uint64_t(raw->sizes.raw_width) * raw->sizes.raw_height >
        uint64_t(data.size()) * kMaxRawPixelsPerByte) {
        error = "RAW: the file is too short for its picture";
        return false;
    }
    if ((rc = Raw().libraw_unpack(raw.get())) != LIBRAW_SUCCESS ||
        (rc = Raw().libraw_dcraw_process(raw.get())) != LIBRAW_SUCCESS) {
        error = RawError(rc);
        return false;
    }
    int code = LIBRAW_SUCCESS;
    std::unique_ptr<libraw_processed_image_t, ImageDeleter> image(
        Raw().libraw_dcraw_make_mem_image(raw.get(), &code));
    if (!image) {
        error = RawError(code);
        return false;
    }
    if (image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 ||
        (image->colors != 3 && image->colors != 1) ||
        size_t(image->width) * image->height * image->colors > image->data_size) {
        error = "RAW: unexpected picture layout from the decoder";
        return false;
    }
    if (!out.Create(image->width, image->height, 24)) {
        error = out.LastError();
        return false;
    }
    const uint8_t* src = image->data;
    for (uint32_t y = 0; y < image->height; ++y) {
        uint8_t* row = out.Row(image->height - 1 - y);
        for (uint32_t x = 0; x < image->width; ++x, src += image->colors) {
            uint8_t r = src[0], g = image->colors == 3 ? src[1] : src[0],
                    b = image->colors == 3 ? src[2] : src[0];
            row[3 * x] = b;
            row[3 * x + 1] = g;
            row[3 * x + 2] = r;
        }
    }
    return true;
}

bool EncodeRaw(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Save RAW not supported";
    return false;
}

}  // namespace vt::codecs
