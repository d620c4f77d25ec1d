#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/ColourProfile.h"
#include "imaging/Errors.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/density.h"

namespace vt::codecs {

namespace {

// State shared with libpng's callbacks. Errors jump back to the codec with the text kept here;
// warnings are dropped.
struct PngState {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::vector<uint8_t>* out = nullptr;
    char message[256] = {};
};

[[noreturn]] void ErrorFn(png_structp png, png_const_charp text) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text ? text : "PNG error");
    png_longjmp(png, 1);
}

void WarningFn(png_structp, png_const_charp) {}

void ReadFn(png_structp png, png_bytep dst, size_t count) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (count > state->size - state->pos) png_error(png, kErrPngTruncated);
    std::memcpy(dst, state->data + state->pos, count);
    state->pos += count;
}

// libpng allocates a chunk as long as its header says before reading it, so a file of a few bytes
// could have it ask for gigabytes. What it allocates for itself (chunks, rows, zlib state) never
// needs more than the file holds or a few megabytes; larger requests are refused, which libpng
// treats as an ancillary chunk it has no memory for (skipped) or a failed read.
constexpr size_t kLibpngAllocationLimit = 16u << 20;

png_voidp MallocFn(png_structp png, png_alloc_size_t size) {
    const auto* state = static_cast<const PngState*>(png_get_mem_ptr(png));
    if (size > std::max(kLibpngAllocationLimit, state->size)) return nullptr;
    return std::malloc(size);
}

void FreeFn(png_structp, png_voidp p) { std::free(p); }

void WriteFn(png_structp png, png_bytep src, size_t count) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        state->out->insert(state->out->end(), src, src + count);
    } catch (...) {  // called from C: nothing may unwind through libpng
        ok = false;
    }
    if (!ok) png_error(png, "Insufficient memory");
}

void FlushFn(png_structp) {}

// Frees libpng's structures however the codec leaves (return, jump or exception).
struct ReadHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadHandles() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

struct WriteHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteHandles() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// What a palette file's transparency amounts to in our picture.
enum class PaletteAlpha { kNone, kKey, kPlane };

PaletteAlpha ClassifyTransparency(const png_byte* alpha, int count, int* keyIndex) {
    int zeros = 0, partial = 0;
    for (int i = 0; i < count; ++i) {
        if (alpha[i] == 0) {
            ++zeros;
            *keyIndex = i;
        } else if (alpha[i] != 255) {
            ++partial;
        }
    }
    if (partial == 0 && zeros == 0) return PaletteAlpha::kNone;
    if (partial == 0 && zeros == 1) return PaletteAlpha::kKey;
    return PaletteAlpha::kPlane;
}

// 16-bit samples become 8 bits as ImageMagick makes them, so that both programs show a 16-bit
// file alike: colours v / 257 rounded down; alpha rounded up, as it keeps transparency inverted.
uint8_t Narrow16(unsigned v) { return uint8_t(v / 257u); }
uint8_t Narrow16Alpha(unsigned v) { return uint8_t(255u - (65535u - v) / 257u); }

// How the decoded rows become picture rows.
enum class RowKind {
    kDirect,      // the decoded row is the picture row
    kCopy,        // ...once narrowed from 16 bits
    kPack2To4,    // 2-bit palette indices, one byte each, into a 4-bit picture
    kIndexAlpha,  // palette indices mapped through palette and transparency to BGR + alpha
    kGrayAlpha,   // grey, alpha pairs into an 8-bit grey picture and its alpha plane
    kBgra,        // BGRA into a 24-bit picture and its alpha plane
};

struct Layout {
    RowKind kind = RowKind::kDirect;
    uint32_t bpp = 8;
    bool wide = false;  // 16-bit samples, big-endian, narrowed before storing
    size_t channels = 1;
    bool alphaLast = false;  // the last channel of each pixel is alpha
    Rgba palette[256] = {};
    uint8_t paletteAlpha[256] = {};
};

// How many bytes of each (narrowed) decoded row StoreRow reads.
size_t BytesRead(RowKind kind, uint32_t width) {
    switch (kind) {
        case RowKind::kGrayAlpha:
            return size_t(width) * 2;
        case RowKind::kBgra:
            return size_t(width) * 4;
        case RowKind::kPack2To4:
        case RowKind::kIndexAlpha:
            return width;
        default:
            return 0;
    }
}

