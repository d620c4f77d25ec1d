// Sun raster files: big-endian header of eight 32-bit fields, optional colour map, rows top first
// padded to 16 bits. Types: old, standard, byte-encoded (RLE) and RGB order; depths 1, 8, 24, 32.

#include <vector>

#include "imaging/Errors.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/simple_io.h"

namespace vt::codecs {

namespace {

constexpr uint32_t kMagic = 0x59a66a95;
// Type 0, the old format, has no constant. It passes the type check and is read like the standard
// one.
constexpr uint32_t kTypeStandard = 1, kTypeByteEncoded = 2, kTypeRgb = 3;
constexpr uint32_t kMapNone = 0, kMapEqualRgb = 1;
constexpr uint8_t kEscape = 0x80;

// Gives the picture bytes of a file, row by row: straight from the data or through the byte
// encoding, whose runs may cross row ends.
class RowSource {
public:
    // The reader is shared, not copied, so it must already stand at the first raster byte, past
    // the header and the colour map.
    RowSource(ByteReader& in, bool encoded) : in_(in), encoded_(encoded) {}

    // Writes exactly n bytes or fails. What is left of a run stays in pending_ and value_ for the
    // next call: if a run of five meets a row with four bytes to go, the fifth opens the following
    // row.
    bool Fill(uint8_t* dst, size_t n, std::string& error) {
        if (!encoded_) {
            const uint8_t* src = in_.Take(n);
            if (!src) return Fail(error, kErrRasTruncated);
            for (size_t i = 0; i < n; ++i) dst[i] = src[i];
            return true;
        }
        size_t done = 0;
        while (done < n) {
            if (pending_ == 0 && !NextRun(error)) return false;
            size_t take = pending_ < n - done ? pending_ : n - done;
            for (size_t i = 0; i < take; ++i) dst[done + i] = value_;
            done += take;
            pending_ -= take;
        }
        return true;
    }

    // A run still open after the last row would write past the picture.
    bool Finish(std::string& error) {
        if (pending_ != 0) return Fail(error, "Sun raster: RLE run past the end of the picture");
        return true;
    }

private:
    static bool Fail(std::string& error, const char* text) {
        error = text;
        return false;
    }

    // Called only when the previous run is used up. A plain byte stands for itself, 80 00 is a
    // single literal 0x80, and 80 04 FF is five bytes of FF.
    bool NextRun(std::string& error) {
        uint8_t b = 0, count = 0;
        if (!in_.U8(b)) return Fail(error, kErrRasRleTruncated);
        if (b != kEscape) {
            value_ = b;
            pending_ = 1;
            return true;
        }
        if (!in_.U8(count)) return Fail(error, kErrRasRleTruncated);
        if (count == 0) {
            value_ = kEscape;
            pending_ = 1;
            return true;
        }
        if (!in_.U8(value_)) return Fail(error, kErrRasRleTruncated);
        // The stored count is one less than the length, so 255 means a run of 256.
        pending_ = size_t(count) + 1;
        return true;
    }

