// Compositing: pasting with a see-through key, mixing at an opacity, button pictures.

#include "imaging/Compose.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "imaging/Resize.h"

namespace vt {

namespace {

// The ranges are in source coordinates; callers add x and y to reach the destination. A source
// lying wholly outside gives an empty range.
struct Span {
    int u0 = 0, u1 = 0, v0 = 0, v1 = 0;  // source columns [u0, u1) and rows [v0, v1)
    bool Empty() const { return u0 >= u1 || v0 >= v1; }
};

// The part of a w × h source placed at (x, y) that falls on a W × H destination.
Span Clip(int W, int H, int w, int h, int x, int y) {
    Span s;
    // A negative x cuts columns off the left. For W = 320 and w = 100, x = -10 gives [10, 100), x
    // = 300 gives [0, 20), and x = -120 gives [120, 100), which is empty.
    s.u0 = std::max(0, -x);
    s.u1 = std::min(w, W - x);
    s.v0 = std::max(0, -y);
    s.v1 = std::min(h, H - y);
    return s;
}

// Pixels are stored blue, green, red; the key's fourth member plays no part.
bool KeyMatches24(const uint8_t* p, Rgba key) { return p[0] == key.b && p[1] == key.g && p[2] == key.r; }

// With d = 200, s = 100 and opacity 128 the change is -12800 / 255 = -50, so the result is 150.
// The clamp only matters for an opacity outside 0..255.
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
    // Shared by both loops: the pixel loop at the end carries on where the 16-pixel loop stopped.
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen pixels fill three registers of 16 bytes. Since 16 is not a multiple of 3, the second
    // register begins with green and the third with red, so each needs its own rotation of the
    // key.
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
    // Multiplying by 0x8081 and shifting right by 23 (16 in mulhi, then 7) is an exact division by
    // 255 for unsigned 16-bit values: 12800 gives 50. The products fit as long as opacity is
    // 0..255, the largest being 255 × 255 = 65025.
    const __m128i div255 = _mm_set1_epi16(short(0x8081));
    // d + (s - d) × opacity / 255 on 16 bytes, the quotient truncated toward zero.
    auto mix = [&](__m128i d, __m128i s) {
        // Saturating subtraction leaves the size of the difference in one of the two and zero in
        // the other. Scaling that size rounds toward zero in both directions, so the result
        // matches Mix byte for byte.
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
    // Each step takes 48 bytes, exactly 16 pixels, so it neither reads nor writes beyond the row's
    // count.
    for (; i + 16 <= count; i += 16) {
        const uint8_t* src = in + 3 * i;
        uint8_t* dst = out + 3 * i;
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m128i s2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
        uint64_t matched = 0;  // bit 3p set: pixel p equals the key
        if (keyed) {
            // Bit n is set where byte n equals the key's byte.
            const uint64_t eq = uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(s0, k0)))) |
                                uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(s1, k1)))) << 16 |
                                uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(s2, k2)))) << 32;
            // Bit 3p survives only if bytes 3p, 3p + 1 and 3p + 2 all match. The mask keeps every
            // third bit, one for each pixel, so a match that straddles two pixels does not count.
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
        // A block with both kinds of pixel is finished in a side buffer and copied pixel by pixel,
        // so the picture under see-through pixels is never written.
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
    // Takes the last 0 to 15 pixels, or the whole row without SSE2; both loops must give equal
    // results, or a seam would show.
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
    // The row path tests the key by colour alone. A keyed source with an alpha channel goes to the
    // pixel loop instead, where IsSeeThrough decides, as do palette pictures on either side.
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
    // The destination must have 24 bits, as its rows are addressed at 3 bytes a pixel; LayFrame
    // sees to that before calling.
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
        // The output pointer moves on in the loop header, so it stays in step when a see-through
        // pixel is skipped.
        for (int u = s.u0; u < s.u1; ++u, out += 3) {
            if (keyed && src.IsSeeThrough(uint32_t(u), uint32_t(v))) continue;
            const Rgba c = src.PixelColor(uint32_t(u), uint32_t(v));
            out[0] = Mix(out[0], c.b, opacity);
            out[1] = Mix(out[1], c.g, opacity);
            out[2] = Mix(out[2], c.r, opacity);
        }
    }
}

}  // namespace

// Gives the lower-left corner of the placed w × h picture, with y counting upward. A 100 × 60
// picture at the top right of a 320 × 240 one goes to (220, 180). One larger than the destination
// can get a negative position, which Clip then cuts.
PicturePoint AlignPosition(Align align, int W, int H, int w, int h, int x, int y) {
    switch (align) {
        case Align::kLeft:
            return {0, y};
        case Align::kRight:
            return {W - w, y};
        case Align::kTop:
            return {x, H - h};
        case Align::kBottom:
            return {x, 0};
        case Align::kTopLeft:
            return {0, H - h};
        case Align::kBottomLeft:
            return {0, 0};
        case Align::kTopRight:
            return {W - w, H - h};
        case Align::kBottomRight:
            return {W - w, 0};
        default:
            return {x, y};
    }
}

