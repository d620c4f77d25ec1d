#include <benchmark/benchmark.h>

#include "OnPhoto.h"
#include "editor/Effects.h"
#include "support/Pictures.h"

namespace {

using vt::bench::RunOnPhoto;

void BM_Convolve(benchmark::State& state) {
    RunOnPhoto(state, [&](vt::Picture& p) { vt::Convolve(p, vt::Kernel(state.range(0))); });
}
BENCHMARK(BM_Convolve)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_Median(benchmark::State& state) { RunOnPhoto(state, vt::Median); }
BENCHMARK(BM_Median)->Unit(benchmark::kMicrosecond);

void BM_Erode(benchmark::State& state) { RunOnPhoto(state, vt::Erode); }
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

}  // namespace
