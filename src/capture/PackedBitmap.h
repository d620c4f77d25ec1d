#pragma once
// A packed bitmap (info header, colour table, pixels in one block, as a video renderer hands out
// its current image) and the bitmap file made of it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/Picture.h"

namespace vt {

// A 24-bit picture as a packed bitmap with a 40-byte header and no colour table.
std::vector<uint8_t> PackBitmap(const Picture& picture);

// The 14-byte file header and the packed bitmap: the pixels start after the header and
// 4 × n colour entries, n being the colours used or, when that is 0 at 8 bits or fewer,
// 2^bits. A block too short for what its header says gives no file. Written whole or not at all.
bool WritePackedBitmapFile(const std::string& path, std::span<const uint8_t> packed);

}  // namespace vt
