#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/SharedLibrary.h"
#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

namespace {

// giflib is opened at the first GIF picture read or written (see base/SharedLibrary.h).
// clang-format off
#define VT_GIF_FUNCTIONS(X) \
    X(DGifCloseFile) X(DGifExtensionToGCB) X(DGifGetExtension) X(DGifGetExtensionNext) \
    X(DGifGetImageDesc) X(DGifGetLine) X(DGifGetRecordType) X(DGifOpen) X(EGifCloseFile) \
    X(EGifGCBToExtension) X(EGifOpen) X(EGifPutExtension) X(EGifPutImageDesc) X(EGifPutLine) \
    X(EGifPutScreenDesc) X(EGifSetGifVersion) X(GifErrorString) X(GifFreeMapObject) \
    X(GifMakeMapObject)
// clang-format on
VT_LIBRARY_API(Gif, VT_GIF_SONAME, VT_GIF_FUNCTIONS)

std::string GifError(int code) {
    const char* text = Gif().GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "unknown error");
}

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

int ReadFn(GifFileType* gif, GifByteType* dst, int count) {
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    if (count <= 0) return 0;
    size_t n = std::min(size_t(count), r->size - r->pos);
    std::memcpy(dst, r->data + r->pos, n);
    r->pos += n;
    return int(n);
}

int WriteFn(GifFileType* gif, const GifByteType* src, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    if (count <= 0) return 0;
    try {
        out->insert(out->end(), src, src + count);
    } catch (...) {  // called from C: nothing may unwind through giflib
        return 0;
    }
    return count;
}

struct Reader {
    GifFileType* gif = nullptr;
    ~Reader() {
        if (gif) Gif().DGifCloseFile(gif, nullptr);
    }
};

// One LZW code (at least 3 bits) never stands for more than 4096 pixels, which bounds how
// many pixels the bytes left in the file can hold.
constexpr uint64_t kMaxPixelsPerByte = 4096 * 8 / 3 + 1;
// Logical screens up to this many pixels are kept whatever the data (a small frame on a large
// background is an ordinary GIF); larger ones must be paintable by the data.
constexpr uint64_t kScreenAlwaysShown = uint64_t(1) << 22;

// Reads extensions up to the first image, keeping the transparency of its graphic control block.
bool SkipToImage(GifFileType* gif, int& transparent, std::string& error) {
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (Gif().DGifGetRecordType(gif, &record) == GIF_ERROR) {
            error = GifError(gif->Error);
            return false;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) return true;
        if (record == TERMINATE_RECORD_TYPE) {
            error = GifError(D_GIF_ERR_NO_IMAG_DSCR);
            return false;
        }
        if (record != EXTENSION_RECORD_TYPE) continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (Gif().DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
            error = GifError(gif->Error);
            return false;
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock gcb{};
            if (Gif().DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                transparent = gcb.TransparentColor;
        }
        while (block) {
            if (Gif().DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                error = GifError(gif->Error);
                return false;
            }
        }
    }
}

uint32_t BppForColors(int count) { return count <= 2 ? 1 : (count <= 16 ? 4 : 8); }

bool DecodeFirstImage(GifFileType* gif, const MemoryReader& reader, Picture& out, std::string& error) {
    int transparent = NO_TRANSPARENT_COLOR;
    if (!SkipToImage(gif, transparent, error)) return false;
    if (Gif().DGifGetImageDesc(gif) == GIF_ERROR) {
        error = GifError(gif->Error);
        return false;
    }
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0) {
        error = "GIF: the picture has no size";
        return false;
    }
    const uint64_t deliverable = uint64_t(reader.size - reader.pos) * kMaxPixelsPerByte;
    if (uint64_t(frame.Width) * uint64_t(frame.Height) > deliverable) {
        error = GifError(D_GIF_ERR_EOF_TOO_SOON);
        return false;
    }
    // The frame sits on the logical screen; a frame reaching past it widens the picture
    // rather than losing pixels.
    uint32_t width =
        std::max<uint32_t>(uint32_t(std::max(gif->SWidth, 0)), uint32_t(frame.Left + frame.Width));
    uint32_t height =
        std::max<uint32_t>(uint32_t(std::max(gif->SHeight, 0)), uint32_t(frame.Top + frame.Height));
    uint32_t left = uint32_t(frame.Left), top = uint32_t(frame.Top);
    // A screen far larger than anything the file could paint is no picture of its own: only the
    // frame is shown, so that a few bytes cannot make us fill hundreds of megabytes of background.
    if (uint64_t(width) * height > std::max(deliverable, kScreenAlwaysShown)) {
        width = uint32_t(frame.Width);
        height = uint32_t(frame.Height);
        left = top = 0;
    }

    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    const int colors = map ? std::clamp(map->ColorCount, 0, 256) : 256;
    if (!out.Create(width, height, BppForColors(colors))) {
        error = out.LastError();
        return false;
    }
    // Without any colour map the picture keeps the grey ramp it was created with.
    if (map && map->Colors) {
        for (uint32_t i = 0; i < out.PaletteSize(); ++i) {
            Rgba c{};
            if (int(i) < colors) c = MakeRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
            out.SetPaletteColor(i, c);
        }
    }
    // Indices the palette cannot hold become 0.
    const uint32_t limit = out.PaletteSize();
    auto checked = [limit](int index) { return uint8_t(index >= 0 && uint32_t(index) < limit ? index : 0); };

    const uint8_t background = checked(gif->SBackGroundColor);
    if (background != 0 && (width != uint32_t(frame.Width) || height != uint32_t(frame.Height))) {
        // Every pixel of a byte gets the same index, padding included.
        const uint8_t fill =
            out.Bpp() == 8 ? background : (out.Bpp() == 4 ? uint8_t(background * 0x11) : uint8_t(0xFF));
        std::memset(out.Bits(), fill, out.ImageSize());
    }

    std::vector<GifPixelType> line(size_t(frame.Width));
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? kStart[pass] : 0, step = frame.Interlace ? kStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (Gif().DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
                error = GifError(gif->Error);
                return false;
            }
            const uint32_t y = height - 1 - (top + uint32_t(row));
            if (out.Bpp() == 8) {
                uint8_t* dst = out.Row(y) + left;
                for (int x = 0; x < frame.Width; ++x) dst[x] = checked(line[size_t(x)]);
            } else {
                for (int x = 0; x < frame.Width; ++x)
                    out.SetPixelIndex(left + uint32_t(x), y, checked(line[size_t(x)]));
            }
        }
    }
    if (transparent >= 0 && uint32_t(transparent) < limit) out.SetKeyIndex(transparent);
    return true;
}

