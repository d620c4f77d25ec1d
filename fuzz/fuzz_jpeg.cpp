// The JPEG reader (our wrapper over libjpeg-turbo, which is not instrumented: what the fuzzer finds
// there are hangs, timeouts and memory floods), from memory at full size or streamed from a file at
// a reduced scale as thumbnails are read. JPEG is lossy, so what it accepts is not compared again;
// it must be a consistent picture.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "imaging/codecs/Codecs.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckPicture(const vt::Picture& p) {
    Check(p.IsValid() && p.Width() > 0 && p.Height() > 0 && (p.Bpp() == 8 || p.Bpp() == 24));
    Check(p.ImageSize() == size_t(p.RowBytes()) * p.Height());
    volatile uint8_t last = p.Row(p.Height() - 1)[p.RowBytes() - 1];
    (void)last;
}

// The largest size a frame header anywhere in the data claims: libjpeg looks past damaged segments
// for the next marker, so the segments are not walked.
uint64_t ClaimedPixels(const uint8_t* data, size_t size) {
    uint64_t largest = 0;
    for (size_t at = 0; at + 9 <= size; ++at) {
        const uint8_t code = data[at + 1];
        if (data[at] != 0xFF || code < 0xC0 || code > 0xCF || code == 0xC4 || code == 0xC8 || code == 0xCC)
            continue;
        const uint64_t pixels =
            uint64_t(data[at + 5] << 8 | data[at + 6]) * uint64_t(data[at + 7] << 8 | data[at + 8]);
        largest = std::max(largest, pixels);
    }
    return largest;
}

// One file for every input, rewritten each time: the streamed reader needs a real descriptor.
int ScratchFile() {
    static const int fd = memfd_create("fuzz_jpeg", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A picture of megapixels takes a good part of a second to read within every bound, and a few
    // kilobytes can claim one (an arithmetic-coded flat picture is that small): on a busy machine
    // the fuzzer's time limit, counted on the clock, would call it a hang, and large allocations
    // slow every run under the sanitizers. Its bounds are a smaller picture's, and the hostile
    // picture tests read the large ones; the corpus holds the same files at 1000 x 1000.
    if (ClaimedPixels(data, size) > (uint64_t(1) << 20)) return 0;
    vt::Picture picture;
    std::string error;
    // Each input is read one way, so that a large picture is read once within the time limit; the
    // fuzzer reaches both by changing the input's length.
    if (size % 2 == 0) {
        if (vt::codecs::DecodeJpeg({data, size}, picture, {}, error)) CheckPicture(picture);
        return 0;
    }
    const int fd = ScratchFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size) ||
        lseek(fd, 0, SEEK_SET) != 0)
        return 0;
    std::FILE* file = fdopen(dup(fd), "rb");
    if (!file) return 0;
    if (vt::codecs::DecodeJpegFile(file, picture, {40, 30}, error)) CheckPicture(picture);
    std::fclose(file);
    return 0;
}
