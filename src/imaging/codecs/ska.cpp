// SKA: a plain palette picture. Layout: width and height (16 bits each, little-endian), one byte
// BppExp giving 1 << BppExp bits per pixel (0..3), four reserved bytes, a palette of 2^bits entries
// of blue, green, red, reserved, then the rows top first, one palette index byte per pixel.

#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/simple_io.h"

namespace vt::codecs {

namespace {

constexpr size_t kHeaderSize = 9;

}  // namespace

bool DecodeSka(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    ByteReader in(data);
    uint32_t width = 0, height = 0;
    uint8_t bppExp = 0;
    if (!in.U16LE(width) || !in.U16LE(height) || !in.U8(bppExp) || !in.Skip(4)) {
        error = "SKA: bad header";
        return false;
    }
    if (bppExp > 3) {
        error = "SKA: unsupported bits per pixel";
        return false;
    }
    if (width == 0 || height == 0) {
        error = "SKA: width and height must be greater than zero";
        return false;
    }
    const uint32_t bits = 1u << bppExp;
    const uint32_t colours = 1u << bits;
    // The format has no signature: the size must be exactly what the header announces.
    if (uint64_t(data.size()) != kHeaderSize + uint64_t(colours) * 4 + uint64_t(width) * height) {
        error = "SKA: file size does not match the header";
        return false;
    }
    if (!out.Create(width, height, bits, kTypeSka)) {
        error = out.LastError();
        return false;
    }
    const uint8_t* pal = in.Take(size_t(colours) * 4);
    for (uint32_t i = 0; i < out.PaletteSize(); ++i)
        out.SetPaletteColor(
            i, i < colours ? Rgba{pal[4 * i], pal[4 * i + 1], pal[4 * i + 2], pal[4 * i + 3]} : Rgba{});
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* src = in.Take(width);
        uint32_t y = height - 1 - row;
        for (uint32_t x = 0; x < width; ++x) {
            if (src[x] >= colours) {
                error = "SKA: pixel index beyond the palette";
                return false;
            }
            out.SetPixelIndex(x, y, src[x]);
        }
    }
    return true;
}

bool EncodeSka(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    if (in.Bpp() > 8) {
        error = "SKA Images must be 8 bit or less";
        return false;
    }
    const uint32_t width = in.Width(), height = in.Height();
    if (width > 0xFFFF || height > 0xFFFF) {
        error = "SKA: picture too large for the format";
        return false;
    }
    uint8_t bppExp = in.Bpp() == 1 ? 0 : (in.Bpp() == 4 ? 2 : 3);
    Put16LE(out, width);
    Put16LE(out, height);
    out.insert(out.end(), {bppExp, 0, 0, 0, 0});
    for (uint32_t i = 0; i < in.PaletteSize(); ++i) {
        Rgba c = in.PaletteColor(i);
        out.insert(out.end(), {c.b, c.g, c.r, c.a});
    }
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t y = height - 1 - row;
        for (uint32_t x = 0; x < width; ++x) out.push_back(in.PixelIndex(x, y));
    }
    return true;
}

}  // namespace vt::codecs
