/*
 * Reads icon and cursor files by choosing one image from the directory, the largest and then the
 * deepest, and writes icons that hold a single image. An image is either a complete PNG, left to
 * the PNG codec, or a DIB whose header states twice the height because a 1-bit mask follows the
 * colour rows. The reader measures each entry by its own header and decodes just the winner. The
 * writer builds the image in a buffer of its own and appends to the output after its checks have
 * passed.
 */
#include <algorithm>
#include <cstring>

#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/dib_io.h"

namespace vt::codecs {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The directory starts with a reserved word, the type and the count. Each entry keeps its image's
// size at byte 8 and its offset at byte 12.
constexpr size_t kDirectoryBytes = 6, kEntryBytes = 16;

bool IsPng(Bytes image) { return image.size() >= 8 && std::memcmp(image.data(), kPngSignature, 8) == 0; }

// What entries are compared by, area before depth; png selects the decoder for the winner.
struct Candidate {
    Bytes image;
    uint64_t area = 0;
    uint32_t depth = 0;
    bool png = false;
};

// Size and depth come from the image's own header: the directory stores 0 for 256 pixels and
// hot-spot coordinates instead of planes and depth in cursors.
bool Measure(Bytes image, Candidate& c) {
    c.image = image;
    c.png = IsPng(image);
    if (c.png) {
        // The last byte needed is the colour type at 25, after the signature, chunk length, chunk
        // name, width, height and bit depth.
        if (image.size() < 26 || std::memcmp(image.data() + 12, "IHDR", 4) != 0) return false;
        // Channels by PNG colour type; 0 marks the types PNG does not define, which are refused.
        static constexpr uint32_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        uint8_t colorType = image[25];
        if (colorType > 6 || kChannels[colorType] == 0) return false;
        c.area = uint64_t(Get32BE(image.data() + 16)) * Get32BE(image.data() + 20);
        // Bits per pixel, to compare with DIB depths: 8-bit RGBA gives 8 * 4 = 32.
        c.depth = image[24] * kChannels[colorType];
        return c.area > 0;
    }
    dib::Header h;
    // The text is dropped, since an unreadable entry is merely skipped.
    std::string ignored;
    if (!dib::ReadHeader(image, h, "ICO", ignored)) return false;
    // A header of 32 by 64 describes a 32 by 32 picture plus its mask, so the area is 1024.
    c.area = uint64_t(h.width) * (h.height / 2);
    c.depth = h.bits;
    return c.area > 0;
}

}  // namespace

bool DecodeIcon(Bytes data, Picture& out, const DecodeHints& hints, std::string& error) {
    // Type 1 is an icon, 2 a cursor. The length is tested first, so the reads after it stay inside
    // the data.
    if (data.size() < kDirectoryBytes || Get16LE(data.data()) != 0 ||
        (Get16LE(data.data() + 2) != 1 && Get16LE(data.data() + 2) != 2) || Get16LE(data.data() + 4) == 0) {
        error = "ICO: not an icon file";
        return false;
    }
    const uint32_t count = Get16LE(data.data() + 4);
    // The whole directory must be present, which covers every entry read in the loop. The largest
    // count, 65535, needs 1048566 bytes, so nothing overflows.
    if (data.size() < kDirectoryBytes + kEntryBytes * count) {
        error = kErrIcoTruncated;
        return false;
    }
    Candidate best;
    bool found = false, outside = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = data.data() + kDirectoryBytes + kEntryBytes * i;
        uint64_t size = Get32LE(e + 8), offset = Get32LE(e + 12);
        // One bad offset does not spoil the file: other entries may still be readable, and the
        // flag only affects the final message.
        if (offset >= data.size()) {
            outside = true;
            continue;
        }
        // A size running past the end is cut to the file: the header checks catch real truncation.
        size = std::min<uint64_t>(size == 0 ? data.size() : size, data.size() - offset);
        Candidate c;
        if (!Measure(data.subspan(size_t(offset), size_t(size)), c)) continue;
        // A 48 by 48 image with 4 bits beats a 32 by 32 one with 8. On a full tie the earlier
        // entry stays.
        if (!found || c.area > best.area || (c.area == best.area && c.depth > best.depth)) best = c;
        found = true;
    }
    if (!found) {
        error = outside ? kErrIcoTruncated : "ICO: no readable image in the file";
        return false;
    }
    if (best.png) return DecodePng(best.image, out, hints, error);
    return dib::Decode(best.image, 0, true, "ICO", out, error);
}

