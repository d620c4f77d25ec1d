#include "editor/TextFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/SharedLibrary.h"

#if defined(__SANITIZE_ADDRESS__)
#define VT_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_LEAK_CHECKER 1
#endif
#endif
#ifdef VT_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace vt {

// A font file resolved for one face name and style, with the synthetic bold and slant fontconfig
// asks for when the family has no such style.
struct ResolvedFont {
    FT_Face face = nullptr;
    bool embolden = false;
    bool hasMatrix = false;
    FT_Matrix matrix{};
};

namespace {

// fontconfig and FreeType are opened with the first text to be set (see base/SharedLibrary.h).
// clang-format off
#define VT_FONTCONFIG_FUNCTIONS(X) \
    X(FcCharSetAddChar) X(FcCharSetCreate) X(FcCharSetDestroy) X(FcConfigSubstitute) \
    X(FcDefaultSubstitute) X(FcFontMatch) X(FcInit) X(FcPatternAddBool) X(FcPatternAddCharSet) \
    X(FcPatternAddInteger) X(FcPatternAddString) X(FcPatternCreate) X(FcPatternDestroy) \
    X(FcPatternGetBool) X(FcPatternGetInteger) X(FcPatternGetMatrix) X(FcPatternGetString) \
    X(FcWeightFromOpenType)
// clang-format on
VT_LIBRARY_API(Fontconfig, VT_FONTCONFIG_SONAME, VT_FONTCONFIG_FUNCTIONS)

// clang-format off
#define VT_FREETYPE_FUNCTIONS(X) \
    X(FT_Done_Face) X(FT_Get_Char_Index) X(FT_Get_Sfnt_Table) X(FT_GlyphSlot_Embolden) \
    X(FT_Init_FreeType) X(FT_Load_Glyph) X(FT_New_Face) X(FT_Render_Glyph) X(FT_Set_Pixel_Sizes) \
    X(FT_Set_Transform)
// clang-format on
VT_LIBRARY_API(FreeType, VT_FREETYPE_SONAME, VT_FREETYPE_FUNCTIONS)

}  // namespace

bool LoadFontConfiguration() {
    std::string error;
    if (!LoadFontconfig(error)) return false;
#ifdef VT_LEAK_CHECKER
    // fontconfig's configuration is kept for the whole process (only FcFini, never called, releases
    // it), but the leak checker cannot see all of it as still held.
    __lsan::ScopedDisabler keptForTheProcess;
#endif
    // Only whether fontconfig could be opened is reported: a configuration that fails to load shows
    // later as fonts not found.
    Fontconfig().FcInit();
    return true;
}

namespace {

// A rendered glyph: its coverage bitmap placed relative to the pen position on the baseline.
struct GlyphImage {
    int left = 0, top = 0;  // bitmap's left edge right of the pen, its top row above the baseline
    int width = 0, rows = 0;
    std::vector<uint8_t> bits;  // rows × width
};

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kDefaultEm = 16;  // a height of 0 asks for the default size
constexpr int kMaxEm = 4000;    // larger would only make huge glyph bitmaps
constexpr size_t kGlyphCacheBytes = size_t(32) << 20;
constexpr size_t kAdvanceCacheEntries = 1 << 16;
constexpr size_t kMissingEntries = 1 << 16;  // characters no font has, remembered

// One code point from s at i; i moves past it. Anything that is not well-formed UTF-8 gives
// U+FFFD and moves one byte on.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    size_t length = 0;
    char32_t cp = 0, minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    }
    if (length == 0 || i + length > s.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = cp << 6 | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

struct GlyphKey {
    const ResolvedFont* font;
    FT_UInt index;
    int xPx, yPx;
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        size_t h = std::hash<const void*>()(k.font);
        h = h * 1000003u ^ k.index;
        h = h * 1000003u ^ size_t(k.xPx);
        return h * 1000003u ^ size_t(k.yPx);
    }
};

// The process's fonts: FreeType's library, the open faces, the name lookups and the rendered
// glyphs. FreeType faces may not be used by two threads at once, so every use holds the mutex.
class FontStore {
public:
    static FontStore& Get() {
        // Never destroyed: a text drawn while the program exits must still find its fonts.
        static FontStore* store = new FontStore;
        return *store;
    }

    std::mutex mutex;

    bool Usable() const { return library_ != nullptr; }

    const ResolvedFont* Resolve(const std::string& family, int weight, int slant, const char* lang) {
        auto key = std::make_tuple(family, weight, slant, std::string(lang));
        auto found = resolved_.find(key);
        if (found != resolved_.end()) return found->second.get();
        std::unique_ptr<ResolvedFont> font = Match(family, weight, slant, lang, 0);
        // A face that cannot be opened falls back to the default sans font of the same style.
        if (!font && !family.empty()) font = Match("", weight, slant, lang, 0);
        return (resolved_[key] = std::move(font)).get();
    }

