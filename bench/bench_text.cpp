#include <benchmark/benchmark.h>

#include "OnPhoto.h"
#include "editor/TextDraw.h"

namespace {

// One text record drawn on a fresh copy of a 320 × 240 photo, as a text layer is drawn at every
// composition of the funny-face window. The goal is 1 ms a record.
void RunText(benchmark::State& state, const vt::TextInfo& info) {
    vt::bench::RunOnPhoto(state, [&](vt::Picture& p) {
        if (vt::DrawText(p, info, 160, 200).Width() <= 0) state.SkipWithError("nothing drawn");
    });
}

// The default record: "Tessaly" in 36-pixel Arial on a rounded box.
void BM_DrawTextDefault(benchmark::State& state) { RunText(state, vt::TextInfo{}); }
BENCHMARK(BM_DrawTextDefault)->Unit(benchmark::kMicrosecond);

void BM_DrawTextHalfTransparentItalic(benchmark::State& state) {
    vt::TextInfo info;
    info.font.italic = 1;
    info.transparency = 0.5f;
    info.roundRadius = 50;
    RunText(state, info);
}
BENCHMARK(BM_DrawTextHalfTransparentItalic)->Unit(benchmark::kMicrosecond);

// Three lines across most of the photo's width, in a smaller face.
void BM_DrawTextThreeLines(benchmark::State& state) {
    vt::TextInfo info;
    info.text = "Happy birthday to you, dear Grandma!\r\nWith love from all of us\r\nSummer 2026, by the sea";
    info.font.height = -18;
    info.font.faceName = "Times New Roman";
    RunText(state, info);
}
BENCHMARK(BM_DrawTextThreeLines)->Unit(benchmark::kMicrosecond);

}  // namespace
