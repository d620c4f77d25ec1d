#include "imaging/ColourProfile.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "base/SharedLibrary.h"

namespace vt {

namespace {

// Little CMS is opened at the first picture that carries a profile (see base/SharedLibrary.h).
// clang-format off
#define VT_LCMS_FUNCTIONS(X) \
    X(cmsBuildParametricToneCurve) X(cmsCloseProfile) X(cmsCreate_sRGBProfile) X(cmsCreateRGBProfile) \
    X(cmsCreateTransform) X(cmsDeleteTransform) X(cmsDoTransformLineStride) X(cmsEvalToneCurveFloat) \
    X(cmsFreeToneCurve) X(cmsGetColorSpace) X(cmsGetProfileInfoASCII) X(cmsOpenProfileFromMem) X(cmsReadTag) \
    X(cmsSetLogErrorHandler)
// clang-format on
VT_LIBRARY_API(Lcms, VT_LCMS2_SONAME, VT_LCMS_FUNCTIONS)

// Damaged profiles are an ordinary condition here (the picture is then taken as sRGB): the
// library's reports would only repeat that.
void QuietLog(cmsContext, cmsUInt32Number, const char*) {}

const LcmsApi* Library() {
    std::string error;
    const LcmsApi* api = LoadLcms(error);
    static std::once_flag quiet;
    if (api) std::call_once(quiet, [api] { api->cmsSetLogErrorHandler(QuietLog); });
    return api;
}

struct ProfileCloser {
    void operator()(void* p) const {
        if (p) Lcms().cmsCloseProfile(p);
    }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// The sRGB tone curve: y = ((x + 0.055) / 1.055)^2.4 above 0.04045, x / 12.92 below.
Profile MakeRgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries) {
    const LcmsApi& l = Lcms();
    const cmsFloat64Number params[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = l.cmsBuildParametricToneCurve(nullptr, 4, params);
    if (!curve) return nullptr;
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Profile profile(l.cmsCreateRGBProfile(&white, &primaries, curves));
    l.cmsFreeToneCurve(curve);
    return profile;
}

// A profile whose colorants and tone curves are those of sRGB (within what 8 bits can show) needs
// no conversion; leaving such pictures alone keeps them exactly as decoded.
bool IsSrgb(void* profile, void* srgb) {
    const LcmsApi& l = Lcms();
    const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                          cmsSigBlueColorantTag};
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        const auto* a = static_cast<const cmsCIEXYZ*>(l.cmsReadTag(profile, colorants[c]));
        const auto* b = static_cast<const cmsCIEXYZ*>(l.cmsReadTag(srgb, colorants[c]));
        if (!a || !b || std::fabs(a->X - b->X) > 0.002 || std::fabs(a->Y - b->Y) > 0.002 ||
            std::fabs(a->Z - b->Z) > 0.002)
            return false;
        const auto* ca = static_cast<const cmsToneCurve*>(l.cmsReadTag(profile, curves[c]));
        const auto* cb = static_cast<const cmsToneCurve*>(l.cmsReadTag(srgb, curves[c]));
        if (!ca || !cb) return false;
        for (int i = 0; i <= 32; ++i) {
            const float x = float(i) / 32;
            if (std::fabs(l.cmsEvalToneCurveFloat(ca, x) - l.cmsEvalToneCurveFloat(cb, x)) > 0.002f)
                return false;
        }
    }
    return true;
}

std::string Description(void* profile) {
    char text[256] = {};
    Lcms().cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    std::string name;
    for (const char* p = text; *p && name.size() < 120; ++p)
        if (*p >= 0x20 && *p < 0x7F) name += *p;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name.empty() ? "unnamed ICC profile" : name;
}

// A transform to sRGB, or none when the source is sRGB already (or unusable).
struct Conversion {
    std::vector<uint8_t> key;  // the profile's bytes, or a name for profiles made here
    void* transform = nullptr;
    std::string name;
    ~Conversion() {
        if (transform) Lcms().cmsDeleteTransform(transform);
    }
};

// A page of thumbnails or a folder of photos from one camera brings the same profile again and
// again: the last few transforms are kept. They are made without Little CMS's one-pixel cache, so
// that threads may share them.
class ConversionCache {
public:
    template <class Make>
    std::shared_ptr<const Conversion> Get(const std::vector<uint8_t>& key, Make make) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->key != key) continue;
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front();
        }
        auto made = std::make_shared<Conversion>();
        made->key = key;
        make(*made);
        entries_.push_front(made);
        if (entries_.size() > kEntries) entries_.pop_back();
        return made;
    }

