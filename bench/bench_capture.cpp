// Shooting with the test camera (640 × 480 at 30 pictures a second) on the real main window:
// a shot from the press (no delay) to the picture in its slot, and the window thread's share of
// one core while the live picture runs.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "TestSupport.h"
#include "app/IniFile.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "capture/CaptureVideo.h"
#include "main/DlgZembra.h"
#include "main/ZembraControls.h"
#include "support/Pictures.h"

namespace {

// Members are destroyed in reverse order, so the window goes before the registry, app and settings
// it was built from, and the temporary folder goes last, when nothing above it is alive.
struct ShootingWindow {
    vt::test::TempDir dir;
    vt::AppSettings settings;
    vt::CZembraApp app;
    std::unique_ptr<vt::RegistryStore> registry;
    std::unique_ptr<vt::DlgZembra> window;

    // Fills the temporary folder and the settings first and builds the window last, then runs
    // events until the window reports shooting mode. After 5 seconds without it the constructor
    // still returns normally, so each benchmark has to check shootingMode before it measures.
    ShootingWindow() {
        const std::string root = dir.path() + "/";
        vt::test::RunProgram({"/bin/mkdir", "-p", root + "tmp", root + "Frame", root + "Photo"});
        settings.appFolder = settings.dataFolder = root;
        settings.settingsFile = root + "Varn_Tessaly.ini";
        settings.tempFolder = root + "tmp/";
        settings.frameFolder = root + "Frame";
        settings.photoFolder = root + "Photo";
        settings.frameTranslucency = 128;
        vt::test::Rimmed(320, 240, vt::MakeRgb(30, 120, 40), vt::MakeRgb(255, 0, 255))
            .Save(settings.frameFolder + "/frame.bmp", vt::kTypeBmp);
        // The shot benchmark looks at the slot as soon as click() returns, which leaves no room
        // for a countdown.
        vt::test::WriteFileText(settings.settingsFile, "[Setting]\nCapture_delay=0\n");
        app.title = "Varn Tessaly Version 4.3.2";
        registry = std::make_unique<vt::RegistryStore>(root + "registry.ini");
        registry->Write(vt::RegistryRoot::LocalMachine, vt::kRegistryKey, "IfFirstRun", "1");
        vt::ZembraServices services;
        services.camera = [] { return std::make_unique<vt::CCaptureVideo>(); };
        window = std::make_unique<vt::DlgZembra>(app, settings, *registry, std::move(services));
        window->show();
        QElapsedTimer clock;
        clock.start();
        while (!window->state().shootingMode && clock.elapsed() < 5000) RunEvents(10);
    }
    // Runs a nested event loop for ms milliseconds, so timers, paints and queued signals are
    // delivered meanwhile. The loop sleeps when there is nothing to do, so the waiting itself adds
    // next to nothing to the thread's CPU time.
    static void RunEvents(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// Counts the calling thread alone, so it must be called on the window thread; just the difference
// of two readings has a meaning here.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_ShotFromPressToSlot(benchmark::State& state) {
    ShootingWindow w;
    if (!w.window->state().shootingMode) return state.SkipWithError("no shooting mode");
    auto* generate = static_cast<QAbstractButton*>(w.window->control(vt::zembra::kIdGenerate));
    auto& slotArray = w.window->composition().slotArray();
    for (auto _ : state) {
        generate->click();
        if (slotArray.empty() || slotArray[0].used != 1)
            return state.SkipWithError("the shot is not in the slot");
        state.PauseTiming();
        // Without this the check on slot 0 could pass on the previous shot's picture.
        w.window->composition().EmptyAllSlots();
        // At 30 pictures a second one arrives about every 33 ms, so 40 ms spans a whole interval.
        ShootingWindow::RunEvents(40);  // a new camera picture meanwhile, as between real presses
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShotFromPressToSlot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_PreviewWindowThreadLoad(benchmark::State& state) {
    ShootingWindow w;
    if (!w.window->state().shootingMode) return state.SkipWithError("no shooting mode");
    vt::VideoView* view = w.window->capture()->renderer();
    ShootingWindow::RunEvents(500);  // past the start
    double cpu = 0, wall = 0;
    int painted = 0;
    for (auto _ : state) {
        // The counter runs on from the window's start, so the difference is taken.
        const int paintedBefore = view->paintedFrames();
        const double cpuBefore = ThreadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        ShootingWindow::RunEvents(3000);
        wall += double(clock.nsecsElapsed()) * 1e-9;
        cpu += ThreadCpuSeconds() - cpuBefore;
        painted += view->paintedFrames() - paintedBefore;
    }
    // 0.15 s of CPU over 3 s of wall time gives 5 percent.
    state.counters["window_thread_cpu_percent"] = 100.0 * cpu / wall;
    state.counters["painted_per_second"] = double(painted) / wall;
}
BENCHMARK(BM_PreviewWindowThreadLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Both variables must be set before the window system starts in QApplication. The 0 keeps a
    // platform chosen by the caller, while the 1 below forces the test camera.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VARN_TESSALY_CAMERA", "test", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
