#pragma once
// Text on a photo: a TextInfo record drawn onto a picture, with its optional rounded box.

#include <string>
#include <string_view>

#include "app/TextInfo.h"
#include "base/Geometry.h"
#include "imaging/Picture.h"

namespace vt {

// Draws info onto picture with the anchor (x, y) counted in pixels from the top-left corner as
// seen; returns the measured text rectangle before margins, (0, 0, w, h), or an empty rectangle
// when no font could be had or the picture is empty. An empty text measures 0 wide and a line
// high, and its box is painted like any other.
//
// The anchor is the box's bottom row and, by the alignment, its left edge, centre or right edge;
// a box that would start left of column 0 starts at column 0. A palette picture is brought to
// 24 bits first. Safe to call from several threads at once.
ScreenRect DrawText(Picture& picture, const TextInfo& info, int x, int y);

// The record as it is drawn: an alignment other than 0..2 is centred, a corner radius above 50
// becomes 10 and a transparency outside 0..1 becomes 0.
TextInfo SanitizedTextInfo(const TextInfo& info);

// The text as it fits the record: at most TextInfo::kMaxText bytes of UTF-8, cut between characters.
std::string_view FittedText(const std::string& text);

}  // namespace vt
