// Memory running out inside a C library's callback into our code: the exception must be caught
// there (unwinding through C frames is undefined and leaves the library's state broken), and the
// load or save fail with the picture model's text.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"

namespace {

// While set, every operator new asking for more bytes than this fails, on this thread only.
thread_local size_t tRefuseAbove = std::numeric_limits<size_t>::max();

struct RefuseAllocationsAbove {
    explicit RefuseAllocationsAbove(size_t bytes) { tRefuseAbove = bytes; }
    ~RefuseAllocationsAbove() { tRefuseAbove = std::numeric_limits<size_t>::max(); }
    RefuseAllocationsAbove(const RefuseAllocationsAbove&) = delete;
    RefuseAllocationsAbove& operator=(const RefuseAllocationsAbove&) = delete;
};

void* Allocate(std::size_t n) {
    if (n > tRefuseAbove) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

// The whole test program allocates through these; they differ from the standard ones only while a
// RefuseAllocationsAbove is alive.
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vt {
namespace {

using codecs::Put16LE;
using codecs::Put32LE;

// A placeable metafile of 4096 × 2048 pixels with one rectangle: libwmf hands its page back in
// pieces through our output callback.
std::vector<uint8_t> LargeWmf() {
    std::vector<uint8_t> out;
    Put32LE(out, int(0x9AC6CDD7));
    for (int v : {0, 0, 0, 4096, 2048, 96, 0, 0}) Put16LE(out, v);
    int sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= out[i] | out[i + 1] << 8;
    Put16LE(out, sum);
    for (int v : {1, 9, 0x300}) Put16LE(out, v);
    Put32LE(out, 9 + 7 + 3);
    Put16LE(out, 0);
    Put32LE(out, 7);
    Put16LE(out, 0);
    Put32LE(out, 7);
    Put16LE(out, 0x041B);
    for (int v : {1500, 3000, 100, 200}) Put16LE(out, v);
    for (int v : {3, 0, 0}) Put16LE(out, v);
    return out;
}

// A picture whose encoded forms are not tiny.
Picture Noise(uint32_t w, uint32_t h) {
    Picture p;
    p.Create(w, h, 24);
    uint32_t seed = 12345;
    for (size_t i = 0; i < p.ImageSize(); ++i) {
        seed = seed * 1103515245 + 12345;
        p.Bits()[i] = uint8_t(seed >> 16);
    }
    return p;
}

TEST(OutOfMemory, InsideLibraryCallbacksFailsTheLoadOrSaveCleanly) {
    std::vector<uint8_t> mng;
    std::string error;
    ASSERT_TRUE(codecs::EncodeMng(Noise(64, 48), mng, error)) << error;
    // Only the MNG header changes: the canvas the library asks us for becomes 600 × 600.
    for (size_t at : {16, 20}) mng[at] = 0, mng[at + 1] = 0, mng[at + 2] = 0x02, mng[at + 3] = 0x58;
    uint32_t crc = 0xFFFFFFFF;  // the header chunk's check sum, over its type and data
    for (size_t i = 12; i < 12 + 4 + 28; ++i) {
        crc ^= mng[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    for (int k = 0; k < 4; ++k) mng[44 + k] = uint8_t(crc >> (24 - 8 * k));
    const std::vector<uint8_t> wmf = LargeWmf();
    const Picture noise = Noise(256, 256);

    struct Case {
        const char* name;
        size_t limit;
        bool (*run)(const std::vector<uint8_t>& in, const Picture& picture, std::string& error);
        const std::vector<uint8_t>* input;
        const char* error;
    } cases[] = {
        {"MNG canvas asked for by libmng", 256 << 10,
         [](const std::vector<uint8_t>& in, const Picture&, std::string& e) {
             Picture out;
             return codecs::DecodeMng(in, out, {}, e);
         },
         &mng, "CxImage::Create can't allocate memory"},
        {"WMF page handed back by libwmf", 16 << 10,
         [](const std::vector<uint8_t>& in, const Picture&, std::string& e) {
             Picture out;
             return codecs::DecodeMetafile(in, out, {}, e);
         },
         &wmf, "CxImage::Create can't allocate memory"},
        {"JPEG 2000 code stream written by OpenJPEG", 64 << 10,
         [](const std::vector<uint8_t>&, const Picture& in, std::string& e) {
             std::vector<uint8_t> out;
             return codecs::EncodeJpc(in, out, e);
         },
         nullptr, "Encode: out of memory"},
    };
    const std::vector<uint8_t> none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string e;
        bool ok = true;
        {
            RefuseAllocationsAbove refuse(c.limit);
            EXPECT_NO_THROW(ok = c.run(c.input ? *c.input : none, noise, e));
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(e, c.error);
        // With memory enough, the same input works.
        EXPECT_TRUE(c.run(c.input ? *c.input : none, noise, e)) << e;
    }
}

}  // namespace
}  // namespace vt
