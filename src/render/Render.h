#pragma once
// Pictures made again at print size: a slot from its recipe (the photo read from its file at the
// size needed, the frame and stickers from theirs, the editor's steps and text done again larger),
// a whole assembly at any size, and the fallback where a recipe cannot be replayed: the slot's own
// picture enlarged, with a warning that names it.

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/Composition.h"
#include "canvas/SlotRecipe.h"
#include "imaging/Picture.h"

namespace vt {

// A recipe made again k times larger (k > 0): the framed picture is round(320k) × round(240k),
// or what the editor's turns made of it. At k = 1 it is the picture the slot was given. False
// when it cannot be replayed (a file gone or changed, an effect unknown); *why then says why.
bool RenderRecipe(const SlotRecipe& recipe, double k, Picture& out, std::string* why = nullptr);

// A slot that prints from less than its original files.
struct LowResolution {
    int slot = 0;        // 0-based, in slot order
    double dpi = 0;      // the slot picture's pixels per inch on the paper
    std::string reason;  // why the originals could not be used
};
// "Slot 3 prints at 96 dpi" (slots counted from 1).
std::string WarningText(const LowResolution& low);

struct RenderOptions {
    // The printed resolution, for the warnings.
    int dpi = 300;
    // Slots rendered at once; 0: one per processor.
    unsigned threads = 0;
};

struct AssemblyRender {
    Picture picture;
    std::vector<LowResolution> warnings;
};

// The assembled picture at width × height (the assembly area's proportions, 361 × 278 at k = 1):
// black, then every used slot made at the size of its rectangle there (from its recipe, or its
// picture enlarged), later slots covering earlier ones. At 361 × 278 it is the assembly the
// window makes.
AssemblyRender RenderAssemblyAt(const Composition& composition, uint32_t width, uint32_t height,
                                const RenderOptions& options = {});

}  // namespace vt
