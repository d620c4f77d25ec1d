#pragma once
// Fixed-size integers in file byte order, for every reader and writer we wrote ourselves: plain
// loads and stores for fields whose place the caller has already checked, and a cursor whose
// every read is checked against the end of the data, so that a truncated file is an error and
// never an out-of-bounds access.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vt::codecs {

// Loads from memory the caller has checked holds the bytes.
inline uint16_t Get16LE(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t Get32LE(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t Get16BE(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t Get32BE(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
// The same at an offset into a buffer, for record walks that keep offsets rather than pointers.
inline uint16_t Get16LE(std::span<const uint8_t> d, size_t at) { return Get16LE(d.data() + at); }
inline uint32_t Get32LE(std::span<const uint8_t> d, size_t at) { return Get32LE(d.data() + at); }
inline int16_t GetI16LE(std::span<const uint8_t> d, size_t at) { return int16_t(Get16LE(d, at)); }

// Stores into memory the caller has sized.
inline void Set16LE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Set32LE(uint8_t* p, uint32_t v) {
    Set16LE(p, v);
    Set16LE(p + 2, v >> 16);
}

// Appends to a file being written.
inline void Put16LE(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
}
inline void Put32LE(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}
inline void Put16BE(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
}
inline void Put32BE(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// Reads fields one after the other; each read fails, leaving the value alone, when the data ends
// before it.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data, size_t pos = 0) : data_(data), pos_(pos) {}

    size_t Pos() const { return pos_; }
    size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    bool AtEnd() const { return Remaining() == 0; }

    bool U8(uint8_t& v) {
        return Field(1, v, [](const uint8_t* p) { return p[0]; });
    }
    bool U16LE(uint32_t& v) {
        return Field(2, v, [](const uint8_t* p) { return uint32_t(Get16LE(p)); });
    }
    bool U16BE(uint32_t& v) {
        return Field(2, v, [](const uint8_t* p) { return uint32_t(Get16BE(p)); });
    }
    bool U32LE(uint32_t& v) {
        return Field(4, v, [](const uint8_t* p) { return Get32LE(p); });
    }
    bool U32BE(uint32_t& v) {
        return Field(4, v, [](const uint8_t* p) { return Get32BE(p); });
    }

    // A pointer to the next n bytes, or null when fewer remain.
    const uint8_t* Take(size_t n) {
        if (Remaining() < n) return nullptr;
        const uint8_t* p = data_.data() + pos_;
        pos_ += n;
        return p;
    }
    bool Skip(size_t n) { return Take(n) != nullptr || n == 0; }

private:
    template <typename T, typename Load>
    bool Field(size_t n, T& v, Load load) {
        const uint8_t* p = Take(n);
        if (p) v = load(p);
        return p != nullptr;
    }

    std::span<const uint8_t> data_;
    size_t pos_;
};

}  // namespace vt::codecs
