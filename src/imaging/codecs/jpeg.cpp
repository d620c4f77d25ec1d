#include <sys/stat.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first, and jerror.h needs jpeglib.h's configuration.
#include <jpeglib.h>
// clang-format off
#include <jerror.h>
// clang-format on

#include "imaging/ColourProfile.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/density.h"
#include "imaging/codecs/jpeg_scans.h"
#include "imaging/codecs/orientation.h"

namespace vt::codecs {

namespace {

// The library reports fatal errors through error_exit, which must not return: we jump back to
// the codec with the library's text instead of letting it print and exit.
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void FailWithMessage(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void ErrorExit(j_common_ptr cinfo) { FailWithMessage(cinfo); }

[[noreturn]] void FailWithText(j_common_ptr cinfo, const char* text) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", text);
    std::longjmp(err->jump, 1);
}

// Warnings are silent. The ones about damaged or missing data ("Corrupt JPEG data", "Premature
// end of JPEG file", "must resync") still leave a picture: the rows the file holds, and the
// library's grey where data is missing, as other photo programs show such a file.
void EmitMessage(j_common_ptr, int) {}

void OutputMessage(j_common_ptr) {}

void InstallErrorManager(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
    err.message[0] = 0;
}

// Memory source over the caller's bytes. When the data runs out the library gets a fake end
// marker (and a warning), as its own stdio source does.

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = kFakeEoi;
    cinfo->src->bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    if (size_t(count) > src->bytes_in_buffer) {
        // Skipping past the end: what follows is the fake end marker.
        src->next_input_byte += src->bytes_in_buffer;
        src->bytes_in_buffer = 0;
        (*src->fill_input_buffer)(cinfo);
        return;
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

void UseMemorySource(j_decompress_ptr cinfo, jpeg_source_mgr& src, Bytes data) {
    src.init_source = InitSource;
    src.fill_input_buffer = FillInputBuffer;
    src.skip_input_data = SkipInputData;
    src.resync_to_restart = jpeg_resync_to_restart;
    src.term_source = TermSource;
    src.next_input_byte = data.data();
    src.bytes_in_buffer = data.size();
    cinfo->src = &src;
}

// Holds libjpeg to the scan bounds while it takes in a multi-scan file, scan by scan as it meets
// them, whatever the count from the markers made of the file.
struct ScanWatch {
    jpeg_progress_mgr pub;  // first: libjpeg hands its address back
    int lastScan = 0;
    uint64_t pictureBlocks = 0;
    double passes = 0;
};

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_source_mgr src;
    ScanWatch watch;
    int orientation = 1;  // from the EXIF block, applied once the rows are decoded
    Density density;      // the file's, whatever scale the rows are decoded at
    // From the APP2 markers; the picture is converted from it once the rows are decoded.
    std::vector<uint8_t> icc;
};

uint64_t Blocks(const jpeg_component_info& c) { return uint64_t(c.width_in_blocks) * c.height_in_blocks; }

void CheckScans(j_common_ptr cinfo, uint32_t scans, double passes) {
    char text[JMSG_LENGTH_MAX];
    if (scans > kMaxJpegScans) {
        std::snprintf(text, sizeof text, "JPEG: more than %u scans", kMaxJpegScans);
        FailWithText(cinfo, text);
    }
    if (passes > kMaxJpegPasses) {
        std::snprintf(text, sizeof text, "JPEG: the scans cover the picture more than %g times",
                      kMaxJpegPasses);
        FailWithText(cinfo, text);
    }
}

// Called before each step of taking in the data; a new scan number means a scan has begun.
void WatchScans(j_common_ptr common) {
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* watch = reinterpret_cast<ScanWatch*>(cinfo->progress);
    if (cinfo->input_scan_number == watch->lastScan || watch->pictureBlocks == 0) return;
    watch->lastScan = cinfo->input_scan_number;
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) blocks += Blocks(*cinfo->cur_comp_info[i]);
    watch->passes += double(blocks) / double(watch->pictureBlocks);
    CheckScans(common, uint32_t(cinfo->input_scan_number), watch->passes);
}

// A multi-scan file is taken in whole before its first row: its scans are counted from the markers
// before anything is allocated for it, and watched while libjpeg takes them in.
void BoundScans(Decoder& d, Bytes data, std::FILE* file) {
    j_decompress_ptr cinfo = &d.cinfo;
    if (!jpeg_has_multiple_scans(cinfo)) return;
    const ScanCount count = file ? CountJpegScans(::fileno(file)) : CountJpegScans(data);
    CheckScans(reinterpret_cast<j_common_ptr>(cinfo), count.scans, count.passes);
    for (int c = 0; c < cinfo->num_components; ++c) d.watch.pictureBlocks += Blocks(cinfo->comp_info[c]);
    d.watch.pub.progress_monitor = WatchScans;
    cinfo->progress = &d.watch.pub;
}

// With Huffman coding every 8 × 8 block costs at least one bit, so a file shorter than that
// cannot hold the picture its header claims; refusing it early keeps a tiny damaged file from
// making us allocate and decode a huge picture. Arithmetic coding can spend less than a bit on
// an empty block: it is allowed 64 blocks a bit, far beyond what real pictures compress to.
constexpr uint64_t kArithmeticBlocksPerBit = 64;

bool PlausibleSize(const jpeg_decompress_struct& cinfo, size_t fileSize) {
    int maxH = 1, maxV = 1;
    for (int c = 0; c < cinfo.num_components; ++c) {
        maxH = std::max(maxH, cinfo.comp_info[c].h_samp_factor);
        maxV = std::max(maxV, cinfo.comp_info[c].v_samp_factor);
    }
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        uint64_t w = (uint64_t(cinfo.image_width) * comp.h_samp_factor + uint64_t(maxH) * 8 - 1) /
                     (uint64_t(maxH) * 8);
        uint64_t h = (uint64_t(cinfo.image_height) * comp.v_samp_factor + uint64_t(maxV) * 8 - 1) /
                     (uint64_t(maxV) * 8);
        blocks += w * h;
    }
    return uint64_t(fileSize) * 8 * (cinfo.arith_code ? kArithmeticBlocksPerBit : 1) >= blocks;
}

