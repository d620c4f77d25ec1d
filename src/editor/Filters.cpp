// The filters and Mosaic: neighbourhood operations on the colour bytes of each row.

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "editor/Effects.h"

namespace vt {
namespace {

// Puts the colours of a 24-bit picture back onto the palette picture it was made from: each pixel
// takes the nearest entry of that picture's own palette (its depth, palette and key stay), and the
// alpha plane, which the work may have moved, comes along.
void BackOntoOwnPalette(const Picture& colour, Picture& picture) {
    std::unordered_map<uint32_t, uint8_t> nearest;
    for (uint32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* p = colour.Row(y);
        for (uint32_t x = 0; x < picture.Width(); ++x, p += 3) {
            const uint32_t key = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            auto [at, added] = nearest.try_emplace(key, 0);
            if (added) at->second = picture.NearestIndex(Rgba{p[0], p[1], p[2], 0});
            picture.SetPixelIndex(x, y, at->second);
        }
    }
    if (!colour.HasAlpha()) return;
    if (!picture.HasAlpha()) picture.AlphaCreate();
    for (uint32_t y = 0; y < picture.Height(); ++y)
        std::copy_n(colour.AlphaRow(y), picture.Width(), picture.AlphaRow(y));
}

// Runs work(picture, bytes per pixel) on 24-bit pictures and on the indices of grey-scale 8-bit
// ones (there the index is the grey level); any other palette picture goes through 24 bits and
// comes back onto its own palette.
template <typename Work>
bool OnColourBytes(Picture& picture, Work work) {
    if (!picture.IsValid()) return false;
    if (picture.Bpp() == 24 || (picture.Bpp() == 8 && picture.IsGrayScale())) {
        work(picture, int(picture.Bpp() / 8));
        return true;
    }
    Picture copy(picture);
    if (!copy.IncreaseBpp24()) {
        picture.SetLastError(copy.LastError());
        return false;
    }
    work(copy, 3);
    BackOntoOwnPalette(copy, picture);
    return true;
}

uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

struct KernelSpec {
    int k[9];  // first row meets row y − 1 (the row below as seen), last meets row y + 1
    int divisor;
    int offset;
};

constexpr KernelSpec kKernels[] = {
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0},             // blur
    {{1, 1, 1, 1, 8, 1, 1, 1, 1}, 16, 0},            // soften
    {{-1, -1, -1, -1, 15, -1, -1, -1, -1}, 7, 0},    // sharpen
    {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, -1, 255},  // edge
    {{0, 0, -1, 0, 0, 0, 1, 0, 0}, -1, 127},         // emboss
};

constexpr int TotalWeight(const KernelSpec& s) {
    int t = 0;
    for (int w : s.k) t += w;
    return t;
}

// A pixel on the picture's rim: neighbours outside are skipped and the sum is scaled by the
// kernel's total weight over the weight used. A kernel of total weight 0 (edge, emboss) scales
// the sum to 0, so its rim shows the offset, as a flat inside does; a rim whose used weights
// cancel has nothing to scale by and keeps its plain sum.
// The taps stand reach pixels apart. Kept inline so that the one-pixel filters' rims see their
// kernel as constants, as their insides do.
[[gnu::always_inline]] inline uint8_t ConvolveRim(const KernelSpec& s, const Picture& src, int x, int y,
                                                  int ch, int c, int reach = 1) {
    const int w = int(src.Width()), h = int(src.Height());
    long sum = 0;
    int used = 0;
    for (int ky = 0; ky < 3; ++ky) {
        const int yy = y + (ky - 1) * reach;
        if (yy < 0 || yy >= h) continue;
        const uint8_t* row = src.Row(uint32_t(yy));
        for (int kx = 0; kx < 3; ++kx) {
            const int xx = x + (kx - 1) * reach;
            if (xx < 0 || xx >= w) continue;
            sum += long(s.k[ky * 3 + kx]) * row[xx * c + ch];
            used += s.k[ky * 3 + kx];
        }
    }
    const int total = TotalWeight(s);
    if (total == 0)
        sum = 0;
    else if (used != 0 && used != total)
        sum = sum * total / used;
    return Clamp255(int(s.offset + sum / s.divisor));
}

// Calls rim(x, y) for every pixel of the outer ring and inner(y) for every row strictly inside.
template <typename Rim, typename Inner>
void ForRimAndInside(int w, int h, Rim rim, Inner inner) {
    for (int y = 0; y < h; ++y) {
        if (y == 0 || y == h - 1 || w < 3) {
            for (int x = 0; x < w; ++x) rim(x, y);
        } else {
            rim(0, y);
            rim(w - 1, y);
            inner(y);
        }
    }
}

// Inside pixels with the kernel and the pixel size fixed at compile time, so that the division
// by the divisor becomes a multiplication and the zero weights vanish.
template <int K, int C>
void ConvolveInside(const Picture& src, Picture& dst, int y) {
    constexpr KernelSpec s = kKernels[K];
    const uint8_t* lo = src.Row(uint32_t(y - 1));
    const uint8_t* mid = src.Row(uint32_t(y));
    const uint8_t* hi = src.Row(uint32_t(y + 1));
    uint8_t* out = dst.Row(uint32_t(y));
    const int end = (int(src.Width()) - 1) * C;
    for (int i = C; i < end; ++i) {
        const int sum = s.k[0] * lo[i - C] + s.k[1] * lo[i] + s.k[2] * lo[i + C] + s.k[3] * mid[i - C] +
                        s.k[4] * mid[i] + s.k[5] * mid[i + C] + s.k[6] * hi[i - C] + s.k[7] * hi[i] +
                        s.k[8] * hi[i + C];
        out[i] = Clamp255(s.offset + sum / s.divisor);
    }
}

template <int K>
void ConvolveWith(Picture& picture, int c) {
    const Picture src(picture);
    const int w = int(src.Width()), h = int(src.Height());
    ForRimAndInside(
        w, h,
        [&](int x, int y) {
            for (int ch = 0; ch < c; ++ch)
                picture.Row(uint32_t(y))[x * c + ch] = ConvolveRim(kKernels[K], src, x, y, ch, c);
        },
        [&](int y) {
            c == 3 ? ConvolveInside<K, 3>(src, picture, y) : ConvolveInside<K, 1>(src, picture, y);
        });
}

// The values of the neighbours inside the picture (the pixel's own included), at most nine.
int Neighbours(const Picture& src, int x, int y, int ch, int c, uint8_t* values) {
    int n = 0;
    for (int yy = std::max(0, y - 1); yy <= std::min(int(src.Height()) - 1, y + 1); ++yy)
        for (int xx = std::max(0, x - 1); xx <= std::min(int(src.Width()) - 1, x + 1); ++xx)
            values[n++] = src.Row(uint32_t(yy))[xx * c + ch];
    return n;
}

// The same for nine taps reach pixels apart.
int SpreadNeighbours(const Picture& src, int x, int y, int ch, int c, uint8_t* values, int reach) {
    int n = 0;
    for (int yy = y - reach; yy <= y + reach; yy += reach) {
        if (yy < 0 || yy >= int(src.Height())) continue;
        for (int xx = x - reach; xx <= x + reach; xx += reach)
            if (xx >= 0 && xx < int(src.Width())) values[n++] = src.Row(uint32_t(yy))[xx * c + ch];
    }
    return n;
}

inline void Order(uint8_t& a, uint8_t& b) {
    const uint8_t lo = std::min(a, b);
    b = std::max(a, b);
    a = lo;
}

// The middle of nine by a fixed network of 19 compare-exchanges (no branches, no sort).
inline uint8_t MedianOfNine(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5,
                            uint8_t p6, uint8_t p7, uint8_t p8) {
    Order(p1, p2), Order(p4, p5), Order(p7, p8), Order(p0, p1), Order(p3, p4), Order(p6, p7);
    Order(p1, p2), Order(p4, p5), Order(p7, p8), Order(p0, p3), Order(p5, p8), Order(p4, p7);
    Order(p3, p6), Order(p1, p4), Order(p2, p5), Order(p4, p7), Order(p4, p2), Order(p6, p4);
    Order(p4, p2);
    return p4;
}

// Inside pixels with the pixel size fixed at compile time, so that the loop over bytes vectorises.
template <int C, typename Nine>
void RankInside(const Picture& src, Picture& dst, int y, Nine nine) {
    const uint8_t* __restrict lo = src.Row(uint32_t(y - 1));
    const uint8_t* __restrict mid = src.Row(uint32_t(y));
    const uint8_t* __restrict hi = src.Row(uint32_t(y + 1));
    uint8_t* __restrict out = dst.Row(uint32_t(y));
    const int end = (int(src.Width()) - 1) * C;
    for (int i = C; i < end; ++i)
        out[i] = uint8_t(
            nine(lo[i - C], lo[i], lo[i + C], mid[i - C], mid[i], mid[i + C], hi[i - C], hi[i], hi[i + C]));
}

// Shared frame of Erode and Median: rim pixels from the neighbours inside, the rest from all nine.
template <typename Rim, typename Nine>
void RankFilter(Picture& picture, int c, Rim rim, Nine nine) {
    const Picture src(picture);
    const int w = int(src.Width()), h = int(src.Height());
    ForRimAndInside(
        w, h,
        [&](int x, int y) {
            uint8_t values[9];
            for (int ch = 0; ch < c; ++ch) {
                const int n = Neighbours(src, x, y, ch, c, values);
                picture.Row(uint32_t(y))[x * c + ch] = rim(values, n);
            }
        },
        [&](int y) { c == 3 ? RankInside<3>(src, picture, y, nine) : RankInside<1>(src, picture, y, nine); });
}

// Calls rim(x, y) for every pixel closer than reach to an edge and inside(x, y) for the others.
template <typename Rim, typename Inside>
void ForRimAndInside(int w, int h, int reach, Rim rim, Inside inside) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x >= reach && x < w - reach && y >= reach && y < h - reach)
                inside(x, y);
            else
                rim(x, y);
        }
}

