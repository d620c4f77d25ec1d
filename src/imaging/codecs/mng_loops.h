#pragma once
// How often an MNG stream sends libmng round loops that draw nothing. The library replays a loop
// from the chunks it keeps, calling nothing back (no read, no clock, no drawing, no allocation),
// so a loop without an image that repeats 2^31 times spins inside the library where no callback
// can stop it. Counted from the chunks before the library starts, such a stream is refused.
// A loop that holds an image draws it in its first round, where the reader stops; what such loops
// cost beyond that shows in the library's allocations, which the reader budgets.

#include <cstdint>

#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

// About 35 ns a chunk for an empty loop round, a few times that for other chunks: a few milliseconds.
constexpr uint64_t kMaxMngRepeatedChunks = uint64_t(1) << 16;

// The chunks the library goes through, each round counted, in loops whose body holds no image
// (IHDR, JHDR or BASI), nested loops multiplying, and in the repetition of the whole stream a
// TERM chunk asks for when nothing after it is an image. Loops the stream leaves open run once.
// Saturates rather than wraps.
uint64_t RepeatedMngChunks(Bytes data);

}  // namespace vt::codecs
