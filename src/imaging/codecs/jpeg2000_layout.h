#pragma once
// What a JPEG 2000 code stream's main header asks the decoder to build, read without OpenJPEG.
// The library lays out its tables for every tile and component, and then every resolution level
// and precinct of a tile, from the main header alone: a few header bytes can claim gigabytes of
// tables. What a complete stream must hold for that layout is what its bytes are checked against.

#include <cstdint>

#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

// The code stream inside a JP2 file (the contents of its first code stream box); empty when there
// is none.
Bytes Jp2Codestream(Bytes file);

// The fewest bytes a complete code stream with this layout holds: every tile has a tile-part (its
// SOT and SOD markers, 14 bytes), and every packet at least one byte, its header ending on a byte.
// Each tile of each component has a packet per layer at full resolution, and at every lower
// resolution level with samples in the tile, one in each precinct. A tile-part header that sets
// its own coding styles must be followed by its tile's packets. Saturates rather than wraps. 0 when
// the main header cannot be read: the library then refuses it in its own words.
uint64_t LeastCodestreamBytes(Bytes codestream);

}  // namespace vt::codecs
