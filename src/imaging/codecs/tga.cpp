/*
 * Reads and writes TGA pictures held in memory. DecodeTga checks the header, works out where the
 * colour map and the pixels begin, and creates the picture only once the data is long enough to be
 * plausible. It then converts one row at a time in file order; run-length rows are first expanded
 * by a single RleReader that serves the whole picture, others are read straight from the input.
 * Picture row 0 is the bottom row, which is also TGA's default order. EncodeTga appends an
 * uncompressed file to the caller's vector, choosing 8, 24 or 32 bits a pixel from the picture's
 * alpha, greyness and depth.
 */
#include <algorithm>
#include <cstring>

#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/dib_io.h"

namespace vt::codecs {

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr uint8_t kTopOrigin = 0x20, kRightToLeft = 0x10;

bool Fail(std::string& error, const char* text) {
    error = text;
    return false;
}

// Repeats the top bits at the bottom so that the full range is reached: 31 gives 248 | 7 = 255 and
// 16 gives 128 | 4 = 132. Expects v to be at most 31.
uint8_t Widen5(uint32_t v) { return uint8_t(v << 3 | v >> 2); }

// A 15/16/24/32-bit colour as stored in pixels and colour maps: blue first.
Rgba ReadColor(const uint8_t* p, uint32_t bytes) {
    if (bytes == 2) {
        uint32_t v = Get16LE(p);
        return Rgba{Widen5(v & 31), Widen5((v >> 5) & 31), Widen5((v >> 10) & 31),
                    uint8_t(v & 0x8000 ? 255 : 0)};
    }
    return Rgba{p[0], p[1], p[2], bytes == 4 ? p[3] : uint8_t(255)};
}

// Run-length packets may run on from one row into the next, so the state outlives a row.
class RleReader {
public:
    RleReader(const uint8_t* p, const uint8_t* end, uint32_t pixelBytes)
        : p_(p), end_(end), bytes_(pixelBytes) {}
    // Writes exactly count pixels to row, or returns false when the data ends first, possibly with
    // part of the row written. What is left of a packet serves the next call: with rows of 3
    // pixels, a head of 0x84 (repeat 5) fills one row and leaves 2 pixels for the next.
    bool Fill(uint8_t* row, uint32_t count) {
        uint32_t done = 0;
        while (done < count) {
            if (left_ == 0) {
                if (p_ >= end_) return false;
                uint8_t head = *p_++;
                left_ = (head & 0x7F) + 1u;
                repeat_ = head & 0x80;
                if (repeat_) {
                    if (size_t(end_ - p_) < bytes_) return false;
                    value_ = p_;
                    p_ += bytes_;
                }
            }
            uint32_t n = std::min(left_, count - done);
            if (repeat_) {
                for (uint32_t i = 0; i < n; ++i) std::memcpy(row + size_t(done + i) * bytes_, value_, bytes_);
            } else {
                // Checked for each portion, not once for the packet, because a literal packet may
                // be split over several calls.
                if (size_t(end_ - p_) < size_t(n) * bytes_) return false;
                std::memcpy(row + size_t(done) * bytes_, p_, size_t(n) * bytes_);
                p_ += size_t(n) * bytes_;
            }
            done += n;
            left_ -= n;
        }
        return true;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    uint32_t bytes_;
    // Pixels of the current packet not yet handed out; 0 makes Fill read a new packet head.
    uint32_t left_ = 0;
    bool repeat_ = false;
    // Points into the input instead of holding a copy, so the input must outlive the reader.
    const uint8_t* value_ = nullptr;
};

}  // namespace

bool DecodeTga(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    // No signature: every header field is checked so that other files are not taken for TGA.
    if (data.size() < kHeaderBytes) return Fail(error, kErrTgaTruncated);
    const uint8_t* h = data.data();
    const uint32_t idLength = h[0], mapType = h[1], imageType = h[2];
    const uint32_t mapFirst = Get16LE(h + 3), mapLength = Get16LE(h + 5), mapBits = h[7];
    const uint32_t width = Get16LE(h + 12), height = Get16LE(h + 14), bits = h[16], descriptor = h[17];

    const uint32_t kind = imageType & 7;  // 1 colour-mapped, 2 true colour, 3 grey; +8 run-length
    const bool rle = imageType & 8;
    // The mask lets through only bits 0, 1 and 3, so kinds 4 to 7 fail here; types 0 and 8 fail on
    // kind == 0. Type 10 passes as run-length true colour (8 + 2).
    if ((imageType & ~0x0Bu) != 0 || kind == 0) return Fail(error, "TGA: unsupported image type");
    if (mapType > 1) return Fail(error, kErrTgaColourMap);
    const bool mapBitsOk = mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32;
    // Applies to true-colour and grey files too: their map's colours go unused, but its size
    // decides where the pixels begin.
    if (mapType == 1 && (mapLength == 0 || !mapBitsOk)) return Fail(error, kErrTgaColourMap);
    if (kind == 1 && mapType != 1) return Fail(error, kErrTgaColourMap);
    const bool depthOk = kind == 2 ? (bits == 15 || bits == 16 || bits == 24 || bits == 32) : bits == 8;
    if (!depthOk) return Fail(error, "TGA: unsupported pixel depth");
    if (descriptor & 0xC0) return Fail(error, "TGA: unsupported interleaved rows");
    if (width == 0 || height == 0) return Fail(error, "TGA: invalid width or height");

    const uint32_t pixelBytes = (bits + 7) / 8, mapBytes = (mapBits + 7) / 8;
    const uint64_t mapOffset = kHeaderBytes + idLength;
    // Only the mapLength stored entries take up space; mapFirst does not count. With no ID and 256
    // entries of 24 bits, the pixels start at 18 + 768 = 786.
    const uint64_t pixelOffset = mapOffset + (mapType ? uint64_t(mapLength) * mapBytes : 0);
    const uint64_t pixelCount = uint64_t(width) * height;
    // Must come before the subtraction below, which is unsigned and would wrap to a huge length.
    if (pixelOffset > data.size()) return Fail(error, kErrTgaTruncated);
    const uint64_t available = data.size() - pixelOffset;
    // Run-length data needs at least one packet head and pixel for every 128 pixels.
    if (rle ? available < (pixelCount + 127) / 128 * (1 + pixelBytes) : available < pixelCount * pixelBytes)
        return Fail(error, kErrTgaTruncated);

    if (!out.Create(width, height, kind == 2 ? 24 : 8)) {
        error = out.LastError();
        return false;
    }
    bool mapAlpha = false;
    if (kind == 1) {
        // Entries before the first stored one and beyond the map stay black.
        std::fill(out.Palette(), out.Palette() + out.PaletteSize(), Rgba{});
        const uint8_t* m = data.data() + mapOffset;
        // Pixels are 8 bits, so entries that would land beyond 255 are dropped: with mapFirst 250
        // and 16 entries, only the first 6 are used.
        for (uint32_t i = 0; i < mapLength && mapFirst + i < 256; ++i) {
            Rgba c = ReadColor(m + size_t(i) * mapBytes, mapBytes);
            // A 32-bit map whose alpha bytes are all zero counts as having no alpha, rather than
            // making the whole picture transparent.
            mapAlpha = mapAlpha || (mapBits == 32 && c.a != 0);
            // Alpha stays in the palette only for now: the row loop looks it up for each pixel,
            // and it is cleared after the last row.
            out.SetPaletteColor(mapFirst + i, mapBits == 32 ? c : Rgba{c.b, c.g, c.r, 0});
        }
    }
    // The top bit of a 16-bit pixel counts as alpha only if the descriptor declares alpha bits; in
    // 15-bit files it is ignored.
    const bool alpha = (kind == 2 && (bits == 32 || (bits == 16 && (descriptor & 0x0F) != 0))) || mapAlpha;
    if (alpha) out.AlphaCreate();

    const uint8_t* pixels = data.data() + pixelOffset;
    RleReader reader(pixels, data.data() + data.size(), pixelBytes);
    std::vector<uint8_t> buffer(rle ? size_t(width) * pixelBytes : 0);
    for (uint32_t r = 0; r < height; ++r) {
        const uint8_t* src = pixels + size_t(r) * width * pixelBytes;
        if (rle) {
            if (!reader.Fill(buffer.data(), width)) {
                out.Destroy();
                return Fail(error, kErrTgaTruncated);
            }
            src = buffer.data();
        }
        // In a picture of height 4, the first row of a top-origin file goes to row 3.
        const uint32_t y = (descriptor & kTopOrigin) ? height - 1 - r : r;
        uint8_t* dst = out.Row(y);
        uint8_t* a = alpha ? out.AlphaRow(y) : nullptr;
        const bool reverse = descriptor & kRightToLeft;
        if (kind != 2) {
            if (!reverse) {
                std::memcpy(dst, src, width);
            } else {
                std::reverse_copy(src, src + width, dst);
            }
            if (mapAlpha)
                for (uint32_t x = 0; x < width; ++x) a[x] = out.PaletteColor(dst[x]).a;
            continue;
        }
        if (!reverse && pixelBytes == 3) {
            std::memcpy(dst, src, size_t(width) * 3);
            continue;
        }
        // Four-byte pixels imply alpha is true, so the alpha row exists here.
        if (!reverse && pixelBytes == 4) {
            dib::SplitBgra(src, dst, a, width);
            continue;
        }
        // Takes what the block copies above can't: 16-bit pixels, and rows stored right to left.
        for (uint32_t i = 0; i < width; ++i, src += pixelBytes) {
            const uint32_t x = reverse ? width - 1 - i : i;
            uint8_t* d = dst + 3 * size_t(x);
            if (pixelBytes == 2) {
                Rgba c = ReadColor(src, 2);
                d[0] = c.b, d[1] = c.g, d[2] = c.r;
                if (a) a[x] = c.a;
            } else {
                d[0] = src[0], d[1] = src[1], d[2] = src[2];
                // For three-byte pixels a is null, so src[3] is read only where a fourth byte
                // exists.
                if (a) a[x] = src[3];
            }
        }
    }
    if (mapAlpha) {
        // Palette entries carry no alpha in the picture; it lives in the alpha plane.
        for (uint32_t i = 0; i < out.PaletteSize(); ++i) {
            Rgba c = out.PaletteColor(i);
            out.SetPaletteColor(i, Rgba{c.b, c.g, c.r, 0});
        }
    }
    dib::DropUselessAlpha(out);
    return true;
}

bool EncodeTga(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    if (!in.IsValid()) return Fail(error, "TGA: empty picture");
    const uint32_t width = in.Width(), height = in.Height();
    if (width > 0xFFFF || height > 0xFFFF) return Fail(error, "TGA: picture too large");
    // Alpha takes precedence: a palette or grey picture that has it is written as 32-bit true
    // colour, without a map.
    const bool alpha = in.HasAlpha();
    const bool grey = !alpha && in.IsGrayScale();
    const bool mapped = !alpha && !grey && in.Bpp() <= 8;
    const uint32_t bits = (grey || mapped) ? 8 : (alpha ? 32 : 24);
    const uint32_t mapLength = mapped ? in.PaletteSize() : 0;

    out.reserve(out.size() + kHeaderBytes + mapLength * 3 + size_t(width) * height * (bits / 8));
    // From here the 18 header bytes are appended strictly in file order, so adding, dropping or
    // resizing a field shifts all that follow.
    out.push_back(0);
    out.push_back(mapped ? 1 : 0);
    out.push_back(grey ? 3 : (mapped ? 1 : 2));
    Put16LE(out, 0);
    Put16LE(out, mapLength);
    out.push_back(mapped ? 24 : 0);
    Put16LE(out, 0);
    Put16LE(out, 0);
    Put16LE(out, width);
    Put16LE(out, height);
    out.push_back(uint8_t(bits));
    // Gives 8 alpha bits or none. The origin bits stay clear, meaning bottom row first, so the
    // loop below writes rows in the picture's own order.
    out.push_back(alpha ? 8 : 0);
    for (uint32_t i = 0; i < mapLength; ++i) {
        Rgba c = in.PaletteColor(i);
        out.insert(out.end(), {c.b, c.g, c.r});
    }

    const size_t rowBytes = size_t(width) * (bits / 8);
    std::vector<uint8_t> bgr(alpha ? size_t(width) * 3 : 0);
    // An offset rather than a pointer, since the resize may move the buffer; it also keeps
    // whatever the caller already had in out.
    size_t at = out.size();
    out.resize(at + rowBytes * height);
    for (uint32_t y = 0; y < height; ++y, at += rowBytes) {
        uint8_t* d = out.data() + at;
        const uint8_t* src = in.Row(y);
        if (bits == 8) {
            if (in.Bpp() == 8) {
                std::memcpy(d, src, width);
            } else {
                // Pictures of fewer than 8 bits are spread out to one index byte a pixel.
                for (uint32_t x = 0; x < width; ++x) d[x] = in.PixelIndex(x, y);
            }
        } else if (!alpha) {
            std::memcpy(d, src, rowBytes);
        } else {
            // Colour and alpha are separate planes in the picture; other depths are first turned
            // into a 24-bit row, so that the join has a single source format.
            if (in.Bpp() != 24) {
                dib::RowToBgr(in, y, bgr.data());
                src = bgr.data();
            }
            dib::JoinBgra(src, in.AlphaRow(y), d, width);
        }
    }
    return true;
}

}  // namespace vt::codecs
