#pragma once
// What the two metafile renderers share: the screen resolution pictures are sized at, and the
// largest side a drawing is given.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"

namespace vt::codecs::metafile {

constexpr double kScreenDpi = 96.0;
// Metafiles have no pixel size of their own; a drawing for a poster must not become a huge picture.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzzers draw smaller (and spend a smaller work budget, emf.cpp): the records are read and
// scaled the same way, while filling poster-sized pictures for every input slowed the search to
// about a hundred inputs a second.
constexpr double kMaxSide = 128.0;
#else
constexpr double kMaxSide = 4096.0;
#endif

inline void FitSize(double& w, double& h) {
    double scale = std::max(w, h) > kMaxSide ? kMaxSide / std::max(w, h) : 1.0;
    w = std::max(1.0, std::round(w * scale));
    h = std::max(1.0, std::round(h * scale));
}

// Enhanced metafiles, drawn by our own renderer (emf.cpp).
bool RenderEmf(Bytes data, Picture& out, std::string& error);

}  // namespace vt::codecs::metafile
