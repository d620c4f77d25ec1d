#pragma once
// What the readers over the newer formats' libraries share: their libraries hand over pixels as
// interleaved 8-bit rows from the top, and their headers claim sizes that are checked first.

#include <cstdint>
#include <string>

#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

// True when a picture of width × height fits the picture limit (24 bits and an alpha plane) and a
// file of dataSize bytes can hold it: no real file of the format compresses better than
// mostPixelsPerByte. Otherwise false, with the picture limit's message or "<format>: the file is
// too short for its picture" in error.
bool ClaimFits(uint64_t width, uint64_t height, size_t dataSize, uint64_t mostPixelsPerByte,
               const char* format, std::string& error);

// The largest whole factor by which a width × height picture may be reduced and still give the
// caller's minimum (1 without a minimum).
uint32_t ReductionFor(uint32_t width, uint32_t height, const DecodeHints& hints);

enum class Channels { kRgb, kRgba, kBgr, kBgra };

// Fills out (24 bits, with an alpha plane for the four-channel orders) from rows that start at top
// and follow each other by stride bytes, each block of reduce × reduce pixels averaged into one.
bool StoreInterleaved(const uint8_t* top, size_t stride, uint32_t width, uint32_t height, Channels channels,
                      uint32_t reduce, Picture& out, std::string& error);

}  // namespace vt::codecs
