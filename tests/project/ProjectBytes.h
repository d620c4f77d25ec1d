#pragma once
// A project's bytes as its layout has them: entries one after another, each behind its 32-bit
// little-endian length. Made and taken apart by hand, so that a test sees the file as any reader
// would.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vt::test {

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A project of these entries.
inline std::vector<uint8_t> Pack(const std::vector<std::vector<uint8_t>>& entries) {
    std::vector<uint8_t> out;
    for (const auto& e : entries) {
        const uint32_t n = uint32_t(e.size());
        out.insert(out.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

// Splits a project the way its layout says: a 32-bit length, then that many bytes, to the end.
inline std::vector<std::vector<uint8_t>> Entries(const std::vector<uint8_t>& file) {
    std::vector<std::vector<uint8_t>> entries;
    size_t at = 0;
    while (at + 4 <= file.size()) {
        const uint32_t size = uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 |
                              uint32_t(file[at + 2]) << 16 | uint32_t(file[at + 3]) << 24;
        EXPECT_LE(at + 4 + size, file.size());
        if (at + 4 + size > file.size()) break;
        entries.emplace_back(file.begin() + long(at + 4), file.begin() + long(at + 4 + size));
        at += 4 + size;
    }
    EXPECT_EQ(at, file.size());
    return entries;
}

}  // namespace vt::test
