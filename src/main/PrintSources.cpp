/*
 * Pairs a bitmap that can be shown at once with a function that renders the same picture again at
 * a requested size and resolution. The functions hold copies of the slots, so later changes to the
 * composition do not reach them, and they report and are cancelled through the RenderProgress they
 * are given.
 */
#include "main/PrintSources.h"

#include "render/Render.h"

namespace vt {

namespace {

// The options point into progress, which must therefore live until the render has returned.
RenderOptions Options(int dpi, RenderProgress& progress) {
    RenderOptions options;
    options.dpi = dpi;
    options.cancel = &progress.cancel;
    options.progress = [&progress](size_t done, size_t total) {
        progress.total = int(total);
        progress.done = int(done);
    };
    return options;
}

SizedPicture Sized(AssemblyRender made) {
    SizedPicture sized;
    sized.picture.Swap(made.picture);
    sized.cancelled = made.cancelled;
    for (const LowResolution& low : made.warnings)
        sized.warnings.push_back(WarningText(low) + ": " + low.reason);
    return sized;
}

}  // namespace

PrintSource AssemblyPrintSource(const DeviceBitmap& shown, const Composition& composition) {
    // The slots as they are now: the window is modal, but the worker must not read a composition
    // that a timer may change meanwhile.
    return {shown, [slots = composition.slotArray(), free = composition.freeAssembly()](
                       uint32_t w, uint32_t h, int dpi, RenderProgress& progress) {
                progress.total = int(slots.size());
                return Sized(RenderSlotsAt(slots, free, w, h, Options(dpi, progress)));
            }};
}

PrintSource SlotPrintSource(const Composition& composition, int index, bool withFrame) {
    const ComData& slot = composition.slotArray()[size_t(index)];
    // An edited slot shows its framed bitmap even when no frame is asked for. The index must name
    // an existing slot.
    return {withFrame || slot.edited ? slot.framedBitmap : slot.unframedBitmap,
            [slot, index, withFrame](uint32_t w, uint32_t h, int dpi, RenderProgress& progress) {
                progress.total = 1;
                return Sized(RenderSlotAt(slot, index, withFrame, w, h, Options(dpi, progress)));
            }};
}

PrintSource EditedPrintSource(const DeviceBitmap& edited, const Composition& composition, int index,
                              const std::optional<std::vector<RecipeStep>>& steps) {
    // Without a picture or a matching slot there is nothing to render from, so the source carries
    // the bitmap alone and an empty function.
    if (!edited || index < 0 || index >= int(composition.slotArray().size())) return {edited, {}};
    ComData slot = composition.slotArray()[size_t(index)];
    // The editor's picture is the slot's framed picture with the steps done on it.
    slot.recipe = AfterEdit(slot.recipe, steps);
    // Only the copy is changed. Both bitmaps become the edited picture, so whichever is read, it
    // is that one.
    slot.framedBitmap = slot.unframedBitmap = edited;
    slot.edited = true;
    return {edited, [slot, index](uint32_t w, uint32_t h, int dpi, RenderProgress& progress) {
                progress.total = 1;
                return Sized(RenderSlotAt(slot, index, true, w, h, Options(dpi, progress)));
            }};
}

}  // namespace vt
