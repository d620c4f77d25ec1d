// HEIF/HEIC and AVIF through libheif: the primary picture with its rotation, mirror and crop
// applied, its alpha and colour space; a thumbnail of the file when one is large enough for the
// caller. Read only.
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/SharedLibrary.h"
#include "imaging/ColourProfile.h"
#include "imaging/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/interleaved.h"

namespace vt::codecs {

namespace {

// libheif (and the HEVC and AV1 decoders under it) is opened at the first picture of its kind
// (see base/SharedLibrary.h).
// clang-format off
#define VT_HEIF_FUNCTIONS(X) \
    X(heif_context_alloc) X(heif_context_free) X(heif_context_get_primary_image_handle) \
    X(heif_context_read_from_memory_without_copy) \
    X(heif_decode_image) X(heif_decoding_options_alloc) X(heif_decoding_options_free) \
    X(heif_image_get_height) X(heif_image_get_plane_readonly) X(heif_image_get_width) \
    X(heif_image_handle_get_color_profile_type) X(heif_image_handle_get_height) \
    X(heif_image_handle_get_list_of_thumbnail_IDs) X(heif_image_handle_get_nclx_color_profile) \
    X(heif_image_handle_get_number_of_thumbnails) X(heif_image_handle_get_raw_color_profile) \
    X(heif_image_handle_get_raw_color_profile_size) X(heif_image_handle_get_thumbnail) \
    X(heif_image_handle_get_width) X(heif_image_handle_has_alpha_channel) X(heif_image_handle_release) \
    X(heif_image_release) X(heif_init) X(heif_nclx_color_profile_free)
// clang-format on
VT_LIBRARY_API(Heif, VT_HEIF_SONAME, VT_HEIF_FUNCTIONS)

// HEVC and AV1 code a flat picture in a few bytes a block, AV1 in less: this is far beyond what
// any real file reaches and still refuses a small damaged file that claims tens of megapixels.
constexpr uint64_t kMostPixelsPerByte = uint64_t(1) << 18;

// Outcome of the brand check. Decode compares it with the family it was called for, so kNone
// matches neither entry point.
enum class Family { kNone, kHeif, kAvif };

// The brands of the file type box: AVIF when it names the AV1 brands, HEIF for the others.
Family FamilyOf(Bytes data) {
    // Sixteen bytes cover the box size, the type, the major brand and the version, so the fixed
    // reads below stay inside the data.
    if (data.size() < 16 || std::memcmp(data.data() + 4, "ftyp", 4) != 0) return Family::kNone;
    // The size is big-endian and cut to the data at hand. Anything below 12 leaves the loop
    // unentered and gives kNone.
    const size_t boxSize = std::min<size_t>(
        data.size(), size_t(data[0]) << 24 | size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3]);
    bool heif = false, avif = false;
    // For a 24-byte box the offsets are 8, 16 and 20: the step of 8 after the major brand jumps
    // over the version at 12, which is no brand.
    for (size_t at = 8; at + 4 <= boxSize; at += at == 8 ? 8 : 4) {  // major brand, version, brands
        const char* b = reinterpret_cast<const char*>(data.data() + at);
        if (!std::memcmp(b, "avif", 4) || !std::memcmp(b, "avis", 4)) avif = true;
        for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"})
            if (!std::memcmp(b, brand, 4)) heif = true;
    }
    // AVIF files commonly list mif1 as well, so both flags can be set. AVIF wins then, whatever
    // the order of the brands.
    return avif ? Family::kAvif : (heif ? Family::kHeif : Family::kNone);
}

// Frees through the table of functions found at run time. Decode creates such owners after
// LoadHeif has succeeded.
struct ContextDeleter {
    void operator()(heif_context* c) const { Heif().heif_context_free(c); }
};
// The primary picture and each opened thumbnail have a handle of their own, released separately
// from the context.
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { Heif().heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { Heif().heif_image_release(i); }
};
struct NclxDeleter {
    void operator()(heif_color_profile_nclx* n) const { Heif().heif_nclx_color_profile_free(n); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* o) const { Heif().heif_decoding_options_free(o); }
};
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;

// Returns true on failure, so that calls can be chained with ||. On success the error text stays
// as it was. An AVIF failure without a message reads "AVIF: damaged file".
bool Failed(heif_error e, const char* format, std::string& error) {
    if (e.code == heif_error_Ok) return false;
    if (e.code == heif_error_Memory_allocation_error) {
        error = kErrCantAllocate;
    } else {
        error = std::string(format) + ": " + (e.message && *e.message ? e.message : "damaged file");
        // Library messages may span lines; the error text is kept to one.
        std::replace(error.begin(), error.end(), '\n', ' ');
    }
    return true;
}

// The smallest thumbnail that still gives the caller's minimum; null when none does.
Handle ThumbnailFor(heif_image_handle* primary, const DecodeHints& hints) {
    const HeifApi& l = Heif();
    // Without a minimum the caller wants the full picture, so no thumbnail will do.
    if (hints.minWidth == 0 && hints.minHeight == 0) return nullptr;
    // The number comes from the file; looking at eight at most bounds the work.
    const int count = std::min(l.heif_image_handle_get_number_of_thumbnails(primary), 8);
    if (count <= 0) return nullptr;
    std::vector<heif_item_id> ids(size_t(count), 0);
    // Fewer IDs than asked for may come back. The loop runs to this number, so the zeros left in
    // the vector are not taken for IDs.
    const int listed = l.heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    Handle best;
    for (int i = 0; i < listed; ++i) {
        heif_image_handle* thumb = nullptr;
        // A thumbnail that cannot be opened is passed over, not reported: Decode still has the
        // primary picture to fall back on.
        if (l.heif_image_handle_get_thumbnail(primary, ids[size_t(i)], &thumb).code != heif_error_Ok ||
            !thumb)
            continue;
        // Owned before the size test, so a rejected candidate is released by the continue.
        Handle candidate(thumb);
        const int w = l.heif_image_handle_get_width(thumb), h = l.heif_image_handle_get_height(thumb);
        // Both sides must reach their minimum; a minimum of 0 leaves that side free.
        if (w < int(hints.minWidth) || h < int(hints.minHeight)) continue;
        // Width alone decides which is smaller. With a minimum width of 150 and widths 320, 160
        // and 640, 320 is taken first, 160 replaces it and 640 is ignored. On equal widths the
        // earlier one stays.
        if (!best || w < l.heif_image_handle_get_width(best.get())) best = std::move(candidate);
    }
    return best;
}

// A label that goes along with the conversion; the coordinates themselves come from the profile,
// so the default name also serves codes not listed here.
const char* PrimariesName(int primaries) {
    switch (primaries) {
        case heif_color_primaries_ITU_R_BT_2020_2_and_2100_0:
            return "BT.2020 primaries";
        case heif_color_primaries_SMPTE_RP_431_2:
            return "DCI-P3 primaries";
        case heif_color_primaries_SMPTE_EG_432_1:
            return "Display P3 primaries";
        default:
            return "wide-gamut primaries";
    }
}

// An ICC profile, or primaries other than sRGB's (BT.709), bring the pixels to sRGB.
void ConvertColours(const heif_image_handle* handle, Picture& out) {
    const HeifApi& l = Heif();
    const heif_color_profile_type type = l.heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        // The library writes the whole profile without being told the buffer's length, so the
        // vector must have exactly the reported size.
        std::vector<uint8_t> icc(l.heif_image_handle_get_raw_color_profile_size(handle));
        if (!icc.empty() &&
            l.heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
            ConvertProfileToSrgb(out, icc);
        // An embedded ICC profile settles the matter: even when it is empty or unreadable, the
        // nclx values are not tried and the pixels stay as decoded.
        return;
    }
    heif_color_profile_nclx* nclx = nullptr;
    // The profile is handed over even with an error (values it does not know): freed either way.
    const bool read = l.heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok;
    const std::unique_ptr<heif_color_profile_nclx, NclxDeleter> owned(nclx);
    if (!read || !nclx) return;
    const int primaries = nclx->color_primaries;
    // Unspecified primaries are treated like BT.709, so those pixels are left alone.
    if (primaries != heif_color_primaries_ITU_R_BT_709_5 && primaries != heif_color_primaries_unspecified) {
        // x and y pairs for red, green, blue and the white point, in that order.
        const double xy[8] = {nclx->color_primary_red_x,   nclx->color_primary_red_y,
                              nclx->color_primary_green_x, nclx->color_primary_green_y,
                              nclx->color_primary_blue_x,  nclx->color_primary_blue_y,
                              nclx->color_primary_white_x, nclx->color_primary_white_y};
        ConvertPrimariesToSrgb(out, xy, PrimariesName(primaries));
    }
}

// Does the work for both formats. The cheap checks on brands and claimed size come before
// decoding, and the colours are converted last, on the stored picture.
bool Decode(Bytes data, Family family, Picture& out, const DecodeHints& hints, std::string& error) {
    const char* format = family == Family::kAvif ? "AVIF" : "HEIF";
    // Tested before the library is opened, so a file of the wrong kind gets this message even
    // where libheif is not installed.
    if (FamilyOf(data) != family) {
        error = std::string(format) + ": not a" + (family == Family::kAvif ? "n AVIF" : " HEIF") + " file";
        return false;
    }
    if (!LoadHeif(error)) return false;
    const HeifApi& l = Heif();
    // One flag serves both formats. Threads that arrive during the first call wait until the
    // decoders are loaded.
    static std::once_flag started;
    std::call_once(started, [&l] { l.heif_init(nullptr); });  // loads the decoders; kept for the process

    // Declared before the handles and the image, and so destroyed after them.
    std::unique_ptr<heif_context, ContextDeleter> context(l.heif_context_alloc());
    if (!context) {
        error = kErrCantAllocate;
        return false;
    }
    heif_image_handle* primaryHandle = nullptr;
    // The context keeps pointing into data, which must stay valid and unchanged until the context
    // is freed at the end of this function. The primary picture is asked for only when reading
    // succeeded.
    if (Failed(l.heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr),
               format, error) ||
        Failed(l.heif_context_get_primary_image_handle(context.get(), &primaryHandle), format, error))
        return false;
    const Handle primary(primaryHandle);
    const int width = l.heif_image_handle_get_width(primary.get()),
              height = l.heif_image_handle_get_height(primary.get());
    // Negative values have to be stopped here, before the casts to unsigned turn them into huge
    // sizes.
    if (width <= 0 || height <= 0) {
        error = std::string(format) + ": no picture in the file";
        return false;
    }
    // The claimed size is weighed against the length of the file before any pixels are decoded.
    if (!ClaimFits(uint32_t(width), uint32_t(height), data.size(), kMostPixelsPerByte, format, error))
        return false;

