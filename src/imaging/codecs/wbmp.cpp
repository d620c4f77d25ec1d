// WBMP (wireless bitmap), type 0 only: a black-and-white picture, 1 = white, rows top first and
// padded to whole bytes.

#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/simple_io.h"

namespace vt::codecs {

namespace {

// A WBMP multi-byte integer: 7 bits a byte, high bit set on every byte but the last. Five bytes
// already cover 32 bits, so a longer chain can only be garbage.
bool ReadMultiByte(ByteReader& in, uint32_t& value) {
    uint64_t v = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b = 0;
        if (!in.U8(b)) return false;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            if (v > 0xFFFFFFFFu) return false;
            value = uint32_t(v);
            return true;
        }
    }
    return false;
}

void WriteMultiByte(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

}  // namespace

bool DecodeWbmp(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    ByteReader in(data);
    uint32_t type = 0, width = 0, height = 0;
    uint8_t fixHeader = 0;
    if (!ReadMultiByte(in, type) || !in.U8(fixHeader) || !ReadMultiByte(in, width) ||
        !ReadMultiByte(in, height)) {
        error = "WBMP: bad header";
        return false;
    }
    if (type != 0 || fixHeader != 0) {
        error = "WBMP: only type 0 pictures are supported";
        return false;
    }
    if (width == 0 || height == 0) {
        error = "WBMP: width and height must be greater than zero";
        return false;
    }
    // No signature: only a file whose size is exactly what the header announces is taken as WBMP.
    uint64_t rowBytes = (uint64_t(width) + 7) / 8;
    if (uint64_t(in.Remaining()) != rowBytes * height) {
        error = "WBMP: file size does not match the header";
        return false;
    }
    if (!out.Create(width, height, 1, kTypeWbmp)) {
        error = out.LastError();
        return false;
    }
    out.SetPaletteColor(0, MakeRgb(0, 0, 0));
    out.SetPaletteColor(1, MakeRgb(255, 255, 255));
    uint8_t lastMask = uint8_t(0xFF << ((8 - width % 8) % 8));
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* src = in.Take(size_t(rowBytes));
        uint8_t* dst = out.Row(height - 1 - row);
        for (size_t i = 0; i < rowBytes; ++i) dst[i] = src[i];
        dst[rowBytes - 1] &= lastMask;
    }
    return true;
}

bool EncodeWbmp(const Picture& in, std::vector<uint8_t>& out, std::string&) {
    const uint32_t width = in.Width(), height = in.Height();
    out.push_back(0);
    out.push_back(0);
    WriteMultiByte(out, width);
    WriteMultiByte(out, height);
    // A two-colour picture keeps its two colours apart, with the brighter one white; anything
    // else is split at mid luminance, so any picture can be saved as WBMP.
    bool twoColour = in.Bpp() == 1;
    bool invert = twoColour && simple::Luminance(in.PaletteColor(0)) > simple::Luminance(in.PaletteColor(1));
    size_t rowBytes = (size_t(width) + 7) / 8;
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t y = height - 1 - row;
        size_t start = out.size();
        out.resize(start + rowBytes, 0);
        uint8_t* dst = out.data() + start;
        for (uint32_t x = 0; x < width; ++x) {
            bool white = twoColour ? ((in.PixelIndex(x, y) != 0) != invert)
                                   : simple::Luminance(in.PixelColor(x, y)) >= 128;
            if (white) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
    }
    return true;
}

}  // namespace vt::codecs
