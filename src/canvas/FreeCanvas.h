#pragma once
// The free canvas: pictures placed freely, selected with the mouse (rubber band, Shift and Ctrl),
// moved together and resized one at a time by their handles. Item j belongs to slot j.

#include <vector>

#include "framing/FramingEngine.h"

namespace vt {

struct CanvasPoint {
    int x = 0, y = 0;
};

struct CanvasItem {
    ScreenRect rect;        // free-canvas pixels
    DeviceBitmap original;  // the picture the item was made with (82 × 61)
    DeviceBitmap shown;     // the picture at the item's current size
    bool selected = false;
};

class FreeCanvas {
public:
    static constexpr int kWidth = 361;
    static constexpr int kHeight = 278;
    static constexpr int kHandleSize = 7;  // the square handles at the corners and edge middles
    static constexpr int kMinItemSide = 8;

    enum Hit { kHitNothing = -1, kHitInside = 8 };  // 0..7: handles, clockwise from top-left

    void AddItem(const ScreenRect& rect, const DeviceBitmap& picture);
    // Both end a drag in progress: the items it tracked may be gone.
    void RemoveSelected();
    void Clear();
    // The items of an earlier state (undo): a drag in progress ends.
    void SetItems(std::vector<CanvasItem> items);

    // The first item, in list order, whose rectangle or handles hold the point, and what was hit.
    int HitTest(CanvasPoint p, int* hit) const;
    static ScreenRect HandleRect(const ScreenRect& r, int handle);

    // One press of the left button, followed by moves and the release.
    void Press(CanvasPoint p, bool shift, bool ctrl);
    void Move(CanvasPoint p);
    void Release(CanvasPoint p);
    // Ends a drag where the pointer was last seen, as a release there would.
    void EndTracking() { Release(last_); }
    bool tracking() const { return mode_ != Mode::None; }
    // The rubber band being dragged, in order (empty when none).
    ScreenRect rubberBand() const;

    std::vector<CanvasItem>& items() { return items_; }
    const std::vector<CanvasItem>& items() const { return items_; }
    int SelectedCount() const;
    int FirstSelected() const;

private:
    enum class Mode { None, RubberBand, Move, Resize };
    void Track(CanvasPoint p);

    std::vector<CanvasItem> items_;
    Mode mode_ = Mode::None;
    CanvasPoint start_, last_;
    int resizeItem_ = -1, resizeHandle_ = -1;
    ScreenRect resizeStartRect_;
    std::vector<ScreenRect> moveStartRects_;
    ScreenRect band_;
};

}  // namespace vt