    const Handle thumbnail = ThumbnailFor(primary.get(), hints);
    const heif_image_handle* chosen = thumbnail ? thumbnail.get() : primary.get();
    // Asked of the chosen handle, because a thumbnail may lack the alpha of its primary picture.
    // The answer also sets the bytes per pixel used below, 4 or 3.
    const bool alpha = l.heif_image_handle_has_alpha_channel(chosen) != 0;
    std::unique_ptr<heif_decoding_options, OptionsDeleter> options(l.heif_decoding_options_alloc());
    // The field exists from version 2 of the structure on; an older library allocates a shorter
    // one. If the allocation failed, null is passed and libheif uses its defaults.
    if (options && options->version >= 2) options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    if (Failed(l.heif_decode_image(chosen, &decoded, heif_colorspace_RGB,
                                   alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                   options.get()),
               format, error))
        return false;
    const std::unique_ptr<heif_image, ImageDeleter> image(decoded);
    int stride = 0;
    const uint8_t* pixels = l.heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int w = l.heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = l.heif_image_get_height(image.get(), heif_channel_interleaved);
    // The decoded size may not exceed the primary's, which is the one that passed the size check;
    // this holds for thumbnails too. A row must hold all its pixels: 100 pixels with alpha need a
    // stride of at least 400.
    if (!pixels || w <= 0 || h <= 0 || w > width || h > height || stride < w * (alpha ? 4 : 3)) {
        error = std::string(format) + ": unexpected picture layout from the decoder";
        return false;
    }
    // The reduction is worked out from the decoded size, as a thumbnail may already be close to
    // what the caller wants.
    if (!StoreInterleaved(pixels, size_t(stride), uint32_t(w), uint32_t(h),
                          alpha ? Channels::kRgba : Channels::kRgb,
                          ReductionFor(uint32_t(w), uint32_t(h), hints), out, error))
        return false;
    // The profile is read from the primary picture even when the pixels came from a thumbnail. It
    // reports no failure, so a profile that cannot be used does not fail the decoding.
    ConvertColours(primary.get(), out);
    return true;
}

}  // namespace

// A file that lists an AVIF brand is refused here, even if it also lists HEIF ones.
bool DecodeHeif(Bytes data, Picture& out, const DecodeHints& hints, std::string& error) {
    return Decode(data, Family::kHeif, out, hints, error);
}

// One AVIF brand among the others is enough.
bool DecodeAvif(Bytes data, Picture& out, const DecodeHints& hints, std::string& error) {
    return Decode(data, Family::kAvif, out, hints, error);
}

// Fails on each call without opening the library or touching the output.
bool EncodeHeif(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Save HEIF not supported";
    return false;
}

bool EncodeAvif(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Save AVIF not supported";
    return false;
}

}  // namespace vt::codecs
