#pragma once
// Every effect of the photo editor and of `tessaly effect`, described once: its name, its values
// with their ranges and defaults, where the editor shows it, how it is applied, and how its values
// change for a picture k times larger. The editor's buttons, its sliders, its model and the command
// line all read this one table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "canvas/SlotRecipe.h"
#include "editor/Effects.h"
#include "imaging/Picture.h"

namespace vt {

inline constexpr size_t kMaxEffectValues = 3;
using EffectValues = std::array<double, kMaxEffectValues>;

// What a value is, which says what becomes of it on a picture k times larger.
enum class ValueKind : uint8_t {
    kLevel,   // a percentage, a colour step, an amount: the same at any size
    kPixels,  // a whole number of pixels (a block, a reach, a box side): × k, rounded, at least 1
    kLength,  // a length in pixels that need not be whole (a radius): × k
    kShort,   // a reach that stops one pixel short of its value (a jitter's radius): (v − 1) × k + 1
    kSeed,    // where the random draws start; the draws are per pixel, so nothing scales
};

// Where the command line takes a value from.
enum class OnCommandLine : uint8_t {
    kRequired,  // a number after "=", in the order of the values
    kOptional,  // the same, or the default when the "=" part is left out
    kFixed,     // always the default (the editor's own value)
};

// A value's slider in the editor; no label: the slider's row shows only its number.
struct EffectSlider {
    const char* label = nullptr;
    int low = 0, high = 0, start = 0;
    bool Exists() const { return low != high; }
};

struct EffectValue {
    const char* name = nullptr;
    double low = 0, high = 0, byDefault = 0;
    ValueKind kind = ValueKind::kLevel;
    OnCommandLine commandLine = OnCommandLine::kFixed;
    EffectSlider slider;
};

// The adjustment the three sliders make: one panel of sliders, opened by its button.
enum class SliderMode : int {
    kNone = -1,
    kMosaic = 2,
    kColorBalance = 5,
    kBrightnessContrast = 6,
    kHueSaturation = 7
};

// How the editor runs an effect.
enum class EditorRun : uint8_t {
    kNone,     // the command line only
    kWorker,   // off the window's thread, by its command number
    kWindow,   // on the window's thread
    kTurn,     // on the window's thread, closing the sliders; the turned picture is fitted into the box
    kSliders,  // from its panel of sliders, each time one is let go
};

struct EditorButton {
    int id = 0;  // 0: no button (an effect that shares the slider panel of an earlier one)
    const char* caption = nullptr;
    int x = 0, y = 0, width = 0;
};

struct Effect {
    const char* name = nullptr;   // on the command line; the effect's id in a recorded step
    const char* usage = nullptr;  // how the command line's usage writes it; null: the name alone
    std::array<EffectValue, kMaxEffectValues> values{};  // the first unnamed one ends them
    EditorRun run = EditorRun::kNone;
    EditorButton button;
    uint32_t command = 0;                  // kWorker: the worker's operation number
    SliderMode panel = SliderMode::kNone;  // kSliders: the effects of a panel apply in table order
    // Applies the effect in place; random is only drawn from by the effects with a seed, and stands
    // where that seed says. False when it failed (the picture's LastError says why).
    bool (*apply)(Picture& picture, const EffectValues& values, EffectRandom& random) = nullptr;

    size_t ValueCount() const;
};

// One effect applied with its values. A step without an effect stands for a picture the editor
// took as a whole from elsewhere: a funny face laid on by its own window, with the layers it laid
// (none when they are not known).
struct EffectStep {
    const Effect* effect = nullptr;
    EffectValues values{};
    std::shared_ptr<const std::vector<RecipeLayer>> layers;
    bool operator==(const EffectStep&) const = default;
};

std::span<const Effect> Effects();
const Effect* FindEffect(std::string_view name);
// The effect the editor's worker runs under this operation number, or null.
const Effect* FindEditorCommand(uint32_t command);

// The step with every value at its default.
EffectStep DefaultStep(const Effect& effect);
// Applies the step, the random draws starting at its seed (1 for an effect without one).
bool ApplyStep(Picture& picture, const EffectStep& step);
// The same with the caller's random source, which must stand at the step's seed; it is left where
// the effect's draws end, as a run of steps on one source needs.
bool ApplyStep(Picture& picture, const EffectStep& step, EffectRandom& random);

// The step that gives a picture k times larger (k ≥ 1) the look this step gives the smaller one:
// pixel values (block sizes, reaches, box sides) and radii times k, levels and seeds as they are.
// So a point operation is unchanged, mosaic n becomes n × k, a 3 × 3 filter reaches k pixels,
// jitter's radius and the unsharp mask's radius grow k times, noise keeps its level.
EffectStep ScaleStep(const EffectStep& step, double k);

}  // namespace vt
