#include "app/Registry.h"

#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "app/Platform.h"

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
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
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
    EnsureFolder(GetPathPart(file_, PathPart::Folder));
    return IniFileSet(file_, Section(root, key), EntryName(valueName), Escape(value));
}

bool ReadRegistryString(RegistryRoot root, const std::string& key, const std::string& valueName, std::string& value) {
    std::string v;
    if (!RegistryStore::User().Read(root, key, valueName, v)) return false;
    if (v.size() > 259) v.resize(259);
    value = std::move(v);
    return true;
}

bool WriteRegistryString(const std::string& key, RegistryRoot root, const std::string& valueName, const std::string& value) {
    return RegistryStore::User().Write(root, key, valueName, value);
}

}  // namespace vt