private:
    static constexpr size_t kEntries = 4;
    std::mutex mutex_;
    std::list<std::shared_ptr<Conversion>> entries_;
};

ConversionCache& Cache() {
    static ConversionCache cache;
    return cache;
}

void MakeTransform(Conversion& c, Profile source) {
    const LcmsApi& l = Lcms();
    Profile srgb(l.cmsCreate_sRGBProfile());
    if (!source || !srgb || l.cmsGetColorSpace(source.get()) != cmsSigRgbData ||
        IsSrgb(source.get(), srgb.get()))
        return;
    c.transform = l.cmsCreateTransform(source.get(), TYPE_BGR_8, srgb.get(), TYPE_BGR_8, INTENT_PERCEPTUAL,
                                       cmsFLAGS_NOCACHE);
    if (c.transform) c.name = Description(source.get());
}

void Apply(Picture& picture, const Conversion& c) {
    if (!c.transform || !picture.IsValid()) return;
    const LcmsApi& l = Lcms();
    if (picture.Bpp() == 24) {
        // In place: every row is read before it is written, and the padding is left alone.
        l.cmsDoTransformLineStride(c.transform, picture.Bits(), picture.Bits(), picture.Width(),
                                   picture.Height(), picture.RowBytes(), picture.RowBytes(), 0, 0);
    } else {
        if (picture.IsGrayScale()) return;
        std::vector<uint8_t> bgr(size_t(picture.PaletteSize()) * 3);
        for (uint32_t i = 0; i < picture.PaletteSize(); ++i) {
            const Rgba e = picture.PaletteColor(i);
            bgr[3 * i] = e.b, bgr[3 * i + 1] = e.g, bgr[3 * i + 2] = e.r;
        }
        l.cmsDoTransformLineStride(c.transform, bgr.data(), bgr.data(), picture.PaletteSize(), 1, bgr.size(),
                                   bgr.size(), 0, 0);
        for (uint32_t i = 0; i < picture.PaletteSize(); ++i) {
            Rgba e = picture.PaletteColor(i);
            e.b = bgr[3 * i], e.g = bgr[3 * i + 1], e.r = bgr[3 * i + 2];
            picture.SetPaletteColor(i, e);
        }
    }
    picture.SetColourProfile(c.name);
}

}  // namespace

void ConvertProfileToSrgb(Picture& picture, std::span<const uint8_t> icc) {
    // The smallest profile, a header and a tag count, is 132 bytes.
    if (icc.size() < 132 || !picture.IsValid() || !Library()) return;
    const std::vector<uint8_t> key(icc.begin(), icc.end());
    Apply(picture, *Cache().Get(key, [&](Conversion& c) {
        MakeTransform(c, Profile(Lcms().cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()))));
    }));
}

void ConvertPrimariesToSrgb(Picture& picture, const double (&xy)[8], const char* name) {
    if (!picture.IsValid() || !Library()) return;
    for (double v : xy)
        if (!(v > 0 && v < 1)) return;  // also refuses NaN
    std::string text = "primaries";
    for (double v : xy) text += " " + std::to_string(v);
    const std::vector<uint8_t> key(text.begin(), text.end());
    Apply(picture, *Cache().Get(key, [&](Conversion& c) {
        const cmsCIExyY white{xy[6], xy[7], 1.0};
        const cmsCIExyYTRIPLE primaries{{xy[0], xy[1], 1.0}, {xy[2], xy[3], 1.0}, {xy[4], xy[5], 1.0}};
        MakeTransform(c, MakeRgbProfile(white, primaries));
        if (c.transform) c.name = name;
    }));
}

std::vector<uint8_t> JoinJpegIccMarkers(const std::vector<std::span<const uint8_t>>& app2Bodies) {
    // Each marker: "ICC_PROFILE\0", its sequence number (from 1) and the count, then its piece.
    static constexpr char kTag[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
    std::vector<std::span<const uint8_t>> pieces;
    size_t count = 0;
    for (std::span<const uint8_t> body : app2Bodies) {
        if (body.size() < 14 || std::memcmp(body.data(), kTag, sizeof kTag) != 0) continue;
        const size_t seq = body[12], total = body[13];
        if (total == 0 || seq == 0 || seq > total || (count != 0 && total != count)) return {};
        if (count == 0) {
            count = total;
            pieces.assign(count, {});
        }
        if (!pieces[seq - 1].empty()) return {};
        pieces[seq - 1] = body.subspan(14);
    }
    std::vector<uint8_t> icc;
    for (std::span<const uint8_t> piece : pieces) {
        if (piece.empty()) return {};
        icc.insert(icc.end(), piece.begin(), piece.end());
    }
    return icc;
}

}  // namespace vt
