/*
 * Converts between PCX files and Picture objects. Decoding checks the header, creates the picture,
 * sets its palette and then pulls one scan line at a time through a run-length reader, rearranging
 * each line into the picture's own row layout. Encoding goes the other way: it writes a header,
 * splits each row into colour planes, packs every plane into runs and ends with a palette for
 * single-plane 8-bit output. PCX stores rows top first and Picture bottom first, so both
 * directions flip the row number.
 */
#include <algorithm>
#include <cstring>

#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/dib_io.h"

namespace vt::codecs {

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteBytes = 769;  // marker 0x0C and 256 RGB entries at the end of the file
constexpr uint8_t kManufacturer = 0x0A, kPaletteMarker = 0x0C;

// Stands in for the header palette of a 16-colour file when all 48 bytes of that palette are zero.
constexpr Rgba kEgaPalette[16] = {
    {0, 0, 0, 0},     {170, 0, 0, 0},    {0, 170, 0, 0},    {170, 170, 0, 0},
    {0, 0, 170, 0},   {170, 0, 170, 0},  {0, 85, 170, 0},   {170, 170, 170, 0},
    {85, 85, 85, 0},  {255, 85, 85, 0},  {85, 255, 85, 0},  {255, 255, 85, 0},
    {85, 85, 255, 0}, {255, 85, 255, 0}, {85, 255, 255, 0}, {255, 255, 255, 0},
};

bool Fail(std::string& error, const char* text) {
    error = text;
    return false;
}

// Runs may carry on from one scan line into the next, so the state outlives a line.
class RleReader {
public:
    RleReader(const uint8_t* p, const uint8_t* end, bool compressed)
        : p_(p), end_(end), compressed_(compressed) {}
    // Delivers exactly count bytes or returns false at the end of the input, when line may be
    // partly filled. A run longer than the space left is split: with 4 bytes to go and a run of
    // 10, 4 are written now and left_ keeps 6 for the next call.
    bool Fill(uint8_t* line, size_t count) {
        if (!compressed_) {
            if (size_t(end_ - p_) < count) return false;
            std::memcpy(line, p_, count);
            p_ += count;
            return true;
        }
        size_t done = 0;
        while (done < count) {
            if (left_ == 0) {
                if (p_ >= end_) return false;
                uint8_t b = *p_++;
                // The two top bits mark a count byte, whose low six bits give the length of the
                // run; any other byte is one literal pixel byte. A count of 0 uses up its two
                // bytes and yields nothing, and the loop reads on.
                if ((b & 0xC0) == 0xC0) {
                    if (p_ >= end_) return false;
                    left_ = b & 0x3F;
                    value_ = *p_++;
                } else {
                    left_ = 1;
                    value_ = b;
                }
            }
            size_t n = std::min<size_t>(left_, count - done);
            std::memset(line + done, value_, n);
            done += n;
            left_ -= uint32_t(n);
        }
        return true;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    bool compressed_;
    uint32_t left_ = 0;
    uint8_t value_ = 0;
};

// Writes the encoding RleReader undoes. Three bytes 0x41 become C3 41, and a lone 0x41 stays as it
// is. A lone 0xC5 must become C1 C5, because unprefixed it would read back as a count. Runs stop
// at 63, the most six bits can hold.
void PutRle(std::vector<uint8_t>& out, const uint8_t* line, size_t count) {
    for (size_t i = 0; i < count;) {
        uint8_t v = line[i];
        size_t run = 1;
        while (i + run < count && run < 63 && line[i + run] == v) ++run;
        if (run > 1 || (v & 0xC0) == 0xC0) out.push_back(uint8_t(0xC0 | run));
        out.push_back(v);
        i += run;
    }
}

}  // namespace

bool DecodePcx(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (data.size() < 2 || data[0] != kManufacturer) return Fail(error, "PCX: not a PCX file");
    if (data.size() < kHeaderBytes) return Fail(error, kErrPcxTruncated);
    const uint8_t* h = data.data();
    const uint32_t version = h[1], encoding = h[2], bits = h[3], planes = h[65];
    const uint32_t xMin = Get16LE(h + 4), yMin = Get16LE(h + 6), xMax = Get16LE(h + 8),
                   yMax = Get16LE(h + 10);
    const uint32_t bytesPerLine = Get16LE(h + 66);
    if (version > 5 || version == 1) return Fail(error, "PCX: unsupported version");
    if (encoding > 1) return Fail(error, "PCX: unsupported encoding");
    if (xMax < xMin || yMax < yMin) return Fail(error, "PCX: invalid width or height");
    // The maxima are inclusive, so 0 to 639 is 640 pixels. Sides reach at most 65536, which is why
    // later products are taken in 64 bits.
    const uint32_t width = xMax - xMin + 1, height = yMax - yMin + 1;

    const bool planar1 = bits == 1 && planes >= 1 && planes <= 4;
    const bool packed = (bits == 2 || bits == 4) && planes == 1;
    const bool bytes = bits == 8 && (planes == 1 || planes == 3 || planes == 4);
    if (!planar1 && !packed && !bytes) return Fail(error, "PCX: unsupported bits and planes");
    // A line may be padded but never shorter than its pixels: 10 pixels at 1 bit need (10 + 7) / 8
    // = 2 bytes. The row loops below rely on this to stay inside their plane.
    if (bytesPerLine == 0 || bytesPerLine < (uint64_t(width) * bits + 7) / 8)
        return Fail(error, "PCX: invalid bytes per line");

    const size_t lineBytes = size_t(planes) * bytesPerLine;
    // Compared with the input before Create, so a large size claimed over little data fails early.
    // With 100 compressed bytes, at most 3150 can come out. This is only an upper bound; Fill can
    // still run dry later.
    const uint64_t total = uint64_t(lineBytes) * height;
    const uint64_t available = data.size() - kHeaderBytes;
    // Two bytes of a run give at most 63 bytes of pixels.
    if (encoding ? available * 63 < total * 2 : available < total) return Fail(error, kErrPcxTruncated);

    // 2-bit pixels and 2 to 4 one-bit planes are widened to 4-bit indices.
    const uint32_t pictureBits = bits == 8 ? (planes == 1 ? 8 : 24) : (bits * planes == 1 ? 1 : 4);
    if (!out.Create(width, height, pictureBits)) {
        error = out.LastError();
        return false;
    }
    if (pictureBits == 8) {
        // The minimum keeps the pointer inside data for short files; the size test then ensures
        // that the palette does not overlap the header.
        const uint8_t* tail = data.data() + data.size() - std::min(data.size(), kPaletteBytes);
        if (data.size() >= kHeaderBytes + kPaletteBytes && tail[0] == kPaletteMarker) {
            for (uint32_t i = 0; i < 256; ++i)
                out.SetPaletteColor(i, MakeRgb(tail[1 + 3 * i], tail[2 + 3 * i], tail[3 + 3 * i]));
        }
    } else {
        for (uint32_t i = 0; i < out.PaletteSize(); ++i)
            out.SetPaletteColor(i, MakeRgb(h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]));
        // Many writers leave the header palette empty: monochrome is then black and white,
        // 16 colours the standard EGA set.
        const uint8_t* pal = h + 16;
        if (pictureBits == 1 && std::equal(pal, pal + 3, pal + 3)) {
            out.SetPaletteColor(0, MakeRgb(0, 0, 0));
            out.SetPaletteColor(1, MakeRgb(255, 255, 255));
        } else if (bits * planes == 4 && std::all_of(pal, pal + 48, [](uint8_t v) { return v == 0; })) {
            for (uint32_t i = 0; i < 16; ++i) out.SetPaletteColor(i, kEgaPalette[i]);
        }
    }
    if (planes == 4 && bits == 8) out.AlphaCreate();

