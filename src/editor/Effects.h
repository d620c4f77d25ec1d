#pragma once
// The photo editor's effects as plain functions on pictures. Each changes the picture in place and
// returns false (leaving it unchanged) only for an empty picture. Rows count from the bottom.
//
// Pictures of 8 bits or less: the slider adjustments and Negative change the colour table only;
// the filters work on the indices of a grey-scale 8-bit picture, and bring any other palette
// picture to 24 bits and back onto its own palette (nearest entry) around the work. Mosaic works
// on 24-bit pictures only.

#include <cstdint>

#include "imaging/Picture.h"

namespace vt {

// The random source of Noise and Jitter: the classic portable rand() recurrence,
// state = state × 1103515245 + 12345, giving bits 16..30 (0..32767). Fixed here rather than taken
// from the standard library so that one seed gives the same picture on every platform.
class EffectRandom {
public:
    static constexpr uint32_t kMax = 32767;
    explicit EffectRandom(uint32_t seed = 1) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) & kMax;
    }
    // Where the draws stand: a generator made with this seed draws what this one draws next.
    uint32_t State() const { return state_; }

private:
    uint32_t state_;
};

// Geometry. Flip is top-bottom, Mirror left-right; both rotations move alpha and keep the palette.
bool Flip(Picture& picture);
bool Mirror(Picture& picture);
bool Rotate90Right(Picture& picture);  // clockwise as seen
bool Rotate90Left(Picture& picture);
// The largest size of the same proportions inside width × height (the other side truncated),
// stretched colour on colour: pixels are repeated or dropped, never blended.
bool FitScale(Picture& picture, uint32_t width, uint32_t height);

// Blocks of n × n counted from the top-left corner as seen, so that the smaller blocks lie along
// the right and bottom edges; each block gets the truncated average of its pixels. Only for 24-bit
// pictures and 1 < n < width and n < height; otherwise the picture stays as it is.
bool Mosaic(Picture& picture, uint32_t n);

// Slider adjustments, exact integer arithmetic per channel, with k = percent × 128 / 100.
bool Brightness(Picture& picture, int percent);  // k × v / 128, at most 255
bool Contrast(Picture& picture, int percent);    // k × (v − 128) / 128 + 128, clamped
// In HSL: the hue angle and the saturation are scaled (100 keeps them), lightness is kept.
bool HueSaturation(Picture& picture, int huePercent, int saturationPercent);
bool ColorBalance(Picture& picture, int red, int green, int blue);  // added, clamped

bool Negative(Picture& picture);

// The neighbourhood filters reach one pixel each way. On a picture k times larger the same look
// takes a reach of k: the kernel's and the median's nine taps then stand k pixels apart (each pixel
// meets the neighbours its smaller self met, where they now lie), while Erode takes the minimum
// over the whole (2k + 1)-pixel square, so that a dark speck grows by k pixels as it grew by one,
// rather than being copied to eight places. On a picture enlarged k times by repeating pixels,
// either gives back the one-pixel result block for block.
enum class Kernel { kBlur, kSoften, kSharpen, kEdge, kEmboss };
bool Convolve(Picture& picture, Kernel kernel, int reach = 1);
bool Erode(Picture& picture);   // 3 × 3 minimum per channel
bool Median(Picture& picture);  // 3 × 3 median per channel
bool Erode(Picture& picture, int reach);
bool Median(Picture& picture, int reach);
// Adds trunc((r / 32767 − 0.5) × level) to red, then green, then blue of each pixel (storage
// order), each with its own r.
bool Noise(Picture& picture, EffectRandom& random, int level = 25);
// Each pixel takes the colour and alpha of a neighbour at most radius away (u then v per pixel).
bool Jitter(Picture& picture, EffectRandom& random, int radius = 2);
bool UnsharpMask(Picture& picture, double radius = 5.0, double amount = 0.5, int threshold = 0);

}  // namespace vt