// The wider filters for larger pictures; the one-pixel ones above are the hot paths.
void ConvolveSpread(const KernelSpec& s, Picture& picture, int c, int reach) {
    const Picture src(picture);
    const int w = int(src.Width()), h = int(src.Height()), step = reach * c;
    ForRimAndInside(
        w, h, reach,
        [&](int x, int y) {
            for (int ch = 0; ch < c; ++ch)
                picture.Row(uint32_t(y))[x * c + ch] = ConvolveRim(s, src, x, y, ch, c, reach);
        },
        [&](int x, int y) {
            const uint8_t* rows[3] = {src.Row(uint32_t(y - reach)), src.Row(uint32_t(y)),
                                      src.Row(uint32_t(y + reach))};
            for (int ch = 0; ch < c; ++ch) {
                const int i = x * c + ch;
                int sum = 0;
                for (int ky = 0; ky < 3; ++ky)
                    sum += s.k[ky * 3] * rows[ky][i - step] + s.k[ky * 3 + 1] * rows[ky][i] +
                           s.k[ky * 3 + 2] * rows[ky][i + step];
                picture.Row(uint32_t(y))[i] = Clamp255(s.offset + sum / s.divisor);
            }
        });
}

void MedianSpread(Picture& picture, int c, int reach) {
    const Picture src(picture);
    const int w = int(src.Width()), h = int(src.Height());
    uint8_t v[9];
    ForRimAndInside(
        w, h, reach,
        [&](int x, int y) {
            for (int ch = 0; ch < c; ++ch) {
                const int n = SpreadNeighbours(src, x, y, ch, c, v, reach);
                std::nth_element(v, v + n / 2, v + n);
                picture.Row(uint32_t(y))[x * c + ch] = v[n / 2];
            }
        },
        [&](int x, int y) {
            for (int ch = 0; ch < c; ++ch) {
                SpreadNeighbours(src, x, y, ch, c, v, reach);
                picture.Row(uint32_t(y))[x * c + ch] =
                    MedianOfNine(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
            }
        });
}

// The minimum over the square of 2 × reach + 1 pixels (clipped at the edges), across then down.
void ErodeWindow(Picture& picture, int c, int reach) {
    const int w = int(picture.Width()), h = int(picture.Height());
    Picture across(picture);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = picture.Row(uint32_t(y));
        uint8_t* out = across.Row(uint32_t(y));
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < c; ++ch) {
                uint8_t m = 255;
                for (int xx = std::max(0, x - reach); xx <= std::min(w - 1, x + reach); ++xx)
                    m = std::min(m, row[xx * c + ch]);
                out[x * c + ch] = m;
            }
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* out = picture.Row(uint32_t(y));
        for (int i = 0; i < w * c; ++i) {
            uint8_t m = 255;
            for (int yy = std::max(0, y - reach); yy <= std::min(h - 1, y + reach); ++yy)
                m = std::min(m, across.Row(uint32_t(yy))[i]);
            out[i] = m;
        }
    }
}

