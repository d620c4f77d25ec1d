/*
 * Edits a list of placed pictures through mouse drags, with the selection kept as a flag on each
 * item. Press hit-tests the point and picks a mode, Track recomputes the band or the rectangles
 * from what Press stored, and Release runs a last Track and ends the drag. List order matters: an
 * earlier item wins a press, and the stored rectangles and resize index find their items by
 * position. Calls that replace or shrink the list therefore drop the drag first.
 */
#include "canvas/FreeCanvas.h"

#include <algorithm>

namespace vt {

namespace {

bool Contains(const ScreenRect& r, CanvasPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

ScreenRect Ordered(int x0, int y0, int x1, int y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

}  // namespace

void FreeCanvas::AddItem(const ScreenRect& rect, const DeviceBitmap& picture) {
    items_.push_back(CanvasItem{rect, picture, picture, false});
}

void FreeCanvas::Clear() {
    mode_ = Mode::None;
    band_ = {};
    items_.clear();
}

void FreeCanvas::SetItems(std::vector<CanvasItem> items) {
    mode_ = Mode::None;
    band_ = {};
    items_ = std::move(items);
}

void FreeCanvas::RemoveSelected() {
    mode_ = Mode::None;
    band_ = {};
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const CanvasItem& i) { return i.selected; }),
                 items_.end());
}

int FreeCanvas::SelectedCount() const {
    return int(std::count_if(items_.begin(), items_.end(), [](const CanvasItem& i) { return i.selected; }));
}

int FreeCanvas::FirstSelected() const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selected) return int(i);
    return -1;
}

ScreenRect FreeCanvas::HandleRect(const ScreenRect& r, int handle) {
    // Handles centre on corners and edge middles: for left 10 and right 92 the middle column is
    // 51, and the 7-pixel square there spans 48 up to, not including, 55.
    const int xs[3] = {r.left, (r.left + r.right) / 2, r.right};
    const int ys[3] = {r.top, (r.top + r.bottom) / 2, r.bottom};
    // Clockwise from the top-left corner.
    static const int kCol[8] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int kRow[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    const int cx = xs[kCol[handle]], cy = ys[kRow[handle]], h = kHandleSize / 2;
    return {cx - h, cy - h, cx - h + kHandleSize, cy - h + kHandleSize};
}

int FreeCanvas::HitTest(CanvasPoint p, int* hit) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        const ScreenRect& r = items_[i].rect;
        // Handles are tested before the inside because they straddle the edge; their inner part
        // would otherwise count as a move.
        for (int h = 0; h < 8; ++h) {
            if (Contains(HandleRect(r, h), p)) {
                if (hit) *hit = h;
                return int(i);
            }
        }
        if (Contains(r, p)) {
            if (hit) *hit = kHitInside;
            return int(i);
        }
    }
    if (hit) *hit = kHitNothing;
    return -1;
}

void FreeCanvas::Press(CanvasPoint p, bool shift, bool ctrl) {
    mode_ = Mode::None;
    start_ = last_ = p;
    int hit = kHitNothing;
    const int index = HitTest(p, &hit);
    if (index < 0) {
        // With Shift or Ctrl, a miss keeps the selection and starts no band.
        if (shift || ctrl) return;
        for (CanvasItem& i : items_) i.selected = false;
        mode_ = Mode::RubberBand;
        band_ = Ordered(p.x, p.y, p.x, p.y);
        return;
    }
    CanvasItem& item = items_[size_t(index)];
    if (ctrl) {
        item.selected = !item.selected;
        return;
    }
    if (shift) {
        item.selected = true;
        return;
    }
    // A press on a selected item keeps the others selected, so the group can be dragged; on an
    // unselected one it starts a new selection.
    if (!item.selected)
        for (CanvasItem& i : items_) i.selected = false;
    item.selected = true;
    if (hit == kHitInside) {
        mode_ = Mode::Move;
        // Unselected items are stored too, so that index i means the same item here and in Track.
        moveStartRects_.clear();
        for (const CanvasItem& i : items_) moveStartRects_.push_back(i.rect);
    } else {
        mode_ = Mode::Resize;
        resizeItem_ = index;
        resizeHandle_ = hit;
        resizeStartRect_ = item.rect;
    }
}

void FreeCanvas::Track(CanvasPoint p) {
    last_ = p;
    // Items added or removed since the press end the drag rather than be written past.
    if ((mode_ == Mode::Move && moveStartRects_.size() != items_.size()) ||
        (mode_ == Mode::Resize && size_t(resizeItem_) >= items_.size())) {
        mode_ = Mode::None;
        return;
    }
    // Offsets count from the press, not from the last move, so repeated calls do not add up.
    const int dx = p.x - start_.x, dy = p.y - start_.y;
    switch (mode_) {
        case Mode::RubberBand:
            band_ = Ordered(start_.x, start_.y, p.x, p.y);
            break;
        case Mode::Move:
            // Every selected item moves by the offset of the selection's bounding rectangle.
            for (size_t i = 0; i < items_.size(); ++i) {
                if (!items_[i].selected) continue;
                const ScreenRect& s = moveStartRects_[i];
                items_[i].rect = {s.left + dx, s.top + dy, s.right + dx, s.bottom + dy};
            }
            break;
        case Mode::Resize: {
            ScreenRect r = resizeStartRect_;
            const int h = resizeHandle_;
            // A dragged side stops kMinItemSide short of the opposite one, which stays put: with
            // left 10, right 92 and dx 100, left becomes min(110, 84) = 84. Corner handles pass
            // two of these tests.
            if (h == 0 || h == 6 || h == 7) r.left = std::min(r.left + dx, r.right - kMinItemSide);
            if (h == 2 || h == 3 || h == 4) r.right = std::max(r.right + dx, r.left + kMinItemSide);
            if (h == 0 || h == 1 || h == 2) r.top = std::min(r.top + dy, r.bottom - kMinItemSide);
            if (h == 4 || h == 5 || h == 6) r.bottom = std::max(r.bottom + dy, r.top + kMinItemSide);
            items_[size_t(resizeItem_)].rect = r;
            break;
        }
        case Mode::None:
            break;
    }
}

void FreeCanvas::Move(CanvasPoint p) {
    if (mode_ != Mode::None) Track(p);
}

void FreeCanvas::Release(CanvasPoint p) {
    if (mode_ == Mode::None) return;
    // The release point counts even without a move before it. Track may also end the drag itself,
    // so the mode is tested again below.
    Track(p);
    if (mode_ == Mode::RubberBand) {
        for (CanvasItem& i : items_) {
            const ScreenRect& r = i.rect;
            // An item must lie wholly inside the band; sharing its edge still counts.
            i.selected = r.left >= band_.left && r.top >= band_.top && r.right <= band_.right &&
                         r.bottom <= band_.bottom;
        }
    }
    mode_ = Mode::None;
    band_ = {};
}

ScreenRect FreeCanvas::rubberBand() const { return mode_ == Mode::RubberBand ? band_ : ScreenRect{}; }

}  // namespace vt
