#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/Errors.h"
#include "imaging/Picture.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vt {

namespace {

// Weights are fixed point with 14 fraction bits; the row between the two passes keeps 6 fraction
// bits in 16 bits (the kernel's overshoot stays within −32..287, i.e. −2048..18368).
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
constexpr int kMidBits = 6;
constexpr int kVerticalShift = kWeightBits - kMidBits;
constexpr int kHorizontalShift = kWeightBits + kMidBits;
// The horizontal pass reads up to two pixels beyond either edge; the row is padded with copies of
// the edge pixels instead of clamping every tap.
constexpr int kPad = 2;

double CatmullRom(double x) {
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x <= 1.0) return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0) return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
    return 0.0;
}

// Four taps per destination position: the first source position (−2 .. size − 2) and weights
// summing to exactly kWeightOne, so that a uniform picture stays exactly uniform.
struct Taps {
    std::vector<int32_t> first;
    std::vector<int16_t> weights;
};

Taps MakeTaps(uint32_t source, uint32_t target) {
    Taps taps;
    taps.first.resize(target);
    taps.weights.resize(size_t(target) * 4);
    const double scale = double(source) / double(target);
    for (uint32_t i = 0; i < target; ++i) {
        double s = (i + 0.5) * scale - 0.5;
        double base = std::floor(s);
        double t = s - base;
        int first = std::clamp(int64_t(base) - 1, int64_t(-kPad), int64_t(source) - 2);
        double w[4] = {CatmullRom(t + 1.0), CatmullRom(t), CatmullRom(1.0 - t), CatmullRom(2.0 - t)};
        int q[4], sum = 0, largest = 0;
        for (int k = 0; k < 4; ++k) {
            q[k] = int(std::floor(w[k] * kWeightOne + 0.5));
            sum += q[k];
            if (q[k] > q[largest]) largest = k;
        }
        q[largest] += kWeightOne - sum;
        taps.first[i] = first;
        for (int k = 0; k < 4; ++k) taps.weights[size_t(i) * 4 + k] = int16_t(q[k]);
    }
    return taps;
}

int16_t SaturateMid(int v) { return int16_t(std::clamp(v, -32768, 32767)); }
uint8_t ClampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// One destination row of the vertical pass: every byte of the row is filtered alike, whatever
// channel it belongs to.
void VerticalRow(const uint8_t* const rows[4], const int16_t* w, int16_t* out, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i w01 = _mm_set1_epi32(int32_t(uint16_t(w[0]) | uint32_t(uint16_t(w[1])) << 16));
    const __m128i w23 = _mm_set1_epi32(int32_t(uint16_t(w[2]) | uint32_t(uint16_t(w[3])) << 16));
    const __m128i roundBias = _mm_set1_epi32(1 << (kVerticalShift - 1));
    const __m128i zero = _mm_setzero_si128();
    auto half = [&](__m128i a, __m128i b, __m128i c, __m128i d) {
        __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), w01),
                                   _mm_madd_epi16(_mm_unpacklo_epi16(c, d), w23));
        __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), w01),
                                   _mm_madd_epi16(_mm_unpackhi_epi16(c, d), w23));
        lo = _mm_srai_epi32(_mm_add_epi32(lo, roundBias), kVerticalShift);
        hi = _mm_srai_epi32(_mm_add_epi32(hi, roundBias), kVerticalShift);
        return _mm_packs_epi32(lo, hi);
    };
    for (; i + 16 <= n; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[1] + i));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2] + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[3] + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                              _mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8),
                         half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                              _mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)));
    }
#endif
    const int round = 1 << (kVerticalShift - 1);
    for (; i < n; ++i) {
        int s = w[0] * rows[0][i] + w[1] * rows[1][i] + w[2] * rows[2][i] + w[3] * rows[3][i];
        out[i] = SaturateMid((s + round) >> kVerticalShift);
    }
}

#if defined(__SSE2__)
struct alignas(16) Lanes {
    int16_t v[8];
};
#endif

