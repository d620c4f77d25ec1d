#pragma once
// The pixel density files state, in pixels per inch, as the readers and writers of JPEG, PNG and
// TIFF share it.

#include <algorithm>
#include <cmath>

#include "imaging/Picture.h"

namespace vt::codecs {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kMetresPerInch = 0.0254;

struct Density {
    double x = 0, y = 0;  // pixels per inch; 0 for none
    bool Known() const { return x > 0 && y > 0; }
};

// A file that gives one side only is taken to mean square pixels; values that are no number, no
// size or endless say nothing.
inline Density MakeDensity(double x, double y) {
    auto usable = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    x = usable(x);
    y = usable(y);
    return Density{x > 0 ? x : y, y > 0 ? y : x};
}

// What a writer writes for the picture; not Known() when it has none.
inline Density DensityOf(const Picture& picture) {
    return MakeDensity(picture.DensityX(), picture.DensityY());
}

// A density in a file's whole-number field of at most `most`: rounded, and never 0, which the
// formats take as "not given".
inline unsigned long WholeDensity(double v, double most) {
    return (unsigned long)std::clamp(std::round(v), 1.0, most);
}

}  // namespace vt::codecs
