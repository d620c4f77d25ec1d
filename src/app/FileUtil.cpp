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
    MakeFolders(std::move(path), 0777);
    return true;
}

bool MakeFolders(std::string path, mode_t mode) {
    if (path.empty()) return true;
    if (path.back() != '/') path += '/';
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return true;
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string level = path.substr(0, pos);
        if (::mkdir(level.c_str(), mode) != 0 && errno != EEXIST) return false;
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

namespace {

constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kLinkToNothing = "a symbolic link to a missing file";

// Where a write of path lands: path itself, or the file a symbolic link leads to. False, with
// errno and why set, for anything that must not be replaced by a regular file.
bool ResolveWriteTarget(const std::string& path, std::string& target, struct stat& st, bool& exists,
                        const char*& why) {
    target = path;
    exists = false;
    why = nullptr;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) != 0) return errno == ENOENT;
    if (S_ISLNK(lst.st_mode)) {
        // The link stays where it is; its target is the file written. One that leads nowhere is
        // not followed: that would make a file wherever the link happens to point.
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) {
            if (errno == ENOENT) why = kLinkToNothing;
            return false;
        }
        target = resolved;
        if (::stat(target.c_str(), &lst) != 0) return false;
    }
    st = lst;
    exists = true;
    if (S_ISREG(st.st_mode)) return true;
    // Replacing a FIFO or a device node (a link to /dev/null, say) with a file breaks whatever
    // uses it; writing into one could block or reach a device.
    why = kNotRegular;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
}

bool Fail(std::string* error, const char* why) {
    const int reason = errno;
    if (error) *error = why ? why : std::strerror(reason);
    errno = reason;
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::function<bool(int fd)>& fill,
                         std::string* error) {
    std::string target;
    struct stat st {};
    bool exists = false;
    const char* why = nullptr;
    if (!ResolveWriteTarget(path, target, st, exists, why)) return Fail(error, why);

    std::string temp = target + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return Fail(error, nullptr);
    const mode_t mode = exists ? mode_t(st.st_mode & 07777) : NewFileMode();
    // A file of another owner (written by root, say) stays theirs where the system allows it.
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd.get(), st.st_uid, st.st_gid) != 0) {
        // Not allowed: the file becomes this user's, as any editor's save would make it.
    }
    bool ok = ::fchmod(fd.get(), mode) == 0 && fill && fill(fd.get());
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    // Something else may have taken the name meanwhile; a FIFO or device there is still left alone.
    struct stat now {};
    if (ok && ::lstat(target.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        why = kNotRegular;
        errno = S_ISDIR(now.st_mode) ? EISDIR : EINVAL;
        ok = false;
    }
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int reason = errno;  // the failed step's, not the clean-up's
        ::unlink(temp.c_str());
        errno = reason;
        return Fail(error, why);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view content, std::string* error) {
    return WriteFileAtomically(
        path, [content](int fd) { return WriteAll(fd, content.data(), content.size()); }, error);
}

bool CopyToNewFile(const std::string& from, const std::string& to, bool* taken) {
    if (taken) *taken = false;
    UniqueFd in = OpenRegularFile(from);
    if (!in) return false;
    UniqueFd out = OpenFile(to, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (!out) {
        if (taken) *taken = errno == EEXIST;
        return false;
    }
    const bool ok = CopyToEnd(in.get(), out.get()) && out.Close();
    if (!ok) {
        const int reason = errno;  // the copy's, not the clean-up's
        ::unlink(to.c_str());
        errno = reason;
    }
    return ok;
}

std::string NumberedName(const std::string& path, int n) {
    if (n <= 1) return path;
    return GetPathPart(path, PathPart::DriveAndFolder) + GetPathPart(path, PathPart::Name) + " (" +
           std::to_string(n) + ")" + GetPathPart(path, PathPart::Extension);
}

}  // namespace vt
