#pragma once
// The cameras the program can use. The environment variable VARN_TESSALY_CAMERA chooses them:
// unset or empty, the system's video sources; "test", one moving test picture; "file:PATH", one
// camera that shows the still picture in PATH; "none", no camera at all.

#include <memory>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;

namespace vt {

inline constexpr const char* kCameraVariable = "VARN_TESSALY_CAMERA";
inline constexpr const char* kTestCameraName = "Test Camera";
// The test camera's picture.
inline constexpr int kTestCameraWidth = 640, kTestCameraHeight = 480, kTestCameraRate = 30;

class CameraDevice {
public:
    virtual ~CameraDevice() = default;
    // The name shown to the user; empty when the device does not say it.
    virtual std::string Name() const = 0;
    // The elements from the device to the point where it gives raw video, linked in this order.
    // Empty when the device cannot be opened. The caller owns the elements (floating references).
    virtual std::vector<GstElement*> MakeSource() const = 0;
};

// Makes sure GStreamer is set up; false (with the reason) when it cannot be.
bool InitGStreamer(std::string& error);

// The cameras in the order the system lists them; only those with a name.
std::vector<std::unique_ptr<CameraDevice>> FindCameras();

}  // namespace vt
