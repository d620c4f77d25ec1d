#include "imaging/codecs/mng_loops.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "imaging/codecs/ByteReader.h"

namespace vt::codecs {

namespace {

constexpr uint32_t Tag(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint8_t(t[3]);
}

uint64_t Add(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}
uint64_t Mul(uint64_t a, uint64_t b) {
    return b != 0 && a > std::numeric_limits<uint64_t>::max() / b ? std::numeric_limits<uint64_t>::max()
                                                                  : a * b;
}

// A loop being walked: its rounds, and the chunks of one round so far.
struct Loop {
    int level;  // the LOOP's nesting level, or kWholeStream
    uint64_t rounds;
    uint64_t chunks = 0;
    bool image = false;
};
constexpr int kWholeStream = -1;

// Ends the innermost loop: its rounds count unless it holds an image.
void Close(std::vector<Loop>& open, bool repeats) {
    const Loop done = open.back();
    open.pop_back();
    open.back().chunks =
        Add(open.back().chunks, repeats && !done.image ? Mul(done.chunks, done.rounds) : done.chunks);
    open.back().image = open.back().image || done.image;
}

// LOOP: nesting level, iteration count, and optionally a termination condition with the least and
// most iterations; the library may go up to the most.
uint64_t LoopRounds(Bytes body) {
    uint64_t rounds = body.size() >= 5 ? Get32BE(body.data() + 1) : 1;
    if (body.size() >= 14) rounds = std::max<uint64_t>(rounds, Get32BE(body.data() + 10));
    return std::max<uint64_t>(rounds, 1);
}

}  // namespace

uint64_t RepeatedMngChunks(Bytes data) {
    std::vector<Loop> open{{kWholeStream, 1}};
    size_t pos = 8;  // past the signature
    while (data.size() >= pos && data.size() - pos >= 12) {
        const uint32_t length = Get32BE(data.data() + pos), type = Get32BE(data.data() + pos + 4);
        if (length > data.size() - pos - 12) break;  // the library stops at a cut chunk
        const Bytes body = data.subspan(pos + 8, length);
        pos += 12 + size_t(length);
        open.back().chunks = Add(open.back().chunks, 1);
        if (type == Tag("MEND")) break;
        if (type == Tag("IHDR") || type == Tag("JHDR") || type == Tag("BASI")) {
            open.back().image = true;
        } else if (type == Tag("LOOP")) {
            open.push_back({body.empty() ? 0 : body[0], LoopRounds(body)});
        } else if (type == Tag("ENDL")) {
            // Ends the innermost loop of its level; loops opened inside it and never ended run once.
            const int level = body.empty() ? 0 : body[0];
            const auto match = std::find_if(open.rbegin(), open.rend() - 1,
                                            [level](const Loop& l) { return l.level == level; });
            if (match == open.rend() - 1) continue;
            while (&open.back() != &*match) Close(open, false);
            Close(open, true);
        } else if (type == Tag("TERM")) {
            // Action 3 repeats everything after the TERM, as many times as its last field says.
            const uint64_t rounds = body.size() >= 10 && body[0] == 3 ? Get32BE(body.data() + 6) : 1;
            open.push_back({kWholeStream, std::max<uint64_t>(rounds, 1)});
        }
    }
    while (open.size() > 1) Close(open, open.back().level == kWholeStream);
    return open.back().chunks;
}

}  // namespace vt::codecs
