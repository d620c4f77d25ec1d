// Picture file speeds: the reduced-scale load of a camera-sized JPEG against libjpeg-turbo's own
// scaled decode, and saving an assembly-sized picture in the formats the program writes.

#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "imaging/Picture.h"
#include "support/Pictures.h"

namespace {

// An unset or empty TMPDIR falls back to /tmp. The process id keeps simultaneous runs apart:
// process 4711 asking for "save" gets /tmp/vt-bench-4711-save.
std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vt-bench-" + std::to_string(::getpid()) + "-" + name;
}

// The 6000 × 4000 camera file, written once per run and removed at exit.
class CameraJpeg {
public:
    CameraJpeg() : path_(TempPath("camera.jpg")) {
        vt::Picture p = vt::test::PhotoLike(6000, 4000);
        p.SetJpegQuality(92);
        // A failed write is just reported here; the benchmarks that read the file then fail on
        // their own load.
        if (!p.Save(path_, vt::kTypeJpeg))
            std::fprintf(stderr, "cannot write %s: %s\n", path_.c_str(), p.LastError().c_str());
    }
    ~CameraJpeg() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& CameraPath() {
    // Made on the first call and destroyed at normal exit. The benchmarks call this ahead of their
    // loops, so making the photo is not timed.
    static CameraJpeg file;
    return file.path();
}

// Finds the line that starts with field and reads the number behind it; atol skips the blanks and
// stops at the unit, so "VmRSS:   5120 kB" gives 5120. Returns -1 when no line matches.
long ProcStatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return -1;
}

// libjpeg-turbo's own decode at 1/scale through its stdio source into a plain buffer.
bool ReferenceDecode(const std::string& path, unsigned scale, size_t& outBytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The standard error handler ends the process on a fatal decoding error, so a false result
    // means that the file could not be opened.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // The scale must be set between reading the header, which resets the decoding parameters to
    // defaults, and starting the decoder, which fixes the output size. At 1/8 the 6000 × 4000
    // photo comes out as 750 × 500.
    cinfo.scale_num = 1;
    cinfo.scale_denom = scale;
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    // The output size is final once the decoder has started. Rows are packed without padding: 750
    // × 3 = 2250 bytes, and 500 of them make 1,125,000.
    const size_t stride = size_t(cinfo.output_width) * 3;
    std::vector<uint8_t> pixels(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the pointer is worked out anew for each
        // row.
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    outBytes = pixels.size();
    return true;
}

void BM_JpegReducedLoad(benchmark::State& state) {
    const std::string& path = CameraPath();
    for (auto _ : state) {
        vt::Picture p;
        // The width check pins the scale: 6000 / 8 = 750, the same reduction the reference
        // benchmark asks for. Another scale would make the two times incomparable.
        if (!p.LoadReduced(path, vt::kTypeJpeg, 320, 240) || p.Width() != 750)
            state.SkipWithError("reduced load failed");
        benchmark::DoNotOptimize(p.Bits());
    }
}

void BM_JpegReducedLoadReference(benchmark::State& state) {
    const std::string& path = CameraPath();
    for (auto _ : state) {
        size_t bytes = 0;
        if (!ReferenceDecode(path, 8, bytes)) state.SkipWithError("reference decode failed");
        benchmark::DoNotOptimize(bytes);
    }
}

// Peak resident memory the reduced load adds, file pages read through the mapping included.
void BM_JpegReducedLoadPeakMemory(benchmark::State& state) {
    const std::string& path = CameraPath();
    long extra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Writing 5 makes Linux lower the recorded peak, VmHWM, to the present resident size.
            // The inner block closes the stream, and so flushes the write, before the starting
            // value is read.
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        const long before = ProcStatusKiB("VmRSS:");
        state.ResumeTiming();
        vt::Picture p;
        if (!p.LoadReduced(path, vt::kTypeJpeg, 320, 240)) state.SkipWithError("reduced load failed");
        state.PauseTiming();
        // Both readings are in KiB. The largest growth over the iterations is kept, since a later
        // load may reuse memory that an earlier one left resident.
        extra = std::max(extra, ProcStatusKiB("VmHWM:") - before);
        state.ResumeTiming();
    }
    // Opened at its end, so tellg() below gives the file size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    state.counters["extra_peak_MiB"] = double(extra) / 1024.0;
    state.counters["file_MiB"] = double(file.tellg()) / (1024.0 * 1024.0);
}