void StoreRow(const Layout& layout, uint8_t* src, size_t rowBytes, Picture& out, uint32_t y) {
    if (layout.wide) {
        rowBytes /= 2;
        for (size_t i = 0; i < rowBytes; ++i) {
            unsigned v = Get16BE(src + 2 * i);
            bool alpha = layout.alphaLast && i % layout.channels == layout.channels - 1;
            src[i] = alpha ? Narrow16Alpha(v) : Narrow16(v);
        }
    }
    const uint32_t width = out.Width();
    uint8_t* dst = out.Row(y);
    switch (layout.kind) {
        case RowKind::kDirect:
            break;
        case RowKind::kCopy:
            std::memcpy(dst, src, std::min<size_t>(rowBytes, out.RowBytes()));
            break;
        case RowKind::kPack2To4:
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t v = uint8_t(src[x] & 0x0F);
                dst[x >> 1] = (x & 1) ? uint8_t((dst[x >> 1] & 0xF0) | v) : uint8_t(v << 4);
            }
            break;
        case RowKind::kIndexAlpha: {
            uint8_t* alpha = out.AlphaRow(y);
            for (uint32_t x = 0; x < width; ++x) {
                const Rgba& c = layout.palette[src[x]];
                dst[3 * x] = c.b;
                dst[3 * x + 1] = c.g;
                dst[3 * x + 2] = c.r;
                alpha[x] = layout.paletteAlpha[src[x]];
            }
            break;
        }
        case RowKind::kGrayAlpha: {
            uint8_t* alpha = out.AlphaRow(y);
            for (uint32_t x = 0; x < width; ++x) {
                dst[x] = src[2 * x];
                alpha[x] = src[2 * x + 1];
            }
            break;
        }
        case RowKind::kBgra: {
            uint8_t* alpha = out.AlphaRow(y);
            for (uint32_t x = 0; x < width; ++x) {
                std::memcpy(dst + 3 * x, src + 4 * x, 3);
                alpha[x] = src[4 * x + 3];
            }
            break;
        }
    }
}

// Sets up libpng's transformations for the file's colour type and creates the picture.
void Prepare(png_structp png, png_infop info, PngState& state, Picture& out, Layout& layout) {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Deflate cannot shrink data by more than about 1032:1: a shorter file cannot be complete.
    uint64_t pixelBytes = (uint64_t(width) * png_get_channels(png, info) * depth + 7) / 8 * height;
    if (pixelBytes / 1032 > state.size) png_error(png, kErrPngTruncated);
    if (depth == 16) layout.wide = true;
    layout.channels = png_get_channels(png, info);
    layout.alphaLast = colorType == PNG_COLOR_TYPE_GRAY_ALPHA || colorType == PNG_COLOR_TYPE_RGB_ALPHA;

    long key = -1;
    Rgba keyColor{};
    png_bytep transAlpha = nullptr;
    int transCount = 0;
    png_color_16p transColor = nullptr;
    const bool hasTrns = png_get_tRNS(png, info, &transAlpha, &transCount, &transColor) != 0;

    switch (colorType) {
        case PNG_COLOR_TYPE_PALETTE: {
            png_colorp colors = nullptr;
            int count = 0;
            if (!png_get_PLTE(png, info, &colors, &count)) png_error(png, "PNG: palette missing");
            for (int i = 0; i < std::min(count, 256); ++i)
                layout.palette[i] = MakeRgb(colors[i].red, colors[i].green, colors[i].blue);
            std::fill(std::begin(layout.paletteAlpha), std::end(layout.paletteAlpha), uint8_t(255));
            PaletteAlpha kind = PaletteAlpha::kNone;
            int keyIndex = -1;
            if (hasTrns && transAlpha) {
                transCount = std::min(transCount, 256);
                std::copy(transAlpha, transAlpha + transCount, layout.paletteAlpha);
                kind = ClassifyTransparency(transAlpha, transCount, &keyIndex);
            }
            if (kind == PaletteAlpha::kPlane) {
                if (depth < 8) png_set_packing(png);
                layout.kind = RowKind::kIndexAlpha;
                layout.bpp = 24;
            } else {
                if (kind == PaletteAlpha::kKey) key = keyIndex;
                if (depth == 2) {
                    png_set_packing(png);
                    layout.kind = RowKind::kPack2To4;
                }
                layout.bpp = depth == 1 ? 1 : (depth <= 4 ? 4 : 8);
            }
            break;
        }
        case PNG_COLOR_TYPE_GRAY:
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            if (hasTrns && transColor) {
                unsigned v = transColor->gray;
                if (depth == 16)
                    v = Narrow16(v);
                else if (depth < 8)
                    v = v * 255u / ((1u << depth) - 1u);
                if (v <= 255) key = long(v);
            }
            layout.bpp = 8;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            layout.kind = RowKind::kGrayAlpha;
            layout.bpp = 8;
            break;
        case PNG_COLOR_TYPE_RGB:
            png_set_bgr(png);
            if (hasTrns && transColor) {
                auto scale = [depth](unsigned v) { return depth == 16 ? Narrow16(v) : uint8_t(v); };
                keyColor = MakeRgb(scale(transColor->red), scale(transColor->green), scale(transColor->blue));
                key = 0;
            }
            layout.bpp = 24;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            png_set_bgr(png);
            layout.kind = RowKind::kBgra;
            layout.bpp = 24;
            break;
        default:
            png_error(png, "PNG: unknown colour type");
    }

    if (layout.wide && layout.kind == RowKind::kDirect) layout.kind = RowKind::kCopy;
    if (!out.Create(width, height, layout.bpp)) {
        std::snprintf(state.message, sizeof state.message, "%s", out.LastError().c_str());
        png_longjmp(png, 1);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE && layout.bpp <= 8) {
        for (uint32_t i = 0; i < out.PaletteSize(); ++i) out.SetPaletteColor(i, layout.palette[i]);
    }
    if (layout.kind == RowKind::kIndexAlpha || layout.kind == RowKind::kGrayAlpha ||
        layout.kind == RowKind::kBgra)
        out.AlphaCreate();
    if (layout.bpp == 24 && key >= 0) out.SetKeyColor(keyColor);
    out.SetKeyIndex(key);
    // Only a density in pixels per metre is one; an unknown unit gives just the aspect ratio.
    png_uint_32 ppmX = 0, ppmY = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_pHYs(png, info, &ppmX, &ppmY, &unit) && unit == PNG_RESOLUTION_METER) {
        const Density density = MakeDensity(ppmX * kMetresPerInch, ppmY * kMetresPerInch);
        out.SetDensity(density.x, density.y);
    }
}

