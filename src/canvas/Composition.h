#pragma once
// The slots of the current layout and everything done to them: placing framed pictures,
// re-framing, emptying, swapping, the commands of the slot menus, and the free canvas.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canvas/ComData.h"
#include "canvas/FreeCanvas.h"

namespace vt {

// What the slots need from the windows around them. The photo editor and the print-photo window
// are other windows; without a host these commands do nothing.
class SlotHost {
public:
    virtual ~SlotHost() = default;
    // Opens the photo editor on a picture; the edited picture on OK, nothing on cancel.
    virtual std::optional<DeviceBitmap> EditPhoto(const DeviceBitmap& picture) = 0;
    // Opens the print-photo window on a picture.
    virtual void PrintPhoto(const DeviceBitmap& picture) = 0;
    // The program's message box with an OK button.
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    virtual bool IsShootingMode() const = 0;
};

// The slot menu's commands, by their menu ids.
enum SlotCommand {
    kCmdEditPhoto = 33045,
    kCmdSaveWithFrame = 33047,
    kCmdSaveWithoutFrame = 33048,
    kCmdDelete = 33040,
    kCmdClear = 33044,
    kCmdClone = 33038,
    kCmdPaste = 33039,
    kCmdApplySameFrame = 33042,
};
// The free canvas menu's commands.
enum CanvasCommand {
    kCmdCanvasEditPhoto = 33049,
    kCmdCanvasSaveWithFrame = 33051,
    kCmdCanvasSaveWithoutFrame = 33052,
    kCmdCanvasDelete = 59146,
    kCmdCanvasClear = 59147,
};

inline constexpr const char* kShootingModeMessage = "The feature is invalid  under shooting-mode!";
inline constexpr const char* kSelectFirstMessage = "Please select a picture first !";

class Composition {
public:
    Composition();

    void SetHost(SlotHost* host) { host_ = host; }

    // Layouts.
    void ChooseTemplate(int id);
    void SwitchLayout(int id);
    int templateId() const { return templateId_; }
    bool freeAssembly() const { return freeAssembly_; }

    // Places a new framed picture in the first empty slot, or on the free canvas.
    void PlaceFramedPicture(const DeviceBitmap& framed, const DeviceBitmap& unframed, const DeviceBitmap& frame,
                            int opacity);
    void RefreshSlot(int slot);
    void EmptySlot(int slot);
    void EmptyAllSlots();
    void PutSlotContent(int slot, const ComData& record);
    void SwapSlots(int a, int b);
    // A slot of an opened project: used, with the three pictures; a slot whose framed picture
    // could not be read stays as it is.
    void RestoreSlot(int slot, const DeviceBitmap& framed, const DeviceBitmap& frame, const DeviceBitmap& unframed);

    // Swapping by dragging: a left press on a slot picture, a left release over one.
    void PressSlot(int slot);
    void ReleaseOverSlot(int slot);
    bool swapPending() const { return swapPending_; }

    // The slot menu: a right press picks the slot, then a command acts on it.
    void PickSlot(int slot) { pickedSlot_ = slot; }
    int pickedSlot() const { return pickedSlot_; }
    void RunSlotCommand(int command);

    // The free canvas menu; acts on the selected item.
    void RunCanvasCommand(int command);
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

    // Tells the window which slot changed and must be painted again (-1: all).
    std::function<void(int)> onSlotChanged;

private:
    bool ValidSlot(int slot) const { return slot >= 0 && slot < int(slotArray_.size()); }
    void Changed(int slot) {
        if (onSlotChanged) onSlotChanged(slot);
    }
    void EditSlot(int slot, bool onCanvas);

    SlotHost* host_ = nullptr;
    std::vector<ComData> slotArray_;
    std::vector<ComData> slotBackup_;
    ComData slotClipboard_;
    int templateId_ = -1;
    bool freeAssembly_ = false;
    int freeItemCount_ = 0;
    int pickedSlot_ = -1;
    bool swapPending_ = false;
    DeviceBitmap emptySlotBitmap_;  // white, 364 × 276
    FreeCanvas canvas_;
};

}  // namespace vt
