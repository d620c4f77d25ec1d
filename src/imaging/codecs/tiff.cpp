#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/SharedLibrary.h"
#include "imaging/ColourProfile.h"
#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/density.h"
#include "imaging/codecs/orientation.h"

namespace vt::codecs {

namespace {

// libtiff is opened at the first picture of its kind read or written (see base/SharedLibrary.h).
// clang-format off
#define VT_TIFF_FUNCTIONS(X) \
    X(TIFFClientOpenExt) X(TIFFClose) X(TIFFDefaultStripSize) X(TIFFGetField) \
    X(TIFFGetFieldDefaulted) X(TIFFIsTiled) X(TIFFOpenOptionsAlloc) X(TIFFOpenOptionsFree) \
    X(TIFFOpenOptionsSetErrorHandlerExtR) X(TIFFOpenOptionsSetMaxSingleMemAlloc) \
    X(TIFFOpenOptionsSetWarningHandlerExtR) X(TIFFRGBAImageBegin) X(TIFFRGBAImageEnd) \
    X(TIFFRGBAImageGet) X(TIFFRGBAImageOK) X(TIFFReadEncodedStrip) X(TIFFReadTile) \
    X(TIFFScanlineSize64) X(TIFFSetField) X(TIFFStripSize64) X(TIFFTileRowSize64) X(TIFFTileSize64) \
    X(TIFFWriteDirectory) X(TIFFWriteScanline)
// clang-format on
VT_LIBRARY_API(Tiff, VT_TIFF_SONAME, VT_TIFF_FUNCTIONS)

// libtiff's messages go to this record instead of standard error; the first error is kept as
// it usually names the cause, later ones only its consequences.
struct Messages {
    char error[256] = {};
};

int RecordError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* m = static_cast<Messages*>(user);
    if (m->error[0] != 0) return 1;
    char text[200];
    std::vsnprintf(text, sizeof text, fmt, ap);
    if (module && *module)
        std::snprintf(m->error, sizeof m->error, "%s: %s", module, text);
    else
        std::snprintf(m->error, sizeof m->error, "%s", text);
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A single allocation larger than this inside libtiff means a broken file, not a picture.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t(1) << 30;

// No compression gives more than this many bytes a byte (see MostBytesPerByte): no single block
// of the library needs to be larger for a file of a given size. Small files still get some room.
constexpr uint64_t kMostBytesPerByte = uint64_t(1) << 16;
constexpr uint64_t kLibraryAllocationAlwaysAllowed = uint64_t(16) << 20;

// dataSize: the file's size when reading, 0 when writing.
struct Options {
    TIFFOpenOptions* opts = Tiff().TIFFOpenOptionsAlloc();
    Options(Messages& m, uint64_t dataSize) {
        if (!opts) return;
        Tiff().TIFFOpenOptionsSetErrorHandlerExtR(opts, RecordError, &m);
        Tiff().TIFFOpenOptionsSetWarningHandlerExtR(opts, IgnoreWarning, nullptr);
        const uint64_t limit = dataSize == 0
                                   ? uint64_t(kMaxLibraryAllocation)
                                   : std::clamp(dataSize * kMostBytesPerByte, kLibraryAllocationAlwaysAllowed,
                                                uint64_t(kMaxLibraryAllocation));
        Tiff().TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(limit));
    }
    ~Options() {
        if (opts) Tiff().TIFFOpenOptionsFree(opts);
    }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
};

struct Handle {
    TIFF* tif = nullptr;
    ~Handle() {
        if (tif) Tiff().TIFFClose(tif);
    }
};

toff_t Seek(uint64_t& pos, uint64_t size, toff_t offset, int whence) {
    uint64_t base = whence == SEEK_CUR ? pos : (whence == SEEK_END ? size : 0);
    pos = base + offset;
    return pos;
}

// Read-only stream over the caller's bytes; also offered as the "mapped file", so that
// uncompressed strips are used in place.
struct MemoryReader {
    const uint8_t* data;
    uint64_t size;
    uint64_t pos = 0;
};

tmsize_t ReaderRead(thandle_t h, void* dst, tmsize_t count) {
    auto* r = static_cast<MemoryReader*>(h);
    if (count <= 0 || r->pos >= r->size) return 0;
    uint64_t n = std::min<uint64_t>(uint64_t(count), r->size - r->pos);
    std::memcpy(dst, r->data + r->pos, size_t(n));
    r->pos += n;
    return tmsize_t(n);
}
tmsize_t ReaderWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t ReaderSeek(thandle_t h, toff_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(h);
    return Seek(r->pos, r->size, offset, whence);
}
int NoClose(thandle_t) { return 0; }
toff_t ReaderSize(thandle_t h) { return static_cast<MemoryReader*>(h)->size; }
int ReaderMap(thandle_t h, void** base, toff_t* size) {
    auto* r = static_cast<MemoryReader*>(h);
    *base = const_cast<uint8_t*>(r->data);
    *size = r->size;
    return 1;
}
void ReaderUnmap(thandle_t, void*, toff_t) {}

// Growing buffer with seeking, appended to the caller's vector from `start` on.
struct VectorWriter {
    std::vector<uint8_t>* out;
    size_t start;
    uint64_t pos = 0;
};

tmsize_t WriterWrite(thandle_t h, void* src, tmsize_t count) {
    auto* w = static_cast<VectorWriter*>(h);
    if (count < 0) return -1;
    size_t end = w->start + size_t(w->pos) + size_t(count);
    try {
        if (w->out->size() < end) w->out->resize(end);
    } catch (...) {  // called from C: nothing may unwind through libtiff
        return -1;
    }
    std::memcpy(w->out->data() + w->start + w->pos, src, size_t(count));
    w->pos += uint64_t(count);
    return count;
}
tmsize_t WriterRead(thandle_t h, void* dst, tmsize_t count) {
    auto* w = static_cast<VectorWriter*>(h);
    uint64_t size = w->out->size() - w->start;
    if (count <= 0 || w->pos >= size) return 0;
    uint64_t n = std::min<uint64_t>(uint64_t(count), size - w->pos);
    std::memcpy(dst, w->out->data() + w->start + w->pos, size_t(n));
    w->pos += n;
    return tmsize_t(n);
}
toff_t WriterSeek(thandle_t h, toff_t offset, int whence) {
    auto* w = static_cast<VectorWriter*>(h);
    return Seek(w->pos, w->out->size() - w->start, offset, whence);
}
toff_t WriterSize(thandle_t h) {
    auto* w = static_cast<VectorWriter*>(h);
    return w->out->size() - w->start;
}
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

bool HasSignature(Bytes data) {
    if (data.size() < 8) return false;
    const uint8_t* d = data.data();
    bool little = d[0] == 'I' && d[1] == 'I' && d[3] == 0 && (d[2] == 42 || d[2] == 43);
    bool big = d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43);
    return little || big;
}

