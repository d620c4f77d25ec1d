#pragma once
// What the two metafile renderers share: little-endian fields, the screen resolution pictures are
// sized at, and the largest side a drawing is given.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "imaging/codecs/Codecs.h"

namespace vt::codecs::metafile {

constexpr double kScreenDpi = 96.0;
// Metafiles have no pixel size of their own; a drawing for a poster must not become a huge picture.
constexpr double kMaxSide = 4096.0;

inline uint16_t Le16(Bytes d, size_t at) { return uint16_t(d[at] | d[at + 1] << 8); }
inline int16_t LeI16(Bytes d, size_t at) { return int16_t(Le16(d, at)); }
inline uint32_t Le32(Bytes d, size_t at) { return uint32_t(Le16(d, at)) | uint32_t(Le16(d, at + 2)) << 16; }

inline void FitSize(double& w, double& h) {
    double scale = std::max(w, h) > kMaxSide ? kMaxSide / std::max(w, h) : 1.0;
    w = std::max(1.0, std::round(w * scale));
    h = std::max(1.0, std::round(h * scale));
}

// Enhanced metafiles, drawn by our own renderer (emf.cpp).
bool RenderEmf(Bytes data, Picture& out, std::string& error);

}  // namespace vt::codecs::metafile
