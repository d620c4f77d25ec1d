// Every effect the photo editor runs, made again four times larger, looks at the slot's size as it
// looks in the slot: the render scales each step's values (ScaleStep) and fits a turn into a box
// four times the editor's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RenderFiles.h"
#include "TestSupport.h"
#include "editor/EffectCatalogue.h"
#include "editor/PhotoEdit.h"
#include "render/Render.h"

namespace vt {
namespace {

constexpr double kScale = 4;
constexpr double kLeastPsnr = 30;         // dB
constexpr double kStatsTolerance = 0.05;  // of the slot picture's own figure

// How a row is compared: the picture itself, or (random draws, edge detectors) its statistics.
enum class Measure { kPsnr, kStats };

struct EffectCase {
    const char* effect;
    std::vector<int> sliders;  // the panel's slider positions, in order; empty: no sliders
    Measure measure;
};

// One row per effect the editor runs, with slider positions a user would pick.
const EffectCase kCases[] = {
    {"flip", {}, Measure::kPsnr},
    {"mirror", {}, Measure::kPsnr},
    {"rotate-left", {}, Measure::kPsnr},
    {"rotate-right", {}, Measure::kPsnr},
    {"mosaic", {7}, Measure::kPsnr},
    {"brightness", {140}, Measure::kPsnr},
    {"contrast", {65}, Measure::kPsnr},
    {"hue-saturation", {70, 140}, Measure::kPsnr},
    {"color-balance", {30, -20, 45}, Measure::kPsnr},
    {"negative", {}, Measure::kPsnr},
    {"blur", {}, Measure::kPsnr},
    {"soften", {}, Measure::kPsnr},
    {"sharpen", {}, Measure::kPsnr},
    {"median", {}, Measure::kPsnr},
    {"erode", {}, Measure::kPsnr},
    {"unsharp", {}, Measure::kPsnr},
    {"noise", {}, Measure::kStats},
    {"jitter", {}, Measure::kStats},
    {"edge", {}, Measure::kStats},
    {"emboss", {}, Measure::kStats},
};

// The step as the editor records it: its own values, the draws from a fresh editor's source, the
// sliders where it has them.
RecipeStep EditorRecipeStep(const EffectCase& c) {
    const Effect* effect = FindEffect(c.effect);
    EffectStep step = EditorStep(*effect, EffectRandom(1));
    size_t slider = 0;
    for (size_t i = 0; i < effect->ValueCount() && slider < c.sliders.size(); ++i)
        if (effect->values[i].slider.Exists()) step.values[i] = c.sliders[slider++];
    return {effect->name, {step.values[0], step.values[1], step.values[2]}, {}};
}

RecipeStep ToRecipeStep(const EffectStep& step) {
    return {step.effect->name, {step.values[0], step.values[1], step.values[2]}, {}};
}

class EffectFidelity : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>();
        const std::string photo = dir_->file("harbour.jpg"), frame = dir_->file("wood.png");
        ASSERT_TRUE(test::Write(test::DetailedPhoto(1600, 1200), photo));
        ASSERT_TRUE(test::Write(test::OpeningFrame(1280, 960), frame));
        base_ = test::MakeSlotRecipe(photo, {20, 15, 300, 225}, frame);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static SlotRecipe With(std::vector<RecipeStep> steps) {
        SlotRecipe recipe = base_;
        recipe.steps = std::move(steps);
        return recipe;
    }