// Only plain locals here: libpng jumps back into this frame on any error.
bool RunReader(ReadHandles& h, PngState& state, Picture& out, Layout& layout, std::vector<uint8_t>& buffer,
               std::string& error) {
    if (setjmp(png_jmpbuf(h.png))) {
        error = state.message;
        out.Destroy();
        return false;
    }
    png_set_read_fn(h.png, &state, ReadFn);
    png_read_info(h.png, h.info);
    Prepare(h.png, h.info, state, out, layout);
    const int passes = png_set_interlace_handling(h.png);
    png_read_update_info(h.png, h.info);

    const uint32_t height = out.Height();
    const size_t rowBytes = png_get_rowbytes(h.png, h.info);
    if (layout.kind == RowKind::kDirect
            ? rowBytes > out.RowBytes()
            : rowBytes / (layout.wide ? 2 : 1) < BytesRead(layout.kind, out.Width()))
        png_error(h.png, "PNG: inconsistent row size");
    if (layout.kind == RowKind::kDirect) {
        // Later passes fill in the pixels of the rows the earlier ones left.
        for (int pass = 0; pass < passes; ++pass)
            for (uint32_t y = 0; y < height; ++y) png_read_row(h.png, out.Row(height - 1 - y), nullptr);
    } else if (passes == 1) {
        buffer.resize(rowBytes);
        for (uint32_t y = 0; y < height; ++y) {
            png_read_row(h.png, buffer.data(), nullptr);
            StoreRow(layout, buffer.data(), rowBytes, out, height - 1 - y);
        }
    } else {
        buffer.resize(rowBytes * height);
        for (int pass = 0; pass < passes; ++pass)
            for (uint32_t y = 0; y < height; ++y) png_read_row(h.png, buffer.data() + rowBytes * y, nullptr);
        for (uint32_t y = 0; y < height; ++y)
            StoreRow(layout, buffer.data() + rowBytes * y, rowBytes, out, height - 1 - y);
    }
    // The chunks after the picture data are not read: a file that only lacks its end still loads.
    return true;
}

// Writing effort. Paeth prediction with run-length-only deflate makes photos as small as the
// library's defaults (level 6, adaptive filters) at a tenth of the time: an assembly picture
// saves in a few milliseconds. Palette indices do not predict, so they go unfiltered.
void ChooseCompression(png_structp png, bool palette) {
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, palette ? Z_DEFAULT_STRATEGY : Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, palette ? PNG_FILTER_NONE : PNG_FILTER_PAETH);
}

