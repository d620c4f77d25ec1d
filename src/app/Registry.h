#pragma once
// The program's registry: text values under a root and a key path ("Software\Varn Tessaly\Setting"),
// kept in one small file in the user's configuration folder. Keys and value names are matched
// without regard to case; the unnamed (default) value has the empty name.

#include <string>

namespace vt {

enum class RegistryRoot { LocalMachine, ClassesRoot };

class RegistryStore {
public:
    explicit RegistryStore(std::string file) : file_(std::move(file)) {}
    // The store of this user: $XDG_CONFIG_HOME/varn-tessaly/registry.ini.
    static RegistryStore& User();

    bool Read(RegistryRoot root, const std::string& key, const std::string& valueName,
              std::string& value) const;
    bool Write(RegistryRoot root, const std::string& key, const std::string& valueName,
               const std::string& value);
    // Sets the value to replacement only when it now reads expected (blanks around it ignored),
    // in one step no other process writing the store comes between: of two programs that try at
    // once, one gets true.
    bool ReplaceIf(RegistryRoot root, const std::string& key, const std::string& valueName,
                   const std::string& expected, const std::string& replacement);
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

// Reads at most 259 characters; true only when the value was there.
bool ReadRegistryString(RegistryRoot root, const std::string& key, const std::string& valueName,
                        std::string& value);
// Creates the key when needed; false when the store cannot be written.
bool WriteRegistryString(const std::string& key, RegistryRoot root, const std::string& valueName,
                         const std::string& value);

}  // namespace vt
