// The main window's speeds: start to first paint against a minimal Qt Widgets program, a page of
// ten thumbnails of camera-sized photos, and stepping to the next such photo.
//
// Runs from the program folder, so the program it starts finds the library that ships with it.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CameraPhoto.h"
#include "LoopbackServer.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "main/DlgZembra.h"
#include "main/Program.h"
#include "main/ZembraControls.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path ScratchFolder() {
    static const fs::path folder = vt::bench::ScratchFolder("vt-bench-window-");
    return folder;
}

struct Run {
    double ms = 0;
    double maxRssMiB = 0;
};

// The child's report at its first paint: the monotonic clock and its peak memory so far. It ends
// at once, so what it would do after the paint is not counted.
void ReportFirstPaintAndExit() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    std::printf("%lld %ld\n", now, usage.ru_maxrss);
    std::fflush(stdout);
    _exit(0);
}

// Starts this program in one of its child modes; the time from the start to its first paint.
// scale: the screen scale the child's Qt takes (QT_SCALE_FACTOR), 0 for none set.
Run StartChild(const char* mode, int scale = 0) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(mode), nullptr};
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QT_SCALE_FACTOR=", 0) != 0) variables.emplace_back(*e);
    if (scale > 0) variables.push_back("QT_SCALE_FACTOR=" + std::to_string(scale));
    std::vector<char*> env;
    for (std::string& v : variables) env.push_back(v.data());
    env.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const long long start = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    Run run;
    if (spawned) {
        char line[128] = {};
        const ssize_t n = read(pipeFds[0], line, sizeof line - 1);
        long long paintedAt = 0;
        long maxRss = 0;
        if (n > 0 && std::sscanf(line, "%lld %ld", &paintedAt, &maxRss) == 2) {
            run.ms = double(paintedAt - start) / 1e6;
            run.maxRssMiB = double(maxRss) / 1024.0;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(pipeFds[0]);
    return run;
}

int MinimalProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("Hello");
    label.resize(800, 600);
    struct Watcher : QObject {
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                o->removeEventFilter(this);
                QTimer::singleShot(0, qApp, ReportFirstPaintAndExit);
            }
            return false;
        }
    } watcher;
    label.installEventFilter(&watcher);
    label.show();
    return QApplication::exec();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_StartToFirstPaint(benchmark::State& state) {
    std::vector<double> minimal, program, minimalRss, programRss;
    for (auto _ : state) {
        const Run a = StartChild("--child-minimal");
        const Run b = StartChild("--child-program");
        minimal.push_back(a.ms), program.push_back(b.ms);
        minimalRss.push_back(a.maxRssMiB), programRss.push_back(b.maxRssMiB);
    }
    state.counters["minimal_ms"] = Median(minimal);
    state.counters["program_ms"] = Median(program);
    state.counters["ratio"] = Median(program) / std::max(1e-9, Median(minimal));
    state.counters["extra_MiB"] = Median(programRss) - Median(minimalRss);
}
BENCHMARK(BM_StartToFirstPaint)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same start on a screen of twice the pixels (the scale is the child's: Qt takes it when its
// application object is made), against a scale of 1 in the same run: the pictures made at the
// screen's device pixels come after the first paint, which shows the 1x ones.
void BM_StartToFirstPaintAtScale2(benchmark::State& state) {
    std::vector<double> one, two;
    for (auto _ : state) {
        one.push_back(StartChild("--child-program", 1).ms);
        two.push_back(StartChild("--child-program", 2).ms);
    }
    state.counters["scale1_ms"] = Median(one);
    state.counters["scale2_ms"] = Median(two);
    state.counters["ratio"] = Median(two) / std::max(1e-9, Median(one));
}
BENCHMARK(BM_StartToFirstPaintAtScale2)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// The update check starts after the first paint and runs on its own thread: the window is not
// painted later with it on (a server on this machine naming the installed version) than off.
void BM_FirstPaintWithUpdateCheck(benchmark::State& state) {
    vt::test::LoopbackServer server(vt::test::LoopbackServer::Page("Varn Tessaly=4.3.2;"));
    vt::RegistryStore registry(ScratchFolder().string() + "/config/varn-tessaly/registry.ini");
    std::vector<double> off, on;
    for (auto _ : state) {
        registry.Write(vt::RegistryRoot::LocalMachine, vt::kRegistryKey, "UpdateCheck", "");
        off.push_back(StartChild("--child-program").ms);
        registry.Write(vt::RegistryRoot::LocalMachine, vt::kRegistryKey, "UpdateCheck", server.Address());
        on.push_back(StartChild("--child-program").ms);
    }
    registry.Write(vt::RegistryRoot::LocalMachine, vt::kRegistryKey, "UpdateCheck", "");
    state.counters["check_off_ms"] = Median(off);
    state.counters["check_on_ms"] = Median(on);
    state.counters["ratio"] = Median(on) / std::max(1e-9, Median(off));
    state.counters["requests"] = server.connections();
}
BENCHMARK(BM_FirstPaintWithUpdateCheck)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// A main window over a library of ten camera-sized photos.
struct CameraLibrary {
    vt::AppSettings settings;
    vt::CZembraApp app;
    std::unique_ptr<vt::RegistryStore> registry;
    std::unique_ptr<vt::DlgZembra> window;

    CameraLibrary() {
        const fs::path root = ScratchFolder() / "library";
        fs::create_directories(root / "Photo");
        fs::create_directories(root / "Frame");
        fs::create_directories(root / "tmp");
        const fs::path first = root / "Photo" / "camera0.jpg";
        if (!fs::exists(first)) vt::bench::WriteCameraJpeg(first.string());
        for (int i = 1; i < 10; ++i) {
            const fs::path copy = root / "Photo" / ("camera" + std::to_string(i) + ".jpg");
            if (!fs::exists(copy)) fs::copy_file(first, copy);
        }
        settings.appFolder = settings.dataFolder = root.string() + "/";
        settings.settingsFile = settings.dataFolder + "Varn_Tessaly.ini";
        settings.tempFolder = settings.dataFolder + "tmp/";
        settings.photoFolder = (root / "Photo").string();
        settings.frameFolder = (root / "Frame").string();
        app.title = "Varn Tessaly Version 4.3.2";
        registry = std::make_unique<vt::RegistryStore>(settings.dataFolder + "registry.ini");
        window = std::make_unique<vt::DlgZembra>(app, settings, *registry, vt::ZembraServices{});
        window->show();
        QCoreApplication::processEvents();
    }
    static CameraLibrary& Get();
};

// Made by the first benchmark that needs it and gone before the application object.
std::unique_ptr<CameraLibrary> g_library;
CameraLibrary& CameraLibrary::Get() {
    if (!g_library) g_library = std::make_unique<CameraLibrary>();
    return *g_library;
}

void BM_ThumbnailPageOfCameraPhotos(benchmark::State& state) {
    CameraLibrary& lib = CameraLibrary::Get();
    for (auto _ : state) {
        lib.window->ShowMode(vt::kModeApplyPhoto);
        lib.window->WaitForThumbnails();
        state.PauseTiming();
        for (int i = 0; i < 10; ++i)
            if (!lib.window->control(vt::zembra::kIdFirstThumbnail + i)->isVisible())
                state.SkipWithError("a thumbnail is missing");
        lib.window->ShowMode(vt::kModeOperation);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThumbnailPageOfCameraPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_NextCameraPhoto(benchmark::State& state) {
    CameraLibrary& lib = CameraLibrary::Get();
    auto* next = static_cast<QAbstractButton*>(lib.window->control(vt::zembra::kIdNextPhoto));
    auto* prior = static_cast<QAbstractButton*>(lib.window->control(vt::zembra::kIdPriorPhoto));
    bool forward = true;
    for (auto _ : state) {
        (forward ? next : prior)->click();
        QCoreApplication::processEvents();
        forward = !forward;
    }
}
BENCHMARK(BM_NextCameraPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child-minimal") return MinimalProgram(1, argv);
    if (argc > 1 && std::string(argv[1]) == "--child-program") {
        vt::ProgramOptions options;
        options.onFirstPaint = ReportFirstPaintAndExit;
        return vt::RunVarnTessaly(1, argv, options);
    }
    // The program started by the start-up benchmark must not open the first-run help page.
    const fs::path config = ScratchFolder() / "config";
    fs::create_directories(config / "varn-tessaly");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    vt::RegistryStore store(config.string() + "/varn-tessaly/registry.ini");
    store.Write(vt::RegistryRoot::LocalMachine, vt::kRegistryKey, "IfFirstRun", "1");
    // Nor ask the maker's server: the start-up benchmarks measure this machine only.
    store.Write(vt::RegistryRoot::LocalMachine, vt::kRegistryKey, "UpdateCheck", "");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The pages' shared thumbnails go to a cache of the benchmark's own, not the user's.
    setenv("XDG_CACHE_HOME", (ScratchFolder() / "cache").c_str(), 1);

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_library.reset();
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
    return 0;
}