    // A font that has cp when the chosen one lacks it (another script, symbols), or null.
    const ResolvedFont* FallbackFor(char32_t cp, int weight, int slant) {
        auto key = std::make_tuple(weight, slant);
        for (const auto& font : fallbacks_[key])
            if (FreeType().FT_Get_Char_Index(font->face, cp) != 0) return font.get();
        auto& missing = missing_[key];
        if (missing.count(cp) != 0) return nullptr;  // asked before: no font has it
        std::unique_ptr<ResolvedFont> font = Match("", weight, slant, "", cp);
        if (!font || FreeType().FT_Get_Char_Index(font->face, cp) == 0) {
            if (missing.size() >= kMissingEntries) missing.clear();
            missing.insert(cp);
            return nullptr;
        }
        fallbacks_[key].push_back(std::move(font));
        return fallbacks_[key].back().get();
    }

    // The glyph's advance in whole pixels, or -1 when it cannot be loaded.
    int Advance(const ResolvedFont* font, FT_UInt index, int xPx, int yPx) {
        const GlyphKey key{font, index, xPx, yPx};
        auto found = advances_.find(key);
        if (found != advances_.end()) return found->second;
        const int advance = Load(font, index, xPx, yPx) ? int((font->face->glyph->advance.x + 32) >> 6) : -1;
        if (advances_.size() > kAdvanceCacheEntries) advances_.clear();
        advances_.emplace(key, advance);
        return advance;
    }

    // The glyph's coverage, rendered once and kept while the cache has room; null on failure.
    const GlyphImage* Glyph(const ResolvedFont* font, FT_UInt index, int xPx, int yPx) {
        const GlyphKey key{font, index, xPx, yPx};
        auto found = glyphs_.find(key);
        if (found != glyphs_.end()) return &found->second;
        if (!Load(font, index, xPx, yPx)) return nullptr;
        FT_GlyphSlot slot = font->face->glyph;
        if (FreeType().FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
        GlyphImage image;
        const FT_Bitmap& bitmap = slot->bitmap;
        image.left = slot->bitmap_left;
        image.top = slot->bitmap_top;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr) {
            image.width = int(bitmap.width);
            image.rows = int(bitmap.rows);
            image.bits.resize(size_t(image.width) * size_t(image.rows));
            const int stride = std::abs(bitmap.pitch);
            for (int r = 0; r < image.rows; ++r) {
                const int from = bitmap.pitch >= 0 ? r : image.rows - 1 - r;
                std::copy_n(bitmap.buffer + size_t(from) * size_t(stride), size_t(image.width),
                            image.bits.begin() + ptrdiff_t(size_t(r) * size_t(image.width)));
            }
        }
        // Emptied when full; a glyph is used at once, so none is held across a clearing.
        if (cachedBytes_ + image.bits.size() > kGlyphCacheBytes) {
            glyphs_.clear();
            cachedBytes_ = 0;
        }
        cachedBytes_ += image.bits.size() + sizeof(GlyphImage);
        return &glyphs_.emplace(key, std::move(image)).first->second;
    }

private:
    FontStore() {
        // Without either library no font can be found or drawn: the store stays unusable.
        std::string error;
        if (!LoadFreeType(error) || !LoadFontConfiguration()) return;
        if (FreeType().FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }

    // The glyph's outline loaded into the face's slot at the size, with synthetic bold and slant.
    bool Load(const ResolvedFont* font, FT_UInt index, int xPx, int yPx) {
        FT_Face face = font->face;
        if (face->size->metrics.x_ppem != xPx || face->size->metrics.y_ppem != yPx)
            if (FreeType().FT_Set_Pixel_Sizes(face, FT_UInt(xPx), FT_UInt(yPx)) != 0) return false;
        FT_Matrix matrix = font->matrix;
        FreeType().FT_Set_Transform(face, font->hasMatrix ? &matrix : nullptr, nullptr);
        if (FreeType().FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
        if (font->embolden) FreeType().FT_GlyphSlot_Embolden(face->glyph);
        return true;
    }

    FT_Face OpenFace(const std::string& file, int index) {
        auto key = std::make_pair(file, index);
        auto found = faces_.find(key);
        if (found != faces_.end()) return found->second;
        FT_Face face = nullptr;
        if (FreeType().FT_New_Face(library_, file.c_str(), index, &face) != 0) face = nullptr;
        if (face != nullptr && (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)) {
            FreeType().FT_Done_Face(face);
            face = nullptr;
        }
        return faces_[key] = face;
    }

    // The best scalable font for the family (the default sans font when family is empty), or,
    // with cp given, one that has that character.
    std::unique_ptr<ResolvedFont> Match(const std::string& family, int weight, int slant, const char* lang,
                                        char32_t cp) {
        FcPattern* pattern = Fontconfig().FcPatternCreate();
        if (pattern == nullptr) return nullptr;
        if (!family.empty())
            Fontconfig().FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family.c_str());
        // After the face asked for, so that an unknown face gets the default sans font.
        Fontconfig().FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)"sans-serif");
        Fontconfig().FcPatternAddInteger(pattern, FC_WEIGHT, weight);
        Fontconfig().FcPatternAddInteger(pattern, FC_SLANT, slant);
        Fontconfig().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        if (*lang != '\0') Fontconfig().FcPatternAddString(pattern, FC_LANG, (const FcChar8*)lang);
        if (cp != 0) {
            FcCharSet* chars = Fontconfig().FcCharSetCreate();
            Fontconfig().FcCharSetAddChar(chars, FcChar32(cp));
            Fontconfig().FcPatternAddCharSet(pattern, FC_CHARSET, chars);
            Fontconfig().FcCharSetDestroy(chars);
        }
        Fontconfig().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        Fontconfig().FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = Fontconfig().FcFontMatch(nullptr, pattern, &result);
        Fontconfig().FcPatternDestroy(pattern);
        if (match == nullptr) return nullptr;
        std::unique_ptr<ResolvedFont> font;
        FcChar8* file = nullptr;
        int index = 0;
        if (Fontconfig().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            Fontconfig().FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_Face face = OpenFace(reinterpret_cast<const char*>(file), index)) {
                font = std::make_unique<ResolvedFont>();
                font->face = face;
                FcBool embolden = FcFalse;
                if (Fontconfig().FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
                    font->embolden = embolden == FcTrue;
                FcMatrix* m = nullptr;
                if (Fontconfig().FcPatternGetMatrix(match, FC_MATRIX, 0, &m) == FcResultMatch &&
                    m != nullptr && (m->xx != 1 || m->xy != 0 || m->yx != 0 || m->yy != 1)) {
                    font->hasMatrix = true;
                    font->matrix = {FT_Fixed(m->xx * 65536), FT_Fixed(m->xy * 65536), FT_Fixed(m->yx * 65536),
                                    FT_Fixed(m->yy * 65536)};
                }
            }
        }
        Fontconfig().FcPatternDestroy(match);
        return font;
    }

    FT_Library library_ = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
    std::map<std::tuple<std::string, int, int, std::string>, std::unique_ptr<ResolvedFont>> resolved_;
    std::map<std::tuple<int, int>, std::vector<std::unique_ptr<ResolvedFont>>> fallbacks_;
    std::map<std::tuple<int, int>, std::unordered_set<char32_t>> missing_;
    std::unordered_map<GlyphKey, int, GlyphKeyHash> advances_;
    std::unordered_map<GlyphKey, GlyphImage, GlyphKeyHash> glyphs_;
    size_t cachedBytes_ = 0;
};