// out[i] += Σ w[p] × (lo[p][i] + hi[p][i]) over 4 (or 1) tap pairs in one pass over out, so that the
// sum is not stored and reloaded per tap (the Gaussian is symmetric).
// With a centre, out starts from wc × centre instead of its old value (one pass fewer).
void AddTapPairs4(float* __restrict out, const float* const* lo, const float* const* hi, const float* w,
                  int n, const float* __restrict centre = nullptr, float wc = 0) {
    const float* __restrict a0 = lo[0];
    const float* __restrict a1 = lo[1];
    const float* __restrict a2 = lo[2];
    const float* __restrict a3 = lo[3];
    const float* __restrict b0 = hi[0];
    const float* __restrict b1 = hi[1];
    const float* __restrict b2 = hi[2];
    const float* __restrict b3 = hi[3];
    const float k0 = w[0], k1 = w[1], k2 = w[2], k3 = w[3];
    if (centre != nullptr) {
        for (int i = 0; i < n; ++i)
            out[i] = wc * centre[i] + k0 * (a0[i] + b0[i]) + k1 * (a1[i] + b1[i]) + k2 * (a2[i] + b2[i]) +
                     k3 * (a3[i] + b3[i]);
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] += k0 * (a0[i] + b0[i]) + k1 * (a1[i] + b1[i]) + k2 * (a2[i] + b2[i]) + k3 * (a3[i] + b3[i]);
}

