#pragma once
// The capture device: lists the cameras, runs a live preview of one inside a window, lays a
// picture (the chosen frame) over the video with a see-through colour and a translucency, and
// writes the picture the preview shows, overlay included, to a bitmap file.
//
// The graph: camera → RGB 24 grabber → renderer. Pictures flow on GStreamer's streaming thread;
// everything else here runs on the window's thread.

#include <QObject>
#include <QRect>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "capture/CameraDevices.h"
#include "capture/VideoView.h"
#include "imaging/Picture.h"

class QComboBox;
class QWidget;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace vt {

// What StartPreview gives: 0 a running preview, 1 no such device or it cannot be opened; any
// other value a graph that could not be built or run.
enum PreviewResult : int {
    kPreviewStarted = 0,
    kPreviewNoDevice = 1,
    kPreviewNoGrabber = 2,
    kPreviewNoGraph = 3,
    kPreviewNotRunning = 4,
    kPreviewNoMediaType = 5,
};

// Messages of a failed start (shown in the program's message box).
inline constexpr const char* kNoGrabberMessage =
    "Fail to create SampleGrabber, maybe the GStreamer base plugins are not installed?";
inline constexpr const char* kMediaTypeMessage = "Fail to set media type!";
inline constexpr const char* kGrabberInGraphMessage = "Fail to put sample grabber in graph";
inline constexpr const char* kBuildGraphMessage = "Can\u2019t build the graph";
inline constexpr const char* kReadMediaTypeMessage = "Failt to read the connected media type";
inline constexpr const char* kRunGraphMessage = "Couldn\u2019t run the graph!";
inline constexpr const char* kInitMessage = "CoInitialize Failed!\r\n";

// How long a started camera may take to deliver its first picture.
inline constexpr int kFirstPictureTimeoutMs = 5000;

// The grabber's side of the graph: holds the connected video size and receives every picture on
// the streaming thread, handing it to the renderer at once.
struct CSampleGrabberCB {
    std::atomic<int> width{0}, height{0};
    VideoView* renderer = nullptr;
};

class CCaptureVideo : public QObject {
    Q_OBJECT
public:
    // showMessage: how the failures of a start are told; the program's message box when empty.
    explicit CCaptureVideo(std::function<void(const std::string&)> showMessage = {});
    ~CCaptureVideo() override;

    // The names of the cameras, in the system's order.
    static std::vector<std::string> DeviceNames();
    // Appends the camera names to list; their count, or -1 without a list or without a camera.
    int ListDevices(QComboBox* list);

    // Builds and runs the graph for camera number device; its live video fills destination inside
    // previewWindow. See PreviewResult.
    int StartPreview(int device, QWidget* previewWindow, const QRect& destination);
    void RunGraph();
    void StopGraph();
    bool IsBuilt() const { return pipeline_ != nullptr; }
    bool IsRunning() const { return running_; }

    void SetOverlayKey(uint32_t color) { overlayKey_ = color; }
    // Lays the part source (left, top, right, bottom) of picture over the video, in the
    // bottom-right corner, covering the whole video when it has the video's size. Invisible until
    // SetOverlayAlpha.
    void ShowOverlay(const Picture& picture, const ScreenRect& source);
    // alpha = tenths / 10.
    void SetOverlayAlpha(int tenths);
    void HideOverlay();
    OverlayParams overlay() const;
    // The video's own size; false before the first picture.
    bool GetNativeSize(int& width, int& height) const;
    // Writes the picture the renderer shows now, with the overlay, as a 24-bit bitmap file;
    // 1 on success, 0 on failure.
    int SnapshotToFile(const std::string& path);

    // The renderer inside the preview window; null before a start.
    VideoView* renderer() const { return renderer_; }
    // The camera's first element: the one that reports when the camera goes away.
    GstElement* sourceElement() const { return source_; }

    // The graph failed while running (the camera was pulled out): the graph is stopped, and this
    // is told why.
    std::function<void(const std::string&)> onDeviceLost;

private:
    void Tell(const char* message);
    void ReleaseGraph();
    // The graph's events, on the window's thread: drained and freed; a failure stops the graph.
    void DrainEvents();
    bool WaitForFirstPicture(std::string& error);
    static int OnBusMessage(GstBus* bus, GstMessage* message, void* self);

    std::function<void(const std::string&)> showMessage_;
    bool initialised_ = false;
    GstElement* pipeline_ = nullptr;
    GstElement* source_ = nullptr;
    VideoView* renderer_ = nullptr;
    CSampleGrabberCB grabber_;
    std::atomic<bool> eventsAsked_{false};
    bool running_ = false;
    uint32_t overlayKey_ = 0xFF00FF;
    OverlayParams overlay_;
    Picture overlayPicture_;
};

}  // namespace vt