int Scaled(double fontUnits, double em, double unitsPerEm) {
    return int(std::lround(fontUnits * em / unitsPerEm));
}

}  // namespace

std::vector<std::u32string> SplitTextLines(std::string_view utf8) {
    std::vector<std::u32string> lines(1);
    size_t i = 0;
    while (i < utf8.size()) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            lines.emplace_back();
            i += 2;
            continue;
        }
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp == '\n') {
            lines.emplace_back();
        } else if (cp == '\t') {
            lines.back().push_back(U' ');  // no tab stops in a caption on a photo
        } else if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) {
            lines.back().push_back(cp);
        }
    }
    return lines;
}

const char* LanguageOfCharSet(uint8_t charSet) {
    switch (charSet) {
        case 0:
            return "en";  // Western
        case 128:
            return "ja";  // Shift JIS
        case 129:         // Hangul
        case 130:
            return "ko";  // Johab
        case 134:
            return "zh-cn";  // GB 2312
        case 136:
            return "zh-tw";  // Big5
        case 161:
            return "el";  // Greek
        case 162:
            return "tr";  // Turkish
        case 163:
            return "vi";  // Vietnamese
        case 177:
            return "he";  // Hebrew
        case 178:
            return "ar";  // Arabic
        case 186:
            return "lt";  // Baltic
        case 204:
            return "ru";  // Cyrillic
        case 222:
            return "th";  // Thai
        case 238:
            return "pl";  // Central European
        default:
            return "";  // default, symbol, OEM, Mac: no writing system of their own
    }
}

