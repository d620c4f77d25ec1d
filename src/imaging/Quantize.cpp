// Reduction of colour pictures to the fixed 256-colour palette, with error diffusion.

#include <algorithm>
#include <new>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/StandardPalette.h"

namespace vt {

namespace {

uint8_t ClampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

}  // namespace

bool Picture::DecreaseBpp8() {
    if (IsValid() && bpp_ == 8) return true;
    if (!IsValid() || bpp_ < 8) {
        SetLastError("DecreaseBpp: target BPP greater than source BPP");
        return false;
    }
    Picture out;
    if (!out.Create(width_, height_, 8, type_)) {
        SetLastError(out.LastError());
        return false;
    }
    const StandardPaletteMap& map = StandardPaletteMap::Get();
    const Rgba* palette = map.Colors();
    std::copy_n(palette, kStandardPaletteSize, out.palette_.begin());
    try {
        // Errors in sixteenths, one slot of margin on either side so that the neighbours of the
        // edge pixels need no test; what falls on the margin is dropped.
        const size_t slots = (size_t(width_) + 2) * 3;
        std::vector<int32_t> current(slots, 0), below(slots, 0);
        for (uint32_t y = 0; y < height_; ++y) {
            const uint8_t* src = Row(y);
            uint8_t* dst = out.Row(y);
            int32_t* err = current.data() + 3;
            int32_t* next = below.data() + 3;
            // The share for the right neighbour stays in registers: it is on the critical path.
            int carryB = 0, carryG = 0, carryR = 0;
            for (uint32_t x = 0; x < width_; ++x, src += 3, err += 3, next += 3) {
                const int b = ClampByte(src[0] + ((err[0] + carryB + 8) >> 4));
                const int g = ClampByte(src[1] + ((err[1] + carryG + 8) >> 4));
                const int r = ClampByte(src[2] + ((err[2] + carryR + 8) >> 4));
                const uint8_t index = map.Nearest(uint8_t(r), uint8_t(g), uint8_t(b));
                dst[x] = index;
                const Rgba p = palette[index];
                const int eb = b - p.b, eg = g - p.g, er = r - p.r;
                carryB = 7 * eb;
                carryG = 7 * eg;
                carryR = 7 * er;
                next[-3] += 2 * eb;
                next[-2] += 2 * eg;
                next[-1] += 2 * er;
                next[0] += 4 * eb;
                next[1] += 4 * eg;
                next[2] += 4 * er;
                next[3] += eb;
                next[4] += eg;
                next[5] += er;
            }
            current.swap(below);
            std::fill(below.begin(), below.end(), 0);
        }
    } catch (const std::bad_alloc&) {
        SetLastError("DecreaseBpp: out of memory");
        return false;
    }
    out.alpha_ = std::move(alpha_);
    out.keyColor_ = keyColor_;
    out.keyIndex_ = keyIndex_ >= 0 ? map.Nearest(keyColor_.r, keyColor_.g, keyColor_.b) : -1;
    out.jpegQuality_ = jpegQuality_;
    out.lastError_ = lastError_;
    out.colourProfile_ = colourProfile_;
    // What the file says of its pixels' size is the caller's to change with the size.
    out.SetDensity(densityX_, densityY_);
    Swap(out);
    return true;
}

}  // namespace vt
