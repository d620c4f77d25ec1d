#pragma once
// The slots of the current layout and everything done to them: placing framed pictures,
// re-framing, emptying, swapping, cloning and pasting, one frame for all, an edited picture put in,
// and the free canvas. Plain operations: the windows decide when to call them and what to tell
// the user; onSlotChanged says what changed.

#include <functional>
#include <optional>
#include <vector>

#include "canvas/ComData.h"
#include "canvas/FreeCanvas.h"

namespace vt {

// The assembly at one moment, as undo keeps it: the records share every picture with the slots,
// nothing is copied but the records themselves.
struct CompositionState {
    int templateId = -1;
    bool freeAssembly = false;
    int freeItemCount = 0;
    std::vector<ComData> records;
    std::vector<CanvasItem> items;
    // The same assembly: layout, places, pictures (by identity), opacity and kind of each slot.
    // What only shows it (a selection, a picture at its shown size) does not count.
    bool SameAs(const CompositionState& other) const;
};

class Composition {
public:
    Composition();

    // Layouts.
    void ChooseTemplate(int id);
    void SwitchLayout(int id);
    int templateId() const { return templateId_; }
    bool freeAssembly() const { return freeAssembly_; }

    // Places a new framed picture in the first empty slot, or on the free canvas.
    void PlaceFramedPicture(const DeviceBitmap& framed, const DeviceBitmap& unframed,
                            const DeviceBitmap& frame, int opacity, RecipeRef recipe = nullptr);
    void RefreshSlot(int slot);
    void EmptySlot(int slot);
    void EmptyAllSlots();
    void PutSlotContent(int slot, const ComData& record);
    void SwapSlots(int a, int b);
    // A slot of an opened project: used, with the three pictures and how they were made (none for
    // a project that does not say); a slot whose framed picture could not be read stays as it is.
    void RestoreSlot(int slot, const DeviceBitmap& framed, const DeviceBitmap& frame,
                     const DeviceBitmap& unframed, RecipeRef recipe = nullptr);

    // Swapping by dragging: a left press on a slot picture, a left release over one.
    void PressSlot(int slot);
    void ReleaseOverSlot(int slot);
    bool swapPending() const { return swapPending_; }
    void CancelSwap() { swapPending_ = false; }

    // The slot's content to the clipboard; the clipboard's content into a slot.
    void CloneSlot(int slot);
    void PasteSlot(int slot);
    // The slot's frame laid on every other used slot; false (nothing done) for an edited slot,
    // whose frame is part of its picture.
    bool ApplySameFrame(int slot);
    // The photo editor's picture becomes the slot's framed and unframed picture, its frame a
    // see-through white. steps are what the editor did to the slot's picture: they follow the
    // slot's recipe; without them (an edit that cannot be replayed) the slot keeps no recipe.
    void ReplaceWithEdited(int slot, const DeviceBitmap& edited,
                           const std::optional<std::vector<RecipeStep>>& steps = std::nullopt);

    // The free canvas: its selected items removed, or all of them.
    void DeleteSelectedItems();
    void ClearCanvas();
    FreeCanvas& canvas() { return canvas_; }
    const FreeCanvas& canvas() const { return canvas_; }
    // After the canvas tracked a press: selected items take their new rectangles.
    void ApplyCanvasChanges();
    int freeItemCount() const { return freeItemCount_; }

    // The assembled 361 × 278 picture of the current slots.
    Picture RenderAssembly() const;

    std::vector<ComData>& slotArray() { return slotArray_; }
    const std::vector<ComData>& slotArray() const { return slotArray_; }
    const ComData& clipboard() const { return slotClipboard_; }
    const DeviceBitmap& emptySlotBitmap() const { return emptySlotBitmap_; }

    // The assembly as it is now, and back to one kept before (undo and redo).
    CompositionState Save() const;
    void Restore(const CompositionState& state);

    // Tells the window which slot changed and must be painted again (-1: all).
    std::function<void(int)> onSlotChanged;

private:
    bool ValidSlot(int slot) const { return slot >= 0 && slot < int(slotArray_.size()); }
    void Changed(int slot) {
        if (onSlotChanged) onSlotChanged(slot);
    }
    std::vector<ComData> slotArray_;
    std::vector<ComData> slotBackup_;
    ComData slotClipboard_;
    int templateId_ = -1;
    bool freeAssembly_ = false;
    int freeItemCount_ = 0;
    int swapFrom_ = -1;
    bool swapPending_ = false;
    DeviceBitmap emptySlotBitmap_;  // white, 364 × 276
    FreeCanvas canvas_;
};

}  // namespace vt
