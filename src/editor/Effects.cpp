// Geometry, the slider adjustments and Negative. The filters are in Filters.cpp.

#include "editor/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace vt {
namespace {

// An empty picture of the given size with everything but the pixels taken from source.
bool MakeLike(const Picture& source, uint32_t width, uint32_t height, Picture& out) {
    if (!out.Create(width, height, source.Bpp(), source.Type())) return false;
    for (uint32_t i = 0; i < source.PaletteSize(); ++i) out.SetPaletteColor(i, source.PaletteColor(i));
    if (source.HasAlpha()) out.AlphaCreate();
    out.SetKeyIndex(source.KeyIndex());
    out.SetKeyColor(source.KeyColor());
    out.SetJpegQuality(source.JpegQuality());
    return true;
}

// Moves every pixel (and its alpha) of picture to place(x, y) in a picture of width × height.
template <typename Place>
bool Remap(Picture& picture, uint32_t width, uint32_t height, Place place) {
    Picture out;
    if (!MakeLike(picture, width, height, out)) return false;
    const bool alpha = picture.HasAlpha();
    for (uint32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* src = picture.Row(y);
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            const auto [tx, ty] = place(x, y);
            if (picture.Bpp() == 24) {
                std::memcpy(out.Row(ty) + size_t(tx) * 3, src + size_t(x) * 3, 3);
            } else {
                out.SetPixelIndex(tx, ty, picture.PixelIndex(x, y));
            }
            if (alpha) out.AlphaRow(ty)[tx] = picture.AlphaRow(y)[x];
        }
    }
    picture.Swap(out);
    return true;
}

// Applies a per-channel table to every pixel, or to the colour table of a palette picture.
bool ApplyTables(Picture& picture, const std::array<uint8_t, 256>& red, const std::array<uint8_t, 256>& green,
                 const std::array<uint8_t, 256>& blue) {
    if (!picture.IsValid()) return false;
    if (picture.Bpp() <= 8) {
        for (uint32_t i = 0; i < picture.PaletteSize(); ++i) {
            Rgba& c = picture.Palette()[i];
            c.r = red[c.r];
            c.g = green[c.g];
            c.b = blue[c.b];
        }
        return true;
    }
    const uint32_t w = picture.Width();
    for (uint32_t y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        for (uint32_t x = 0; x < w; ++x, p += 3) {
            p[0] = blue[p[0]];
            p[1] = green[p[1]];
            p[2] = red[p[2]];
        }
    }
    return true;
}

bool ApplyTable(Picture& picture, const std::array<uint8_t, 256>& table) {
    return ApplyTables(picture, table, table, table);
}

uint8_t Clamp255(long v) { return uint8_t(std::clamp(v, 0L, 255L)); }

// How much of the chroma a channel gets at hue h (0..6): full within one sixth of its own hue
// (red 0, green 2, blue 4), none beyond two, linear between; measured round the circle.
inline float Share(float h, float own) {
    const float d = std::fabs(h - own);
    const float near = 2.0f - std::min(d, 6.0f - d);
    return std::min(std::max(near, 0.0f), 1.0f);
}

// In HSL terms, on 0..255: hue in sixths of a turn, chroma C = max − min, lightness L. Scaling S
// by k and keeping L gives the chroma min(C × k, 255 − |max + min − 255|); the channels are then
// m + C' × share(hue), with m = L − C' / 2: the same as a round trip through H, S and L. Over
// arrays of floats with selects and no branches, so that it vectorises (a photo's hues make
// branches unpredictable). Results are rounded, still as floats.
void ShiftHsl(float* __restrict r, float* __restrict g, float* __restrict b, int n, float hueShift,
              float saturation) {
    for (int i = 0; i < n; ++i) {
        const float hi = std::max(r[i], std::max(g[i], b[i])), lo = std::min(r[i], std::min(g[i], b[i]));
        const float chroma = hi - lo;
        const float k = 1.0f / std::max(chroma, 1.0f);  // a grey's differences are 0 anyway
        const float fromRed = (g[i] - b[i]) * k, fromGreen = (b[i] - r[i]) * k + 2,
                    fromBlue = (r[i] - g[i]) * k + 4;
        float h = (hi == r[i] ? fromRed : (hi == g[i] ? fromGreen : fromBlue)) + hueShift;  // −4 .. 10
        h += h < 0 ? 6.0f : 0.0f;
        h -= h >= 6 ? 6.0f : 0.0f;
        h -= h >= 6 ? 6.0f : 0.0f;
        const float c = std::min(chroma * saturation, 255.0f - std::fabs(hi + lo - 255.0f));
        const float m = (hi + lo) * 0.5f - c * 0.5f + 0.5f;  // + 0.5: the truncation then rounds
        r[i] = std::min(m + c * Share(h, 0), 255.0f);
        g[i] = std::min(m + c * Share(h, 2), 255.0f);
        b[i] = std::min(m + c * Share(h, 4), 255.0f);
    }
}

}  // namespace

