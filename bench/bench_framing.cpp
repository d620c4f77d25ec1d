// The framing engine on the program's working sizes: laying a 320 × 240 frame, composing a
// framed photo, rendering a 16-slot assembly, and saving and opening a 16-slot project.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/Platform.h"
#include "canvas/Composition.h"
#include "framing/FramingEngine.h"
#include "framing/Layouts.h"
#include "project/ProjectFile.h"
#include "support/Pictures.h"

namespace {

using namespace vt;

// A frame with a see-through (white) window and a decorated border, like the library's.
Picture FrameLike() {
    Picture f = vt::test::PhotoLike(320, 240, 24, 2);
    // Whitens rows 30 to 209 from column 40 to 279 at three bytes a pixel. That leaves a border of
    // 40 pixels at each side and 30 above and below.
    for (uint32_t y = 30; y < 210; ++y) std::memset(f.Row(y) + 40 * 3, 255, 240 * 3);
    return f;
}

void BM_LayFrame(benchmark::State& state) {
    const int opacity = int(state.range(0));
    const Picture photo = vt::test::PhotoLike(320, 240, 24, 1);
    Picture frame = FrameLike();
    Picture picture = photo;
    for (auto _ : state) {
        // The picture is not restored between runs, so each run lays the frame over the last
        // result and no copying is timed.
        LayFrame(picture, frame, Align::kTopLeft, 0, 0, opacity, KeyFrom::kCentre);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_LayFrame)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);

// The mark to compare with: ten copies of a 320 × 240 picture's bytes.
void BM_TenCopiesOfAFramedPicture(benchmark::State& state) {
    const Picture photo = vt::test::PhotoLike(320, 240, 24, 1);
    std::vector<uint8_t> out(photo.ImageSize());
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            std::memcpy(out.data(), photo.Bits(), out.size());
            // Makes the compiler treat the copied bytes as used; otherwise it could drop copies
            // that the next one overwrites.
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_TenCopiesOfAFramedPicture)->Unit(benchmark::kMicrosecond);

void BM_ComposeFramedPhoto(benchmark::State& state) {
    const Picture background = MakeBackgroundHolder();
    const Picture photo = vt::test::PhotoLike(320, 240, 24, 1);
    Picture frame = FrameLike();
    // The area has exactly the photo's size: 349 − 29 = 320 and 299 − 59 = 240.
    const ScreenRect area{29, 59, 349, 299};
    for (auto _ : state) {
        // Every run starts from an unchanged photo; this copy is part of the measured time.
        Picture p = photo;
        FramedPhoto result = ComposeFramedPhoto(background, p, frame, area, area, 200, false);
        benchmark::DoNotOptimize(result.composedImage.Bits());
    }
}
BENCHMARK(BM_ComposeFramedPhoto)->Unit(benchmark::kMicrosecond);

// The template is chosen before the slots are filled. The slot index seeds each photo, so the
// sixteen pictures differ, while the frame is the same in all of them.
Composition SixteenSlots() {
    Composition c;
    c.ChooseTemplate(4);
    for (uint32_t i = 0; i < 16; ++i) {
        DeviceBitmap framed = MakeDeviceBitmap(vt::test::PhotoLike(320, 240, 24, i));
        DeviceBitmap frame = MakeDeviceBitmap(FrameLike());
        c.RestoreSlot(int(i), framed, frame, framed);
    }
    return c;
}

void BM_RenderAssembly16(benchmark::State& state) {
    const Composition c = SixteenSlots();
    for (auto _ : state) {
        Picture out = c.RenderAssembly();
        benchmark::DoNotOptimize(out.Bits());
    }
}
BENCHMARK(BM_RenderAssembly16)->Unit(benchmark::kMillisecond);

void BM_SaveProject16(benchmark::State& state) {
    const Composition c = SixteenSlots();
    // File names are appended directly, so the folder must end with a slash.
    const std::string work = PrivateTempFolder();
    std::string message;
    for (auto _ : state) SaveProject(c, work + "Varn_Tessaly.ini", work + "bench.varnPrj", message);
}
BENCHMARK(BM_SaveProject16)->Unit(benchmark::kMillisecond);

void BM_OpenProject16(benchmark::State& state) {
    const std::string work = PrivateTempFolder();
    std::string message;
    // Saved once, ahead of the loop, so just the opening is timed.
    SaveProject(SixteenSlots(), work + "Varn_Tessaly.ini", work + "bench.varnPrj", message);
    for (auto _ : state) {
        // Fresh objects for each run keep one opening from building on the last; making and
        // destroying them is timed too.
        AppSettings settings;
        Composition c;
        std::vector<std::string> files;
        LoadSettingsOrProject(work + "bench.varnPrj", work + "VarnTessaly/", files, settings, c, "/");
        benchmark::DoNotOptimize(c.slotArray().data());
    }
}
BENCHMARK(BM_OpenProject16)->Unit(benchmark::kMillisecond);

}  // namespace
