#pragma once
// What the photo editor and the funny-face window did, as a slot's recipe keeps it: effect steps by
// their catalogue names, and the layers laid on a picture, so a print can do it all again larger.

#include <optional>
#include <vector>

#include "canvas/SlotRecipe.h"
#include "editor/EffectCatalogue.h"
#include "imaging/Picture.h"

namespace vt {

class FunnyFace;

// The funny-face window's answer: the composed picture, and its layers as a recipe keeps them
// (nothing when they cannot be laid again, e.g. a first layer that is not the photo).
struct FunnyFaceOutcome {
    Picture picture;
    std::optional<std::vector<RecipeLayer>> layers;
};

// The enabled layers over the photo, in order, where the last composing put them.
std::optional<std::vector<RecipeLayer>> RecipeLayers(const FunnyFace& face);

// The editor's steps as a recipe keeps them; nothing when one of them cannot be replayed (a
// picture taken as a whole without the layers that made it).
std::optional<std::vector<RecipeStep>> RecipeSteps(const std::vector<EffectStep>& steps);

}  // namespace vt
