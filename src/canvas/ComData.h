#pragma once
// One slot of the assembly: its place, its pictures and how it was made.

#include "canvas/SlotRecipe.h"
#include "framing/FramingEngine.h"
#include "imaging/Picture.h"

namespace vt {

inline constexpr int kSlotControlIdBase = 65504;

struct ComData {
    bool hasPicture = false;  // the slot has its picture control (template slots, canvas items)
    ScreenRect rect;          // main-window pixels (template) or free-canvas pixels (free assembly)
    bool used = false;
    // Shared between records and the clipboard; a bitmap is never changed once made.
    DeviceBitmap framedBitmap;
    DeviceBitmap unframedBitmap;
    DeviceBitmap frameBitmap;
    int controlId = 0;
    Picture image;  // the editor's working picture, copied deep with the record
    int opacity = 255;
    bool edited = false;  // the photo editor made its picture: the frame is part of it
    DeviceBitmap shown;   // what the slot's picture control shows, at the rectangle's size
    // How the framed picture was made, to make it again at print size; none for a picture that
    // cannot be (an old project's slot, a picture from the command line).
    RecipeRef recipe;
};

}  // namespace vt
