// The command line's start against a program that does nothing but the same decoding: tessaly
// --version against djpeg -version, and a 24-megapixel photo resized to 320 × 240 against djpeg's
// 1/8 decode of it. Each pair runs alternately, so both see the same load on the machine; the
// ratio is of the medians of whole processes, from exec to exit.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CameraPhoto.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path ScratchFolder() {
    static const fs::path folder = vt::bench::ScratchFolder("vt-bench-cli-");
    return folder;
}

// The program of that name on PATH, or empty.
std::string OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (colon == std::string::npos) break;
        rest.erase(0, colon + 1);
    }
    return {};
}

// Milliseconds from spawning the command to its exit; negative when it failed.
double RunMs(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The command line measured: the one built with this benchmark unless TESSALY names another (an
// older build, to compare).
std::string Tessaly() {
    const char* other = std::getenv("TESSALY");
    return other && *other ? other : VT_TESSALY;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void Paired(benchmark::State& state, const std::vector<std::string>& ours,
            const std::vector<std::string>& theirs) {
    std::vector<double> a, b;
    for (auto _ : state) {
        const double x = RunMs(ours), y = RunMs(theirs);
        if (x < 0 || y < 0) {
            state.SkipWithError("a command failed");
            return;
        }
        a.push_back(x), b.push_back(y);
    }
    state.counters["tessaly_ms"] = Median(a);
    state.counters["reference_ms"] = Median(b);
    state.counters["ratio"] = Median(a) / std::max(1e-9, Median(b));
}

void BM_VersionAgainstDjpeg(benchmark::State& state) {
    const std::string djpeg = OnPath("djpeg");
    if (djpeg.empty()) {
        state.SkipWithError("djpeg is not installed (libjpeg-turbo-progs)");
        return;
    }
    Paired(state, {Tessaly(), "--version"}, {djpeg, "-version"});
}
BENCHMARK(BM_VersionAgainstDjpeg)->Iterations(101)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string CameraJpeg() {
    const fs::path path = ScratchFolder() / "camera.jpg";
    if (!fs::exists(path)) vt::bench::WriteCameraJpeg(path.string());
    return path.string();
}

void BM_ResizeAgainstDjpegEighth(benchmark::State& state) {
    const std::string djpeg = OnPath("djpeg");
    if (djpeg.empty()) {
        state.SkipWithError("djpeg is not installed (libjpeg-turbo-progs)");
        return;
    }
    const std::string photo = CameraJpeg();
    const std::string ours = (ScratchFolder() / "small.bmp").string();
    const std::string theirs = (ScratchFolder() / "eighth.bmp").string();
    Paired(state, {Tessaly(), "resize", photo, ours, "320", "240"},
           {djpeg, "-scale", "1/8", "-bmp", "-outfile", theirs, photo});
}
BENCHMARK(BM_ResizeAgainstDjpegEighth)->Iterations(31)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
    return 0;
}
