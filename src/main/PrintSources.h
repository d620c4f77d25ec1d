#pragma once
// What the print-photo window is opened on from the main window: the assembly, one slot with or
// without its frame, and the photo editor's picture of a slot, each able to be made again at print
// size from the slots' recipes (their original files), off the window's thread.

#include <optional>
#include <vector>

#include "canvas/Composition.h"
#include "output/PrintSource.h"

namespace vt {

// The assembly as shown, and the slots as they are now made again at any size.
PrintSource AssemblyPrintSource(const DeviceBitmap& shown, const Composition& composition);

// Slot index (counted from 0), framed or without its frame.
PrintSource SlotPrintSource(const Composition& composition, int index, bool withFrame);

// The editor's picture of slot index: the slot's recipe and the editor's steps since (none known:
// the picture itself).
PrintSource EditedPrintSource(const DeviceBitmap& edited, const Composition& composition, int index,
                              const std::optional<std::vector<RecipeStep>>& steps);

}  // namespace vt
