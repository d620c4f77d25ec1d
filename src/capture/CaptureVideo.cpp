/*
 * Builds a GStreamer pipeline for one camera and feeds its pictures to a VideoView placed in the
 * caller's window. StartPreview runs the whole sequence: release the old graph, build and link the
 * new one, create the renderer, attach the callbacks, start, then wait for a first picture.
 * OnNewSample and OnBusMessage run on GStreamer's threads and share only grabber_, its renderer
 * and eventsAsked_ with the window's thread. Errors travel back through the bus to DrainEvents.
 * The overlay is kept here as well as in the renderer, so it outlives any single graph.
 */
#include "capture/CaptureVideo.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "capture/PackedBitmap.h"
#include "ui/HandOver.h"
#include "ui/MessageBoxDlg.h"

namespace vt {

namespace {

GstFlowReturn OnNewSample(GstAppSink* sink, gpointer user) {
    auto* grabber = static_cast<CSampleGrabberCB*>(user);
    // GStreamer orders these calls with the start and the stop behind GLib locks ThreadSanitizer
    // cannot see.
    handover::Take(grabber);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    // No sample means the stream has ended or is stopping, which is not an error for the sink.
    if (!sample) return GST_FLOW_OK;
    if (grabber->width.load() == 0) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
            // Height is stored before width because readers take a positive width as the sign that
            // both are set. WaitForFirstPicture polls width alone.
            grabber->height = GST_VIDEO_INFO_HEIGHT(&info);
            grabber->width = GST_VIDEO_INFO_WIDTH(&info);
        }
    }
    // Offer takes over the reference from the pull, so the sample must not be released or used
    // after this.
    grabber->renderer->Offer(sample);
    handover::Give(grabber);
    return GST_FLOW_OK;
}

// A message without details still gives a text, because StartPreview reads an empty error as a
// timeout.
std::string ErrorText(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    g_free(debug);
    return text;
}

}  // namespace

CCaptureVideo::CCaptureVideo(std::function<void(const std::string&)> showMessage)
    : showMessage_(std::move(showMessage)) {
    std::string error;
    initialised_ = InitGStreamer(error);
    // Later calls check initialised_: ListDevices then gives -1 and StartPreview gives
    // kPreviewNoGraph, neither touching GStreamer.
    if (!initialised_) Tell(kInitMessage);
}

CCaptureVideo::~CCaptureVideo() { ReleaseGraph(); }

void CCaptureVideo::Tell(const char* message) {
    if (showMessage_)
        showMessage_(message);
    else
        ShowMessageBox(QString::fromUtf8(message), QString(), kBoxOk, nullptr);
}

std::vector<std::string> CCaptureVideo::DeviceNames() {
    std::vector<std::string> names;
    for (const auto& camera : FindCameras()) names.push_back(camera->Name());
    return names;
}

int CCaptureVideo::ListDevices(QComboBox* list) {
    if (!list || !initialised_) return -1;
    const std::vector<std::string> names = DeviceNames();
    if (names.empty()) return -1;
    // Names go in FindCameras order, so a row of a list that was empty before serves as the device
    // number for StartPreview while the set of cameras stays the same.
    for (const std::string& name : names) list->addItem(QString::fromStdString(name));
    return int(names.size());
}

