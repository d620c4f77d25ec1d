/*
 * Lays a 24-bit picture out as one block of header and pixels, and turns such a block into the
 * bytes of a bitmap file. PackBitmap fills the header by byte offset; WritePackedBitmapFile reads
 * the same offsets back, works out how long the block must be, and puts the file header in front.
 * Numbers are written byte by byte, lowest first, so the result does not depend on the machine's
 * byte order.
 */
#include "capture/PackedBitmap.h"

#include <cstdlib>
#include <cstring>

#include "app/FileUtil.h"

namespace vt {

namespace {

// Does no bounds check; the caller must have at least four bytes from at onwards.
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void Put16(std::string& out, uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8 & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> PackBitmap(const Picture& picture) {
    if (!picture.IsValid() || picture.Bpp() != 24) return {};
    // The zero fill supplies the header fields not set below, among them compression and colours
    // used, and the high bytes of the two 16-bit fields.
    std::vector<uint8_t> packed(40 + picture.ImageSize(), 0);
    Put32(packed, 0, 40);
    Put32(packed, 4, picture.Width());
    Put32(packed, 8, picture.Height());
    packed[12] = 1;   // planes
    packed[14] = 24;  // bits per pixel
    Put32(packed, 20, uint32_t(picture.ImageSize()));
    std::memcpy(packed.data() + 40, picture.Bits(), picture.ImageSize());
    return packed;
}

bool WritePackedBitmapFile(const std::string& path, std::span<const uint8_t> packed) {
    // The fields read below end at byte 36, so this one check covers all of them.
    if (packed.size() < 40) return false;
    const uint32_t headerSize = Get32(packed, 0);
    if (headerSize < 40 || headerSize > packed.size()) return false;
    const uint32_t width = Get32(packed, 4);
    const uint32_t height = uint32_t(std::abs(int32_t(Get32(packed, 8))));
    const uint32_t bits = uint32_t(packed[14]) | uint32_t(packed[15]) << 8;
    const uint32_t compression = Get32(packed, 16);
    uint64_t imageSize = Get32(packed, 20);
    // An uncompressed picture may leave its size at 0. For 640 × 480 at 24 bits it becomes 1920 ×
    // 480 = 921600.
    if (imageSize == 0 && compression == 0) imageSize = uint64_t(Picture::RowBytesFor(width, bits)) * height;
    const uint32_t colorsUsed = Get32(packed, 32);
    // A palette picture that does not say how many colours it uses has the full table; it is
    // written and counted in the file size, or the pixel offset would point past the pixels.
    const uint64_t colors = colorsUsed != 0 ? colorsUsed : bits <= 8 ? (uint64_t(1) << bits) : 0;
    // Summed in 64 bits so that a huge colour count cannot wrap round and pass the check below.
    // The second test there is needed because the file size field holds only 32 bits.
    const uint64_t body = uint64_t(headerSize) + 4 * colors + imageSize;
    if (body > packed.size() || 14 + body > UINT32_MAX) return false;

    std::string file;
    file.reserve(size_t(14 + body));
    file += "BM";
    Put32(file, uint32_t(14 + body));
    Put32(file, 0);  // two reserved words
    // Where the pixels start: 14 + 40 = 54 for a plain 24-bit picture, 14 + 40 + 1024 = 1078 with
    // a full 256-colour table.
    Put32(file, uint32_t(14 + headerSize + 4 * colors));
    // Only body bytes are copied, so anything after the pixels in a longer block stays out of the
    // file.
    file.append(reinterpret_cast<const char*>(packed.data()), size_t(body));
    return WriteFileAtomically(path, file);
}

}  // namespace vt
