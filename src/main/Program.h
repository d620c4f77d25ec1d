#pragma once
// The program from start to end: start-up, the main window, the message loop and shutdown.

#include <functional>

namespace vt {

struct ProgramOptions {
    // Called once the main window has been painted for the first time (start-up timing).
    std::function<void()> onFirstPaint;
};

int RunVarnTessaly(int argc, char** argv, const ProgramOptions& options = {});

}  // namespace vt
