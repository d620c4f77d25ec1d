#include "base/SharedLibrary.h"

#include <dlfcn.h>

namespace vt {

SharedLibrary::SharedLibrary(const char* fileName) : name_(fileName) {
    // Bound now and kept to itself: a missing function shows here, and nothing it defines can
    // stand in for another library's symbols.
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ =
            "The library " + name_ + " could not be loaded" + (why ? std::string(": ") + why : std::string());
    }
}

// Left open on purpose: threads may still be inside it while the process ends, and a library such
// as CUPS keeps process-wide state that does not survive being unloaded.
SharedLibrary::~SharedLibrary() = default;

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    void* symbol = ::dlsym(handle_, name);
    if (!symbol && error_.empty()) error_ = "The library " + name_ + " has no function " + name + ".";
    return symbol;
}

}  // namespace vt
