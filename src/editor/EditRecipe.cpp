/*
 * Converts the layers above a photo, and a list of effect steps, into recipe records. Both
 * conversions are all or nothing: an empty optional refuses the whole list, while an empty vector
 * means that there was nothing to do again.
 */
#include "editor/EditRecipe.h"

#include "editor/FunnyFace.h"

namespace vt {

std::optional<std::vector<RecipeLayer>> RecipeLayers(const FunnyFace& face) {
    const std::vector<MixLayerData>& layers = face.layers();
    // Layer 0 is the ground the others lie on and is not recorded itself, which is why the loop
    // starts at 1.
    if (layers.empty() || !layers[0].bPhoto) return std::nullopt;
    std::vector<RecipeLayer> out;
    for (size_t i = 1; i < layers.size(); ++i) {
        const MixLayerData& layer = layers[i];
        if (!layer.bEnabled) continue;
        RecipeLayer r;
        r.text = layer.bText != 0;
        r.x = layer.x;
        r.y = layer.y;
        if (r.text) {
            r.textInfo = layer.textInfo;
        } else {
            r.sticker = DescribeFile(layer.strSource);
            // A file gone meanwhile is named still, so that the print can say which one it misses.
            if (r.sticker.Empty()) r.sticker.path = layer.strSource;
            r.place = int(layer.nPlace);
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::optional<std::vector<RecipeStep>> RecipeSteps(const std::vector<EffectStep>& steps) {
    std::vector<RecipeStep> out;
    for (const EffectStep& step : steps) {
        RecipeStep r;
        if (step.effect) {
            r.effect = step.effect->name;
            for (size_t i = 0; i < r.values.size(); ++i) r.values[i] = step.values[i];
        } else if (step.layers) {
            // A picture taken as a whole is recorded by its layers alone, with no effect name set.
            r.layers = *step.layers;
        } else {
            return std::nullopt;
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace vt