// The file's layout as far as the reader cares.
struct Layout {
    uint32_t width = 0, height = 0;
    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE, sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t extras = 0;
    bool alpha = false;       // the first extra sample is alpha
    bool associated = false;  // ...and premultiplied
};

void ReadLayout(TIFF* tif, Layout& l) {
    Tiff().TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    Tiff().TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bps);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.spp);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
    if (!Tiff().TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
        l.photometric = l.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    uint16_t* types = nullptr;
    if (Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.extras, &types) && l.extras > 0 && types) {
        l.alpha = types[0] == EXTRASAMPLE_ASSOCALPHA || types[0] == EXTRASAMPLE_UNASSALPHA;
        l.associated = types[0] == EXTRASAMPLE_ASSOCALPHA;
    }
}

enum class Kind { kUnsupported, kBilevel, kPalette, kGray, kRgb, kCmyk };

// Which files are read into a picture of their own kind; everything else goes through libtiff's
// RGBA interface.
Kind DirectKind(TIFF* tif, Layout& l) {
    if (l.compression == COMPRESSION_OJPEG) return Kind::kUnsupported;
    uint32_t tileWidth = 0;
    // Tiles must start on a byte for them to be pasted side by side.
    if (Tiff().TIFFIsTiled(tif) && (!Tiff().TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth) ||
                                    uint64_t(tileWidth) * l.spp * l.bps % 8 != 0))
        return Kind::kUnsupported;
    if (l.sampleFormat != SAMPLEFORMAT_UINT && l.sampleFormat != SAMPLEFORMAT_VOID) return Kind::kUnsupported;
    if (l.planar == PLANARCONFIG_SEPARATE && l.spp > 1 && l.bps != 8 && l.bps != 16)
        return Kind::kUnsupported;
    if (l.extras >= l.spp || l.spp > 8) return Kind::kUnsupported;
    const int colour = l.spp - l.extras;
    switch (l.photometric) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE:
            if (colour != 1) return Kind::kUnsupported;
            if (l.bps == 1 && l.spp == 1) return Kind::kBilevel;
            if (l.alpha) return (l.bps == 8 || l.bps == 16) ? Kind::kGray : Kind::kUnsupported;
            if (l.bps == 8 || l.bps == 16) return Kind::kGray;
            return ((l.bps == 2 || l.bps == 4) && l.spp == 1) ? Kind::kGray : Kind::kUnsupported;
        case PHOTOMETRIC_PALETTE:
            return (l.spp == 1 && (l.bps == 1 || l.bps == 2 || l.bps == 4 || l.bps == 8))
                       ? Kind::kPalette
                       : Kind::kUnsupported;
        case PHOTOMETRIC_YCBCR:
            // The JPEG codec converts to RGB itself; other YCbCr files take the RGBA route.
            if (l.compression != COMPRESSION_JPEG || colour != 3 || l.bps != 8) return Kind::kUnsupported;
            if (!Tiff().TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
                return Kind::kUnsupported;
            l.photometric = PHOTOMETRIC_RGB;
            return Kind::kRgb;
        case PHOTOMETRIC_RGB:
            return (colour == 3 && (l.bps == 8 || l.bps == 16)) ? Kind::kRgb : Kind::kUnsupported;
        case PHOTOMETRIC_SEPARATED: {
            uint16_t inks = INKSET_CMYK;
            Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
            return (inks == INKSET_CMYK && colour == 4 && (l.bps == 8 || l.bps == 16)) ? Kind::kCmyk
                                                                                       : Kind::kUnsupported;
        }
        default:
            return Kind::kUnsupported;
    }
}

