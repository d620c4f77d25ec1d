// Small files that claim huge pictures: each reader must refuse them (or show only what the data
// holds) without first allocating what they claim.

#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"

#if defined(__SANITIZE_ADDRESS__)
#define VT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_ASAN 1
#endif
#endif

namespace vt {
namespace {

using Bytes = std::vector<uint8_t>;

using codecs::Put16LE;
using codecs::Put32BE;
using codecs::Put32LE;

// A GIF with a two-colour table, background index 1, and a single 1 × 1 frame of index 0.
Bytes Gif(uint32_t screenW, uint32_t screenH) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Put16LE(b, screenW);
    Put16LE(b, screenH);
    b.insert(b.end(), {0x80, 1, 0, 0, 0, 0, 255, 255, 255});
    b.push_back(',');
    for (int i = 0; i < 4; ++i) Put16LE(b, i < 2 ? 0 : 1);
    // Minimum code size 2; codes clear, 0, end in 3 bits each.
    b.insert(b.end(), {0, 2, 2, 0x44, 0x01, 0, ';'});
    return b;
}

// An 8-bit run-length BMP with a full palette and nothing but an end-of-picture code.
Bytes RleBmp(uint32_t width, uint32_t height) {
    Bytes b = {'B', 'M'};
    Put32LE(b, 54 + 1024 + 2);
    Put32LE(b, 0);
    Put32LE(b, 54 + 1024);
    for (uint32_t v : {40u, width, height}) Put32LE(b, v);
    Put16LE(b, 1);
    Put16LE(b, 8);
    for (uint32_t v : {1u, 2u, 0u, 0u, 0u, 0u}) Put32LE(b, v);
    b.resize(b.size() + 1024, 0x40);
    b.insert(b.end(), {0, 1});
    return b;
}

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
    }
    return ~c;
}

void Chunk(Bytes& b, const char* type, const Bytes& body) {
    Put32BE(b, uint32_t(body.size()));
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), body.begin(), body.end());
    Put32BE(b, Crc32(b.data() + start, b.size() - start));
}

// An MNG header claiming width × height, a background colour, and the end.
Bytes Mng(uint32_t width, uint32_t height) {
    Bytes b = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes mhdr;
    for (uint32_t v : {width, height, 1000u, 1u, 1u, 0u, 1u}) Put32BE(mhdr, v);
    Chunk(b, "MHDR", mhdr);
    Chunk(b, "BACK", {0, 200, 0, 100, 0, 50, 1});
    Chunk(b, "MEND", {});
    return b;
}

// A grey TIFF in one strip (or, given a tile side, one tile) of ten bytes, with the given compression.
Bytes Tiff(uint32_t width, uint32_t height, uint32_t compression, uint32_t bits, uint32_t tile = 0) {
    Bytes b = {'I', 'I', 42, 0};
    Put32LE(b, 8);
    std::vector<std::array<uint32_t, 3>> entries = {{256, 4, width},       {257, 4, height}, {258, 3, bits},
                                                    {259, 3, compression}, {262, 3, 1},      {277, 3, 1}};
    if (tile == 0) {
        entries.insert(entries.begin() + 5, {273, 4, 0});
        entries.insert(entries.end(), {{278, 4, height}, {279, 4, 10}});
    } else {
        entries.insert(entries.end(), {{322, 4, tile}, {323, 4, tile}, {324, 4, 0}, {325, 4, 10}});
    }
    const uint32_t count = uint32_t(entries.size());
    const uint32_t dataAt = 8 + 2 + count * 12 + 4;
    Put16LE(b, count);
    for (const auto& e : entries) {
        Put16LE(b, e[0]);
        Put16LE(b, e[1]);
        Put32LE(b, 1);
        const uint32_t v = e[0] == 273 || e[0] == 324 ? dataAt : e[2];
        if (e[1] == 3) {
            Put16LE(b, v);
            Put16LE(b, 0);
        } else {
            Put32LE(b, v);
        }
    }
    Put32LE(b, 0);
    b.resize(b.size() + 10, 0);
    return b;
}

