#include "render/Render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

#include "app/FileUtil.h"
#include "editor/EffectCatalogue.h"
#include "editor/Effects.h"
#include "editor/FunnyFace.h"
#include "editor/TextDraw.h"
#include "framing/FramingEngine.h"
#include "framing/Layouts.h"
#include "imaging/Compose.h"
#include "imaging/Resize.h"

namespace vt {

namespace {

int Scaled(int v, double k) { return int(std::lround(v * k)); }

std::string Named(const SourceFile& file) {
    return "\"" + GetPathPart(file.path, PathPart::NameAndExtension) + "\"";
}

// Why a file a recipe names cannot be used, or empty when it can.
std::string Unusable(const SourceFile& file, const char* what) {
    if (file.Empty()) return std::string("its ") + what + " has no file";
    if (StillSame(file)) return {};
    return std::string("its ") + what + " " + Named(file) +
           (FileExists(file.path) ? " has changed since" : " is gone");
}

// The frame at the framed picture's size, brought there as the framing step brings a frame of
// another size (ResizeFrame), so at k = 1 it is the frame the slot was made with.
bool ReadFrame(const SourceFile& file, uint32_t width, uint32_t height, Picture& frame, std::string& why) {
    Picture read;
    if (!read.Load(file.path, PictureTypeFromExtension(file.path))) {
        why = ReadFailure(read);
        return false;
    }
    if (!ResizeFrame(read, frame, width, height)) {
        why = frame.LastError();
        return false;
    }
    return true;
}

// The frames of one assembly: each file read once at each size, by the first slot that lays it, for
// all the slots that lay it.
class FrameCache {
public:
    bool Read(const SourceFile& file, uint32_t width, uint32_t height, Picture& frame, std::string& why) {
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard lock(mutex_);
            std::shared_ptr<Entry>& kept = entries_[{file.path, file.size, file.modifiedNs, width, height}];
            if (!kept) kept = std::make_shared<Entry>();
            entry = kept;
        }
        std::call_once(entry->once,
                       [&] { entry->ok = ReadFrame(file, width, height, entry->picture, entry->why); });
        if (!entry->ok) {
            why = entry->why;
            return false;
        }
        frame = entry->picture;  // each slot its own copy: composing takes it to change
        return true;
    }

private:
    struct Entry {
        std::once_flag once;
        bool ok = false;
        Picture picture;
        std::string why;
    };
    std::mutex mutex_;
    std::map<std::tuple<std::string, uint64_t, int64_t, uint32_t, uint32_t>, std::shared_ptr<Entry>> entries_;
};

bool LayLayers(Picture& picture, const std::vector<RecipeLayer>& layers, double k, std::string& why) {
    for (const RecipeLayer& layer : layers) {
        if (layer.text) {
            TextInfo info = layer.textInfo;
            info.font.height = Scaled(info.font.height, k);
            info.font.width = Scaled(info.font.width, k);
            // y names the box's bottom row: k times larger, that row is k rows, the box ends on the last.
            DrawText(picture, info, Scaled(layer.x, k), Scaled(layer.y + 1, k) - 1);
            continue;
        }
        if (std::string bad = Unusable(layer.sticker, "sticker"); !bad.empty()) {
            why = bad;
            return false;
        }
        Picture sticker;
        if (!LoadSticker(layer.sticker.path, k, sticker, &why)) return false;
        MixLayerData placed;
        placed.nPlace = Align(layer.place);
        placed.x = Scaled(layer.x, k);
        placed.y = Scaled(layer.y, k);
        PlaceSticker(picture, sticker, placed);
    }
    return true;
}

// RenderRecipe, the frame read through frames where given.
// *enlarged is how many times the photo's own pixels were enlarged to fill their place.
bool Replay(const SlotRecipe& recipe, double k, Picture& out, std::string* why, FrameCache* frames,
            double* enlarged = nullptr) {
    std::string reason;
    const auto fail = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    if (!(k > 0) || k > 256) return fail("the scale is out of range");
    if (std::string bad = Unusable(recipe.photo, "photo"); !bad.empty()) return fail(bad);
    if (recipe.frameLaid)
        if (std::string bad = Unusable(recipe.frame, "frame"); !bad.empty()) return fail(bad);
    const uint32_t width = uint32_t(std::max(1, Scaled(int(kFramedWidth), k)));
    const uint32_t height = uint32_t(std::max(1, Scaled(int(kFramedHeight), k)));

    const ScreenRect& r = recipe.photoRect;
    ScreenRect place{Scaled(r.left, k), Scaled(r.top, k), Scaled(r.right, k), Scaled(r.bottom, k)};
    place.right = std::max(place.right, place.left + 1);
    place.bottom = std::max(place.bottom, place.top + 1);
    Picture photo;
    // The photo is read at the smallest reduced scale that still gives its size (a JPEG decodes
    // at an eighth, a quarter or a half), then resampled to it, as the framing area reads it.
    if (!photo.LoadReduced(recipe.photo.path, PictureTypeFromExtension(recipe.photo.path),
                           uint32_t(place.Width()), uint32_t(place.Height())) ||
        photo.Width() == 0 || photo.Height() == 0)
        return fail("its photo " + Named(recipe.photo) + " cannot be read: " + ReadFailure(photo));
    if (enlarged)
        *enlarged = std::max(double(place.Width()) / photo.Width(), double(place.Height()) / photo.Height());
    if (!photo.Resample(uint32_t(place.Width()), uint32_t(place.Height())))
        return fail("its photo " + Named(recipe.photo) + " cannot be read: " + photo.LastError());
    Picture frame;
    if (recipe.frameLaid && !(frames ? frames->Read(recipe.frame, width, height, frame, reason)
                                     : ReadFrame(recipe.frame, width, height, frame, reason)))
        return fail("its frame " + Named(recipe.frame) + " cannot be read: " + reason);

    FramedPhoto framed =
        ComposeFramedPhoto(MakeSolidPicture(width, height, recipe.background), photo, frame, place,
                           ScreenRect{0, 0, int(width), int(height)}, recipe.opacity, !recipe.frameLaid);
    Picture picture = std::move(framed.composedImage);
    if (!picture.IsValid()) return fail("there is not enough memory for it");

    // The editor's steps, each as it would look on a picture k times larger; the editor's box
    // (its turns fit into it, nothing larger stays) grows with the picture.
    for (const RecipeStep& step : recipe.steps) {
        if (step.effect.empty()) {
            if (!LayLayers(picture, step.layers, k, reason)) return fail(reason);
            continue;
        }
        const Effect* effect = FindEffect(step.effect);
        if (!effect) return fail("the editor's effect \"" + step.effect + "\" is not known");
        EffectStep made{effect, {step.values[0], step.values[1], step.values[2]}, nullptr};
        if (!ApplyStep(picture, ScaleStep(made, k))) return fail(picture.LastError());
        if (effect->run == EditorRun::kTurn) FitScale(picture, width, height);
        if (picture.Width() > width || picture.Height() > height) picture.Resample(width, height);
    }
    picture.SetDensity(0, 0);
    out.Swap(picture);
    return true;
}

std::string Times(double factor) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f times", factor);
    return text;
}

