/*
 * Checks a claimed picture size against the memory limit and the file's length, works out how far
 * a picture may be shrunk, and copies decoded rows into a Picture. Rows arrive top first in one of
 * four channel orders and are stored bottom first as blue, green, red, with alpha in a plane of
 * its own. The functions share no state: a reduction factor reaches StoreInterleaved only through
 * its reduce argument.
 */
#include "imaging/codecs/interleaved.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/Errors.h"

namespace vt::codecs {

bool ClaimFits(uint64_t width, uint64_t height, size_t dataSize, uint64_t mostPixelsPerByte,
               const char* format, std::string& error) {
    if (width == 0 || height == 0) {
        error = std::string(format) + ": no picture in the file";
        return false;
    }
    // Sides beyond 32 bits cannot be a picture here, and keep the products below from wrapping.
    if (width >> 32 || height >> 32 || ExceedsPictureLimit(uint32_t(width), uint32_t(height), 32)) {
        error = kErrMaxMemory;
        return false;
    }
    // Both sides are below 2^32 here, so their product fits 64 bits. With 100 bytes and 10 pixels
    // a byte, 40 × 25 passes and 40 × 26 is refused.
    if (width * height > uint64_t(dataSize) * mostPixelsPerByte) {
        error = std::string(format) + ": the file is too short for its picture";
        return false;
    }
    return true;
}

uint32_t ReductionFor(uint32_t width, uint32_t height, const DecodeHints& hints) {
    if (hints.minWidth == 0 && hints.minHeight == 0) return 1;
    // A side without a minimum gives its whole length as the quotient, leaving the choice to the
    // other side: 4000 × 3000 with only minWidth 900 gives min(4, 3000) = 4, a picture 1000 wide.
    const uint32_t byWidth = hints.minWidth ? width / hints.minWidth : width;
    const uint32_t byHeight = hints.minHeight ? height / hints.minHeight : height;
    // A picture already smaller than the minimum divides to 0, which becomes 1.
    return std::max(1u, std::min(byWidth, byHeight));
}

namespace {

struct Order {
    int r, g, b, a, size;  // positions in a pixel; a is -1 without alpha
};

Order OrderOf(Channels channels) {
    switch (channels) {
        case Channels::kRgb:
            return {0, 1, 2, -1, 3};
        case Channels::kRgba:
            return {0, 1, 2, 3, 4};
        case Channels::kBgr:
            return {2, 1, 0, -1, 3};
        case Channels::kBgra:
            break;
    }
    return {2, 1, 0, 3, 4};
}

}  // namespace

bool StoreInterleaved(const uint8_t* top, size_t stride, uint32_t width, uint32_t height, Channels channels,
                      uint32_t reduce, Picture& out, std::string& error) {
    reduce = std::max(1u, reduce);
    // Only whole blocks count: 10 pixels at factor 3 give 3, and the last column is left out.
    const uint32_t outW = std::max(1u, width / reduce), outH = std::max(1u, height / reduce);
    // A factor beyond either side would make the averaging read past the picture, so the full size
    // is kept.
    if (reduce > width || reduce > height) reduce = 1;
    if (!out.Create(reduce == 1 ? width : outW, reduce == 1 ? height : outH, 24)) {
        error = out.LastError();
        return false;
    }
    const Order o = OrderOf(channels);
    if (o.a >= 0) out.AlphaCreate();
    const uint32_t w = out.Width(), h = out.Height();
    if (reduce == 1) {
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* src = top + size_t(y) * stride;
            uint8_t* dst = out.Row(h - 1 - y);
            uint8_t* alpha = o.a >= 0 ? out.AlphaRow(h - 1 - y) : nullptr;
            if (channels == Channels::kBgr) {
                std::memcpy(dst, src, size_t(w) * 3);
                continue;
            }
            for (uint32_t x = 0; x < w; ++x, src += o.size, dst += 3) {
                dst[0] = src[o.b], dst[1] = src[o.g], dst[2] = src[o.r];
                if (alpha) alpha[x] = src[o.a];
            }
        }
        return true;
    }
    // Box average: the library decoded at full size, and only a preview is wanted.
    std::vector<uint32_t> sums(size_t(w) * 4);
    const uint32_t area = reduce * reduce;
    for (uint32_t y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (uint32_t dy = 0; dy < reduce; ++dy) {
            const uint8_t* src = top + (size_t(y) * reduce + dy) * stride;
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t* s = &sums[size_t(x) * 4];
                for (uint32_t dx = 0; dx < reduce; ++dx, src += o.size) {
                    s[0] += src[o.b], s[1] += src[o.g], s[2] += src[o.r];
                    s[3] += o.a >= 0 ? src[o.a] : 255;
                }
            }
        }
        uint8_t* dst = out.Row(h - 1 - y);
        uint8_t* alpha = o.a >= 0 ? out.AlphaRow(h - 1 - y) : nullptr;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t* s = &sums[size_t(x) * 4];
            // Adding half the area rounds to nearest: a 2 × 2 block summing to 10 gives (10 + 2) /
            // 4 = 3.
            for (int c = 0; c < 3; ++c) dst[3 * x + c] = uint8_t((s[c] + area / 2) / area);
            if (alpha) alpha[x] = uint8_t((s[3] + area / 2) / area);
        }
    }
    return true;
}

}  // namespace vt::codecs