// A real JPEG 2000 code stream of a small grey picture whose size field now claims side × side,
// its one plane sampled every rowStep rows.
Bytes J2k(uint32_t side, uint8_t rowStep = 1) {
    Picture p;
    p.Create(16, 16, 8);
    Bytes b;
    if (!p.Encode(b, kTypeJpc)) return {};
    for (size_t i = 0; i + 1 < b.size(); ++i) {
        if (b[i] != 0xFF || b[i + 1] != 0x51) continue;
        for (size_t field : {6, 10, 22, 26}) {  // picture width, height, tile width, height
            for (int k = 0; k < 4; ++k) b[i + field + k] = uint8_t(side >> (24 - 8 * k));
        }
        b[i + 42] = rowStep;
        return b;
    }
    return {};
}

// A camera raw file in the DNG layout (a TIFF with a colour filter array), 4 KiB in all, whose
// uncompressed 16-bit sensor data is said to be side × side.
Bytes Dng(uint32_t side) {
    Bytes b = {'I', 'I', 42, 0};
    Put32LE(b, 8);
    struct Entry {
        uint32_t tag, type, count;
        Bytes value;
    };
    auto u16 = [](uint32_t v) { return Bytes{uint8_t(v), uint8_t(v >> 8)}; };
    auto u32 = [](uint32_t v) {
        return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    const uint32_t dataAt = 1024;
    const std::vector<Entry> entries = {
        {254, 4, 1, u32(0)},
        {256, 4, 1, u32(side)},
        {257, 4, 1, u32(side)},
        {258, 3, 1, u16(16)},
        {259, 3, 1, u16(1)},
        {262, 3, 1, u16(32803)},
        {271, 2, 4, {'A', 'B', 'C', 0}},
        {273, 4, 1, u32(dataAt)},
        {277, 3, 1, u16(1)},
        {278, 4, 1, u32(side)},
        {279, 4, 1, u32(4096 - dataAt)},
        {33421, 3, 2, {2, 0, 2, 0}},
        {33422, 1, 4, {0, 1, 1, 2}},
        {50706, 1, 4, {1, 4, 0, 0}},
    };
    Put16LE(b, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        Put16LE(b, e.tag);
        Put16LE(b, e.type);
        Put32LE(b, e.count);
        Bytes v = e.value;
        v.resize(4, 0);
        b.insert(b.end(), v.begin(), v.end());
    }
    Put32LE(b, 0);
    b.resize(4096, 0x11);
    return b;
}

// A lossy (VP8) or lossless (VP8L) WebP whose header claims width × height, with 20 bytes of data.
Bytes Webp(uint32_t width, uint32_t height, bool lossless) {
    Bytes chunk;
    if (lossless) {
        chunk = {0x2F};
        Put32LE(chunk, (width - 1) | (height - 1) << 14);
    } else {
        // A key frame shown, its first partition 16 bytes; the start code; the sides.
        chunk = {0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A};
        Put16LE(chunk, width);
        Put16LE(chunk, height);
    }
    chunk.resize(chunk.size() + 20, 0);
    Bytes b = {'R', 'I', 'F', 'F'};
    Put32LE(b, uint32_t(12 + chunk.size()));
    for (char c : std::string(lossless ? "WEBPVP8L" : "WEBPVP8 ")) b.push_back(uint8_t(c));
    Put32LE(b, uint32_t(chunk.size()));
    b.insert(b.end(), chunk.begin(), chunk.end());
    return b;
}

// A JPEG XL code stream of nothing but a size header claiming width × height (each side as 18
// bits) and default picture metadata.
Bytes Jxl(uint32_t width, uint32_t height) {
    Bytes b = {0xFF, 0x0A};
    uint64_t bits = 0;
    int used = 0;
    auto put = [&](uint64_t v, int n) {
        bits |= v << used;
        used += n;
    };
    put(0, 1), put(2, 2), put(height - 1, 18), put(0, 3), put(2, 2), put(width - 1, 18), put(1, 1);
    for (int i = 0; i < used; i += 8) b.push_back(uint8_t(bits >> i));
    b.resize(b.size() + 4, 0);
    return b;
}

// A real 64 × 64 HEIC or AVIF file made by libheif's encoder, whose picture size boxes now claim
// side × side.
Bytes Heif(uint32_t side, bool avif) {
    test::TempDir dir;
    const std::string path = dir.file(avif ? "a.avif" : "a.heic");
    heif_context* context = heif_context_alloc();
    heif_image* image = nullptr;
    heif_encoder* encoder = nullptr;
    bool ok = heif_image_create(64, 64, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
                  heif_error_Ok &&
              heif_image_add_plane(image, heif_channel_interleaved, 64, 64, 8).code == heif_error_Ok &&
              heif_context_get_encoder_for_format(
                  context, avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
                      .code == heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < 64; ++y) std::memset(plane + y * stride, y * 4, 64 * 3);
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
             heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
    }
    if (encoder) heif_encoder_release(encoder);
    if (image) heif_image_release(image);
    heif_context_free(context);
    if (!ok) return {};
    Bytes b = test::ReadFileBytes(path);
    for (size_t i = 0; i + 16 <= b.size(); ++i) {
        if (std::memcmp(b.data() + i, "ispe", 4) != 0) continue;
        for (size_t field : {8, 12})
            for (int k = 0; k < 4; ++k) b[i + field + k] = uint8_t(side >> (24 - 8 * k));
    }
    return b;
}

// Peak memory of the process so far, in bytes.
uint64_t PeakResident() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return uint64_t(usage.ru_maxrss) * 1024;
}