void AddTapPairs1(float* __restrict out, const float* const* lo, const float* const* hi, const float* w,
                  int n) {
    const float* __restrict a = lo[0];
    const float* __restrict b = hi[0];
    const float k = w[0];
    for (int i = 0; i < n; ++i) out[i] += k * (a[i] + b[i]);
}

// out = the symmetric kernel (weight[0] in the middle, weight[k] at ±k) over the rows
// tap(−reach) … tap(reach), each n floats.
// lo and hi are scratch of weight.size() pointers, kept by the caller so that no row allocates.
template <typename Tap>
void SymmetricBlur(float* __restrict out, const std::vector<float>& weight, int n,
                   std::vector<const float*>& lo, std::vector<const float*>& hi, Tap tap) {
    const int reach = int(weight.size()) - 1;
    const float* centre = tap(0);
    for (int k = 1; k <= reach; ++k) lo[size_t(k)] = tap(-k), hi[size_t(k)] = tap(k);
    int k = 1;
    if (reach >= 4) {
        AddTapPairs4(out, &lo[1], &hi[1], &weight[1], n, centre, weight[0]);
        k = 5;
    } else {
        for (int i = 0; i < n; ++i) out[i] = weight[0] * centre[i];
    }
    for (; k + 4 <= reach + 1; k += 4)
        AddTapPairs4(out, &lo[size_t(k)], &hi[size_t(k)], &weight[size_t(k)], n);
    for (; k <= reach; ++k) AddTapPairs1(out, &lo[size_t(k)], &hi[size_t(k)], &weight[size_t(k)], n);
}

}  // namespace

bool Convolve(Picture& picture, Kernel kernel, int reach) {
    return OnColourBytes(picture, [kernel, reach](Picture& p, int c) {
        if (reach > 1) return ConvolveSpread(kKernels[int(kernel)], p, c, reach);
        switch (kernel) {
            case Kernel::kBlur:
                return ConvolveWith<0>(p, c);
            case Kernel::kSoften:
                return ConvolveWith<1>(p, c);
            case Kernel::kSharpen:
                return ConvolveWith<2>(p, c);
            case Kernel::kEdge:
                return ConvolveWith<3>(p, c);
            case Kernel::kEmboss:
                return ConvolveWith<4>(p, c);
        }
    });
}

