#pragma once
// How a slot's picture was made, so that it can be made again at any size from the original
// files: the photo and its place in the framing area, the frame and its opacity, the photo
// editor's steps, and the funny-face layers laid on in between. Plain data: the render (at any
// scale) and the project file read it; the windows fill it in as they fill the slot.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TextInfo.h"
#include "base/Geometry.h"
#include "imaging/Picture.h"

namespace vt {

// A file as it was when it was read: a later render replays it only while it is still the same
// file (same size, same modification time).
struct SourceFile {
    std::string path;
    uint64_t size = 0;
    int64_t modifiedNs = 0;  // nanoseconds since the epoch
    bool Empty() const { return path.empty(); }
    friend bool operator==(const SourceFile&, const SourceFile&) = default;
};
// The file at path as it is now; an empty record when it cannot be read.
SourceFile DescribeFile(const std::string& path);
// Whether the file is still there and unchanged since it was described.
bool StillSame(const SourceFile& file);

// One funny-face layer as it was laid on the editor's picture, in that picture's pixels.
struct RecipeLayer {
    bool text = false;
    SourceFile sticker;  // a sticker's file
    int place = 0;       // the sticker's alignment code (0: at x, y)
    // Text: the anchor, y counting rows down from the top. Sticker: the left edge and the top edge
    // lying -y rows below the picture's top (as the funny-face window keeps them).
    int x = 0, y = 0;
    TextInfo textInfo;  // text layers only
    friend bool operator==(const RecipeLayer&, const RecipeLayer&) = default;
};

// One step of the photo editor: an effect of the catalogue by its name with its values as the
// editor applied them to its picture; or, with no effect, the funny-face layers laid on it.
struct RecipeStep {
    std::string effect;
    std::array<double, 3> values{};
    std::vector<RecipeLayer> layers;
    friend bool operator==(const RecipeStep&, const RecipeStep&) = default;
};

struct SlotRecipe {
    // The photo: its file (a library photo, or the camera shot's file), read at the size of its
    // rectangle. Empty when the picture came from nowhere that can be read again.
    SourceFile photo;
    // The photo rectangle in the 320 × 240 framing area's pixels (y down), as "Generate Photo"
    // placed it; a shot fills the whole area.
    ScreenRect photoRect{0, 0, 320, 240};
    // The frame's file and whether it is laid (a shot has the frame in it until the slot is framed
    // again), at the slot's opacity.
    SourceFile frame;
    bool frameLaid = false;
    int opacity = 255;
    // The colour under the photo: the framing area's background holder.
    Rgba background{253, 255, 255, 0};
    // The photo editor's steps on the framed picture, in order, over every time it was edited.
    std::vector<RecipeStep> steps;
    friend bool operator==(const SlotRecipe&, const SlotRecipe&) = default;
};

// Slots share their recipes with undo states and the clipboard; a recipe is never changed once
// made.
using RecipeRef = std::shared_ptr<const SlotRecipe>;
inline RecipeRef MakeRecipe(SlotRecipe recipe) {
    return std::make_shared<const SlotRecipe>(std::move(recipe));
}

// The recipe of what the photo editor made from a slot's picture: the slot's recipe with the
// editor's steps after its own; none when either is not known.
RecipeRef AfterEdit(const RecipeRef& recipe, const std::optional<std::vector<RecipeStep>>& steps);

}  // namespace vt
