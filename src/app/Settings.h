#pragma once
// The program's settings: the settings file "Varn_Tessaly.ini", the registry values and the
// application profile, and the one record that holds them while the program runs.

#include <string>

#include "app/Platform.h"
#include "app/Registry.h"

namespace vt {

inline constexpr const char* kSettingsFileName = "Varn_Tessaly.ini";
inline constexpr const char* kSettingSection = "Setting";
inline constexpr const char* kRegistryKey = "Software\\Varn Tessaly\\Setting";
inline constexpr const char* kDefaultVersion = "4.3.2";
inline constexpr const char* kDefaultHome = "https://www.varn-tessaly.org/";
// The help book in the program folder; the registry value may name any page or web address.
inline constexpr const char* kDefaultHelp = "Help/index.html";
inline constexpr const char* kDefaultSupport = "mailto:support@varn-tessaly.org";
// The update description (";"-separated key=value entries) and the page that offers the download.
// No description is read until someone names its address: the program asks no server unasked.
inline constexpr const char* kDefaultUpdateCheck = "";
inline constexpr const char* kDefaultDownload = "https://www.varn-tessaly.org/download/";
// Linux paths can be far longer than the 259 characters of the old format.
inline constexpr int kMaxPathValue = 4096;
inline constexpr int kDefaultFrameTranslucency = 255;

struct AppSettings {
    std::string appFolder;     // the executable's folder, ends with '/'
    std::string dataFolder;    // holds the settings file and the default library, ends with '/'
    std::string tempFolder;    // private temporary folder, ends with '/'
    std::string settingsFile;  // dataFolder + "Varn_Tessaly.ini"
    std::string home, help, support, version;
    std::string updateCheck, download;
    int captureDelay = 0;
    std::string currentPath;
    // The library folders the lists are read from.
    std::string frameFolder, photoFolder, backgroundFolder, expressionFolder;
    // The same four as the program's own settings file names them. Imports are written only here:
    // an opened project may have the lists read from its folders, when the user agrees, but never
    // decides where the program writes.
    std::string ownFrameFolder, ownPhotoFolder, ownBackgroundFolder, ownExpressionFolder;
    std::string maskFolder, baseMapFolder;
    std::string savePath;
    int printWidth = 364, printHeight = 274;
    int frameAutoNext = 0;
    // Frames are laid fully opaque until the user moves the slider: the preview shows them so.
    int frameTranslucency = kDefaultFrameTranslucency;
};

// The process-wide record, filled by LoadStartupSettings before the main window exists.
AppSettings& Settings();

// Profile-file access. An empty file name means the application profile.
std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          int size = 260);
int ReadIniInt(const std::string& file, const std::string& section, const std::string& key, int fallback = 0);
bool WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
bool WriteIniInt(const std::string& file, const std::string& section, const std::string& key, int value);

// The application profile: $XDG_CONFIG_HOME/varn-tessaly/varn-tessaly.ini.
std::string ApplicationProfilePath();

// The default folder of one library kind ("Frame", "Photo", "Background", "Expression").
std::string DefaultLibraryFolder(const AppSettings& settings, const char* kind);

// The library folders as the settings file names them: its key, the library kind, the folder
// listed and the program's own.
struct LibraryFolderKey {
    const char* key;
    const char* kind;
    std::string AppSettings::*field;
    std::string AppSettings::*own;
};
inline constexpr LibraryFolderKey kLibraryFolderKeys[] = {
    {"Frame", "Frame", &AppSettings::frameFolder, &AppSettings::ownFrameFolder},
    {"Photo", "Photo", &AppSettings::photoFolder, &AppSettings::ownPhotoFolder},
    {"BackGround", "Background", &AppSettings::backgroundFolder, &AppSettings::ownBackgroundFolder},
    {"Expression", "Expression", &AppSettings::expressionFolder, &AppSettings::ownExpressionFolder},
};

void LoadStartupSettings(AppSettings& settings, const PlatformFolders& folders, RegistryStore& registry);
void LoadLibrarySettings(AppSettings& settings);
// A library folder chosen by the user: it becomes the kind's folder for the lists and for imports,
// and is written to the settings file at once. False, nothing changed, when it could not be
// written (an empty name is refused too: no folder is no library).
bool SetLibraryFolder(AppSettings& settings, const LibraryFolderKey& key, const std::string& folder);

}  // namespace vt