bool Erode(Picture& picture) {
    return OnColourBytes(picture, [](Picture& p, int c) {
        RankFilter(
            p, c, [](uint8_t* v, int n) { return *std::min_element(v, v + n); },
            [](uint8_t a, uint8_t b, uint8_t d, uint8_t e, uint8_t f, uint8_t g, uint8_t h, uint8_t i,
               uint8_t j) {
                return std::min({a, b, d, e, f, g, h, i, j});
            });
    });
}

bool Median(Picture& picture) {
    return OnColourBytes(picture, [](Picture& p, int c) {
        RankFilter(
            p, c,
            // Of an even count (4 or 6 on the rim) the upper of the two middle values.
            [](uint8_t* v, int n) {
                std::nth_element(v, v + n / 2, v + n);
                return v[n / 2];
            },
            [](uint8_t a, uint8_t b, uint8_t d, uint8_t e, uint8_t f, uint8_t g, uint8_t h, uint8_t i,
               uint8_t j) { return MedianOfNine(a, b, d, e, f, g, h, i, j); });
    });
}

bool Erode(Picture& picture, int reach) {
    if (reach <= 1) return Erode(picture);
    return OnColourBytes(picture, [reach](Picture& p, int c) { ErodeWindow(p, c, reach); });
}

bool Median(Picture& picture, int reach) {
    if (reach <= 1) return Median(picture);
    return OnColourBytes(picture, [reach](Picture& p, int c) { MedianSpread(p, c, reach); });
}

bool Mosaic(Picture& picture, uint32_t n) {
    if (!picture.IsValid()) return false;
    // Averages of palette indices mean nothing, and averaged colours would not be on the palette.
    if (picture.Bpp() != 24 || n < 2 || n >= picture.Width() || n >= picture.Height()) return true;
    return OnColourBytes(picture, [n](Picture& p, int c) {
        const uint32_t w = p.Width(), h = p.Height();
        // top counts rows from the top as seen; storage rows run the other way.
        for (uint32_t top = 0; top < h; top += n) {
            const uint32_t yLo = h - std::min(h, top + n), yHi = h - top;  // storage rows [yLo, yHi)
            for (uint32_t x0 = 0; x0 < w; x0 += n) {
                const uint32_t x1 = std::min(w, x0 + n);
                const uint32_t count = (x1 - x0) * (yHi - yLo);
                for (int ch = 0; ch < c; ++ch) {
                    uint64_t sum = 0;
                    for (uint32_t y = yLo; y < yHi; ++y)
                        for (uint32_t x = x0; x < x1; ++x) sum += p.Row(y)[x * c + ch];
                    const uint8_t mean = uint8_t(sum / count);
                    for (uint32_t y = yLo; y < yHi; ++y)
                        for (uint32_t x = x0; x < x1; ++x) p.Row(y)[x * c + ch] = mean;
                }
            }
        }
    });
}

bool Noise(Picture& picture, EffectRandom& random, int level) {
    return OnColourBytes(picture, [&](Picture& p, int c) {
        const uint32_t w = p.Width();
        for (uint32_t y = 0; y < p.Height(); ++y) {
            uint8_t* row = p.Row(y);
            for (uint32_t x = 0; x < w; ++x) {
                // Drawn red first; the bytes are stored blue, green, red.
                for (int k = c - 1; k >= 0; --k) {
                    const int add = int((double(random.Next()) / EffectRandom::kMax - 0.5) * level);
                    row[x * c + k] = Clamp255(row[x * c + k] + add);
                }
            }
        }
    });
}

bool Jitter(Picture& picture, EffectRandom& random, int radius) {
    return OnColourBytes(picture, [&](Picture& p, int c) {
        const Picture src(p);
        const int w = int(p.Width()), h = int(p.Height());
        const bool alpha = p.HasAlpha();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double u = double(random.Next()) / EffectRandom::kMax;
                const double v = double(random.Next()) / EffectRandom::kMax;
                int sx = x + int((u - 0.5) * 2 * radius), sy = y + int((v - 0.5) * 2 * radius);
                if (sx < 0 || sx >= w || sy < 0 || sy >= h) sx = x, sy = y;
                std::copy_n(src.Row(uint32_t(sy)) + sx * c, c, p.Row(uint32_t(y)) + x * c);
                if (alpha) p.AlphaRow(uint32_t(y))[x] = src.AlphaRow(uint32_t(sy))[sx];
            }
        }
    });
}

