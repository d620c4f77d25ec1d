#include "editor/PhotoEdit.h"

#include <algorithm>

namespace vt {

bool RunFilter(Picture& picture, FilterCommand command, EffectRandom& random) {
    switch (command) {
        case FilterCommand::kMirror:
            return Mirror(picture);
        case FilterCommand::kNegative:
            return Negative(picture);
        case FilterCommand::kEmboss:
            return Convolve(picture, Kernel::kEmboss);
        case FilterCommand::kBlur:
            return Convolve(picture, Kernel::kBlur);
        case FilterCommand::kSoften:
            return Convolve(picture, Kernel::kSoften);
        case FilterCommand::kSharpen:
            return Convolve(picture, Kernel::kSharpen);
        case FilterCommand::kEdge:
            return Convolve(picture, Kernel::kEdge);
        case FilterCommand::kErode:
            return Erode(picture);
        case FilterCommand::kMedian:
            return Median(picture);
        case FilterCommand::kNoise:
            return Noise(picture, random, 25);
        case FilterCommand::kJitter:
            return Jitter(picture, random, 2);
        case FilterCommand::kUnsharpMask:
            return UnsharpMask(picture, 5.0, 0.5, 0);
    }
    picture.SetLastError("Unknown operation");
    return false;
}

PhotoEdit::PhotoEdit(const DeviceBitmap& photo, uint32_t randomSeed) : random_(randomSeed) {
    if (!photo || !photo->IsValid()) return;
    photoBitmap_ = photo;
    workImage_ = EffectPicture(photo);
    PushHistory();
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

void PhotoEdit::Refresh() {
    if (!workImage_.IsValid()) return;
    // The editor works at the size of its preview box: a larger picture is brought to exactly
    // that size once, proportions and all.
    if (workImage_.Width() > kPreviewWidth || workImage_.Height() > kPreviewHeight)
        workImage_.Resample(kPreviewWidth, kPreviewHeight);
    photoBitmap_ = MakeDeviceBitmap(workImage_);
}

void PhotoEdit::PushHistory() {
    if (!workImage_.IsValid()) return;
    if (!history_.empty() && historyPos_ != int(history_.size()) - 1) {
        // After an undo the new state goes right after the one shown; the newer ones stay above it.
        ++historyPos_;
        history_.insert(history_.begin() + historyPos_, workImage_);
    } else {
        history_.push_back(workImage_);
        historyPos_ = int(history_.size()) - 1;
    }
}

void PhotoEdit::ShowEntry(size_t index) {
    workImage_ = history_[index];
    Refresh();
}

bool PhotoEdit::RunFilterOnWorkImage(FilterCommand command) {
    if (!workImage_.IsValid()) return true;
    return RunFilter(workImage_, command, random_);
}

void PhotoEdit::FinishFilter() {
    Refresh();
    PushHistory();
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

void PhotoEdit::Resume() {
    if (historyPos_ <= 0 || history_.empty()) return;
    historyPos_ = 0;
    ShowEntry(0);
}

void PhotoEdit::FlipPhoto() {
    if (!workImage_.IsValid()) return;
    photoBitmap_ = MakeDeviceBitmap(workImage_);
    Picture dib = EffectPicture(photoBitmap_);
    Flip(dib);
    workImage_ = std::move(dib);
    Refresh();
    PushHistory();
}

void PhotoEdit::Rotate(bool right) {
    if (!workImage_.IsValid()) return;
    Picture dib = EffectPicture(MakeDeviceBitmap(workImage_));
    if (right)
        Rotate90Right(dib);
    else
        Rotate90Left(dib);
    // Turned, the picture is fitted into the box again, a small one enlarged.
    FitScale(dib, kPreviewWidth, kPreviewHeight);
    workImage_ = dib;
    photoBitmap_ = MakeDeviceBitmap(std::move(dib));
    PushHistory();
}

void PhotoEdit::RotateLeft() { Rotate(false); }
void PhotoEdit::RotateRight() { Rotate(true); }

void PhotoEdit::ApplySliders(SliderMode mode, int first, int second, int third) {
    if (!workImage_.IsValid() || mode == SliderMode::kNone) return;
    // Each release works on what is shown now, so that releases add up.
    Picture dib = EffectPicture(photoBitmap_);
    switch (mode) {
        case SliderMode::kMosaic:
            Mosaic(dib, uint32_t(std::max(first, 2)));
            break;
        case SliderMode::kBrightnessContrast:
            Brightness(dib, first);
            Contrast(dib, second);
            break;
        case SliderMode::kHueSaturation:
            HueSaturation(dib, first, second);
            break;
        case SliderMode::kColorBalance:
            ColorBalance(dib, first, second, third);
            break;
        case SliderMode::kNone:
            break;
    }
    workImage_ = std::move(dib);
    Refresh();
    PushHistory();
}

void PhotoEdit::ReplacePhoto(const Picture& composed) {
    if (!workImage_.IsValid() || !composed.IsValid()) return;
    photoBitmap_ = MakeDeviceBitmap(composed);
    workImage_ = EffectPicture(photoBitmap_);
    PushHistory();
}

}  // namespace vt
