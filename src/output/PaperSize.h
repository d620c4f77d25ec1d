#pragma once
// Print sizes: a paper by name or measure and a resolution, and the picture fitted on it.

#include <cstdint>
#include <string>

namespace vt {

// A paper in millimetres.
struct Paper {
    double widthMm = 0, heightMm = 0;
};

inline constexpr int kDefaultPrintDpi = 300;

// "10x15cm" and "13x18cm" (the photo papers of 4 x 6 and 5 x 7 inches), "a4", "letter" (any case), or a
// measure "WxHmm", "WxHcm", "WxHin" (W and H
// above 0, at most a metre or 40 inches). False for anything else.
bool ParsePaper(const std::string& text, Paper& paper);

// "WxH" in pixels, each 1..65535.
bool ParsePixelSize(const std::string& text, uint32_t& width, uint32_t& height);

// The paper turned to lie as the picture lies: wide for a picture at least as wide as high.
Paper LyingAs(const Paper& paper, uint32_t pictureWidth, uint32_t pictureHeight);

// The paper's pixels at dpi, turned to lie as the picture lies (a wide picture on a wide paper):
// photo papers and pages are fed either way round.
void PaperPixels(const Paper& paper, int dpi, uint32_t pictureWidth, uint32_t pictureHeight, uint32_t& width,
                 uint32_t& height);

// The largest size of the picture's proportions that fits width × height (at least 1 × 1).
void FitInside(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t width, uint32_t height,
               uint32_t& fittedWidth, uint32_t& fittedHeight);

}  // namespace vt
