#include "framing/FramingEngine.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

inline uint8_t Mix(int d, int s, int opacity) {
    // Integer division truncates toward zero, as the mix is defined.
    int v = d + (s - d) * opacity / 255;
    return uint8_t(std::clamp(v, 0, 255));
}

// One row of a 24-bit frame onto a 24-bit picture: pixels equal to the key are left alone, the
// others are copied (opacity 255) or mixed. Frames are mostly long runs of border or of
// see-through window, so 16 pixels are classified at once and only mixed runs go pixel by pixel.
template <bool kOpaque>
void FrameRow(uint8_t* out, const uint8_t* in, size_t count, bool keyed, Rgba key, int opacity) {
    size_t i = 0;
#ifdef __SSE2__
    const __m128i k0 =
        _mm_setr_epi8(char(key.b), char(key.g), char(key.r), char(key.b), char(key.g), char(key.r),
                      char(key.b), char(key.g), char(key.r), char(key.b), char(key.g), char(key.r),
                      char(key.b), char(key.g), char(key.r), char(key.b));
    const __m128i k1 =
        _mm_setr_epi8(char(key.g), char(key.r), char(key.b), char(key.g), char(key.r), char(key.b),
                      char(key.g), char(key.r), char(key.b), char(key.g), char(key.r), char(key.b),
                      char(key.g), char(key.r), char(key.b), char(key.g));
    const __m128i k2 =
        _mm_setr_epi8(char(key.r), char(key.b), char(key.g), char(key.r), char(key.b), char(key.g),
                      char(key.r), char(key.b), char(key.g), char(key.r), char(key.b), char(key.g),
                      char(key.r), char(key.b), char(key.g), char(key.r));
    const __m128i zero = _mm_setzero_si128();
    const __m128i op16 = _mm_set1_epi16(short(opacity));
    const __m128i div255 = _mm_set1_epi16(short(0x8081));
    // d + (s - d) × opacity / 255 on 16 bytes, the quotient truncated toward zero.
    auto mix = [&](__m128i d, __m128i s) {
        const __m128i up = _mm_subs_epu8(s, d), down = _mm_subs_epu8(d, s);
        auto scale = [&](__m128i v) {
            __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), op16);
            __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), op16);
            lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, div255), 7);
            hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, div255), 7);
            return _mm_packus_epi16(lo, hi);
        };
        return _mm_subs_epu8(_mm_adds_epu8(d, scale(up)), scale(down));
    };
    for (; i + 16 <= count; i += 16) {
        const uint8_t* src = in + 3 * i;
        uint8_t* dst = out + 3 * i;
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m128i s2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
        uint64_t matched = 0;  // bit 3p set: pixel p equals the key
        if (keyed) {
            const uint64_t eq = uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(s0, k0)))) |
                                uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(s1, k1)))) << 16 |
                                uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(s2, k2)))) << 32;
            matched = eq & (eq >> 1) & (eq >> 2) & 0x249249249249ull;
        }
        if (matched == 0x249249249249ull) continue;  // all see-through
        __m128i r0 = s0, r1 = s1, r2 = s2;
        if (!kOpaque) {
            r0 = mix(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst)), s0);
            r1 = mix(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 16)), s1);
            r2 = mix(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 32)), s2);
        }
        if (matched == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), r0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), r1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32), r2);
            continue;
        }
        alignas(16) uint8_t result[48];
        _mm_store_si128(reinterpret_cast<__m128i*>(result), r0);
        _mm_store_si128(reinterpret_cast<__m128i*>(result + 16), r1);
        _mm_store_si128(reinterpret_cast<__m128i*>(result + 32), r2);
        for (int p = 0; p < 16; ++p) {
            if (matched >> (3 * p) & 1) continue;
            std::memcpy(dst + 3 * p, result + 3 * p, 3);
        }
    }
#endif
    for (; i < count; ++i) {
        const uint8_t* src = in + 3 * i;
        uint8_t* dst = out + 3 * i;
        if (keyed && KeyMatches24(src, key)) continue;
        for (int c = 0; c < 3; ++c) dst[c] = kOpaque ? src[c] : Mix(dst[c], src[c], opacity);
    }
}

// The copy step: see-through pixels of a keyed source are skipped, the rest written as colour.
void CopyOnto(Picture& dst, const Picture& src, int x, int y) {
    const Span s = Clip(int(dst.Width()), int(dst.Height()), int(src.Width()), int(src.Height()), x, y);
    if (s.Empty()) return;
    const bool keyed = src.KeyIndex() >= 0;
    if (src.Bpp() == 24 && dst.Bpp() == 24 && !(keyed && src.HasAlpha())) {
        const size_t count = size_t(s.u1 - s.u0);
        for (int v = s.v0; v < s.v1; ++v) {
            const uint8_t* in = src.Row(uint32_t(v)) + size_t(s.u0) * 3;
            uint8_t* out = dst.Row(uint32_t(y + v)) + size_t(x + s.u0) * 3;
            if (keyed)
                FrameRow<true>(out, in, count, true, src.KeyColor(), 255);
            else
                std::memcpy(out, in, count * 3);
        }
        return;
    }
    for (int v = s.v0; v < s.v1; ++v)
        for (int u = s.u0; u < s.u1; ++u) {
            if (keyed && src.IsSeeThrough(uint32_t(u), uint32_t(v))) continue;
            dst.SetPixelColor(uint32_t(x + u), uint32_t(y + v), src.PixelColor(uint32_t(u), uint32_t(v)));
        }
}

