// Today's phone pictures: the 320 × 240 preview of a 12-megapixel HEIC against libheif's own decode
// of the picture the reader uses (its thumbnail where one is large enough, else the primary), and
// the reduced load of a 24-megapixel Display P3 JPEG against the same JPEG without its profile.
//
// The files are made once (encoding them takes far longer than reading) and kept in
// $TMPDIR/vt-bench-phone/, so that each benchmark can also run alone as a whole process, paired
// with its reference: --benchmark_filter=BM_HeicPreview/ against BM_HeicPreviewReference/.

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <libheif/heif.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "support/DisplayP3.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"

namespace {

std::string CacheFile(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vt-bench-phone";
    ::mkdir(dir.c_str(), 0700);
    return dir + "/" + name;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// 4000 × 3000, as phones take them; with a 320 × 240 thumbnail or without one.
const std::string& Heic(bool thumbnail) {
    static const std::string paths[2] = {CacheFile("photo12mp.heic"), CacheFile("photo12mp-thumb.heic")};
    const std::string& path = paths[thumbnail ? 1 : 0];
    if (!Exists(path)) {
        const std::string png = CacheFile("photo12mp.png");
        if (!Exists(png)) vt::test::PhotoLike(4000, 3000).Save(png, vt::kTypePng);
        std::vector<std::string> args = {"heif-enc", "-q", "60"};
        if (thumbnail) args.insert(args.end(), {"-t", "320"});
        args.insert(args.end(), {png, "-o", path});
        if (vt::test::RunProgram(args) != 0) std::fprintf(stderr, "cannot make %s\n", path.c_str());
    }
    return path;
}

// 6000 × 4000; the P3 one is the same file with the profile in an APP2 marker after the SOI.
const std::string& Jpeg(bool p3) {
    static const std::string paths[2] = {CacheFile("photo24mp.jpg"), CacheFile("photo24mp-p3.jpg")};
    const std::string& path = paths[p3 ? 1 : 0];
    if (!Exists(paths[0])) {
        vt::Picture photo = vt::test::PhotoLike(6000, 4000);
        photo.SetJpegQuality(92);
        photo.Save(paths[0], vt::kTypeJpeg);
    }
    if (p3 && !Exists(path)) {
        const std::vector<uint8_t> plain = vt::test::ReadFileBytes(paths[0]),
                                   icc = vt::test::DisplayP3Profile();
        std::vector<uint8_t> marker = {0xFF, 0xE2, 0,   0,   'I', 'C', 'C', '_', 'P',
                                       'R',  'O',  'F', 'I', 'L', 'E', 0,   1,   1};
        marker.insert(marker.end(), icc.begin(), icc.end());
        marker[2] = uint8_t((marker.size() - 2) >> 8);
        marker[3] = uint8_t(marker.size() - 2);
        std::vector<uint8_t> file(plain.begin(), plain.begin() + 2);
        file.insert(file.end(), marker.begin(), marker.end());
        file.insert(file.end(), plain.begin() + 2, plain.end());
        vt::test::WriteFileBytes(path, file);
    }
    return path;
}

void HeicPreview(benchmark::State& state, bool thumbnail) {
    const std::string& path = Heic(thumbnail);
    for (auto _ : state) {
        vt::Picture p;
        if (!p.LoadScaled(path, vt::kTypeHeif, 320, 240)) state.SkipWithError(p.LastError().c_str());
        benchmark::DoNotOptimize(p.Bits());
    }
}

// libheif's own decode to interleaved RGB of the picture the reader uses.
void HeicReference(benchmark::State& state, bool thumbnail) {
    const std::string& path = Heic(thumbnail);
    for (auto _ : state) {
        heif_context* context = heif_context_alloc();
        heif_image_handle* handle = nullptr;
        heif_image* image = nullptr;
        heif_context_read_from_file(context, path.c_str(), nullptr);
        heif_context_get_primary_image_handle(context, &handle);
        heif_image_handle* chosen = handle;
        if (thumbnail && handle) {
            heif_item_id id = 0;
            heif_image_handle* thumb = nullptr;
            if (heif_image_handle_get_list_of_thumbnail_IDs(handle, &id, 1) == 1 &&
                heif_image_handle_get_thumbnail(handle, id, &thumb).code == heif_error_Ok)
                chosen = thumb;
        }
        if (!chosen ||
            heif_decode_image(chosen, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
                    .code != heif_error_Ok)
            state.SkipWithError("libheif could not decode");
        int stride = 0;
        benchmark::DoNotOptimize(
            image ? heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride) : nullptr);
        if (image) heif_image_release(image);
        if (chosen != handle) heif_image_handle_release(chosen);
        if (handle) heif_image_handle_release(handle);
        heif_context_free(context);
    }
}

void BM_HeicPreview(benchmark::State& state) { HeicPreview(state, false); }
void BM_HeicPreviewReference(benchmark::State& state) { HeicReference(state, false); }
void BM_HeicThumbnailPreview(benchmark::State& state) { HeicPreview(state, true); }
void BM_HeicThumbnailPreviewReference(benchmark::State& state) { HeicReference(state, true); }

void JpegReduced(benchmark::State& state, bool p3) {
    const std::string& path = Jpeg(p3);
    for (auto _ : state) {
        vt::Picture p;
        if (!p.LoadReduced(path, vt::kTypeJpeg, 320, 240)) state.SkipWithError(p.LastError().c_str());
        if (p3 && p.ColourProfile().empty()) state.SkipWithError("the profile was not applied");
        benchmark::DoNotOptimize(p.Bits());
    }
}

void BM_DisplayP3JpegReducedLoad(benchmark::State& state) { JpegReduced(state, true); }
void BM_DisplayP3JpegReducedLoadWithoutProfile(benchmark::State& state) { JpegReduced(state, false); }

}  // namespace

// A fixed number of rounds, so that a process running one benchmark and one running its reference
// do the same work and can be timed whole, in alternating pairs.
BENCHMARK(BM_HeicPreview)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HeicPreviewReference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HeicThumbnailPreview)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HeicThumbnailPreviewReference)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DisplayP3JpegReducedLoad)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DisplayP3JpegReducedLoadWithoutProfile)->Unit(benchmark::kMillisecond)->Iterations(20);