// A photo enlarged more than this shows its pixels on paper: the slot is named.
constexpr double kSoftEnlargement = 1.5;

// One slot's framed picture at width × height, from its recipe or, failing that, its picture
// enlarged; *warning is set (its slot 0) when it falls back or its photo is enlarged too much.
Picture SlotAt(const ComData& slot, bool withFrame, uint32_t width, uint32_t height,
               const RenderOptions& options, LowResolution* warning, FrameCache* frames) {
    Picture picture;
    const DeviceBitmap& bitmap = withFrame || slot.edited ? slot.framedBitmap : slot.unframedBitmap;
    if (!bitmap || width == 0 || height == 0) return picture;
    const Picture& shown = *bitmap;
    std::string why = "no original pictures are known for it";
    if (slot.used && slot.recipe && shown.Width() > 0 && shown.Height() > 0) {
        // Never below the slot's own size: at the size the window shows, the pictures are the ones
        // it shows, reduced as it reduces them.
        const double k = std::max({1.0, double(width) / shown.Width(), double(height) / shown.Height()});
        SlotRecipe bare;
        if (!withFrame && !slot.edited) {
            bare = *slot.recipe;
            bare.frameLaid = false;
        }
        double enlarged = 1;
        if (Replay(withFrame || slot.edited ? *slot.recipe : bare, k, picture, &why, frames, &enlarged)) {
            const double made = std::max(double(picture.Width()), 1.0);
            if (!picture.Resample(width, height)) picture.Destroy();
            // What the paper shows of the photo's pixels: its enlargement into the slot picture,
            // then that picture's own resize to the slot.
            enlarged *= double(width) / made;
            if (warning && enlarged > kSoftEnlargement)
                *warning = {0, options.dpi / enlarged,
                            "its photo " + Named(slot.recipe->photo) + " is enlarged " + Times(enlarged),
                            false};
            return picture;
        }
    }
    picture = shown;
    if (!picture.Resample(width, height)) {
        picture.Destroy();
        return picture;
    }
    const double enlarged = std::max(double(width) / shown.Width(), double(height) / shown.Height());
    if (warning && slot.used && enlarged > 1) *warning = {0, options.dpi / enlarged, why, true};
    return picture;
}

}  // namespace

