#pragma once
// Slot recipes as keys of a project's packed settings file: a section "[Slot N]" for each used
// slot that has one. Texts are percent-escaped, so that line ends, ';', '=', quotes and blanks at
// either end survive any settings reader; numbers are written and read in the C locale. A source
// file's key names the project entry that holds its copy (the settings file counting as 1), or
// says why there is none; its path, size and time follow for information only: an opening takes
// a source from the project's own entries and never from a path the file names.
//
// [Slot 2]
// Recipe=1
// Photo=8                      entry number, or gone / changed / too large / no room
// Photo.Path=/home/me/IMG_0012.jpg
// Photo.Size=8123456
// Photo.Time=1718000000123456789   nanoseconds since the epoch
// PhotoRect=10,0,310,240       left, top, right, bottom
// Frame=9 ... Frame.Path, Frame.Size, Frame.Time
// FrameLaid=1
// Opacity=200
// Background=255,255,253,0     red, green, blue, alpha
// Steps=2
// Step1.Effect=Blur            Step1.Values=1.5,0,0     Step1.Layers=0
// Step2.Effect=                Step2.Values=0,0,0       Step2.Layers=1
// Step2.Layer1=sticker (or text)   Step2.Layer1.At=12,-30   Step2.Layer1.Place=0
// Step2.Layer1.Sticker=10 ... .Sticker.Path, .Sticker.Size, .Sticker.Time
// a text layer: .Text .Face .Font (13 numbers) .Colour .Align .Smooth .Opaque .BoxColour
//               .Transparency .Outline .RoundRadius
//
// A sticker layer's text record and a text layer's sticker carry nothing and are not kept.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/SlotRecipe.h"

namespace vt {

// Bounds of a recipe a project keeps; a recipe beyond them is not saved, and keys beyond them
// give no recipe. An edit of a thousand steps is far more than anyone makes by hand.
inline constexpr size_t kMaxRecipeSteps = 1000;
inline constexpr size_t kMaxRecipeStepLayers = 256;
inline constexpr size_t kMaxRecipeEffectName = 64;
// Places in pixels of the framing area or the editor's picture, far outside either.
inline constexpr int kMaxRecipeCoordinate = 1 << 20;

// The section name of a slot's recipe.
std::string RecipeSectionName(int slot);

// The settings text without the recipe sections an earlier save may have left in it; every other
// line stays as it was, its line end included.
std::string WithoutRecipeSections(std::string_view settings);

// Whether a recipe is within the bounds a project keeps (counts, lengths, places, finite values).
bool RecipeFitsProject(const SlotRecipe& recipe);

// What a source file's key says: the entry number holding its copy, or why there is none
// ("gone", "changed", "too large", "no room"). Called once for each source the recipe names, in a
// stable order: the photo, the frame, then the stickers step by step and layer by layer.
using PlaceSource = std::function<std::string(const SourceFile&)>;

// The recipe's section, each line ended by eol.
std::string RecipeSection(int slot, const SlotRecipe& recipe, const PlaceSource& place, std::string_view eol);

// The keys of one section, their names in lower case (settings keys are matched without regard to
// case), the first of a name counting.
using RecipeKeys = std::map<std::string, std::string, std::less<>>;

// The recipe sections of a settings text, read in one pass (the text can be 1 MiB: every key is
// looked up once, never by scanning the text again). As with any settings key, only the first
// section of a name counts.
class RecipeSections {
public:
    explicit RecipeSections(std::string_view settings);
    // The keys of the slot's section; null when there is none.
    const RecipeKeys* Slot(int slot) const;
    const std::map<int, RecipeKeys>& all() const { return slots_; }

private:
    std::map<int, RecipeKeys> slots_;
};

// The source file behind an entry number, given the size the keys recorded for it (none when
// they record none or a malformed one); an empty record when the entry cannot stand for it.
using ResolveEntry = std::function<SourceFile(uint64_t entry, std::optional<uint64_t> recordedSize)>;

// The recipe the keys describe; nothing when a key is missing, malformed or out of bounds. A
// source whose key names no entry, or an entry resolve refuses, stays empty.
std::optional<SlotRecipe> ReadRecipe(const RecipeKeys& keys, const ResolveEntry& resolve);

// One source a recipe section names, as the keys say it, for a listing.
struct RecipeSourceNote {
    int slot = 0;
    std::string role;               // "photo", "frame", "sticker (step 2, layer 1)"
    std::optional<uint64_t> entry;  // the entry the key names
    std::string state;              // the key's value when it names no entry
    std::string path;               // as recorded, for information
    std::optional<uint64_t> size;
};
std::vector<RecipeSourceNote> RecipeSourceNotes(const RecipeSections& sections);

}  // namespace vt
