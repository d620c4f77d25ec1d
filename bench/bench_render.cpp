// The render at print size from the original photos. A 4-slot layout of four 24-megapixel camera
// photos on a 10 × 15 cm print at 300 dpi, each run paired with decoding the same four files at a
// quarter the way djpeg does (the least any render from them can take); the print-photo window
// switching to that size; a 16-slot layout on A4 on one thread; and the peak memory of a fresh
// process that renders. Every slot is framed with the
// shipped walnut frame, a print-size PNG.
//
// The photos are made once and kept (under TMPDIR or /tmp): making them takes a while.
//   bench_render --make-projects DIR   writes DIR/four.varnPrj and DIR/sixteen.varnPrj for the
//                                      command line's measures, and prints the photos and the size
//                                      each slot of the four is made at.

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QComboBox>

#include "canvas/Composition.h"
#include "framing/FramingEngine.h"
#include "framing/Layouts.h"
#include "main/PrintSources.h"
#include "output/DlgPrint.h"
#include "output/PaperSize.h"
#include "project/ProjectFile.h"
#include "render/Render.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vt;

constexpr uint32_t kPhotoWidth = 6000, kPhotoHeight = 4000;
constexpr int kPhotoQuality = 90;
constexpr int kFourSlots = 2;     // "Assemble Photo 3": four large slots
constexpr int kSixteenSlots = 4;  // a 4 × 4 grid

// Kept between runs; the name changes whenever the pictures are made differently.
fs::path PhotoFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / "vt-bench-render-photos-3";
}

uint32_t Next(uint32_t& s) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return s;
}

// Random values on a square lattice that repeats, smoothly interpolated between: one octave of value
// noise. The lattice covers the photo at least once either way, so no repeat shows in it.
class ValueNoise {
public:
    ValueNoise(uint32_t seed, float cell) : cell_(cell) {
        while (size_ < uint32_t(std::max(kPhotoWidth, kPhotoHeight) / cell) + 2) size_ *= 2;
        values_.resize(size_t(size_) * size_);
        seed |= 1;
        for (float& v : values_) v = float(Next(seed) >> 8) / float(1 << 24) * 2 - 1;
    }
    float At(float x, float y) const {
        const float gx = x / cell_, gy = y / cell_;
        const uint32_t ix = uint32_t(gx), iy = uint32_t(gy), mask = size_ - 1;
        float fx = gx - float(ix), fy = gy - float(iy);
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float* a = &values_[size_t(iy & mask) * size_];
        const float* b = &values_[size_t((iy + 1) & mask) * size_];
        const uint32_t x0 = ix & mask, x1 = (ix + 1) & mask;
        const float top = a[x0] + (a[x1] - a[x0]) * fx, bottom = b[x0] + (b[x1] - b[x0]) * fx;
        return top + (bottom - top) * fy;
    }

private:
    float cell_;
    uint32_t size_ = 2;
    std::vector<float> values_;
};

// Octaves from coarse to fine, each half the size and weight of the one before.
class Fractal {
public:
    Fractal(uint32_t seed, float coarsest, int octaves) {
        for (int i = 0; i < octaves; ++i)
            octaves_.emplace_back(seed * 7919 + uint32_t(i) * 104729, coarsest / float(1 << i));
    }
    float At(float x, float y) const {
        float sum = 0, weight = 0.5f;
        for (const ValueNoise& octave : octaves_) {
            sum += weight * octave.At(x, y);
            weight *= 0.5f;
        }
        return sum;
    }

private:
    std::vector<ValueNoise> octaves_;
};

struct Rgb {
    float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Times(Rgb a, float f) { return {a.r * f, a.g * f, a.b * f}; }

// A landscape as a camera takes it: sky with clouds, a jagged ridge of rock, a field whose furrows
// run to the horizon, houses with sharp-edged windows, and sensor grain over all. Each n is a
// different scene, so no decoder or cache sees the same photo twice.
class Scene {
public:
    explicit Scene(unsigned n)
        : clouds_(n * 11 + 1, 1400, 6),
          ridge_(n * 11 + 2, 1600, 7),
          rock_(n * 11 + 3, 420, 6),
          field_(n * 11 + 4, 700, 7),
          detail_(n * 11 + 5, 48, 5),
          grit_(n * 11 + 6, 1.7f),
          tint_(float(n % 5) / 4) {
        uint32_t s = n * 2654435761u | 1;
        horizon_ = float(kPhotoHeight) * (0.38f + 0.14f * float(Next(s) % 100) / 100);
        vanishing_ = float(kPhotoWidth) * (0.2f + 0.6f * float(Next(s) % 100) / 100);
        for (int i = 0, houses = 3 + int(Next(s) % 4); i < houses; ++i) {
            House h;
            h.left = float(Next(s) % (kPhotoWidth - 700));
            h.width = 250 + float(Next(s) % 450);
            h.height = 200 + float(Next(s) % 500);
            h.wall = {float(150 + Next(s) % 100), float(120 + Next(s) % 90), float(90 + Next(s) % 80)};
            houses_.push_back(h);
        }
    }