    ByteReader& in_;
    bool encoded_;
    size_t pending_ = 0;
    uint8_t value_ = 0;
};

// Rounds each row up to whole 16-bit units: 3 pixels of 24 bits are 72 bits, hence 5 units or 10
// bytes. The 64-bit product keeps a large width from overflowing.
uint64_t SunRowBytes(uint32_t width, uint32_t depth) { return (uint64_t(width) * depth + 15) / 16 * 2; }

}  // namespace

bool DecodeRas(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    ByteReader in(data);
    uint32_t magic = 0, width = 0, height = 0, depth = 0, length = 0, type = 0, mapType = 0, mapLength = 0;
    if (!in.U32BE(magic) || magic != kMagic) {
        error = "Sun raster: not a Sun raster file";
        return false;
    }
    // All the fields must be read to reach the colour map, but length is not used afterwards; the
    // raster size is worked out from width, height and depth.
    if (!in.U32BE(width) || !in.U32BE(height) || !in.U32BE(depth) || !in.U32BE(length) || !in.U32BE(type) ||
        !in.U32BE(mapType) || !in.U32BE(mapLength)) {
        error = "Sun raster: header is truncated";
        return false;
    }
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32) {
        error = "Sun raster: unsupported depth";
        return false;
    }
    if (type > kTypeRgb) {
        error = "Sun raster: unsupported type";
        return false;
    }
    // Taken even when the map will be ignored, because this is what moves the reader on to the
    // raster.
    const uint8_t* map = in.Take(mapLength);
    if (!map) {
        error = "Sun raster: colour map is truncated";
        return false;
    }
    // Only an RGB map means anything to us; raw maps are skipped and deeper pictures need none.
    uint32_t mapEntries = 0;
    if (mapType == kMapEqualRgb && mapLength > 0 && depth <= 8) {
        mapEntries = mapLength / 3;
        // The map holds three equal planes and may not have more entries than the depth can index:
        // 2 for depth 1, 256 for depth 8.
        if (mapLength % 3 != 0 || mapEntries > (1u << depth)) {
            error = "Sun raster: bad colour map";
            return false;
        }
    }
    if (!simple::SizeAllowed(out, width, height, depth > 8 ? 24 : depth, error)) return false;
    const size_t rowBytes = size_t(SunRowBytes(width, depth));
    const uint64_t total = uint64_t(rowBytes) * height;
    const bool encoded = type == kTypeByteEncoded;
    // Three bytes of encoding give at most 256 bytes of picture.
    uint64_t mostBytes = encoded ? (uint64_t(in.Remaining()) / 3 + 1) * 256 : in.Remaining();
    // For encoded data this is only an upper bound: 30 bytes left could give at most (10 + 1) *
    // 256 = 2816. A file that passes may still run short, which RowSource then reports.
    if (mostBytes < total) {
        error = kErrRasTruncated;
        return false;
    }
    if (!out.Create(width, height, depth > 8 ? 24 : depth, kTypeRas)) {
        error = out.LastError();
        return false;
    }

    if (mapEntries > 0) {
        // The map stores all reds, then all greens, then all blues. With two entries, colour 1 is
        // bytes 1, 3 and 5. Palette places beyond the map get a default colour.
        for (uint32_t i = 0; i < out.PaletteSize(); ++i)
            out.SetPaletteColor(
                i, i < mapEntries ? MakeRgb(map[i], map[mapEntries + i], map[2 * mapEntries + i]) : Rgba{});
    } else if (depth == 1) {
        out.SetPaletteColor(0, MakeRgb(0, 0, 0));
        out.SetPaletteColor(1, MakeRgb(255, 255, 255));
    }
    // Without a map a set bit is black; our two-colour pictures keep black at index 0.
    const bool invertBits = depth == 1 && mapEntries == 0;
    // Only the RGB type stores red first; the others use blue, green, red, which is also the
    // picture's order.
    const bool rgbOrder = type == kTypeRgb;
    bool anyAlphaSet = false, allOpaque = true;
    if (depth == 32) out.AlphaCreate();

