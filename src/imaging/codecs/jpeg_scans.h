#pragma once
// The scans of a JPEG file, counted from its markers without decoding them. libjpeg takes in every
// scan of a progressive (or otherwise multi-scan) file before it gives the first row, each scan a
// pass over the blocks of the components it holds, into a buffer of the whole picture's
// coefficients: a file of thousands of empty scans makes it pass over a large picture thousands of
// times. Counting them first lets the reader refuse such a file before it allocates anything.

#include <cstdint>

#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

// Real encoders write about ten scans (libjpeg-turbo's own tools stop at 1000 with -maxscans).
constexpr uint32_t kMaxJpegScans = 100;
// The scans together may go over each block this many times. libjpeg's standard progression goes
// over a block six times, tuned encoders (mozjpeg, jpegtran scripts) about ten. Sixteen empty
// passes cost about a third of reading a real progressive photo of the same size (arithmetic-coded,
// about as much), so a file of empty scans costs no more than a real photo.
constexpr double kMaxJpegPasses = 16;

struct ScanCount {
    uint32_t scans = 0;
    double passes = 0;  // each scan counted by the share of the picture's blocks it holds
};

// The scans of the file in memory, or of the open file read from its start (its offset is not
// moved). Reading stops at the end of the image or of the data.
ScanCount CountJpegScans(Bytes data);
ScanCount CountJpegScans(int fd);

}  // namespace vt::codecs