// 16-bit samples become 8 bits as ImageMagick makes them, so that both programs show a 16-bit
// file alike: colours v / 257 rounded down; alpha rounded up, as it keeps transparency inverted.
uint8_t Narrow16(unsigned v) { return uint8_t(v / 257u); }
uint8_t Narrow16Alpha(unsigned v) { return uint8_t(255u - (65535u - v) / 257u); }

uint8_t Unpremultiply(unsigned c, unsigned a) {
    if (a == 0) return 0;
    return uint8_t(std::min(255u, (c * 255u + a / 2) / a));
}

// The colour map is 16 bits a channel; some writers store 8-bit values there, which shows
// as no entry above 255.
void ReadColorMap(TIFF* tif, uint16_t bps, Picture& out) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!Tiff().TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return;
    const uint32_t n = std::min<uint32_t>(uint32_t(1) << bps, out.PaletteSize());
    bool eightBit = true;
    for (uint32_t i = 0; i < (uint32_t(1) << bps); ++i)
        if (r[i] > 255 || g[i] > 255 || b[i] > 255) eightBit = false;
    auto scale = [eightBit](uint16_t v) { return eightBit ? uint8_t(v) : Narrow16(v); };
    for (uint32_t i = 0; i < n; ++i) out.SetPaletteColor(i, MakeRgb(scale(r[i]), scale(g[i]), scale(b[i])));
    for (uint32_t i = n; i < out.PaletteSize(); ++i) out.SetPaletteColor(i, Rgba{});
}

