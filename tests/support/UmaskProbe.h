#pragma once
// Counts the calls to umask() made anywhere in the test executable that includes this header (in
// exactly one file): the program must never change the process's mask, not even for a moment.

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>

namespace vt::test {
inline std::atomic<int> umaskCalls{0};
}  // namespace vt::test

extern "C" mode_t umask(mode_t mask) {
    vt::test::umaskCalls.fetch_add(1);
    using Fn = mode_t (*)(mode_t);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "umask"));
    return real(mask);
}
