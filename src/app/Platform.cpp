/*
 * Works out the folders the program uses from environment variables and the running executable.
 * FromEnvironment gathers them into one record, choosing the program folder for data when it is
 * writable and a folder under the user's data home otherwise. The temporary folder is the one
 * piece of shared state: it is made on first request, remembered under a mutex and removed at
 * normal exit.
 */
#include "app/Platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "app/FileUtil.h"
#include "base/PosixFile.h"

namespace vt {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

// An unset, empty or relative variable gives the folder under home: HOME=/home/u with ".cache"
// becomes /home/u/.cache/.
std::string EnvFolder(const char* name, const char* fallbackUnderHome) {
    const char* v = std::getenv(name);
    // The XDG rules ignore relative paths.
    if (v && *v == '/') return WithSlash(v);
    return WithSlash(WithSlash(HomeFolder()) + fallbackUnderHome);
}

std::mutex gTempMutex;
std::string gTempFolder;

}  // namespace

std::string ExecutablePath() {
    std::vector<char> buf(4096);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    // readlink adds no terminating null, so the length has to come from n.
    return std::string(buf.data(), size_t(n));
}

std::string ProgramFolder() {
    std::string exe = ExecutablePath();
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string UserConfigHome() { return EnvFolder("XDG_CONFIG_HOME", ".config"); }
std::string UserDataHome() { return EnvFolder("XDG_DATA_HOME", ".local/share"); }
std::string UserCacheHome() { return EnvFolder("XDG_CACHE_HOME", ".cache"); }

bool IsWritableFolder(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

std::string PrivateTempFolder() {
    std::lock_guard<std::mutex> lock(gTempMutex);
    if (!gTempFolder.empty()) return gTempFolder;
    const char* base = std::getenv("TMPDIR");
    std::string root = base && *base == '/' ? WithSlash(base) : std::string("/tmp/");
    EnsureFolder(root);
    std::string pattern = root + "varn-tessaly-XXXXXX";
    // mkdtemp makes the folder with mode 0700 and a name nobody can guess in advance.
    if (::mkdtemp(pattern.data())) {
        gTempFolder = WithSlash(pattern);
        std::atexit(RemovePrivateTempFolder);
    }
    // Still empty when mkdtemp failed, so the next call tries again.
    return gTempFolder;
}

void RemovePrivateTempFolder() {
    std::lock_guard<std::mutex> lock(gTempMutex);
    if (gTempFolder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(gTempFolder, ec);
    // With the name cleared, a second removal does nothing and a later PrivateTempFolder makes a
    // new folder.
    gTempFolder.clear();
}

PlatformFolders PlatformFolders::FromEnvironment() {
    PlatformFolders f;
    f.program = ProgramFolder();
    f.config = UserConfigHome() + "varn-tessaly/";
    f.data = IsWritableFolder(f.program) ? f.program : UserDataHome() + "varn-tessaly/";
    f.temp = PrivateTempFolder();
    return f;
}

}  // namespace vt
