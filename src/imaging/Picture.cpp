/*
 * Holds a picture in memory and moves it between files, encoded bytes and pixels. A load reads the
 * file into a byte buffer, then runs readers from one codec table, each filling its own fresh
 * picture; only a valid result is swapped in, so a failed load leaves the old pixels standing.
 * Saving goes the other way: the writer fills a buffer completely before the file is opened for
 * writing. Failures come back as false, or null for shared bitmaps, with the reason for a failed
 * picture operation kept in the picture's last error. Pixel access depends on the depth: up to 8
 * bits a pixel is a palette index, at 24 bits it is three bytes in blue, green, red order.
 */
#include "imaging/Picture.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "base/PosixFile.h"
#include "imaging/Errors.h"
#include "imaging/FileRead.h"
#include "imaging/codecs/Codecs.h"

namespace vt {

namespace {

// The prefix must be lower case and at least three characters long, because the lookup compares
// exactly three bytes against a lowered extension.
struct ExtensionEntry {
    const char* prefix;
    PictureType type;
};

// Three characters cover the longer spellings too: "jpe" serves .jpe and .jpeg, "tif" serves
// .tiff, "hei" serves .heic and .heif. The first match wins.
constexpr ExtensionEntry kExtensions[] = {
    {"bmp", kTypeBmp}, {"gif", kTypeGif},  {"jpg", kTypeJpeg},     {"jpe", kTypeJpeg},     {"jfi", kTypeJpeg},
    {"png", kTypePng}, {"ico", kTypeIcon}, {"cur", kTypeIcon},     {"tif", kTypeTiff},     {"tga", kTypeTga},
    {"pcx", kTypePcx}, {"wbm", kTypeWbmp}, {"wmf", kTypeMetafile}, {"emf", kTypeMetafile}, {"jp2", kTypeJp2},
    {"j2k", kTypeJp2}, {"jpc", kTypeJpc},  {"j2c", kTypeJpc},      {"pgx", kTypePgx},      {"pnm", kTypePnm},
    {"pgm", kTypePnm}, {"ppm", kTypePnm},  {"ras", kTypeRas},      {"mng", kTypeMng},      {"jng", kTypeMng},
    {"ska", kTypeSka}, {"nef", kTypeRaw},  {"crw", kTypeRaw},      {"cr2", kTypeRaw},      {"dng", kTypeRaw},
    {"arw", kTypeRaw}, {"erf", kTypeRaw},  {"3fr", kTypeRaw},      {"dcr", kTypeRaw},      {"raw", kTypeRaw},
    {"x3f", kTypeRaw}, {"mef", kTypeRaw},  {"raf", kTypeRaw},      {"mrw", kTypeRaw},      {"pef", kTypeRaw},
    {"sr2", kTypeRaw}, {"orf", kTypeRaw},  {"hei", kTypeHeif},     {"avi", kTypeAvif},     {"web", kTypeWebp},
    {"jxl", kTypeJxl},
};

using DecodeFn = bool (*)(codecs::Bytes, Picture&, const DecodeHints&, std::string&);
using EncodeFn = bool (*)(const Picture&, std::vector<uint8_t>&, std::string&);

// One row per format. Both functions are called without a null check, so a new row needs a reader
// and a writer.
struct Codec {
    PictureType type;
    DecodeFn decode;
    EncodeFn encode;
};

// Automatic detection tries the readers in this order: formats with a firm signature first,
// the ones that can only be recognised by a consistent header last, so that they do not claim
// files of other formats.
constexpr Codec kCodecs[] = {
    {kTypeBmp, codecs::DecodeBmp, codecs::EncodeBmp},
    {kTypeJpeg, codecs::DecodeJpeg, codecs::EncodeJpeg},
    {kTypePng, codecs::DecodePng, codecs::EncodePng},
    {kTypeGif, codecs::DecodeGif, codecs::EncodeGif},
    {kTypeTiff, codecs::DecodeTiff, codecs::EncodeTiff},
    {kTypeMng, codecs::DecodeMng, codecs::EncodeMng},
    {kTypeWebp, codecs::DecodeWebp, codecs::EncodeWebp},
    {kTypeHeif, codecs::DecodeHeif, codecs::EncodeHeif},
    {kTypeAvif, codecs::DecodeAvif, codecs::EncodeAvif},
    {kTypeJxl, codecs::DecodeJxl, codecs::EncodeJxl},
    {kTypeJp2, codecs::DecodeJp2, codecs::EncodeJp2},
    {kTypeJpc, codecs::DecodeJpc, codecs::EncodeJpc},
    {kTypePnm, codecs::DecodePnm, codecs::EncodePnm},
    {kTypeRas, codecs::DecodeRas, codecs::EncodeRas},
    {kTypePgx, codecs::DecodePgx, codecs::EncodePgx},
    {kTypeIcon, codecs::DecodeIcon, codecs::EncodeIcon},
    {kTypePcx, codecs::DecodePcx, codecs::EncodePcx},
    {kTypeMetafile, codecs::DecodeMetafile, codecs::EncodeMetafile},
    {kTypeSka, codecs::DecodeSka, codecs::EncodeSka},
    {kTypeTga, codecs::DecodeTga, codecs::EncodeTga},
    {kTypeWbmp, codecs::DecodeWbmp, codecs::EncodeWbmp},
    {kTypeRaw, codecs::DecodeRaw, codecs::EncodeRaw},
};

// Returns a pointer into kCodecs itself, which lets Decode recognise the row it has already tried
// by its address. Null means the id has no row, as with kTypeUnknown: Decode takes that as no
// preference, Encode as an error.
const Codec* FindCodec(PictureType type) {
    for (const Codec& c : kCodecs)
        if (c.type == type) return &c;
    return nullptr;
}

// Rounds up to the next depth the picture can store: 0 gives 1, 2 gives 4, 5 gives 8, and
// everything above 8, such as 16 or 32, gives 24.
uint32_t RoundBpp(uint32_t bpp) {
    if (bpp <= 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    return 24;
}

// A stdio stream on a regular file; null for anything else (a FIFO would block the caller).
std::FILE* OpenRegularStream(const std::string& path) {
    UniqueFd fd = OpenRegularFile(path);
    if (!fd) return nullptr;
    std::FILE* stream = ::fdopen(fd.get(), "rb");
    // From here the stream owns the descriptor and fclose closes it. Without the release it would
    // be closed twice. If fdopen failed, the descriptor stays with fd.
    if (stream) fd.release();
    return stream;
}

// Opening truncates an existing file at once, so the data must be complete before the call. The
// result of Close counts as well, since some file systems report a failed write only then.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
    UniqueFd fd = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return fd && WriteAll(fd.get(), data.data(), data.size()) && fd.Close();
}

}  // namespace

// Blocks below 32 MiB come from the heap, larger ones are mapped. Free memory at the top of the
// heap is returned to the system only above 64 MiB, and each growth of the heap asks for 16 MiB
// extra. In glibc, setting these values also stops the allocator from adjusting its thresholds by
// itself.
void TunePictureMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
}

