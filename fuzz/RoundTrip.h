#pragma once
// Arbitrary bytes through one reader; whatever it accepts is written again with the matching
// writer and must read back at the same size and with the same colours where the format keeps them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/codecs/Codecs.h"

// Left out of the coverage the fuzzer steers by (clang; other compilers build the corpus replays).
#if defined(__clang__)
#define VT_NOT_TRACED __attribute__((no_sanitize("coverage")))
#else
#define VT_NOT_TRACED
#endif

namespace vt::fuzz {

enum class Colours {
    kAll,     // every pixel keeps its colour
    kOpaque,  // see-through pixels (alpha below half, or the key) may be written black
};

// The colours of one row, read straight from the rows and the palette. The comparison runs for every
// accepted input; through the picture's accessors, and with its own branches traced for coverage,
// it took most of the fuzzer's time while telling the search nothing about the reader.
VT_NOT_TRACED inline void RowColours(const Picture& p, uint32_t y, Rgba* out) {
    const uint8_t* row = p.Row(y);
    const uint32_t bpp = p.Bpp(), width = p.Width(), entries = p.PaletteSize();
    const Rgba* palette = p.Palette();
    for (uint32_t x = 0; x < width; ++x) {
        if (bpp == 24) {
            out[x] = Rgba{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
            continue;
        }
        uint32_t index = 0;
        if (bpp == 8) index = row[x];
        if (bpp == 4) index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
        if (bpp == 1) index = (row[x >> 3] >> (7 - (x & 7))) & 1;
        out[x] = index < entries ? palette[index] : Rgba{};
        out[x].a = 0;
    }
}

// False when a pixel that the format keeps differs in colour.
VT_NOT_TRACED inline bool SameColours(const Picture& a, const Picture& b, Colours kept) {
    std::vector<Rgba> ra(a.Width()), rb(a.Width());
    for (uint32_t y = 0; y < a.Height(); ++y) {
        RowColours(a, y, ra.data());
        RowColours(b, y, rb.data());
        const uint8_t* alpha = a.HasAlpha() ? a.AlphaRow(y) : nullptr;
        for (uint32_t x = 0; x < a.Width(); ++x) {
            const Rgba& ca = ra.data()[x];
            const Rgba& cb = rb.data()[x];
            if (ca.r == cb.r && ca.g == cb.g && ca.b == cb.b) continue;
            if (kept == Colours::kOpaque && ((alpha && alpha[x] < 128) || a.IsSeeThrough(x, y))) continue;
            return false;
        }
    }
    return true;
}

template <auto Decode, auto Encode>
int RoundTrip(const uint8_t* data, size_t size, Colours kept) {
    Picture picture;
    std::string error;
    if (!Decode(codecs::Bytes{data, size}, picture, DecodeHints{}, error)) return 0;
    // Headers may claim pictures of hundreds of megabytes, and run-length data fills large ones from
    // a few bytes. Writing and comparing those again costs far more than the reading under test and
    // tries no other writer path than a small picture does, so only pictures up to 256 × 256 go round.
    if (uint64_t(picture.Width()) * picture.Height() > (1u << 16)) return 0;
    std::vector<uint8_t> encoded;
    if (!Encode(picture, encoded, error)) return 0;
    Picture again;
    if (!Decode(codecs::Bytes{encoded}, again, DecodeHints{}, error)) __builtin_trap();
    if (again.Width() != picture.Width() || again.Height() != picture.Height()) __builtin_trap();
    if (!SameColours(picture, again, kept)) __builtin_trap();
    return 0;
}

}  // namespace vt::fuzz
