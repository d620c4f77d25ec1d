#pragma once
// Every file format is one reader and (where the format is written) one writer. A reader fills a
// fresh picture from bytes in memory and never touches anything else; on failure it returns false
// with a message in error. A writer appends the file's bytes to out.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "imaging/Picture.h"

namespace vt::codecs {

using Bytes = std::span<const uint8_t>;

#define VT_DECLARE_CODEC(Name)                                                                 \
    bool Decode##Name(Bytes data, Picture& out, const DecodeHints& hints, std::string& error); \
    bool Encode##Name(const Picture& in, std::vector<uint8_t>& out, std::string& error);

VT_DECLARE_CODEC(Bmp)
VT_DECLARE_CODEC(Gif)
VT_DECLARE_CODEC(Jpeg)
VT_DECLARE_CODEC(Png)
VT_DECLARE_CODEC(Icon)
VT_DECLARE_CODEC(Tiff)
VT_DECLARE_CODEC(Tga)
VT_DECLARE_CODEC(Pcx)
VT_DECLARE_CODEC(Wbmp)
VT_DECLARE_CODEC(Metafile)
VT_DECLARE_CODEC(Jp2)
VT_DECLARE_CODEC(Jpc)
VT_DECLARE_CODEC(Pgx)
VT_DECLARE_CODEC(Pnm)
VT_DECLARE_CODEC(Ras)
VT_DECLARE_CODEC(Mng)
VT_DECLARE_CODEC(Ska)
VT_DECLARE_CODEC(Raw)
VT_DECLARE_CODEC(Heif)
VT_DECLARE_CODEC(Avif)
VT_DECLARE_CODEC(Webp)
VT_DECLARE_CODEC(Jxl)

#undef VT_DECLARE_CODEC

// Picture::Create's size limit, for readers that must refuse with its message before they check
// the picture against the data.
inline bool ExceedsPictureLimit(uint32_t width, uint32_t height, uint32_t bpp) {
    const uint64_t area = uint64_t(width) * height;
    return area >= kMaxPictureBits || area * bpp >= kMaxPictureBits;
}

// The slot pictures of project files: a 32-bit BMP of one fixed layout (file size field 0, no
// compression, image size, resolutions and colours 0), its pixels bottom-up as blue, green, red
// and a fourth byte 0, right after the two headers. Project files hold exactly these bytes.
// Empty for an empty picture.
std::vector<uint8_t> EncodeBmp32Slot(const Picture& picture);
// Reads exactly that layout without the general reader's work (a fast path for opening
// projects); false for anything else, which the general reader may still take.
bool DecodeBmp32Slot(Bytes data, Picture& out);

// JPEG read from an open file as a stream: a photo shown at a reduced scale is decoded without
// the whole file ever being in memory.
bool DecodeJpegFile(std::FILE* file, Picture& out, const DecodeHints& hints, std::string& error);

}  // namespace vt::codecs
