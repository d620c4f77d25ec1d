#pragma once
// Pictures made again at print size: a slot from its recipe (the photo read from its file at the
// size needed, the frame and stickers from theirs, the editor's steps and text done again larger),
// a whole assembly at any size, and the fallback where a recipe cannot be replayed: the slot's own
// picture enlarged, with a warning that names it.

#include <atomic>
#include <cstdint>
#include <functional>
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
    std::string reason;  // why the originals could not be used, or how much the photo is enlarged
    // True when the slot is printed from its picture instead of its originals; false when the
    // originals are used but the photo has too few pixels for the size (enlarged over 1.5 times).
    bool fellBack = true;
};
// "Slot 3 prints at 96 dpi" (slots counted from 1).
std::string WarningText(const LowResolution& low);

struct RenderOptions {
    // The printed resolution, for the warnings.
    int dpi = 300;
    // Slots rendered at once; 0: one per processor.
    unsigned threads = 0;
    // Set from another thread to stop between slots; the result then is empty and cancelled.
    const std::atomic<bool>* cancel = nullptr;
    // Called (from any of the workers) as each slot is done, with the slots done and their number.
    std::function<void(size_t done, size_t total)> progress;
};

struct AssemblyRender {
    Picture picture;
    std::vector<LowResolution> warnings;
    bool cancelled = false;
};

// The assembled picture at width × height (the assembly area's proportions, 361 × 278 at k = 1):
// black, then every used slot made at the size of its rectangle there (from its recipe, or its
// picture enlarged), later slots covering earlier ones. At 361 × 278 it is the assembly the
// window makes.
AssemblyRender RenderAssemblyAt(const Composition& composition, uint32_t width, uint32_t height,
                                const RenderOptions& options = {});
// The same for slots kept apart from their composition (free: the free canvas's).
AssemblyRender RenderSlotsAt(const std::vector<ComData>& slots, bool free, uint32_t width, uint32_t height,
                             const RenderOptions& options = {});

// One slot's picture at width × height: framed, or without its frame (an edited slot's picture has
// its frame in it), from its recipe or its picture enlarged; index names it in the warnings.
AssemblyRender RenderSlotAt(const ComData& slot, int index, bool withFrame, uint32_t width, uint32_t height,
                            const RenderOptions& options = {});

}  // namespace vt