// The buffer is sized from the length measured at opening, then cut to what was really read. Bytes
// added to the file after that are not read. An empty file succeeds with an empty buffer, and
// every failure leaves out empty.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                   AfterOpenHook afterOpen, void* user) {
    out.clear();
    struct stat st {};
    UniqueFd fd = OpenRegularFile(path, &st);
    if (!fd || st.st_size < 0) {
        error = "can't open the file: " + path;
        return false;
    }
    if (afterOpen) afterOpen(user);
    try {
        out.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        error = kErrCantAllocate;
        return false;
    }
    // A file shortened since it was measured just gives fewer bytes.
    const ssize_t n = ReadFull(fd.get(), out.data(), out.size());
    if (n < 0) {
        out.clear();
        error = "can't read the file: " + path;
        return false;
    }
    // Drops the zero-filled tail after a short read; otherwise a reader would take those zeros for
    // picture data.
    out.resize(size_t(n));
    return true;
}

// Works on the name alone and never opens the file. "photo.JPEG" gives the extension "JPEG", then
// the head "jpe", then kTypeJpeg.
PictureType PictureTypeFromExtension(const std::string& path) {
    // Only the file name counts: a dot in a folder name ("~/.local", "shots.2024/") is no extension.
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // A name without a dot counts as its own extension, so a bare "png" gives kTypePng. This lets
    // callers pass just an extension.
    std::string ext = dot == std::string::npos ? name : name.substr(dot + 1);
    // Must come before the head is built, which reads ext[0] to ext[2].
    if (ext.size() < 3) return kTypeUnknown;
    // The casts to unsigned char matter for non-ASCII names: tolower is undefined for negative
    // values other than EOF.
    char head[4] = {char(std::tolower(static_cast<unsigned char>(ext[0]))),
                    char(std::tolower(static_cast<unsigned char>(ext[1]))),
                    char(std::tolower(static_cast<unsigned char>(ext[2]))), 0};
    for (const ExtensionEntry& e : kExtensions)
        if (std::memcmp(head, e.prefix, 3) == 0) return e.type;
    return kTypeUnknown;
}

