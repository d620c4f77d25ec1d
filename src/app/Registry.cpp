#include "app/Registry.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "app/Platform.h"
#include "base/PosixFile.h"
#include "base/Text.h"

namespace vt {

namespace {

std::string Section(RegistryRoot root, const std::string& key) {
    return (root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CLASSES_ROOT\\") + key;
}

// The default value is stored under "@", as in exported registry files.
std::string EntryName(const std::string& valueName) { return valueName.empty() ? "@" : valueName; }

// Values are kept in quotes (so leading and trailing blanks and quotes survive) with backslash,
// carriage return and line feed escaped (so a value cannot add lines to the store).
std::string Escape(const std::string& v) {
    std::string out = "\"";
    for (char c : v) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

std::string Unescape(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Every change is read, made and written under an exclusive lock on the store's folder, so two
// programs started together each keep what the other wrote. (The store file itself is replaced
// by every write and cannot carry the lock.)
class StoreLock {
public:
    explicit StoreLock(const std::string& folder) : fd_(OpenFile(folder, O_RDONLY | O_DIRECTORY)) {
        while (fd_ && ::flock(fd_.get(), LOCK_EX) != 0)
            if (errno != EINTR) fd_.reset();
    }
    explicit operator bool() const { return bool(fd_); }

private:
    UniqueFd fd_;  // closing it lets the lock go
};

// The folder of the store file, "./" for a bare name.
std::string StoreFolder(const std::string& file) {
    std::string folder = GetPathPart(file, PathPart::Folder);
    return folder.empty() ? "./" : folder;
}

}  // namespace

RegistryStore& RegistryStore::User() {
    static RegistryStore store(UserConfigHome() + "varn-tessaly/registry.ini");
    return store;
}

bool RegistryStore::Read(RegistryRoot root, const std::string& key, const std::string& valueName,
                         std::string& value) const {
    auto v = IniFileGet(file_, Section(root, key), EntryName(valueName));
    if (!v) return false;
    value = Unescape(*v);
    return true;
}

bool RegistryStore::Write(RegistryRoot root, const std::string& key, const std::string& valueName,
                          const std::string& value) {
    if (key.empty()) return false;
    // The same value again changes nothing, so it costs no rewrite of the store.
    std::string current;
    if (Read(root, key, valueName, current) && current == value) return true;
    const std::string folder = StoreFolder(file_);
    EnsureFolder(folder);
    StoreLock lock(folder);
    return IniFileSet(file_, Section(root, key), EntryName(valueName), Escape(value));
}

bool RegistryStore::ReplaceIf(RegistryRoot root, const std::string& key, const std::string& valueName,
                              const std::string& expected, const std::string& replacement) {
    if (key.empty()) return false;
    const std::string folder = StoreFolder(file_);
    EnsureFolder(folder);
    StoreLock lock(folder);
    // Without the lock another program could read the same old value: better not to claim it.
    if (!lock) return false;
    std::string current;
    if (!Read(root, key, valueName, current) || Trim(current) != Trim(expected)) return false;
    return IniFileSet(file_, Section(root, key), EntryName(valueName), Escape(replacement));
}

bool ReadRegistryString(RegistryRoot root, const std::string& key, const std::string& valueName,
                        std::string& value) {
    std::string v;
    if (!RegistryStore::User().Read(root, key, valueName, v)) return false;
    if (v.size() > 259) v.resize(259);
    value = std::move(v);
    return true;
}

bool WriteRegistryString(const std::string& key, RegistryRoot root, const std::string& valueName,
                         const std::string& value) {
    return RegistryStore::User().Write(root, key, valueName, value);
}

}  // namespace vt
