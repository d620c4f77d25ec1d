// Portable any-map: P1/P4 bitmaps, P2/P5 grey maps, P3/P6 pixel maps (text and binary) and P7
// arbitrary maps (PAM) with the common tuple types. Samples of any maxval are scaled to 8 bits.

#include <string>

#include "imaging/Errors.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/simple_io.h"

namespace vt::codecs {

namespace {

using simple::TextReader;

enum class Kind { Bitmap, Grey, Colour };

// The header parsers fill this in, then ReadRaster and SampleSource read it. The maxval of 1 is
// what P1 and P4 files keep, since their headers carry no maximum.
struct Layout {
    Kind kind = Kind::Grey;
    uint32_t width = 0, height = 0, maxval = 1;
    uint32_t channels = 1;  // samples per pixel in the file, alpha included
    bool alpha = false;
    bool text = false;
    bool bitmapOneIsBlack = false;  // PBM stores 1 for black, PAM's BLACKANDWHITE 1 for white
};

// The header may name any 32-bit side. Whether the picture is acceptable is decided later, in
// ReadRaster, by SizeAllowed and Create.
constexpr uint32_t kMaxSide = 0xFFFFFFFFu;

// Reads one sample: a text number, or one or two big-endian bytes.
class SampleSource {
public:
    // The layout is kept by reference, so it must outlive the source. The text reader and pos_
    // start at the same place, but only one of them moves afterwards, depending on layout.text.
    SampleSource(Bytes data, size_t pos, const Layout& layout)
        : text_(data, pos), data_(data), pos_(pos), layout_(layout), wide_(layout.maxval > 255) {}