const char* PictureTypeName(PictureType type) {
    // Indexed by the format id, so the order must follow PictureType. The second "unknown" fills
    // the place of the unused id 16; without it every later name would shift by one.
    static const char* const kNames[] = {"unknown",
                                         "BMP",
                                         "GIF",
                                         "JPEG",
                                         "PNG",
                                         "icon",
                                         "TIFF",
                                         "TGA",
                                         "PCX",
                                         "WBMP",
                                         "metafile",
                                         "JPEG 2000 file",
                                         "JPEG 2000 code stream",
                                         "PGX",
                                         "portable any-map",
                                         "Sun raster",
                                         "unknown",
                                         "MNG / JNG",
                                         "SKA",
                                         "camera raw",
                                         "HEIF",
                                         "AVIF",
                                         "WebP",
                                         "JPEG XL"};
    return type >= 0 && size_t(type) < std::size(kNames) ? kNames[type] : "unknown";
}

// The old content goes first, so even a refused size leaves the picture empty. Key, alpha,
// density, colour profile and JPEG quality return to their defaults as well, and callers that want
// to keep them must carry them over.
bool Picture::Create(uint32_t width, uint32_t height, uint32_t bitsPerPixel, PictureType type) {
    Destroy();
    if (width == 0 || height == 0) {
        SetLastError("CxImage::Create : width and height must be greater than zero");
        return false;
    }
    uint32_t bpp = RoundBpp(bitsPerPixel);
    // The product fits 96 bits at most; done in two steps so it cannot wrap.
    uint64_t area = uint64_t(width) * uint64_t(height);
    // The first test keeps area below 2^31, so multiplying by at most 24 cannot wrap 64 bits. At
    // 24 bits the largest area that passes is 89,478,485 pixels. The rounded depth is used, so a
    // request for 32 bits is measured as 24.
    if (area >= kMaxPictureBits || area * bpp >= kMaxPictureBits) {
        SetLastError(kErrMaxMemory);
        return false;
    }
    // Rows are padded to four bytes: 5 pixels at 24 bits need 15 bytes and take 16.
    uint32_t rowBytes = RowBytesFor(width, bpp);
    try {
        pixels_.assign(size_t(rowBytes) * height, 0);
        palette_.assign(bpp <= 8 ? (size_t(1) << bpp) : 0, Rgba{});
    } catch (const std::bad_alloc&) {
        // The pixels may already be there when the palette fails, and IsValid looks only at the
        // pixels, so they must be cleared. Width, height and depth are still 0 from Destroy.
        pixels_.clear();
        palette_.clear();
        SetLastError(kErrCantAllocate);
        return false;
    }
    width_ = width;
    height_ = height;
    bpp_ = bpp;
    rowBytes_ = rowBytes;
    type_ = type;
    if (bpp <= 8) SetGrayPalette();
    return true;
}

void Picture::Destroy() {
    pixels_.clear();
    // clear() alone keeps the capacity; this asks for the memory to be given back.
    pixels_.shrink_to_fit();
    palette_.clear();
    alpha_.clear();
    alpha_.shrink_to_fit();
    width_ = height_ = bpp_ = rowBytes_ = 0;
    keyIndex_ = -1;
    keyColor_ = Rgba{};
    type_ = kTypeUnknown;
    jpegQuality_ = 90.0f;
    colourProfile_.clear();
    densityX_ = densityY_ = 0;
}

// Spreads 0 to 255 evenly: 2 entries give 0 and 255, 16 entries give steps of 17, and 256 entries
// give each index its own value. The size test keeps n - 1 from being zero and skips 24-bit
// pictures, which have no palette.
void Picture::SetGrayPalette() {
    size_t n = palette_.size();
    if (n < 2) return;
    for (size_t i = 0; i < n; ++i) {
        uint8_t v = uint8_t(i * 255 / (n - 1));
        palette_[i] = Rgba{v, v, v, 0};
    }
}