// Picks the smallest of the library's reduced scales (1/8, 1/4, 1/2) that still gives at least
// the requested size; leaves the output dimensions computed.
void ChooseScale(j_decompress_ptr cinfo, const DecodeHints& hints) {
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    if (hints.minWidth != 0 || hints.minHeight != 0) {
        for (unsigned denom : {8u, 4u, 2u}) {
            cinfo->scale_denom = denom;
            jpeg_calc_output_dimensions(cinfo);
            if (cinfo->output_width >= hints.minWidth && cinfo->output_height >= hints.minHeight) {
                // A reduced picture is made smaller still before it is shown: the plain chroma
                // upsampling is invisible there and spares a pass over every row.
                cinfo->do_fancy_upsampling = FALSE;
                jpeg_calc_output_dimensions(cinfo);
                return;
            }
        }
        cinfo->scale_denom = 1;
    }
    jpeg_calc_output_dimensions(cinfo);
}

// Adobe writers store CMYK inverted (0 = full ink), which the marker tells us.
void CmykRowToBgr(const JSAMPLE* cmyk, uint8_t* bgr, uint32_t width, bool inverted) {
    for (uint32_t x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = uint8_t((y * k + 127) / 255);
        bgr[1] = uint8_t((m * k + 127) / 255);
        bgr[2] = uint8_t((c * k + 127) / 255);
    }
}

// Rows the decoder did not reach (from the top, counting `done` rows delivered) become the grey
// the library shows for missing data.
void FillGrey(Picture& out, uint32_t done) {
    if (done >= out.Height()) return;
    std::memset(out.Bits(), 128, size_t(out.Height() - done) * out.RowBytes());
}

// The colour profile of the APP2 markers (a function of its own: nothing here may be skipped by a
// jump back).
std::vector<uint8_t> IccProfile(j_decompress_ptr cinfo) {
    std::vector<Bytes> app2;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 2) app2.emplace_back(m->data, m->data_length);
    return JoinJpegIccMarkers(app2);
}

// The JFIF header's density when it gives one in dots per inch or centimetre (unit 0 is only an
// aspect ratio), else the EXIF block's.
Density FileDensity(j_decompress_ptr cinfo) {
    if (cinfo->saw_JFIF_marker && (cinfo->density_unit == 1 || cinfo->density_unit == 2)) {
        const double perInch = cinfo->density_unit == 2 ? kCentimetresPerInch : 1.0;
        const Density jfif = MakeDensity(cinfo->X_density * perInch, cinfo->Y_density * perInch);
        if (jfif.Known()) return jfif;
    }
    Density exif;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && ExifDensity(Bytes(m->data, m->data_length), exif.x, exif.y)) break;
    return exif;
}

