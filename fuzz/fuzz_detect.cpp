// Loads arbitrary bytes with automatic detection (every reader in turn); whatever is accepted must
// be a consistent picture that can be read in full.

#include <cstdint>

#include "imaging/Picture.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Picture p;
    if (!p.Decode({data, size}, vt::kTypeUnknown)) {
        Check(!p.IsValid());
        return 0;
    }
    const uint32_t w = p.Width(), h = p.Height(), bpp = p.Bpp();
    Check(p.IsValid() && w > 0 && h > 0);
    Check(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24);
    Check(uint64_t(w) * h * bpp < vt::kMaxPictureBits);
    Check(p.RowBytes() == vt::Picture::RowBytesFor(w, bpp) && p.RowBytes() % 4 == 0);
    Check(p.ImageSize() == size_t(p.RowBytes()) * h);
    Check(p.PaletteSize() == (bpp <= 8 ? 1u << bpp : 0u));
    Check(p.KeyIndex() >= -1 &&
          (p.KeyIndex() < 0 || p.KeyIndex() < long(p.PaletteSize()) || p.KeyIndex() == 0));
    Check(p.Type() > vt::kTypeUnknown && p.Type() <= vt::kTypeJxl && p.Type() != 16);
    // Touch the last byte of the pixels and of the alpha plane, so that a short buffer shows.
    volatile uint8_t last = p.Row(h - 1)[p.RowBytes() - 1];
    if (p.HasAlpha()) last = p.AlphaRow(h - 1)[w - 1];
    (void)last;
    (void)p.PixelColor(w - 1, h - 1);
    return 0;
}