uint8_t Picture::NearestIndex(Rgba c) const {
    uint32_t best = 0;
    // Larger than any real distance, which is at most 3 × 255² = 195,075, so the first entry is
    // always accepted. An empty palette returns 0.
    int bestDistance = 1 << 30;
    for (uint32_t i = 0; i < palette_.size(); ++i) {
        int dr = int(palette_[i].r) - c.r, dg = int(palette_[i].g) - c.g, db = int(palette_[i].b) - c.b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return uint8_t(best);
}

// Asks that entry i be exactly grey i, so that an index can be used directly as a brightness. The
// ramp of a 1-bit or 4-bit picture fails this, since its entry 1 is 255 or 17.
bool Picture::IsGrayScale() const {
    if (!IsValid() || bpp_ > 8 || palette_.empty()) return false;
    for (size_t i = 0; i < palette_.size(); ++i) {
        const Rgba& p = palette_[i];
        if (p.r != i || p.g != i || p.b != i) return false;
    }
    return true;
}

void Picture::AlphaCreate() {
    if (!IsValid() || HasAlpha()) return;
    alpha_.assign(size_t(width_) * height_, 255);
}

// A negative index switches the key off. A 24-bit picture has no palette, so any index from 0 up
// is stored as 0, which there only means that the key is on and keyColor_ decides.
void Picture::SetKeyIndex(long index) {
    if (index >= 0 && size_t(index) >= palette_.size()) index = 0;
    keyIndex_ = index < 0 ? -1 : index;
}

// Without a key nothing is see-through, not even a pixel whose alpha is 0. With a key, alpha 0 is
// enough by itself; otherwise the index decides up to 8 bits and the colour at 24.
bool Picture::IsSeeThrough(uint32_t x, uint32_t y) const {
    if (keyIndex_ < 0 || x >= width_ || y >= height_) return false;
    if (HasAlpha() && alpha_[size_t(y) * width_ + x] == 0) return true;
    if (bpp_ <= 8) return PixelIndex(x, y) == keyIndex_;
    const uint8_t* p = Row(y) + size_t(x) * 3;
    return p[0] == keyColor_.b && p[1] == keyColor_.g && p[2] == keyColor_.r;
}

void Picture::SetLastError(std::string text) {
    if (text.size() > 255) text.resize(255);
    lastError_ = std::move(text);
}

// The leftmost pixel sits in the highest bits. At 1 bit, x = 10 is byte 1 shifted right by 5; at 4
// bits, x = 5 is the low half of byte 2. A 24-bit picture has no indices and gives 0.
uint8_t Picture::PixelIndex(uint32_t x, uint32_t y) const {
    if (x >= width_ || y >= height_) return 0;
    const uint8_t* row = Row(y);
    switch (bpp_) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
        case 8:
            return row[x];
        default:
            return 0;
    }
}