int CCaptureVideo::StartPreview(int device, QWidget* previewWindow, const QRect& destination) {
    // The old graph goes first, before the arguments are checked, so even a refused start ends the
    // previous preview.
    ReleaseGraph();
    if (!initialised_) return kPreviewNoGraph;
    // The cameras are listed afresh, so device counts in this new list and not in the one a combo
    // box was filled from.
    std::vector<std::unique_ptr<CameraDevice>> cameras = FindCameras();
    if (device < 0 || size_t(device) >= cameras.size() || !previewWindow) return kPreviewNoDevice;
    std::vector<GstElement*> chain = cameras[size_t(device)]->MakeSource();
    if (chain.empty()) return kPreviewNoDevice;

    pipeline_ = gst_pipeline_new("graph");
    source_ = chain.front();
    // The name must be set before the element joins the pipeline, as GStreamer does not rename an
    // object that has a parent.
    gst_element_set_name(source_, "Capture Filter");
    // Adding sinks the floating references: from here the pipeline owns the chain, source_ is only
    // a borrowed pointer, and ReleaseGraph frees everything.
    for (GstElement* e : chain) gst_bin_add(GST_BIN(pipeline_), e);

    GstElement* convert = gst_element_factory_make("videoconvert", "Grabber");
    GstElement* grabber = gst_element_factory_make("capsfilter", "Grabber type");
    if (!convert || !grabber) {
        // Neither element is in the pipeline yet, so ReleaseGraph would not reach them. Sinking
        // the floating reference and then dropping it frees each one that was made.
        for (GstElement* e : {convert, grabber})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        Tell(kNoGrabberMessage);
        ReleaseGraph();
        return kPreviewNoGrabber;
    }
    // The grabber's type: video, 24-bit RGB (blue, green, red in memory, as bitmaps have it).
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", nullptr);
    if (!caps) {
        gst_object_unref(gst_object_ref_sink(convert));
        gst_object_unref(gst_object_ref_sink(grabber));
        Tell(kMediaTypeMessage);
        ReleaseGraph();
        return kPreviewNoGrabber;
    }
    g_object_set(grabber, "caps", caps, nullptr);
    // The capsfilter's property holds its own reference, so the local one is dropped.
    gst_caps_unref(caps);
    if (!gst_bin_add(GST_BIN(pipeline_), convert) || !gst_bin_add(GST_BIN(pipeline_), grabber)) {
        Tell(kGrabberInGraphMessage);
        ReleaseGraph();
        return kPreviewNoGrabber;
    }

    GstElement* sink = gst_element_factory_make("appsink", "Video");
    if (!sink) {
        Tell(kBuildGraphMessage);
        ReleaseGraph();
        return kPreviewNoGraph;
    }
    gst_bin_add(GST_BIN(pipeline_), sink);
    chain.push_back(convert);
    chain.push_back(grabber);
    chain.push_back(sink);
    // Each element is linked to its successor. A camera that gives one element makes a chain of
    // four (source, convert, capsfilter, appsink) and so three links.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (!gst_element_link(chain[i], chain[i + 1])) {
            Tell(kBuildGraphMessage);
            ReleaseGraph();
            return kPreviewNoGraph;
        }
    // Only the newest picture counts: none is queued or kept, and a late one is not waited for.
    g_object_set(sink, "max-buffers", 1, "drop", TRUE, "sync", FALSE, "enable-last-sample", FALSE, nullptr);

    // The renderer must exist before the pipeline starts, since OnNewSample uses grabber->renderer
    // without a null check. It is a child of previewWindow and is deleted by ReleaseGraph, so that
    // window has to outlive the graph.
    renderer_ = new VideoView(previewWindow);
    renderer_->setGeometry(destination);
    renderer_->show();
    renderer_->raise();
    // Zero makes OnNewSample read the size again and keeps WaitForFirstPicture from accepting the
    // size of an earlier run.
    grabber_.width = grabber_.height = 0;
    grabber_.renderer = renderer_;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnNewSample;
    // The appsink copies the callback table, so a local one will do; grabber_ is kept by address
    // and is a member for that reason.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &grabber_, nullptr);
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
    gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&CCaptureVideo::OnBusMessage), this,
                             nullptr);
    gst_object_unref(bus);
    // An overlay laid before this start, or over an earlier graph, is handed to the new renderer.
    if (overlay_.present) renderer_->SetOverlay(overlayPicture_, overlay_);

    // The streaming threads read the grabber from here on, until stopping joins them.
    handover::Give(&grabber_);
    // A live camera usually changes state asynchronously, so anything but an immediate failure
    // only means that starting has begun. The wait below settles whether pictures really come.
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        Tell(kRunGraphMessage);
        ReleaseGraph();
        return kPreviewNotRunning;
    }
    std::string error;
    if (!WaitForFirstPicture(error)) {
        // An empty error means the time ran out without a picture; a text means the pipeline
        // reported a failure.
        Tell(error.empty() ? kReadMediaTypeMessage : kRunGraphMessage);
        ReleaseGraph();
        return error.empty() ? kPreviewNoMediaType : kPreviewNotRunning;
    }
    running_ = true;
    return kPreviewStarted;
}

// Blocks the window's thread without running its event loop, so nothing is painted until it
// returns. Each turn sleeps on the bus for at most 10 ms, which bounds how late a picture is
// noticed.
bool CCaptureVideo::WaitForFirstPicture(std::string& error) {
    // The connected size is known once the first picture is through; a camera that fails says so
    // on the bus first.
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    while (clock.elapsed() < kFirstPictureTimeoutMs) {
        if (grabber_.width.load() > 0) {
            ok = true;
            break;
        }
        if (GstMessage* m = gst_bus_timed_pop_filtered(bus, 10 * GST_MSECOND, GST_MESSAGE_ERROR)) {
            error = ErrorText(m);
            gst_message_unref(m);
            break;
        }
    }
    gst_object_unref(bus);
    return ok;
}

