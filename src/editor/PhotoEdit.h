#pragma once
// The photo editor without its window: the working picture, the history of its states with undo,
// redo and resume, and every edit the editor offers. The editor shows photoBitmap(); it works at
// the size of its preview box and hands that picture back on OK.

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/EffectCatalogue.h"
#include "imaging/Picture.h"

namespace vt {

// The operations the editor runs off the window's thread, by their command numbers (the catalogue
// gives each effect's number; these names are for the code that means one of them).
enum class FilterCommand : uint32_t {
    kMirror = 32774,
    kNegative = 32777,
    kEmboss = 32812,
    kBlur = 32813,
    kSoften = 32814,
    kSharpen = 32815,
    kEdge = 32816,
    kErode = 32817,
    kMedian = 32864,
    kNoise = 32865,
    kJitter = 32901,
    kUnsharpMask = 32932,
};

// The editor's step for an effect: its own values, and the random draws where random stands.
EffectStep EditorStep(const Effect& effect, const EffectRandom& random);

// Runs one filter on the picture in place; false when it failed (the picture's LastError says why).
bool RunFilter(Picture& picture, FilterCommand command, EffectRandom& random);

class PhotoEdit {
public:
    static constexpr uint32_t kPreviewWidth = 320, kPreviewHeight = 240;

    // A null photo leaves the editor empty: nothing then changes anything.
    explicit PhotoEdit(const DeviceBitmap& photo, uint32_t randomSeed = 1);

    bool HasPhoto() const { return workImage_.IsValid(); }
    const DeviceBitmap& photoBitmap() const { return photoBitmap_; }
    const Picture& workImage() const { return workImage_; }
    size_t HistorySize() const { return history_.size(); }
    int HistoryPos() const { return historyPos_; }
    const Picture& HistoryEntry(size_t index) const { return history_[index].picture; }
    // The steps that lead from the photo as opened to an entry, in order, and to the one shown.
    // Undo, redo and resume move along them as along the pictures.
    const std::vector<EffectStep>& HistorySteps(size_t index) const { return history_[index].steps; }
    const std::vector<EffectStep>& Steps() const;

    // A filter in two halves: Run touches only the working picture (the worker's part, any
    // thread); Finish shows and records the result (the window's thread, after Run has ended).
    bool RunFilterOnWorkImage(FilterCommand command);
    void FinishFilter();

    void Undo();
    void Redo();
    void Resume();
    // An effect the editor runs on the window's thread (a flip, a turn).
    void ApplyOnWindow(const Effect& effect);
    void FlipPhoto();
    void RotateLeft();
    void RotateRight();
    // The sliders' positions applied to the picture as it is shown now (first, second, third slider).
    void ApplySliders(SliderMode mode, int first, int second, int third);
    // The funny-face window's composed picture becomes the photo; layers are what it laid on (none
    // when not known: the steps then cannot be replayed).
    void ReplacePhoto(const Picture& composed, std::optional<std::vector<RecipeLayer>> layers = std::nullopt);

private:
    // The picture the colour effects work on: a true-colour copy of what is shown, as the screen
    // has it (no palette, no see-through parts).
    Picture EffectPicture(const DeviceBitmap& bitmap) const;
    void Refresh();
    // Records the working picture, made from the one shown by these steps.
    void PushHistory(const std::vector<EffectStep>& steps);
    void ShowEntry(size_t index);

    struct Entry {
        Picture picture;
        std::vector<EffectStep> steps;
    };

    DeviceBitmap photoBitmap_;
    Picture workImage_;
    std::vector<Entry> history_;
    int historyPos_ = -1;
    EffectRandom random_;
    std::vector<EffectStep> filterSteps_;  // what the worker's run did, for FinishFilter to record
};

}  // namespace vt