// Neighbours in the same byte are kept by masking. An index too large for the depth loses its
// upper bits: 0x1A is stored as 0x0A at 4 bits, and 2 as 0 at 1 bit.
void Picture::SetPixelIndex(uint32_t x, uint32_t y, uint8_t index) {
    if (x >= width_ || y >= height_ || bpp_ > 8) return;
    uint8_t* row = Row(y);
    switch (bpp_) {
        case 1: {
            uint8_t mask = uint8_t(0x80 >> (x & 7));
            row[x >> 3] = (index & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
            break;
        }
        case 4: {
            uint8_t& b = row[x >> 1];
            b = (x & 1) ? uint8_t((b & 0xF0) | (index & 0x0F)) : uint8_t((b & 0x0F) | (index << 4));
            break;
        }
        default:
            row[x] = index;
            break;
    }
}

Rgba Picture::PixelColor(uint32_t x, uint32_t y) const {
    if (x >= width_ || y >= height_) return Rgba{};
    Rgba c;
    if (bpp_ <= 8) {
        c = PaletteColor(PixelIndex(x, y));
    } else {
        const uint8_t* p = Row(y) + size_t(x) * 3;
        c = Rgba{p[0], p[1], p[2], 0};
    }
    // Replaces the fourth byte of the palette entry, which is not used as opacity. A position
    // outside the picture has already returned with alpha 0, not 255.
    c.a = HasAlpha() ? alpha_[size_t(y) * width_ + x] : 255;
    return c;
}

// On a palette picture the colour becomes the nearest existing entry; the palette itself does not
// change. That search runs for each call, which adds up over a whole picture. setAlpha has no
// effect without an alpha plane.
void Picture::SetPixelColor(uint32_t x, uint32_t y, Rgba c, bool setAlpha) {
    if (x >= width_ || y >= height_) return;
    if (bpp_ <= 8) {
        SetPixelIndex(x, y, NearestIndex(c));
    } else {
        uint8_t* p = Row(y) + size_t(x) * 3;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
    if (setAlpha) AlphaSet(x, y, c.a);
}

// The copy constructor and copy assignment both rely on this list, so a new member must be added
// here and in Swap, or copies will silently lose it.
void Picture::Copy(const Picture& source) {
    if (this == &source) return;
    width_ = source.width_;
    height_ = source.height_;
    bpp_ = source.bpp_;
    rowBytes_ = source.rowBytes_;
    pixels_ = source.pixels_;
    palette_ = source.palette_;
    alpha_ = source.alpha_;
    keyIndex_ = source.keyIndex_;
    keyColor_ = source.keyColor_;
    type_ = source.type_;
    jpegQuality_ = source.jpegQuality_;
    lastError_ = source.lastError_;
    colourProfile_ = source.colourProfile_;
    densityX_ = source.densityX_;
    densityY_ = source.densityY_;
}

// Exchanges buffers without copying pixels. Pointers taken earlier from Row or Bits then belong to
// the other picture.
void Picture::Swap(Picture& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(bpp_, other.bpp_);
    std::swap(rowBytes_, other.rowBytes_);
    pixels_.swap(other.pixels_);
    palette_.swap(other.palette_);
    alpha_.swap(other.alpha_);
    std::swap(keyIndex_, other.keyIndex_);
    std::swap(keyColor_, other.keyColor_);
    std::swap(type_, other.type_);
    std::swap(jpegQuality_, other.jpegQuality_);
    lastError_.swap(other.lastError_);
    colourProfile_.swap(other.colourProfile_);
    std::swap(densityX_, other.densityX_);
    std::swap(densityY_, other.densityY_);
}

// The given type only chooses which reader goes first; after that the rest are tried in table
// order, so a file with the wrong extension still loads.
bool Picture::Decode(std::span<const uint8_t> data, PictureType type, const DecodeHints& hints) {
    std::string firstError;
    const Codec* first = FindCodec(type);
    // Each reader gets a new picture, so whatever a failed one left behind never reaches this
    // picture or the next reader.
    auto attempt = [&](const Codec& codec, std::string& error) {
        Picture fresh;
        error.clear();
        try {
            // A reader that reports success but made no pixels counts as failed.
            if (!codec.decode(data, fresh, hints, error) || !fresh.IsValid()) {
                if (error.empty()) error = "Decode: unreadable picture";
                return false;
            }
        } catch (const std::bad_alloc&) {
            error = kErrCantAllocate;
            return false;
        }
        // The type is that of the reader that succeeded, not the one asked for. JPEG quality is a
        // setting of this picture, so it is carried across the swap.
        fresh.type_ = codec.type;
        fresh.jpegQuality_ = jpegQuality_;
        fresh.lastError_.clear();
        Swap(fresh);
        return true;
    };
    if (first && attempt(*first, firstError)) return true;
    std::string error;
    for (const Codec& codec : kCodecs) {
        if (&codec == first) continue;
        if (attempt(codec, error)) return true;
    }
    // With a known type, its own reader's message is the useful one; the errors of the other
    // readers are dropped.
    SetLastError(first ? firstError : std::string("Decode: unknown or damaged picture file"));
    return false;
}

bool Picture::Load(const std::string& path, PictureType type) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        SetLastError(error);
        return false;
    }
    return Decode(bytes, type);
}

bool Picture::LoadReduced(const std::string& path, PictureType type, uint32_t minWidth, uint32_t minHeight) {
    const DecodeHints hints{minWidth, minHeight};
    // A JPEG photo is streamed from the file: only the eighth of it that is decoded is ever in
    // memory. Anything else, or a JPEG that fails here, takes the ordinary way below.
    if (std::FILE* stream = OpenRegularStream(path)) {
        Picture fresh;
        std::string error;
        bool ok = false;
        try {
            // Tried whatever type was given, so a JPEG under another extension is streamed too.
            ok = codecs::DecodeJpegFile(stream, fresh, hints, error) && fresh.IsValid();
        } catch (const std::bad_alloc&) {
            ok = false;  // the ordinary way below reports it, or finds a way
        }
        std::fclose(stream);
        if (ok) {
            fresh.type_ = kTypeJpeg;
            fresh.jpegQuality_ = jpegQuality_;
            Swap(fresh);
            return true;
        }
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        SetLastError(error);
        return false;
    }
    return Decode(bytes, type, hints);
}

