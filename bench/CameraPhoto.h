#pragma once
// What the benchmarks that start whole processes share: a scratch folder of their own, and a
// camera-sized photo to work on.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "imaging/Picture.h"

namespace vt::bench {

// A folder of this process under TMPDIR (or /tmp), made on first use; the caller removes it.
inline std::filesystem::path ScratchFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path p =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
}

// A 24-megapixel JPEG of smooth gradients with sensor-like noise: compresses like a photo.
inline void WriteCameraJpeg(const std::string& path) {
    Picture p;
    p.Create(6000, 4000, 24);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < 4000; ++y) {
        uint8_t* row = p.Row(y);
        for (uint32_t x = 0; x < 6000; ++x) {
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            const int noise = int(seed % 9) - 4;
            row[3 * x] = uint8_t(std::clamp(int((x + y) * 127 / 10000) + 64 + noise, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(int(y * 255 / 4000) + noise, 0, 255));
            row[3 * x + 2] = uint8_t(std::clamp(int(x * 255 / 6000) + noise, 0, 255));
        }
    }
    p.SetJpegQuality(92);
    p.Save(path, kTypeJpeg);
}

}  // namespace vt::bench