bool RunWriter(WriteHandles& h, PngState& state, const Picture& in, std::vector<uint8_t>& row,
               std::string& error) {
    if (setjmp(png_jmpbuf(h.png))) {
        error = state.message;
        return false;
    }
    png_structp png = h.png;
    png_infop info = h.info;
    png_set_write_fn(png, &state, WriteFn, FlushFn);

    const uint32_t width = in.Width(), height = in.Height();
    const bool gray8 = in.Bpp() == 8 && in.IsGrayScale();
    enum { kRows, kGrayAlpha, kRgba } mode = kRows;
    int colorType = PNG_COLOR_TYPE_RGB, depth = 8;
    if (in.HasAlpha()) {
        mode = gray8 ? kGrayAlpha : kRgba;
        colorType = gray8 ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGB_ALPHA;
    } else if (gray8) {
        colorType = PNG_COLOR_TYPE_GRAY;
    } else if (in.Bpp() <= 8) {
        colorType = PNG_COLOR_TYPE_PALETTE;
        depth = int(in.Bpp());
    }
    png_set_IHDR(png, info, width, height, depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    ChooseCompression(png, colorType == PNG_COLOR_TYPE_PALETTE);
    if (const Density density = DensityOf(in); density.Known())
        png_set_pHYs(png, info, png_uint_32(WholeDensity(density.x / kMetresPerInch, PNG_UINT_31_MAX)),
                     png_uint_32(WholeDensity(density.y / kMetresPerInch, PNG_UINT_31_MAX)),
                     PNG_RESOLUTION_METER);

    const long key = in.KeyIndex();
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color colors[256];
        for (uint32_t i = 0; i < in.PaletteSize(); ++i) {
            Rgba c = in.PaletteColor(i);
            colors[i] = png_color{c.r, c.g, c.b};
        }
        png_set_PLTE(png, info, colors, int(in.PaletteSize()));
        if (key >= 0) {
            png_byte alpha[256];
            std::fill(alpha, alpha + 256, png_byte(255));
            alpha[key] = 0;
            png_set_tRNS(png, info, alpha, int(key + 1), nullptr);
        }
    } else if (colorType == PNG_COLOR_TYPE_GRAY && key >= 0) {
        png_color_16 gray{};
        gray.gray = png_uint_16(key);
        png_set_tRNS(png, info, nullptr, 0, &gray);
    } else if (colorType == PNG_COLOR_TYPE_RGB && key >= 0) {
        png_color_16 color{};
        Rgba c = in.KeyColor();
        color.red = c.r;
        color.green = c.g;
        color.blue = c.b;
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    png_write_info(png, info);
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_bgr(png);

    for (uint32_t r = 0; r < height; ++r) {
        const uint32_t y = height - 1 - r;
        if (mode == kRows) {
            png_write_row(png, in.Row(y));
            continue;
        }
        const uint8_t* alpha = in.AlphaRow(y);
        uint8_t* dst = row.data();
        if (mode == kGrayAlpha) {
            const uint8_t* src = in.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                dst[2 * x] = src[x];
                dst[2 * x + 1] = alpha[x];
            }
        } else if (in.Bpp() == 24) {
            const uint8_t* src = in.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                dst[4 * x] = src[3 * x + 2];
                dst[4 * x + 1] = src[3 * x + 1];
                dst[4 * x + 2] = src[3 * x];
                dst[4 * x + 3] = alpha[x];
            }
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                Rgba c = in.PaletteColor(in.PixelIndex(x, y));
                dst[4 * x] = c.r;
                dst[4 * x + 1] = c.g;
                dst[4 * x + 2] = c.b;
                dst[4 * x + 3] = alpha[x];
            }
        }
        png_write_row(png, dst);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool DecodePng(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        error = "PNG: not a PNG file";
        return false;
    }
    PngState state;
    state.data = data.data();
    state.size = data.size();
    ReadHandles h;
    h.png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state, ErrorFn, WarningFn, &state, MallocFn, FreeFn);
    if (h.png) h.info = png_create_info_struct(h.png);
    if (!h.png || !h.info) {
        error = kErrPngOutOfMemory;
        return false;
    }
    // Compressed text and colour profiles inflate to no more than the same limit.
    png_set_chunk_malloc_max(h.png, std::max(kLibpngAllocationLimit, data.size()));
    Layout layout;
    std::vector<uint8_t> buffer;
    if (!RunReader(h, state, out, layout, buffer, error)) return false;
    png_charp name = nullptr;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    int compression = 0;
    if (png_get_iCCP(h.png, h.info, &name, &compression, &profile, &length) && profile)
        ConvertProfileToSrgb(out, Bytes(profile, length));
    return true;
}

bool EncodePng(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    PngState state;
    state.out = &out;
    const size_t start = out.size();
    WriteHandles h;
    h.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, ErrorFn, WarningFn);
    if (h.png) h.info = png_create_info_struct(h.png);
    if (!h.png || !h.info) {
        error = kErrPngOutOfMemory;
        return false;
    }
    std::vector<uint8_t> row(in.HasAlpha() ? size_t(in.Width()) * 4 : 0);
    if (!RunWriter(h, state, in, row, error)) {
        out.resize(start);
        return false;
    }
    return true;
}

}  // namespace vt::codecs
