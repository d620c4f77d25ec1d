#include "imaging/codecs/jpeg2000_layout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "imaging/codecs/ByteReader.h"

namespace vt::codecs {

namespace {

constexpr uint32_t kSoc = 0xFF4F, kSiz = 0xFF51, kCod = 0xFF52, kCoc = 0xFF53, kSot = 0xFF90, kSod = 0xFF93;
constexpr uint32_t kCodestreamBox = 0x6A703263;  // "jp2c"
constexpr uint32_t kMaxResolutions = 33;         // 32 decomposition levels
constexpr uint32_t kMaxComponents = 16384;
constexpr uint64_t kTilePartBytes = 14;  // an SOT marker segment (12) and an SOD marker (2)

uint64_t Add(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}
uint64_t Mul(uint64_t a, uint64_t b) {
    return b != 0 && a > std::numeric_limits<uint64_t>::max() / b ? std::numeric_limits<uint64_t>::max()
                                                                  : a * b;
}
uint64_t CeilDiv(uint64_t a, uint64_t b) { return a / b + (a % b != 0); }

// The markers OpenJPEG knows; after any other it skips two bytes at a time to the next of these.
constexpr uint32_t kKnownMarkers[] = {0xFF4F, 0xFF50, 0xFF51, 0xFF52, 0xFF53, 0xFF55, 0xFF57, 0xFF58, 0xFF59,
                                      0xFF5C, 0xFF5D, 0xFF5E, 0xFF5F, 0xFF60, 0xFF61, 0xFF63, 0xFF64, 0xFF74,
                                      0xFF75, 0xFF77, 0xFF78, 0xFF90, 0xFF91, 0xFF92, 0xFF93, 0xFFD9};

bool KnownMarker(uint32_t m) {
    return std::find(std::begin(kKnownMarkers), std::end(kKnownMarkers), m) != std::end(kKnownMarkers);
}

// One component's coding style: its resolution levels and their precinct sizes (log2, wide and high).
struct Coding {
    uint32_t resolutions = 1;
    std::array<uint8_t, kMaxResolutions> ppx{}, ppy{};
    Coding() {
        ppx.fill(15);
        ppy.fill(15);
    }
};

// SPcod or SPcoc, given whether precinct sizes follow; false when it cannot be read.
bool ReadCoding(ByteReader& r, bool precincts, Coding& coding) {
    uint8_t levels = 0;
    if (!r.U8(levels) || levels >= kMaxResolutions || !r.Skip(4)) return false;
    Coding read;
    read.resolutions = levels + 1u;
    for (uint32_t i = 0; precincts && i < read.resolutions; ++i) {
        uint8_t sizes = 0;
        if (!r.U8(sizes)) return false;
        read.ppx[i] = sizes & 0x0F;
        read.ppy[i] = sizes >> 4;
    }
    coding = read;
    return true;
}

// A COC names its component in one byte, or in two when there are more than 256.
bool ReadComponentIndex(ByteReader& r, uint32_t count, uint32_t& index) {
    if (count > 256) return r.U16BE(index);
    uint8_t one = 0;
    if (!r.U8(one)) return false;
    index = one;
    return true;
}

// The tiles along one axis of the reference grid: the picture spans [start, end), tiles of size
// `tile` begin at `origin`.
struct Axis {
    uint64_t start, end, origin, tile, count;

