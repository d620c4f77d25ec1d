// The effect catalogue: its table holds together, its steps scale to larger pictures with the same
// look, and the editor's record of steps replays what the editor shows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "editor/EffectCatalogue.h"
#include "editor/PhotoEdit.h"
#include "support/Pictures.h"

namespace vt {
namespace {

EffectStep Step(const char* name, std::initializer_list<double> given = {}) {
    const Effect* effect = FindEffect(name);
    EXPECT_NE(effect, nullptr) << name;
    EffectStep step = DefaultStep(*effect);
    size_t i = 0;
    for (double v : given) step.values[i++] = v;
    return step;
}

bool SamePixels(const Picture& a, const Picture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Bpp() == b.Bpp() &&
           std::memcmp(a.Bits(), b.Bits(), a.ImageSize()) == 0;
}

// Each pixel repeated k × k times.
Picture Enlarged(const Picture& p, uint32_t k) {
    Picture big;
    big.Create(p.Width() * k, p.Height() * k, 24);
    for (uint32_t y = 0; y < big.Height(); ++y)
        for (uint32_t x = 0; x < big.Width(); ++x)
            std::memcpy(big.Row(y) + x * 3, p.Row(y / k) + x / k * 3, 3);
    return big;
}

// Each k × k block averaged into one pixel.
Picture Reduced(const Picture& p, uint32_t k) {
    Picture small;
    small.Create(p.Width() / k, p.Height() / k, 24);
    for (uint32_t y = 0; y < small.Height(); ++y)
        for (uint32_t x = 0; x < small.Width(); ++x)
            for (uint32_t c = 0; c < 3; ++c) {
                uint32_t sum = 0;
                for (uint32_t dy = 0; dy < k; ++dy)
                    for (uint32_t dx = 0; dx < k; ++dx) sum += p.Row(y * k + dy)[(x * k + dx) * 3 + c];
                small.Row(y)[x * 3 + c] = uint8_t((sum + k * k / 2) / (k * k));
            }
    return small;
}

struct Difference {
    double mean = 0;
    int most = 0;
};

Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    if (a.Width() != b.Width() || a.Height() != b.Height()) return {1e9, 1 << 20};
    for (uint32_t y = 0; y < a.Height(); ++y)
        for (uint32_t i = 0; i < a.Width() * 3; ++i) {
            const int e = std::abs(int(a.Row(y)[i]) - int(b.Row(y)[i]));
            d.mean += e;
            d.most = std::max(d.most, e);
        }
    d.mean /= double(a.Width()) * a.Height() * 3;
    return d;
}

// The names, numbers and buttons that others look effects up by are each given once, and every
// value the editor or the command line starts from lies in its range.
TEST(EffectCatalogue, NamesNumbersAndButtonsAreEachGivenOnce) {
    std::set<std::string> names;
    std::set<uint32_t> commands;
    std::set<int> buttons;
    std::set<SliderMode> panelsWithButton, panels;
    for (const Effect& e : Effects()) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(names.insert(e.name).second);
        EXPECT_NE(e.apply, nullptr);
        EXPECT_EQ(FindEffect(e.name), &e);
        if (e.run == EditorRun::kWorker) {
            EXPECT_TRUE(commands.insert(e.command).second);
            EXPECT_EQ(FindEditorCommand(e.command), &e);
        }
        if (e.button.id != 0) {
            EXPECT_TRUE(buttons.insert(e.button.id).second);
        }
        if (e.run == EditorRun::kWorker || e.run == EditorRun::kWindow || e.run == EditorRun::kTurn) {
            EXPECT_NE(e.button.id, 0) << "nothing in the editor would run it";
        }
        if (e.run == EditorRun::kSliders) {
            panels.insert(e.panel);
            if (e.button.id != 0) {
                EXPECT_TRUE(panelsWithButton.insert(e.panel).second) << "one button a panel";
            }
        }
        for (size_t i = 0; i < e.ValueCount(); ++i) {
            const EffectValue& v = e.values[i];
            EXPECT_LE(v.low, v.byDefault) << v.name;
            EXPECT_LE(v.byDefault, v.high) << v.name;
            if (v.slider.Exists()) {
                EXPECT_LE(v.low, v.slider.low) << v.name;
                EXPECT_LE(v.slider.high, v.high) << v.name;
                EXPECT_LE(v.slider.low, v.slider.start) << v.name;
                EXPECT_LE(v.slider.start, v.slider.high) << v.name;
            }
        }
    }
    EXPECT_EQ(panels, panelsWithButton);
    // The operation numbers the editor's code names are the catalogue's.
    for (FilterCommand c :
         {FilterCommand::kMirror, FilterCommand::kNegative, FilterCommand::kEmboss, FilterCommand::kBlur,
          FilterCommand::kSoften, FilterCommand::kSharpen, FilterCommand::kEdge, FilterCommand::kErode,
          FilterCommand::kMedian, FilterCommand::kNoise, FilterCommand::kJitter, FilterCommand::kUnsharpMask})
        EXPECT_NE(FindEditorCommand(uint32_t(c)), nullptr) << uint32_t(c);
    EXPECT_EQ(commands.size(), 12u);
}

