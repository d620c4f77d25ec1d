#pragma once
// Small pictures written and read as grids of grey levels, top row first as a viewer sees them.

#include <cstdint>
#include <vector>

#include "imaging/Picture.h"

namespace vt::test {

using Grid = std::vector<std::vector<int>>;  // rows top first

// A 24-bit picture with r = g = b = the grid value, or an 8-bit grey-scale one of those indices.
inline Picture FromGrid(const Grid& grid, uint32_t bpp = 24) {
    Picture p;
    const uint32_t h = uint32_t(grid.size()), w = uint32_t(grid[0].size());
    p.Create(w, h, bpp);
    for (uint32_t top = 0; top < h; ++top)
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t v = uint8_t(grid[top][x]);
            if (bpp == 24) {
                p.SetPixelColor(x, h - 1 - top, MakeRgb(v, v, v));
            } else {
                p.SetPixelIndex(x, h - 1 - top, v);
            }
        }
    return p;
}

// One channel (0 blue, 1 green, 2 red) of a 24-bit picture, or the indices of an 8-bit one.
inline Grid ToGrid(const Picture& p, int channel = 2) {
    Grid grid(p.Height(), std::vector<int>(p.Width()));
    for (uint32_t top = 0; top < p.Height(); ++top)
        for (uint32_t x = 0; x < p.Width(); ++x) {
            const uint32_t y = p.Height() - 1 - top;
            grid[top][x] = p.Bpp() == 24 ? p.Row(y)[x * 3 + uint32_t(channel)] : p.PixelIndex(x, y);
        }
    return grid;
}

}  // namespace vt::test
