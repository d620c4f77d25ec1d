#pragma once
// The text reader and small helpers shared by the hand-written formats (WBMP, SKA, PNM, Sun raster,
// PGX). Every read is checked against the end of the data, so a truncated file is an error, never
// an out-of-bounds access.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"

namespace vt::codecs::simple {

// Reads the ASCII headers of PNM and PGX: whitespace, '#' comments, unsigned decimal numbers.
class TextReader {
public:
    explicit TextReader(Bytes data, size_t pos = 0) : data_(data), pos_(pos) {}

    size_t Pos() const { return pos_; }
    size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    int Peek() const { return AtEnd() ? -1 : data_[pos_]; }
    int Get() { return AtEnd() ? -1 : data_[pos_++]; }

    static bool IsSpace(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    static bool IsDigit(int c) { return c >= '0' && c <= '9'; }

    // Skips whitespace and, when comments are allowed, '#' up to the end of the line.
    void SkipSpace(bool comments = true) {
        while (!AtEnd()) {
            int c = data_[pos_];
            if (IsSpace(c)) {
                ++pos_;
            } else if (comments && c == '#') {
                while (!AtEnd() && data_[pos_] != '\n' && data_[pos_] != '\r') ++pos_;
            } else {
                break;
            }
        }
    }

    // An unsigned number after optional whitespace. Fails on a missing number and on one above
    // limit, so a long run of digits cannot overflow or be mistaken for a small value.
    bool Number(uint32_t& v, uint32_t limit, bool comments = true) {
        SkipSpace(comments);
        if (!IsDigit(Peek())) return false;
        uint64_t value = 0;
        while (IsDigit(Peek())) {
            value = value * 10 + uint32_t(Get() - '0');
            if (value > limit) return false;
        }
        v = uint32_t(value);
        return true;
    }

    // The next word (a run of characters that are not whitespace), at most maxLength long.
    std::string Word(size_t maxLength = 64) {
        std::string w;
        while (!AtEnd() && !IsSpace(data_[pos_]) && w.size() < maxLength) w.push_back(char(data_[pos_++]));
        return w;
    }

private:
    Bytes data_;
    size_t pos_;
};

// A sample of 0..maxval as 0..255, rounded to the nearest value.
inline uint8_t ScaleSample(uint32_t v, uint32_t maxval) {
    if (v >= maxval) return 255;
    return uint8_t((uint64_t(v) * 255 + maxval / 2) / maxval);
}

// Rejects a zero or oversized side before the reader checks the data against it, with the
// message Create gives (Create refuses these without allocating).
inline bool SizeAllowed(Picture& out, uint32_t width, uint32_t height, uint32_t bpp, std::string& error) {
    if (width != 0 && height != 0 && uint64_t(width) * height < kMaxPictureBits) return true;
    out.Create(width, height, bpp);
    error = out.LastError();
    return false;
}

inline uint8_t Luminance(Rgba c) { return uint8_t((299u * c.r + 587u * c.g + 114u * c.b + 500u) / 1000u); }

inline void AppendText(std::vector<uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace vt::codecs::simple