TEST(EffectCatalogue, ScaledStepsGrowLengthsAndKeepLevelsAndSeeds) {
    const struct Case {
        EffectStep step, atFour;
    } cases[] = {
        {Step("brightness", {130}), Step("brightness", {130})},
        {Step("hue-saturation", {40, 150}), Step("hue-saturation", {40, 150})},
        {Step("color-balance", {20, -10, 5}), Step("color-balance", {20, -10, 5})},
        {Step("mirror"), Step("mirror")},
        {Step("mosaic", {6}), Step("mosaic", {24})},
        {Step("fit", {30, 20}), Step("fit", {120, 80})},
        {Step("blur"), Step("blur", {4})},
        {Step("emboss"), Step("emboss", {4})},
        {Step("median"), Step("median", {4})},
        {Step("erode"), Step("erode", {4})},
        {Step("jitter", {7}), Step("jitter", {7, 5})},  // pixels move by at most 1, then 4
        {Step("noise", {7}), Step("noise", {7, 25})},
        {Step("unsharp"), Step("unsharp", {20, 0.5, 0})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleStep(c.step, 4), c.atFour) << c.step.effect->name;
        EXPECT_EQ(ScaleStep(c.step, 1), c.step) << c.step.effect->name;
    }
    // A printer's scale need not be whole: whole pixels are rounded, radii are not.
    EXPECT_EQ(ScaleStep(Step("mosaic", {3}), 3.125), Step("mosaic", {9}));
    EXPECT_EQ(ScaleStep(Step("unsharp"), 3.125).values[0], 15.625);
}

// A step applied at k = 4 to a picture enlarged 4 times, reduced back, is the step at k = 1.
TEST(EffectCatalogue, AScaledStepOnAnEnlargedPictureLooksAsTheStepOnTheSmallOne) {
    constexpr uint32_t k = 4;
    const Picture small = test::PhotoLike(40, 30);
    const Picture big = Enlarged(small, k);
    const struct Case {
        EffectStep step;
        double mean;
        int most;
    } cases[] = {
        {Step("blur"), 0, 0},
        {Step("soften"), 0, 0},
        {Step("sharpen"), 0, 0},
        {Step("edge"), 0, 0},
        {Step("emboss"), 0, 0},
        {Step("erode"), 0, 0},
        {Step("median"), 0, 0},
        {Step("mosaic", {3}), 0, 0},
        {Step("brightness", {130}), 0, 0},
        {Step("contrast", {70}), 0, 0},
        {Step("negative"), 0, 0},
        {Step("hue-saturation", {40, 150}), 0, 0},
        {Step("rotate-left"), 0, 0},
        {Step("mirror"), 0, 0},
        // The Gaussian's σ is R / 2 + 0.25, which does not grow quite as R does.
        {Step("unsharp"), 0.5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.effect->name);
        Picture expected(small), result(big);
        ASSERT_TRUE(ApplyStep(expected, c.step));
        ASSERT_TRUE(ApplyStep(result, ScaleStep(c.step, k)));
        const Difference d = Compare(Reduced(result, k), expected);
        EXPECT_LE(d.mean, c.mean);
        EXPECT_LE(d.most, c.most);
    }
    // Unscaled, the same filters would act on a quarter of the reach: the look is not kept.
    Picture unscaled(big), expected(small);
    ApplyStep(unscaled, Step("blur"));
    ApplyStep(expected, Step("blur"));
    EXPECT_GT(Compare(Reduced(unscaled, k), expected).mean, 1.0);
}

// Jitter's reach grows with the picture: on a picture where each pixel says where it came from, no
// pixel moves further than the scaled radius, and some move further than the unscaled one.
TEST(EffectCatalogue, ScaledJitterReachesFurther) {
    Picture p;
    p.Create(64, 64, 24);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) p.SetPixelColor(x, y, MakeRgb(uint8_t(x), uint8_t(y), 0));
    Picture jittered(p);
    ASSERT_TRUE(ApplyStep(jittered, ScaleStep(Step("jitter", {5}), 4)));
    int most = 0;
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const Rgba c = jittered.PixelColor(x, y);
            most = std::max({most, std::abs(int(c.r) - int(x)), std::abs(int(c.g) - int(y))});
        }
    EXPECT_LE(most, 8);
    EXPECT_GT(most, 2);
}

