/*
 * Finds cameras and lets each build the GStreamer elements that yield its video. An environment
 * variable can replace the real devices with a test pattern, a still picture or nothing; otherwise
 * a device monitor lists them. GStreamer must be set up before elements are made, which
 * FindCameras does through InitGStreamer. MakeSource builds new elements on each call and returns
 * them unlinked, source first; an empty chain means failure.
 */
#include "capture/CameraDevices.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/FileUtil.h"
#include "imaging/Picture.h"

namespace vt {

namespace {

GstElement* Make(const char* factory) { return gst_element_factory_make(factory, nullptr); }

// Any element that failed to be made spoils the whole chain.
std::vector<GstElement*> Chain(std::initializer_list<GstElement*> elements) {
    std::vector<GstElement*> chain(elements);
    for (GstElement* e : chain)
        if (!e) {
            // New elements carry a floating reference that nobody owns yet; ref_sink turns it into
            // a real one, so the unref frees the element.
            for (GstElement* other : chain)
                if (other) gst_object_unref(gst_object_ref_sink(other));
            return {};
        }
    return chain;
}

class SystemCamera : public CameraDevice {
public:
    // Takes over the caller's reference instead of adding one; the destructor gives it back.
    explicit SystemCamera(GstDevice* device) : device_(device) {}
    ~SystemCamera() override { gst_object_unref(device_); }
    std::string Name() const override {
        gchar* name = gst_device_get_display_name(device_);
        std::string text = name ? name : "";
        g_free(name);
        return text;
    }
    std::vector<GstElement*> MakeSource() const override {
        return Chain({gst_device_create_element(device_, nullptr)});
    }

private:
    GstDevice* device_;
};

class TestCamera : public CameraDevice {
public:
    std::string Name() const override { return kTestCameraName; }
    std::vector<GstElement*> MakeSource() const override {
        std::vector<GstElement*> chain = Chain({Make("videotestsrc"), Make("capsfilter")});
        if (chain.empty()) return chain;
        // The ball moves, so two pictures a moment apart differ.
        gst_util_set_object_arg(G_OBJECT(chain[0]), "pattern", "ball");
        // Live mode paces the frames by the clock, as a camera would, instead of making them as
        // fast as they are consumed.
        g_object_set(chain[0], "is-live", TRUE, nullptr);
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, kTestCameraWidth, "height",
                                            G_TYPE_INT, kTestCameraHeight, "framerate", GST_TYPE_FRACTION,
                                            kTestCameraRate, 1, nullptr);
        g_object_set(chain[1], "caps", caps, nullptr);
        gst_caps_unref(caps);
        return chain;
    }
};

// A still picture shown as live video. The picture is read by the program's own readers, so any
// picture the program opens can be a camera.
class FileCamera : public CameraDevice {
public:
    explicit FileCamera(std::string path) : path_(std::move(path)) {}
    std::string Name() const override { return GetPathPart(path_, PathPart::NameAndExtension); }
    std::vector<GstElement*> MakeSource() const override {
        Picture picture;
        // The caps below promise BGR, three bytes a pixel, so other depths are converted first; a
        // failed read or conversion gives an empty chain.
        if (!picture.Load(path_) || (picture.Bpp() != 24 && !picture.IncreaseBpp24())) return {};
        std::vector<GstElement*> chain = Chain({Make("appsrc"), Make("imagefreeze")});
        if (chain.empty()) return chain;
        const uint32_t w = picture.Width(), h = picture.Height(), stride = picture.RowBytes();
        GstCaps* caps =
            gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", "width", G_TYPE_INT, int(w),
                                "height", G_TYPE_INT, int(h), "framerate", GST_TYPE_FRACTION, 0, 1, nullptr);
        g_object_set(chain[0], "caps", caps, "format", GST_FORMAT_TIME, nullptr);
        gst_caps_unref(caps);
        g_object_set(chain[1], "is-live", TRUE, nullptr);
        // Video rows run top-down with the same 4-byte padding as the picture's.
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size_t(stride) * h, nullptr);
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_WRITE);
        // The picture's rows are stored bottom-up, so they are copied in reverse: with h = 240,
        // video row 0 comes from Row(239).
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(map.data + size_t(y) * stride, picture.Row(h - 1 - y), stride);
        gst_buffer_unmap(buffer, &map);
        // The push takes over the buffer, so it is not released here. One buffer and the end of
        // stream are enough, as imagefreeze goes on repeating the picture.
        gst_app_src_push_buffer(GST_APP_SRC(chain[0]), buffer);
        gst_app_src_end_of_stream(GST_APP_SRC(chain[0]));
        return chain;
    }

private:
    std::string path_;
};

}  // namespace

bool InitGStreamer(std::string& error) {
    static std::once_flag once;
    static std::string failure;
    // Set-up is tried once per process; a failure is remembered and later calls report the same
    // text.
    std::call_once(once, [] {
        GError* err = nullptr;
        if (!gst_init_check(nullptr, nullptr, &err)) {
            failure = err && err->message ? err->message : "GStreamer could not be set up";
            if (err) g_error_free(err);
        }
    });
    error = failure;
    return failure.empty();
}

std::vector<std::unique_ptr<CameraDevice>> FindCameras() {
    std::vector<std::unique_ptr<CameraDevice>> cameras;
    std::string error;
    if (!InitGStreamer(error)) return cameras;
    const char* choice = std::getenv(kCameraVariable);
    const std::string chosen = choice ? choice : "";
    if (chosen == "none") return cameras;
    if (chosen == "test") {
        cameras.push_back(std::make_unique<TestCamera>());
        return cameras;
    }
    if (chosen.rfind("file:", 0) == 0) {
        // Skips the five characters of "file:". With no path after them the list stays empty, and
        // the real devices are not searched.
        if (chosen.size() > 5) cameras.push_back(std::make_unique<FileCamera>(chosen.substr(5)));
        return cameras;
    }
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* d = devices; d; d = d->next) {
        auto camera = std::make_unique<SystemCamera>(GST_DEVICE(d->data));  // takes the list's reference
        // A nameless device is left out, and its SystemCamera releases the reference when it goes
        // out of scope.
        if (!camera->Name().empty()) cameras.push_back(std::move(camera));
    }
    // Frees only the list's nodes; the device references were handed to the SystemCamera objects.
    g_list_free(devices);
    gst_object_unref(monitor);
    return cameras;
}

}  // namespace vt
