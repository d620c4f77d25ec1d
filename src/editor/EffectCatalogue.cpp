/*
 * Holds the constant table of effects and the functions that look up, run and scale them. A step
 * points to its table entry and carries values in the same order as the entry's descriptions, so
 * index i means the same thing in both. ApplyStep hands those values to the entry's function
 * together with a random source, and ScaleStep goes by each value's kind to adapt a step to a
 * larger picture. A new effect needs only a table entry, provided its values fit the existing
 * kinds.
 */
#include "editor/EffectCatalogue.h"

#include <algorithm>
#include <cmath>

namespace vt {
namespace {

// Entries name only what they have; every member left out has its default. GCC still warns about
// such members in designated initializers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using V = EffectValues;
using R = EffectRandom;

// The editor's grid of effect buttons.
constexpr int kColumn[] = {39, 129, 218, 307, 397};
constexpr int kRow[] = {305, 337, 372, 407};
// Column and row are indexes, not pixels: Grid(1116, "Blur", 1, 2) lands at x 129, y 372. The
// table is constexpr, so an index outside the arrays does not compile.
constexpr EditorButton Grid(int id, const char* caption, int column, int row) {
    return {id, caption, kColumn[column], kRow[row], 80};
}

// A neighbourhood filter's reach: one pixel in the editor, never given on the command line.
constexpr EffectValue Reach() {
    // Being of kind kPixels, the reach of 1 grows with the picture: at k = 3 the filter is run
    // with a reach of 3.
    return {.name = "reach", .low = 1, .high = 65535, .byDefault = 1, .kind = ValueKind::kPixels};
}
// The upper end is 2^32 − 1, which a double holds exactly and which still fits the uint32_t that
// SeedOf returns.
constexpr EffectValue Seed() {
    return {.name = "seed",
            .low = 0,
            .high = 4294967295.0,
            .byDefault = 1,
            .kind = ValueKind::kSeed,
            .commandLine = OnCommandLine::kOptional};
}
// The value itself may go up to 1000, but the slider covers only 0 to 200. The kind is left at
// kLevel, so scaling does not touch it.
constexpr EffectValue Percent(const char* name, const char* label) {
    return {.name = name,
            .low = 0,
            .high = 1000,
            .byDefault = 100,
            .commandLine = OnCommandLine::kRequired,
            .slider = {label, 0, 200, 100}};
}
// The slider spans the full range here, and 0 is both its start and the default. As a level, the
// value stays the same at any picture size.
constexpr EffectValue Delta(const char* name, const char* label) {
    return {.name = name,
            .low = -128,
            .high = 128,
            .byDefault = 0,
            .commandLine = OnCommandLine::kRequired,
            .slider = {label, -128, 128, 0}};
}
// There is no slider, so a side can only come from the command line, where it must be given. It
// counts in pixels and therefore scales with the picture.
constexpr EffectValue BoxSide(const char* name) {
    return {.name = name,
            .low = 1,
            .high = 65535,
            .byDefault = 1,
            .kind = ValueKind::kPixels,
            .commandLine = OnCommandLine::kRequired};
}

// Both casts drop the fraction, so 2.9 becomes 2. A negative double has no defined conversion to
// unsigned, so U is used only for values whose low end is 1; values that may be negative, such as
// the colour deltas, go through I.
uint32_t U(double v) { return uint32_t(v); }
int I(double v) { return int(v); }

// One entry per effect. The editor places its buttons by their position, not by this order; the
// effects of one slider panel apply in this order (brightness, then contrast).
constexpr Effect kEffects[] = {
    {.name = "flip",
     .run = EditorRun::kWindow,
     .button = Grid(1091, "Flip", 0, 0),
     .apply = [](Picture& p, const V&, R&) { return Flip(p); }},
    {.name = "mirror",
     .run = EditorRun::kWorker,
     .button = Grid(1093, "Mirror", 1, 0),
     .command = 32774,
     .apply = [](Picture& p, const V&, R&) { return Mirror(p); }},
    {.name = "rotate-left",
     .run = EditorRun::kTurn,
     .button = Grid(1095, "Rotate Left", 0, 1),
     .apply = [](Picture& p, const V&, R&) { return Rotate90Left(p); }},
    {.name = "rotate-right",
     .run = EditorRun::kTurn,
     .button = Grid(1096, "Rotate Right", 1, 1),
     .apply = [](Picture& p, const V&, R&) { return Rotate90Right(p); }},
    {.name = "fit",
     .usage = "fit=W,H",
     .values = {BoxSide("width"), BoxSide("height")},
     .run = EditorRun::kNone,
     .apply = [](Picture& p, const V& v, R&) { return FitScale(p, U(v[0]), U(v[1])); }},
    {.name = "mosaic",
     .usage = "mosaic=N",
     .values = {EffectValue{.name = "block",
                            .low = 1,
                            .high = 65535,
                            .byDefault = 2,
                            .kind = ValueKind::kPixels,
                            .commandLine = OnCommandLine::kRequired,
                            .slider = {nullptr, 2, 100, 2}}},
     .run = EditorRun::kSliders,
     .button = Grid(1134, "Mosaic", 2, 0),
     .panel = SliderMode::kMosaic,
     .apply = [](Picture& p, const V& v, R&) { return Mosaic(p, U(v[0])); }},
    {.name = "brightness",
     .usage = "brightness=P",
     .values = {Percent("percent", "Bright")},
     .run = EditorRun::kSliders,
     .button = {1149, "Brightness/Contrast", 39, 407, 100},
     .panel = SliderMode::kBrightnessContrast,
     .apply = [](Picture& p, const V& v, R&) { return Brightness(p, I(v[0])); }},
    {.name = "contrast",
     .usage = "contrast=P",
     .values = {Percent("percent", "Contrast")},
     .run = EditorRun::kSliders,
     .panel = SliderMode::kBrightnessContrast,
     .apply = [](Picture& p, const V& v, R&) { return Contrast(p, I(v[0])); }},
    {.name = "hue-saturation",
     .usage = "hue-saturation=H,S (percent)",
     .values = {Percent("hue", "Hue"), Percent("saturation", "Saturation")},
     .run = EditorRun::kSliders,
     .button = {1150, "Hue/Saturation", 158, 407, 100},
     .panel = SliderMode::kHueSaturation,
     .apply = [](Picture& p, const V& v, R&) { return HueSaturation(p, I(v[0]), I(v[1])); }},
    {.name = "color-balance",
     .usage = "color-balance=R,G,B",
     .values = {Delta("red", "Red"), Delta("green", "Green"), Delta("blue", "Blue")},
     .run = EditorRun::kSliders,
     .button = {1171, "Color Balance", 278, 407, 100},
     .panel = SliderMode::kColorBalance,
     .apply = [](Picture& p, const V& v, R&) { return ColorBalance(p, I(v[0]), I(v[1]), I(v[2])); }},
    {.name = "negative",
     .run = EditorRun::kWorker,
     .button = Grid(1086, "Negative", 0, 2),
     .command = 32777,
     .apply = [](Picture& p, const V&, R&) { return Negative(p); }},
    {.name = "blur",
     .values = {Reach()},
     .run = EditorRun::kWorker,
     .button = Grid(1116, "Blur", 1, 2),
     .command = 32813,
     .apply = [](Picture& p, const V& v, R&) { return Convolve(p, Kernel::kBlur, I(v[0])); }},
    {.name = "soften",
     .values = {Reach()},
     .run = EditorRun::kWorker,
     .button = Grid(1108, "Soften", 3, 1),
     .command = 32814,
     .apply = [](Picture& p, const V& v, R&) { return Convolve(p, Kernel::kSoften, I(v[0])); }},
    {.name = "sharpen",
     .values = {Reach()},
     .run = EditorRun::kWorker,
     .button = Grid(1110, "Sharpen", 4, 0),
     .command = 32815,
     .apply = [](Picture& p, const V& v, R&) { return Convolve(p, Kernel::kSharpen, I(v[0])); }},
    {.name = "edge",
     .values = {Reach()},
     .run = EditorRun::kWorker,
     .button = Grid(1117, "Edge", 2, 1),
     .command = 32816,
     .apply = [](Picture& p, const V& v, R&) { return Convolve(p, Kernel::kEdge, I(v[0])); }},
    {.name = "emboss",
     .values = {Reach()},
     .run = EditorRun::kWorker,
     .button = Grid(1118, "Emboss", 3, 0),
     .command = 32812,
     .apply = [](Picture& p, const V& v, R&) { return Convolve(p, Kernel::kEmboss, I(v[0])); }},
    {.name = "erode",
     .values = {Reach()},
     .run = EditorRun::kWorker,
     .button = Grid(1113, "Erode", 4, 2),
     .command = 32817,
     .apply = [](Picture& p, const V& v, R&) { return Erode(p, I(v[0])); }},
    {.name = "median",
     .values = {Reach()},
     .run = EditorRun::kWorker,
     .button = Grid(1120, "Median", 4, 3),
     .command = 32864,
     .apply = [](Picture& p, const V& v, R&) { return Median(p, I(v[0])); }},
    {.name = "noise",
     .usage = "noise[=SEED]",
     .values = {Seed(), EffectValue{.name = "level", .low = 0, .high = 255, .byDefault = 25}},
     .run = EditorRun::kWorker,
     .button = Grid(1119, "Noise", 3, 2),
     .command = 32865,
     .apply = [](Picture& p, const V& v, R& random) { return Noise(p, random, I(v[1])); }},
    {.name = "jitter",
     .usage = "jitter[=SEED]",
     .values = {Seed(),
                EffectValue{
                    .name = "radius", .low = 0, .high = 65535, .byDefault = 2, .kind = ValueKind::kShort}},
     .run = EditorRun::kWorker,
     .button = Grid(1123, "Jitter", 2, 2),
     .command = 32901,
     .apply = [](Picture& p, const V& v, R& random) { return Jitter(p, random, I(v[1])); }},
    {.name = "unsharp",
     .values = {EffectValue{
                    .name = "radius", .low = 0, .high = 1000, .byDefault = 5.0, .kind = ValueKind::kLength},
                EffectValue{.name = "amount", .low = 0, .high = 100, .byDefault = 0.5},
                EffectValue{.name = "threshold", .low = 0, .high = 255, .byDefault = 0}},
     .run = EditorRun::kWorker,
     .button = Grid(1112, "UnSharp Mask", 4, 1),
     .command = 32932,
     .apply = [](Picture& p, const V& v, R&) { return UnsharpMask(p, v[0], v[1], I(v[2])); }},
};

#pragma GCC diagnostic pop

// The draws of an effect start at its seed value; 1 for an effect without one.
uint32_t SeedOf(const EffectStep& step) {
    // Needs a step with an effect; ApplyStep checks that before it calls. The first value of kind
    // kSeed decides, wherever it stands in the list.
    for (size_t i = 0; i < step.effect->ValueCount(); ++i)
        if (step.effect->values[i].kind == ValueKind::kSeed) return uint32_t(step.values[i]);
    return 1;
}

}  // namespace

// Testing the size first matters for an effect that uses all three places, such as color-balance,
// where no unnamed value ends the list. An effect without values, such as mirror, gives 0.
size_t Effect::ValueCount() const {
    size_t n = 0;
    while (n < values.size() && values[n].name != nullptr) ++n;
    return n;
}

// The table lives as long as the program, so pointers to its entries stay valid. Steps rely on
// this, and they compare equal only if they point to the same entry.
std::span<const Effect> Effects() { return kEffects; }

// The name must match exactly, upper and lower case included. An unknown name gives null, which
// callers have to check before building a step.
const Effect* FindEffect(std::string_view name) {
    for (const Effect& e : kEffects)
        if (name == e.name) return &e;
    return nullptr;
}

// The test for kWorker is needed because entries without a command number have 0 there; without
// it, a command of 0 would find flip.
const Effect* FindEditorCommand(uint32_t command) {
    for (const Effect& e : kEffects)
        if (e.run == EditorRun::kWorker && e.command == command) return &e;
    return nullptr;
}

EffectStep DefaultStep(const Effect& effect) {
    EffectStep step{&effect, {}, nullptr};
    // Places past the effect's last value stay 0, so two default steps of the same effect compare
    // equal.
    for (size_t i = 0; i < effect.ValueCount(); ++i) step.values[i] = effect.values[i].byDefault;
    return step;
}

bool ApplyStep(Picture& picture, const EffectStep& step) {
    if (step.effect == nullptr) return false;
    // A new source is made on each call, so the same step on the same picture gives the same noise
    // or jitter every time.
    EffectRandom random(SeedOf(step));
    return step.effect->apply(picture, step.values, random);
}

// The step's own seed is not looked at here: a noise step with seed 7 draws from wherever the
// given source stands.
bool ApplyStep(Picture& picture, const EffectStep& step, EffectRandom& random) {
    if (step.effect == nullptr) return false;
    return step.effect->apply(picture, step.values, random);
}

EffectStep ScaleStep(const EffectStep& step, double k) {
    EffectStep scaled = step;
    // A step that stands for a whole picture has no values to scale and comes back unchanged,
    // layers included.
    if (step.effect == nullptr) return scaled;
    for (size_t i = 0; i < step.effect->ValueCount(); ++i) {
        // The reference goes into the copy, so the caller's step keeps its values. It starts at
        // the unscaled value, which the cases below read before they write.
        double& v = scaled.values[i];
        switch (step.effect->values[i].kind) {
            // Mosaic 2 at k = 3 becomes 6, and a reach of 1 at k = 1.4 rounds back to 1.
            case ValueKind::kPixels:
                // A block or reach of one pixel stays at least one; a jitter of none stays none.
                if (v > 0) v = std::max(1.0, std::round(v * k));
                break;
            case ValueKind::kLength:
                // Not rounded, because the unsharp mask takes its radius as a double: 5 at k = 1.5
                // becomes 7.5.
                v *= k;
                break;
            // Jitter's default radius of 2 moves pixels by at most 1. At k = 3 it becomes (2 − 1)
            // × 3 + 1 = 4, which moves them by at most 3, whereas a plain 2 × 3 = 6 would allow 5.
            case ValueKind::kShort:
                // Pixels move less than the radius: by at most radius − 1, that is what grows.
                if (v > 0) v = std::max(1.0, std::round((v - 1) * k + 1));
                break;
            // The switch has no default, so a kind added later goes through unscaled until it is
            // given a case.
            case ValueKind::kLevel:
            case ValueKind::kSeed:
                break;
        }
    }
    return scaled;
}

}  // namespace vt
