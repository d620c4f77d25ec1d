#pragma once
// The video renderer: a window that shows the newest camera picture, scaled to its size, with the
// overlay picture blended over it. Pictures arrive on the streaming thread; the window's thread
// takes only the newest one when it paints, and pictures it never shows are dropped unseen.

#include <QImage>
#include <QWidget>
#include <atomic>
#include <memory>

#include "imaging/Picture.h"

typedef struct _GstSample GstSample;

namespace vt {

// The overlay as the renderer applies it: where it sits, in fractions of the video area, how
// opaque it is and which of its colours is see-through.
struct OverlayParams {
    bool present = false;  // a picture has been handed over
    float left = 0, top = 0, right = 0, bottom = 0;
    float alpha = 0;
    uint32_t colorKey = 0;  // 0x00BBGGRR
};

class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent);
    ~VideoView() override;

    // Streaming thread: the view takes the sample over and returns at once.
    void Offer(GstSample* sample);

    // The overlay picture (24 bits, keyed by colorKey) and its parameters.
    void SetOverlay(Picture picture, const OverlayParams& params);
    void SetOverlayParams(const OverlayParams& params);
    const OverlayParams& overlay() const { return overlay_; }
    // The current image the renderer shows, at the video's own size, with the overlay blended in;
    // false before the first picture.
    bool CurrentImage(Picture& out);
    // Pictures painted so far (the newest at each paint).
    int paintedFrames() const { return painted_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // Makes the newest offered sample the shown one; false when none has come yet.
    bool TakeNewest();
    void ReleaseShown();
    void PrepareOverlay();
    QRectF OverlayRect(double width, double height) const;

    struct ShownFrame;
    std::atomic<GstSample*> newest_{nullptr};
    std::atomic<bool> repaintAsked_{false};
    std::unique_ptr<ShownFrame> shown_;
    QImage shownImage_;  // wraps the shown sample's pixels, no copy
    Picture overlayPicture_;
    QImage overlayImage_;  // the overlay at the size it is painted, see-through pixels clear
    OverlayParams overlay_;
    int painted_ = 0;
};

}  // namespace vt