    // Row y of the photo, counted from the top, as BGR bytes.
    void Row(uint32_t y, uint8_t* out, uint32_t grainSeed) const {
        const float fy = float(y);
        const float ground = horizon_ + float(kPhotoHeight) * 0.07f;
        for (uint32_t x = 0; x < kPhotoWidth; ++x) {
            const float fx = float(x);
            Rgb c;
            const float ridge = horizon_ - float(kPhotoHeight) * 0.13f * (0.6f + ridge_.At(fx, 7));
            if (fy < ridge) {
                const Rgb sky = Mix({35, 85, 165}, {175, 200, 228}, fy / horizon_);
                const float cloud = std::clamp((clouds_.At(fx, fy * 2.2f) - 0.05f) * 3.0f, 0.0f, 1.0f);
                c = Mix(sky, Times({238, 238, 244}, 0.82f + 0.25f * clouds_.At(fy, fx)), cloud);
            } else if (fy < ground) {
                const float rough = rock_.At(fx, fy);
                const float strata = 0.08f * std::sin(fy * 0.09f + rough * 9);
                c = Times(
                    Mix({105, 96, 88}, {52, 78, 48}, tint_),
                    0.72f + 0.55f * rough + strata + 0.5f * detail_.At(fx, fy) + 0.2f * grit_.At(fx, fy));
            } else {
                // Furrows converge on a point of the horizon; their colour and the soil's grain vary.
                const float depth = fy - horizon_;
                const float furrow = std::sin((fx - vanishing_) / depth * 60);
                const float patch = field_.At(fx, fy);
                const Rgb crop =
                    Mix({96, 132, 46}, {176, 150, 70}, std::clamp(0.5f + patch + tint_ - 0.5f, 0.0f, 1.0f));
                c = Times(crop, 0.78f + 0.12f * furrow + 0.45f * field_.At(fy * 3.1f, fx * 0.6f) +
                                    0.6f * detail_.At(fx, fy * 1.7f) +
                                    0.25f * grit_.At(fx * 0.7f, fy * 1.4f));
            }
            for (const House& h : houses_) {
                if (fx < h.left || fx >= h.left + h.width || fy >= ground || fy < ground - h.height) continue;
                const float wx = std::fmod(fx - h.left, 70), wy = std::fmod(ground - fy, 90);
                const bool window = wx > 22 && wx < 52 && wy > 30 && wy < 70 && fx < h.left + h.width - 30 &&
                                    fy > ground - h.height + 30;
                c = window ? Rgb{38, 44, 58} : Times(h.wall, 0.9f + 0.2f * rock_.At(fx * 4, fy * 4));
            }
            // Sensor grain: a little in each channel, more in brightness.
            const float grain = float(int(Next(grainSeed) % 9) - 4);
            const uint32_t chroma = Next(grainSeed);
            out[3 * x] = uint8_t(std::clamp(c.b + grain + float(int(chroma & 3) - 1), 0.0f, 255.0f));
            out[3 * x + 1] = uint8_t(std::clamp(c.g + grain + float(int(chroma >> 2 & 3) - 1), 0.0f, 255.0f));
            out[3 * x + 2] = uint8_t(std::clamp(c.r + grain + float(int(chroma >> 4 & 3) - 1), 0.0f, 255.0f));
        }
    }

private:
    struct House {
        float left, width, height;
        Rgb wall;
    };
    Fractal clouds_, ridge_, rock_, field_, detail_;
    ValueNoise grit_;  // grass blades, grains of rock: detail a pixel or two across
    float tint_;
    float horizon_ = 0, vanishing_ = 0;
    std::vector<House> houses_;
};

void WritePhoto(unsigned n, const fs::path& path) {
    const Scene scene(n);
    Picture p;
    if (!p.Create(kPhotoWidth, kPhotoHeight, 24)) std::abort();
    // Both processors: there are megapixels of noise to work out.
    const auto band = [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y) scene.Row(y, p.Row(kPhotoHeight - 1 - y), (n + 1) * 7777 + y);
    };
    std::thread other(band, 0, kPhotoHeight / 2);
    band(kPhotoHeight / 2, kPhotoHeight);
    other.join();
    p.SetJpegQuality(kPhotoQuality);
    const fs::path partial = path.string() + ".part";
    if (!p.Save(partial.string(), kTypeJpeg)) {
        std::fprintf(stderr, "bench_render: can't write %s: %s\n", partial.c_str(), p.LastError().c_str());
        std::exit(1);
    }
    fs::rename(partial, path);
}

