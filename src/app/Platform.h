#pragma once
// Where the program's files live on this system.

#include <string>

namespace vt {

// The folders the settings store works with; every path ends with '/'.
struct PlatformFolders {
    std::string program;  // the executable's folder
    std::string data;     // where the settings file and the default library go: program, or the
                          // user's data folder when the program folder is not writable
    std::string config;   // the user's configuration folder for this program
    std::string temp;     // private to this user and process (mode 0700)

    // From the running executable and XDG_CONFIG_HOME, XDG_DATA_HOME, TMPDIR and HOME.
    static PlatformFolders FromEnvironment();
};

std::string ExecutablePath();
// The executable's folder, with a trailing '/'.
std::string ProgramFolder();
// $XDG_CONFIG_HOME (or ~/.config) and $XDG_DATA_HOME (or ~/.local/share), with a trailing '/'.
std::string UserConfigHome();
std::string UserDataHome();
// $XDG_CACHE_HOME (or ~/.cache), with a trailing '/'.
std::string UserCacheHome();
bool IsWritableFolder(const std::string& folder);

// A folder of this process under $TMPDIR (or /tmp) that only this user can enter, made on first
// use with an unpredictable name and removed with everything in it when the process ends.
std::string PrivateTempFolder();
// Removes the private temporary folder now (also done at normal exit).
void RemovePrivateTempFolder();

}  // namespace vt
