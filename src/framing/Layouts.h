#pragma once
// The twelve layout templates: slot rectangles on a 4 × 4 grid of the assembly area.

#include <array>
#include <vector>

#include "framing/FramingEngine.h"

namespace vt {

// Main-window client pixels of the assembly area, and the size of the assembled picture.
inline constexpr int kAreaLeft = 423;
inline constexpr int kAreaTop = 61;
inline constexpr int kAreaWidth = 361;
inline constexpr int kAreaHeight = 278;
inline constexpr int kSmallCellWidth = 82;
inline constexpr int kSmallCellHeight = 61;
inline constexpr int kLargeCellWidth = 2 * kSmallCellWidth + 7;   // 171
inline constexpr int kLargeCellHeight = 2 * kSmallCellHeight + 7;  // 129
inline constexpr int kColumnStep = 89;
inline constexpr int kRowStep = 68;

inline constexpr int kTemplateCount = 12;
inline constexpr int kFreeAssembly = 55;
inline constexpr int kMaxSlots = 16;
inline constexpr int kSlotRectCount = 127;

// The check box of each template, in template order, then "Free Assemble".
inline constexpr std::array<int, kTemplateCount> kTemplateCheckBoxIds = {1180, 1181, 1182, 1183, 1184, 1251,
                                                                        1252, 1253, 1254, 1255, 1256, 1257};
inline constexpr int kFreeAssembleCheckBoxId = 1258;

// A small (82 × 61) or large (2 × 2 cells) slot at grid column c and row r.
ScreenRect GridSlotRect(bool large, int column, int row);

// The slot rectangles of a template (0..11), in slot order; empty for any other id.
const std::vector<ScreenRect>& TemplateSlots(int templateId);

// All template rectangles in one table, templates 1, 2, 3, 4, 5, 0, 6, ... 11 in that order, and
// where each template's entries start in it.
const std::array<ScreenRect, kSlotRectCount>& SlotRectTable();
int SlotRectTableStart(int templateId);

}  // namespace vt

namespace vt {

// One slot's part of the assembled picture.
struct AssemblyPiece {
    ScreenRect rect;      // main-window pixels (template) or free-canvas pixels (free assembly)
    DeviceBitmap framed;  // nothing for a slot that was never used
};

// The assembled 361 × 278 picture: black, then every slot's framed picture resized smoothly to
// its rectangle, in slot order, later ones covering earlier ones.
Picture RenderAssembly(const std::vector<AssemblyPiece>& slots, bool freeAssembly);

}  // namespace vt
