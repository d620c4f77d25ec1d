/*
 * Fills the settings record at startup and gives typed access to profile files.
 * LoadStartupSettings copies the folders first, then takes the registry values, and last calls
 * LoadLibrarySettings, which needs the settings file name and data folder already set. Missing
 * registry values and library folders are written back with their defaults, so loading can also
 * change what is stored. The profile helpers all turn an empty file name into the application
 * profile.
 */
#include "app/Settings.h"

#include "app/FileUtil.h"
#include "app/IniFile.h"

namespace vt {

AppSettings& Settings() {
    static AppSettings settings;
    return settings;
}

std::string ApplicationProfilePath() { return UserConfigHome() + "varn-tessaly/varn-tessaly.ini"; }

namespace {

// The result refers either to file or to scratch, so both must outlive its use; callers keep
// scratch as a local of their own.
const std::string& ProfileOr(const std::string& file, std::string& scratch) {
    if (!file.empty()) return file;
    scratch = ApplicationProfilePath();
    return scratch;
}

// Reads one registry value; when it is missing the default is used and written back.
std::string RegistryValueOrDefault(RegistryStore& registry, const char* name, const char* fallback) {
    std::string value;
    if (registry.Read(RegistryRoot::LocalMachine, kRegistryKey, name, value)) {
        if (value.size() > 259) value.resize(259);
        return value;
    }
    // The result of the write is ignored: with a store that cannot be written, the caller still
    // gets the default.
    registry.Write(RegistryRoot::LocalMachine, kRegistryKey, name, fallback);
    return fallback;
}

}  // namespace

std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          int size) {
    std::string scratch;
    auto value = IniFileGet(ProfileOr(file, scratch), section, key);
    if (!value) return {};
    // size counts a terminating null as the old buffers did, so 260 keeps at most 259 bytes. Zero
    // or a negative size sets no limit.
    if (size > 0 && value->size() > size_t(size - 1)) value->resize(size_t(size - 1));
    return *value;
}

int ReadIniInt(const std::string& file, const std::string& section, const std::string& key, int fallback) {
    std::string scratch;
    auto value = IniFileGet(ProfileOr(file, scratch), section, key);
    // The fallback stands in only for a missing key: a stored "x" reads as 0, whatever the
    // fallback.
    return value ? ParseLeadingInt(*value) : fallback;
}

bool WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value) {
    std::string scratch;
    return IniFileSet(ProfileOr(file, scratch), section, key, value);
}

bool WriteIniInt(const std::string& file, const std::string& section, const std::string& key, int value) {
    return WriteIniString(file, section, key, std::to_string(value));
}

std::string DefaultLibraryFolder(const AppSettings& settings, const char* kind) {
    return settings.dataFolder + "Picture Library/" + kind;
}

void LoadStartupSettings(AppSettings& settings, const PlatformFolders& folders, RegistryStore& registry) {
    // Starts from a fresh record, so nothing from an earlier load remains.
    settings = AppSettings{};
    settings.appFolder = folders.program;
    settings.dataFolder = folders.data;
    settings.tempFolder = folders.temp;
    settings.settingsFile = folders.data + kSettingsFileName;
    // Has to come before LoadLibrarySettings, which may write default folders to the settings file
    // in here.
    if (folders.data != folders.program) EnsureFolder(folders.data);

    settings.home = RegistryValueOrDefault(registry, "Home", kDefaultHome);
    settings.version = RegistryValueOrDefault(registry, "Versions", kDefaultVersion);
    settings.help = RegistryValueOrDefault(registry, "Help", kDefaultHelp);
    settings.support = RegistryValueOrDefault(registry, "Support", kDefaultSupport);
    settings.updateCheck = RegistryValueOrDefault(registry, "UpdateCheck", kDefaultUpdateCheck);
    settings.download = RegistryValueOrDefault(registry, "Download", kDefaultDownload);
    std::string firstRun;
    // Only the presence of the value counts; one that exists is left as it is.
    if (!registry.Read(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", firstRun))
        registry.Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "0");

    LoadLibrarySettings(settings);
}

void LoadLibrarySettings(AppSettings& settings) {
    const std::string& file = settings.settingsFile;
    settings.captureDelay = ReadIniInt(file, kSettingSection, "Capture_delay");
    settings.currentPath = ReadIniString(file, kSettingSection, "PathCurrent", kMaxPathValue);

    for (const LibraryFolderKey& e : kLibraryFolderKeys) {
        std::string value = ReadIniString(file, kSettingSection, e.key, kMaxPathValue);
        // A missing key and an empty value both arrive here as an empty string and get the
        // default. With data folder /opt/vt/, the key "BackGround" becomes /opt/vt/Picture
        // Library/Background.
        if (value.empty()) {
            value = DefaultLibraryFolder(settings, e.kind);
            WriteIniString(file, kSettingSection, e.key, value);
        }
        settings.*e.field = value;
        settings.*e.own = value;
    }
    settings.frameAutoNext = ReadIniInt(file, kSettingSection, "Frame_AutoNext");
    settings.frameTranslucency =
        ReadIniInt(file, kSettingSection, "Frame_translucency_value", kDefaultFrameTranslucency);
}

bool SetLibraryFolder(AppSettings& settings, const LibraryFolderKey& key, const std::string& folder) {
    // The file is written before the record changes, so a failed write leaves both folder fields
    // as they were.
    if (folder.empty() || !WriteIniString(settings.settingsFile, kSettingSection, key.key, folder))
        return false;
    settings.*key.field = folder;
    settings.*key.own = folder;
    return true;
}

}  // namespace vt