struct Writer {
    GifFileType* gif = nullptr;
    ColorMapObject* map = nullptr;
    ~Writer() {
        if (gif) Gif().EGifCloseFile(gif, nullptr);
        if (map) Gif().GifFreeMapObject(map);
    }
};

bool WriteGif(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    const uint32_t width = in.Width(), height = in.Height();
    if (width > 65535 || height > 65535) {
        error = "GIF: the picture is too large for GIF";
        return false;
    }
    Writer w;
    std::vector<GifColorType> colors(in.PaletteSize());
    for (uint32_t i = 0; i < in.PaletteSize(); ++i) {
        Rgba c = in.PaletteColor(i);
        colors[i] = GifColorType{c.r, c.g, c.b};
    }
    w.map = Gif().GifMakeMapObject(int(colors.size()), colors.data());
    int code = 0;
    w.gif = Gif().EGifOpen(&out, WriteFn, &code);
    if (!w.map || !w.gif) {
        error = GifError(w.gif ? E_GIF_ERR_NOT_ENOUGH_MEM : code);
        return false;
    }
    Gif().EGifSetGifVersion(w.gif, true);
    const int bits = int(in.Bpp());
    if (Gif().EGifPutScreenDesc(w.gif, int(width), int(height), bits, 0, w.map) == GIF_ERROR) {
        error = GifError(w.gif->Error);
        return false;
    }
    if (in.KeyIndex() >= 0) {
        GraphicsControlBlock gcb{};  // no disposal, no delay
        gcb.TransparentColor = int(in.KeyIndex());
        GifByteType block[4];
        size_t length = Gif().EGifGCBToExtension(&gcb, block);
        if (Gif().EGifPutExtension(w.gif, GRAPHICS_EXT_FUNC_CODE, int(length), block) == GIF_ERROR) {
            error = GifError(w.gif->Error);
            return false;
        }
    }
    if (Gif().EGifPutImageDesc(w.gif, 0, 0, int(width), int(height), false, nullptr) == GIF_ERROR) {
        error = GifError(w.gif->Error);
        return false;
    }
    // The library masks the indices in the line it is given, so it gets a copy.
    std::vector<GifPixelType> line(width);
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = height - 1 - row;
        if (in.Bpp() == 8) {
            std::memcpy(line.data(), in.Row(y), width);
        } else {
            for (uint32_t x = 0; x < width; ++x) line[x] = in.PixelIndex(x, y);
        }
        if (Gif().EGifPutLine(w.gif, line.data(), int(width)) == GIF_ERROR) {
            error = GifError(w.gif->Error);
            return false;
        }
    }
    GifFileType* gif = w.gif;
    w.gif = nullptr;
    if (Gif().EGifCloseFile(gif, &code) == GIF_ERROR) {
        error = GifError(code);
        return false;
    }
    return true;
}

}  // namespace

bool DecodeGif(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (!LoadGif(error)) return false;
    if (data.size() < 6 || std::memcmp(data.data(), "GIF", 3) != 0) {
        error = GifError(D_GIF_ERR_NOT_GIF_FILE);
        return false;
    }
    MemoryReader reader{data.data(), data.size()};
    int code = 0;
    Reader r;
    r.gif = Gif().DGifOpen(&reader, ReadFn, &code);
    if (!r.gif) {
        error = GifError(code);
        return false;
    }
    if (!DecodeFirstImage(r.gif, reader, out, error)) {
        out.Destroy();
        return false;
    }
    return true;
}

bool EncodeGif(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    if (!LoadGif(error)) return false;
    const size_t start = out.size();
    bool ok;
    if (in.Bpp() == 24) {
        // GIF holds at most 256 colours: a copy is reduced to the fixed palette first.
        Picture reduced(in);
        if (!reduced.DecreaseBpp8()) {
            error = reduced.LastError();
            return false;
        }
        if (in.KeyIndex() >= 0) reduced.SetKeyIndex(reduced.NearestIndex(in.KeyColor()));
        ok = WriteGif(reduced, out, error);
    } else {
        ok = WriteGif(in, out, error);
    }
    if (!ok) out.resize(start);
    return ok;
}

}  // namespace vt::codecs
