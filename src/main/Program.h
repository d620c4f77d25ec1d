#pragma once
// The program from start to end: start-up, the main window, the message loop and shutdown.

namespace vt {

struct ProgramOptions {
    // Ends the program once the main window has been painted for the first time (start-up timing).
    bool quitAfterFirstPaint = false;
};

int RunVarnTessaly(int argc, char** argv, const ProgramOptions& options = {});

}  // namespace vt
