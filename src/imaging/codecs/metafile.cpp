#include "imaging/codecs/metafile.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace vt::codecs {

namespace {

using metafile::kMaxSide;
using metafile::kScreenDpi;
using metafile::Le16;
using metafile::Le32;
using metafile::LeI16;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

bool IsEmf(Bytes d) {
    return d.size() >= 88 && Le32(d, 0) == 1 && std::memcmp(d.data() + 40, " EMF", 4) == 0;
}

// What the record walk learns before libwmf sees the file.
struct WmfLayout {
    bool placeable = false;
    double left = 0, top = 0, right = 0, bottom = 0, unitsPerInch = 0;
    double originX = 0, originY = 0;    // the window origin, where libwmf puts device zero
    size_t header = 0;                  // where the META header starts
    uint32_t words = 9, maxRecord = 0;  // the real file size and largest record, in 16-bit words
};

// Checks the headers and that every record lies inside the data, so that the library never
// reads past the end of a damaged file.
bool WalkWmf(Bytes d, WmfLayout& layout, std::string& error) {
    size_t at = 0;
    if (d.size() >= 22 && Le32(d, 0) == kPlaceableKey) {
        layout.placeable = true;
        layout.left = std::min(LeI16(d, 6), LeI16(d, 10));
        layout.right = std::max(LeI16(d, 6), LeI16(d, 10));
        layout.top = std::min(LeI16(d, 8), LeI16(d, 12));
        layout.bottom = std::max(LeI16(d, 8), LeI16(d, 12));
        layout.unitsPerInch = Le16(d, 14);
        if (layout.unitsPerInch == 0 || layout.right == layout.left || layout.bottom == layout.top) {
            error = "WMF: bad placeable header";
            return false;
        }
        at = 22;
    }
    if (d.size() < at + 18) {
        error = "WMF: not a metafile";
        return false;
    }
    uint16_t type = Le16(d, at), headerWords = Le16(d, at + 2), version = Le16(d, at + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x100 && version != 0x300)) {
        error = "WMF: not a metafile";
        return false;
    }
    layout.header = at;
    at += 18;
    while (at < d.size()) {
        if (d.size() - at < 6) {
            error = "WMF: truncated file";
            return false;
        }
        uint64_t bytes = uint64_t(Le32(d, at)) * 2;
        uint16_t function = Le16(d, at + 4);
        if (bytes < 6 || bytes > d.size() - at) {
            error = "WMF: truncated or damaged record";
            return false;
        }
        layout.maxRecord = std::max(layout.maxRecord, uint32_t(bytes / 2));
        layout.words = uint32_t((at + bytes - layout.header) / 2);
        if (function == 0) return true;
        if (function == 0x020B && bytes >= 10) {  // SETWINDOWORG: y, x
            layout.originY = LeI16(d, at + 6);
            layout.originX = LeI16(d, at + 8);
        }
        at += size_t(bytes);
    }
    return true;
}

int CollectPng(void* context, char* buffer, int length) {
    auto* png = static_cast<std::vector<uint8_t>*>(context);
    if (length > 0) png->insert(png->end(), buffer, buffer + length);
    return length;
}

void CloseWmf(wmfAPI* api) {
    wmf_mem_close(api);
    wmf_api_destroy(api);
}

bool RenderWmf(Bytes data, Picture& out, std::string& error) {
    WmfLayout layout;
    if (!WalkWmf(data, layout, error)) return false;
    // The library wants a writable buffer (the file may be mapped read-only), and sizes its buffers
    // by the header's file size and largest record: those get the values the walk found.
    std::vector<uint8_t> copy(data.begin(), data.end());
    for (int i = 0; i < 4; ++i) {
        copy[layout.header + 6 + i] = uint8_t(layout.words >> (8 * i));
        copy[layout.header + 12 + i] = uint8_t(layout.maxRecord >> (8 * i));
    }
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* created = nullptr;
    wmf_error_t status = wmf_api_create(&created, flags, &options);
    std::unique_ptr<wmfAPI, void (*)(wmfAPI*)> api(created, CloseWmf);
    if (status != wmf_E_None || !api) {
        error = "WMF: cannot start the renderer";
        return false;
    }
    wmfD_Rect bbox{};
    if (wmf_mem_open(api.get(), copy.data(), long(copy.size())) != wmf_E_None ||
        wmf_scan(api.get(), 0, &bbox) != wmf_E_None) {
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
        if (wmf_display_size(api.get(), &w, &h, kScreenDpi, kScreenDpi) != wmf_E_None || w == 0 || h == 0) {
            error = "WMF: empty picture";
            return false;
        }
        width = w;
        height = h;
    }
    metafile::FitSize(width, height);
    std::vector<uint8_t> png;
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = CollectPng;
    device->bbox = bbox;
    device->width = unsigned(width);
    device->height = unsigned(height);
    if (wmf_play(api.get(), 0, &bbox) != wmf_E_None || png.empty()) {
        error = "WMF: cannot render the file";
        return false;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        error = "WMF: cannot render the file";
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
        error = "WMF: cannot render the file";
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