// Converts one decoded scanline of a direct kind into picture row y. Samples of 8 and 16 bits
// are handled alike on a 16-bit scale.
void StoreRow(Kind kind, const Layout& l, const uint8_t* src, Picture& out, uint32_t y) {
    const uint32_t width = out.Width();
    uint8_t* dst = out.Row(y);
    uint8_t* alpha = out.HasAlpha() ? out.AlphaRow(y) : nullptr;
    const uint16_t* src16 = reinterpret_cast<const uint16_t*>(src);
    auto sample = [&](uint32_t x, int s) -> unsigned {
        size_t i = size_t(x) * l.spp + size_t(s);
        return l.bps == 8 ? src[i] * 257u : src16[i];
    };
    switch (kind) {
        case Kind::kBilevel:
            std::memcpy(dst, src, (width + 7) / 8);
            break;
        case Kind::kPalette:
            if (l.bps == 2) {
                for (uint32_t x = 0; x < width; ++x) {
                    uint8_t v = uint8_t((src[x >> 2] >> (6 - 2 * (x & 3))) & 3);
                    dst[x >> 1] = (x & 1) ? uint8_t((dst[x >> 1] & 0xF0) | v) : uint8_t(v << 4);
                }
            } else {
                std::memcpy(dst, src, (size_t(width) * l.bps + 7) / 8);
            }
            break;
        case Kind::kGray: {
            const bool invert = l.photometric == PHOTOMETRIC_MINISWHITE;
            for (uint32_t x = 0; x < width; ++x) {
                unsigned v;
                if (l.bps == 2)
                    v = ((src[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85u;
                else if (l.bps == 4)
                    v = ((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15) * 17u;
                else
                    v = Narrow16(invert ? 65535u - sample(x, 0) : sample(x, 0));
                if (l.bps < 8 && invert) v = 255 - v;
                if (alpha) {
                    alpha[x] = Narrow16Alpha(sample(x, 1));
                    if (l.associated) v = Unpremultiply(v, alpha[x]);
                }
                dst[x] = uint8_t(v);
            }
            break;
        }
        case Kind::kRgb:
        case Kind::kCmyk:
            for (uint32_t x = 0; x < width; ++x) {
                unsigned c[3];
                if (kind == Kind::kRgb) {
                    for (int s = 0; s < 3; ++s) c[s] = Narrow16(sample(x, s));
                } else {
                    unsigned k = 65535u - sample(x, 3);
                    for (int s = 0; s < 3; ++s) c[s] = Narrow16((65535u - sample(x, s)) * k / 65535u);
                }
                const int alphaSample = kind == Kind::kRgb ? 3 : 4;
                if (alpha) {
                    alpha[x] = Narrow16Alpha(sample(x, alphaSample));
                    if (l.associated)
                        for (unsigned& v : c) v = Unpremultiply(v, alpha[x]);
                }
                dst[3 * x] = uint8_t(c[2]);
                dst[3 * x + 1] = uint8_t(c[1]);
                dst[3 * x + 2] = uint8_t(c[0]);
            }
            break;
        case Kind::kUnsupported:
            break;
    }
}

// Reads the picture in bands of whole rows (a strip, or a row of tiles), gathering tiles and
// separate sample planes into contiguous scanlines for StoreRow. Strips are decoded whole, so
// compressed data is never decoded twice.
bool ReadBands(TIFF* tif, Kind kind, const Layout& l, uint64_t most, Picture& out, Messages& m,
               std::string& error) {
    auto fail = [&](const char* text) {
        error = m.error[0] ? m.error : text;
        return false;
    };
    const bool tiled = Tiff().TIFFIsTiled(tif);
    const bool separate = l.planar == PLANARCONFIG_SEPARATE && l.spp > 1;
    const uint32_t height = l.height;
    // The conversions read this many bytes of every scanline.
    const uint64_t needed = (uint64_t(l.width) * l.spp * l.bps + 7) / 8;
    const uint64_t stride = tiled || separate ? needed : uint64_t(Tiff().TIFFScanlineSize64(tif));
    if (stride < needed) return fail("TIFF: inconsistent scanline size");

    uint32_t bandRows = 0, tileWidth = 0;
    if (tiled) {
        Tiff().TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        Tiff().TIFFGetField(tif, TIFFTAG_TILELENGTH, &bandRows);
        if (tileWidth == 0 || bandRows == 0) return fail("TIFF: bad tile size");
    } else {
        Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &bandRows);
    }
    bandRows = std::clamp<uint32_t>(bandRows, 1, height);
    const uint32_t stripsPerPlane = (height - 1) / bandRows + 1;
    const size_t sampleBytes = l.bps / 8;  // separate planes only come with 8 or 16 bits
    const uint64_t chunkSize =
        tiled ? uint64_t(Tiff().TIFFTileSize64(tif)) : (separate ? uint64_t(Tiff().TIFFStripSize64(tif)) : 0);
    const uint64_t chunkRow =
        tiled ? uint64_t(Tiff().TIFFTileRowSize64(tif)) : uint64_t(l.width) * sampleBytes;
    if ((tiled || separate) && (chunkSize == 0 || chunkRow == 0))
        return fail("TIFF: inconsistent strip size");
    // A tile may be far larger than the picture: its buffer is bounded by what the data can fill too.
    if (stride * bandRows > uint64_t(kMaxLibraryAllocation) || chunkSize > uint64_t(kMaxLibraryAllocation) ||
        chunkSize > most)
        return fail("TIFF: strips or tiles too large");

    std::vector<uint8_t> band(size_t(stride) * bandRows + 8), chunk(size_t(chunkSize) + 8);
    for (uint32_t top = 0; top < height; top += bandRows) {
        const uint32_t rows = std::min(bandRows, height - top);
        const uint32_t strip = top / bandRows;
        if (!tiled && !separate) {
            tmsize_t want = tmsize_t(stride * rows);
            if (Tiff().TIFFReadEncodedStrip(tif, strip, band.data(), want) < want)
                return fail(kErrTiffPixels);
        }
        for (uint16_t plane = 0; plane < (separate ? l.spp : 1) && (tiled || separate); ++plane) {
            for (uint32_t left = 0; left < (tiled ? l.width : 1); left += (tiled ? tileWidth : 1)) {
                tmsize_t got = tiled ? Tiff().TIFFReadTile(tif, chunk.data(), left, top, 0, plane)
                                     : Tiff().TIFFReadEncodedStrip(tif, plane * stripsPerPlane + strip,
                                                                   chunk.data(), tmsize_t(chunkRow * rows));
                if (got < 0 || uint64_t(got) < chunkRow * rows) return fail(kErrTiffPixels);
                const uint32_t count = tiled ? std::min(tileWidth, l.width - left) : l.width;
                for (uint32_t i = 0; i < rows; ++i) {
                    const uint8_t* src = chunk.data() + chunkRow * i;
                    uint8_t* dst = band.data() + stride * i;
                    if (!separate) {
                        std::memcpy(dst + uint64_t(left) * l.spp * l.bps / 8, src,
                                    (size_t(count) * l.spp * l.bps + 7) / 8);
                        continue;
                    }
                    for (uint32_t x = 0; x < count; ++x)
                        std::memcpy(dst + ((size_t(left) + x) * l.spp + plane) * sampleBytes,
                                    src + x * sampleBytes, sampleBytes);
                }
            }
        }
        for (uint32_t i = 0; i < rows; ++i)
            StoreRow(kind, l, band.data() + stride * i, out, height - 1 - (top + i));
    }
    return true;
}

bool ReadDirect(TIFF* tif, Kind kind, const Layout& l, uint64_t most, Picture& out, Messages& m,
                std::string& error) {
    uint32_t bpp = 8;
    if (kind == Kind::kBilevel) bpp = 1;
    if (kind == Kind::kPalette) bpp = l.bps == 1 ? 1 : (l.bps <= 4 ? 4 : 8);
    if (kind == Kind::kRgb || kind == Kind::kCmyk) bpp = 24;
    if (!out.Create(l.width, l.height, bpp)) {
        error = out.LastError();
        return false;
    }
    if (kind == Kind::kBilevel) {
        Rgba black = MakeRgb(0, 0, 0), white = MakeRgb(255, 255, 255);
        bool minIsWhite = l.photometric == PHOTOMETRIC_MINISWHITE;
        out.SetPaletteColor(0, minIsWhite ? white : black);
        out.SetPaletteColor(1, minIsWhite ? black : white);
    }
    if (kind == Kind::kPalette) ReadColorMap(tif, l.bps, out);
    if (l.alpha) out.AlphaCreate();

    return ReadBands(tif, kind, l, most, out, m, error);
}

// libtiff's RGBA interface covers the unusual kinds (YCbCr without JPEG, Lab, old JPEG, odd bit
// depths...). It returns colours premultiplied by alpha whatever the file held.
bool ReadRgba(TIFF* tif, const Layout& l, Picture& out, Messages& m, std::string& error) {
    char text[1024] = {};
    if (!Tiff().TIFFRGBAImageOK(tif, text)) {
        error = text[0] ? text : (m.error[0] ? m.error : kErrTiffUnsupported);
        return false;
    }
    if (!out.Create(l.width, l.height, 24)) {
        error = out.LastError();
        return false;
    }
    std::vector<uint32_t> raster(size_t(l.width) * l.height);
    TIFFRGBAImage img;
    if (!Tiff().TIFFRGBAImageBegin(&img, tif, 1, text)) {
        error = text[0] ? text : (m.error[0] ? m.error : kErrTiffUnsupported);
        return false;
    }
    // The rows as stored, first row at the top, like the direct kinds: the library would apply
    // only the mirroring part of an orientation; the whole of it is applied afterwards.
    img.req_orientation = ORIENTATION_BOTLEFT;
    img.orientation = ORIENTATION_TOPLEFT;
    const int got = Tiff().TIFFRGBAImageGet(&img, raster.data(), l.width, l.height);
    Tiff().TIFFRGBAImageEnd(&img);
    if (!got) {
        error = m.error[0] ? m.error : kErrTiffPixels;
        return false;
    }
    if (l.alpha) out.AlphaCreate();
    for (uint32_t y = 0; y < l.height; ++y) {
        const uint32_t* src = raster.data() + size_t(y) * l.width;
        uint8_t* dst = out.Row(y);
        uint8_t* alpha = l.alpha ? out.AlphaRow(y) : nullptr;
        for (uint32_t x = 0; x < l.width; ++x) {
            unsigned r = TIFFGetR(src[x]), g = TIFFGetG(src[x]), b = TIFFGetB(src[x]);
            if (alpha) {
                unsigned a = TIFFGetA(src[x]);
                r = Unpremultiply(r, a);
                g = Unpremultiply(g, a);
                b = Unpremultiply(b, a);
                alpha[x] = uint8_t(a);
            }
            dst[3 * x] = uint8_t(b);
            dst[3 * x + 1] = uint8_t(g);
            dst[3 * x + 2] = uint8_t(r);
        }
    }
    return true;
}

// The most bytes of picture one byte of compressed data can give.
uint64_t MostBytesPerByte(uint16_t compression, uint64_t scanline) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:  // two bytes repeat one byte 128 times
            return 64;
        case COMPRESSION_LZW:  // a code of at least 9 bits stands for at most 4096 bytes
            return 4096 * 8 / 9 + 1;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return 1032;
        case COMPRESSION_JPEG:
        case COMPRESSION_OJPEG:  // at least a bit for every 8 × 8 block of samples
            return 8 * 64 * 4;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:  // at least a bit a row
            return 8 * scanline;
        default:  // rarer schemes: a generous bound that still stops the absurd
            return uint64_t(1) << 16;
    }
}

// The resolution in inches or centimetres; none without a unit (only an aspect ratio).
Density FileDensity(TIFF* tif) {
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    Tiff().TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x);
    Tiff().TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER) return {};
    const double perInch = unit == RESUNIT_CENTIMETER ? kCentimetresPerInch : 1.0;
    return MakeDensity(x * perInch, y * perInch);
}