bool Flip(Picture& picture) {
    if (!picture.IsValid()) return false;
    const uint32_t h = picture.Height(), w = picture.Width();
    for (uint32_t y = 0; y < h / 2; ++y) {
        std::swap_ranges(picture.Row(y), picture.Row(y) + picture.RowBytes(), picture.Row(h - 1 - y));
        if (picture.HasAlpha())
            std::swap_ranges(picture.AlphaRow(y), picture.AlphaRow(y) + w, picture.AlphaRow(h - 1 - y));
    }
    return true;
}

bool Mirror(Picture& picture) {
    if (!picture.IsValid()) return false;
    const uint32_t w = picture.Width();
    return Remap(picture, w, picture.Height(), [w](uint32_t x, uint32_t y) {
        return std::pair{w - 1 - x, y};
    });
}

bool Rotate90Right(Picture& picture) {
    if (!picture.IsValid()) return false;
    // The top-left pixel as seen goes to the top-right: source (x, y) lands at (y, w − 1 − x).
    const uint32_t w = picture.Width();
    return Remap(picture, picture.Height(), w, [w](uint32_t x, uint32_t y) {
        return std::pair{y, w - 1 - x};
    });
}

bool Rotate90Left(Picture& picture) {
    if (!picture.IsValid()) return false;
    // The top-left pixel as seen goes to the bottom-left: source (x, y) lands at (h − 1 − y, x).
    const uint32_t h = picture.Height();
    return Remap(picture, h, picture.Width(), [h](uint32_t x, uint32_t y) {
        return std::pair{h - 1 - y, x};
    });
}

bool FitScale(Picture& picture, uint32_t width, uint32_t height) {
    if (!picture.IsValid() || width == 0 || height == 0) return false;
    const uint64_t w = picture.Width(), h = picture.Height();
    uint64_t nw, nh;
    // Whichever side meets its bound first decides the scale; the other is rounded.
    if (w * height <= h * width) {
        nh = height;
        nw = (w * height + h / 2) / h;
    } else {
        nw = width;
        nh = (h * width + w / 2) / w;
    }
    nw = std::max<uint64_t>(nw, 1);
    nh = std::max<uint64_t>(nh, 1);
    if (nw == w && nh == h) return true;
    return picture.Resample(uint32_t(nw), uint32_t(nh));
}

bool Brightness(Picture& picture, int percent) {
    std::array<uint8_t, 256> t;
    for (int v = 0; v < 256; ++v) t[v] = Clamp255(long(v) * percent / 100);
    return ApplyTable(picture, t);
}

bool Contrast(Picture& picture, int percent) {
    std::array<uint8_t, 256> t;
    for (int v = 0; v < 256; ++v) t[v] = Clamp255(128 + long(v - 128) * percent / 100);
    return ApplyTable(picture, t);
}

bool ColorBalance(Picture& picture, int red, int green, int blue) {
    std::array<uint8_t, 256> r, g, b;
    for (int v = 0; v < 256; ++v) {
        r[v] = Clamp255(long(v) + red);
        g[v] = Clamp255(long(v) + green);
        b[v] = Clamp255(long(v) + blue);
    }
    return ApplyTables(picture, r, g, b);
}

bool Negative(Picture& picture) {
    std::array<uint8_t, 256> t;
    for (int v = 0; v < 256; ++v) t[v] = uint8_t(255 - v);
    return ApplyTable(picture, t);
}

bool HueSaturation(Picture& picture, int hueDegrees, int saturationPercent) {
    if (!picture.IsValid()) return false;
    const float shift = float(hueDegrees) / 60.0f,
                saturation = float(std::max(0, saturationPercent)) / 100.0f;
    if (picture.Bpp() <= 8) {
        for (uint32_t i = 0; i < picture.PaletteSize(); ++i) {
            Rgba& e = picture.Palette()[i];
            float r = e.r, g = e.g, b = e.b;
            ShiftHsl(&r, &g, &b, 1, shift, saturation);
            e = Rgba{uint8_t(b), uint8_t(g), uint8_t(r), e.a};
        }
        return true;
    }
    const int w = int(picture.Width());
    std::vector<float> red(static_cast<size_t>(w)), green(static_cast<size_t>(w)),
        blue(static_cast<size_t>(w));
    for (uint32_t y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < w; ++x)
            blue[size_t(x)] = p[3 * x], green[size_t(x)] = p[3 * x + 1], red[size_t(x)] = p[3 * x + 2];
        ShiftHsl(red.data(), green.data(), blue.data(), w, shift, saturation);
        for (int x = 0; x < w; ++x)
            p[3 * x] = uint8_t(blue[size_t(x)]), p[3 * x + 1] = uint8_t(green[size_t(x)]),
                  p[3 * x + 2] = uint8_t(red[size_t(x)]);
    }
    return true;
}

}  // namespace vt