void CCaptureVideo::RunGraph() {
    if (!pipeline_) return;
    if (renderer_) renderer_->show();
    // Success here means only that the change was accepted; unlike StartPreview, this does not
    // wait for a picture. The size from the first start stays in grabber_.
    running_ = gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void CCaptureVideo::StopGraph() {
    if (!pipeline_) return;
    // Ready keeps the device open, so running again needs no new graph.
    gst_element_set_state(pipeline_, GST_STATE_READY);
    running_ = false;
}

// Can be called at any stage of a start and repeatedly, since null pointers are passed over. The
// order matters: the pipeline stops before the renderer is deleted, or a streaming thread could
// offer a sample to a dead view. The overlay and the last video size are left in place.
void CCaptureVideo::ReleaseGraph() {
    running_ = false;
    if (pipeline_) {
        // Stopping joins the streaming threads: nothing reaches the renderer after this.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        handover::Take(&grabber_);
        GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
        // The handler carries this object's address, so it is detached before the pipeline is let
        // go.
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        source_ = nullptr;
    }
    grabber_.renderer = nullptr;
    delete renderer_;
    renderer_ = nullptr;
}

int CCaptureVideo::OnBusMessage(GstBus*, GstMessage* message, void* self) {
    auto* capture = static_cast<CCaptureVideo*>(self);
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR) return GST_BUS_DROP;
    // Runs on whichever thread posted the message, so the work is queued for the window's thread.
    // The flag keeps a burst of errors down to one pending call.
    if (!capture->eventsAsked_.exchange(true))
        QueueCall(capture, [capture] {
            // Cleared before draining, so an error posted during the drain can ask for another
            // call.
            capture->eventsAsked_ = false;
            capture->DrainEvents();
        });
    return GST_BUS_PASS;
}

void CCaptureVideo::DrainEvents() {
    // The queued call may arrive after a failed start has already released the graph.
    if (!pipeline_) return;
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
    std::string failure;
    while (GstMessage* m = gst_bus_pop(bus)) {
        // Only the first error is kept, as later ones are often consequences of it.
        if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR && failure.empty()) failure = ErrorText(m);
        gst_message_unref(m);
    }
    gst_object_unref(bus);
    if (failure.empty()) return;
    // The pipeline is stopped but not released: IsBuilt stays true and RunGraph may try it again.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    running_ = false;
    // Comes last because the callback may release or restart the graph; no member is used after
    // it.
    if (onDeviceLost) onDeviceLost(failure);
}

void CCaptureVideo::ShowOverlay(const Picture& picture, const ScreenRect& source) {
    const int w = source.Width(), h = source.Height();
    if (!picture.IsValid() || w <= 0 || h <= 0) return;
    Picture part;
    if (!part.Create(uint32_t(w), uint32_t(h), 24)) return;
    // Works on a copy, as the caller's picture is const and may need converting to 24 bits.
    Picture whole(picture);
    if (whole.Bpp() != 24 && !whole.IncreaseBpp24()) return;
    // source counts y downwards; picture rows are stored bottom row first.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For a picture 480 rows high with source.top 100, y = 0 reads stored row 379 and
            // writes row h - 1, the top of the part. Positions left of or below the stored picture
            // get a default Rgba.
            const int px = source.left + x, py = int(whole.Height()) - 1 - (source.top + y);
            part.SetPixelColor(uint32_t(x), uint32_t(h - 1 - y),
                               (px >= 0 && py >= 0) ? whole.PixelColor(uint32_t(px), uint32_t(py)) : Rgba{});
        }
    int W = 0, H = 0;
    // Without a known video size the part is taken to be as large as the video, which puts left
    // and top at 0 and covers it all.
    if (!GetNativeSize(W, H)) W = w, H = h;
    overlay_.present = true;
    // A 320 × 240 part over 640 × 480 video gives left = top = 0.5, the bottom-right quarter. A
    // part larger than the video gives negative fractions.
    overlay_.left = 1.0f - float(w) / float(W);
    overlay_.top = 1.0f - float(h) / float(H);
    overlay_.right = overlay_.bottom = 1.0f;
    overlay_.alpha = 0;
    // The key is read at this moment, so SetOverlayKey takes effect with the next ShowOverlay.
    overlay_.colorKey = overlayKey_;
    overlayPicture_ = std::move(part);
    if (renderer_) renderer_->SetOverlay(overlayPicture_, overlay_);
}

void CCaptureVideo::SetOverlayAlpha(int tenths) {
    // Clamped first: 7 gives 0.7, 12 gives 1.0 and -1 gives 0. Transparency is applied at paint
    // time, so the scaled overlay need not be made again.
    overlay_.alpha = float(std::clamp(tenths, 0, 10)) / 10.0f;
    if (renderer_) renderer_->SetOverlayParams(overlay_);
}

void CCaptureVideo::HideOverlay() { SetOverlayAlpha(0); }

OverlayParams CCaptureVideo::overlay() const { return overlay_; }

// Reads width before height, the reverse of the order OnNewSample stores them, so a positive width
// comes with its height. The values stay after the graph is released, until the next start clears
// them.
bool CCaptureVideo::GetNativeSize(int& width, int& height) const {
    width = grabber_.width;
    height = grabber_.height;
    return width > 0 && height > 0;
}

int CCaptureVideo::SnapshotToFile(const std::string& path) {
    Picture current;
    if (!renderer_ || !renderer_->CurrentImage(current)) return 0;
    // PackBitmap gives an empty block for a picture it cannot pack, which the writer refuses, so
    // that case also ends as 0.
    return WritePackedBitmapFile(path, PackBitmap(current)) ? 1 : 0;
}

}  // namespace vt
