#pragma once
// Project files: the settings file and three bitmaps per used slot, packed one after another,
// each behind its 32-bit little-endian length.

#include <string>
#include <vector>

#include "app/Settings.h"
#include "canvas/Composition.h"

namespace vt {

inline constexpr const char* kFreeAssemblySaveMessage = "Can't save project under free assemble mode!";
// The folder inside the private temporary folder that an opened project is unpacked into.
inline constexpr const char* kOpenWorkFolder = "VarnTessaly/";
// A project holds the settings file and at most 16 slots of three pictures.
inline constexpr size_t kMaxProjectEntries = 1 + 3 * 16;

// A slot bitmap file: 32 bits per pixel, bottom-up rows, the fourth byte of each pixel zero.
std::vector<uint8_t> SlotBitmapFile(const Picture& picture);

// Writes the files one after another into the project. The project appears (or replaces an old
// one) only when every file was packed; an empty list writes nothing and succeeds.
bool PackFiles(const std::vector<std::string>& files, const std::string& projectPath);

// Unpacks the project into workFolder: "Varn_Tessaly.ini", then 0.bmp, 1.bmp, ...
// Fills projectFiles with the files written; leaves it unchanged when the project cannot be read.
// An entry that runs past the end of the project ends the unpacking and is not kept.
void UnpackProject(const std::string& projectPath, const std::string& workFolder,
                   std::vector<std::string>& projectFiles);

// Saves the slots of a template as a project, the slot pictures packed straight from memory. False
// with a message for the user on failure.
bool SaveProject(const Composition& composition, const std::string& settingsFile,
                 const std::string& projectPath, std::string& message);

// The slot numbers of "AssembleUsed" ("0,1,3,").
std::vector<int> ParseUsedSlots(const std::string& text);

// The settings and slots at every show of the main window: from the project when projectPath is
// set (unpacked into openWorkFolder), else from the program's own settings file and template 0.
// homeFolder replaces an empty "PathCurrent" without a project.
void LoadSettingsOrProject(const std::string& projectPath, const std::string& openWorkFolder,
                           std::vector<std::string>& projectFiles, AppSettings& settings,
                           Composition& composition, const std::string& homeFolder);

}  // namespace vt
