#pragma once
// The photo editor without its window: the working picture, the history of its states with undo,
// redo and resume, and every edit the editor offers. The editor shows photoBitmap(); it works at
// the size of its preview box and hands that picture back on OK.

#include <cstdint>
#include <vector>

#include "editor/Effects.h"
#include "imaging/Picture.h"

namespace vt {

// The operations the editor runs off the window's thread, by their command numbers.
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

// Runs one filter on the picture in place; false when it failed (the picture's LastError says why).
bool RunFilter(Picture& picture, FilterCommand command, EffectRandom& random);

// The adjustment the three sliders make.
enum class SliderMode : int {
    kNone = -1,
    kMosaic = 2,
    kColorBalance = 5,
    kBrightnessContrast = 6,
    kHueSaturation = 7
};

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
    const Picture& HistoryEntry(size_t index) const { return history_[index]; }

    // A filter in two halves: Run touches only the working picture (the worker's part, any
    // thread); Finish shows and records the result (the window's thread, after Run has ended).
    bool RunFilterOnWorkImage(FilterCommand command);
    void FinishFilter();

    void Undo();
    void Redo();
    void Resume();
    void FlipPhoto();
    void RotateLeft();
    void RotateRight();
    // The sliders' positions applied to the picture as it is shown now (first, second, third slider).
    void ApplySliders(SliderMode mode, int first, int second, int third);
    // The funny-face window's composed picture becomes the photo.
    void ReplacePhoto(const Picture& composed);

private:
    // The picture the colour effects work on: a true-colour copy of what is shown, as the screen
    // has it (no palette, no see-through parts).
    Picture EffectPicture(const DeviceBitmap& bitmap) const;
    void Refresh();
    void PushHistory();
    void ShowEntry(size_t index);
    void Rotate(bool right);

    DeviceBitmap photoBitmap_;
    Picture workImage_;
    std::vector<Picture> history_;
    int historyPos_ = -1;
    EffectRandom random_;
};

}  // namespace vt
