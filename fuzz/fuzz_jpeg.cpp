// The JPEG reader (our wrapper over libjpeg-turbo, which is not instrumented: what the fuzzer finds
// there are hangs, timeouts and memory floods), from memory at full size and streamed from a file at
// a reduced scale as thumbnails are read. JPEG is lossy, so what it accepts is not compared again;
// it must be a consistent picture.
#include <sys/mman.h>
#include <unistd.h>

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

// One file for every input, rewritten each time: the streamed reader needs a real descriptor.
int ScratchFile() {
    static const int fd = memfd_create("fuzz_jpeg", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Picture picture;
    std::string error;
    if (vt::codecs::DecodeJpeg({data, size}, picture, {}, error)) CheckPicture(picture);

    const int fd = ScratchFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size) ||
        lseek(fd, 0, SEEK_SET) != 0)
        return 0;
    std::FILE* file = fdopen(dup(fd), "rb");
    if (!file) return 0;
    vt::Picture reduced;
    if (vt::codecs::DecodeJpegFile(file, reduced, {40, 30}, error)) CheckPicture(reduced);
    std::fclose(file);
    return 0;
}
