/*
 * Reads and writes Windows and OS/2 bitmaps, both as whole BMP files and as the bare header,
 * palette and pixels that an icon entry holds. DecodeBmp strips the file header and passes the
 * rest to dib::Decode, which parses the header, places palette and pixels, compares the needed
 * length with the data and only then creates the picture and fills it. The pixel loops rely on
 * those earlier checks and do not test the input again, except for run-length data, which is
 * bounded code by code. The slot functions are a separate pair for one fixed 32-bit layout and
 * bypass the general reader.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/dib_io.h"

namespace vt::codecs {

namespace dib {

namespace {

// Returns false in every case, so that a caller can set the message and leave in one return
// statement.
bool Fail(std::string& error, const char* name, const char* what) {
    error = std::string(name) + ": " + what;
    return false;
}

// One colour channel of a 16- or 32-bit pixel, widened to 8 bits. Narrow channels repeat their
// bits so that the largest value becomes 255 (5 bits 11111 → 11111111).
class Channel {
public:
    // The width runs from the lowest to the highest set bit of the mask. A mask of 0 leaves the
    // channel absent, and Get then gives 0.
    explicit Channel(uint32_t mask) : mask_(mask) {
        if (mask == 0) return;
        shift_ = std::countr_zero(mask);
        width_ = std::bit_width(mask >> shift_);
        if (width_ < 8) {
            for (uint32_t v = 0; v < (1u << width_); ++v) {
                uint32_t wide = 0;
                // Copies of v are laid side by side from the top bit down, the last one cut off.
                // With 5 bits, s is 3 and then -2, so 22 becomes 176 | 5 = 181; with 1 bit, v is
                // repeated eight times and 1 becomes 255.
                for (int s = 8 - width_; s > -width_; s -= width_) wide |= s >= 0 ? v << s : v >> -s;
                table_[v] = uint8_t(wide);
            }
        }
    }
    bool Present() const { return mask_ != 0; }
    uint8_t Get(uint32_t pixel) const {
        if (mask_ == 0) return 0;
        uint32_t v = (pixel & mask_) >> shift_;
        // Channels of 8 bits or more keep their top 8 bits: a 10-bit 1023 is shifted right by 2
        // and gives 255.
        return width_ < 8 ? table_[v] : uint8_t(v >> (width_ - 8));
    }

private:
    uint32_t mask_ = 0;
    int shift_ = 0;
    int width_ = 0;
    // Used for widths up to 7 bits only, so 128 entries are enough.
    uint8_t table_[128] = {};
};

// Pixel count up to which run-length pictures are accepted without comparing their size with the
// amount of data, as large as 256 × 256.
constexpr uint64_t kRleAlwaysAllowed = uint64_t(1) << 16;

// Two pixels share a byte, the even x in the high half. The other half is kept, so runs may start
// or end in the middle of a byte.
void SetNibble(uint8_t* row, size_t x, uint8_t v) {
    uint8_t& b = row[x >> 1];
    b = (x & 1) ? uint8_t((b & 0xF0) | (v & 0x0F)) : uint8_t((b & 0x0F) | (v << 4));
}

// Run-length pixels: clipped to the picture, missing end codes tolerated (the rest stays index 0).
void DecodeRle(const uint8_t* p, const uint8_t* end, bool four, const Header& h, uint32_t height,
               Picture& out) {
    const uint32_t width = h.width;
    // 64 bits wide, because runs and deltas keep adding to x past the right edge and to y past the
    // last row.
    uint64_t x = 0, y = 0;
    auto row = [&]() { return out.Row(h.topDown ? uint32_t(height - 1 - y) : uint32_t(y)); };
    // Each code takes two bytes. Testing y here, after any move by end-of-line or delta, is what
    // keeps row() inside the picture.
    while (y < height && end - p >= 2) {
        uint32_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            if (x < width) {
                uint32_t n = uint32_t(std::min<uint64_t>(count, width - x));
                uint8_t* r = row();
                if (!four) {
                    std::memset(r + x, int(value), n);
                } else {
                    // The two colours alternate from the start of the run, not by the parity of x:
                    // value 0x12 starting at x = 3 gives 1 at 3, 2 at 4 and 1 at 5.
                    for (uint32_t i = 0; i < n; ++i)
                        SetNibble(r, size_t(x + i), uint8_t((i & 1) ? value & 0x0F : value >> 4));
                }
            }
            // Advances by the full count even when the run was clipped. A run does not wrap: what
            // lies beyond the width is dropped until an end-of-line code resets x.
            x += count;
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // A delta moves the position right and up the file's rows without painting; the
            // skipped pixels keep index 0.
            if (end - p < 2) break;
            x += p[0];
            y += p[1];
            p += 2;
        } else {
            // A literal run of value pixels, 3 or more since 0 to 2 are the codes above. Five
            // 4-bit pixels take 3 bytes. If the data ends early, only the pixels that are present
            // are copied.
            size_t bytes = four ? (value + 1) / 2 : value;
            size_t present = std::min<size_t>(bytes, size_t(end - p));
            uint32_t pixels = uint32_t(four ? std::min<size_t>(value, present * 2) : present);
            if (x < width) {
                uint32_t n = uint32_t(std::min<uint64_t>(pixels, width - x));
                uint8_t* r = row();
                if (!four) {
                    std::memcpy(r + x, p, n);
                } else {
                    for (uint32_t i = 0; i < n; ++i)
                        SetNibble(r, size_t(x + i), uint8_t((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4));
                }
            }
            x += value;
            // Literal runs are padded to an even number of bytes, so 3 bytes advance p by 4. The
            // minimum stops p at the end when the padding or part of the run is absent.
            p += std::min<size_t>((bytes + 1) & ~size_t(1), size_t(end - p));
        }
    }
}

}  // namespace

// Takes the fields as they are stored, without judging them; ReadHeader does that. Fails only when
// the stated size is below 12, is 13 to 15, or is more than the data holds.
bool ReadStoredHeader(Bytes dib, StoredHeader& s) {
    s = StoredHeader{};
    if (dib.size() < 4) return false;
    const uint8_t* p = dib.data();
    s.size = Get32LE(p);
    if (s.size < 12 || (s.size > 12 && s.size < 16) || dib.size() < s.size) return false;
    if (s.size == 12) {
        // The 12-byte header has unsigned 16-bit sides, so it cannot express a top-down picture
        // with a negative height.
        s.width = Get16LE(p + 4);
        s.height = Get16LE(p + 6);
        s.bits = Get16LE(p + 10);
        return true;
    }
    s.width = int32_t(Get32LE(p + 4));
    s.height = int32_t(Get32LE(p + 8));
    s.bits = Get16LE(p + 14);
    // Shorter headers end before these two fields, which then keep the defaults of StoredHeader.
    if (s.size >= 40) {
        s.compression = Get32LE(p + 16);
        s.colorsUsed = Get32LE(p + 32);
    }
    return true;
}

// Masks for pixels that bring none of their own: 5 bits per colour at 16 bits, a byte each at 32
// bits with the fourth byte taken as alpha. Other depths leave the array alone.
void DefaultMasks(uint32_t bits, uint32_t masks[4]) {
    if (bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000;
    }
}

// Headers of 52 bytes and more contain the masks at offset 40, and ReadStoredHeader has already
// checked that length. After a shorter header the masks follow as extra data, counted in maskBytes
// so that Decode looks for the palette and pixels behind them.
bool ReadMasks(Bytes dib, Header& h) {
    size_t at = 40, count = h.size >= 56 ? 4 : 3;
    // Clears the default alpha mask: with only three masks given, the remaining bits are not
    // alpha.
    h.masks[3] = 0;
    if (h.size < 52) {
        at = h.size;
        count = h.compression == kAlphaBitFields ? 4 : 3;
        h.maskBytes = uint32_t(count * 4);
        if (dib.size() < at + h.maskBytes) return false;
    }
    for (size_t i = 0; i < count; ++i) h.masks[i] = Get32LE(dib.data() + at + 4 * i);
    return true;
}

bool ReadHeader(Bytes dib, Header& h, const char* name, std::string& error) {
    h = Header{};
    if (dib.size() < 4) return Fail(error, name, kErrDibTruncated);
    h.size = Get32LE(dib.data());
    bool os2 = h.size == 16 || h.size == 64;
    bool windows = h.size == 40 || h.size == 52 || h.size == 56 || h.size == 108 || h.size == 124;
    if (h.size != 12 && !os2 && !windows) return Fail(error, name, "unsupported header size");
    StoredHeader stored;
    if (!ReadStoredHeader(dib, stored)) return Fail(error, name, kErrDibTruncated);
    h.core = h.size == 12;
    h.bits = stored.bits;
    h.compression = stored.compression;
    h.colorsUsed = stored.colorsUsed;
    // Widened to 64 bits before the sign is turned, since the lowest 32-bit height has no positive
    // counterpart in 32 bits.
    int64_t width = stored.width, height = stored.height;
    if (height < 0) {
        h.topDown = true;
        height = -height;
    }
    if (width <= 0 || height <= 0) return Fail(error, name, kErrDibSize);
    h.width = uint32_t(width);
    h.height = uint32_t(height);

    // OS/2 2.x uses codes 3 and 4 for Huffman and 24-bit runs, which are not read.
    if (os2 && h.compression > kRle4) return Fail(error, name, kErrDibCompression);
    bool depthOk = false;
    switch (h.compression) {
        case kRgb:
            depthOk = h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8 || h.bits == 16 ||
                      h.bits == 24 || h.bits == 32;
            break;
        case kRle8:
            depthOk = h.bits == 8;
            break;
        case kRle4:
            depthOk = h.bits == 4;
            break;
        case kBitFields:
        case kAlphaBitFields:
            depthOk = h.bits == 16 || h.bits == 32;
            break;
        default:
            return Fail(error, name, kErrDibCompression);
    }
    if (!depthOk) return Fail(error, name, "unsupported bit depth");

    // Defaults first, then the file's own masks over them where the compression code announces
    // some.
    DefaultMasks(h.bits, h.masks);
    if ((h.compression == kBitFields || h.compression == kAlphaBitFields) && !ReadMasks(dib, h))
        return Fail(error, name, kErrDibTruncated);
    return true;
}

// pixelOffset counts from the start of dib, and a value that falls before the palette, such as 0,
// means that the pixels follow the palette directly. For an icon entry the stored height covers
// the colour rows and the mask rows together, so 64 stands for a picture 32 high.
bool Decode(Bytes dib, size_t pixelOffset, bool iconEntry, const char* name, Picture& out,
            std::string& error) {
    Header h;
    if (!ReadHeader(dib, h, name, error)) return false;
    uint32_t height = iconEntry ? h.height / 2 : h.height;
    if (height == 0) return Fail(error, name, kErrDibSize);
    bool rle = h.compression == kRle8 || h.compression == kRle4;

    const uint64_t paletteStart = uint64_t(h.size) + h.maskBytes;
    const uint32_t entryBytes = h.core ? 3 : 4;
    uint64_t listed = h.colorsUsed;
    // A count of 0, or one larger than the depth can index, means the full palette. Above 8 bits
    // the listed colours are only stepped over on the way to the pixels.
    if (h.bits <= 8) {
        uint32_t full = 1u << h.bits;
        if (listed == 0 || listed > full) listed = full;
    }
    uint64_t start = paletteStart + listed * entryBytes;
    if (pixelOffset >= paletteStart) {
        // Writers that store fewer palette entries than they announce still point at the pixels.
        if (h.bits <= 8 && pixelOffset < start) listed = (pixelOffset - paletteStart) / entryBytes;
        start = pixelOffset;
    }
    if (start > dib.size()) return Fail(error, name, kErrDibTruncated);

    const uint64_t stride = Stride(h.width, h.bits);
    // The last row may lack its padding: at 3 pixels of 24 bits it needs 9 bytes, while every row
    // before it takes the full stride.
    const uint64_t lastRow = (uint64_t(h.width) * h.bits + 7) / 8;
    if (!rle && dib.size() - start < stride * (height - 1) + lastRow)
        return Fail(error, name, kErrDibTruncated);
    // Two bytes of run-length code give at most 255 pixels; pixels skipped by end-of-line, delta
    // and end-of-picture codes cost nothing, so small pictures are allowed whatever the data.
    if (rle && uint64_t(h.width) * height > std::max((dib.size() - start + 2) / 2 * 255, kRleAlwaysAllowed)) {
        // A picture that Create would refuse anyway reports the size limit; a smaller one is
        // reported as truncated. With 1000 bytes left the bound is 501 * 255 = 127755 pixels, so
        // 400 × 400 is refused and 400 × 300 is tried.
        if (!ExceedsPictureLimit(h.width, height, 8)) return Fail(error, name, kErrDibTruncated);
        error = kErrMaxMemory;
        return false;
    }

    // Two-bit pixels are widened to 4 bits, keeping their index values; 16- and 32-bit pixels
    // become 24 bits, with any alpha in a plane of its own.
    uint32_t bits = h.bits <= 8 ? (h.bits == 2 ? 4 : h.bits) : 24;
    if (!out.Create(h.width, height, bits)) {
        error = out.LastError();
        return false;
    }
    if (h.bits <= 8) {
        uint64_t present = paletteStart <= dib.size() ? (dib.size() - paletteStart) / entryBytes : 0;
        uint32_t entries = uint32_t(std::min(listed, present));
        Rgba* pal = out.Palette();
        const uint8_t* src = dib.data() + paletteStart;
        // Entries are stored blue, green, red. The 12-byte header's entries have no fourth byte;
        // in the others it is skipped and 0 is written instead.
        for (uint32_t i = 0; i < entries; ++i, src += entryBytes) pal[i] = Rgba{src[0], src[1], src[2], 0};
        // Indices past the stored palette show its first colour rather than reading beyond it.
        if (entries > 0) std::fill(pal + entries, pal + out.PaletteSize(), pal[0]);
    }

    const uint8_t* pixels = dib.data() + start;
    // Maps the file's row r to the picture's row. Both count from the bottom unless the file is
    // top-down.
    auto rowOf = [&](uint32_t r) { return h.topDown ? height - 1 - r : r; };
    if (rle) {
        DecodeRle(pixels, dib.data() + dib.size(), h.compression == kRle4, h, height, out);
        return true;
    }

    bool realAlpha = false;
    if (h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 24) {
        // Same row layout as the picture: whole rows are copied.
        if (!h.topDown) {
            // One copy takes all rows with their padding, but stops after the last row's pixels,
            // because the length check asked for no more than that.
            std::memcpy(out.Bits(), pixels, size_t(stride * (height - 1) + lastRow));
        } else {
            for (uint32_t r = 0; r < height; ++r)
                std::memcpy(out.Row(rowOf(r)), pixels + r * stride,
                            size_t(r + 1 < height ? stride : lastRow));
        }
    } else if (h.bits == 2) {
        for (uint32_t r = 0; r < height; ++r) {
            const uint8_t* src = pixels + r * stride;
            uint8_t* dst = out.Row(rowOf(r));
            // Four pixels to a byte, the leftmost in the top bits: x = 5 is in byte 1, shifted
            // right by 4.
            for (uint32_t x = 0; x < h.width; ++x) SetNibble(dst, x, (src[x >> 2] >> (6 - 2 * (x & 3))) & 3);
        }
    } else {
        const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
        if (alpha.Present()) out.AlphaCreate();
        const bool plain32 = h.bits == 32 && h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 &&
                             h.masks[2] == 0xFF && h.masks[3] == 0xFF000000;
        for (uint32_t r = 0; r < height; ++r) {
            const uint8_t* src = pixels + r * stride;
            uint8_t* dst = out.Row(rowOf(r));
            uint8_t* a = alpha.Present() ? out.AlphaRow(rowOf(r)) : nullptr;
            if (plain32 && a) {
                SplitBgra(src, dst, a, h.width);
                continue;
            }
            for (uint32_t x = 0; x < h.width; ++x, dst += 3) {
                uint32_t v = h.bits == 16 ? Get16LE(src + 2 * size_t(x)) : Get32LE(src + 4 * size_t(x));
                dst[0] = blue.Get(v), dst[1] = green.Get(v), dst[2] = red.Get(v);
                if (a) a[x] = alpha.Get(v);
            }
        }
        // Alpha that is not all zero, even all opaque, makes an icon's AND mask irrelevant.
        const bool opaqueOrMore = out.HasAlpha() && out.AlphaRow(0)[0] != 0;
        // The alpha sample above has to be taken before this call, which may remove the plane;
        // afterwards a non-zero sample is the only sign that the file carried alpha.
        DropUselessAlpha(out);
        realAlpha = out.HasAlpha() || opaqueOrMore;
    }

    if (iconEntry && !realAlpha) {
        // The AND mask: a set bit is a see-through pixel. Entries without a mask stay opaque.
        const uint64_t maskStart = start + stride * height;
        // The mask begins after the full stride of the last colour row, padding included, and has
        // 1 bit per pixel in rows of its own stride. Its last row, too, may come without padding.
        const uint64_t maskStride = Stride(h.width, 1);
        if (maskStart <= dib.size() &&
            dib.size() - maskStart >= maskStride * (height - 1) + (h.width + 7) / 8) {
            const uint8_t* mask = dib.data() + maskStart;
            bool any = false;
            for (uint32_t r = 0; r < height && !any; ++r) {
                const uint8_t* m = mask + r * maskStride;
                for (uint32_t x = 0; x < h.width; ++x)
                    if (m[x >> 3] & (0x80 >> (x & 7))) any = true;
            }
            // A mask without a set bit adds no alpha plane, as the picture is opaque without one.
            if (any) {
                out.AlphaCreate();
                for (uint32_t r = 0; r < height; ++r) {
                    const uint8_t* m = mask + r * maskStride;
                    // Mask rows run in the same direction as the colour rows, so they go through
                    // the same mapping.
                    uint8_t* a = out.AlphaRow(rowOf(r));
                    for (uint32_t x = 0; x < h.width; ++x) a[x] = (m[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
                }
            }
        }
    }
    return true;
}

// Appends the 40-byte header for uncompressed pixels. A negative height keeps its bit pattern
// through the cast and would mark the rows as top-down.
void PutInfoHeader(std::vector<uint8_t>& out, uint32_t width, int32_t height, uint32_t bits,
                   uint32_t imageSize, uint32_t colors) {
    Put32LE(out, 40);
    Put32LE(out, width);
    Put32LE(out, uint32_t(height));
    Put16LE(out, 1);
    Put16LE(out, bits);
    Put32LE(out, kRgb);
    Put32LE(out, imageSize);
    Put32LE(out, 0);
    Put32LE(out, 0);
    Put32LE(out, colors);
    Put32LE(out, 0);
}

}  // namespace dib

namespace {

constexpr uint32_t kFileHeaderBytes = 14, kInfoHeaderBytes = 40;

void PutFileHeader(std::vector<uint8_t>& out, uint32_t fileSize, uint32_t offBits) {
    out.push_back('B');
    out.push_back('M');
    Put32LE(out, fileSize);
    Put32LE(out, 0);  // two reserved fields
    Put32LE(out, offBits);
}

}  // namespace

// Offsets in the file count from its first byte, those in dib::Decode from the info header, hence
// the 14 bytes taken off: 1078 becomes 1064, which is 40 + 256 * 4. A smaller field becomes 0, and
// Decode works out the place itself. The file size field is not consulted.
bool DecodeBmp(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') {
        error = "BMP: not a BMP file";
        return false;
    }
    if (data.size() < kFileHeaderBytes) {
        error = "BMP: file truncated";
        return false;
    }
    uint32_t offBits = Get32LE(data.data() + 10);
    return dib::Decode(data.subspan(kFileHeaderBytes),
                       offBits > kFileHeaderBytes ? offBits - kFileHeaderBytes : 0, false, "BMP", out, error);
}

bool EncodeBmp(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    if (!in.IsValid()) {
        error = "BMP: empty picture";
        return false;
    }
    const uint32_t width = in.Width(), height = in.Height();
    const bool alpha = in.HasAlpha();
    // BMP palettes have no alpha: a picture with an alpha plane is written as 32 bits.
    const uint32_t bits = alpha ? 32 : in.Bpp();
    const uint32_t colors = bits <= 8 ? in.PaletteSize() : 0;
    const uint64_t stride = Picture::RowBytesFor(width, bits);
    const uint64_t imageSize = stride * height;
    const uint64_t offBits = kFileHeaderBytes + kInfoHeaderBytes + uint64_t(colors) * 4;
    // File size and pixel offset are stored in 32 bits and the height as a signed number. The sums
    // are made in 64 bits so that this test sees their real values.
    if (offBits + imageSize > UINT32_MAX || height > INT32_MAX) {
        error = "BMP: picture too large";
        return false;
    }
    // out may already hold bytes. They are kept, and positions in the new file are counted from
    // base.
    const size_t base = out.size();
    out.reserve(base + size_t(offBits + imageSize));
    PutFileHeader(out, uint32_t(offBits + imageSize), uint32_t(offBits));
    dib::PutInfoHeader(out, width, int32_t(height), bits, uint32_t(imageSize), colors);
    for (uint32_t i = 0; i < colors; ++i) {
        Rgba c = in.PaletteColor(i);
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
    if (!alpha) {
        // The picture's rows are already in BMP order and padding, so its whole buffer is written
        // as it stands.
        out.insert(out.end(), in.Bits(), in.Bits() + imageSize);
        return true;
    }
    // The pointer is taken only after the resize, which may move the buffer.
    out.resize(size_t(base + offBits + imageSize));
    uint8_t* dst = out.data() + base + offBits;
    std::vector<uint8_t> bgr(size_t(width) * 3);
    for (uint32_t y = 0; y < height; ++y, dst += stride) {
        const uint8_t* row = in.Row(y);
        // Palette pictures with alpha are looked up into a 24-bit row first, since JoinBgra takes
        // three bytes per pixel.
        if (in.Bpp() != 24) {
            dib::RowToBgr(in, y, bgr.data());
            row = bgr.data();
        }
        dib::JoinBgra(row, in.AlphaRow(y), dst, width);
    }
    return true;
}

std::vector<uint8_t> EncodeBmp32Slot(const Picture& picture) {
    std::vector<uint8_t> out;
    if (!picture.IsValid()) return out;
    const uint32_t w = picture.Width(), h = picture.Height();
    constexpr uint32_t offBits = kFileHeaderBytes + kInfoHeaderBytes;
    out.reserve(offBits + size_t(w) * h * 4);
    PutFileHeader(out, 0, offBits);
    dib::PutInfoHeader(out, w, int32_t(h), 32, 0, 0);
    // Rows of 4 bytes per pixel need no padding: a 2 × 2 picture gives 54 + 16 = 70 bytes. An
    // alpha plane is not written.
    out.resize(offBits + size_t(w) * h * 4);
    uint8_t* dst = out.data() + offBits;
    const std::vector<uint8_t> unused(w, 0);  // the fourth byte of every pixel
    std::vector<uint8_t> bgr(picture.Bpp() == 24 ? 0 : size_t(w) * 3);
    for (uint32_t y = 0; y < h; ++y, dst += size_t(w) * 4) {
        const uint8_t* row = picture.Row(y);
        if (picture.Bpp() != 24) {
            dib::RowToBgr(picture, y, bgr.data());
            row = bgr.data();
        }
        dib::JoinBgra(row, unused.data(), dst, w);
    }
    return out;
}

// The 32 bits at offset 26 hold two fields, compared in one go: 1 plane in the low half and 32
// bits per pixel in the high half. The size fields that EncodeBmp32Slot sets to 0 are not
// examined.
bool DecodeBmp32Slot(Bytes data, Picture& picture) {
    constexpr uint32_t offBits = kFileHeaderBytes + kInfoHeaderBytes;
    if (data.size() < offBits || data[0] != 'B' || data[1] != 'M' || Get32LE(data, 10) != offBits ||
        Get32LE(data, 14) != kInfoHeaderBytes || Get32LE(data, 26) != (1u | 32u << 16) ||
        Get32LE(data, 30) != dib::kRgb)
        return false;
    const uint32_t w = Get32LE(data, 18), h = Get32LE(data, 22);
    // A height above 0x7FFFFFFF would be a negative, top-down one. The pixels must fill the rest
    // of the data exactly, so trailing bytes also send the file to the general reader.
    if (w == 0 || h == 0 || h > 0x7FFFFFFF || uint64_t(w) * h * 4 != data.size() - offBits) return false;
    if (!picture.Create(w, h, 24, kTypeBmp)) return false;
    const uint8_t* in = data.data() + offBits;
    for (uint32_t y = 0; y < h; ++y, in += size_t(w) * 4) {
        uint8_t* out = picture.Row(y);
        // Four bytes at a time; the fourth is overwritten by the next pixel, the last pixel takes three.
        for (uint32_t x = 0; x + 1 < w; ++x) std::memcpy(out + 3 * size_t(x), in + 4 * size_t(x), 4);
        std::memcpy(out + 3 * size_t(w - 1), in + 4 * size_t(w - 1), 3);
    }
    return true;
}

}  // namespace vt::codecs
