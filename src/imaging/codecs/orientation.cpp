#include "imaging/codecs/orientation.h"

#include <cstring>

#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/density.h"

namespace vt::codecs {

namespace {

// The first directory of an EXIF block (the main picture's), read in the block's byte order.
// Every offset comes from the file: each is checked against the block before it is used.
class ExifDirectory {
public:
    explicit ExifDirectory(Bytes app1) {
        static constexpr uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        if (app1.size() < sizeof kExif + 8 || std::memcmp(app1.data(), kExif, sizeof kExif) != 0) return;
        tiff_ = app1.subspan(sizeof kExif);
        little_ = tiff_[0] == 'I' && tiff_[1] == 'I';
        if (!little_ && !(tiff_[0] == 'M' && tiff_[1] == 'M')) return;
        if (U16(2) != 42) return;
        const uint64_t ifd = U32(4);
        if (ifd + 2 > tiff_.size()) return;
        ifd_ = size_t(ifd);
        valid_ = true;
    }

    // The offset of the entry for tag; 0 when there is none, or the directory ends before it.
    size_t Find(uint32_t tag) const {
        if (!valid_) return 0;
        const uint32_t entries = U16(ifd_);
        for (uint32_t i = 0; i < entries; ++i) {
            const uint64_t entry = ifd_ + 2 + uint64_t(i) * 12;
            if (entry + 12 > tiff_.size()) return 0;
            if (U16(size_t(entry)) == tag) return size_t(entry);
        }
        return 0;
    }

    // A SHORT or LONG value; 0 for other types, or no value.
    uint32_t Integer(size_t entry) const {
        const uint32_t type = U16(entry + 2);
        if (U32(entry + 4) < 1) return 0;
        return type == 3 ? U16(entry + 8) : (type == 4 ? U32(entry + 8) : 0);
    }

    // A RATIONAL value (stored elsewhere in the block); 0 for other types, a zero denominator, or
    // a place past the end.
    double Rational(size_t entry) const {
        if (U16(entry + 2) != 5 || U32(entry + 4) < 1) return 0;
        const uint64_t at = U32(entry + 8);
        if (at + 8 > tiff_.size()) return 0;
        const uint32_t denominator = U32(size_t(at) + 4);
        return denominator == 0 ? 0 : double(U32(size_t(at))) / denominator;
    }

private:
    uint32_t U16(size_t at) const { return little_ ? Get16LE(tiff_, at) : Get16BE(tiff_.data() + at); }
    uint32_t U32(size_t at) const { return little_ ? Get32LE(tiff_, at) : Get32BE(tiff_.data() + at); }

    Bytes tiff_;
    bool little_ = false;
    bool valid_ = false;
    size_t ifd_ = 0;
};

}  // namespace

int ExifOrientation(Bytes app1) {
    const ExifDirectory directory(app1);
    const size_t entry = directory.Find(0x0112);
    if (entry == 0) return 1;
    const uint32_t value = directory.Integer(entry);
    return value >= 1 && value <= 8 ? int(value) : 1;
}

bool ExifDensity(Bytes app1, double& x, double& y) {
    const ExifDirectory directory(app1);
    const size_t xEntry = directory.Find(0x011A), yEntry = directory.Find(0x011B);
    const size_t unitEntry = directory.Find(0x0128);
    // Inches unless the block says otherwise; unit 1 means the numbers give only the aspect.
    const uint32_t unit = unitEntry ? directory.Integer(unitEntry) : 2;
    if (unit != 2 && unit != 3) return false;
    const double perInch = unit == 3 ? kCentimetresPerInch : 1.0;
    const Density d = MakeDensity(xEntry ? directory.Rational(xEntry) * perInch : 0,
                                  yEntry ? directory.Rational(yEntry) * perInch : 0);
    if (!d.Known()) return false;
    x = d.x;
    y = d.y;
    return true;
}

namespace {

// Where the pixel at (x, y) of the upright picture comes from in the stored one, both counted from
// the top-left corner; w and h are the stored sides.
struct SourceOf {
    int orientation;
    uint32_t w, h;
    void operator()(uint32_t x, uint32_t y, uint32_t& sx, uint32_t& sy) const {
        switch (orientation) {
            case 2:
                sx = w - 1 - x, sy = y;
                break;
            case 3:
                sx = w - 1 - x, sy = h - 1 - y;
                break;
            case 4:
                sx = x, sy = h - 1 - y;
                break;
            case 5:
                sx = y, sy = x;
                break;
            case 6:
                sx = y, sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y, sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y, sy = x;
                break;
            default:
                sx = x, sy = y;
                break;
        }
    }
};

}  // namespace

bool ApplyOrientation(Picture& in, int orientation, std::string& error) {
    if (orientation < 2 || orientation > 8 || !in.IsValid()) return true;
    const uint32_t w = in.Width(), h = in.Height(), bpp = in.Bpp();
    const uint32_t outW = SwapsSides(orientation) ? h : w, outH = SwapsSides(orientation) ? w : h;
    Picture out;
    if (!out.Create(outW, outH, bpp, in.Type())) {
        error = out.LastError();
        return false;
    }
    for (uint32_t i = 0; i < in.PaletteSize(); ++i) out.SetPaletteColor(i, in.PaletteColor(i));
    if (in.HasAlpha()) out.AlphaCreate();
    const SourceOf source{orientation, w, h};
    for (uint32_t y = 0; y < outH; ++y) {
        // Rows are stored bottom first.
        uint8_t* dst = out.Row(outH - 1 - y);
        uint8_t* alpha = in.HasAlpha() ? out.AlphaRow(outH - 1 - y) : nullptr;
        for (uint32_t x = 0; x < outW; ++x) {
            uint32_t sx = 0, sy = 0;
            source(x, y, sx, sy);
            const uint32_t row = h - 1 - sy;
            if (bpp == 24) {
                std::memcpy(dst + 3 * size_t(x), in.Row(row) + 3 * size_t(sx), 3);
            } else if (bpp == 8) {
                dst[x] = in.Row(row)[sx];
            } else {
                out.SetPixelIndex(x, outH - 1 - y, in.PixelIndex(sx, row));
            }
            if (alpha) alpha[x] = in.AlphaRow(row)[sx];
        }
    }
    out.SetKeyIndex(in.KeyIndex());
    out.SetKeyColor(in.KeyColor());
    out.SetJpegQuality(in.JpegQuality());
    out.SetColourProfile(in.ColourProfile());
    // The density belongs to the stored rows and columns: it turns with them.
    const bool swaps = SwapsSides(orientation);
    out.SetDensity(swaps ? in.DensityY() : in.DensityX(), swaps ? in.DensityX() : in.DensityY());
    in.Swap(out);
    return true;
}

}  // namespace vt::codecs
