#include "imaging/codecs/orientation.h"

#include <cstring>

#include "imaging/codecs/ByteReader.h"

namespace vt::codecs {

int ExifOrientation(Bytes app1) {
    static constexpr uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < sizeof kExif + 8 || std::memcmp(app1.data(), kExif, sizeof kExif) != 0) return 1;
    const Bytes tiff = app1.subspan(sizeof kExif);
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto u16 = [&](size_t at) -> uint32_t { return little ? Get16LE(tiff, at) : Get16BE(tiff.data() + at); };
    auto u32 = [&](size_t at) { return little ? Get32LE(tiff, at) : Get32BE(tiff.data() + at); };
    if (u16(2) != 42) return 1;
    // Every offset comes from the file: each is checked against the segment before it is used.
    const uint64_t ifd = u32(4);
    if (ifd + 2 > tiff.size()) return 1;
    const uint32_t entries = u16(size_t(ifd));
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t entry = ifd + 2 + uint64_t(i) * 12;
        if (entry + 12 > tiff.size()) return 1;
        const size_t e = size_t(entry);
        if (u16(e) != 0x0112) continue;
        const uint32_t type = u16(e + 2), count = u32(e + 4);
        if (count < 1) return 1;
        const uint32_t value = type == 3 ? u16(e + 8) : (type == 4 ? u32(e + 8) : 0);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

namespace {

// Where the pixel at (x, y) of the upright picture comes from in the stored one, both counted from
// the top-left corner; w and h are the stored sides.
struct SourceOf {
    int orientation;
    uint32_t w, h;
    void operator()(uint32_t x, uint32_t y, uint32_t& sx, uint32_t& sy) const {
        switch (orientation) {
            case 2:
                sx = w - 1 - x, sy = y;
                break;
            case 3:
                sx = w - 1 - x, sy = h - 1 - y;
                break;
            case 4:
                sx = x, sy = h - 1 - y;
                break;
            case 5:
                sx = y, sy = x;
                break;
            case 6:
                sx = y, sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y, sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y, sy = x;
                break;
            default:
                sx = x, sy = y;
                break;
        }
    }
};

}  // namespace

bool ApplyOrientation(Picture& in, int orientation, std::string& error) {
    if (orientation < 2 || orientation > 8 || !in.IsValid()) return true;
    const uint32_t w = in.Width(), h = in.Height(), bpp = in.Bpp();
    const uint32_t outW = SwapsSides(orientation) ? h : w, outH = SwapsSides(orientation) ? w : h;
    Picture out;
    if (!out.Create(outW, outH, bpp, in.Type())) {
        error = out.LastError();
        return false;
    }
    for (uint32_t i = 0; i < in.PaletteSize(); ++i) out.SetPaletteColor(i, in.PaletteColor(i));
    if (in.HasAlpha()) out.AlphaCreate();
    const SourceOf source{orientation, w, h};
    for (uint32_t y = 0; y < outH; ++y) {
        // Rows are stored bottom first.
        uint8_t* dst = out.Row(outH - 1 - y);
        uint8_t* alpha = in.HasAlpha() ? out.AlphaRow(outH - 1 - y) : nullptr;
        for (uint32_t x = 0; x < outW; ++x) {
            uint32_t sx = 0, sy = 0;
            source(x, y, sx, sy);
            const uint32_t row = h - 1 - sy;
            if (bpp == 24) {
                std::memcpy(dst + 3 * size_t(x), in.Row(row) + 3 * size_t(sx), 3);
            } else if (bpp == 8) {
                dst[x] = in.Row(row)[sx];
            } else {
                out.SetPixelIndex(x, outH - 1 - y, in.PixelIndex(sx, row));
            }
            if (alpha) alpha[x] = in.AlphaRow(row)[sx];
        }
    }
    out.SetKeyIndex(in.KeyIndex());
    out.SetKeyColor(in.KeyColor());
    out.SetJpegQuality(in.JpegQuality());
    in.Swap(out);
    return true;
}

}  // namespace vt::codecs