// The horizontal pass, one destination row at a time, over a row padded by kPad pixels on
// either side.
class HorizontalPass {
public:
    HorizontalPass(uint32_t source, uint32_t target, int channels)
        : taps_(MakeTaps(source, target)), width_(target), channels_(channels) {
#if defined(__SSE2__)
        // Three channels: taps 0 and 1 are interleaved channel by channel so that one multiply-add
        // gives the sum of both for blue, green and red at once; the same for taps 2 and 3.
        if (channels != 3) return;
        w01_.resize(target);
        w23_.resize(target);
        for (uint32_t x = 0; x < target; ++x) {
            const int16_t* w = &taps_.weights[size_t(x) * 4];
            w01_[x] = Lanes{{w[0], w[1], w[0], w[1], w[0], w[1], 0, 0}};
            w23_[x] = Lanes{{w[2], w[3], w[2], w[3], w[2], w[3], 0, 0}};
        }
#endif
    }

    void Run(const int16_t* padded, uint8_t* out) const {
#if defined(__SSE2__)
        if (channels_ == 3) return RunThree(padded, out);
#endif
        const int round = 1 << (kHorizontalShift - 1);
        const int n = channels_;
        for (uint32_t x = 0; x < width_; ++x) {
            const int16_t* p = padded + size_t(taps_.first[x] + kPad) * n;
            const int16_t* w = &taps_.weights[size_t(x) * 4];
            for (int c = 0; c < n; ++c) {
                int s = w[0] * p[c] + w[1] * p[c + n] + w[2] * p[c + 2 * n] + w[3] * p[c + 3 * n];
                out[size_t(x) * n + c] = ClampByte((s + round) >> kHorizontalShift);
            }
        }
    }

private:
#if defined(__SSE2__)
    void RunThree(const int16_t* padded, uint8_t* out) const {
        // Locals, not members: the byte stores could alias them and force a reload every pixel.
        const int32_t* first = taps_.first.data();
        const __m128i* w01 = reinterpret_cast<const __m128i*>(w01_.data());
        const __m128i* w23 = reinterpret_cast<const __m128i*>(w23_.data());
        const uint32_t width = width_;
        const __m128i round = _mm_set1_epi32(1 << (kHorizontalShift - 1));
        for (uint32_t x = 0; x < width; ++x) {
            const int16_t* p = padded + size_t(first[x] + kPad) * 3;
            __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));      // pixels 0, 1
            __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 6));  // pixels 2, 3
            __m128i a = _mm_unpacklo_epi16(v0, _mm_srli_si128(v0, 6));
            __m128i b = _mm_unpacklo_epi16(v1, _mm_srli_si128(v1, 6));
            __m128i s = _mm_add_epi32(_mm_madd_epi16(a, w01[x]), _mm_madd_epi16(b, w23[x]));
            s = _mm_srai_epi32(_mm_add_epi32(s, round), kHorizontalShift);
            s = _mm_packs_epi32(s, s);
            s = _mm_packus_epi16(s, s);  // clamps to 0..255
            uint32_t bgr = uint32_t(_mm_cvtsi128_si32(s));
            // The fourth byte lands on the next pixel, which is written afterwards; not on the last.
            if (x + 1 < width)
                std::memcpy(out + size_t(x) * 3, &bgr, 4);
            else
                std::memcpy(out + size_t(x) * 3, &bgr, 3);
        }
    }

    std::vector<Lanes> w01_, w23_;
#endif
    Taps taps_;
    uint32_t width_;
    int channels_;
};

// Resamples a plane of `channels` interleaved bytes per pixel; vertical pass first, one
// destination row at a time, so that only one intermediate row is ever held. source(y) gives
// source row y (the four rows of one step are asked for in a row and used together); each
// destination row is written to target(y), then finished(y) is called.
template <class Source, class Target, class Finished>
void ResamplePlane(uint32_t sw, uint32_t sh, uint32_t dw, uint32_t dh, int channels, Source&& source,
                   Target&& target, Finished&& finished) {
    const HorizontalPass horizontal(sw, dw, channels);
    const Taps rows = MakeTaps(sh, dh);
    const size_t rowValues = size_t(sw) * channels;
    // Two pixels of padding on either side, and slack for the 8-value loads of the last pixels.
    std::vector<int16_t> padded((size_t(sw) + 2 * kPad) * channels + 8, 0);
    int16_t* mid = padded.data() + kPad * channels;
    for (uint32_t y = 0; y < dh; ++y) {
        const uint8_t* taps[4];
        for (int k = 0; k < 4; ++k)
            taps[k] = source(uint32_t(std::clamp<int64_t>(int64_t(rows.first[y]) + k, 0, int64_t(sh) - 1)));
        VerticalRow(taps, &rows.weights[size_t(y) * 4], mid, rowValues);
        for (int k = 1; k <= kPad; ++k) {
            std::memcpy(mid - k * channels, mid, channels * sizeof(int16_t));
            std::memcpy(mid + rowValues + (k - 1) * channels, mid + rowValues - channels,
                        channels * sizeof(int16_t));
        }
        horizontal.Run(padded.data(), target(y));
        finished(y);
    }
}

