#include "app/FileUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/PosixFile.h"

namespace vt {

bool EnsureFolder(std::string path) {
    if (path.empty()) return true;
    if (path.back() != '/') path += '/';
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return true;
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string level = path.substr(0, pos);
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) break;
    }
    return true;
}

void ListFolderFiles(const std::string& folder, std::vector<std::string>& list) {
    list.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    prefix += '/';
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string full = prefix + name;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            isFolder = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isFolder) list.push_back(std::move(full));
    }
    ::closedir(dir);
}

std::string GetPathPart(const std::string& path, PathPart which) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string nameExt = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = nameExt.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == 0) dot = std::string::npos;
    std::string name = dot == std::string::npos ? nameExt : nameExt.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : nameExt.substr(dot);
    switch (which) {
        case PathPart::Drive:
            return {};
        case PathPart::Folder:
            return folder;
        case PathPart::Name:
            return name;
        case PathPart::Extension:
            return ext;
        case PathPart::DriveAndFolder:
            return folder;
        case PathPart::NameAndExtension:
            return nameExt;
    }
    return {};
}

std::string GetExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    struct stat st {};
    UniqueFd fd = OpenRegularFile(path, &st);
    if (!fd) return false;
    // Read on past the measured size: a file that grows meanwhile is read whole.
    // One byte more than measured, so the read that finds the end needs no second buffer.
    content.reserve(size_t(st.st_size) + 1);
    if (!ReadToEnd(fd.get(), content)) {
        content.clear();
        return false;
    }
    return true;
}

namespace {

// Linux shows the mask in /proc without changing it; elsewhere it can only be read by setting it,
// which is safe only before any other thread runs (the mains ask first thing).
mode_t ReadUmask() {
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &mask) == 1;
        std::fclose(f);
        if (found) return mode_t(mask & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

mode_t ProcessUmask() {
    static const mode_t mask = ReadUmask();
    return mask;
}

mode_t NewFileMode() { return 0666 & ~ProcessUmask(); }

bool WriteFileAtomically(const std::string& path, std::string_view content) {
    // Write where a link points, so a linked settings file stays linked.
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && ::realpath(path.c_str(), resolved))
        target = resolved;

    std::string temp = target + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return false;
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? mode_t(st.st_mode & 07777) : NewFileMode();
    bool ok = ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), content.data(), content.size());
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int reason = errno;  // the failed step's, not the clean-up's
        ::unlink(temp.c_str());
        errno = reason;
    }
    return ok;
}

}  // namespace vt
