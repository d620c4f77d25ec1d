/*
 * Prepares the program before its main window opens: collects the user's folders, registers the
 * project file type, takes the project's path from the command line and loads the settings.
 * FromSystem reads the real environment, while InitInstance works only on the paths and registry
 * it is handed. The results stay in the one object App() returns until ExitInstance removes the
 * temporary folder.
 */
#include "app/ZembraApp.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "app/FileTypeRegistration.h"
#include "app/IniFile.h"

namespace vt {

CZembraApp& App() {
    static CZembraApp app;
    return app;
}

CZembraApp::Environment CZembraApp::Environment::FromSystem() {
    Environment env;
    env.folders = PlatformFolders::FromEnvironment();
    env.executable = ExecutablePath();
    env.dataHome = UserDataHome();
    env.configHome = UserConfigHome();
    env.profileFile = ApplicationProfilePath();
    return env;
}

namespace {

std::string Absolute(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    char cwd[PATH_MAX];
    // When the working directory cannot be read, the path stays relative.
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

}  // namespace

void CZembraApp::InitInstance(const std::vector<std::string>& arguments, const Environment& env,
                              RegistryStore& registry) {
    RegisterProjectFileType({env.executable, env.dataHome, env.configHome}, registry);

    projectPath.clear();
    projectFiles.clear();
    for (const std::string& a : arguments) {
        // The first argument with any text is the project; those after it are ignored.
        if (a.empty()) continue;
        projectPath = Absolute(a);
        break;
    }

    AppSettings& settings = Settings();
    LoadStartupSettings(settings, env.folders, registry);
    title = std::string(kProductName) + " Version " + settings.version;
    textInfo = TextInfoFromProfile(env.profileFile);

    settingsMessages.clear();
    for (const std::string& file : {settings.settingsFile, env.profileFile, registry.file()})
        if (IniFileTooLarge(file)) settingsMessages.push_back(IniTooLargeMessage(file));
}

int CZembraApp::ExitInstance() {
    RemovePrivateTempFolder();
    return 0;
}

}  // namespace vt