// Rows of a palette picture as blue, green, red bytes, expanded when first asked for. Four
// slots by row number: the four consecutive rows of one vertical step never share a slot.
class ColourRows {
public:
    explicit ColourRows(const Picture& picture)
        : picture_(picture), rowSize_(size_t(picture.Width()) * 3), bytes_(rowSize_ * 4) {}
    const uint8_t* operator()(uint32_t y) {
        uint8_t* row = &bytes_[(y & 3) * rowSize_];
        if (tags_[y & 3] != int64_t(y)) {
            tags_[y & 3] = y;
            for (uint32_t x = 0; x < picture_.Width(); ++x) {
                Rgba c = picture_.PaletteColor(picture_.PixelIndex(x, y));
                row[3 * x] = c.b;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.r;
            }
        }
        return row;
    }

private:
    const Picture& picture_;
    size_t rowSize_;
    std::vector<uint8_t> bytes_;
    int64_t tags_[4] = {-1, -1, -1, -1};
};

// Nearest palette entry with a small cache: resampled palette pictures repeat colours a lot.
class NearestCache {
public:
    explicit NearestCache(const Picture& picture) : picture_(picture) { tags_.fill(~0u); }
    uint8_t Index(uint8_t b, uint8_t g, uint8_t r) {
        uint32_t key = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16;
        uint32_t slot = (key * 2654435761u) >> (32 - kBits);
        if (tags_[slot] != key) {
            tags_[slot] = key;
            values_[slot] = picture_.NearestIndex(Rgba{b, g, r, 0});
        }
        return values_[slot];
    }

private:
    static constexpr int kBits = 12;
    const Picture& picture_;
    std::array<uint32_t, 1 << kBits> tags_;
    std::array<uint8_t, 1 << kBits> values_{};
};

}  // namespace

bool Picture::Resample(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) {
        SetLastError(kErrResampleSize);
        return false;
    }
    if (!IsValid()) {
        SetLastError("Resample: empty picture");
        return false;
    }
    if (width == width_ && height == height_) return true;
    Picture out;
    if (!out.Create(width, height, bpp_, type_)) {
        SetLastError(out.LastError());
        return false;
    }
    try {
        auto nothing = [](uint32_t) {};
        if (bpp_ == 24) {
            ResamplePlane(
                width_, height_, width, height, 3, [this](uint32_t y) { return Row(y); },
                [&out](uint32_t y) { return out.Row(y); }, nothing);
        } else {
            // Palette pictures are resampled in colour, then each pixel takes the nearest entry.
            out.palette_ = palette_;
            NearestCache nearest(out);
            std::vector<uint8_t> colour(size_t(width) * 3);
            ResamplePlane(
                width_, height_, width, height, 3, ColourRows(*this),
                [&colour](uint32_t) { return colour.data(); },
                [&](uint32_t y) {
                    const uint8_t* p = colour.data();
                    for (uint32_t x = 0; x < width; ++x, p += 3)
                        out.SetPixelIndex(x, y, nearest.Index(p[0], p[1], p[2]));
                });
        }
        if (HasAlpha()) {
            out.alpha_.resize(size_t(width) * height);
            ResamplePlane(
                width_, height_, width, height, 1, [this](uint32_t y) { return AlphaRow(y); },
                [&out](uint32_t y) { return out.AlphaRow(y); }, nothing);
        }
    } catch (const std::bad_alloc&) {
        SetLastError("Resample: out of memory");
        return false;
    }
    out.keyIndex_ = keyIndex_;
    out.keyColor_ = keyColor_;
    out.jpegQuality_ = jpegQuality_;
    out.lastError_ = lastError_;
    out.colourProfile_ = colourProfile_;
    // What the file says of its pixels' size is the caller's to change with the size.
    out.SetDensity(densityX_, densityY_);
    Swap(out);
    return true;
}

}  // namespace vt