// The first count photos, made where missing.
std::vector<fs::path> Photos(unsigned count) {
    fs::create_directories(PhotoFolder());
    std::vector<fs::path> photos;
    for (unsigned n = 0; n < count; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "scene-%02u.jpg", n);
        photos.push_back(PhotoFolder() / name);
        if (!fs::exists(photos.back())) WritePhoto(n, photos.back());
    }
    return photos;
}

// A shipped frame, as a user frames photos: the library beside the program (build/bin/"Picture
// Library"), or the one VT_PICTURE_LIBRARY names.
fs::path Frame() {
    const char* named = std::getenv("VT_PICTURE_LIBRARY");
    const fs::path library =
        named && *named
            ? fs::path(named)
            : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "Picture Library";
    const fs::path frame = library / "Frame" / "frame-walnut.png";
    if (!fs::exists(frame)) {
        std::fprintf(stderr, "bench_render: no frame %s: build vt_picture_library\n", frame.c_str());
        std::exit(1);
    }
    return frame;
}

// The layout with each slot framed from its own photo over the whole framing area, as
// "Generate Photo" frames a photo: the slot holds what the framing area made of it.
Composition Layout(int templateId, unsigned slotCount) {
    const std::vector<fs::path> photos = Photos(slotCount);
    const fs::path frameFile = Frame();
    Picture framePicture;
    framePicture.Load(frameFile.string(), kTypePng);
    const DeviceBitmap frame = MakeDeviceBitmap(std::move(framePicture));
    Composition c;
    c.ChooseTemplate(templateId);
    if (c.slotArray().size() != slotCount) std::abort();
    for (const fs::path& photo : photos) {
        SlotRecipe recipe;
        recipe.photo = DescribeFile(photo.string());
        recipe.photoRect = {0, 0, int(kFramedWidth), int(kFramedHeight)};
        recipe.frame = DescribeFile(frameFile.string());
        recipe.frameLaid = true;
        Picture framed;
        std::string why;
        if (!RenderRecipe(recipe, 1, framed, &why)) {
            std::fprintf(stderr, "bench_render: %s\n", why.c_str());
            std::exit(1);
        }
        const DeviceBitmap shown = MakeDeviceBitmap(std::move(framed));
        c.PlaceFramedPicture(shown, shown, frame, 255, MakeRecipe(recipe));
    }
    return c;
}

struct PixelSize {
    uint32_t width = 0, height = 0;
};
// The assembly fitted on the paper at 300 dpi, as tessaly render fits it.
PixelSize OnPaper(const char* paperName) {
    Paper paper;
    ParsePaper(paperName, paper);
    uint32_t paperWidth = 0, paperHeight = 0;
    PixelSize size;
    PaperPixels(paper, kDefaultPrintDpi, kAreaWidth, kAreaHeight, paperWidth, paperHeight);
    FitInside(kAreaWidth, kAreaHeight, paperWidth, paperHeight, size.width, size.height);
    return size;
}

// The size a slot's picture is made at before it is fitted to its place (as the assembly render sizes it):
// the 320 × 240 framed picture scaled until it covers the place.
PixelSize MadeSize(const ScreenRect& slot, PixelSize print) {
    const double kx = double(print.width) / kAreaWidth, ky = double(print.height) / kAreaHeight;
    const int left = slot.left - kAreaLeft, top = slot.top - kAreaTop;
    const double w = double(std::lround((left + slot.Width()) * kx) - std::lround(left * kx));
    const double h = double(std::lround((top + slot.Height()) * ky) - std::lround(top * ky));
    const double k = std::max({1.0, w / kFramedWidth, h / kFramedHeight});
    return {uint32_t(std::lround(kFramedWidth * k)), uint32_t(std::lround(kFramedHeight * k))};
}

