#pragma once
// The move/resize rectangle around the photo: eight handles of 8 pixels outside its edges, grabbed
// anywhere within 8 pixels of the rectangle.

#include "framing/FramingEngine.h"

namespace vt {

class PhotoTracker {
public:
    static constexpr int kHandle = 8;
    static constexpr int kMinSide = 16;
    enum Hit { kNothing = -1, kInside = 8 };  // 0..7: handles clockwise from the top-left corner

    explicit PhotoTracker(const ScreenRect& rect = {}) : rect_(rect) {}

    const ScreenRect& rect() const { return rect_; }
    void setRect(const ScreenRect& rect) { rect_ = rect; }

    // The rectangle grown by 8 pixels; like every rectangle its right and bottom edges are outside.
    bool Grabs(int x, int y) const;
    // Which handle holds the point, else kInside for any other point the tracker grabs.
    int HitTest(int x, int y) const;
    ScreenRect HandleRect(int handle) const;

    // One press, the moves while the button is held, and the release; the rectangle follows.
    bool Press(int x, int y);
    void Move(int x, int y);
    void Release(int x, int y);
    bool tracking() const { return hit_ != kNothing; }

private:
    ScreenRect rect_;
    ScreenRect start_;
    int hit_ = kNothing;
    int pressX_ = 0, pressY_ = 0;
};

}  // namespace vt
