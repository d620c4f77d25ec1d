// Funny-face layers at the program's working size: composing a 320 × 240 photo with five stickers
// and two text layers, as every change in the window does (a drag composes once when let go).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Pictures.h"
#include "editor/FunnyFace.h"

namespace {

using namespace vt;

// Five stickers of 60 × 45 on white, the usual size of the expression folder's faces.
std::vector<std::string> WriteStickers() {
    const std::string folder = std::filesystem::temp_directory_path() / "vt-bench-stickers";
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        Picture p = test::PhotoLike(60, 45, 24, unsigned(i + 1));
        // White outside an oval face: the corner colour, see-through.
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 60; ++x)
                if ((x - 30) * (x - 30) * 5 + (y - 22) * (y - 22) * 9 > 4000)
                    p.SetPixelColor(uint32_t(x), uint32_t(y), MakeRgb(255, 255, 255));
        files.push_back(folder + "/face" + std::to_string(i) + ".bmp");
        p.Save(files.back(), kTypeBmp);
    }
    return files;
}

FunnyFace& Layers() {
    static FunnyFace face = [] {
        FunnyFace f(test::PhotoLike(320, 240), {});
        const std::vector<std::string> stickers = WriteStickers();
        for (size_t i = 0; i < stickers.size(); ++i) {
            f.AddSticker(stickers[i]);
            f.Drag(int(50 * i), -int(35 * i));
        }
        TextInfo text;
        text.text = "Happy birthday";
        f.AddText(text);
        text.text = "Two\r\nlines";
        text.align = 0;
        text.transparency = 0.5f;
        f.AddText(text);
        f.Drag(150, 120);
        return f;
    }();
    return face;
}

void BM_ComposeFiveStickersTwoTexts(benchmark::State& state) {
    FunnyFace& face = Layers();
    for (const MixLayerData& layer : face.layers())
        if (!layer.bPhoto && layer.rcHit.Width() == 0) state.SkipWithError("a layer was not drawn");
    for (auto _ : state) {
        face.Compose();
        benchmark::DoNotOptimize(face.result().Bits());
    }
}
BENCHMARK(BM_ComposeFiveStickersTwoTexts)->Unit(benchmark::kMicrosecond);

// A whole drag as the window does it: the selected text moves, everything is composed again.
void BM_DragTextLayer(benchmark::State& state) {
    FunnyFace& face = Layers();
    int step = 1;
    for (auto _ : state) {
        face.Drag(0, step);
        step = -step;
        benchmark::DoNotOptimize(face.result().Bits());
    }
}
BENCHMARK(BM_DragTextLayer)->Unit(benchmark::kMicrosecond);

}  // namespace
