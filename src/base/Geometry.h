#pragma once
// Rectangles in window pixels: y counts downwards, right and bottom lie just outside.

namespace vt {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace vt
