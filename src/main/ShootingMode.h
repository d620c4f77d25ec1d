#pragma once
// The pieces of shooting with the camera that need no window: the shot file's name, the overlay's
// opacity for a frame translucency, reading a shot, and the countdown before it.

#include <ctime>
#include <functional>
#include <string>

#include "imaging/Picture.h"

namespace vt {

inline constexpr const char* kNoCameraQuestion = "Can't find camera device!Insert or Re-detect?";
// The question's check box, and the value that remembers it was ticked ("1").
inline constexpr const char* kNoCameraDontAsk = "Don't ask again";
inline constexpr const char* kNoCameraDontAskValue = "NoCameraDontAsk";
inline constexpr const char* kNoCameraMessage = "No camera device!";
inline constexpr const char* kNotShootingMessage = "Please select shooting mode if you want to shot!";
inline constexpr const char* kCountdownFormat = "remain %d seconds";
inline constexpr const char* kShotMissingMessage = "The camera gave no picture, the shot was not taken!";
inline constexpr const char* kCameraLostMessage = "The camera stopped working: ";
// How long a shot may take to reach its file.
inline constexpr int kShotFileWaitMs = 2000;

// folder (ending with '/') + "cap_" + local time as "%y%m%d%H%M%S" + ".bmp".
std::string ShotFileName(const std::string& folder, std::time_t when);

// The overlay's alpha in tenths for a frame translucency 0..255.
inline int OverlayAlphaFor(int translucency) { return translucency * 10 / 255; }

// Reads a shot file as a bitmap and brings it to the framed picture's 320 × 240.
bool ReadShot(const std::string& path, Picture& shot);

// Counts down seconds, showing each whole second left (seconds, seconds - 1, .., 0) through show,
// while the window's events go on being handled. No wait at 0 or below.
void RunCountdown(int seconds, const std::function<void(int)>& show);

// Waits, without handling events, until the file exists; false after timeoutMs.
bool WaitForFile(const std::string& path, int timeoutMs);

}  // namespace vt
