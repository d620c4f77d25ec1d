#pragma once
// The timing loop of the operations that work on a photo in place.

#include <benchmark/benchmark.h>

#include "support/Pictures.h"

namespace vt::bench {

// Each run works on a fresh copy of the same 320 × 240 photo; the copy is timed out.
template <typename Op>
void RunOnPhoto(benchmark::State& state, Op op) {
    const Picture photo = test::PhotoLike(320, 240);
    Picture work;
    for (auto _ : state) {
        state.PauseTiming();
        work = photo;
        state.ResumeTiming();
        op(work);
        benchmark::DoNotOptimize(work.Bits());
    }
}

}  // namespace vt::bench