// What djpeg -scale 1/4 does with a file, short of writing it out: the library's defaults
// (accurate integer DCT, smooth chroma upsampling), RGB rows one at a time.
void DecodeQuarter(const fs::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) std::abort();
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 4;
    jpeg_start_decompress(&cinfo);
    std::vector<JSAMPLE> row(size_t(cinfo.output_width) * cinfo.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, rows, 1);
    benchmark::DoNotOptimize(row.data());
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each run renders the layout, then decodes its photos at a quarter one after another (untimed
// for the benchmark): x_floor is the median render over the median of those decodes, paired run
// by run so that a drift in the machine's speed touches both.
void RunRender(benchmark::State& state, int templateId, unsigned slotCount, const char* paper) {
    const Composition layout = Layout(templateId, slotCount);
    const std::vector<fs::path> photos = Photos(slotCount);
    const PixelSize print = OnPaper(paper);
    RenderOptions options;
    options.threads = unsigned(state.range(0));
    std::vector<double> renders, floors;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AssemblyRender made = RenderAssemblyAt(layout, print.width, print.height, options);
        const double render = Seconds(start);
        state.SetIterationTime(render);
        renders.push_back(render);
        if (!made.picture.IsValid() || !made.warnings.empty()) {
            state.SkipWithError(made.warnings.empty() ? "no picture" : made.warnings[0].reason.c_str());
            return;
        }
        const auto decodes = std::chrono::steady_clock::now();
        for (const fs::path& photo : photos) DecodeQuarter(photo);
        floors.push_back(Seconds(decodes));
    }
    const PixelSize slot = MadeSize(TemplateSlots(templateId)[0], print);
    state.counters["width"] = print.width;
    state.counters["height"] = print.height;
    state.counters["slot_w"] = slot.width;
    state.counters["slot_h"] = slot.height;
    state.counters["median_ms"] = Median(renders) * 1000;
    state.counters["floor_ms"] = Median(floors) * 1000;
    state.counters["x_floor"] = Median(renders) / Median(floors);
}

// Goals: at most 1.2 × x_floor; 0 is one thread per processor, as the command line renders.
void BM_FourCameraPhotosOn10x15cm(benchmark::State& state) { RunRender(state, kFourSlots, 4, "10x15cm"); }
BENCHMARK(BM_FourCameraPhotosOn10x15cm)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Goal: at most 3 s on one thread.
void BM_SixteenCameraPhotosOnA4(benchmark::State& state) { RunRender(state, kSixteenSlots, 16, "a4"); }
BENCHMARK(BM_SixteenCameraPhotosOnA4)
    ->ArgName("threads")
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The print-photo window on the four photos' layout: from choosing "Photo 10 × 15 cm" until its new
// preview is painted, with the render alone (the same size, both processors) in the same runs.
// Goal: at most 0.5 s.
void BM_PrintWindowSwitchesTo10x15cm(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_render";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    const Composition layout = Layout(kFourSlots, 4);
    const DeviceBitmap shown = MakeDeviceBitmap(layout.RenderAssembly());
    const fs::path backgrounds = PhotoFolder() / "no-backgrounds";
    fs::create_directories(backgrounds);
    OutputServices services;
    services.printableArea = [] { return Paper{200, 287}; };
    const PixelSize print = OnPaper("10x15cm");
    std::vector<double> switches, renders;
    for (auto _ : state) {
        DlgPrint window(AssemblyPrintSource(shown, layout), backgrounds.string(), backgrounds.string() + "/",
                        services);
        window.show();
        QCoreApplication::processEvents();
        auto* choice = window.findChild<QComboBox*>("outputChoice");
        const auto start = std::chrono::steady_clock::now();
        choice->setCurrentIndex(int(OutputChoice::kPhoto10x15));
        emit choice->activated(int(OutputChoice::kPhoto10x15));
        while (window.rendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        window.repaint();
        const double switched = Seconds(start);
        state.SetIterationTime(switched);
        switches.push_back(switched);
        if (window.photo().outputImage().Width() != print.width) {
            state.SkipWithError("the window did not make the 10 x 15 cm picture");
            return;
        }
        const auto rendering = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RenderAssemblyAt(layout, print.width, print.height).picture.Width());
        renders.push_back(Seconds(rendering));
    }
    state.counters["median_ms"] = Median(switches) * 1000;
    state.counters["render_ms"] = Median(renders) * 1000;
}
BENCHMARK(BM_PrintWindowSwitchesTo10x15cm)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    return -1;
}