// Everything that may jump back lives here, with only plain locals, so that no destructor is
// skipped and no local is clobbered by the jump.
bool RunDecoder(Decoder& d, Bytes data, std::FILE* file, size_t fileSize, Picture& out,
                const DecodeHints& hints, std::string& error) {
    j_decompress_ptr cinfo = &d.cinfo;
    if (setjmp(d.err.jump)) {
        // Rows already delivered are kept, as for a file that simply ends early; only a file
        // that gave no row at all is unreadable.
        const bool someRows = out.IsValid() && d.cinfo.output_scanline > 0;
        if (someRows) FillGrey(out, d.cinfo.output_scanline);
        jpeg_destroy_decompress(&d.cinfo);
        if (someRows) return true;
        error = d.err.message;
        out.Destroy();
        return false;
    }
    jpeg_create_decompress(cinfo);
    if (file) {
        jpeg_stdio_src(cinfo, file);
    } else {
        UseMemorySource(cinfo, d.src, data);
    }
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(cinfo, TRUE);
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && d.orientation == 1)
            d.orientation = ExifOrientation(Bytes(m->data, m->data_length));
    d.icc = IccProfile(cinfo);
    d.density = FileDensity(cinfo);
    if (!PlausibleSize(d.cinfo, fileSize)) {
        std::strcpy(d.err.message, "Premature end of JPEG file");
        std::longjmp(d.err.jump, 1);
    }
    BoundScans(d, data, file);

    bool cmyk = false;
    uint32_t bpp = 24;
    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
            cinfo->out_color_space = JCS_GRAYSCALE;
            bpp = 8;
            break;
        case JCS_YCbCr:
        case JCS_RGB:
            cinfo->out_color_space = JCS_EXT_BGR;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo->out_color_space = JCS_CMYK;
            cmyk = true;
            break;
        default:
            std::strcpy(d.err.message, "JPEG: unsupported colour space");
            std::longjmp(d.err.jump, 1);
    }
    // The caller's minimum is for the upright picture: a picture stored on its side needs it turned.
    ChooseScale(cinfo, SwapsSides(d.orientation) ? DecodeHints{hints.minHeight, hints.minWidth} : hints);

    if (!out.Create(cinfo->output_width, cinfo->output_height, bpp)) {
        std::snprintf(d.err.message, sizeof d.err.message, "%s", out.LastError().c_str());
        std::longjmp(d.err.jump, 1);
    }
    out.SetDensity(d.density.x, d.density.y);
    jpeg_start_decompress(cinfo);
    if (cinfo->output_width != out.Width() || cinfo->output_height != out.Height()) {
        std::strcpy(d.err.message, "JPEG: inconsistent output size");
        std::longjmp(d.err.jump, 1);
    }

    const uint32_t width = cinfo->output_width, height = cinfo->output_height;
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk)
        cmykRow =
            (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, width * 4, 1);
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < height) {
        if (cmyk) {
            if (jpeg_read_scanlines(cinfo, cmykRow, 1) != 1) break;
            CmykRowToBgr(cmykRow[0], out.Row(height - cinfo->output_scanline), width, inverted);
            continue;
        }
        // Straight into the picture: its rows are stored bottom first.
        JSAMPROW rows[16];
        uint32_t n = std::min<uint32_t>(16, height - cinfo->output_scanline);
        for (uint32_t i = 0; i < n; ++i) rows[i] = out.Row(height - 1 - (cinfo->output_scanline + i));
        if (jpeg_read_scanlines(cinfo, rows, n) == 0) break;
    }
    FillGrey(out, cinfo->output_scanline);
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

bool Upright(const Decoder& d, Picture& out, std::string& error) {
    ConvertProfileToSrgb(out, d.icc);  // pixel by pixel: the same before or after turning
    if (ApplyOrientation(out, d.orientation, error)) return true;
    out.Destroy();
    return false;
}

// Destination that grows the caller's vector, so the file is written without an extra copy.
struct VectorDestination {
    jpeg_destination_mgr pub;
    std::vector<uint8_t>* out;
    size_t start;  // where this file begins in the vector
};

constexpr size_t kDestinationChunk = 64 * 1024;

bool GrowDestination(VectorDestination* dest, size_t newSize) {
    try {
        dest->out->resize(newSize);
    } catch (...) {  // called from C: nothing may unwind through libjpeg
        return false;
    }
    return true;
}

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    size_t used = dest->out->size();
    if (!GrowDestination(dest, used + kDestinationChunk)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    dest->pub.next_output_byte = dest->out->data() + used;
    dest->pub.free_in_buffer = kDestinationChunk;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    // Called when the whole buffer is full.
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    size_t used = dest->out->size();
    size_t grow = std::max(kDestinationChunk, used - dest->start);
    if (!GrowDestination(dest, used + grow)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 2);
    dest->pub.next_output_byte = dest->out->data() + used;
    dest->pub.free_in_buffer = grow;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
    dest->pub.free_in_buffer = 0;
}

