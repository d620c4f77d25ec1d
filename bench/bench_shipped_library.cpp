// The shipped library's pictures in the windows: reading a frame for the framing area, stepping the
// main window to the next frame, reading a sticker at the size the funny-face window shows it and
// a page of sticker buttons.
//
// Reads the library beside the program (build/bin/"Picture Library"), or the one VT_PICTURE_LIBRARY
// names, so that two libraries can be measured alike.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CameraPhoto.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "editor/FunnyFace.h"
#include "imaging/Compose.h"
#include "library/PictureLibrary.h"
#include "main/DlgZembra.h"
#include "main/ZembraControls.h"

namespace {

namespace fs = std::filesystem;

// With the variable unset or empty, the path is taken from the program itself: build/bench/program
// gives build/bin/"Picture Library".
fs::path Library() {
    const char* named = std::getenv("VT_PICTURE_LIBRARY");
    if (named && *named) return named;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "Picture Library";
}

// A folder that cannot be opened gives an empty list instead of an exception, and the callers skip
// on that. Directory order is unspecified, so the sort keeps the sequence the same from run to
// run.
std::vector<std::string> Pictures(const char* folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Library() / folder, error))
        if (vt::PictureTypeFromExtension(entry.path().string()) != vt::kTypeUnknown)
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void BM_LoadShippedFrame(benchmark::State& state) {
    const std::vector<std::string> frames = Pictures("Frame");
    if (frames.empty()) return state.SkipWithError("no frames in the library");
    // Cycles through the files, so the time is a mean over the library: with three frames the
    // order is 0, 1, 2, 0 and so on.
    size_t i = 0;
    for (auto _ : state) {
        vt::Picture frame;
        vt::DeviceBitmap preview;
        if (!vt::LoadFrame(frames[i++ % frames.size()], frame, preview, 320, 240))
            state.SkipWithError("a frame cannot be read");
        benchmark::DoNotOptimize(preview);
    }
}
// Wall-clock time is used, so waiting and work on other threads count too.
BENCHMARK(BM_LoadShippedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main window over the shipped frames and photos, stepping back and forth between two frames.
struct ShippedWindow {
    // The window is built from the other three members, so it is declared last: members are
    // destroyed in reverse order, and it goes first.
    vt::AppSettings settings;
    vt::CZembraApp app;
    std::unique_ptr<vt::RegistryStore> registry;
    std::unique_ptr<vt::DlgZembra> window;

    explicit ShippedWindow(const fs::path& scratch) {
        fs::create_directories(scratch / "tmp");
        // The closing slash matters, since the file names below are joined on as plain text.
        settings.appFolder = settings.dataFolder = scratch.string() + "/";
        settings.settingsFile = settings.dataFolder + "Varn_Tessaly.ini";
        settings.tempFolder = settings.dataFolder + "tmp/";
        // Photos and frames are read from the library itself, while the settings, registry and
        // temporary files stay in the scratch folder.
        settings.photoFolder = (Library() / "Photo").string();
        settings.frameFolder = (Library() / "Frame").string();
        app.title = "Varn Tessaly Version 4.3.2";
        registry = std::make_unique<vt::RegistryStore>(settings.dataFolder + "registry.ini");
        window = std::make_unique<vt::DlgZembra>(app, settings, *registry, vt::ZembraServices{});
        window->show();
        QCoreApplication::processEvents();
    }
};

// The static asks for the folder once, so the window, the cache settings and the clean-up in main
// all share the same path.
fs::path Scratch() {
    static const fs::path folder = vt::bench::ScratchFolder("vt-bench-shipped-");
    return folder;
}

// Kept between calls, because the benchmark library may run a function several times while it
// settles the iteration count. main must destroy it while the QApplication still exists.
std::unique_ptr<ShippedWindow> g_window;

void BM_NextShippedFrame(benchmark::State& state) {
    if (!g_window) g_window = std::make_unique<ShippedWindow>(Scratch());
    vt::DlgZembra& w = *g_window->window;
    auto* next = static_cast<QAbstractButton*>(w.control(vt::zembra::kIdNextFrame));
    auto* prior = static_cast<QAbstractButton*>(w.control(vt::zembra::kIdPriorFrame));
    if (w.state().frameList().size() < 2) return state.SkipWithError("fewer than two frames");
    bool forward = true;
    for (auto _ : state) {
        (forward ? next : prior)->click();
        // Events queued by the click, such as repaints, are handled here and so belong to the
        // measured step.
        QCoreApplication::processEvents();
        forward = !forward;
    }
}
BENCHMARK(BM_NextShippedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadShippedSticker(benchmark::State& state) {
    const std::vector<std::string> stickers = Pictures("Expression");
    if (stickers.empty()) return state.SkipWithError("no stickers in the library");
    size_t i = 0;
    for (auto _ : state) {
        vt::Picture sticker;
        if (!vt::LoadSticker(stickers[i++ % stickers.size()], 1, sticker))
            state.SkipWithError("a sticker cannot be read");
        benchmark::DoNotOptimize(sticker.Bits());
    }
}
BENCHMARK(BM_LoadShippedSticker)->Unit(benchmark::kMillisecond)->UseRealTime();

// The funny-face window's page of twelve sticker buttons.
void BM_StickerButtonPage(benchmark::State& state) {
    std::vector<std::string> stickers = Pictures("Expression");
    if (stickers.empty()) return state.SkipWithError("no stickers in the library");
    // The smaller of the two sizes is taken because resize would otherwise pad a short list with
    // empty paths. Seven stickers stay seven.
    stickers.resize(std::min<size_t>(stickers.size(), vt::FunnyFace::kPageSize));
    const vt::Picture normal = vt::MakeSolidPicture(61, 45, vt::MakeRgb(200, 200, 200));
    // One iteration makes the whole page, so the time reported is for all its buttons together.
    for (auto _ : state) {
        for (const std::string& path : stickers) {
            vt::ButtonPictures pictures;
            if (!vt::MakeButtonPictures(path, normal, normal, vt::KeyFrom::kNone, pictures))
                state.SkipWithError("a sticker cannot be read");
            benchmark::DoNotOptimize(pictures.normal);
        }
    }
}
BENCHMARK(BM_StickerButtonPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already chosen in the environment. It has to be set before the
    // QApplication is constructed, which is when Qt picks its platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The window's shared thumbnails go to a cache of the benchmark's own, not the user's.
    setenv("XDG_CACHE_HOME", (Scratch() / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Scratch() / "config").c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window is a global and would outlive app, a local of main, so it is destroyed here, also
    // ahead of the removal of its folder.
    g_window.reset();
    std::error_code ignored;
    fs::remove_all(Scratch(), ignored);
    return 0;
}
