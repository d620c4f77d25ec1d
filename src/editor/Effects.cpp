// Geometry, the slider adjustments and Negative. The filters are in Filters.cpp.

#include "editor/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/Resize.h"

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

// One channel of the way back from hue, lightness and saturation: t is the channel's place on the
// hue circle, brought into 0..1 by one turn at most.
inline float FromHue(float p, float q, float t) {
    t += t < 0.0f ? 1.0f : 0.0f;
    t -= t > 1.0f ? 1.0f : 0.0f;
    const float rising = p + (q - p) * 6.0f * t, falling = p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return t < 1.0f / 6.0f ? rising : (t < 0.5f ? q : (t < 2.0f / 3.0f ? falling : p));
}

// Channel values 0..1 back to bytes by truncation. The small lift keeps a value that is an exact
// byte in real arithmetic from losing one to the float's last bit.
inline float ToByte(float v) { return std::min(std::max(v * 255.0f + 1.0e-3f, 0.0f), 255.0f); }

// A round trip through hue, lightness and saturation with the hue and the saturation scaled
// (1 keeps them). Over arrays of floats with selects and no branches, so that it vectorises (a
// photo's hues make branches unpredictable). Results are whole numbers, still as floats.
void ScaleHsl(float* __restrict r, float* __restrict g, float* __restrict b, int n, float hueScale,
              float saturationScale) {
    for (int i = 0; i < n; ++i) {
        const float rr = r[i] / 255.0f, gg = g[i] / 255.0f, bb = b[i] / 255.0f;
        const float hi = std::max(rr, std::max(gg, bb)), lo = std::min(rr, std::min(gg, bb));
        const float l = (hi + lo) * 0.5f, d = hi - lo;
        const float inv = 1.0f / std::max(d, 1.0e-6f);  // a grey has no hue and no saturation anyway
        const float sum = l < 0.5f ? hi + lo : 2.0f - hi - lo;
        float s = d / std::max(sum, 1.0e-6f);
        const float fromRed = (gg - bb) * inv, fromGreen = (bb - rr) * inv + 2.0f,
                    fromBlue = (rr - gg) * inv + 4.0f;
        float h = (hi == rr ? fromRed : (hi == gg ? fromGreen : fromBlue)) * (1.0f / 6.0f);
        h += h < 0.0f ? 1.0f : 0.0f;
        h *= hueScale;
        s = d > 0.0f ? s * saturationScale : 0.0f;
        const float q = l <= 0.5f ? l * (1.0f + s) : l + s - l * s, p = 2.0f * l - q;
        // Without saturation p = q = l, so every channel comes out as the lightness.
        r[i] = ToByte(FromHue(p, q, h + 1.0f / 3.0f));
        g[i] = ToByte(FromHue(p, q, h));
        b[i] = ToByte(FromHue(p, q, h - 1.0f / 3.0f));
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
    const PictureSize fit = FitInside(picture.Width(), picture.Height(), width, height);
    if (fit.width == picture.Width() && fit.height == picture.Height()) return true;
    return StretchFast(picture, picture, fit.width, fit.height);
}

bool Brightness(Picture& picture, int percent) {
    std::array<uint8_t, 256> t;
    const long k = long(percent) * 128 / 100;
    for (int v = 0; v < 256; ++v) t[v] = Clamp255(k * v / 128);
    return ApplyTable(picture, t);
}

bool Contrast(Picture& picture, int percent) {
    std::array<uint8_t, 256> t;
    const long k = long(percent) * 128 / 100;
    for (int v = 0; v < 256; ++v) t[v] = Clamp255(k * (v - 128) / 128 + 128);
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

bool HueSaturation(Picture& picture, int huePercent, int saturationPercent) {
    if (!picture.IsValid()) return false;
    // The percentages become 128ths first, and only a value other than 128 scales anything.
    const int kh = huePercent * 128 / 100, ks = saturationPercent * 128 / 100;
    const float hueScale = float(kh) / 128.0f, saturationScale = float(ks) / 128.0f;
    if (picture.Bpp() <= 8) {
        for (uint32_t i = 0; i < picture.PaletteSize(); ++i) {
            Rgba& e = picture.Palette()[i];
            float r = e.r, g = e.g, b = e.b;
            ScaleHsl(&r, &g, &b, 1, hueScale, saturationScale);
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
        ScaleHsl(red.data(), green.data(), blue.data(), w, hueScale, saturationScale);
        for (int x = 0; x < w; ++x)
            p[3 * x] = uint8_t(blue[size_t(x)]), p[3 * x + 1] = uint8_t(green[size_t(x)]),
                  p[3 * x + 2] = uint8_t(red[size_t(x)]);
    }
    return true;
}

}  // namespace vt
