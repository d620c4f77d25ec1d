/*
 * Times three picture operations, Resample, DecreaseBpp8 and StretchFast, and sets a plain
 * two-pass resample beside the first. Each source picture is built once, ahead of the timed loop.
 * Where the operation changes its picture in place, the loop restores it with the clock stopped;
 * the others write to a separate picture that is reused.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/Resize.h"
#include "support/Pictures.h"

namespace {

// The plain way: separable, doubles, weights and clamped indices computed once per column and
// row; what the optimised resample replaces.
struct PlainTaps {
    std::vector<int> index;  // four per destination position
    std::vector<double> weight;
};

PlainTaps MakePlainTaps(int source, int target) {
    PlainTaps t;
    for (int d = 0; d < target; ++d) {
        // Maps pixel centre to pixel centre. For 640 to 320, d = 0 gives s = 0.5 and base 0, so
        // the taps are -1, 0, 1, 2. The weight uses the unclamped tap and only the index is
        // clamped, so the edge pixel stands in for the one outside it.
        double s = (d + 0.5) * source / target - 0.5;
        int base = int(std::floor(s));
        for (int i = base - 1; i <= base + 2; ++i) {
            t.index.push_back(std::clamp(i, 0, source - 1));
            t.weight.push_back(vt::test::CatmullRomWeight(s - i));
        }
    }
    return t;
}

void PlainResample(const vt::Picture& src, vt::Picture& dst) {
    const int sw = int(src.Width()), sh = int(src.Height());
    const int dw = int(dst.Width()), dh = int(dst.Height());
    const PlainTaps cols = MakePlainTaps(sw, dw), rows = MakePlainTaps(sh, dh);
    // Holds dw columns by sh rows, left unrounded so that overshoot from the first pass reaches
    // the second intact.
    std::vector<double> mid(size_t(dw) * sh * 3);
    for (int y = 0; y < sh; ++y) {
        const uint8_t* row = src.Row(uint32_t(y));
        for (int x = 0; x < dw; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += cols.weight[4 * x + k] * row[3 * cols.index[4 * x + k] + c];
                mid[(size_t(y) * dw + x) * 3 + c] = sum;
            }
    }
    for (int y = 0; y < dh; ++y) {
        uint8_t* out = dst.Row(uint32_t(y));
        for (int x = 0; x < dw * 3; ++x) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += rows.weight[4 * y + k] * mid[size_t(rows.index[4 * y + k]) * dw * 3 + x];
            // Catmull-Rom weights can be negative, so a sum may fall outside 0 to 255 and would
            // wrap in a byte without the clamp.
            out[x] = uint8_t(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
}

void BM_Resample_640x480_to_320x240(benchmark::State& state) {
    const vt::Picture source = vt::test::PhotoLike(640, 480, 24, 42);
    vt::Picture work;
    for (auto _ : state) {
        state.PauseTiming();
        // Without a fresh copy, the second iteration would start from a picture already reduced to
        // 320 × 240.
        work = source;
        state.ResumeTiming();
        work.Resample(320, 240);
        benchmark::DoNotOptimize(work.Bits());
    }
}
BENCHMARK(BM_Resample_640x480_to_320x240)->Unit(benchmark::kMicrosecond);

void BM_PlainDoubleResample_640x480_to_320x240(benchmark::State& state) {
    const vt::Picture source = vt::test::PhotoLike(640, 480, 24, 42);
    vt::Picture out;
    // PlainResample takes the target size from dst, so it must be set beforehand.
    out.Create(320, 240, 24);
    for (auto _ : state) {
        PlainResample(source, out);
        benchmark::DoNotOptimize(out.Bits());
    }
}
BENCHMARK(BM_PlainDoubleResample_640x480_to_320x240)->Unit(benchmark::kMicrosecond);

void BM_DecreaseBpp8_361x278(benchmark::State& state) {
    const vt::Picture source = vt::test::PhotoLike(361, 278, 24, 42);
    vt::Picture work;
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        work.DecreaseBpp8();
        benchmark::DoNotOptimize(work.Bits());
    }
}
BENCHMARK(BM_DecreaseBpp8_361x278)->Unit(benchmark::kMicrosecond);

void BM_StretchFast_to_92x67(benchmark::State& state) {
    const vt::Picture source =
        vt::test::PhotoLike(uint32_t(state.range(0)), uint32_t(state.range(1)), 24, 42);
    vt::Picture thumb;
    for (auto _ : state) {
        vt::StretchFast(source, thumb, 92, 67);
        benchmark::DoNotOptimize(thumb.Bits());
    }
}
BENCHMARK(BM_StretchFast_to_92x67)->Args({640, 480})->Args({6000, 4000})->Unit(benchmark::kMicrosecond);

}  // namespace
