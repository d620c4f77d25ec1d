// PGX, the one-component test format of JPEG 2000: a text line "PG <byte order> [+|-]<depth>
// <width> <height>" and then the samples, one byte each up to 8 bits deep, two bytes up to 16.

#include <string>

#include "imaging/Errors.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/simple_io.h"

namespace vt::codecs {

namespace {

using simple::TextReader;

}  // namespace

bool DecodePgx(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (data.size() < 3 || data[0] != 'P' || data[1] != 'G' || !TextReader::IsSpace(data[2])) {
        error = "PGX: not a PGX file";
        return false;
    }
    TextReader t(data, 2);
    t.SkipSpace(false);
    std::string order = t.Word(2);
    if (order != "ML" && order != "LM") {
        error = "PGX: bad byte order";
        return false;
    }
    const bool bigEndian = order == "ML";
    t.SkipSpace(false);
    bool isSigned = false;
    if (t.Peek() == '+' || t.Peek() == '-') isSigned = t.Get() == '-';
    uint32_t depth = 0, width = 0, height = 0;
    if (!t.Number(depth, 99, false) || !t.Number(width, 0xFFFFFFFFu, false) ||
        !t.Number(height, 0xFFFFFFFFu, false)) {
        error = kErrPgxHeader;
        return false;
    }
    if (depth < 1 || depth > 16) {
        error = "PGX: bit depth must be 1 to 16";
        return false;
    }
    while (t.Peek() == ' ' || t.Peek() == '\t' || t.Peek() == '\r') t.Get();
    if (t.Get() != '\n') {
        error = kErrPgxHeader;
        return false;
    }
    if (!simple::SizeAllowed(out, width, height, 8, error)) return false;
    const size_t bytesPerSample = depth <= 8 ? 1 : 2;
    if (uint64_t(t.Remaining()) < uint64_t(width) * height * bytesPerSample) {
        error = "PGX: file is truncated";
        return false;
    }
    if (!out.Create(width, height, 8, kTypePgx)) {
        error = out.LastError();
        return false;
    }
    const uint32_t maxval = (1u << depth) - 1;
    const int32_t offset = isSigned ? int32_t(1) << (depth - 1) : 0;
    const uint8_t* src = data.data() + t.Pos();
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* dst = out.Row(height - 1 - row);
        for (uint32_t x = 0; x < width; ++x, src += bytesPerSample) {
            uint32_t raw = bytesPerSample == 1 ? src[0] : (bigEndian ? Get16BE(src) : Get16LE(src));
            // Signed samples are two's complement in their byte or pair of bytes; shifting by half
            // the range maps them onto 0..maxval like unsigned ones.
            int32_t v = isSigned
                            ? (bytesPerSample == 1 ? int32_t(int8_t(raw)) : int32_t(int16_t(raw))) + offset
                            : int32_t(raw);
            if (v < 0) v = 0;
            dst[x] = simple::ScaleSample(uint32_t(v), maxval);
        }
    }
    return true;
}

bool EncodePgx(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    const bool grey = in.IsGrayScale();
    if (!grey && in.Bpp() != 24) {
        error = kErrGreyOrRgbOnly;
        return false;
    }
    const uint32_t width = in.Width(), height = in.Height();
    simple::AppendText(out, "PG ML + 8 " + std::to_string(width) + " " + std::to_string(height) + "\n");
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = height - 1 - row;
        for (uint32_t x = 0; x < width; ++x) {
            // One component only: a colour picture is written as its luminance.
            out.push_back(grey ? in.PixelIndex(x, y) : simple::Luminance(in.PixelColor(x, y)));
        }
    }
    return true;
}

}  // namespace vt::codecs