bool Decode(TIFF* tif, Bytes data, Picture& out, Messages& m, std::string& error) {
    Layout l;
    ReadLayout(tif, l);
    if (l.width == 0 || l.height == 0) {
        error = "TIFF: the picture has no size";
        return false;
    }
    // Refused before anything is allocated for it: even at one bit a pixel this is too large.
    if (uint64_t(l.width) * l.height >= kMaxPictureBits) {
        error = kErrMaxMemory;
        return false;
    }
    // The file must be able to hold its picture, even at the best ratio of its compression: this
    // keeps a tiny damaged file from claiming a huge picture before anything is allocated.
    const uint64_t planes = l.planar == PLANARCONFIG_SEPARATE ? l.spp : 1;
    const uint64_t line = uint64_t(Tiff().TIFFScanlineSize64(tif));
    const uint64_t most = uint64_t(data.size()) * MostBytesPerByte(l.compression, line);
    if (line == 0 || line * planes > most / l.height) {
        error = m.error[0] ? m.error : "TIFF: the file is too short for its picture";
        return false;
    }
    Kind kind = DirectKind(tif, l);
    if (kind != Kind::kUnsupported) return ReadDirect(tif, kind, l, most, out, m, error);
    return ReadRgba(tif, l, out, m, error);
}

}  // namespace