    // Tile `i`'s span.
    uint64_t From(uint64_t i) const { return std::max(origin + i * tile, start); }
    uint64_t To(uint64_t i) const { return std::min(origin + (i + 1) * tile, end); }
};

// Precincts of 2^size samples across [from, to) of the reference grid, at a sampling step of the
// component's step × 2^level.
uint64_t Precincts(uint64_t from, uint64_t to, uint64_t step, uint32_t size) {
    const uint64_t first = CeilDiv(from, step), last = CeilDiv(to, step);
    if (last <= first) return 0;
    return CeilDiv(last, uint64_t(1) << size) - (first >> size);
}

// The coding styles in force: the layers, and each component's resolution levels and precincts.
struct Styles {
    uint32_t layers = 1;
    std::vector<Coding> coding;
};

// Applies a COD or COC marker segment; false for any other marker, or one that cannot be read.
bool ApplyStyle(uint32_t marker, Bytes body, Styles& styles) {
    ByteReader s(body);
    const uint32_t count = uint32_t(styles.coding.size());
    uint8_t style = 0, progression = 0, transform = 0;
    uint32_t layers = 0, component = 0;
    Coding read;
    if (marker == kCod && s.U8(style) && s.U8(progression) && s.U16BE(layers) && s.U8(transform) &&
        ReadCoding(s, style & 1, read)) {
        // As the library does, a COD sets every component, whatever COC came before it.
        styles.layers = std::max<uint32_t>(layers, 1);
        std::fill(styles.coding.begin(), styles.coding.end(), read);
        return true;
    }
    if (marker == kCoc && ReadComponentIndex(s, count, component) && s.U8(style) && component < count &&
        ReadCoding(s, style & 1, read)) {
        styles.coding[component] = read;
        return true;
    }
    return false;
}

struct Layout {
    Axis x, y;
    std::vector<uint32_t> dx, dy;  // each component's sampling step
    Styles main;
    size_t tilesStart = 0;  // where the main header ends
};

// SIZ and the coding styles of the main header, read as the library reads them; false when it would
// refuse the header.
bool ReadMainHeader(Bytes codestream, Layout& layout) {
    ByteReader r(codestream);
    uint32_t marker = 0, length = 0;
    if (!r.U16BE(marker) || marker != kSoc || !r.U16BE(marker) || marker != kSiz || !r.U16BE(length))
        return false;
    uint32_t rsiz = 0, width = 0, height = 0, x0 = 0, y0 = 0, tileW = 0, tileH = 0, tileX0 = 0, tileY0 = 0;
    uint32_t count = 0;
    if (!r.U16BE(rsiz) || !r.U32BE(width) || !r.U32BE(height) || !r.U32BE(x0) || !r.U32BE(y0) ||
        !r.U32BE(tileW) || !r.U32BE(tileH) || !r.U32BE(tileX0) || !r.U32BE(tileY0) || !r.U16BE(count))
        return false;
    if (width <= x0 || height <= y0 || tileW == 0 || tileH == 0 || tileX0 > x0 || tileY0 > y0 ||
        uint64_t(tileX0) + tileW <= x0 || uint64_t(tileY0) + tileH <= y0 || count == 0 ||
        count > kMaxComponents)
        return false;
    layout.x = {x0, width, tileX0, tileW, CeilDiv(width - tileX0, tileW)};
    layout.y = {y0, height, tileY0, tileH, CeilDiv(height - tileY0, tileH)};
    layout.dx.resize(count);
    layout.dy.resize(count);
    for (uint32_t c = 0; c < count; ++c) {
        uint8_t depth = 0, stepX = 0, stepY = 0;
        if (!r.U8(depth) || !r.U8(stepX) || !r.U8(stepY) || stepX == 0 || stepY == 0) return false;
        layout.dx[c] = stepX;
        layout.dy[c] = stepY;
    }
    if (!r.Skip(length > 38 + 3 * count ? length - 38 - 3 * count : 0)) return false;

    layout.main.coding.assign(count, Coding());
    while (r.U16BE(marker) && marker != kSot) {
        if (marker < 0xFF00) break;
        if (!KnownMarker(marker)) {
            uint32_t next = 0;
            while (r.U16BE(next) && !KnownMarker(next)) {
            }
            if (!KnownMarker(next) || next == kSot) break;
            marker = next;
        }
        if (!r.U16BE(length) || length < 2) break;
        const uint8_t* body = r.Take(length - 2);
        if (!body) break;
        ApplyStyle(marker, {body, length - 2u}, layout.main);
    }
    layout.tilesStart = marker == kSot ? r.Pos() - 2 : r.Pos();
    return true;
}

// Tiles along an axis whose span holds a sample at this sampling step (the component's step ×
// 2^level): those with a multiple of the step inside. A tile at least a step wide always has one;
// of narrower tiles none has two, so the multiples across the picture count them.
uint64_t TilesWithSamples(const Axis& a, uint64_t step) {
    auto holds = [step](uint64_t from, uint64_t to) { return CeilDiv(to, step) > CeilDiv(from, step); };
    if (a.tile < step) return CeilDiv(a.end, step) - CeilDiv(a.start, step);
    if (a.count == 1) return holds(a.start, a.end) ? 1 : 0;
    return (a.count - 2) + (holds(a.From(0), a.To(0)) ? 1 : 0) +
           (holds(a.From(a.count - 1), a.To(a.count - 1)) ? 1 : 0);
}

// Packets per layer of one component in the whole picture: one in every precinct of every tile a
// resolution level has samples in (tiles only cut the picture's precincts further). The library
// lays out every tile of every component, so at full resolution each tile counts.
uint64_t PicturePackets(const Layout& layout, uint32_t c, const Coding& coding) {
    uint64_t packets = 0;
    for (uint32_t r = 0; r < coding.resolutions; ++r) {
        const uint32_t level = coding.resolutions - 1 - r;
        const uint64_t stepX = uint64_t(layout.dx[c]) << level, stepY = uint64_t(layout.dy[c]) << level;
        const uint64_t tiles =
            level == 0 ? Mul(layout.x.count, layout.y.count)
                       : Mul(TilesWithSamples(layout.x, stepX), TilesWithSamples(layout.y, stepY));
        const uint64_t precincts = Mul(Precincts(layout.x.start, layout.x.end, stepX, coding.ppx[r]),
                                       Precincts(layout.y.start, layout.y.end, stepY, coding.ppy[r]));
        packets = Add(packets, std::max(tiles, precincts));
    }
    return packets;
}

// Packets per layer of one component in one tile.
uint64_t TilePackets(const Layout& layout, uint64_t tile, uint32_t c, const Coding& coding) {
    const uint64_t column = tile % layout.x.count, row = tile / layout.x.count;
    uint64_t packets = 0;
    for (uint32_t r = 0; r < coding.resolutions; ++r) {
        const uint32_t level = coding.resolutions - 1 - r;
        const uint64_t stepX = uint64_t(layout.dx[c]) << level, stepY = uint64_t(layout.dy[c]) << level;
        const uint64_t precincts =
            Mul(Precincts(layout.x.From(column), layout.x.To(column), stepX, coding.ppx[r]),
                Precincts(layout.y.From(row), layout.y.To(row), stepY, coding.ppy[r]));
        packets = Add(packets, level == 0 ? std::max<uint64_t>(precincts, 1) : precincts);
    }
    return packets;
}

// A tile-part header may set its own coding styles, which the library lays out when it decodes the
// tile, its packets following the header. Returns where they end at the least, 0 when the header
// sets none. `at` is the SOT marker.
uint64_t TilePartEnd(Bytes codestream, size_t at, const Layout& layout) {
    const uint64_t tile = Get16BE(codestream.data() + at + 4);
    if (tile >= Mul(layout.x.count, layout.y.count)) return 0;
    ByteReader r(codestream, at + 12);
    std::optional<Styles> own;  // copied only when the header has styles of its own
    uint32_t marker = 0, length = 0;
    while (r.U16BE(marker) && marker >= 0xFF00 && marker != kSod && r.U16BE(length) && length >= 2) {
        const uint8_t* body = r.Take(length - 2);
        if (!body || (marker != kCod && marker != kCoc)) continue;
        if (!own) own = layout.main;
        ApplyStyle(marker, {body, length - 2u}, *own);
    }
    if (!own) return 0;
    uint64_t packets = 0;
    for (uint32_t c = 0; c < own->coding.size(); ++c)
        packets = Add(packets, TilePackets(layout, tile, c, own->coding[c]));
    return Add(r.Pos(), Mul(packets, own->layers));
}

}  // namespace

Bytes Jp2Codestream(Bytes file) {
    size_t pos = 0;
    while (file.size() - pos >= 8) {
        uint64_t length = Get32BE(file.data() + pos);
        const uint32_t type = Get32BE(file.data() + pos + 4);
        size_t header = 8;
        if (length == 1) {
            if (file.size() - pos < 16) break;
            length = uint64_t(Get32BE(file.data() + pos + 8)) << 32 | Get32BE(file.data() + pos + 12);
            header = 16;
        } else if (length == 0) {
            length = file.size() - pos;  // the last box runs to the end
        }
        if (length < header) break;
        const size_t room = file.size() - pos;
        if (type == kCodestreamBox)
            return file.subspan(pos + header, size_t(std::min<uint64_t>(length, room)) - header);
        if (length >= room) break;
        pos += size_t(length);
    }
    return {};
}

uint64_t LeastCodestreamBytes(Bytes codestream) {
    Layout layout;
    if (!ReadMainHeader(codestream, layout)) return 0;
    uint64_t packets = 0;
    for (uint32_t c = 0; c < layout.main.coding.size(); ++c)
        packets = Add(packets, PicturePackets(layout, c, layout.main.coding[c]));
    const uint64_t tiles = Mul(layout.x.count, layout.y.count);
    uint64_t least = Add(Mul(tiles, kTilePartBytes), Mul(packets, layout.main.layers));
    if (least > codestream.size()) return least;
    // Every tile-part, found by its SOT marker segment (no packet data holds 0xFF90). A tile sets
    // styles of its own in its first tile-part only: more such tile-parts than tiles is no stream.
    uint64_t ownStyles = 0;
    const uint8_t* begin = codestream.data();
    const uint8_t* end = begin + codestream.size();
    for (const uint8_t* p = begin + std::min(layout.tilesStart, codestream.size()); end - p >= 12; ++p) {
        p = static_cast<const uint8_t*>(std::memchr(p, 0xFF, size_t(end - p) - 11));
        if (!p) break;
        if (p[1] != 0x90 || p[2] != 0 || p[3] != 10) continue;
        const uint64_t partEnd = TilePartEnd(codestream, size_t(p - begin), layout);
        if (partEnd == 0) continue;
        if (++ownStyles > tiles) return std::numeric_limits<uint64_t>::max();
        least = std::max(least, partEnd);
    }
    return least;
}

}  // namespace vt::codecs