// The child's side of the memory measure: the layout made, then rendered once. Prints the resident
// memory before the render and the process's high-water mark after it, in KiB.
int RenderOnce(int templateId, unsigned slotCount, const char* paper, unsigned threads) {
    const Composition layout = Layout(templateId, slotCount);
    const long before = StatusKiB("VmRSS");
    const PixelSize print = OnPaper(paper);
    RenderOptions options;
    options.threads = threads;
    const AssemblyRender made = RenderAssemblyAt(layout, print.width, print.height, options);
    std::printf("%ld %ld\n", before, StatusKiB("VmHWM"));
    return made.picture.IsValid() && made.warnings.empty() ? 0 : 1;
}

// The peak resident memory of a fresh process of this program that makes the layout and renders it
// once: the high-water mark of its own address space (VmHWM), which starts at its exec. The
// kernel's maxrss of a child is no use here: it carries over the spawning process's high-water
// mark. before_MiB is what the process held before the render began.
// Goal for the four photos: at most 300 MiB.
void RunPeakMemory(benchmark::State& state, int templateId, unsigned slotCount, const char* paper) {
    Photos(slotCount);  // made here, not in the measured process
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string templateArg = std::to_string(templateId), slotsArg = std::to_string(slotCount),
                      threadsArg = std::to_string(state.range(0));
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        const char* argv[] = {self.c_str(),     "--render-once", templateArg.c_str(),
                              slotsArg.c_str(), paper,           threadsArg.c_str(),
                              nullptr};
        pid_t child = 0;
        const int spawned =
            posix_spawn(&child, self.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string said;
        char buffer[64];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
        close(out[0]);
        int status = 0;
        long before = 0, peak = 0;
        if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0 || std::sscanf(said.c_str(), "%ld %ld", &before, &peak) != 2 ||
            peak <= 0) {
            state.SkipWithError("the rendering process failed");
            return;
        }
        state.counters["peak_MiB"] = double(peak) / 1024;
        state.counters["before_MiB"] = double(before) / 1024;
    }
}

void BM_PeakMemoryFourCameraPhotosOn10x15cm(benchmark::State& state) {
    RunPeakMemory(state, kFourSlots, 4, "10x15cm");
}
BENCHMARK(BM_PeakMemoryFourCameraPhotosOn10x15cm)
    ->ArgName("threads")
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PeakMemorySixteenCameraPhotosOnA4(benchmark::State& state) {
    RunPeakMemory(state, kSixteenSlots, 16, "a4");
}
BENCHMARK(BM_PeakMemorySixteenCameraPhotosOnA4)
    ->ArgName("threads")
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Both layouts saved as projects in folder, for the command line; says where the first four
// photos are and the size each of their slots is made at.
int MakeProjects(const fs::path& folder) {
    fs::create_directories(folder);
    const std::string settings = (folder / "Varn_Tessaly.ini").string();
    std::string message;
    for (const auto& [templateId, slotCount, name] :
         {std::tuple{kFourSlots, 4u, "four.varnPrj"}, std::tuple{kSixteenSlots, 16u, "sixteen.varnPrj"}}) {
        if (!SaveProject(Layout(templateId, slotCount), settings, (folder / name).string(), message)) {
            std::fprintf(stderr, "bench_render: %s\n", message.c_str());
            return 1;
        }
    }
    for (const fs::path& photo : Photos(4)) std::printf("photo %s\n", photo.c_str());
    const PixelSize slot = MadeSize(TemplateSlots(kFourSlots)[0], OnPaper("10x15cm"));
    std::printf("slot %ux%u\n", slot.width, slot.height);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--make-projects") == 0) return MakeProjects(argv[2]);
    if (argc == 6 && std::strcmp(argv[1], "--render-once") == 0)
        return RenderOnce(std::atoi(argv[2]), unsigned(std::atoi(argv[3])), argv[4],
                          unsigned(std::atoi(argv[5])));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