constexpr uint64_t kBudget = uint64_t(100) << 20;

struct Outcome {
    bool loaded = false;
    uint32_t width = 0, height = 0;
    std::string error;
    bool overBudget = false;
};

// Decodes in a child process whose address space may grow by at most the budget (not under
// AddressSanitizer, which reserves huge ranges up front), and whose resident peak is checked too.
Outcome DecodeWithinBudget(const Bytes& data, PictureType type) {
    int fds[2];
    if (pipe(fds) != 0) return {false, 0, 0, "pipe failed", false};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
#if !defined(VT_ASAN)
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            unsigned long pages = 0;
            if (std::fscanf(f, "%lu", &pages) == 1) {
                const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + kBudget;
                rlimit r{limit, limit};
                setrlimit(RLIMIT_AS, &r);
            }
            std::fclose(f);
        }
#endif
        const uint64_t before = PeakResident();
        Picture p;
        const bool ok = p.Decode(data, type);
        const bool over = PeakResident() - before > kBudget;
        const std::string report = std::string(ok ? "1 " : "0 ") + (over ? "1 " : "0 ") +
                                   std::to_string(p.Width()) + " " + std::to_string(p.Height()) + " " +
                                   p.LastError();
        if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        o.error = "child died";
        return o;
    }
    int loaded = 0, over = 0, consumed = 0;
    if (std::sscanf(text.c_str(), "%d %d %u %u %n", &loaded, &over, &o.width, &o.height, &consumed) < 4)
        return o;
    o.loaded = loaded != 0;
    o.overBudget = over != 0;
    o.error = text.substr(size_t(consumed));
    return o;
}