// At reach k Erode grows a dark speck by k pixels each way, as at reach 1 it grows by one; its
// nine taps spread k apart would leave nine specks instead.
TEST(EffectCatalogue, ScaledErodeGrowsASpeckByItsReach) {
    Picture p = test::Solid(21, 21, MakeRgb(200, 200, 200));
    p.SetPixelColor(10, 10, MakeRgb(0, 0, 0));
    ASSERT_TRUE(ApplyStep(p, ScaleStep(Step("erode"), 4)));
    for (uint32_t y = 0; y < 21; ++y)
        for (uint32_t x = 0; x < 21; ++x) {
            const bool near = std::abs(int(x) - 10) <= 4 && std::abs(int(y) - 10) <= 4;
            EXPECT_EQ(p.PixelColor(x, y).r, near ? 0 : 200) << x << "," << y;
        }
}

// Replays the recorded steps on the photo as opened.
Picture Replayed(const PhotoEdit& e) {
    Picture p(e.HistoryEntry(0));
    for (const EffectStep& step : e.Steps()) EXPECT_TRUE(ApplyStep(p, step)) << step.effect->name;
    return p;
}

std::vector<std::string> Names(const std::vector<EffectStep>& steps) {
    std::vector<std::string> names;
    for (const EffectStep& s : steps) names.push_back(s.effect ? s.effect->name : "(replaced)");
    return names;
}

// The record of steps goes back and forth with the pictures, and replaying it on the photo as
// opened gives the picture shown, random draws included.
TEST(PhotoEditSteps, FollowUndoRedoAndResumeAndReplayToThePictureShown) {
    using Names_ = std::vector<std::string>;
    PhotoEdit e(MakeDeviceBitmap(test::PhotoLike(320, 240)), 7);
    EXPECT_TRUE(e.Steps().empty());
    ASSERT_TRUE(e.RunFilterOnWorkImage(FilterCommand::kNoise));
    e.FinishFilter();
    e.ApplySliders(SliderMode::kBrightnessContrast, 120, 90, 0);
    e.FlipPhoto();
    ASSERT_TRUE(e.RunFilterOnWorkImage(FilterCommand::kJitter));
    e.FinishFilter();
    EXPECT_EQ(Names(e.Steps()), (Names_{"noise", "brightness", "contrast", "flip", "jitter"}));
    EXPECT_EQ(e.Steps()[1].values[0], 120);
    EXPECT_EQ(e.Steps()[2].values[0], 90);
    EXPECT_TRUE(SamePixels(Replayed(e), e.workImage()));

    e.Undo();
    e.Undo();
    EXPECT_EQ(Names(e.Steps()), (Names_{"noise", "brightness", "contrast"}));
    EXPECT_TRUE(SamePixels(Replayed(e), e.workImage()));
    // A change after an undo follows the state shown; the undone ones stay for redo.
    ASSERT_TRUE(e.RunFilterOnWorkImage(FilterCommand::kBlur));
    e.FinishFilter();
    EXPECT_EQ(Names(e.Steps()), (Names_{"noise", "brightness", "contrast", "blur"}));
    EXPECT_TRUE(SamePixels(Replayed(e), e.workImage()));
    e.Redo();
    EXPECT_EQ(Names(e.Steps()), (Names_{"noise", "brightness", "contrast", "flip"}));
    EXPECT_TRUE(SamePixels(Replayed(e), e.workImage()));
    e.Resume();
    EXPECT_TRUE(e.Steps().empty());
    e.Redo();
    EXPECT_EQ(Names(e.Steps()), (Names_{"noise"}));
    for (size_t i = 0; i < e.HistorySize(); ++i) {
        Picture p(e.HistoryEntry(0));
        for (const EffectStep& step : e.HistorySteps(i)) ApplyStep(p, step);
        EXPECT_TRUE(SamePixels(p, e.HistoryEntry(i))) << i;
    }

    // A turn records the turn alone (the fit into the box is the editor's own), and a funny face,
    // laid on by its own window, a step without an effect.
    e.RotateRight();
    e.ReplacePhoto(test::PhotoLike(320, 240, 24, 3));
    EXPECT_EQ(Names(e.Steps()), (Names_{"noise", "rotate-right", "(replaced)"}));
}

}  // namespace
}  // namespace vt
