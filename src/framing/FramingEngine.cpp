#include "framing/FramingEngine.h"

#include <algorithm>
#include <cstring>

#include "imaging/Stretch.h"

namespace vt {

namespace {

struct Span {
    int u0 = 0, u1 = 0, v0 = 0, v1 = 0;  // source columns [u0, u1) and rows [v0, v1)
    bool Empty() const { return u0 >= u1 || v0 >= v1; }
};

// The part of a w × h source placed at (x, y) that falls on a W × H destination.
Span Clip(int W, int H, int w, int h, int x, int y) {
    Span s;
    s.u0 = std::max(0, -x);
    s.u1 = std::min(w, W - x);
    s.v0 = std::max(0, -y);
    s.v1 = std::min(h, H - y);
    return s;
}

bool KeyMatches24(const uint8_t* p, Rgba key) { return p[0] == key.b && p[1] == key.g && p[2] == key.r; }

// The copy step: see-through pixels of a keyed source are skipped, the rest written as colour.
void CopyOnto(Picture& dst, const Picture& src, int x, int y) {
    const Span s = Clip(int(dst.Width()), int(dst.Height()), int(src.Width()), int(src.Height()), x, y);
    if (s.Empty()) return;
    const bool keyed = src.KeyIndex() >= 0;
    if (src.Bpp() == 24 && dst.Bpp() == 24 && !(keyed && src.HasAlpha())) {
        const Rgba key = src.KeyColor();
        const size_t count = size_t(s.u1 - s.u0);
        for (int v = s.v0; v < s.v1; ++v) {
            const uint8_t* in = src.Row(uint32_t(v)) + size_t(s.u0) * 3;
            uint8_t* out = dst.Row(uint32_t(y + v)) + size_t(x + s.u0) * 3;
            if (!keyed) {
                std::memcpy(out, in, count * 3);
                continue;
            }
            for (size_t i = 0; i < count; ++i, in += 3, out += 3) {
                if (KeyMatches24(in, key)) continue;
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
        return;
    }
    for (int v = s.v0; v < s.v1; ++v)
        for (int u = s.u0; u < s.u1; ++u) {
            if (keyed && src.IsSeeThrough(uint32_t(u), uint32_t(v))) continue;
            dst.SetPixelColor(uint32_t(x + u), uint32_t(y + v), src.PixelColor(uint32_t(u), uint32_t(v)));
        }
}

inline uint8_t Mix(int d, int s, int opacity) {
    // Integer division truncates toward zero, as the mix is defined.
    int v = d + (s - d) * opacity / 255;
    return uint8_t(std::clamp(v, 0, 255));
}

// Mixes the frame's pixels that are not see-through into the picture.
void MixOnto(Picture& dst, const Picture& src, int x, int y, int opacity) {
    const Span s = Clip(int(dst.Width()), int(dst.Height()), int(src.Width()), int(src.Height()), x, y);
    if (s.Empty()) return;
    const bool keyed = src.KeyIndex() >= 0;
    if (src.Bpp() == 24 && !(keyed && src.HasAlpha())) {
        const Rgba key = src.KeyColor();
        for (int v = s.v0; v < s.v1; ++v) {
            const uint8_t* in = src.Row(uint32_t(v)) + size_t(s.u0) * 3;
            uint8_t* out = dst.Row(uint32_t(y + v)) + size_t(x + s.u0) * 3;
            for (int u = s.u0; u < s.u1; ++u, in += 3, out += 3) {
                if (keyed && KeyMatches24(in, key)) continue;
                out[0] = Mix(out[0], in[0], opacity);
                out[1] = Mix(out[1], in[1], opacity);
                out[2] = Mix(out[2], in[2], opacity);
            }
        }
        return;
    }
    // Palette frames are mixed by their colours.
    for (int v = s.v0; v < s.v1; ++v) {
        uint8_t* out = dst.Row(uint32_t(y + v)) + size_t(x + s.u0) * 3;
        for (int u = s.u0; u < s.u1; ++u, out += 3) {
            if (keyed && src.IsSeeThrough(uint32_t(u), uint32_t(v))) continue;
            const Rgba c = src.PixelColor(uint32_t(u), uint32_t(v));
            out[0] = Mix(out[0], c.b, opacity);
            out[1] = Mix(out[1], c.g, opacity);
            out[2] = Mix(out[2], c.r, opacity);
        }
    }
}

// The program's own resize of the plain method: bilinear when enlarging, box average when reducing.
bool PlainResize(const Picture& source, Picture& target, uint32_t width, uint32_t height) {
    const uint32_t sw = source.Width(), sh = source.Height();
    const bool grows = width > sw || height > sh;
    const bool shrinks = width < sw || height < sh;
    if (grows && shrinks) return false;
    Picture out;
    if (!out.Create(width, height, 24)) return false;
    if (grows) {
        for (uint32_t y = 0; y < height; ++y) {
            double fy = height > 1 ? double(y) * (sh - 1) / (height - 1) : 0;
            uint32_t y0 = uint32_t(fy), y1 = std::min(y0 + 1, sh - 1);
            double wy = fy - y0;
            uint8_t* row = out.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                double fx = width > 1 ? double(x) * (sw - 1) / (width - 1) : 0;
                uint32_t x0 = uint32_t(fx), x1 = std::min(x0 + 1, sw - 1);
                double wx = fx - x0;
                Rgba a = source.PixelColor(x0, y0), b = source.PixelColor(x1, y0);
                Rgba c = source.PixelColor(x0, y1), d = source.PixelColor(x1, y1);
                auto lerp = [&](uint8_t p, uint8_t q, uint8_t r, uint8_t s) {
                    double top = p + (q - p) * wx, bottom = r + (s - r) * wx;
                    return uint8_t(std::clamp(int(top + (bottom - top) * wy + 0.5), 0, 255));
                };
                row[3 * x] = lerp(a.b, b.b, c.b, d.b);
                row[3 * x + 1] = lerp(a.g, b.g, c.g, d.g);
                row[3 * x + 2] = lerp(a.r, b.r, c.r, d.r);
            }
        }
    } else {
        for (uint32_t y = 0; y < height; ++y) {
            uint32_t ya = uint32_t(uint64_t(y) * sh / height), yb = std::max(ya + 1, uint32_t(uint64_t(y + 1) * sh / height));
            uint8_t* row = out.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t xa = uint32_t(uint64_t(x) * sw / width), xb = std::max(xa + 1, uint32_t(uint64_t(x + 1) * sw / width));
                uint64_t sum[3] = {0, 0, 0}, n = uint64_t(xb - xa) * (yb - ya);
                for (uint32_t sy = ya; sy < yb; ++sy)
                    for (uint32_t sx = xa; sx < xb; ++sx) {
                        Rgba c = source.PixelColor(sx, sy);
                        sum[0] += c.b;
                        sum[1] += c.g;
                        sum[2] += c.r;
                    }
                for (int k = 0; k < 3; ++k) row[3 * x + k] = uint8_t((sum[k] + n / 2) / n);
            }
        }
    }
    target.Swap(out);
    return true;
}

}  // namespace

Picture MakeBackgroundHolder() {
    Picture p;
    p.Create(kFramedWidth, kFramedHeight, 24);
    for (uint32_t y = 0; y < p.Height(); ++y) {
        uint8_t* row = p.Row(y);
        for (uint32_t x = 0; x < p.Width(); ++x) {
            row[3 * x] = kBackgroundHolderColor.b;
            row[3 * x + 1] = kBackgroundHolderColor.g;
            row[3 * x + 2] = kBackgroundHolderColor.r;
        }
    }
    return p;
}

PicturePoint AlignPosition(int align, int W, int H, int w, int h, int x, int y) {
    switch (align) {
        case 1: return {0, y};
        case 2: return {W - w, y};
        case 3: return {x, H - h};
        case 4: return {x, 0};
        case 5: return {0, H - h};
        case 6: return {0, 0};
        case 7: return {W - w, H - h};
        case 8: return {W - w, 0};
        default: return {x, y};
    }
}

void SetKeyFromPixel(Picture& picture, bool fromCorner) {
    if (!picture.IsValid()) return;
    const uint32_t x = fromCorner ? 0 : picture.Width() / 2;
    const uint32_t y = fromCorner ? picture.Height() - 1 : picture.Height() / 2;
    picture.SetKeyColor(picture.PixelColor(x, y));
    picture.SetKeyIndex(picture.PixelIndex(x, y));
}

void PasteWithKey(Picture& destination, Picture& source, int align, int x, int y, bool useKey, bool keyFromCorner) {
    if (!destination.IsValid() || !source.IsValid()) return;
    if (useKey) SetKeyFromPixel(source, keyFromCorner);
    const PicturePoint at = AlignPosition(align, int(destination.Width()), int(destination.Height()),
                                          int(source.Width()), int(source.Height()), x, y);
    CopyOnto(destination, source, at.x, at.y);
}

void BlendConstant(Picture& destination, const Picture& source, int opacity, int x, int y) {
    if (!destination.IsValid() || !source.IsValid() || destination.Bpp() < 24 || source.Bpp() < 24) return;
    const Span s = Clip(int(destination.Width()), int(destination.Height()), int(source.Width()),
                        int(source.Height()), x, y);
    for (int v = s.v0; v < s.v1; ++v) {
        const uint8_t* in = source.Row(uint32_t(v)) + size_t(s.u0) * 3;
        uint8_t* out = destination.Row(uint32_t(y + v)) + size_t(x + s.u0) * 3;
        for (int i = 0; i < (s.u1 - s.u0) * 3; ++i) out[i] = Mix(out[i], in[i], opacity);
    }
}

void LayFrame(Picture& picture, Picture& frame, int align, int x, int y, int opacity, bool keyFromCorner) {
    if (!picture.IsValid() || !frame.IsValid()) return;
    SetKeyFromPixel(frame, keyFromCorner);
    const PicturePoint at = AlignPosition(align, int(picture.Width()), int(picture.Height()), int(frame.Width()),
                                          int(frame.Height()), x, y);
    if (opacity >= 255) {
        CopyOnto(picture, frame, at.x, at.y);
        return;
    }
    if (opacity <= 0) return;
    // The mix works on colours; a palette picture is given its colours first.
    if (picture.Bpp() < 24) picture.IncreaseBpp24();
    MixOnto(picture, frame, at.x, at.y, opacity);
}

DeviceBitmap StretchBitmap(const DeviceBitmap& bitmap, uint32_t width, uint32_t height, int method, bool keepAspect) {
    if (!bitmap || !bitmap->IsValid()) return nullptr;
    const Picture& source = *bitmap;
    Picture out;
    switch (method) {
        case kStretchSmooth:
            if (!StretchSmooth(source, out, width, height)) return nullptr;
            break;
        case kStretchPlain:
            if (width == 0 || height == 0 || !PlainResize(source, out, width, height)) return nullptr;
            break;
        case kStretchFast:
            if (keepAspect && width > 0 && height > 0) {
                // The smaller of the two scales, in whole numbers so that 67 / 48 × 48 stays 67.
                const uint64_t sw = source.Width(), sh = source.Height();
                if (uint64_t(width) * sh <= uint64_t(height) * sw) {
                    height = uint32_t(std::max<uint64_t>(1, sh * width / sw));
                } else {
                    width = uint32_t(std::max<uint64_t>(1, sw * height / sh));
                }
            }
            if (!StretchFast(source, out, width, height)) return nullptr;
            break;
        default: return nullptr;
    }
    return MakeDeviceBitmap(out);
}

FramedPhoto ComposeFramedPhoto(const Picture& backgroundHolder, Picture& photoImage, Picture& frameImage,
                               const ScreenRect& photoRect, const ScreenRect& frameRect, int opacity,
                               bool shootingMode) {
    FramedPhoto result;
    result.composedImage = backgroundHolder;
    const ScreenRect& P = photoRect;
    const ScreenRect& F = frameRect;
    result.photoOffset = {P.left - F.left, F.bottom - P.bottom};
    if (!result.composedImage.IsValid()) return result;

    if ((P.Width() != F.Width() || F.Height() > P.Height()) && P.Width() > 0 && P.Height() > 0 && photoImage.IsValid())
        photoImage.Resample(uint32_t(P.Width()), uint32_t(P.Height()));
    PasteWithKey(result.composedImage, photoImage, 0, result.photoOffset.x, result.photoOffset.y, false, false);
    result.unframedBitmap = MakeDeviceBitmap(result.composedImage);
    if (!shootingMode) LayFrame(result.composedImage, frameImage, 5, 0, 0, opacity, false);
    result.frameCopyBitmap = MakeDeviceBitmap(frameImage);
    return result;
}

Picture ReframeSlot(const Picture& unframed, const Picture& frame, int opacity) {
    Picture base(unframed);
    Picture sized;
    if (frame.IsValid() && StretchFast(frame, sized, kFramedWidth, kFramedHeight))
        LayFrame(base, sized, 5, 0, 0, opacity, false);
    return base;
}

}  // namespace vt
