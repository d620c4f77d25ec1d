#pragma once
// Reading a whole picture file into memory. The bytes are copied, not mapped: a file that another
// program shortens while we read it (a camera card pulled, a sync tool rewriting it) gives a
// shorter buffer, which the readers treat as a damaged file, instead of a SIGBUS.

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// Called once the file is open and its size known, before its bytes are read; for tests that
// change the file at that moment.
using AfterOpenHook = void (*)(void* user);

// Reads the regular file at path. On failure error holds the picture model's message.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                   AfterOpenHook afterOpen = nullptr, void* user = nullptr);

}  // namespace vt