    // Samples come out in file order, one per call, so the caller must ask for exactly channels
    // samples per pixel. False means the data ran out or a text sample was not acceptable.
    bool Next(uint32_t& v) {
        if (layout_.text) {
            if (layout_.kind == Kind::Bitmap) {
                // Plain PBM digits need no separator: "0110" is four pixels.
                text_.SkipSpace();
                int c = text_.Get();
                if (c != '0' && c != '1') return false;
                v = uint32_t(c - '0');
                return true;
            }
            if (!text_.Number(v, 65535)) return false;
        } else if (wide_) {
            // pos_ advances only after this check, so the subtraction cannot wrap as long as the
            // raster starts within the data.
            if (data_.size() - pos_ < 2) return false;
            v = Get16BE(data_.data() + pos_);
            pos_ += 2;
        } else {
            if (pos_ >= data_.size()) return false;
            v = data_[pos_++];
        }
        // A sample above the declared maximum is clamped rather than rejected: with maxval 100, a
        // stored 120 counts as 100. Scaling to 8 bits can then rely on v <= maxval.
        if (v > layout_.maxval) v = layout_.maxval;
        return true;
    }

private:
    TextReader text_;
    Bytes data_;
    size_t pos_;
    const Layout& layout_;
    bool wide_;
};

// The least number of bytes the raster can take, so that a tiny file cannot claim a huge picture.
uint64_t MinimumRasterBytes(const Layout& l, bool packedBits) {
    uint64_t pixels = uint64_t(l.width) * l.height;
    // Rows are padded separately, so the rounding comes before the multiplication: 10 pixels by 3
    // rows take 2 * 3 = 6 bytes, not 4.
    if (packedBits) return (uint64_t(l.width) + 7) / 8 * l.height;
    uint64_t samples = pixels * l.channels;
    // Plain bitmap digits may touch, so each takes one byte. Other text samples need a digit each
    // and a separator between neighbours: two RGB pixels are 6 samples and at least 11 bytes.
    if (l.text) return l.kind == Kind::Bitmap ? samples : samples * 2 - 1;
    return samples * (l.maxval > 255 ? 2 : 1);
}

bool ReadRaster(Bytes data, size_t pos, const Layout& l, bool packedBits, Picture& out, std::string& error) {
    // The sides come straight from the header, so this has to run before they are multiplied in
    // MinimumRasterBytes and before the picture is created.
    if (!simple::SizeAllowed(out, l.width, l.height, 1, error)) return false;
    // This is only a lower bound. A text raster with longer numbers or wider gaps can pass it and
    // still run short, which SampleSource then reports.
    if (uint64_t(data.size() - pos) < MinimumRasterBytes(l, packedBits)) {
        error = kErrPnmTruncated;
        return false;
    }
    uint32_t bpp = l.kind == Kind::Bitmap ? 1 : (l.kind == Kind::Grey ? 8 : 24);
    if (!out.Create(l.width, l.height, bpp, kTypePnm)) {
        error = out.LastError();
        return false;
    }
    // Index 1 is white, so a set bit in the picture means white whatever the file's own convention
    // is.
    if (l.kind == Kind::Bitmap) {
        out.SetPaletteColor(0, MakeRgb(0, 0, 0));
        out.SetPaletteColor(1, MakeRgb(255, 255, 255));
    }
    if (l.alpha) out.AlphaCreate();

    if (packedBits) {
        // P4: rows padded to whole bytes, 1 = black, so the bits are inverted into the picture.
        size_t rowBytes = (size_t(l.width) + 7) / 8;
        // Keeps only the pixel bits of the last byte. For width 10 the shift is 6 and the mask
        // 0xC0, two pixels; for width 16 the outer % 8 makes the shift 0 and the mask 0xFF.
        // Without it, inverted zero padding would leave set bits beyond the row's end.
        uint8_t lastMask = uint8_t(0xFF << ((8 - l.width % 8) % 8));
        for (uint32_t row = 0; row < l.height; ++row) {
            const uint8_t* src = data.data() + pos + size_t(row) * rowBytes;
            // The file stores the top row first and the picture the bottom row first, so file row
            // 0 goes to row height - 1.
            uint8_t* dst = out.Row(l.height - 1 - row);
            for (size_t i = 0; i < rowBytes; ++i) dst[i] = uint8_t(~src[i]);
            dst[rowBytes - 1] &= lastMask;
        }
        return true;
    }

    SampleSource source(data, pos, l);
    // Also the index of the alpha sample, which follows the colour samples: s[1] for grey or
    // bitmap, s[3] for colour.
    const uint32_t colourChannels = l.kind == Kind::Colour ? 3 : 1;
    for (uint32_t row = 0; row < l.height; ++row) {
        uint32_t y = l.height - 1 - row;
        uint8_t* dst = out.Row(y);
        uint8_t* alpha = l.alpha ? out.AlphaRow(y) : nullptr;
        for (uint32_t x = 0; x < l.width; ++x) {
            // Four entries are enough because the PAM parser accepts a depth of at most 4 and the
            // other formats use 1 or 3 channels.
            uint32_t s[4] = {0, 0, 0, 0};
            for (uint32_t c = 0; c < l.channels; ++c) {
                if (!source.Next(s[c])) {
                    error = l.text ? "PNM: bad or missing sample" : kErrPnmTruncated;
                    return false;
                }
            }
            switch (l.kind) {
                case Kind::Bitmap: {
                    bool white = l.bitmapOneIsBlack ? s[0] == 0 : s[0] != 0;
                    // Only white pixels are written, so this relies on the row starting out
                    // zeroed. Pixel 10 is bit 0x20 of byte 1.
                    if (white) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
                    break;
                }
                case Kind::Grey:
                    dst[x] = simple::ScaleSample(s[0], l.maxval);
                    break;
                case Kind::Colour:
                    // The file has red first while the picture stores blue, green, red, so the
                    // samples are placed in reverse.
                    dst[3 * x] = simple::ScaleSample(s[2], l.maxval);
                    dst[3 * x + 1] = simple::ScaleSample(s[1], l.maxval);
                    dst[3 * x + 2] = simple::ScaleSample(s[0], l.maxval);
                    break;
            }
            if (alpha) alpha[x] = simple::ScaleSample(s[colourChannels], l.maxval);
        }
    }
    return true;
}

// The rest of a PAM header line, without surrounding blanks.
std::string RestOfLine(TextReader& t) {
    // The newline stays unread for the caller's next SkipSpace. Text beyond 256 characters also
    // stays and would be parsed as the next header key. A line of blanks gives an empty string.
    std::string line;
    while (!t.AtEnd() && t.Peek() != '\n' && line.size() < 256) line.push_back(char(t.Get()));
    size_t first = line.find_first_not_of(" \t\r");
    size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// Header entries may come in any order up to ENDHDR. The numeric ones are all required, and if one
// is repeated the last value counts. Parsing starts at offset 2, just past the "P7".
bool DecodePam(Bytes data, Picture& out, std::string& error) {
    TextReader t(data, 2);
    Layout l;
    uint32_t depth = 0;
    bool haveWidth = false, haveHeight = false, haveDepth = false, haveMaxval = false;
    std::string tupleType;
    for (;;) {
        t.SkipSpace();
        if (t.AtEnd()) {
            error = "PNM: PAM header has no ENDHDR";
            return false;
        }
        std::string key = t.Word();
        bool ok = true;
        if (key == "ENDHDR") {
            break;
        } else if (key == "WIDTH") {
            // The double assignment both reports a bad number at once and records that the entry
            // was seen, which is checked after ENDHDR.
            ok = haveWidth = t.Number(l.width, kMaxSide, false);
        } else if (key == "HEIGHT") {
            ok = haveHeight = t.Number(l.height, kMaxSide, false);
        } else if (key == "DEPTH") {
            ok = haveDepth = t.Number(depth, 4, false);
        } else if (key == "MAXVAL") {
            ok = haveMaxval = t.Number(l.maxval, 65535, false);
        } else if (key == "TUPLTYPE") {
            std::string value = RestOfLine(t);
            // Repeated TUPLTYPE lines are joined with a space into one name, which must then match
            // a table entry exactly.
            tupleType = tupleType.empty() ? value : tupleType + " " + value;
        } else {
            ok = false;
        }
        if (!ok) {
            error = kErrPnmPamHeader;
            return false;
        }
    }
    // ENDHDR ends its line; the raster starts on the next one.
    while (!t.AtEnd() && (t.Peek() == ' ' || t.Peek() == '\t' || t.Peek() == '\r')) t.Get();
    if (t.Get() != '\n' || !haveWidth || !haveHeight || !haveDepth || !haveMaxval || l.maxval == 0 ||
        depth == 0) {
        error = kErrPnmPamHeader;
        return false;
    }
    // Without a tuple type the depth decides, so depth 2 is read as grey with alpha. The check
    // above has ensured a depth of 1 to 4, which keeps the index within the table.
    if (tupleType.empty()) {
        static const char* const kByDepth[] = {"", "GRAYSCALE", "GRAYSCALE_ALPHA", "RGB", "RGB_ALPHA"};
        tupleType = kByDepth[depth];
    }
    struct TupleKind {
        const char* name;
        Kind kind;
        uint32_t depth;
        bool alpha;
    };
    static const TupleKind kTuples[] = {
        {"GRAYSCALE", Kind::Grey, 1, false},       {"GRAYSCALE_ALPHA", Kind::Grey, 2, true},
        {"RGB", Kind::Colour, 3, false},           {"RGB_ALPHA", Kind::Colour, 4, true},
        {"BLACKANDWHITE", Kind::Bitmap, 1, false}, {"BLACKANDWHITE_ALPHA", Kind::Bitmap, 2, true},
    };
    const TupleKind* found = nullptr;
    for (const TupleKind& k : kTuples)
        if (tupleType == k.name) found = &k;
    if (!found) {
        error = "PNM: unsupported PAM tuple type";
        return false;
    }
    // The raster is read with the header's depth but interpreted by the tuple type, so RGB with a
    // depth of 4 is refused instead of being read out of step.
    if (found->depth != depth) {
        error = "PNM: PAM depth does not match its tuple type";
        return false;
    }
    l.kind = found->kind;
    l.alpha = found->alpha;
    l.channels = depth;
    // A "black and white" map with more than two levels is read as the grey map it is.
    if (l.kind == Kind::Bitmap && l.maxval != 1) l.kind = Kind::Grey;
    // PAM bitmaps spend a whole sample on each pixel, so packedBits is false even for them.
    return ReadRaster(data, t.Pos(), l, false, out, error);
}

}  // namespace

bool DecodePnm(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (data.size() < 3 || data[0] != 'P' || data[1] < '1' || data[1] > '7' ||
        !(TextReader::IsSpace(data[2]) || data[2] == '#')) {
        error = "PNM: not a portable any-map file";
        return false;
    }
    const int format = data[1] - '0';
    if (format == 7) return DecodePam(data, out, error);

    Layout l;
    // Formats 1 to 3 are the text forms of 4 to 6.
    l.text = format <= 3;
    l.kind = (format == 1 || format == 4) ? Kind::Bitmap
                                          : ((format == 2 || format == 5) ? Kind::Grey : Kind::Colour);
    l.channels = l.kind == Kind::Colour ? 3 : 1;
    l.bitmapOneIsBlack = true;
    TextReader t(data, 2);
    // The order of the calls is the order of the numbers in the header. Bitmaps skip the third,
    // because the next thing in their file is already the raster.
    if (!t.Number(l.width, kMaxSide) || !t.Number(l.height, kMaxSide) ||
        (l.kind != Kind::Bitmap && !t.Number(l.maxval, 65535))) {
        error = kErrPnmHeader;
        return false;
    }
    if (l.maxval == 0) {
        error = "PNM: maximum sample value must be 1 to 65535";
        return false;
    }
    // A binary raster starts right after the single whitespace that ends the header.
    if (!l.text && !TextReader::IsSpace(t.Get())) {
        error = kErrPnmHeader;
        return false;
    }
    // Only P4 packs eight pixels into a byte; P1 spells out one digit per pixel and goes through
    // SampleSource.
    return ReadRaster(data, t.Pos(), l, format == 4, out, error);
}

// Appends to out and writes binary forms only: P5 for grey-scale pictures of any depth, P6 for
// 24-bit ones. Any other picture is refused before a byte is written. Alpha is not stored.
bool EncodePnm(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    const bool grey = in.IsGrayScale();
    if (!grey && in.Bpp() != 24) {
        error = kErrGreyOrRgbOnly;
        return false;
    }
    const uint32_t width = in.Width(), height = in.Height();
    simple::AppendText(out, std::string(grey ? "P5\n" : "P6\n") + std::to_string(width) + " " +
                                std::to_string(height) + "\n255\n");
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t y = height - 1 - row;
        if (grey) {
            // In a grey-scale picture the palette index is the grey level.
            for (uint32_t x = 0; x < width; ++x) out.push_back(in.PixelIndex(x, y));
        } else {
            const uint8_t* src = in.Row(y);
            for (uint32_t x = 0; x < width; ++x)
                out.insert(out.end(), {src[3 * x + 2], src[3 * x + 1], src[3 * x]});
        }
    }
    return true;
}

}  // namespace vt::codecs
