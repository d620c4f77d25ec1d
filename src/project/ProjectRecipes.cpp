/*
 * Turns a slot's recipe into a "[Slot N]" section of settings text and back. Writing emits
 * key=value lines one by one; reading first splits the text into a key table per slot, then takes
 * typed values out through a reader whose failure flag sticks, so one bad value discards the whole
 * recipe. Source files are written as whatever the caller's place callback returns and found again
 * through its resolve callback, not by the recorded path. Both directions must agree on key names,
 * value order and limits; the writer does not check the limits itself. A separate, tolerant pass
 * lists the recorded sources.
 */
#include "project/ProjectRecipes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <system_error>
#include <type_traits>

#include "app/IniFile.h"
#include "base/Text.h"
#include "framing/Layouts.h"

namespace vt {

namespace {

// A section another version writes differently is not read as this one.
constexpr std::string_view kRecipeVersion = "1";

// Bytes a text value keeps as they are: letters, digits and the punctuation no settings reader
// gives a meaning to. Everything else, and bytes beyond ASCII, become %XX.
constexpr std::string_view kKeptPunctuation = " !$&()*+,-./:<>?@\\^_`{|}~";

// An original's path is only told, never used; a longer one is told cut.
constexpr size_t kMaxNotedPath = 4096;

// Text goes through this before it is written as a value, so that quotes, '%' and line breaks in
// it cannot change how the line is read. " a " becomes "%20a%20". A single blank is handled by the
// first replacement, after which the last character is '0' and the second does nothing.
std::string Escaped(std::string_view text) {
    std::string out = PercentEncode(text, kKeptPunctuation);
    // Readers trim blanks at either end of a value.
    if (!out.empty() && out.front() == ' ') out.replace(0, 1, "%20");
    if (!out.empty() && out.back() == ' ') out.replace(out.size() - 1, 1, "%20");
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text of an escaped value; nothing when an escape is broken or the text is longer than
// maxBytes.
std::optional<std::string> Unescaped(std::string_view value, size_t maxBytes) {
    // A byte takes at most three characters, so a longer value cannot fit and is refused before
    // any copying: with maxBytes 4, 13 characters hold at least 5 bytes.
    if (value.size() > 3 * maxBytes) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '%') {
            // Both digits must lie inside the value: in "%41" i + 2 is 2, below the size 3; "%4"
            // is refused.
            if (i + 2 >= value.size()) return std::nullopt;
            const int high = HexDigit(value[i + 1]), low = HexDigit(value[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = char(high * 16 + low);
            i += 2;
        }
        // Checked before appending, so a text of exactly maxBytes passes and one more byte refuses
        // it.
        if (out.size() == maxBytes) return std::nullopt;
        out += c;
    }
    return out;
}

// Uses std::to_chars, so the program's locale has no effect. A floating value gets the shortest
// form that reads back as the same value, and a uint8_t is written as digits, not as a character.
template <typename T>
std::string Number(T value) {
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::string Numbers(std::initializer_list<long long> values) {
    std::string out;
    for (const long long v : values) out += (out.empty() ? "" : ",") + Number(v);
    return out;
}

// The whole text as one number of type T: no blanks, no '+', no trailing characters; floating
// values finite. std::from_chars reads the C locale's way whatever the program's locale.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // For "12x" out is set to 12 although the result is false, so callers may use out only after
    // true. Overflow and a minus sign before an unsigned type are errors too.
    const std::from_chars_result r = std::from_chars(text.data(), end, out);
    if (r.ec != std::errc() || r.ptr != end) return false;
    // from_chars accepts "inf" and "nan" as floating values, so they are sorted out here.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// Changes ASCII letters only. Keys are lowered both when stored and when looked up, which makes
// them match in any case.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

// Both ends are allowed, the same closed range ReadRecipe gives to Integers.
bool Coordinate(long long v) { return v >= -kMaxRecipeCoordinate && v <= kMaxRecipeCoordinate; }

// "Slot" and a number, as a recipe section of any version or spelling names itself.
bool RecipeLikeName(std::string_view name) {
    // Wider than SlotOfSection on purpose of removal: "slot7", "SLOT 007" and "Slot 99" all match,
    // while "Slot" and "Slots" do not.
    if (name.size() < 5 || !EqualNoCase(name.substr(0, 4), "slot")) return false;
    const std::string_view number = Trim(name.substr(4));
    return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

// The slot of a section named exactly as RecipeSectionName names one.
bool SlotOfSection(std::string_view name, int& slot) {
    // Six or seven characters mean "slot " with one or two characters after it. "Slot 7" passes;
    // "Slot7" is no match.
    if (name.size() < 6 || name.size() > 7 || !EqualNoCase(name.substr(0, 5), "slot ")) return false;
    const std::string_view number = name.substr(5);
    // "Slot 07" is refused, so each slot has one spelling of its number; "Slot 0" is still
    // allowed.
    if (number.size() > 1 && number.front() == '0') return false;
    return ParseWhole(number, slot) && slot >= 0 && slot < kMaxSlots;
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    // Text after the bracket is ignored: "[ Slot 3 ] x" gives "Slot 3", and "[Slot 3" without its
    // bracket is no section. The result is a view into the caller's line.
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// Collects the lines of one section. It keeps only a view of the line ending, which must outlive
// it, and writes values as given, so free text has to be escaped by the caller.
class SectionWriter {
public:
    explicit SectionWriter(std::string_view eol) : eol_(eol) {}
    void Put(std::string_view key, std::string_view value) {
        out_ += key;
        out_ += '=';
        out_ += value;
        out_ += eol_;
    }
    void Source(const std::string& key, const SourceFile& file, const PlaceSource& place) {
        // An empty source writes no key at all, and KeyReader::Source takes the missing key as no
        // source. For a file that is there, place is called once per mention, even when several
        // layers use the same one.
        if (file.Empty()) return;
        Put(key, place(file));
        Put(key + ".Path", Escaped(file.path));
        Put(key + ".Size", Number(file.size));
        Put(key + ".Time", Number(file.modifiedNs));
    }
    std::string& text() { return out_; }

private:
    std::string_view eol_;
    std::string out_;
};

// Reads the keys of one section; the first key missing or malformed makes the whole read fail.
class KeyReader {
public:
    // Both arguments are kept as references and must outlive the reader.
    KeyReader(const RecipeKeys& keys, const ResolveEntry& resolve) : keys_(keys), resolve_(resolve) {}

    bool ok() const { return ok_; }

    // A missing key is no failure here, unlike in Value; optional keys are looked up this way.
    const std::string* Find(std::string_view name) const {
        const auto it = keys_.find(Lower(name));
        return it == keys_.end() ? nullptr : &it->second;
    }

    // The value, which must be there.
    std::string_view Value(std::string_view name) {
        const std::string* v = Find(name);
        if (!v) ok_ = false;
        return v ? std::string_view(*v) : std::string_view();
    }

    // Both bounds are included. After any failure, even of an earlier key, the result is 0, so
    // callers may go on and check ok() later.
    long long Integer(std::string_view name, long long low, long long high) {
        long long v = 0;
        if (!ParseWhole(Value(name), v) || v < low || v > high) Fail();
        return ok_ ? v : 0;
    }

    // The range of T becomes the bounds, so the cast loses nothing. T's range must fit in long
    // long: for uint64_t the upper bound would turn into -1.
    template <typename T>
    T Whole(std::string_view name) {
        return T(Integer(name, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }

    template <typename T>
    T Finite(std::string_view name) {
        T v{};
        if (!ParseWhole(Value(name), v)) Fail();
        return ok_ ? v : T{};
    }

    // A comma-separated list of exactly count numbers within [low, high]; zeros when it is not.
    std::vector<long long> Integers(std::string_view name, size_t count, long long low, long long high) {
        // Always count elements long, so callers can index the result without checking ok() first.
        std::vector<long long> out(count, 0);
        std::string_view rest = Value(name);
        for (size_t i = 0; ok_ && i < count; ++i) {
            const size_t comma = rest.find(',');
            const bool last = i + 1 == count;
            long long v = 0;
            // A comma must follow every number but the last. With count 2, "1" fails at the first
            // number for lack of a comma and "1,2,3" at the second for having one.
            if ((comma == std::string_view::npos) != last || !ParseWhole(rest.substr(0, comma), v) ||
                v < low || v > high)
                Fail();
            out[i] = v;
            if (!last && ok_) rest.remove_prefix(comma + 1);
        }
        if (!ok_) out.assign(count, 0);
        return out;
    }

    std::array<double, 3> Doubles(std::string_view name) {
        std::array<double, 3> out{};
        std::string_view rest = Value(name);
        // The same comma rule as in Integers; a list that breaks off midway comes back as zeros,
        // not half filled.
        for (size_t i = 0; ok_ && i < out.size(); ++i) {
            const size_t comma = rest.find(',');
            const bool last = i + 1 == out.size();
            if ((comma == std::string_view::npos) != last || !ParseWhole(rest.substr(0, comma), out[i]))
                Fail();
            if (!last && ok_) rest.remove_prefix(comma + 1);
        }
        return ok_ ? out : std::array<double, 3>{};
    }

    // An empty value is a valid empty text; a missing key, a broken escape or too many bytes fail
    // the read.
    std::string Text(std::string_view name, size_t maxBytes) {
        std::optional<std::string> text = Unescaped(Value(name), maxBytes);
        if (!text) Fail();
        return ok_ ? std::move(*text) : std::string();
    }

    // The source's copy among the project's entries; empty when the key names none.
    SourceFile Source(const std::string& name) {
        const std::string* state = Find(name);
        uint64_t entry = 0;
        // A source never makes the read fail: without its key, or with a word in place of an entry
        // number, it is just empty and the rest of the recipe stays usable.
        if (!ok_ || !state || !ParseWhole(*state, entry)) return {};
        std::optional<uint64_t> size;
        uint64_t recorded = 0;
        // The size is optional. When missing or malformed, the resolver gets no size rather than
        // 0.
        if (const std::string* v = Find(name + ".Size"); v && ParseWhole(*v, recorded)) size = recorded;
        return resolve_(entry, size);
    }

    // Nothing sets the flag back to true, so one check at the end covers all reads before it.
    void Fail() { ok_ = false; }

private:
    const RecipeKeys& keys_;
    const ResolveEntry& resolve_;
    bool ok_ = true;
};

// Fills a text layer from the keys RecipeSection writes for it. On failure t may be partly filled;
// ReadRecipe then drops the whole recipe.
void ReadText(KeyReader& r, const std::string& p, TextInfo& t) {
    t.text = r.Text(p + ".Text", TextInfo::kMaxText);
    t.font.faceName = r.Text(p + ".Face", TextInfo::kMaxFaceName);
    constexpr long long kI32Min = std::numeric_limits<int32_t>::min(),
                        kI32Max = std::numeric_limits<int32_t>::max();
    // Thirteen numbers in the order RecipeSection writes them: five 32-bit ones, then eight bytes.
    // Changing the order on one side only would put values into the wrong fields.
    const std::vector<long long> f = r.Integers(p + ".Font", 13, kI32Min, kI32Max);
    if (!r.ok()) return;
    // The list was checked against the 32-bit range only; without this, the cast below would turn
    // 256 into 0.
    for (size_t i = 5; i < f.size(); ++i)
        if (f[i] < 0 || f[i] > 255) r.Fail();
    LogFont& font = t.font;
    font.height = int32_t(f[0]);
    font.width = int32_t(f[1]);
    font.escapement = int32_t(f[2]);
    font.orientation = int32_t(f[3]);
    font.weight = int32_t(f[4]);
    font.italic = uint8_t(f[5]);
    font.underline = uint8_t(f[6]);
    font.strikeOut = uint8_t(f[7]);
    font.charSet = uint8_t(f[8]);
    font.outPrecision = uint8_t(f[9]);
    font.clipPrecision = uint8_t(f[10]);
    font.quality = uint8_t(f[11]);
    font.pitchAndFamily = uint8_t(f[12]);
    t.fcolor = r.Whole<uint32_t>(p + ".Colour");
    t.align = r.Whole<int32_t>(p + ".Align");
    t.smooth = r.Whole<uint8_t>(p + ".Smooth");
    t.opaque = r.Whole<uint8_t>(p + ".Opaque");
    t.bcolor = r.Whole<uint32_t>(p + ".BoxColour");
    t.transparency = r.Finite<float>(p + ".Transparency");
    t.outline = r.Whole<uint8_t>(p + ".Outline");
    t.roundRadius = r.Whole<uint8_t>(p + ".RoundRadius");
}

// Steps and layers count from 1 in the file and from 0 in the code: LayerKey(0, 1) is
// "Step1.Layer2". Writer, reader and source notes all build their keys here.
std::string StepKey(size_t step) { return "Step" + std::to_string(step + 1); }
std::string LayerKey(size_t step, size_t layer) {
    return StepKey(step) + ".Layer" + std::to_string(layer + 1);
}

}  // namespace

std::string RecipeSectionName(int slot) { return "Slot " + std::to_string(slot); }

// Copies the settings line by line with their own line endings, leaving out each recipe section up
// to the next section header. In "[A]", "x=1", "[Slot 2]", "Recipe=1", "[B]" the third and fourth
// lines go.
std::string WithoutRecipeSections(std::string_view settings) {
    std::string out;
    out.reserve(settings.size());
    bool dropping = false;
    for (size_t pos = 0; pos < settings.size();) {
        const IniLine l = IniLineAt(settings, pos);
        pos = l.next;
        // Only a header changes the state; other lines share the fate of the section they stand
        // in, and lines before the first header are kept.
        if (auto name = SectionOf(settings.substr(l.begin, l.end - l.begin)))
            dropping = RecipeLikeName(*name);
        if (!dropping) out.append(settings.substr(l.begin, l.next - l.begin));
    }
    return out;
}

// Tests the limits ReadRecipe enforces. A recipe written in spite of a false result would be
// refused whole when read, so a limit changed here or there must change in both places.
bool RecipeFitsProject(const SlotRecipe& r) {
    const ScreenRect& rect = r.photoRect;
    if (!Coordinate(rect.left) || !Coordinate(rect.top) || !Coordinate(rect.right) ||
        !Coordinate(rect.bottom))
        return false;
    if (r.opacity < 0 || r.opacity > 255 || r.steps.size() > kMaxRecipeSteps) return false;
    for (const RecipeStep& step : r.steps) {
        if (step.effect.size() > kMaxRecipeEffectName || step.layers.size() > kMaxRecipeStepLayers)
            return false;
        // An infinite value or NaN would be written as a word that ParseWhole refuses.
        for (const double v : step.values)
            if (!std::isfinite(v)) return false;
        for (const RecipeLayer& layer : step.layers) {
            if (!Coordinate(layer.x) || !Coordinate(layer.y)) return false;
            // A sticker layer's textInfo is not written, so its contents do not matter.
            if (!layer.text) continue;
            const TextInfo& t = layer.textInfo;
            if (t.text.size() > TextInfo::kMaxText || t.font.faceName.size() > TextInfo::kMaxFaceName ||
                !std::isfinite(t.transparency))
                return false;
        }
    }
    return true;
}

// Expects a recipe that passed RecipeFitsProject. Calls place in file order: photo, frame, then
// the stickers step by step.
std::string RecipeSection(int slot, const SlotRecipe& r, const PlaceSource& place, std::string_view eol) {
    SectionWriter w(eol);
    w.text() = "[" + RecipeSectionName(slot) + "]" + std::string(eol);
    w.Put("Recipe", kRecipeVersion);
    w.Source("Photo", r.photo, place);
    const ScreenRect& rect = r.photoRect;
    w.Put("PhotoRect", Numbers({rect.left, rect.top, rect.right, rect.bottom}));
    w.Source("Frame", r.frame, place);
    w.Put("FrameLaid", r.frameLaid ? "1" : "0");
    w.Put("Opacity", Number(r.opacity));
    w.Put("Background", Numbers({r.background.r, r.background.g, r.background.b, r.background.a}));
    // The reader takes the number of steps, and of layers in each, from these counts and looks for
    // exactly that many numbered keys.
    w.Put("Steps", Number(r.steps.size()));
    for (size_t k = 0; k < r.steps.size(); ++k) {
        const RecipeStep& step = r.steps[k];
        const std::string s = StepKey(k);
        w.Put(s + ".Effect", Escaped(step.effect));
        w.Put(s + ".Values",
              Number(step.values[0]) + "," + Number(step.values[1]) + "," + Number(step.values[2]));
        w.Put(s + ".Layers", Number(step.layers.size()));
        for (size_t i = 0; i < step.layers.size(); ++i) {
            const RecipeLayer& layer = step.layers[i];
            const std::string p = LayerKey(k, i);
            w.Put(p, layer.text ? "text" : "sticker");
            w.Put(p + ".At", Numbers({layer.x, layer.y}));
            w.Put(p + ".Place", Number(layer.place));
            if (!layer.text) {
                w.Source(p + ".Sticker", layer.sticker, place);
                continue;
            }
            const TextInfo& t = layer.textInfo;
            const LogFont& f = t.font;
            w.Put(p + ".Text", Escaped(t.text));
            w.Put(p + ".Face", Escaped(f.faceName));
            w.Put(p + ".Font", Numbers({f.height, f.width, f.escapement, f.orientation, f.weight, f.italic,
                                        f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision,
                                        f.quality, f.pitchAndFamily}));
            w.Put(p + ".Colour", Number(t.fcolor));
            w.Put(p + ".Align", Number(t.align));
            w.Put(p + ".Smooth", Number(t.smooth));
            w.Put(p + ".Opaque", Number(t.opaque));
            w.Put(p + ".BoxColour", Number(t.bcolor));
            w.Put(p + ".Transparency", Number(t.transparency));
            w.Put(p + ".Outline", Number(t.outline));
            w.Put(p + ".RoundRadius", Number(t.roundRadius));
        }
    }
    return std::move(w.text());
}

// Keeps the keys of slot sections only. Names and values are copied, so the text need not outlive
// the object.
RecipeSections::RecipeSections(std::string_view text) {
    RecipeKeys* current = nullptr;
    for (size_t pos = 0; pos < text.size();) {
        const IniLine l = IniLineAt(text, pos);
        pos = l.next;
        const std::string_view line = Trim(text.substr(l.begin, l.end - l.begin));
        if (auto name = SectionOf(line)) {
            // Cleared at every header, so keys of other sections, and of a second section for the
            // same slot, are passed over.
            current = nullptr;
            int slot = 0;
            if (SlotOfSection(*name, slot)) {
                auto [it, fresh] = slots_.try_emplace(slot);
                if (fresh) current = &it->second;
            }
            continue;
        }
        if (!current || line.empty() || line.front() == ';' || line.front() == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view value = Trim(line.substr(eq + 1));
        // Takes off one matching pair of quotes, as in "text" with quotes around it. A quote
        // belonging to the value itself was written as %XX and is not touched.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The first of several equal keys wins, whatever their case.
        current->try_emplace(Lower(Trim(line.substr(0, eq))), value);
    }
}

// Null when the text had no section for the slot. The pointer leads into this object and is valid
// only as long as it is.
const RecipeKeys* RecipeSections::Slot(int slot) const {
    const auto it = slots_.find(slot);
    return it == slots_.end() ? nullptr : &it->second;
}

// Reads the keys in the order they are written and gives a recipe only when every required value
// was good. The resolver may already have been called for the photo or a sticker when a later
// value makes the read fail.
std::optional<SlotRecipe> ReadRecipe(const RecipeKeys& keys, const ResolveEntry& resolve) {
    KeyReader r(keys, resolve);
    if (r.Value("Recipe") != kRecipeVersion) return std::nullopt;
    SlotRecipe recipe;
    recipe.photo = r.Source("Photo");
    const std::vector<long long> rect =
        r.Integers("PhotoRect", 4, -kMaxRecipeCoordinate, kMaxRecipeCoordinate);
    recipe.photoRect = {int(rect[0]), int(rect[1]), int(rect[2]), int(rect[3])};
    recipe.frame = r.Source("Frame");
    recipe.frameLaid = r.Integer("FrameLaid", 0, 1) != 0;
    recipe.opacity = int(r.Integer("Opacity", 0, 255));
    const std::vector<long long> bg = r.Integers("Background", 4, 0, 255);
    recipe.background = Rgba{uint8_t(bg[2]), uint8_t(bg[1]), uint8_t(bg[0]), uint8_t(bg[3])};
    // 0 after an earlier failure, and never above the limit, so a huge count cannot drive the
    // loop.
    const size_t steps = size_t(r.Integer("Steps", 0, kMaxRecipeSteps));
    for (size_t k = 0; r.ok() && k < steps; ++k) {
        RecipeStep step;
        const std::string s = StepKey(k);
        step.effect = r.Text(s + ".Effect", kMaxRecipeEffectName);
        step.values = r.Doubles(s + ".Values");
        const size_t layers = size_t(r.Integer(s + ".Layers", 0, kMaxRecipeStepLayers));
        for (size_t i = 0; r.ok() && i < layers; ++i) {
            RecipeLayer layer;
            const std::string p = LayerKey(k, i);
            const std::string_view kind = r.Value(p);
            // A missing or unknown kind fails the read; the layer is still finished with zeros and
            // empty text, and both loops then stop.
            if (kind != "text" && kind != "sticker") r.Fail();
            layer.text = kind == "text";
            const std::vector<long long> at =
                r.Integers(p + ".At", 2, -kMaxRecipeCoordinate, kMaxRecipeCoordinate);
            layer.x = int(at[0]);
            layer.y = int(at[1]);
            layer.place = r.Whole<int32_t>(p + ".Place");
            if (layer.text)
                ReadText(r, p, layer.textInfo);
            else
                layer.sticker = r.Source(p + ".Sticker");
            step.layers.push_back(std::move(layer));
        }
        recipe.steps.push_back(std::move(step));
    }
    // The one place where failures of all the reads above come out; a partly filled recipe is not
    // returned.
    if (!r.ok()) return std::nullopt;
    return recipe;
}

// Lists the photo, frame and stickers each section records, without resolving them. It checks
// neither the version nor the other values, so a section ReadRecipe refuses can still give notes.
std::vector<RecipeSourceNote> RecipeSourceNotes(const RecipeSections& sections) {
    std::vector<RecipeSourceNote> notes;
    // KeyReader needs a resolver, but only Find is used here, so this one is not called. It must
    // live as long as the readers.
    const ResolveEntry none = [](uint64_t, std::optional<uint64_t>) { return SourceFile{}; };
    for (const auto& [slotNumber, keys] : sections.all()) {
        const KeyReader r(keys, none);
        const int slot = slotNumber;  // clang 14 lets no lambda capture a structured binding
        auto note = [&](const std::string& key, std::string role) {
            const std::string* state = r.Find(key);
            // Text layers have no sticker key and end here, so the loop below need not ask for a
            // layer's kind.
            if (!state) return;
            RecipeSourceNote n;
            n.slot = slot;
            n.role = std::move(role);
            uint64_t number = 0;
            // A whole number is the entry of the packed copy; anything else is kept word for word
            // as the state.
            if (ParseWhole(*state, number))
                n.entry = number;
            else
                n.state = *state;
            if (const std::string* path = r.Find(key + ".Path"))
                n.path = Unescaped(*path, kMaxNotedPath).value_or(std::string(CutUtf8(*path, kMaxNotedPath)));
            uint64_t size = 0;
            if (const std::string* v = r.Find(key + ".Size"); v && ParseWhole(*v, size)) n.size = size;
            notes.push_back(std::move(n));
        };
        note("Photo", "photo");
        note("Frame", "frame");
        size_t steps = 0, layers = 0;
        const std::string* count = r.Find("Steps");
        // Without a usable step count the slot's photo and frame notes still stand; only its
        // stickers are skipped.
        if (!count || !ParseWhole(*count, steps)) continue;
        // The count comes straight from the file, so it is capped here; one far above the limit
        // costs no more than the limit itself.
        for (size_t k = 0; k < std::min(steps, kMaxRecipeSteps); ++k) {
            count = r.Find(StepKey(k) + ".Layers");
            // One step with a bad layer count is passed over; the steps after it are still looked
            // at.
            if (!count || !ParseWhole(*count, layers)) continue;
            for (size_t i = 0; i < std::min(layers, kMaxRecipeStepLayers); ++i)
                note(LayerKey(k, i) + ".Sticker",
                     "sticker (step " + std::to_string(k + 1) + ", layer " + std::to_string(i + 1) + ")");
        }
    }
    return notes;
}

}  // namespace vt