bool TextSetting::Set(const LogFont& font, const std::vector<std::u32string>& lines) {
    lines_.clear();
    strokes_.clear();
    FontStore& store = FontStore::Get();
    std::lock_guard lock(store.mutex);
    if (!store.Usable()) return false;
    const int weight =
        font.weight <= 0 ? FC_WEIGHT_REGULAR : Fontconfig().FcWeightFromOpenType(std::min(font.weight, 1000));
    const int slant = font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    const ResolvedFont* chosen = store.Resolve(font.faceName, weight, slant, LanguageOfCharSet(font.charSet));
    if (chosen == nullptr) return false;

    // Line height is the font's Windows cell (OS/2 win ascent + descent), as the record means it.
    FT_Face face = chosen->face;
    const double upem = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FreeType().FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double ascent = face->ascender, descent = -face->descender;
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        ascent = os2->usWinAscent, descent = os2->usWinDescent;
    if (ascent + descent <= 0) ascent = upem * 0.8, descent = upem * 0.2;
    double em = kDefaultEm;
    if (font.height < 0) em = -double(font.height);
    if (font.height > 0) em = font.height * upem / (ascent + descent);
    em = std::clamp(em, 1.0, double(kMaxEm));
    const int yPx = std::clamp(int(std::lround(em)), 1, kMaxEm);
    int xPx = yPx;
    if (font.width > 0 && os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
        xPx = std::clamp(int(std::lround(font.width * upem / os2->xAvgCharWidth)), 1, kMaxEm);
    xPixels_ = xPx, yPixels_ = yPx;
    ascent_ = Scaled(ascent, em, upem);
    lineHeight_ = font.height > 0 && em < kMaxEm ? font.height : ascent_ + Scaled(descent, em, upem);
    lineHeight_ = std::max(lineHeight_, 1);

    if (font.underline) {
        const int thickness = std::max(1, Scaled(face->underline_thickness, em, upem));
        strokes_.push_back({Scaled(-face->underline_position, em, upem) - thickness / 2, thickness});
    }
    if (font.strikeOut) {
        Stroke s{-int(std::lround(em * 0.3)), std::max(1, Scaled(face->underline_thickness, em, upem))};
        if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0)
            s = {-Scaled(os2->yStrikeoutPosition, em, upem),
                 std::max(1, Scaled(os2->yStrikeoutSize, em, upem))};
        strokes_.push_back(s);
    }

    lines_.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines_[i];
        line.glyphs.reserve(lines[i].size());
        int pen = 0;
        for (char32_t cp : lines[i]) {
            const ResolvedFont* use = chosen;
            FT_UInt index = FreeType().FT_Get_Char_Index(face, cp);
            if (index == 0) {
                if (const ResolvedFont* other = store.FallbackFor(cp, weight, slant)) {
                    use = other;
                    index = FreeType().FT_Get_Char_Index(other->face, cp);
                }
            }
            const int advance = store.Advance(use, index, xPx, yPx);
            if (advance < 0) continue;
            line.glyphs.push_back({pen, use, index});
            pen += advance;
        }
        line.width = pen;
    }
    return true;
}

int TextSetting::Width() const {
    int w = 0;
    for (const Line& line : lines_) w = std::max(w, line.width);
    return w;
}

void TextSetting::Render(uint8_t* plane, int width, int height, int originX, int originY,
                         const std::vector<int>& lefts, int top) const {
    FontStore& store = FontStore::Get();
    std::lock_guard lock(store.mutex);
    // A glyph reaches at most about an em beyond its line and its advance (slant, overhangs).
    const int reach = 2 * std::max(xPixels_, yPixels_);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int lineTop = top + int(i) * lineHeight_ - originY;
        if (lineTop - reach >= height || lineTop + lineHeight_ + reach <= 0) continue;
        const int baseline = lineTop + ascent_;
        const int left = lefts[i] - originX;
        for (const PlacedGlyph& placed : lines_[i].glyphs) {
            const int pen = left + placed.x;
            if (pen - reach >= width || pen + reach <= 0) continue;
            const GlyphImage* g = store.Glyph(placed.font, placed.index, xPixels_, yPixels_);
            if (g == nullptr) continue;
            const int gx = pen + g->left, gy = baseline - g->top;
            const int c0 = std::max(0, -gx), c1 = std::min(g->width, width - gx);
            const int r0 = std::max(0, -gy), r1 = std::min(g->rows, height - gy);
            for (int r = r0; r < r1; ++r) {
                const uint8_t* src = g->bits.data() + size_t(r) * size_t(g->width);
                uint8_t* dst = plane + size_t(gy + r) * size_t(width) + gx;
                for (int c = c0; c < c1; ++c) dst[c] = std::max(dst[c], src[c]);
            }
        }
        for (const Stroke& s : strokes_) {
            const int c0 = std::max(0, left), c1 = std::min(width, left + lines_[i].width);
            const int r0 = std::max(0, baseline + s.offset);
            const int r1 = std::min(height, baseline + s.offset + s.thickness);
            for (int r = r0; r < r1 && c1 > c0; ++r)
                std::fill(plane + size_t(r) * size_t(width) + c0, plane + size_t(r) * size_t(width) + c1,
                          255);
        }
    }
}

}  // namespace vt
