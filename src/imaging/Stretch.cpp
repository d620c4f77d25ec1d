/*
 * Makes resized copies of a picture, either by picking source pixels or by leaving the work to
 * Picture::Resample. Both functions build the result in a separate Picture and swap it into the
 * target as the last step, so a failure changes only the target's last error, and the source may
 * be the target itself. The picking stretch works out its column and row choices once, as tables,
 * and uses them for pixels and alpha alike.
 */
#include "imaging/Stretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vt {

namespace {

// Source position of each destination position: d × s / t, so that an enlargement repeats every
// source pixel ⌊t / s⌋ or ⌈t / s⌉ times, spread evenly.
std::vector<uint32_t> StepTable(uint32_t source, uint32_t target) {
    // Source 3 to target 7 gives 0 0 0 1 1 2 2. The product is taken in 64 bits because two 32-bit
    // sizes can overflow 32.
    std::vector<uint32_t> table(target);
    for (uint32_t d = 0; d < target; ++d) table[d] = uint32_t(uint64_t(d) * source / target);
    return table;
}

}  // namespace

bool StretchFast(const Picture& source, Picture& target, uint32_t width, uint32_t height) {
    if (!source.IsValid()) {
        target.SetLastError("Stretch: empty picture");
        return false;
    }
    if (width == 0 || height == 0) {
        if (&source != &target) target.Copy(source);
        return true;
    }
    const uint32_t sw = source.Width(), sh = source.Height(), bpp = source.Bpp();
    Picture out;
    if (!out.Create(width, height, bpp, source.Type())) {
        target.SetLastError(out.LastError());
        return false;
    }
    std::copy_n(source.Palette(), source.PaletteSize(), out.Palette());
    const std::vector<uint32_t> columns = StepTable(sw, width);
    const std::vector<uint32_t> rows = StepTable(sh, height);
    if (source.HasAlpha()) out.AlphaCreate();
    // Rows are matched from the top, as on screen: the top row of the source is always kept.
    for (uint32_t y = 0; y < height; ++y) {
        // Row 0 is the bottom, so the table is applied mirrored: from 4 rows to 2, y = 1 takes row
        // 3 and y = 0 takes row 1.
        const uint32_t sy = sh - 1 - rows[height - 1 - y];
        const uint8_t* from = source.Row(sy);
        uint8_t* to = out.Row(y);
        if (bpp == 24) {
            for (uint32_t x = 0; x < width; ++x)
                std::memcpy(to + size_t(x) * 3, from + size_t(columns[x]) * 3, 3);
        } else if (bpp == 8) {
            for (uint32_t x = 0; x < width; ++x) to[x] = from[columns[x]];
        } else {
            for (uint32_t x = 0; x < width; ++x) out.SetPixelIndex(x, y, source.PixelIndex(columns[x], sy));
        }
        if (source.HasAlpha()) {
            const uint8_t* alphaFrom = source.AlphaRow(sy);
            uint8_t* alphaTo = out.AlphaRow(y);
            for (uint32_t x = 0; x < width; ++x) alphaTo[x] = alphaFrom[columns[x]];
        }
    }
    out.SetKeyColor(source.KeyColor());
    out.SetKeyIndex(source.KeyIndex());
    out.SetJpegQuality(source.JpegQuality());
    // Gives out the target's own last error, so that it is still there after the swap.
    out.SetLastError(target.LastError());
    target.Swap(out);
    return true;
}

bool StretchSmooth(const Picture& source, Picture& target, uint32_t width, uint32_t height) {
    Picture copy(source);
    if (!copy.Resample(width, height)) {
        target.SetLastError(copy.LastError());
        return false;
    }
    copy.SetLastError(target.LastError());
    target.Swap(copy);
    return true;
}

}  // namespace vt
