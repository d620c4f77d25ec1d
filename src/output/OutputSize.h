#pragma once
// The print-photo window's output sizes: the picture as shown, on a photo paper, on the printer's
// whole printable area, or at a size typed in millimetres or inches, at a resolution.

#include <cstdint>
#include <string>

#include "output/PaperSize.h"

namespace vt {

enum class OutputChoice { kAsShown, kPhoto10x15, kPhoto13x18, kFullPage, kCustom };
inline constexpr int kOutputChoiceCount = 5;
// As the window lists them, in the enum's order.
inline constexpr const char* kOutputChoiceNames[kOutputChoiceCount] = {
    "As shown", "Photo 10 \u00d7 15 cm", "Photo 13 \u00d7 18 cm", "Full page", "Custom"};

enum class LengthUnit { kMm, kInch };
// The resolutions the window takes.
inline constexpr int kMinPrintDpi = 30, kMaxPrintDpi = 2400;

// The picture on paper: its size there and its pixels per inch.
struct PrintSize {
    double widthMm = 0, heightMm = 0;
    int dpi = kDefaultPrintDpi;
    uint32_t PixelWidth() const { return Pixels(widthMm); }
    uint32_t PixelHeight() const { return Pixels(heightMm); }
    uint32_t Pixels(double mm) const;
};

// The paper a choice names: the photo papers, or fullPage (the printer's printable area); false for
// As shown and Custom.
bool ChoicePaper(OutputChoice choice, const Paper& fullPage, Paper& paper);

// The picture's proportions fitted inside the paper turned as the picture lies, at dpi.
PrintSize FitOnPaper(const Paper& paper, uint32_t pictureWidth, uint32_t pictureHeight, int dpi);

// The proportions lock: when only one side differs from before, the other follows from the
// picture's proportions (width / height); when both or neither differ, typed stands.
PrintSize KeepProportions(const PrintSize& typed, const PrintSize& before, double aspect);

// A length as the boxes show it, in four figures at most (131.9 mm shows as 132, 4.5 in as 4.5).
std::string FormatLength(double mm, LengthUnit unit);
// A length typed in unit: a positive decimal number (a comma counts as the point); false otherwise.
bool ParseLength(const std::string& text, LengthUnit unit, double& mm);

}  // namespace vt