bool EncodeIcon(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    if (!in.IsValid()) {
        error = "ICO: empty picture";
        return false;
    }
    const uint32_t width = in.Width(), height = in.Height(), bits = in.Bpp();
    const bool png = width > 256 || height > 256;
    std::vector<uint8_t> image;
    if (png) {
        // Directory sizes stop at 256; larger icons only exist as PNG entries.
        if (!EncodePng(in, image, error)) return false;
    } else {
        const uint32_t colors = bits <= 8 ? in.PaletteSize() : 0;
        const uint32_t stride = in.RowBytes(), maskStride = Picture::RowBytesFor(width, 1);
        // A copy, because see-through pixels are blackened below and the caller's picture must not
        // change.
        std::vector<uint8_t> pixels(in.Bits(), in.Bits() + in.ImageSize());
        std::vector<uint8_t> mask(size_t(maskStride) * height, 0);

        // See-through pixels are black in the colour bits so that the screen shows through the
        // mask unchanged; a palette without black keeps their index.
        int black = -1;
        for (uint32_t i = 0; i < colors && black < 0; ++i) {
            const Rgba c = in.PaletteColor(i);
            if (c.r == 0 && c.g == 0 && c.b == 0) black = int(i);
        }
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                // The mask has one bit per pixel, so partial alpha is split in the middle: 127
                // becomes see-through, 128 opaque.
                if (!(in.AlphaGet(x, y) < 128 || in.IsSeeThrough(x, y))) continue;
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Mask rows use
                // the same y as the colour rows, so both run in the same direction.
                mask[size_t(y) * maskStride + x / 8] |= uint8_t(0x80 >> (x & 7));
                uint8_t* row = pixels.data() + size_t(y) * stride;
                if (bits == 24) {
                    std::memset(row + 3 * size_t(x), 0, 3);
                } else if (black >= 0) {
                    if (bits == 8) row[x] = uint8_t(black);
                    // Two pixels share a byte, the even x in the high half; the neighbour's half
                    // is kept.
                    if (bits == 4)
                        row[x / 2] = (x & 1) ? uint8_t((row[x / 2] & 0xF0) | black)
                                             : uint8_t((row[x / 2] & 0x0F) | black << 4);
                    // The pixel's bit is cleared before the index is put in, so an index of 0
                    // works too.
                    if (bits == 1)
                        row[x / 8] = uint8_t((row[x / 8] & ~(0x80 >> (x & 7))) | (black << (7 - (x & 7))));
                }
            }
        }
        // The height counts colour rows and mask rows, 64 for a 32-pixel icon.
        dib::PutInfoHeader(image, width, int32_t(height * 2), bits, uint32_t(pixels.size() + mask.size()),
                           colors);
        // Palette entries are stored blue, green, red and a zero byte, between the header and the
        // pixels.
        for (uint32_t i = 0; i < colors; ++i) {
            Rgba c = in.PaletteColor(i);
            image.insert(image.end(), {c.b, c.g, c.r, 0});
        }
        image.insert(image.end(), pixels.begin(), pixels.end());
        image.insert(image.end(), mask.begin(), mask.end());
    }
    // Leaves room for the 22 bytes in front, so that size and end of the image fit in 32 bits.
    if (image.size() > UINT32_MAX - kDirectoryBytes - kEntryBytes) {
        error = "ICO: picture too large";
        return false;
    }
    Put16LE(out, 0);
    Put16LE(out, 1);
    Put16LE(out, 1);
    // One byte per side, where 0 stands for 256. Larger PNG entries get 0 as well; their true size
    // is in the PNG header.
    out.push_back(uint8_t(width >= 256 ? 0 : width));
    out.push_back(uint8_t(height >= 256 ? 0 : height));
    // A count of 256 would not fit the byte, so 8-bit pictures store 0 like those without a
    // palette.
    out.push_back(uint8_t(bits < 8 ? in.PaletteSize() : 0));
    out.push_back(0);
    Put16LE(out, 1);
    // PNG entries are listed as 32 bits whatever the depth of the picture.
    Put16LE(out, png ? 32 : bits);
    Put32LE(out, uint32_t(image.size()));
    // The image follows the single entry directly, at byte 6 + 16 = 22.
    Put32LE(out, uint32_t(kDirectoryBytes + kEntryBytes));
    out.insert(out.end(), image.begin(), image.end());
    return true;
}

}  // namespace vt::codecs
