#include "imaging/codecs/metafile.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/SharedLibrary.h"
#include "imaging/Errors.h"

namespace vt::codecs {

namespace {

// libwmf is opened at the first picture of its kind read or written (see base/SharedLibrary.h).
// clang-format off
#define VT_LIBWMF_FUNCTIONS(X) \
    X(wmf_api_create) X(wmf_api_destroy) X(wmf_gd_function) X(wmf_display_size) X(wmf_mem_close) \
    X(wmf_mem_open) X(wmf_play) X(wmf_scan)
// clang-format on
VT_LIBRARY_API(Wmf, VT_LIBWMF_SONAME, VT_LIBWMF_FUNCTIONS)

using metafile::kMaxSide;
using metafile::kScreenDpi;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

bool IsEmf(Bytes d) {
    return d.size() >= 88 && Get32LE(d, 0) == 1 && std::memcmp(d.data() + 40, " EMF", 4) == 0;
}

// What the record walk learns before libwmf sees the file.
struct WmfLayout {
    bool placeable = false;
    double left = 0, top = 0, right = 0, bottom = 0, unitsPerInch = 0;
    double originX = 0, originY = 0;    // the window origin, where libwmf puts device zero
    size_t header = 0;                  // where the META header starts
    uint32_t words = 9, maxRecord = 0;  // the real file size and largest record, in 16-bit words
};

// The parameter words each record needs, as the format defines them: libwmf reads them without
// looking at the record's size. Bitmap records need at least their fixed fields (the smallest
// bitmap header is checked by the library against the record). Functions not listed read none.
struct RecordWords {
    uint16_t function, words;
};
constexpr RecordWords kMinimumWords[] = {
    {0x0037, 2},  {0x00F7, 2}, {0x0102, 1},  {0x0103, 1}, {0x0104, 1}, {0x0105, 1}, {0x0106, 1}, {0x0107, 1},
    {0x0108, 1},  {0x0127, 1}, {0x012A, 1},  {0x012B, 1}, {0x012C, 1}, {0x012D, 1}, {0x012E, 1}, {0x0139, 1},
    {0x0142, 8},  {0x0149, 2}, {0x01F0, 1},  {0x01F9, 1}, {0x0201, 2}, {0x0209, 2}, {0x020A, 2}, {0x020B, 2},
    {0x020C, 2},  {0x020D, 2}, {0x020E, 2},  {0x020F, 2}, {0x0211, 2}, {0x0213, 2}, {0x0214, 2}, {0x0220, 2},
    {0x0228, 2},  {0x0231, 2}, {0x0234, 1},  {0x02FA, 5}, {0x02FB, 9}, {0x02FC, 4}, {0x0324, 1}, {0x0325, 1},
    {0x0410, 4},  {0x0412, 4}, {0x0415, 4},  {0x0416, 4}, {0x0418, 4}, {0x0419, 4}, {0x041B, 4}, {0x041F, 4},
    {0x0429, 4},  {0x0436, 2}, {0x0521, 1},  {0x0538, 1}, {0x0548, 5}, {0x061C, 6}, {0x061D, 6}, {0x0626, 2},
    {0x06FF, 11}, {0x0817, 8}, {0x081A, 8},  {0x0830, 8}, {0x0922, 8}, {0x0940, 8}, {0x0A32, 4}, {0x0B23, 10},
    {0x0B41, 10}, {0x0D33, 9}, {0x0F43, 11},
};

// Whether a record of `words` parameter words holds what its function reads; p reads parameter i.
template <typename Param>
bool HoldsItsParameters(uint16_t function, uint64_t words, Param p) {
    uint64_t need = 0;
    for (const RecordWords& r : kMinimumWords)
        if (r.function == function) need = r.words;
    if (words < need) return false;
    switch (function) {
        case 0x0324:  // polygon, polyline: count, then x, y pairs
        case 0x0325:
            return words >= 1 + 2 * uint64_t(p(0));
        case 0x0538: {  // poly-polygon: count of polygons, their point counts, then the points
            const uint64_t polygons = p(0);
            if (words < 1 + polygons) return false;
            uint64_t points = 0;
            for (uint64_t i = 0; i < polygons; ++i) points += p(size_t(1 + i));
            return words >= 1 + polygons + 2 * points;
        }
        case 0x0521:  // text: length, the bytes, then y and x
            return words >= 1 + (uint64_t(p(0)) + 1) / 2 + 2;
        case 0x0A32: {  // text with options: y, x, length, options, optional box, the bytes
            const bool box = p(3) & 0x0006;
            return words >= 4 + (box ? 4 : 0) + (uint64_t(p(2)) + 1) / 2;
        }
        case 0x0037:  // palette entries: start, count, then two words each
        case 0x00F7:
        case 0x0436:
            return words >= 2 + 2 * uint64_t(p(1));
        case 0x0626:  // escape: function, byte count, the bytes
            return words >= 2 + (uint64_t(p(1)) + 1) / 2;
        default:
            return true;
    }
}

// Checks the headers and that every record lies inside the data and holds the parameters its
// function reads, so that the library never reads past the end of a damaged file.
bool WalkWmf(Bytes d, WmfLayout& layout, std::string& error) {
    size_t at = 0;
    if (d.size() >= 22 && Get32LE(d, 0) == kPlaceableKey) {
        layout.placeable = true;
        layout.left = std::min(GetI16LE(d, 6), GetI16LE(d, 10));
        layout.right = std::max(GetI16LE(d, 6), GetI16LE(d, 10));
        layout.top = std::min(GetI16LE(d, 8), GetI16LE(d, 12));
        layout.bottom = std::max(GetI16LE(d, 8), GetI16LE(d, 12));
        layout.unitsPerInch = Get16LE(d, 14);
        if (layout.unitsPerInch == 0 || layout.right == layout.left || layout.bottom == layout.top) {
            error = "WMF: bad placeable header";
            return false;
        }
        at = 22;
    }
    if (d.size() < at + 18) {
        error = kErrWmfNotMetafile;
        return false;
    }
    uint16_t type = Get16LE(d, at), headerWords = Get16LE(d, at + 2), version = Get16LE(d, at + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x100 && version != 0x300)) {
        error = kErrWmfNotMetafile;
        return false;
    }
    layout.header = at;
    at += 18;
    while (at < d.size()) {
        if (d.size() - at < 6) {
            error = "WMF: truncated file";
            return false;
        }
        uint64_t bytes = uint64_t(Get32LE(d, at)) * 2;
        uint16_t function = Get16LE(d, at + 4);
        if (bytes < 6 || bytes > d.size() - at) {
            error = kErrWmfRecord;
            return false;
        }
        const size_t params = at + 6;
        if (!HoldsItsParameters(function, (bytes - 6) / 2,
                                [&](size_t i) { return Get16LE(d, params + 2 * i); })) {
            error = kErrWmfRecord;
            return false;
        }
        layout.maxRecord = std::max(layout.maxRecord, uint32_t(bytes / 2));
        layout.words = uint32_t((at + bytes - layout.header) / 2);
        if (function == 0) return true;
        if (function == 0x020B && bytes >= 10) {  // SETWINDOWORG: y, x
            layout.originY = GetI16LE(d, at + 6);
            layout.originX = GetI16LE(d, at + 8);
        }
        at += size_t(bytes);
    }
    return true;
}

// The rendered page as PNG bytes, gathered from libwmf's output callback.
struct PngSink {
    std::vector<uint8_t> bytes;
    bool outOfMemory = false;
};

int CollectPng(void* context, char* buffer, int length) {
    auto* sink = static_cast<PngSink*>(context);
    if (length <= 0 || sink->outOfMemory) return 0;
    // Called from C: no exception may leave here.
    try {
        sink->bytes.insert(sink->bytes.end(), buffer, buffer + length);
    } catch (...) {
        sink->outOfMemory = true;
        return 0;
    }
    return length;
}

// libwmf and the gd and font code under it keep global state and are not known to be
// thread-safe; thumbnail pages decode on two threads.
std::mutex gLibwmfMutex;

void CloseWmf(wmfAPI* api) {
    Wmf().wmf_mem_close(api);
    Wmf().wmf_api_destroy(api);
}

// Draws the checked file with libwmf into PNG bytes. The library is released before the caller
// decodes them, so its page and our picture are never in memory together.
bool PlayWmf(Bytes data, const WmfLayout& layout, PngSink& png, std::string& error) {
    if (!LoadWmf(error)) return false;
    std::lock_guard<std::mutex> lock(gLibwmfMutex);
    // The library wants a writable buffer (the file may be mapped read-only), and sizes its buffers
    // by the header's file size and largest record: those get the values the walk found.
    std::vector<uint8_t> copy(data.begin(), data.end());
    Set32LE(copy.data() + layout.header + 6, layout.words);
    Set32LE(copy.data() + layout.header + 12, layout.maxRecord);
    wmfAPI_Options options{};
    options.function = Wmf().wmf_gd_function;
    unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* created = nullptr;
    wmf_error_t status = Wmf().wmf_api_create(&created, flags, &options);
    std::unique_ptr<wmfAPI, void (*)(wmfAPI*)> api(created, CloseWmf);
    if (status != wmf_E_None || !api) {
        error = "WMF: cannot start the renderer";
        return false;
    }
    wmfD_Rect bbox{};
    if (Wmf().wmf_mem_open(api.get(), copy.data(), long(copy.size())) != wmf_E_None ||
        Wmf().wmf_scan(api.get(), 0, &bbox) != wmf_E_None) {
        error = "WMF: damaged file";
        return false;
    }
    double width = 0, height = 0;
    if (layout.placeable) {
        // Device units are points from the window origin.
        double toPoints = 72.0 / layout.unitsPerInch;
        bbox.TL.x = float((layout.left - layout.originX) * toPoints);
        bbox.TL.y = float((layout.top - layout.originY) * toPoints);
        bbox.BR.x = float((layout.right - layout.originX) * toPoints);
        bbox.BR.y = float((layout.bottom - layout.originY) * toPoints);
        width = (layout.right - layout.left) * kScreenDpi / layout.unitsPerInch;
        height = (layout.bottom - layout.top) * kScreenDpi / layout.unitsPerInch;
    } else {
        unsigned int w = 0, h = 0;
        if (Wmf().wmf_display_size(api.get(), &w, &h, kScreenDpi, kScreenDpi) != wmf_E_None || w == 0 ||
            h == 0) {
            error = "WMF: empty picture";
            return false;
        }
        width = w;
        height = h;
    }
    metafile::FitSize(width, height);
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = CollectPng;
    device->bbox = bbox;
    device->width = unsigned(width);
    device->height = unsigned(height);
    const bool played = Wmf().wmf_play(api.get(), 0, &bbox) == wmf_E_None;
    if (png.outOfMemory) {
        error = kErrCantAllocate;
        return false;
    }
    if (!played || png.bytes.empty()) {
        error = kErrWmfRender;
        return false;
    }
    return true;
}

bool RenderWmf(Bytes data, Picture& out, std::string& error) {
    WmfLayout layout;
    if (!WalkWmf(data, layout, error)) return false;
    PngSink png;
    if (!PlayWmf(data, layout, png, error)) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.bytes.data(), png.bytes.size())) {
        error = kErrWmfRender;
        return false;
    }
    image.format = PNG_FORMAT_BGR;
    if (!out.Create(image.width, image.height, 24)) {
        png_image_free(&image);
        error = out.LastError();
        return false;
    }
    // Transparent parts show the white page; a negative stride stores the bottom row first.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, out.Bits(), -png_int_32(out.RowBytes()), nullptr)) {
        png_image_free(&image);
        error = kErrWmfRender;
        return false;
    }
    return true;
}

}  // namespace

bool DecodeMetafile(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (IsEmf(data)) return metafile::RenderEmf(data, out, error);
    if (data.size() >= 18) return RenderWmf(data, out, error);
    error = "Metafile: not a WMF or EMF file";
    return false;
}

bool EncodeMetafile(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Save WMF not supported";
    return false;
}

}  // namespace vt::codecs
