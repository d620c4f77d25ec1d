/*
 * Edits turn a working picture into a new one, bring the displayed bitmap in line with it and
 * record the result as a history entry. An entry pairs a full picture with the cumulative steps
 * leading to it, so undo, redo and resume just move an index and copy a stored picture back.
 * Filters split this into a run and a finish, in that order; the other edits do it in one call.
 * Without a valid photo the index stays -1 and edits return early.
 */
#include "editor/PhotoEdit.h"

#include <algorithm>
#include <iterator>

namespace vt {

EffectStep EditorStep(const Effect& effect, const EffectRandom& random) {
    EffectStep step = DefaultStep(effect);
    // The generator's state has to be copied before the step is applied, because ApplyStep is then
    // handed the same generator and may advance it.
    for (size_t i = 0; i < effect.ValueCount(); ++i)
        if (effect.values[i].kind == ValueKind::kSeed) step.values[i] = random.State();
    return step;
}

bool RunFilter(Picture& picture, FilterCommand command, EffectRandom& random) {
    const Effect* effect = FindEditorCommand(uint32_t(command));
    if (effect == nullptr) {
        picture.SetLastError("Unknown operation");
        return false;
    }
    return ApplyStep(picture, EditorStep(*effect, random), random);
}

PhotoEdit::PhotoEdit(const DeviceBitmap& photo, uint32_t randomSeed) : random_(randomSeed) {
    if (!photo || !photo->IsValid()) return;
    photoBitmap_ = photo;
    workImage_ = EffectPicture(photo);
    PushHistory({});
}

// The reference points into the history, so a later recorded edit can invalidate it; copy the list
// to keep it.
const std::vector<EffectStep>& PhotoEdit::Steps() const {
    static const std::vector<EffectStep> kNone;
    return historyPos_ < 0 ? kNone : history_[size_t(historyPos_)].steps;
}

Picture PhotoEdit::EffectPicture(const DeviceBitmap& bitmap) const {
    Picture p;
    if (!bitmap) return p;
    p.Copy(*bitmap);
    if (p.Bpp() < 24) p.IncreaseBpp24();
    p.AlphaDelete();
    p.SetKeyIndex(-1);
    return p;
}

// Only an oversized picture changes: 640x200 becomes 320x240, while 300x200 keeps its size.
void PhotoEdit::Refresh() {
    if (!workImage_.IsValid()) return;
    // The editor works at the size of its preview box: a larger picture is brought to exactly
    // that size once, proportions and all.
    if (workImage_.Width() > kPreviewWidth || workImage_.Height() > kPreviewHeight)
        workImage_.Resample(kPreviewWidth, kPreviewHeight);
    photoBitmap_ = MakeDeviceBitmap(workImage_);
}

void PhotoEdit::PushHistory(const std::vector<EffectStep>& steps) {
    if (!workImage_.IsValid()) return;
    Entry entry{workImage_,
                historyPos_ < 0 ? std::vector<EffectStep>() : history_[size_t(historyPos_)].steps};
    // Steps build on the entry shown, not the newest, so this must precede any move of the index.
    entry.steps.insert(entry.steps.end(), steps.begin(), steps.end());
    if (!history_.empty() && historyPos_ != int(history_.size()) - 1) {
        // After an undo the new state goes right after the one shown; the newer ones stay above it.
        ++historyPos_;
        // With A, B, C stored and B shown, a new D gives A, B, D, C. Redo from D shows C, whose
        // steps don't include D's.
        history_.insert(history_.begin() + historyPos_, std::move(entry));
    } else {
        history_.push_back(std::move(entry));
        historyPos_ = int(history_.size()) - 1;
    }
}

void PhotoEdit::ShowEntry(size_t index) {
    workImage_ = history_[index].picture;
    Refresh();
}

// Besides the working picture this uses the generator and the pending steps, so no other edit may
// run until it ends.
bool PhotoEdit::RunFilterOnWorkImage(FilterCommand command) {
    filterSteps_.clear();
    if (!workImage_.IsValid()) return true;
    const Effect* effect = FindEditorCommand(uint32_t(command));
    // RunFilter repeats the failed lookup and leaves the error text on the working picture.
    if (effect == nullptr) return RunFilter(workImage_, command, random_);
    const EffectStep step = EditorStep(*effect, random_);
    if (!ApplyStep(workImage_, step, random_)) return false;
    filterSteps_.push_back(step);
    return true;
}

void PhotoEdit::FinishFilter() {
    // Refreshing first means the entry stores the picture already reduced to the preview size.
    Refresh();
    PushHistory(filterSteps_);
    filterSteps_.clear();
}

void PhotoEdit::Undo() {
    if (historyPos_ < 0 || history_.empty()) return;
    if (historyPos_ > 0) --historyPos_;
    ShowEntry(size_t(historyPos_));
}

void PhotoEdit::Redo() {
    if (historyPos_ < 0 || history_.empty()) return;
    const int last = int(history_.size()) - 1;
    if (historyPos_ < last) ++historyPos_;
    ShowEntry(size_t(historyPos_));
}

// Later entries are kept, so redo can still walk forward from the opened photo.
void PhotoEdit::Resume() {
    if (historyPos_ <= 0 || history_.empty()) return;
    historyPos_ = 0;
    ShowEntry(0);
}

// A turned 320x240 picture is 240x320, too tall for the box; without the fitting step Refresh
// would stretch it to 320x240.
void PhotoEdit::ApplyOnWindow(const Effect& effect) {
    if (!workImage_.IsValid()) return;
    photoBitmap_ = MakeDeviceBitmap(workImage_);
    Picture dib = EffectPicture(photoBitmap_);
    const EffectStep step = EditorStep(effect, random_);
    ApplyStep(dib, step, random_);
    // Turned, the picture is fitted into the box again, a small one enlarged.
    if (effect.run == EditorRun::kTurn) FitScale(dib, kPreviewWidth, kPreviewHeight);
    workImage_ = std::move(dib);
    Refresh();
    PushHistory({step});
}

// These three names must stay in the catalogue, since the effect found is dereferenced directly.
void PhotoEdit::FlipPhoto() { ApplyOnWindow(*FindEffect("flip")); }
void PhotoEdit::RotateLeft() { ApplyOnWindow(*FindEffect("rotate-left")); }
void PhotoEdit::RotateRight() { ApplyOnWindow(*FindEffect("rotate-right")); }

void PhotoEdit::ApplySliders(SliderMode mode, int first, int second, int third) {
    if (!workImage_.IsValid() || mode == SliderMode::kNone) return;
    // Each release works on what is shown now, so that releases add up.
    Picture dib = EffectPicture(photoBitmap_);
    const int positions[] = {first, second, third};
    // Counts across all effects of the panel: if the first has one slider and the next two, they
    // take positions 0, then 1 and 2. Values without a slider use up no position.
    size_t slider = 0;
    std::vector<EffectStep> steps;
    for (const Effect& effect : Effects()) {
        if (effect.run != EditorRun::kSliders || effect.panel != mode) continue;
        EffectStep step = EditorStep(effect, random_);
        for (size_t i = 0; i < effect.ValueCount() && slider < std::size(positions); ++i) {
            const EffectSlider& s = effect.values[i].slider;
            if (s.Exists()) step.values[i] = std::clamp(positions[slider++], s.low, s.high);
        }
        ApplyStep(dib, step, random_);
        steps.push_back(step);
    }
    workImage_ = std::move(dib);
    Refresh();
    // One entry covers the whole panel, so a single undo takes back all its effects.
    PushHistory(steps);
}

void PhotoEdit::ReplacePhoto(const Picture& composed, std::optional<std::vector<RecipeLayer>> layers) {
    if (!workImage_.IsValid() || !composed.IsValid()) return;
    photoBitmap_ = MakeDeviceBitmap(composed);
    workImage_ = EffectPicture(photoBitmap_);
    // Laid on by its own window: no step of the catalogue makes it, its layers do.
    EffectStep step;
    // Later entries copy this step, and the shared pointer lets them all refer to one layer list.
    if (layers) step.layers = std::make_shared<const std::vector<RecipeLayer>>(std::move(*layers));
    PushHistory({step});
}

}  // namespace vt