// All work happens in a separate picture, so a failure at either step changes only the last error
// here. LoadReduced may return more pixels than asked for, or fewer if the file is small; Resample
// then makes the size exact without keeping proportions.
bool Picture::LoadScaled(const std::string& path, PictureType type, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) {
        SetLastError(kErrResampleSize);
        return false;
    }
    Picture loaded;
    loaded.jpegQuality_ = jpegQuality_;
    if (!loaded.LoadReduced(path, type, width, height)) {
        SetLastError(loaded.LastError());
        return false;
    }
    if (!loaded.Resample(width, height)) {
        SetLastError(loaded.LastError());
        return false;
    }
    Swap(loaded);
    return true;
}

// An unknown format or an empty picture is refused before out is touched. Once a writer has run, a
// failure clears out, so no partial file data remains.
bool Picture::Encode(std::vector<uint8_t>& out, PictureType type) {
    const Codec* codec = FindCodec(type);
    if (!codec) {
        SetLastError("Encode: Unknown format");
        return false;
    }
    if (!IsValid()) {
        SetLastError("Encode: empty picture");
        return false;
    }
    std::string error;
    out.clear();
    bool ok = false;
    try {
        ok = codec->encode(*this, out, error);
    } catch (const std::bad_alloc&) {
        error = kErrEncodeOutOfMemory;
    }
    if (!ok) {
        SetLastError(error.empty() ? "Encode: failed" : error);
        out.clear();
    }
    return ok;
}

bool Picture::Save(const std::string& path, PictureType type) {
    // Encoded first, so a picture that cannot be written in this format leaves an existing
    // file as it was instead of truncating it.
    std::vector<uint8_t> data;
    if (!Encode(data, type)) return false;
    if (!WriteWholeFile(path, data)) {
        SetLastError("can't write the file: " + path);
        return false;
    }
    return true;
}

bool Picture::IncreaseBpp24() {
    if (!IsValid()) return false;
    if (bpp_ == 24) return true;
    Picture out;
    // The size limit applies again at the new depth: 100 million pixels pass at 8 bits (800
    // million bits) but are refused at 24 (2,400 million). This picture is then still unchanged.
    if (!out.Create(width_, height_, 24, type_)) {
        SetLastError(out.LastError());
        return false;
    }
    for (uint32_t y = 0; y < height_; ++y) {
        uint8_t* dst = out.Row(y);
        for (uint32_t x = 0; x < width_; ++x) {
            Rgba c = PaletteColor(PixelIndex(x, y));
            dst[3 * x] = c.b;
            dst[3 * x + 1] = c.g;
            dst[3 * x + 2] = c.r;
        }
    }
    // Taken only after Create has succeeded, so a failure cannot lose the plane. It holds one byte
    // per pixel at any depth and fits as it is.
    out.alpha_ = std::move(alpha_);
    if (keyIndex_ >= 0) {
        out.SetKeyColor(PaletteColor(uint32_t(keyIndex_)));
        // Index 0 only switches the key on; at 24 bits IsSeeThrough compares with the key colour
        // set just before.
        out.SetKeyIndex(0);
    } else {
        out.keyColor_ = keyColor_;
    }
    // Swap exchanges every member, so anything not carried into out here would fall back to its
    // default.
    out.jpegQuality_ = jpegQuality_;
    out.lastError_ = lastError_;
    out.colourProfile_ = colourProfile_;
    out.SetDensity(densityX_, densityY_);
    Swap(out);
    return true;
}

// Makes a full copy, so later changes to picture do not show in the shared bitmap.
DeviceBitmap MakeDeviceBitmap(const Picture& picture) {
    if (!picture.IsValid()) return nullptr;
    return std::make_shared<const Picture>(picture);
}

// Afterwards the source has no pixels and is no longer valid, although its width and height keep
// their old numbers; call Create or assign to it before using it again. An empty source is not
// touched.
DeviceBitmap MakeDeviceBitmap(Picture&& picture) {
    if (!picture.IsValid()) return nullptr;
    return std::make_shared<const Picture>(std::move(picture));
}

void FromDeviceBitmap(const DeviceBitmap& bitmap, Picture& picture) {
    if (!bitmap) {
        picture.Destroy();
        return;
    }
    // A copy, because other holders share the bitmap and must not see changes made to picture.
    picture.Copy(*bitmap);
}

std::string ReadFailure(const Picture& picture) {
    return picture.LastError().empty() ? "not a picture the program reads" : picture.LastError();
}

}  // namespace vt
