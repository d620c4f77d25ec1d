// The library window over a folder of 1000 camera photos: its first screen of thumbnails with no
// shared thumbnails yet (cold) and with them (warm), scrolling a screen, and the memory the whole
// folder's thumbnails take once every one has been shown.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CameraPhoto.h"
#include "app/Settings.h"
#include "main/DlgLibrary.h"
#include "main/LibraryGrid.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPhotos = 1000;

fs::path ScratchFolder() {
    static const fs::path folder = vt::bench::ScratchFolder("vt-bench-library-");
    return folder;
}

// One 24-megapixel photo under a thousand names: each name is a file of its own to the window
// and the thumbnail cache, and the disk holds one.
struct PhotoFolder {
    vt::AppSettings settings;
    PhotoFolder() {
        const fs::path root = ScratchFolder();
        const fs::path photos = root / "Photo";
        fs::create_directories(photos);
        const fs::path first = root / "camera.jpg";
        if (!fs::exists(first)) vt::bench::WriteCameraJpeg(first.string());
        for (int i = 0; i < kPhotos; ++i) {
            const fs::path name = photos / ("IMG_" + std::to_string(1000 + i) + ".jpg");
            if (!fs::exists(name)) fs::create_hard_link(first, name);
        }
        settings.dataFolder = root.string() + "/";
        settings.settingsFile = settings.dataFolder + "Varn_Tessaly.ini";
        for (const vt::LibraryFolderKey& key : vt::kLibraryFolderKeys) settings.*key.field = photos.string();
    }
    // A window on the photos tab, shown, its first screen of thumbnails waited for.
    std::unique_ptr<vt::DlgLibrary> OpenShown(double* ms = nullptr) {
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<vt::DlgLibrary>(settings, vt::LibraryServices{}, vt::LibraryHooks{});
        window->ShowTab(vt::LibraryTab::kPhotos);
        window->show();
        window->grid(vt::LibraryTab::kPhotos)->WaitForVisible();
        QCoreApplication::processEvents();
        if (ms) *ms = double(clock.nsecsElapsed()) / 1e6;
        return window;
    }
};

PhotoFolder& Folder() {
    static PhotoFolder folder;
    return folder;
}

void RemoveThumbnails() {
    std::error_code ignored;
    fs::remove_all(ScratchFolder() / "cache", ignored);
}

void BM_FirstScreenNoSharedThumbnails(benchmark::State& state) {
    PhotoFolder& folder = Folder();
    for (auto _ : state) {
        state.PauseTiming();
        RemoveThumbnails();
        state.ResumeTiming();
        double ms = 0;
        auto window = folder.OpenShown(&ms);
        state.SetIterationTime(ms / 1000);
        state.counters["decodes"] = window->decodes();
    }
}
BENCHMARK(BM_FirstScreenNoSharedThumbnails)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstScreenSharedThumbnails(benchmark::State& state) {
    PhotoFolder& folder = Folder();
    RemoveThumbnails();
    folder.OpenShown();  // makes the first screen's thumbnails
    for (auto _ : state) {
        double ms = 0;
        auto window = folder.OpenShown(&ms);
        state.SetIterationTime(ms / 1000);
        if (window->decodes() != 0) state.SkipWithError("a thumbnail was decoded again");
    }
}
BENCHMARK(BM_FirstScreenSharedThumbnails)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// A screen further down and painted, with thumbnails still coming in behind.
void BM_ScrollAScreen(benchmark::State& state) {
    PhotoFolder& folder = Folder();
    auto window = folder.OpenShown();
    vt::LibraryGrid* grid = window->grid(vt::LibraryTab::kPhotos);
    QScrollBar* bar = grid->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        grid->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollAScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Every thumbnail of the folder shown once, screen by screen: the peak memory of the process.
void BM_WholeFolderMemory(benchmark::State& state) {
    PhotoFolder& folder = Folder();
    for (auto _ : state) {
        auto window = folder.OpenShown();
        vt::LibraryGrid* grid = window->grid(vt::LibraryTab::kPhotos);
        QScrollBar* bar = grid->verticalScrollBar();
        for (int top = 0;; top += bar->pageStep()) {
            bar->setValue(top);
            grid->WaitForVisible();
            if (top >= bar->maximum()) break;
        }
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024;
        state.counters["decodes"] = window->decodes();
    }
}
BENCHMARK(BM_WholeFolderMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The shared thumbnails go to a cache of the benchmark's own.
    setenv("XDG_CACHE_HOME", (ScratchFolder() / "cache").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
    return 0;
}