    RleReader reader(data.data() + kHeaderBytes, data.data() + data.size(), encoding == 1);
    std::vector<uint8_t> line(lineBytes);
    for (uint32_t r = 0; r < height; ++r) {
        if (!reader.Fill(line.data(), lineBytes)) {
            out.Destroy();
            return Fail(error, kErrPcxTruncated);
        }
        const uint32_t y = height - 1 - r;
        uint8_t* dst = out.Row(y);
        const uint8_t* src = line.data();
        // These layouts already match a picture row, so only the bytes holding pixels are copied
        // and the line's padding is dropped.
        if (pictureBits == 1 || (bits == 4 && planes == 1) || pictureBits == 8) {
            std::memcpy(dst, src, (size_t(width) * pictureBits + 7) / 8);
        } else if (bits == 2) {
            for (uint32_t x = 0; x < width; ++x)
                out.SetPixelIndex(x, y, (src[x >> 2] >> (6 - 2 * (x & 3))) & 3);
        } else if (bits == 1) {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t index = 0;
                // Plane p supplies bit p of the index, leftmost pixel in the top bit: x = 10 reads
                // byte 1 of each plane, shifted right by 5.
                for (uint32_t p = 0; p < planes; ++p)
                    index |= uint8_t(((src[p * bytesPerLine + (x >> 3)] >> (7 - (x & 7))) & 1) << p);
                out.SetPixelIndex(x, y, index);
            }
        } else {
            // The file keeps whole red, green and blue planes in turn; the picture wants blue,
            // green, red per pixel.
            for (uint32_t x = 0; x < width; ++x, dst += 3) {
                dst[0] = src[2 * bytesPerLine + x];
                dst[1] = src[bytesPerLine + x];
                dst[2] = src[x];
            }
            if (planes == 4) std::memcpy(out.AlphaRow(y), src + 3 * bytesPerLine, width);
        }
    }
    dib::DropUselessAlpha(out);
    return true;
}

