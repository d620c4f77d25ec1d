/*
 * Passes camera samples from the streaming thread to the window's thread through one atomic slot,
 * newest_, and draws them without copying the pixels. Offer fills the slot and asks for a repaint;
 * paintEvent and CurrentImage both empty it through TakeNewest, which keeps the sample mapped in
 * shown_ while shownImage_ points into it. The overlay exists twice: overlayImage_, scaled to the
 * widget for painting, and overlayPicture_, which CurrentImage blends at the video's size. Apart
 * from Offer, the methods belong to the window's thread.
 */
#include "capture/VideoView.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <QPainter>
#include <cmath>
#include <cstring>

#include "ui/HandOver.h"
#include "ui/PictureImage.h"

namespace vt {

// A sample held while its pixels are shown; mapped for as long as it is held.
struct VideoView::ShownFrame {
    GstSample* sample = nullptr;
    // Borrowed from the sample, and non-null only while mapped. The destructor therefore unmaps
    // before it releases the sample.
    GstBuffer* buffer = nullptr;
    GstMapInfo map{};
    ~ShownFrame() {
        if (buffer) gst_buffer_unmap(buffer, &map);
        if (sample) gst_sample_unref(sample);
    }
};

VideoView::VideoView(QWidget* parent) : QWidget(parent) {
    // Tells Qt not to clear the background, which holds because paintEvent fills the whole widget,
    // with black or with the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse events go to the window beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

VideoView::~VideoView() {
    ReleaseShown();
    // A sample offered but never taken is still owned by the slot. Offer must have stopped being
    // called by now.
    if (GstSample* s = newest_.exchange(nullptr)) gst_sample_unref(s);
}

void VideoView::Offer(GstSample* sample) {
    // The exchange hands each pointer to exactly one side: a sample is released here or taken by
    // TakeNewest, never both.
    if (GstSample* dropped = newest_.exchange(sample)) gst_sample_unref(dropped);
    // One repaint request at a time: however many pictures come meanwhile, one paint shows the last.
    if (!repaintAsked_.exchange(true))
        QueueCall(this, [this] {
            // Cleared before the update, so a picture that arrives later asks for its own repaint.
            repaintAsked_ = false;
            update();
        });
}

void VideoView::ReleaseShown() {
    // The image points into the mapped buffer, so it has to go before the mapping does.
    shownImage_ = QImage();
    shown_.reset();
}

bool VideoView::TakeNewest() {
    GstSample* sample = newest_.exchange(nullptr);
    // With nothing new, the picture already shown still counts, so repaints between camera
    // pictures do not go black.
    if (!sample) return shown_ != nullptr;
    auto frame = std::make_unique<ShownFrame>();
    frame->sample = sample;
    GstVideoInfo info;
    frame->buffer = gst_sample_get_buffer(sample);
    if (!frame->buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
        !gst_buffer_map(frame->buffer, &frame->map, GST_MAP_READ)) {
        // The buffer is not mapped here, so it is cleared to keep the destructor from unmapping
        // it. The previous picture stays.
        frame->buffer = nullptr;
        gst_sample_unref(sample);
        frame->sample = nullptr;
        return shown_ != nullptr;
    }
    const int w = GST_VIDEO_INFO_WIDTH(&info), h = GST_VIDEO_INFO_HEIGHT(&info);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    // Checks that the mapping holds every row before QImage reads it: 1920 × 480 = 921600 bytes
    // for 640 × 480. On an early return the frame's destructor unmaps and releases the sample.
    if (w <= 0 || h <= 0 || frame->map.size < size_t(stride) * size_t(h)) return shown_ != nullptr;
    ReleaseShown();
    // The stride is passed because rows may be padded beyond 3 × w bytes.
    shownImage_ = QImage(frame->map.data, w, h, stride, QImage::Format_BGR888);
    shown_ = std::move(frame);
    return true;
}

void VideoView::SetOverlay(Picture picture, const OverlayParams& params) {
    overlayPicture_ = std::move(picture);
    overlay_ = params;
    // Needs the new picture and the new parameters in place, as it uses the colour key and the
    // rectangle.
    PrepareOverlay();
    update();
}

// Does not rebuild overlayImage_, so it suits a change of alpha; a new key or rectangle needs
// SetOverlay.
void VideoView::SetOverlayParams(const OverlayParams& params) {
    overlay_ = params;
    update();
}

QRectF VideoView::OverlayRect(double width, double height) const {
    return QRectF(QPointF(overlay_.left * width, overlay_.top * height),
                  QPointF(overlay_.right * width, overlay_.bottom * height));
}

void VideoView::PrepareOverlay() {
    overlayImage_ = QImage();
    if (!overlay_.present || !overlayPicture_.IsValid()) return;
    // Made once per overlay at the size it is painted, so a paint only blends it in.
    Picture keyed(overlayPicture_);
    keyed.SetKeyColor(FromColorRef(overlay_.colorKey));
    keyed.SetKeyIndex(0);  // turns the key on; a 24-bit picture matches it by colour
    QImage image = ToQImage(keyed);
    const QSize size = OverlayRect(width(), height()).toAlignedRect().size();
    if (size.isEmpty()) return;
    // Scaled after keying, so the see-through areas take part in the smoothing as transparency.
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The premultiplied format is the one Qt blends fastest.
    overlayImage_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// overlayImage_ is made for one widget size and is drawn unscaled, so each resize makes it again.
void VideoView::resizeEvent(QResizeEvent*) { PrepareOverlay(); }

void VideoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!TakeNewest()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    ++painted_;
    // Stretched to the whole widget; the proportions are those of the rectangle the widget was
    // given.
    p.drawImage(rect(), shownImage_);
    if (overlay_.alpha > 0 && !overlayImage_.isNull()) {
        p.setOpacity(overlay_.alpha);
        p.drawImage(OverlayRect(width(), height()).topLeft(), overlayImage_);
    }
}

bool VideoView::CurrentImage(Picture& out) {
    // May take a sample newer than the last one painted, which then also becomes the shown
    // picture.
    if (!TakeNewest()) return false;
    const int w = shownImage_.width(), h = shownImage_.height();
    Picture frame;
    if (!frame.Create(uint32_t(w), uint32_t(h), 24)) return false;
    // QImage counts rows from the top and Picture from the bottom. Only the w × 3 pixel bytes are
    // copied, as the padding may differ.
    for (int y = 0; y < h; ++y)
        std::memcpy(frame.Row(uint32_t(h - 1 - y)), shownImage_.constScanLine(y), size_t(w) * 3);
    if (overlay_.present && overlay_.alpha > 0 && overlayPicture_.IsValid()) {
        // The overlay at the video's own size, laid where the renderer shows it.
        const QRect r = OverlayRect(w, h).toAlignedRect();
        Picture layer(overlayPicture_);
        if (int(layer.Width()) != r.width() || int(layer.Height()) != r.height())
            layer.Resample(uint32_t(std::max(r.width(), 1)), uint32_t(std::max(r.height(), 1)));
        const Rgba key = FromColorRef(overlay_.colorKey);
        // Alpha in 256ths, so that full opacity gives exactly the overlay's value. At 0.5, a is
        // 128, and 200 over 100 gives 100 + (100 × 128 >> 8) = 150.
        const int a = int(std::lround(overlay_.alpha * 256));
        for (int y = 0; y < r.height(); ++y) {
            const int fy = r.top() + y;
            // An overlay larger than the video, or rounded outwards, can reach past the frame;
            // those rows, and the columns below, are skipped.
            if (fy < 0 || fy >= h) continue;
            uint8_t* d = frame.Row(uint32_t(h - 1 - fy));
            const uint8_t* s = layer.Row(uint32_t(r.height() - 1 - y));
            for (int x = 0; x < r.width(); ++x) {
                const int fx = r.left() + x;
                if (fx < 0 || fx >= w) continue;
                const uint8_t* sp = s + 3 * x;
                if (sp[0] == key.b && sp[1] == key.g && sp[2] == key.r) continue;
                uint8_t* dp = d + 3 * fx;
                for (int c = 0; c < 3; ++c) dp[c] = uint8_t(dp[c] + ((int(sp[c]) - int(dp[c])) * a >> 8));
            }
        }
    }
    // The caller's picture is replaced only on success.
    out = std::move(frame);
    return true;
}

}  // namespace vt
