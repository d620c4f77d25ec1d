#pragma once
// The picture every part of the program holds in memory: 1, 4, 8 or 24 bits per pixel,
// rows stored bottom row first and padded to four bytes, optional alpha plane, see-through key.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vt {

// One palette entry or one pixel colour, in the byte order of a BMP palette.
struct Rgba {
    uint8_t b = 0, g = 0, r = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline Rgba MakeRgb(uint8_t r, uint8_t g, uint8_t b) { return Rgba{b, g, r, 0}; }
// Colours as the program stores them in settings: 0x00BBGGRR.
inline uint32_t ColorRef(Rgba c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }
inline Rgba FromColorRef(uint32_t v) { return MakeRgb(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)); }

// Format ids; 16 is not used.
enum PictureType : int {
    kTypeUnknown = 0,
    kTypeBmp = 1,
    kTypeGif = 2,
    kTypeJpeg = 3,
    kTypePng = 4,
    kTypeIcon = 5,
    kTypeTiff = 6,
    kTypeTga = 7,
    kTypePcx = 8,
    kTypeWbmp = 9,
    kTypeMetafile = 10,
    kTypeJp2 = 11,
    kTypeJpc = 12,
    kTypePgx = 13,
    kTypePnm = 14,
    kTypeRas = 15,
    kTypeMng = 17,
    kTypeSka = 18,
    kTypeRaw = 19,
    kTypeHeif = 20,  // HEIF and HEIC (HEVC-coded)
    kTypeAvif = 21,
    kTypeWebp = 22,
    kTypeJxl = 23,
};

// The format id selected by a file name: the first three characters of its extension, any case.
PictureType PictureTypeFromExtension(const std::string& path);
// The format's name for people ("JPEG", "HEIF"); "unknown" for 0 and ids outside the table.
const char* PictureTypeName(PictureType type);

// Pictures whose width × height × bits per pixel reach this are refused.
constexpr uint64_t kMaxPictureBits = uint64_t(1) << 31;
// Whether a picture of that size stays under the limit (Create refuses it otherwise, with
// kErrMaxMemory); false for an empty size.
constexpr bool FitsPictureLimit(uint64_t width, uint64_t height, uint32_t bitsPerPixel = 24) {
    return width > 0 && height > 0 && width < kMaxPictureBits && height < kMaxPictureBits &&
           width * height < kMaxPictureBits && width * height * bitsPerPixel < kMaxPictureBits;
}

// What a reader may be asked beyond "read it all": the smallest size the caller needs, so that
// a reader that can decode at a reduced scale (JPEG) does so. Zero means full size.
struct DecodeHints {
    uint32_t minWidth = 0;
    uint32_t minHeight = 0;
};

class Picture {
public:
    Picture() = default;
    Picture(const Picture& other) { Copy(other); }
    Picture& operator=(const Picture& other) {
        if (this != &other) Copy(other);
        return *this;
    }
    Picture(Picture&&) noexcept = default;
    Picture& operator=(Picture&&) noexcept = default;

    // Makes a new all-zero picture; bits are rounded to 1, 4, 8 or 24. Palette pictures get a
    // grey ramp (0..255 spread over the entries). On failure the picture is left empty.
    bool Create(uint32_t width, uint32_t height, uint32_t bitsPerPixel, PictureType type = kTypeUnknown);
    void Destroy();  // back to the empty picture; keeps the last error

    bool IsValid() const { return !pixels_.empty(); }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    uint32_t Bpp() const { return bpp_; }
    uint32_t RowBytes() const { return rowBytes_; }
    static uint32_t RowBytesFor(uint32_t width, uint32_t bpp) {
        return uint32_t(((uint64_t(width) * bpp + 31) / 32) * 4);
    }

    // Row y counts from the bottom row.
    uint8_t* Row(uint32_t y) { return pixels_.data() + size_t(y) * rowBytes_; }
    const uint8_t* Row(uint32_t y) const { return pixels_.data() + size_t(y) * rowBytes_; }
    uint8_t* Bits() { return pixels_.data(); }
    const uint8_t* Bits() const { return pixels_.data(); }
    size_t ImageSize() const { return pixels_.size(); }

    // Palette: 2, 16 or 256 entries for 1, 4 and 8 bits, none for 24.
    uint32_t PaletteSize() const { return uint32_t(palette_.size()); }
    const Rgba* Palette() const { return palette_.data(); }
    Rgba* Palette() { return palette_.data(); }
    Rgba PaletteColor(uint32_t index) const { return index < palette_.size() ? palette_[index] : Rgba{}; }
    void SetPaletteColor(uint32_t index, Rgba c) {
        if (index < palette_.size()) palette_[index] = c;
    }
    void SetGrayPalette();
    // The palette entry closest to c (squared distance; first of equals).
    uint8_t NearestIndex(Rgba c) const;
    bool IsGrayScale() const;

