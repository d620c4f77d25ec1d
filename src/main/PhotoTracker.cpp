/*
 * Turns one mouse drag into a moved or resized rectangle. Press() notes the part that was hit, the
 * point and the rectangle at that time; each Move() works from these and not from the previous
 * move, and Release() makes a last move before ending the drag.
 */
#include "main/PhotoTracker.h"

#include <algorithm>

namespace vt {

bool PhotoTracker::Grabs(int x, int y) const {
    return x >= rect_.left - kHandle && x < rect_.right + kHandle && y >= rect_.top - kHandle &&
           y < rect_.bottom + kHandle;
}

ScreenRect PhotoTracker::HandleRect(int handle) const {
    const ScreenRect& r = rect_;
    // Centres the handle on the edge: between 100 and 200 it starts at 150 - 4 = 146 and ends
    // before 154.
    const int midX = (r.left + r.right) / 2 - kHandle / 2;
    const int midY = (r.top + r.bottom) / 2 - kHandle / 2;
    int x = 0, y = 0;
    switch (handle) {
        case 0:
            x = r.left - kHandle, y = r.top - kHandle;
            break;
        case 1:
            x = midX, y = r.top - kHandle;
            break;
        case 2:
            x = r.right, y = r.top - kHandle;
            break;
        case 3:
            x = r.right, y = midY;
            break;
        case 4:
            x = r.right, y = r.bottom;
            break;
        case 5:
            x = midX, y = r.bottom;
            break;
        case 6:
            x = r.left - kHandle, y = r.bottom;
            break;
        case 7:
            x = r.left - kHandle, y = midY;
            break;
        default:
            return {};
    }
    return {x, y, x + kHandle, y + kHandle};
}

int PhotoTracker::HitTest(int x, int y) const {
    if (!Grabs(x, y)) return kNothing;
    for (int h = 0; h < 8; ++h) {
        const ScreenRect r = HandleRect(h);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return h;
    }
    return kInside;
}

bool PhotoTracker::Press(int x, int y) {
    hit_ = HitTest(x, y);
    start_ = rect_;
    pressX_ = x;
    pressY_ = y;
    return hit_ != kNothing;
}

void PhotoTracker::Move(int x, int y) {
    if (hit_ == kNothing) return;
    const int dx = x - pressX_, dy = y - pressY_;
    // Starting from the pressed rectangle keeps an edge that was held at its limit in line with
    // the pointer once it comes back.
    ScreenRect r = start_;
    if (hit_ == kInside) {
        r = {start_.left + dx, start_.top + dy, start_.right + dx, start_.bottom + dy};
    } else {
        // A corner handle is in two of these groups and so moves two edges.
        const bool left = hit_ == 0 || hit_ == 6 || hit_ == 7;
        const bool right = hit_ == 2 || hit_ == 3 || hit_ == 4;
        const bool top = hit_ == 0 || hit_ == 1 || hit_ == 2;
        const bool bottom = hit_ == 4 || hit_ == 5 || hit_ == 6;
        // A handle never drags its edge past the opposite one: the photo keeps a usable size.
        if (left) r.left = std::min(start_.left + dx, start_.right - kMinSide);
        // With edges at 100 and 200, pulling the right one by -150 gives max(50, 116) = 116, which
        // leaves 16 pixels.
        if (right) r.right = std::max(start_.right + dx, start_.left + kMinSide);
        if (top) r.top = std::min(start_.top + dy, start_.bottom - kMinSide);
        if (bottom) r.bottom = std::max(start_.bottom + dy, start_.top + kMinSide);
    }
    rect_ = r;
}

void PhotoTracker::Release(int x, int y) {
    // Must come before the reset, since Move() does nothing once no part is held.
    Move(x, y);
    hit_ = kNothing;
}

}  // namespace vt
