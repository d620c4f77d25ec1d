#pragma once
// What the print-photo window is opened on: the picture as its caller shows it and, where the
// caller can make it again from its original files, the way to make it at another size.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/Picture.h"

namespace vt {

// Shared by the window and the worker that renders: the worker counts its steps, the window asks
// it to stop.
struct RenderProgress {
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0}, total{0};
};

struct SizedPicture {
    Picture picture;
    // One line for each part printed at less than the resolution asked ("Slot 3 prints at 112 dpi:
    // its photo "beach.jpg" is gone").
    std::vector<std::string> warnings;
    bool cancelled = false;
};

// The picture at width × height for printing at dpi; run on a worker thread.
using RenderAtSize =
    std::function<SizedPicture(uint32_t width, uint32_t height, int dpi, RenderProgress& progress)>;

struct PrintSource {
    DeviceBitmap picture;
    // Empty when nothing better is known than the picture itself, which is then resampled.
    RenderAtSize render;
};

// The picture itself resampled to width × height, named in a warning when that enlarges it more
// than 1.5 times.
SizedPicture ResampleForPrint(const Picture& picture, uint32_t width, uint32_t height, int dpi);

}  // namespace vt
