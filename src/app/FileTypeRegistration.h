#pragma once
// Makes project files open with this program: the association values in the program's registry
// and, for the desktop, a MIME type for "*.varnPrj" and a desktop entry that opens it.

#include <string>

#include "app/Registry.h"

namespace vt {

// The extension of project files, without its dot; compared without regard to case everywhere.
inline constexpr const char* kProjectExtension = "varnPrj";
inline constexpr const char* kProjectTypeName = "**";
inline constexpr const char* kProjectMimeType = "application/x-varn-tessaly-project";

struct FileTypeRegistration {
    std::string executable;  // full path of the program
    std::string dataHome;    // $XDG_DATA_HOME, ends with '/'
    std::string configHome;  // $XDG_CONFIG_HOME, ends with '/'
};

// The desktop entry's Exec value for an executable path, quoted by the desktop-entry rules.
std::string DesktopExecLine(const std::string& executable);

// Writes the five association values and the desktop files; idempotent, never reports an error.
// Returns true when a desktop file changed (the desktop databases were then refreshed).
bool RegisterProjectFileType(const FileTypeRegistration& where, RegistryStore& registry);

}  // namespace vt