    // Alpha plane: one byte per pixel, rows bottom first, width bytes per row (no padding).
    bool HasAlpha() const { return !alpha_.empty(); }
    void AlphaCreate();  // all opaque
    void AlphaDelete() {
        alpha_.clear();
        alpha_.shrink_to_fit();
    }
    uint8_t* AlphaRow(uint32_t y) { return alpha_.data() + size_t(y) * width_; }
    const uint8_t* AlphaRow(uint32_t y) const { return alpha_.data() + size_t(y) * width_; }
    uint8_t AlphaGet(uint32_t x, uint32_t y) const {
        return (HasAlpha() && x < width_ && y < height_) ? alpha_[size_t(y) * width_ + x] : 255;
    }
    void AlphaSet(uint32_t x, uint32_t y, uint8_t a) {
        if (HasAlpha() && x < width_ && y < height_) alpha_[size_t(y) * width_ + x] = a;
    }

    // See-through key. An index of 0 or more that is not below the palette size stores 0.
    long KeyIndex() const { return keyIndex_; }
    void SetKeyIndex(long index);
    Rgba KeyColor() const { return keyColor_; }
    void SetKeyColor(Rgba c) { keyColor_ = Rgba{c.b, c.g, c.r, 0}; }
    bool IsSeeThrough(uint32_t x, uint32_t y) const;

    PictureType Type() const { return type_; }
    void SetType(PictureType type) { type_ = type; }
    float JpegQuality() const { return jpegQuality_; }
    void SetJpegQuality(float q) { jpegQuality_ = q < 0 ? 0 : (q > 100 ? 100 : q); }
    const std::string& LastError() const { return lastError_; }
    void SetLastError(std::string text);
    // The description of the colour profile the last load converted from to sRGB; empty when the
    // file had none, or one that is sRGB already. Pictures are always sRGB in memory.
    const std::string& ColourProfile() const { return colourProfile_; }
    // Pixels per inch as the file says (horizontally, vertically); 0 when it says nothing. Written
    // into the files that can hold it (JPEG, PNG, TIFF, BMP).
    double DensityX() const { return densityX_; }
    double DensityY() const { return densityY_; }
    void SetDensity(double x, double y) {
        densityX_ = x > 0 ? x : 0;
        densityY_ = y > 0 ? y : 0;
    }
    void SetColourProfile(std::string name) { colourProfile_ = std::move(name); }

    // Pixels: positions outside the picture read as zero and are ignored on write.
    uint8_t PixelIndex(uint32_t x, uint32_t y) const;
    void SetPixelIndex(uint32_t x, uint32_t y, uint8_t index);
    Rgba PixelColor(uint32_t x, uint32_t y) const;  // alpha from the alpha plane, 255 without one
    void SetPixelColor(uint32_t x, uint32_t y, Rgba c, bool setAlpha = false);

    void Copy(const Picture& source);

    // Files. Load keeps the previous content on failure; see Picture.cpp for the fallback order.
    bool Load(const std::string& path, PictureType type = kTypeUnknown);
    bool Save(const std::string& path, PictureType type);
    bool Decode(std::span<const uint8_t> data, PictureType type = kTypeUnknown,
                const DecodeHints& hints = {});
    bool Encode(std::vector<uint8_t>& out, PictureType type);
    // For pictures shown smaller than they are: decodes at the smallest reduced scale that still
    // gives at least minWidth × minHeight (JPEG), without building the full-size picture.
    bool LoadReduced(const std::string& path, PictureType type, uint32_t minWidth, uint32_t minHeight);
    // LoadReduced, then a smooth resample to exactly width × height.
    bool LoadScaled(const std::string& path, PictureType type, uint32_t width, uint32_t height);

    // Smooth (Catmull-Rom, a = -0.5) resample to exactly width × height. Same depth and palette.
    bool Resample(uint32_t width, uint32_t height);
    // Onto the fixed 256-colour palette with error diffusion. 8 bits: unchanged; fewer: fails.
    bool DecreaseBpp8();
    // A palette picture becomes 24 bits of the same colours; the key index becomes the key colour.
    bool IncreaseBpp24();

    // Swaps the whole content with another picture (used to replace a picture only on success).
    void Swap(Picture& other) noexcept;

private:
    uint32_t width_ = 0, height_ = 0, bpp_ = 0, rowBytes_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<Rgba> palette_;
    std::vector<uint8_t> alpha_;
    long keyIndex_ = -1;
    Rgba keyColor_{};
    PictureType type_ = kTypeUnknown;
    float jpegQuality_ = 90.0f;
    std::string lastError_;
    std::string colourProfile_;
    double densityX_ = 0, densityY_ = 0;
};

// Pictures of a few hundred kilobytes are made and dropped all the time (every framed picture,
// slot and thumbnail). By default the allocator maps each one freshly and gives it back at once,
// and the page faults of touching it again cost more than the pixel work itself. This keeps such
// blocks in the heap (really large pictures are still mapped and returned). A program calls it
// once, first thing.
void TunePictureMemory();

// How pictures travel between windows: shared and never changed once made.
// Why a picture could not be read, for the user: the model's reason, or a plain one when it gave none.
std::string ReadFailure(const Picture& picture);

using DeviceBitmap = std::shared_ptr<const Picture>;
DeviceBitmap MakeDeviceBitmap(const Picture& picture);  // empty picture → null
DeviceBitmap MakeDeviceBitmap(Picture&& picture);       // takes the pixels over without a copy
// A null bitmap gives an empty picture.
void FromDeviceBitmap(const DeviceBitmap& bitmap, Picture& picture);

}  // namespace vt