void BM_JpegFullLoad(benchmark::State& state) {
    const std::string& path = CameraPath();
    for (auto _ : state) {
        vt::Picture p;
        if (!p.Load(path, vt::kTypeJpeg)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(p.Bits());
    }
}

void BM_JpegFullLoadReference(benchmark::State& state) {
    const std::string& path = CameraPath();
    for (auto _ : state) {
        size_t bytes = 0;
        // At full scale the reference fills 6000 × 3 × 4000 = 72,000,000 bytes.
        if (!ReferenceDecode(path, 1, bytes)) state.SkipWithError("reference decode failed");
        benchmark::DoNotOptimize(bytes);
    }
}

// The assembly picture the program prints and saves.
const vt::Picture& Assembly() {
    // Built once and shared by the saving benchmarks, so they all encode the same pixels; those
    // that set a quality work on a copy.
    static const vt::Picture p = vt::test::PhotoLike(361, 278);
    return p;
}

void SaveToMemory(benchmark::State& state, vt::PictureType type) {
    vt::Picture p = Assembly();
    p.SetJpegQuality(99);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        if (!p.Encode(out, type)) state.SkipWithError(p.LastError().c_str());
        benchmark::DoNotOptimize(out.data());
    }
    // Size of the last encoding, so that speed can be weighed against compression.
    state.counters["bytes"] = double(out.size());
}

// The same path is written over on each iteration, so the time includes the file system's work as
// well as the encoding, unlike SaveToMemory. The file is removed after the loop.
void SaveToFile(benchmark::State& state, vt::PictureType type) {
    vt::Picture p = Assembly();
    p.SetJpegQuality(99);
    const std::string path = TempPath("save");
    for (auto _ : state) {
        if (!p.Save(path, type)) state.SkipWithError(p.LastError().c_str());
    }
    std::remove(path.c_str());
}

void BM_SaveJpegQ99(benchmark::State& state) { SaveToMemory(state, vt::kTypeJpeg); }
void BM_SaveJpegQ99File(benchmark::State& state) { SaveToFile(state, vt::kTypeJpeg); }
void BM_SavePng(benchmark::State& state) { SaveToMemory(state, vt::kTypePng); }
void BM_SavePngFile(benchmark::State& state) { SaveToFile(state, vt::kTypePng); }
void BM_SaveGif(benchmark::State& state) { SaveToMemory(state, vt::kTypeGif); }
void BM_SaveGifFile(benchmark::State& state) { SaveToFile(state, vt::kTypeGif); }

// libjpeg-turbo compressing the same rows at quality 99, 4:2:0, into its memory destination.
void BM_SaveJpegQ99Reference(benchmark::State& state) {
    const vt::Picture& p = Assembly();
    unsigned long size = 0;
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        // With a null buffer and a zero size, jpeg_mem_dest allocates the output itself and
        // enlarges it as needed. The final pointer and size are stored by jpeg_finish_compress,
        // and the caller must free the buffer.
        unsigned char* buffer = nullptr;
        size = 0;
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = p.Width();
        cinfo.image_height = p.Height();
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_EXT_BGR;
        // The defaults depend on in_color_space, so that is set first; they also choose the 4:2:0
        // sampling. The quality comes afterwards because the defaults would reset it.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 99, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            // Picture rows are stored bottom-up while JPEG wants the top first: with 278 rows,
            // scanline 0 takes row 277 and scanline 277 takes row 0. The cast is needed because
            // the library's row type is not const, though compression just reads it.
            JSAMPROW row = const_cast<JSAMPROW>(p.Row(p.Height() - 1 - cinfo.next_scanline));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
    state.counters["bytes"] = double(size);
}

// libpng hands over the encoded stream in pieces; the pointer given to png_set_write_fn leads back
// to the vector that collects them.
void AppendPng(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// libpng with its default compression and filters, for comparison with the writer's choice.
void BM_SavePngLibraryDefaults(benchmark::State& state) {
    const vt::Picture& p = Assembly();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // Clearing keeps the capacity, so iterations after the first rarely have to grow the
        // vector.
        out.clear();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendPng, nullptr);
        png_set_IHDR(png, info, p.Width(), p.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        // The rows hold blue first and PNG stores red first, so libpng swaps them while writing.
        // This has to be set before the first row.
        png_set_bgr(png);
        for (uint32_t r = 0; r < p.Height(); ++r) png_write_row(png, p.Row(p.Height() - 1 - r));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }
    state.counters["bytes"] = double(out.size());
}

}  // namespace

// Benchmarks run in the order they are registered. This one comes first, before the other loads
// can leave freed memory resident that a later load would reuse, hiding part of its growth.
BENCHMARK(BM_JpegReducedLoadPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegReducedLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegReducedLoadReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegFullLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegFullLoadReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveJpegQ99)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveJpegQ99File)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveJpegQ99Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePngFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePngLibraryDefaults)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveGif)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveGifFile)->Unit(benchmark::kMicrosecond);
