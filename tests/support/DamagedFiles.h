#pragma once
// Tables of damaged files for the readers: each one refused with its own message.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"

namespace vt::test {

struct DamagedFile {
    const char* name;
    std::vector<uint8_t> file;
    const char* error;  // the reader's message, word for word
};

// The file with bytes written over it from offset at.
inline std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t at, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + long(at));
    return file;
}

// The file's first length bytes.
inline std::vector<uint8_t> Cut(const std::vector<uint8_t>& file, size_t length) {
    return {file.begin(), file.begin() + long(length)};
}

using Decoder = bool (*)(codecs::Bytes, Picture&, const DecodeHints&, std::string&);

// Every file is refused by the reader, each with its message, into a fresh picture.
inline void ExpectRefused(Decoder decode, const std::vector<DamagedFile>& files) {
    for (const DamagedFile& f : files) {
        Picture fresh;
        std::string error;
        EXPECT_FALSE(decode(f.file, fresh, {}, error)) << f.name;
        EXPECT_EQ(error, f.error) << f.name;
    }
}

}  // namespace vt::test