TEST(SizeBombs, ClaimsBeyondTheDataAreTurnedAwayBeforeAllocation) {
    struct Case {
        const char* name;
        Bytes data;
        PictureType type;
        const char* error;  // null: loads at the size below
        uint32_t width, height;
    } cases[] = {
        {"GIF screen 46340 x 46340 around a 1 x 1 frame", Gif(46340, 46340), kTypeGif, nullptr, 1, 1},
        {"GIF screen 64 x 48 around a 1 x 1 frame", Gif(64, 48), kTypeGif, nullptr, 64, 48},
        {"RLE BMP claiming 16000 x 16000", RleBmp(16000, 16000), kTypeBmp, "BMP: file truncated", 0, 0},
        {"RLE BMP claiming 200 x 200", RleBmp(200, 200), kTypeBmp, nullptr, 200, 200},
        {"MNG header claiming 8000 x 8000", Mng(8000, 8000), kTypeMng,
         "MNG: the file is too short for its picture", 0, 0},
        {"Deflate TIFF claiming 15000 x 15000", Tiff(15000, 15000, 8, 8), kTypeTiff,
         "TIFF: the file is too short for its picture", 0, 0},
        {"LZW TIFF claiming 15000 x 15000", Tiff(15000, 15000, 5, 8), kTypeTiff,
         "TIFF: the file is too short for its picture", 0, 0},
        {"PackBits TIFF claiming 15000 x 15000", Tiff(15000, 15000, 32773, 8), kTypeTiff,
         "TIFF: the file is too short for its picture", 0, 0},
        {"Group 4 TIFF claiming 60000 x 30000", Tiff(60000, 30000, 4, 1), kTypeTiff,
         "TIFF: the file is too short for its picture", 0, 0},
        {"Deflate TIFF of 16 x 16 in one tile of 16384 x 16384", Tiff(16, 16, 8, 8, 16384), kTypeTiff,
         "TIFF: strips or tiles too large", 0, 0},
        {"DNG of 4 KiB claiming 8000 x 8000 sensor pixels", Dng(8000), kTypeRaw,
         "RAW: the file is too short for its picture", 0, 0},
        {"JPEG 2000 code stream claiming 8000 x 8000", J2k(8000), kTypeJpc,
         "JPEG 2000: the file is too short for its picture", 0, 0},
        {"JPEG 2000 code stream claiming 8000 x 8000 from a plane of every 58th row", J2k(8000, 58), kTypeJpc,
         "JPEG 2000: the file is too short for its picture", 0, 0},
        {"lossy WebP header claiming 8000 x 8000", Webp(8000, 8000, false), kTypeWebp,
         "WebP: the file is too short for its picture", 0, 0},
        {"lossless WebP header claiming 8000 x 8000", Webp(8000, 8000, true), kTypeWebp,
         "WebP: the file is too short for its picture", 0, 0},
        {"lossless WebP header claiming 16383 x 16383", Webp(16383, 16383, true), kTypeWebp,
         "CXIMAGE_MAX_MEMORY exceeded", 0, 0},
        {"JPEG XL header claiming 8000 x 8000", Jxl(8000, 8000), kTypeJxl,
         "JPEG XL: the file is too short for its picture", 0, 0},
        // The coded picture decides what is shown, not the boxes around it.
        {"HEIC of 64 x 64 whose size boxes claim 8000 x 8000", Heif(8000, false), kTypeHeif, nullptr, 64, 64},
        {"AVIF of 64 x 64 whose size boxes claim 8000 x 8000", Heif(8000, true), kTypeAvif, nullptr, 64, 64},
        {"HEIC of 64 x 64 whose size boxes claim 30000 x 30000", Heif(30000, false), kTypeHeif,
         "CXIMAGE_MAX_MEMORY exceeded", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.data.empty());
        const Outcome o = DecodeWithinBudget(c.data, c.type);
        EXPECT_FALSE(o.overBudget);
        if (c.error) {
            EXPECT_FALSE(o.loaded);
            EXPECT_EQ(o.error, c.error);
        } else {
            EXPECT_TRUE(o.loaded) << o.error;
            EXPECT_EQ(o.width, c.width);
            EXPECT_EQ(o.height, c.height);
        }
    }
}

TEST(SizeBombs, ARealTwentyFourMegapixelPhotoStillLoads) {
    test::TempDir dir;
    const std::string path = dir.file("photo.jpg");
    ASSERT_TRUE(test::Magick({"-size", "6000x4000", "gradient:khaki-navy", "-quality", "90", path}));
    Picture full, reduced;
    ASSERT_TRUE(full.Load(path, kTypeJpeg)) << full.LastError();
    EXPECT_EQ(full.Width(), 6000u);
    EXPECT_EQ(full.Height(), 4000u);
    ASSERT_TRUE(reduced.LoadReduced(path, kTypeJpeg, 700, 400)) << reduced.LastError();
    EXPECT_EQ(reduced.Width(), 750u);
}

}  // namespace
}  // namespace vt