bool RenderRecipe(const SlotRecipe& recipe, double k, Picture& out, std::string* why) {
    return Replay(recipe, k, out, why, nullptr);
}

std::string WarningText(const LowResolution& low) {
    return "Slot " + std::to_string(low.slot + 1) + " prints at " + std::to_string(std::lround(low.dpi)) +
           " dpi";
}

AssemblyRender RenderSlotsAt(const std::vector<ComData>& slots, bool free, uint32_t width, uint32_t height,
                             const RenderOptions& options) {
    AssemblyRender made;
    if (width == 0 || height == 0 || !made.picture.Create(width, height, 24)) return made;  // black
    const double kx = double(width) / kAreaWidth, ky = double(height) / kAreaHeight;

    struct Piece {
        ScreenRect at;  // in the picture, y down
        Picture picture;
        LowResolution warning;
        bool low = false;
    };
    std::vector<Piece> pieces(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        const ScreenRect& r = slots[i].rect;
        const int left = free ? r.left : r.left - kAreaLeft, top = free ? r.top : r.top - kAreaTop;
        pieces[i].at = {int(std::lround(left * kx)), int(std::lround(top * ky)),
                        int(std::lround((left + r.Width()) * kx)), int(std::lround((top + r.Height()) * ky))};
    }
    const auto stopped = [&] { return options.cancel && options.cancel->load(); };
    // Slots are made side by side: most of the time goes into reading their photos.
    std::atomic<size_t> next{0}, done{0};
    FrameCache frames;
    const auto work = [&] {
        for (size_t i; !stopped() && (i = next.fetch_add(1)) < slots.size();) {
            Piece& piece = pieces[i];
            if (piece.at.Width() > 0 && piece.at.Height() > 0) {
                piece.warning.slot = -1;
                piece.picture = SlotAt(slots[i], true, uint32_t(piece.at.Width()),
                                       uint32_t(piece.at.Height()), options, &piece.warning, &frames);
                piece.low = piece.warning.slot == 0;
                piece.warning.slot = int(i);
            }
            const size_t finished = done.fetch_add(1) + 1;
            if (options.progress) options.progress(finished, slots.size());
        }
    };
    const unsigned threads = std::clamp<unsigned>(
        options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency()), 1,
        unsigned(std::max<size_t>(1, slots.size())));
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    if (stopped()) {
        made.picture.Destroy();
        made.cancelled = true;
        return made;
    }

    for (Piece& piece : pieces) {
        if (!piece.picture.IsValid()) continue;
        PasteWithKey(made.picture, piece.picture, Align::kAt, piece.at.left, int(height) - piece.at.bottom,
                     KeyFrom::kNone);
        if (piece.low) made.warnings.push_back(std::move(piece.warning));
    }
    return made;
}

AssemblyRender RenderAssemblyAt(const Composition& composition, uint32_t width, uint32_t height,
                                const RenderOptions& options) {
    return RenderSlotsAt(composition.slotArray(), composition.freeAssembly(), width, height, options);
}

AssemblyRender RenderSlotAt(const ComData& slot, int index, bool withFrame, uint32_t width, uint32_t height,
                            const RenderOptions& options) {
    AssemblyRender made;
    LowResolution warning;
    warning.slot = -1;
    made.picture = SlotAt(slot, withFrame, width, height, options, &warning, nullptr);
    if (warning.slot == 0) {
        warning.slot = index;
        made.warnings.push_back(std::move(warning));
    }
    if (options.progress) options.progress(1, 1);
    return made;
}

}  // namespace vt