bool DecodeTiff(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (!HasSignature(data)) {
        error = "TIFF: not a TIFF file";
        return false;
    }
    if (!LoadTiff(error)) return false;
    Messages m;
    Options options(m, data.size());
    MemoryReader reader{data.data(), data.size()};
    Handle h;
    h.tif = Tiff().TIFFClientOpenExt("memory", "r", &reader, ReaderRead, ReaderWrite, ReaderSeek, NoClose,
                                     ReaderSize, ReaderMap, ReaderUnmap, options.opts);
    if (!h.tif) {
        error = m.error[0] ? m.error : "TIFF: can't open the file";
        return false;
    }
    uint16_t orientation = ORIENTATION_TOPLEFT;
    Tiff().TIFFGetFieldDefaulted(h.tif, TIFFTAG_ORIENTATION, &orientation);
    if (!Decode(h.tif, data, out, m, error)) {
        out.Destroy();
        return false;
    }
    // Set before the turning, which exchanges the two for a picture stored on its side.
    const Density density = FileDensity(h.tif);
    out.SetDensity(density.x, density.y);
    if (!ApplyOrientation(out, orientation, error)) {
        out.Destroy();
        return false;
    }
    uint32_t iccLength = 0;
    void* icc = nullptr;
    if (Tiff().TIFFGetField(h.tif, TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc)
        ConvertProfileToSrgb(out, Bytes(static_cast<const uint8_t*>(icc), iccLength));
    return true;
}

namespace {

bool IsBlackWhite(const Picture& in, bool& minIsWhite) {
    const Rgba black = MakeRgb(0, 0, 0), white = MakeRgb(255, 255, 255);
    auto same = [](Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    Rgba p0 = in.PaletteColor(0), p1 = in.PaletteColor(1);
    if (same(p0, black) && same(p1, white)) {
        minIsWhite = false;
        return true;
    }
    if (same(p0, white) && same(p1, black)) {
        minIsWhite = true;
        return true;
    }
    return false;
}

bool Encode(TIFF* tif, const Picture& in, Messages& m, std::string& error) {
    const uint32_t width = in.Width(), height = in.Height();
    const bool alpha = in.HasAlpha();
    const bool gray = in.Bpp() == 8 && in.IsGrayScale();
    bool minIsWhite = false;
    const bool bilevel = in.Bpp() == 1 && !alpha && IsBlackWhite(in, minIsWhite);

    // Palette pictures with alpha have no TIFF form of their own: they are written as RGBA.
    uint16_t spp = 3, bps = 8, photometric = PHOTOMETRIC_RGB;
    enum { kRows, kGrayAlpha, kRgb } mode = kRgb;
    if (bilevel) {
        spp = 1, bps = 1, mode = kRows;
        photometric = minIsWhite ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
    } else if (gray) {
        spp = alpha ? 2 : 1, photometric = PHOTOMETRIC_MINISBLACK;
        mode = alpha ? kGrayAlpha : kRows;
    } else if (in.Bpp() <= 8 && !alpha) {
        spp = 1, bps = uint16_t(in.Bpp()), photometric = PHOTOMETRIC_PALETTE, mode = kRows;
    } else if (alpha) {
        spp = 4;
    }

    Tiff().TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    Tiff().TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    Tiff().TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
    Tiff().TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    Tiff().TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    Tiff().TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    Tiff().TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    Tiff().TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (alpha) {
        // Unassociated: the colours stay as they are, nothing is lost to premultiplying.
        uint16_t type = EXTRASAMPLE_UNASSALPHA;
        Tiff().TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &type);
    }
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::vector<uint16_t> r(size_t(1) << bps), g(r.size()), b(r.size());
        for (size_t i = 0; i < r.size(); ++i) {
            Rgba c = in.PaletteColor(uint32_t(i));
            r[i] = uint16_t(c.r * 257u);
            g[i] = uint16_t(c.g * 257u);
            b[i] = uint16_t(c.b * 257u);
        }
        Tiff().TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    Tiff().TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, Tiff().TIFFDefaultStripSize(tif, 0));
    if (const Density density = DensityOf(in); density.Known()) {
        Tiff().TIFFSetField(tif, TIFFTAG_XRESOLUTION, density.x);
        Tiff().TIFFSetField(tif, TIFFTAG_YRESOLUTION, density.y);
        Tiff().TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }

    std::vector<uint8_t> line(size_t(Tiff().TIFFScanlineSize64(tif)) + 8);
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = height - 1 - row;
        const uint8_t* src = in.Row(y);
        uint8_t* dst = line.data();
        if (mode == kRows) {
            std::memcpy(dst, src, (size_t(width) * bps + 7) / 8);
        } else if (mode == kGrayAlpha) {
            const uint8_t* a = in.AlphaRow(y);
            for (uint32_t x = 0; x < width; ++x) {
                dst[2 * x] = src[x];
                dst[2 * x + 1] = a[x];
            }
        } else if (in.Bpp() == 24 && !alpha) {
            for (uint32_t x = 0; x < width; ++x) {
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                Rgba c = in.PixelColor(x, y);
                uint8_t* p = dst + size_t(x) * spp;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                if (alpha) p[3] = c.a;
            }
        }
        if (Tiff().TIFFWriteScanline(tif, dst, row, 0) < 0) {
            error = m.error[0] ? m.error : "TIFF: can't write the picture data";
            return false;
        }
    }
    if (!Tiff().TIFFWriteDirectory(tif)) {
        error = m.error[0] ? m.error : "TIFF: can't write the directory";
        return false;
    }
    return true;
}

}  // namespace

bool EncodeTiff(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    if (!LoadTiff(error)) return false;
    Messages m;
    Options options(m, 0);
    VectorWriter writer{&out, out.size()};
    bool ok = false;
    {
        Handle h;
        h.tif = Tiff().TIFFClientOpenExt("memory", "w", &writer, WriterRead, WriterWrite, WriterSeek, NoClose,
                                         WriterSize, NoMap, NoUnmap, options.opts);
        if (!h.tif) {
            error = m.error[0] ? m.error : "TIFF: can't create the file";
        } else {
            ok = Encode(h.tif, in, m, error);
        }
    }
    // Closing may still write; an error there spoils the file too.
    if (ok && m.error[0]) {
        error = m.error;
        ok = false;
    }
    if (!ok) out.resize(writer.start);
    return ok;
}

}  // namespace vt::codecs