// The key stays on the picture for later operations. The corner is the upper left one, the last
// row being the top; the centre of a 320 × 240 picture is (160, 120).
void SetKeyFromPixel(Picture& picture, KeyFrom from) {
    if (!picture.IsValid() || from == KeyFrom::kNone) return;
    const bool corner = from == KeyFrom::kCorner;
    const uint32_t x = corner ? 0 : picture.Width() / 2;
    const uint32_t y = corner ? picture.Height() - 1 : picture.Height() / 2;
    picture.SetKeyColor(picture.PixelColor(x, y));
    picture.SetKeyIndex(picture.PixelIndex(x, y));
}

void PasteWithKey(Picture& destination, Picture& source, Align align, int x, int y, KeyFrom key) {
    if (!destination.IsValid() || !source.IsValid()) return;
    // With kNone this does nothing, so a key that the source already has still applies.
    SetKeyFromPixel(source, key);
    const PicturePoint at = AlignPosition(align, int(destination.Width()), int(destination.Height()),
                                          int(source.Width()), int(source.Height()), x, y);
    CopyOnto(destination, source, at.x, at.y);
}

// Unlike LayFrame this ignores keys and mixes every overlapping pixel. Pictures with fewer than 24
// bits are refused, not converted.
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

void LayFrame(Picture& picture, Picture& frame, Align align, int x, int y, int opacity, KeyFrom key) {
    if (!picture.IsValid() || !frame.IsValid()) return;
    // A frame always gets a key here: kNone means the centre pixel, where PasteWithKey would leave
    // the key alone. This happens before the opacity is looked at, so even a frame laid at 0 comes
    // back with its key set.
    SetKeyFromPixel(frame, key == KeyFrom::kNone ? KeyFrom::kCentre : key);
    const PicturePoint at = AlignPosition(align, int(picture.Width()), int(picture.Height()),
                                          int(frame.Width()), int(frame.Height()), x, y);
    // Full opacity is a plain copy, which also works on a palette picture without raising it to 24
    // bits.
    if (opacity >= 255) {
        CopyOnto(picture, frame, at.x, at.y);
        return;
    }
    if (opacity <= 0) return;
    // The mix works on colours; a palette picture is given its colours first.
    if (picture.Bpp() < 24) picture.IncreaseBpp24();
    MixOnto(picture, frame, at.x, at.y, opacity);
}

Picture MakeSolidPicture(uint32_t width, uint32_t height, Rgba colour) {
    Picture p;
    // If Create fails, the picture is returned unfilled, so callers have to check it.
    if (!p.Create(width, height, 24)) return p;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = p.Row(y);
        for (uint32_t x = 0; x < width; ++x) {
            row[3 * x] = colour.b;
            row[3 * x + 1] = colour.g;
            row[3 * x + 2] = colour.r;
        }
    }
    return p;
}

ButtonPictures ComposeButtonPictures(Picture inset, DeviceBitmap whole, const Picture& normalDecoration,
                                     const Picture& pressedDecoration, KeyFrom key) {
    // The decorations are copied because the inset is pasted into them. At (3, 3), an inset 6
    // pixels smaller each way leaves a border of 3 on all sides: for 100 × 80, a 94 × 74 inset
    // covers columns 3 to 96 and rows 3 to 76.
    Picture normal(normalDecoration), pressed(pressedDecoration);
    PasteWithKey(normal, inset, Align::kAt, 3, 3, key);
    PasteWithKey(pressed, inset, Align::kAt, 3, 3, key);
    return {MakeDeviceBitmap(std::move(normal)), MakeDeviceBitmap(std::move(pressed)), std::move(whole)};
}

bool MakeButtonPictures(const std::string& path, const Picture& normalDecoration,
                        const Picture& pressedDecoration, KeyFrom key, ButtonPictures& pictures) {
    Picture picture;
    if (!picture.Load(path, PictureTypeFromExtension(path))) return false;
    // Both sizes come from the normal decoration, so the pressed one should match it for the
    // border to be even.
    const uint32_t w = normalDecoration.Width(), h = normalDecoration.Height();
    // The sizes are unsigned: without this test, w - 6 would be zero or wrap round to a huge
    // width.
    if (w <= 6 || h <= 6) return false;
    Picture inset, whole;
    // Both are stretched from the loaded picture, so neither suffers from the other's scaling. The
    // output pictures are assigned only after both succeed and stay as they were on failure.
    if (!StretchFast(picture, inset, w - 6, h - 6) || !StretchFast(picture, whole, w, h)) return false;
    pictures = ComposeButtonPictures(std::move(inset), MakeDeviceBitmap(std::move(whole)), normalDecoration,
                                     pressedDecoration, key);
    return true;
}

}  // namespace vt