struct Encoder {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    VectorDestination dest;
};

bool RunEncoder(Encoder& e, const Picture& in, bool gray, std::string& error) {
    j_compress_ptr cinfo = &e.cinfo;
    if (setjmp(e.err.jump)) {
        error = e.err.message;
        jpeg_destroy_compress(&e.cinfo);
        e.dest.out->resize(e.dest.start);
        return false;
    }
    jpeg_create_compress(cinfo);
    e.dest.pub.init_destination = InitDestination;
    e.dest.pub.empty_output_buffer = EmptyOutputBuffer;
    e.dest.pub.term_destination = TermDestination;
    cinfo->dest = &e.dest.pub;

    const uint32_t width = in.Width(), height = in.Height();
    cinfo->image_width = width;
    cinfo->image_height = height;
    cinfo->input_components = gray ? 1 : 3;
    cinfo->in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    int quality = int(in.JpegQuality() + 0.5f);
    jpeg_set_quality(cinfo, quality, TRUE);
    // Without a density the header keeps the library's "1:1, no unit".
    if (const Density density = DensityOf(in); density.Known()) {
        cinfo->density_unit = 1;
        cinfo->X_density = UINT16(WholeDensity(density.x, 65535));
        cinfo->Y_density = UINT16(WholeDensity(density.y, 65535));
    }
    if (!gray) {
        cinfo->comp_info[0].h_samp_factor = 2;
        cinfo->comp_info[0].v_samp_factor = 2;
        for (int c = 1; c < 3; ++c) cinfo->comp_info[c].h_samp_factor = cinfo->comp_info[c].v_samp_factor = 1;
    }
    // The standard tables: one pass over the data; optimised tables would cost a second pass
    // for a few per cent of size.
    cinfo->optimize_coding = FALSE;
    jpeg_start_compress(cinfo, TRUE);

    // Grey-scale pictures of fewer than 8 bits are widened to one byte per pixel.
    JSAMPARRAY wide = nullptr;
    if (gray && in.Bpp() < 8)
        wide = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, width, 1);
    while (cinfo->next_scanline < height) {
        const uint8_t* src = in.Row(height - 1 - cinfo->next_scanline);
        JSAMPROW row = const_cast<JSAMPROW>(src);
        if (wide) {
            for (uint32_t x = 0; x < width; ++x)
                wide[0][x] = in.PixelIndex(x, height - 1 - cinfo->next_scanline);
            row = wide[0];
        }
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

}  // namespace

bool DecodeJpeg(Bytes data, Picture& out, const DecodeHints& hints, std::string& error) {
    // Cheap signature test first: automatic detection offers every file to this reader.
    if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) {
        char text[64];
        std::snprintf(text, sizeof text, "Not a JPEG file: starts with 0x%02x 0x%02x",
                      data.size() > 0 ? data[0] : 0, data.size() > 1 ? data[1] : 0);
        error = text;
        return false;
    }
    Decoder d{};
    d.cinfo.err = &d.err.pub;
    InstallErrorManager(d.err);
    return RunDecoder(d, data, nullptr, data.size(), out, hints, error) && Upright(d, out, error);
}

bool DecodeJpegFile(std::FILE* file, Picture& out, const DecodeHints& hints, std::string& error) {
    struct stat st {};
    unsigned char signature[2] = {0, 0};
    if (::fstat(::fileno(file), &st) != 0 || std::fread(signature, 1, 2, file) != 2 || signature[0] != 0xFF ||
        signature[1] != 0xD8 || std::fseek(file, 0, SEEK_SET) != 0) {
        error = "Not a JPEG file";
        return false;
    }
    Decoder d{};
    d.cinfo.err = &d.err.pub;
    InstallErrorManager(d.err);
    return RunDecoder(d, {}, file, size_t(st.st_size), out, hints, error) && Upright(d, out, error);
}

bool EncodeJpeg(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    const bool gray = in.IsGrayScale();
    if (!gray && in.Bpp() != 24) {
        error = "JPEG can save only RGB or GreyScale images";
        return false;
    }
    Encoder e{};
    e.cinfo.err = &e.err.pub;
    InstallErrorManager(e.err);
    e.dest.out = &out;
    e.dest.start = out.size();
    return RunEncoder(e, in, gray, error);
}

}  // namespace vt::codecs
