// Benchmarks measure pictures with the allocator set up as the programs set it up.

#include "imaging/Picture.h"

namespace {
const bool kTuned = [] {
    vt::TunePictureMemory();
    return true;
}();
}  // namespace
