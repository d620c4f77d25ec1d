#include <benchmark/benchmark.h>

#include <memory>

#include "OnPhoto.h"
#include "editor/Effects.h"
#include "editor/PhotoEdit.h"
#include "support/Pictures.h"

namespace {

using vt::bench::RunOnPhoto;

void BM_Convolve(benchmark::State& state) {
    RunOnPhoto(state, [&](vt::Picture& p) { vt::Convolve(p, vt::Kernel(state.range(0))); });
}
BENCHMARK(BM_Convolve)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_Median(benchmark::State& state) {
    RunOnPhoto(state, [](vt::Picture& p) { vt::Median(p); });
}
BENCHMARK(BM_Median)->Unit(benchmark::kMicrosecond);

void BM_Erode(benchmark::State& state) {
    RunOnPhoto(state, [](vt::Picture& p) { vt::Erode(p); });
}
BENCHMARK(BM_Erode)->Unit(benchmark::kMicrosecond);

void BM_UnsharpMask(benchmark::State& state) {
    RunOnPhoto(state, [](vt::Picture& p) { vt::UnsharpMask(p); });
}
BENCHMARK(BM_UnsharpMask)->Unit(benchmark::kMicrosecond);

void BM_Brightness(benchmark::State& state) {
    RunOnPhoto(state, [](vt::Picture& p) { vt::Brightness(p, 130); });
}
BENCHMARK(BM_Brightness)->Unit(benchmark::kMicrosecond);

void BM_Contrast(benchmark::State& state) {
    RunOnPhoto(state, [](vt::Picture& p) { vt::Contrast(p, 70); });
}
BENCHMARK(BM_Contrast)->Unit(benchmark::kMicrosecond);

void BM_ColorBalance(benchmark::State& state) {
    RunOnPhoto(state, [](vt::Picture& p) { vt::ColorBalance(p, 20, -10, 5); });
}
BENCHMARK(BM_ColorBalance)->Unit(benchmark::kMicrosecond);

void BM_HueSaturation(benchmark::State& state) {
    RunOnPhoto(state, [](vt::Picture& p) { vt::HueSaturation(p, 40, 150); });
}
BENCHMARK(BM_HueSaturation)->Unit(benchmark::kMicrosecond);

// Runs step on an editor opened on a 320 × 240 photo. Its history grows as it does for a user, so
// the editor is opened anew (untimed) now and then.
template <typename Step>
void RunInEditor(benchmark::State& state, Step step) {
    const vt::DeviceBitmap photo = vt::MakeDeviceBitmap(vt::test::PhotoLike(320, 240));
    auto edit = std::make_unique<vt::PhotoEdit>(photo);
    int n = 0;
    for (auto _ : state) {
        if (++n % 64 == 0) {
            state.PauseTiming();
            edit = std::make_unique<vt::PhotoEdit>(photo);
            state.ResumeTiming();
        }
        step(*edit);
        benchmark::DoNotOptimize(edit->photoBitmap().get());
    }
}

// A slider release as a whole: the copy it works on, the adjustment, the picture shown and the
// history entry.
void BM_EditorSliderRelease(benchmark::State& state) {
    const auto mode = vt::SliderMode(state.range(0));
    RunInEditor(state, [mode](vt::PhotoEdit& e) { e.ApplySliders(mode, 120, 90, 30); });
}
BENCHMARK(BM_EditorSliderRelease)
    ->Arg(int(vt::SliderMode::kMosaic))
    ->Arg(int(vt::SliderMode::kColorBalance))
    ->Arg(int(vt::SliderMode::kBrightnessContrast))
    ->Arg(int(vt::SliderMode::kHueSaturation))
    ->Unit(benchmark::kMicrosecond);

// One step back or forward through the editor's history: the entry copied and shown.
void BM_EditorHistoryStep(benchmark::State& state) {
    vt::PhotoEdit edit(vt::MakeDeviceBitmap(vt::test::PhotoLike(320, 240)));
    edit.ApplySliders(vt::SliderMode::kColorBalance, 10, 0, 0);
    bool back = true;
    for (auto _ : state) {
        back ? edit.Undo() : edit.Redo();
        back = !back;
        benchmark::DoNotOptimize(edit.photoBitmap().get());
    }
}
BENCHMARK(BM_EditorHistoryStep)->Unit(benchmark::kMicrosecond);

// Recording a finished change: the picture shown and the history entry.
void BM_EditorHistoryPush(benchmark::State& state) {
    RunInEditor(state, [](vt::PhotoEdit& e) { e.FinishFilter(); });
}
BENCHMARK(BM_EditorHistoryPush)->Unit(benchmark::kMicrosecond);

}  // namespace
