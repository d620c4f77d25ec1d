/*
 * Reads and writes JPEG 2000 pictures, boxed JP2 files as well as bare code streams, through
 * OpenJPEG and callbacks over memory. The public functions choose the format, the readers after a
 * signature test, and hand over to Decode or Encode. Decode bounds the claimed sizes before the
 * library allocates for them, then FillPicture converts the component planes to 8-bit grey or BGR
 * with an optional alpha plane. Encode copies the picture into planes, compresses them without
 * loss into a MemorySink and appends the result to the caller's vector. Objects the library points
 * to are declared before the codec or stream using them, so that they outlive it.
 */
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/SharedLibrary.h"
#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/jpeg2000_layout.h"

namespace vt::codecs {

namespace {

// OpenJPEG is opened at the first JPEG 2000 picture read or written (see base/SharedLibrary.h).
// clang-format off
#define VT_OPENJP2_FUNCTIONS(X) \
    X(opj_create_compress) X(opj_create_decompress) X(opj_decode) X(opj_destroy_codec) X(opj_encode) \
    X(opj_end_compress) X(opj_end_decompress) X(opj_image_create) X(opj_image_destroy) \
    X(opj_read_header) X(opj_set_default_decoder_parameters) X(opj_set_default_encoder_parameters) \
    X(opj_set_error_handler) X(opj_set_info_handler) X(opj_set_warning_handler) X(opj_setup_decoder) \
    X(opj_setup_encoder) X(opj_start_compress) X(opj_stream_create) X(opj_stream_destroy) \
    X(opj_stream_set_read_function) X(opj_stream_set_seek_function) X(opj_stream_set_skip_function) \
    X(opj_stream_set_user_data) X(opj_stream_set_user_data_length) X(opj_stream_set_write_function)
// clang-format on
VT_LIBRARY_API(OpenJpeg, VT_OPENJP2_SONAME, VT_OPENJP2_FUNCTIONS)

constexpr uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                       0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kCodestreamSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};

// The library reports through callbacks; only the last error is worth showing to the user.
struct Messages {
    // Each new error replaces the one before; stays empty when the library gave no text.
    std::string lastError;
    // Set when the error text itself could not be stored; LibraryError then reports the lack of
    // memory instead.
    bool outOfMemory = false;
};

void IgnoreMessage(const char*, void*) {}

// Called from C: no exception may leave here or any other callback of this file.
void KeepError(const char* msg, void* data) {
    auto* messages = static_cast<Messages*>(data);
    try {
        std::string text = msg ? msg : "";
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        messages->lastError = text;
    } catch (...) {
        messages->outOfMemory = true;
    }
}

// The codec keeps the address of messages, so messages must outlive it; the callers declare it
// before their CodecPtr.
void SilenceCodec(opj_codec_t* codec, Messages& messages) {
    OpenJpeg().opj_set_info_handler(codec, IgnoreMessage, nullptr);
    OpenJpeg().opj_set_warning_handler(codec, IgnoreMessage, nullptr);
    OpenJpeg().opj_set_error_handler(codec, KeepError, &messages);
}

// unique_ptr skips its deleter for a null pointer, so the library is called only for an object it
// has created.
struct CodecDeleter {
    void operator()(opj_codec_t* c) const { OpenJpeg().opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { OpenJpeg().opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { OpenJpeg().opj_image_destroy(i); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamDeleter>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

// The decoder's input. The callbacks below keep pos between 0 and data.size(), which lets the
// subtractions on it stay unsigned.
struct MemorySource {
    Bytes data;
    size_t pos = 0;
};

OPJ_SIZE_T SourceRead(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* src = static_cast<MemorySource*>(user);
    // OpenJPEG takes -1, not 0, as the end of the stream.
    if (src->pos >= src->data.size()) return OPJ_SIZE_T(-1);
    size_t n = std::min<size_t>(count, src->data.size() - src->pos);
    std::memcpy(buffer, src->data.data() + src->pos, n);
    src->pos += n;
    return n;
}

OPJ_OFF_T SourceSkip(OPJ_OFF_T count, void* user) {
    auto* src = static_cast<MemorySource*>(user);
    if (count < 0) {
        // A step back past the start is refused and leaves the position as it was.
        if (OPJ_UINT64(-count) > src->pos) return -1;
        src->pos -= size_t(-count);
        return count;
    }
    // Skipping past the end is allowed; the next read then reports the end of the data.
    size_t room = src->data.size() - std::min(src->pos, src->data.size());
    // The distance really moved is returned: at position 90 of 100 bytes, skipping 50 moves 10 and
    // returns 10.
    size_t n = std::min<OPJ_UINT64>(OPJ_UINT64(count), room);
    src->pos += n;
    return OPJ_OFF_T(n);
}

OPJ_BOOL SourceSeek(OPJ_OFF_T offset, void* user) {
    auto* src = static_cast<MemorySource*>(user);
    // An offset equal to the size is valid; the next read then reports the end.
    if (offset < 0 || OPJ_UINT64(offset) > src->data.size()) return OPJ_FALSE;
    src->pos = size_t(offset);
    return OPJ_TRUE;
}

// The encoder's output. pos can lie before the end of bytes after a seek back, and writing there
// replaces bytes rather than inserting them.
struct MemorySink {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    bool outOfMemory = false;
};

// Makes room up to `end`; false, without throwing, when the memory cannot be had.
bool Reach(MemorySink& sink, size_t end) {
    // The buffer never shrinks, so what was written after the position survives a move back.
    if (end <= sink.bytes.size()) return true;
    try {
        sink.bytes.resize(end);
    } catch (...) {
        sink.outOfMemory = true;
        return false;
    }
    return true;
}

OPJ_SIZE_T SinkWrite(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* sink = static_cast<MemorySink*>(user);
    // The room is made before the copy, and a failure becomes the library's error value, since an
    // exception may not pass through its C code.
    if (!Reach(*sink, sink->pos + count)) return OPJ_SIZE_T(-1);
    std::memcpy(sink->bytes.data() + sink->pos, buffer, count);
    sink->pos += count;
    return count;
}

OPJ_OFF_T SinkSkip(OPJ_OFF_T count, void* user) {
    auto* sink = static_cast<MemorySink*>(user);
    if (count < 0 && OPJ_UINT64(-count) > sink->pos) return -1;
    // The sum is taken in the signed type so that a negative count works; the test above has made
    // sure that it does not fall below 0.
    const size_t pos = size_t(OPJ_OFF_T(sink->pos) + count);
    // Skipping forward past the end grows the buffer, and resize fills the gap with zeros.
    if (!Reach(*sink, pos)) return -1;
    sink->pos = pos;
    return count;
}

OPJ_BOOL SinkSeek(OPJ_OFF_T offset, void* user) {
    auto* sink = static_cast<MemorySink*>(user);
    // Unlike SourceSeek, a position past the end is accepted, because the output can grow to reach
    // it.
    if (offset < 0 || !Reach(*sink, size_t(offset))) return OPJ_FALSE;
    sink->pos = size_t(offset);
    return OPJ_TRUE;
}

std::string LibraryError(const char* what, const Messages& messages) {
    // Lack of memory comes first: lastError may then be empty or hold an older message.
    if (messages.outOfMemory) return kErrCantAllocate;
    return messages.lastError.empty() ? std::string(what) : std::string(what) + ": " + messages.lastError;
}

// One component's samples brought to 0..255, with its grid position so that subsampled
// components can be read at picture coordinates.
class ComponentReader {
public:
    // Derives the value range from the component's precision and sign. 12 unsigned bits give max_
    // 4095 and offset_ 0; 8 signed bits give max_ 255 and offset_ 128, which moves -128..127 to
    // 0..255.
    ComponentReader(const opj_image_t& image, const opj_image_comp_t& comp) : comp_(comp) {
        dx_ = std::max<uint32_t>(comp.dx, 1);
        dy_ = std::max<uint32_t>(comp.dy, 1);
        x0_ = image.x0;
        y0_ = image.y0;
        // The bounds keep the shifts below defined, prec - 1 included, whatever the header says.
        uint32_t prec = std::clamp<uint32_t>(comp.prec, 1, 31);
        max_ = (int64_t(1) << prec) - 1;
        offset_ = comp.sgnd ? (int64_t(1) << (prec - 1)) : 0;
    }

    // x, y count from the top-left pixel of the picture.
    uint8_t At(uint32_t x, uint32_t y) const {
        // Without this an empty plane would make w - 1 or h - 1 wrap and the index run outside the
        // data.
        if (comp_.w == 0 || comp_.h == 0) return 0;
        // Picture coordinates go to the reference grid by adding the image origin, then to the
        // component's own samples by dividing by its step. With origin 0 and dx 2, pixels 4 and 5
        // both read sample 2.
        uint64_t gx = (uint64_t(x0_) + x) / dx_, gy = (uint64_t(y0_) + y) / dy_;
        uint64_t cx = gx > comp_.x0 ? gx - comp_.x0 : 0, cy = gy > comp_.y0 ? gy - comp_.y0 : 0;
        // A position beyond the plane repeats its last column, or its last row below.
        cx = std::min<uint64_t>(cx, comp_.w - 1);
        cy = std::min<uint64_t>(cy, comp_.h - 1);
        int64_t v = int64_t(comp_.data[cy * comp_.w + cx]) + offset_;
        v = std::clamp<int64_t>(v, 0, max_);
        // Samples of 8 bits need no scaling and pass unchanged.
        if (max_ == 255) return uint8_t(v);
        // Through 16 bits and then truncated, as the common viewers scale, so that the same file
        // shows the same 8-bit values here and there.
        int64_t v16 = (v * 65535 + max_ / 2) / max_;
        // 65535 / 257 is 255, so full scale stays full scale. The truncation shows at 10 bits:
        // sample 3 becomes 192 in 16 bits and then 0, where rounding would give 1.
        return uint8_t(v16 / 257);
    }

private:
    // A reference into the image, which must therefore outlive the reader.
    const opj_image_comp_t& comp_;
    uint32_t dx_ = 1, dy_ = 1, x0_ = 0, y0_ = 0;
    int64_t max_ = 255, offset_ = 0;
};

uint8_t Clamp8(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// Decides whether the first three colour components are luminance and chroma. A declared colour
// space settles it; only an unspecified or unknown one is judged by its sampling.
bool IsSycc(const opj_image_t& image, const std::vector<uint32_t>& colour) {
    if (colour.size() < 3) return false;
    if (image.color_space == OPJ_CLRSPC_SYCC) return true;
    // A bare code stream says nothing of its colours; chroma sampled more coarsely than
    // luminance is the mark of YCbCr data.
    if (image.color_space != OPJ_CLRSPC_UNSPECIFIED && image.color_space != OPJ_CLRSPC_UNKNOWN) return false;
    const opj_image_comp_t& y = image.comps[colour[0]];
    const opj_image_comp_t& cb = image.comps[colour[1]];
    const opj_image_comp_t& cr = image.comps[colour[2]];
    // Chroma at 2 × 2 beside luminance at 1 × 1 counts as YCbCr. Three components all at full
    // resolution are taken as RGB, since nothing tells them apart.
    return y.dx == 1 && y.dy == 1 && (cb.dx > 1 || cb.dy > 1) && cb.dx == cr.dx && cb.dy == cr.dy;
}

// Sorts the components into colour and alpha, then writes the picture bottom row first. It relies
// on CheckHeader having made sure that x1 and y1 lie beyond x0 and y0.
bool FillPicture(const opj_image_t& image, Picture& out, std::string& error) {
    uint32_t width = image.x1 - image.x0, height = image.y1 - image.y0;
    std::vector<uint32_t> colour, alpha;
    for (uint32_t i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& c = image.comps[i];
        // The readers index this plane without a test of their own, so a missing one has to stop
        // the conversion here.
        if (!c.data) {
            error = "JPEG 2000: a component was not decoded";
            return false;
        }
        (c.alpha ? alpha : colour).push_back(i);
    }
    if (colour.empty()) {
        error = "JPEG 2000: no colour component";
        return false;
    }
    // CMYK is kept out of the alpha rule below, which would otherwise take its fourth component,
    // the black, for transparency.
    bool cmyk = image.color_space == OPJ_CLRSPC_CMYK && colour.size() >= 4;
    // Without channel definitions the component after the colours is the alpha channel.
    if (alpha.empty() && !cmyk && (colour.size() == 2 || colour.size() == 4)) {
        // Two components become grey and alpha, four become RGB and alpha.
        alpha.push_back(colour.back());
        colour.pop_back();
    }
    // Two colours can still be left here when the file declares its alpha; the picture is then
    // grey, from the first of them.
    bool grey = colour.size() < 3;
    if (!out.Create(width, height, grey ? 8 : 24)) {
        error = out.LastError();
        return false;
    }
    if (!alpha.empty()) out.AlphaCreate();

    std::vector<ComponentReader> comps;
    for (uint32_t i : colour) comps.emplace_back(image, image.comps[i]);
    bool sycc = !cmyk && IsSycc(image, colour);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = out.Row(height - 1 - y);
        for (uint32_t x = 0; x < width; ++x) {
            if (grey) {
                row[x] = comps[0].At(x, y);
                continue;
            }
            double r = comps[0].At(x, y), g = comps[1].At(x, y), b = comps[2].At(x, y);
            if (sycc) {
                // Chroma is stored around 128. Luminance 100 with a Cr sample of 178 gives cr 50
                // and red 100 + 70.1, stored as 170.
                double cb = g - 128.0, cr = b - 128.0, lum = r;
                r = lum + 1.402 * cr;
                g = lum - 0.344136 * cb - 0.714136 * cr;
                b = lum + 1.772 * cb;
            } else if (cmyk) {
                // Samples are amounts of ink, so 255 minus each is the light left, and black dims
                // all three. Cyan 55 with black 127 gives 200 * 128 / 255, stored as 100.
                double k = 255.0 - comps[3].At(x, y);
                r = (255.0 - r) * k / 255.0;
                g = (255.0 - g) * k / 255.0;
                b = (255.0 - b) * k / 255.0;
            }
            row[3 * x] = Clamp8(b);
            row[3 * x + 1] = Clamp8(g);
            row[3 * x + 2] = Clamp8(r);
        }
    }
    if (!alpha.empty()) {
        // Only the first alpha component is used; a Picture has a single alpha plane.
        ComponentReader a(image, image.comps[alpha[0]]);
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = out.AlphaRow(height - 1 - y);
            for (uint32_t x = 0; x < width; ++x) row[x] = a.At(x, y);
        }
    }
    return true;
}

// Refuses headers whose picture or component planes would be too large, before the tiles are
// decoded: a few bytes can claim a huge picture.
// A code stream can leave whole tiles and code blocks empty, so there is no strict bound on what a
// byte gives; no real picture comes near this many samples a byte (a flat grey one would).
constexpr uint64_t kMaxSamplesPerByte = uint64_t(1) << 14;
// The decoder keeps each sample as a 32-bit value, tile and picture.
constexpr uint64_t kSamplesAlwaysAllowed = uint64_t(1) << 20;

bool CheckHeader(const opj_image_t& image, size_t dataSize, std::string& error) {
    if (image.x1 <= image.x0 || image.y1 <= image.y0 || image.numcomps == 0 || !image.comps) {
        error = "JPEG 2000: empty picture";
        return false;
    }
    // The sides are widened to 64 bits so that their product cannot wrap.
    uint64_t width = image.x1 - image.x0, height = image.y1 - image.y0;
    uint64_t bpp = image.numcomps == 1 ? 8 : 24;
    // The plain product is tested first, so the multiplication by bpp happens only for a value
    // already below the limit.
    if (width * height >= kMaxPictureBits || width * height * bpp >= kMaxPictureBits) {
        error = kErrMaxMemory;
        return false;
    }
    uint64_t samples = 0;
    for (uint32_t i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& c = image.comps[i];
        // A zero step would divide by zero in the sum below.
        if (c.dx == 0 || c.dy == 0) {
            error = "JPEG 2000: bad component sampling";
            return false;
        }
        // Rounded up, since a partly covered step still has a sample: width 5 at dx 2 gives 3.
        samples += ((width + c.dx - 1) / c.dx) * ((height + c.dy - 1) / c.dy);
    }
    // Allows as many samples as four full planes of the largest 24-bit picture, whatever the
    // number of components.
    if (samples > 4 * (kMaxPictureBits / 24)) {
        error = kErrMaxMemory;
        return false;
    }
    // Subsampled planes are spread over the whole picture: its size counts as much as theirs.
    const uint64_t bound = std::max(kSamplesAlwaysAllowed, uint64_t(dataSize) * kMaxSamplesPerByte);
    // A 100-byte file gets 100 * 16384 = 1638400, above the fixed allowance of 1048576: one full
    // plane of 1280 × 1280 just passes, 1281 × 1280 does not.
    if (samples > bound || width * height > bound) {
        error = "JPEG 2000: the file is too short for its picture";
        return false;
    }
    return true;
}

// Goes from the cheapest check to the dearest: code stream layout, library loading, header, size
// limits, and only then the decoding. Each failure returns with error set, and the owning pointers
// release what was created so far.
bool Decode(Bytes data, OPJ_CODEC_FORMAT format, Picture& out, std::string& error) {
    // Checked before the library reads the header, for it builds its tables while reading it.
    const Bytes codestream = format == OPJ_CODEC_JP2 ? Jp2Codestream(data) : data;
    if (codestream.empty()) {
        error = "JPEG 2000: no code stream";
        return false;
    }
    if (LeastCodestreamBytes(codestream) > codestream.size()) {
        error = "JPEG 2000: the file is too short for its tiles and precincts";
        return false;
    }
    if (!LoadOpenJpeg(error)) return false;
    Messages messages;
    CodecPtr codec(OpenJpeg().opj_create_decompress(format));
    if (!codec) {
        error = "JPEG 2000: cannot create the decoder";
        return false;
    }
    SilenceCodec(codec.get(), messages);
    opj_dparameters_t params;
    OpenJpeg().opj_set_default_decoder_parameters(&params);
    if (!OpenJpeg().opj_setup_decoder(codec.get(), &params)) {
        error = LibraryError("JPEG 2000: cannot set up the decoder", messages);
        return false;
    }
    // Declared before the stream, which keeps its address and is destroyed first.
    MemorySource source{data};
    StreamPtr stream(OpenJpeg().opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream) {
        error = kErrJ2kStream;
        return false;
    }
    // The null argument is the function for freeing the user data: source lives on the stack and
    // is not the library's to free.
    OpenJpeg().opj_stream_set_user_data(stream.get(), &source, nullptr);
    // The library reckons the bytes left in the stream from this length, as it cannot ask the
    // callbacks.
    OpenJpeg().opj_stream_set_user_data_length(stream.get(), data.size());
    OpenJpeg().opj_stream_set_read_function(stream.get(), SourceRead);
    OpenJpeg().opj_stream_set_skip_function(stream.get(), SourceSkip);
    OpenJpeg().opj_stream_set_seek_function(stream.get(), SourceSeek);

    opj_image_t* raw = nullptr;
    bool headerOk = OpenJpeg().opj_read_header(stream.get(), codec.get(), &raw);
    // Takes ownership before the result is looked at, so an image handed back by a failed call is
    // freed too.
    ImagePtr image(raw);
    if (!headerOk || !image) {
        error = LibraryError("JPEG 2000: bad header", messages);
        return false;
    }
    // The last point before opj_decode allocates the sample planes.
    if (!CheckHeader(*image, data.size(), error)) return false;
    if (!OpenJpeg().opj_decode(codec.get(), stream.get(), image.get()) ||
        !OpenJpeg().opj_end_decompress(codec.get(), stream.get())) {
        error = LibraryError("JPEG 2000: cannot decode the picture", messages);
        return false;
    }
    return FillPicture(*image, out, error);
}

// The default six resolution levels need sides of at least 32 pixels; small pictures get
// as many as their smaller side allows.
int ResolutionsFor(uint32_t width, uint32_t height) {
    uint32_t side = std::min(width, height);
    // Adds a level for each halving that leaves at least one pixel: side 32 gives 6, side 5
    // (halved to 2, then 1) gives 3, side 1 gives 1.
    int levels = 1;
    while (levels < 6 && (side >> levels) > 0) ++levels;
    return levels;
}

// Lays the picture out as one 8-bit plane per channel, top row first, and compresses the planes.
// The output is appended to out only after every step has succeeded, so a library failure leaves
// the caller's bytes alone.
bool Encode(const Picture& in, OPJ_CODEC_FORMAT format, std::vector<uint8_t>& out, std::string& error) {
    if (!LoadOpenJpeg(error)) return false;
    bool grey = in.IsGrayScale();
    if (!grey && in.Bpp() != 24) {
        error = kErrGreyOrRgbOnly;
        return false;
    }
    uint32_t width = in.Width(), height = in.Height();
    uint32_t colours = grey ? 1 : 3;
    uint32_t count = colours + (in.HasAlpha() ? 1 : 0);
    // Four is the most that can be needed: three colours and alpha.
    opj_image_cmptparm_t parms[4];
    std::memset(parms, 0, sizeof(parms));
    for (uint32_t i = 0; i < count; ++i) {
        parms[i].dx = parms[i].dy = 1;
        parms[i].w = width;
        parms[i].h = height;
        parms[i].prec = 8;
        parms[i].sgnd = 0;
    }
    ImagePtr image(OpenJpeg().opj_image_create(count, parms, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
    if (!image) {
        error = "JPEG 2000: cannot create the image";
        return false;
    }
    image->x0 = image->y0 = 0;
    image->x1 = width;
    image->y1 = height;
    // Alpha is the last component. FillPicture recognises it by this mark or, where the file
    // carries no channel definitions, by a count of two or four.
    if (in.HasAlpha()) image->comps[colours].alpha = 1;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = in.Row(height - 1 - y);
        // Widened before multiplying, so a large picture does not wrap 32 bits.
        size_t base = size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            if (grey) {
                image->comps[0].data[base + x] = row[x];
            } else {
                // Picture rows hold blue, green, red, while the components go out as red, green,
                // blue.
                image->comps[0].data[base + x] = row[3 * x + 2];
                image->comps[1].data[base + x] = row[3 * x + 1];
                image->comps[2].data[base + x] = row[3 * x];
            }
        }
        if (in.HasAlpha()) {
            const uint8_t* a = in.AlphaRow(height - 1 - y);
            for (uint32_t x = 0; x < width; ++x) image->comps[colours].data[base + x] = a[x];
        }
    }

    opj_cparameters_t params;
    OpenJpeg().opj_set_default_encoder_parameters(&params);
    // One lossless layer with the reversible wavelet, so a saved picture loads back unchanged.
    params.irreversible = 0;
    params.tcp_numlayers = 1;
    // For OpenJPEG a rate of 0 means no loss; any real compression ratio here would drop data.
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    params.numresolution = ResolutionsFor(width, height);
    // The colour transform mixes the first three components, so a grey picture must leave it off,
    // with or without alpha.
    params.tcp_mct = colours == 3 ? 1 : 0;

    Messages messages;
    CodecPtr codec(OpenJpeg().opj_create_compress(format));
    if (!codec) {
        error = "JPEG 2000: cannot create the encoder";
        return false;
    }
    SilenceCodec(codec.get(), messages);
    if (!OpenJpeg().opj_setup_encoder(codec.get(), &params, image.get())) {
        error = LibraryError("JPEG 2000: cannot set up the encoder", messages);
        return false;
    }
    // A buffer of its own keeps the library's positions counting from 0, even when out already
    // holds data.
    MemorySink sink;
    StreamPtr stream(OpenJpeg().opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    if (!stream) {
        error = kErrJ2kStream;
        return false;
    }
    OpenJpeg().opj_stream_set_user_data(stream.get(), &sink, nullptr);
    OpenJpeg().opj_stream_set_write_function(stream.get(), SinkWrite);
    OpenJpeg().opj_stream_set_skip_function(stream.get(), SinkSkip);
    OpenJpeg().opj_stream_set_seek_function(stream.get(), SinkSeek);
    if (!OpenJpeg().opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !OpenJpeg().opj_encode(codec.get(), stream.get()) ||
        !OpenJpeg().opj_end_compress(codec.get(), stream.get())) {
        // The sink's failure reaches the library only as a failed write, so its own flag is needed
        // to name the cause.
        error = sink.outOfMemory || messages.outOfMemory
                    ? kErrEncodeOutOfMemory
                    : LibraryError("JPEG 2000: cannot encode the picture", messages);
        return false;
    }
    // Once the stream is gone nothing refers to the sink any more.
    stream.reset();
    out.insert(out.end(), sink.bytes.begin(), sink.bytes.end());
    return true;
}

}  // namespace

// Tests the signature before Decode, so another kind of file is turned away without loading the
// library. The hints are unused: the picture comes out at full size.
bool DecodeJp2(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (data.size() < sizeof(kJp2Signature) ||
        std::memcmp(data.data(), kJp2Signature, sizeof(kJp2Signature)) != 0) {
        error = "JPEG 2000: not a JP2 file";
        return false;
    }
    return Decode(data, OPJ_CODEC_JP2, out, error);
}

bool EncodeJp2(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    return Encode(in, OPJ_CODEC_JP2, out, error);
}

// The same for a bare code stream, which has no boxes around it and goes to the layout check
// whole.
bool DecodeJpc(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (data.size() < sizeof(kCodestreamSignature) ||
        std::memcmp(data.data(), kCodestreamSignature, sizeof(kCodestreamSignature)) != 0) {
        error = "JPEG 2000: not a code stream";
        return false;
    }
    return Decode(data, OPJ_CODEC_J2K, out, error);
}

bool EncodeJpc(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    return Encode(in, OPJ_CODEC_J2K, out, error);
}

}  // namespace vt::codecs
