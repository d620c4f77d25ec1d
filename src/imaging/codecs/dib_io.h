#pragma once
// The device-independent bitmap (DIB) reader shared by BMP files and icon entries, which store
// the same structure behind different file headers.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"

namespace vt::codecs::dib {

// Drops an alpha plane that says nothing: all zero is a fourth byte its writer left unused,
// all 255 is opaque anyway.
inline void DropUselessAlpha(Picture& picture) {
    if (!picture.HasAlpha()) return;
    const uint8_t first = picture.AlphaRow(0)[0];
    if (first != 0 && first != 255) return;
    for (uint32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* a = picture.AlphaRow(y);
        if (std::any_of(a, a + picture.Width(), [first](uint8_t v) { return v != first; })) return;
    }
    picture.AlphaDelete();
}

// Four-byte pixels (blue, green, red, alpha) to a picture row and its alpha row, and back. Each
// pixel is loaded before it is stored so that the compiler need not assume the rows overlap.
inline void SplitBgra(const uint8_t* src, uint8_t* bgr, uint8_t* alpha, uint32_t count) {
    for (uint32_t x = 0; x < count; ++x, src += 4, bgr += 3) {
        const uint8_t b = src[0], g = src[1], r = src[2], a = src[3];
        bgr[0] = b, bgr[1] = g, bgr[2] = r;
        alpha[x] = a;
    }
}
inline void JoinBgra(const uint8_t* bgr, const uint8_t* alpha, uint8_t* dst, uint32_t count) {
    for (uint32_t x = 0; x < count; ++x, bgr += 3, dst += 4) {
        const uint8_t b = bgr[0], g = bgr[1], r = bgr[2], a = alpha[x];
        dst[0] = b, dst[1] = g, dst[2] = r, dst[3] = a;
    }
}
// Row y of any picture as blue, green, red bytes.
inline void RowToBgr(const Picture& in, uint32_t y, uint8_t* bgr) {
    if (in.Bpp() == 24) {
        std::memcpy(bgr, in.Row(y), size_t(in.Width()) * 3);
        return;
    }
    for (uint32_t x = 0; x < in.Width(); ++x, bgr += 3) {
        const Rgba c = in.PaletteColor(in.PixelIndex(x, y));
        bgr[0] = c.b, bgr[1] = c.g, bgr[2] = c.r;
    }
}

// Compression codes of the info header.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

struct Header {
    uint32_t size = 0;  // bytes of the info header
    bool core = false;  // OS/2 1.x header: three-byte palette entries
    uint32_t width = 0;
    uint32_t height = 0;   // as stored; an icon entry's counts its AND mask too
    bool topDown = false;  // negative height: first stored row is the top one
    uint32_t bits = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha for 16 and 32 bits
    uint32_t maskBytes = 0;  // masks stored after a header too short to hold them
};

// An info header's fields as stored, before any judgement: the height keeps its sign (negative
// for top-down rows). The 12-byte core header stores 16-bit sides; compression and colours used
// come only with headers of 40 bytes or more.
struct StoredHeader {
    uint32_t size = 0;
    int32_t width = 0, height = 0;
    uint32_t bits = 0, compression = kRgb, colorsUsed = 0;
};

// Reads the fields at the start of dib. False when dib is shorter than the header it announces,
// or the header is too short to hold the fields.
bool ReadStoredHeader(Bytes dib, StoredHeader& stored);

// The colour masks 16- and 32-bit pixels have without bit fields: 5-5-5, and 8-8-8 under alpha.
void DefaultMasks(uint32_t bits, uint32_t masks[4]);

// The masks of a bit-field DIB (header.size and header.compression set): inside the info header
// from byte 40 when it is 52 bytes or longer (56 or more hold alpha too), else right after it,
// where maskBytes then counts them. False when dib ends before them.
bool ReadMasks(Bytes dib, Header& header);

// Bytes from one row to the next: rows are padded to whole 32-bit words.
inline uint64_t Stride(uint64_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

// Reads and checks the info header at the start of dib. name prefixes error texts ("BMP").
bool ReadHeader(Bytes dib, Header& header, const char* name, std::string& error);

// Decodes a whole DIB starting at its info header. pixelOffset is where the pixels start,
// counted from the info header; 0 means right after the palette. An icon entry stores twice
// its height and an AND mask after the pixels, which becomes the alpha plane.
bool Decode(Bytes dib, size_t pixelOffset, bool iconEntry, const char* name, Picture& out,
            std::string& error);

// A 40-byte info header for an uncompressed DIB.
void PutInfoHeader(std::vector<uint8_t>& out, uint32_t width, int32_t height, uint32_t bits,
                   uint32_t imageSize, uint32_t colors);

}  // namespace vt::codecs::dib