    static inline std::unique_ptr<test::TempDir> dir_;
    static inline SlotRecipe base_;
};

// The table covers the catalogue: an effect added to the editor without a row here fails.
TEST_F(EffectFidelity, TableHasEveryEffectTheEditorRuns) {
    std::set<std::string> rows;
    for (const EffectCase& c : kCases) {
        ASSERT_NE(FindEffect(c.effect), nullptr) << c.effect;
        rows.insert(c.effect);
    }
    for (const Effect& effect : Effects()) {
        if (effect.run == EditorRun::kNone) continue;  // "fit": the command line's only
        EXPECT_TRUE(rows.count(effect.name)) << effect.name << " has no row";
    }
}

// The slot's picture of a recipe is the one the editor makes on the slot's framed picture: the
// render replays the editor's steps exactly at k = 1, turns and random draws included.
TEST_F(EffectFidelity, FirstScaleReplaysWhatTheEditorMade) {
    Picture framed;
    ASSERT_TRUE(RenderRecipe(base_, 1, framed));
    PhotoEdit edit(MakeDeviceBitmap(framed));
    edit.ApplySliders(SliderMode::kMosaic, 5, 0, 0);
    ASSERT_TRUE(edit.RunFilterOnWorkImage(FilterCommand::kNoise));
    edit.FinishFilter();
    edit.RotateLeft();
    ASSERT_TRUE(edit.RunFilterOnWorkImage(FilterCommand::kBlur));
    edit.FinishFilter();
    edit.ApplySliders(SliderMode::kHueSaturation, 60, 150, 0);
    ASSERT_TRUE(edit.RunFilterOnWorkImage(FilterCommand::kJitter));
    edit.FinishFilter();

    std::vector<RecipeStep> steps;
    for (const EffectStep& step : edit.Steps()) steps.push_back(ToRecipeStep(step));
    ASSERT_EQ(steps.size(), 6u);  // mosaic, noise, turn, blur, hue and saturation, jitter
    Picture replayed;
    std::string why;
    ASSERT_TRUE(RenderRecipe(With(steps), 1, replayed, &why)) << why;
    ASSERT_EQ(replayed.Width(), 180u);
    EXPECT_TRUE(test::SameBytes(replayed, *edit.photoBitmap()));
}

TEST_F(EffectFidelity, EachEffectAtFourTimesLooksAsInTheSlot) {
    std::printf("\n%-16s %-14s %-8s %s\n", "effect", "values", "measure", "k = 4 reduced vs slot picture");
    Picture plain, plainLarge;
    ASSERT_TRUE(RenderRecipe(base_, 1, plain));
    ASSERT_TRUE(RenderRecipe(base_, kScale, plainLarge));
    ASSERT_TRUE(plainLarge.Resample(plain.Width(), plain.Height()));
    std::printf("%-16s %-14s %-8s %.1f dB\n", "(none)", "", "PSNR", test::Psnr(plainLarge, plain));

    for (const EffectCase& c : kCases) {
        SCOPED_TRACE(c.effect);
        const RecipeStep step = EditorRecipeStep(c);
        const SlotRecipe recipe = With({step});
        Picture slot, large;
        std::string why;
        ASSERT_TRUE(RenderRecipe(recipe, 1, slot, &why)) << why;
        ASSERT_TRUE(RenderRecipe(recipe, kScale, large, &why)) << why;
        ASSERT_EQ(large.Width(), uint32_t(std::lround(slot.Width() * kScale)));
        ASSERT_EQ(large.Height(), uint32_t(std::lround(slot.Height() * kScale)));
        ASSERT_TRUE(large.Resample(slot.Width(), slot.Height()));
        test::Write(slot, test::ArtifactsDir() + "/render-" + c.effect + "-slot.png");
        test::Write(large, test::ArtifactsDir() + "/render-" + c.effect + "-k4.png");

        char values[64];
        std::snprintf(values, sizeof values, "%g,%g,%g", step.values[0], step.values[1], step.values[2]);
        if (c.measure == Measure::kPsnr) {
            const double psnr = test::Psnr(large, slot);
            double bound = kLeastPsnr;
            if (FindEffect(c.effect)->run == EditorRun::kTurn) {
                // The editor fits a turned picture into its box colour on colour, dropping every
                // fourth row and column, so the slot's picture is this far from the turned picture
                // itself; a print can come no nearer to it than that.
                Picture turned;
                ASSERT_TRUE(RenderRecipe(base_, 1, turned));
                ASSERT_TRUE(ApplyStep(turned, DefaultStep(*FindEffect(c.effect))));
                ASSERT_TRUE(turned.Resample(slot.Width(), slot.Height()));
                bound = std::min(bound, test::Psnr(turned, slot) - 1);
            }
            std::printf("%-16s %-14s %-8s %.1f dB (at least %.1f)\n", c.effect, values, "PSNR", psnr, bound);
            EXPECT_GE(psnr, bound);
            continue;
        }
        const test::ChannelStats want = test::Stats(slot), got = test::Stats(large);
        double worst = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const char* channel = ch == 0 ? "red" : ch == 1 ? "green" : "blue";
            const double mean = std::abs(got.mean[ch] / want.mean[ch] - 1);
            const double deviation = std::abs(got.deviation[ch] / want.deviation[ch] - 1);
            worst = std::max({worst, mean, deviation});
            EXPECT_LE(mean, kStatsTolerance)
                << channel << " mean " << got.mean[ch] << " vs " << want.mean[ch];
            EXPECT_LE(deviation, kStatsTolerance)
                << channel << " deviation " << got.deviation[ch] << " vs " << want.deviation[ch];
        }
        std::printf(
            "%-16s %-14s %-8s mean R %.1f/%.1f G %.1f/%.1f B %.1f/%.1f, deviation R %.1f/%.1f "
            "G %.1f/%.1f B %.1f/%.1f, worst %.1f %%\n",
            c.effect, values, "stats", got.mean[0], want.mean[0], got.mean[1], want.mean[1], got.mean[2],
            want.mean[2], got.deviation[0], want.deviation[0], got.deviation[1], want.deviation[1],
            got.deviation[2], want.deviation[2], 100 * worst);
    }
}

}  // namespace
}  // namespace vt