bool UnsharpMask(Picture& picture, double radius, double amount, int threshold) {
    // Gaussian taps, each the mean over 50 sub-samples of its pixel, normalised to sum 1.
    const double sigma = std::fabs(radius / 2) + 0.25;
    const int reach = int(std::ceil(2 * sigma - 0.5));
    const int taps = 2 * reach + 1;
    std::vector<double> exact(static_cast<size_t>(taps));
    double total = 0;
    for (int t = 0; t < taps; ++t) {
        double s = 0;
        for (int j = 0; j < 50; ++j) {
            const double at = t - reach - 0.5 + (j + 0.5) / 50;
            s += std::exp(-at * at / (2 * sigma * sigma));
        }
        exact[size_t(t)] = s / 50;
        total += exact[size_t(t)];
    }
    // Floats: the packed float multiply is in every x86-64, the packed 32-bit integer one is not.
    std::vector<float> weight(static_cast<size_t>(reach) + 1);  // middle first, then ±1, ±2 ...
    for (int k = 0; k <= reach; ++k) weight[size_t(k)] = float(exact[size_t(reach + k)] / total);

    // The result depends on the source byte and the blurred byte alone: one table of both, and no
    // arithmetic or branch per byte. trunc(source + A × d) is source + floor(A × d) wherever it is
    // not clamped to 0, so the amount added depends on d alone.
    int add[511];
    for (int d = -255; d <= 255; ++d)
        add[d + 255] = std::abs(d) >= threshold ? int(std::clamp(std::floor(amount * d), -512.0, 512.0)) : 0;
    int byRising[511];  // byRising[k] = add for d = 255 − k, so that a row of the table reads forwards
    for (int k = 0; k < 511; ++k) byRising[k] = add[510 - k];
    std::vector<uint8_t> sharpen(256 * 256);
    for (int source = 0; source < 256; ++source) {
        uint8_t* __restrict out = sharpen.data() + source * 256;
        const int* __restrict shift = byRising + 255 - source;  // shift[soft]: d = source − soft
        for (int soft = 0; soft < 256; ++soft) out[soft] = uint8_t(std::clamp(source + shift[soft], 0, 255));
    }
    const uint8_t* table = sharpen.data();
    return OnColourBytes(picture, [&](Picture& p, int c) {
        const int w = int(p.Width()), h = int(p.Height()), n = w * c;
        // Across, row by row as the downward pass needs them, into a ring of one row per tap that
        // stays in the cache; a row is made before any row below it is overwritten.
        const size_t ringRows = weight.size() * 2 - 1;
        std::unique_ptr<float[]> ring(new float[ringRows * size_t(n)]);  // each row written before read
        auto ringRow = [&](int y) { return ring.get() + size_t(y) % ringRows * size_t(n); };
        std::vector<float> padded(size_t(w + 2 * reach) * size_t(c));
        std::vector<float> blurred(static_cast<size_t>(n));
        std::vector<const float*> lo(weight.size()), hi(weight.size());
        int made = 0;  // rows [0, made) are in the ring
        for (int y = 0; y < h; ++y) {
            for (; made < h && made <= y + reach; ++made) {
                // Padded with copies of the edge pixels.
                const uint8_t* row = p.Row(uint32_t(made));
                float* pad = padded.data();
                for (int i = 0; i < n; ++i) pad[reach * c + i] = row[i];
                for (int e = 0; e < reach; ++e)
                    for (int k = 0; k < c; ++k) {
                        pad[e * c + k] = row[k];
                        pad[(reach + w + e) * c + k] = row[n - c + k];
                    }
                SymmetricBlur(ringRow(made), weight, n, lo, hi, [&](int k) { return pad + (reach + k) * c; });
            }
            // Down, repeating the edge rows; then the mask per byte against the blurred byte.
            SymmetricBlur(blurred.data(), weight, n, lo, hi,
                          [&](int k) { return ringRow(std::clamp(y + k, 0, h - 1)); });
            const float* __restrict soft = blurred.data();
            uint8_t* __restrict row = p.Row(uint32_t(y));
            const uint8_t* __restrict lookup = table;  // a local copy need not be reloaded after each store
            for (int i = 0; i < n; ++i) row[i] = lookup[row[i] * 256 + int(soft[i] + 0.5f)];
        }
    });
}

}  // namespace vt