// Appends to out; the checks come before the first write, so a failure leaves out unchanged.
bool EncodePcx(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    if (!in.IsValid()) return Fail(error, "PCX: empty picture");
    const uint32_t width = in.Width(), height = in.Height();
    const bool alpha = in.HasAlpha();
    // 4-bit pictures become 8-bit ones: 4-bit PCX needs planar EGA data that few readers agree on.
    const uint32_t bits = (in.Bpp() == 1 && !alpha) ? 1 : 8;
    const uint32_t planes = (in.Bpp() == 24 || alpha) ? (alpha ? 4 : 3) : 1;
    // Rounded up to an even count: 5 bytes become 6, and 6 stay 6. As the field has 16 bits, 8-bit
    // pictures can be at most 65534 wide.
    const uint64_t bytesPerLine = ((uint64_t(width) * bits + 7) / 8 + 1) & ~uint64_t(1);
    if (width > 0x10000 || height > 0x10000 || bytesPerLine > 0xFFFF)
        return Fail(error, "PCX: picture too large");

    const size_t start = out.size();
    out.resize(start + kHeaderBytes, 0);
    // Valid only until out grows again, so the header must be complete before the first PutRle.
    uint8_t* h = out.data() + start;
    h[0] = kManufacturer, h[1] = 5, h[2] = 1, h[3] = uint8_t(bits);
    Set16LE(h + 8, width - 1);
    Set16LE(h + 10, height - 1);
    h[12] = 72, h[14] = 72;
    if (bits == 1) {
        for (uint32_t i = 0; i < 2; ++i) {
            Rgba c = in.PaletteColor(i);
            h[16 + 3 * i] = c.r, h[17 + 3 * i] = c.g, h[18 + 3 * i] = c.b;
        }
    }
    h[65] = uint8_t(planes);
    Set16LE(h + 66, uint32_t(bytesPerLine));
    h[68] = in.IsGrayScale() ? 2 : 1;

    // Zeroed once; 8-bit rows never write the padding byte, so it stays 0.
    std::vector<uint8_t> line(size_t(bytesPerLine) * planes, 0);
    // Needed only for a paletted picture with alpha, whose colours must be looked up before they
    // are split into planes.
    std::vector<uint8_t> bgr(planes > 1 && in.Bpp() != 24 ? size_t(width) * 3 : 0);
    for (uint32_t r = 0; r < height; ++r) {
        const uint32_t y = height - 1 - r;
        const uint8_t* src = in.Row(y);
        if (planes == 1) {
            if (in.Bpp() == 4) {
                for (uint32_t x = 0; x < width; ++x) line[x] = in.PixelIndex(x, y);
            } else {
                std::memcpy(line.data(), src, (size_t(width) * bits + 7) / 8);
            }
        } else {
            if (in.Bpp() != 24) {
                dib::RowToBgr(in, y, bgr.data());
                src = bgr.data();
            }
            for (uint32_t x = 0; x < width; ++x, src += 3) {
                line[x] = src[2];
                line[bytesPerLine + x] = src[1];
                line[2 * bytesPerLine + x] = src[0];
            }
            if (alpha) std::memcpy(line.data() + 3 * bytesPerLine, in.AlphaRow(y), width);
        }
        // Planes are packed separately, padding included, so no run crosses from one into the
        // next.
        for (uint32_t p = 0; p < planes; ++p)
            PutRle(out, line.data() + p * bytesPerLine, size_t(bytesPerLine));
    }
    // Must come last: DecodePcx looks for the marker exactly 769 bytes before the end.
    if (bits == 8 && planes == 1) {
        out.push_back(kPaletteMarker);
        for (uint32_t i = 0; i < 256; ++i) {
            Rgba c = in.PaletteColor(i);
            out.insert(out.end(), {c.r, c.g, c.b});
        }
    }
    return true;
}

}  // namespace vt::codecs