    RowSource source(in, encoded);
    // Holds a whole padded row, so the padding is consumed from the source but not copied into the
    // picture.
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t r = 0; r < height; ++r) {
        if (!source.Fill(row.data(), rowBytes, error)) return false;
        const uint32_t y = height - 1 - r;
        uint8_t* dst = out.Row(y);
        switch (depth) {
            case 1: {
                size_t used = (size_t(width) + 7) / 8;
                for (size_t i = 0; i < used; ++i) dst[i] = invertBits ? uint8_t(~row[i]) : row[i];
                // Clears the bits after the last pixel, which inversion may have set. Width 10
                // keeps the top two bits of the second byte.
                dst[used - 1] &= uint8_t(0xFF << ((8 - width % 8) % 8));
                break;
            }
            case 8:
                for (uint32_t x = 0; x < width; ++x) {
                    // A map may be shorter than 256 entries, and an index past its end has no
                    // colour in the file. Without a map every value is accepted.
                    if (mapEntries > 0 && row[x] >= mapEntries) {
                        error = "Sun raster: pixel index beyond the colour map";
                        return false;
                    }
                    dst[x] = row[x];
                }
                break;
            case 24:
                for (uint32_t x = 0; x < width; ++x) {
                    const uint8_t* p = row.data() + 3 * size_t(x);
                    dst[3 * x] = rgbOrder ? p[2] : p[0];
                    dst[3 * x + 1] = p[1];
                    dst[3 * x + 2] = rgbOrder ? p[0] : p[2];
                }
                break;
            default: {
                uint8_t* alpha = out.AlphaRow(y);
                for (uint32_t x = 0; x < width; ++x) {
                    // The extra byte comes before the colours, so they sit at p[1] to p[3] in
                    // either order.
                    const uint8_t* p = row.data() + 4 * size_t(x);
                    dst[3 * x] = rgbOrder ? p[3] : p[1];
                    dst[3 * x + 1] = p[2];
                    dst[3 * x + 2] = rgbOrder ? p[1] : p[3];
                    alpha[x] = p[0];
                    // Both flags gather over the whole picture, as one row cannot tell padding
                    // from alpha. The plane is kept only if some byte is non-zero and not all are
                    // 255.
                    anyAlphaSet |= p[0] != 0;
                    allOpaque &= p[0] == 255;
                }
                break;
            }
        }
    }
    if (!source.Finish(error)) return false;
    // The fourth byte is padding in most files (all zero) but some writers keep alpha there.
    if (depth == 32 && (!anyAlphaSet || allOpaque)) out.AlphaDelete();
    return true;
}

// Appends an uncompressed standard file to out: 8-bit with a colour map for grey-scale pictures,
// 24-bit without one otherwise. Unsupported pictures are refused before anything is written.
bool EncodeRas(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    const bool grey = in.IsGrayScale();
    if (!grey && in.Bpp() != 24) {
        error = kErrGreyOrRgbOnly;
        return false;
    }
    const uint32_t width = in.Width(), height = in.Height(), depth = grey ? 8 : 24;
    // Create's size limit keeps the byte count far below 2^32, so it fits its header field.
    const uint64_t rowBytes = SunRowBytes(width, depth);
    // The list follows the header's field order. The map length of 768 is three planes of 256
    // bytes and must match what is written next.
    for (uint32_t v : {kMagic, width, height, depth, uint32_t(rowBytes * height), kTypeStandard,
                       grey ? kMapEqualRgb : kMapNone, grey ? 768u : 0u})
        Put32BE(out, v);
    // Each plane counts from 0 to 255, so every index maps to the grey of the same level.
    if (grey)
        for (int plane = 0; plane < 3; ++plane)
            for (int i = 0; i < 256; ++i) out.push_back(uint8_t(i));
    for (uint32_t r = 0; r < height; ++r) {
        const uint32_t y = height - 1 - r;
        size_t start = out.size();
        out.resize(start + size_t(rowBytes), 0);
        // Taken anew for each row, since the resize may have moved the buffer. The resize also
        // zeroes the padding byte that an odd row length needs.
        uint8_t* dst = out.data() + start;
        if (grey) {
            // In a grey-scale picture the palette index is the grey level.
            for (uint32_t x = 0; x < width; ++x) dst[x] = in.PixelIndex(x, y);
        } else {
            const uint8_t* src = in.Row(y);
            // The standard type has the picture's own blue, green, red order, so the bytes are
            // copied unchanged.
            for (size_t i = 0; i < size_t(width) * 3; ++i) dst[i] = src[i];
        }
    }
    return true;
}

}  // namespace vt::codecs