// Mixes the frame's pixels that are not see-through into the picture.
void MixOnto(Picture& dst, const Picture& src, int x, int y, int opacity) {
    const Span s = Clip(int(dst.Width()), int(dst.Height()), int(src.Width()), int(src.Height()), x, y);
    if (s.Empty()) return;
    const bool keyed = src.KeyIndex() >= 0;
    if (src.Bpp() == 24 && !(keyed && src.HasAlpha())) {
        for (int v = s.v0; v < s.v1; ++v) {
            const uint8_t* in = src.Row(uint32_t(v)) + size_t(s.u0) * 3;
            uint8_t* out = dst.Row(uint32_t(y + v)) + size_t(x + s.u0) * 3;
            FrameRow<false>(out, in, size_t(s.u1 - s.u0), keyed, src.KeyColor(), opacity);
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
            uint32_t ya = uint32_t(uint64_t(y) * sh / height),
                     yb = std::max(ya + 1, uint32_t(uint64_t(y + 1) * sh / height));
            uint8_t* row = out.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t xa = uint32_t(uint64_t(x) * sw / width),
                         xb = std::max(xa + 1, uint32_t(uint64_t(x + 1) * sw / width));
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

Picture MakeWhitePicture() {
    Picture white;
    white.Create(364, 276, 24);
    std::fill(white.Bits(), white.Bits() + white.ImageSize(), uint8_t(255));
    return white;
}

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
        case 1:
            return {0, y};
        case 2:
            return {W - w, y};
        case 3:
            return {x, H - h};
        case 4:
            return {x, 0};
        case 5:
            return {0, H - h};
        case 6:
            return {0, 0};
        case 7:
            return {W - w, H - h};
        case 8:
            return {W - w, 0};
        default:
            return {x, y};
    }
}

void SetKeyFromPixel(Picture& picture, bool fromCorner) {
    if (!picture.IsValid()) return;
    const uint32_t x = fromCorner ? 0 : picture.Width() / 2;
    const uint32_t y = fromCorner ? picture.Height() - 1 : picture.Height() / 2;
    picture.SetKeyColor(picture.PixelColor(x, y));
    picture.SetKeyIndex(picture.PixelIndex(x, y));
}

void PasteWithKey(Picture& destination, Picture& source, int align, int x, int y, bool useKey,
                  bool keyFromCorner) {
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
    const PicturePoint at = AlignPosition(align, int(picture.Width()), int(picture.Height()),
                                          int(frame.Width()), int(frame.Height()), x, y);
    if (opacity >= 255) {
        CopyOnto(picture, frame, at.x, at.y);
        return;
    }
    if (opacity <= 0) return;
    // The mix works on colours; a palette picture is given its colours first.
    if (picture.Bpp() < 24) picture.IncreaseBpp24();
    MixOnto(picture, frame, at.x, at.y, opacity);
}

bool MakeButtonPictures(const std::string& path, const Picture& normalDecoration,
                        const Picture& pressedDecoration, bool keyCentre, ButtonPictures& pictures) {
    Picture picture;
    if (!picture.Load(path, PictureTypeFromExtension(path))) return false;
    const uint32_t w = normalDecoration.Width(), h = normalDecoration.Height();
    if (w <= 6 || h <= 6) return false;
    const DeviceBitmap source = MakeDeviceBitmap(std::move(picture));
    const DeviceBitmap small = StretchBitmap(source, w - 6, h - 6, kStretchFast);
    const DeviceBitmap large = StretchBitmap(source, w, h, kStretchFast);
    if (!small || !large) return false;
    Picture inset;
    FromDeviceBitmap(small, inset);
    Picture normal(normalDecoration), pressed(pressedDecoration);
    PasteWithKey(normal, inset, 0, 3, 3, keyCentre, false);
    PasteWithKey(pressed, inset, 0, 3, 3, keyCentre, false);
    pictures.normal = MakeDeviceBitmap(std::move(normal));
    pictures.pressed = MakeDeviceBitmap(std::move(pressed));
    pictures.hover = large;
    return true;
}

DeviceBitmap StretchBitmap(const DeviceBitmap& bitmap, uint32_t width, uint32_t height, int method,
                           bool keepAspect) {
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
        default:
            return nullptr;
    }
    return MakeDeviceBitmap(std::move(out));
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

    if ((P.Width() != F.Width() || F.Height() > P.Height()) && P.Width() > 0 && P.Height() > 0 &&
        photoImage.IsValid())
        photoImage.Resample(uint32_t(P.Width()), uint32_t(P.Height()));
    PasteWithKey(result.composedImage, photoImage, 0, result.photoOffset.x, result.photoOffset.y, false,
                 false);
    result.unframedBitmap = MakeDeviceBitmap(result.composedImage);
    // The frame is laid as the preview shows it, brought to the framed size by the same resample,
    // so the picture made, the preview and a later slot refresh all agree.
    Picture sized;
    Picture* frame = &frameImage;
    if (frameImage.IsValid() &&
        (frameImage.Width() != kFramedWidth || frameImage.Height() != kFramedHeight) &&
        StretchSmooth(frameImage, sized, kFramedWidth, kFramedHeight))
        frame = &sized;
    if (!shootingMode) LayFrame(result.composedImage, *frame, 5, 0, 0, opacity, false);
    result.frameCopyBitmap = MakeDeviceBitmap(*frame);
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
