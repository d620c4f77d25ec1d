/*
 * Holds the window's working state and carries a file from the library lists to a framed picture
 * in a slot. Stepping and choosing end in LoadFrameFile or LoadPhotoFile, which set the image, its
 * path and its source together. ComposeAndPlace then frames the current photo and hands the result
 * to the composition with a recipe naming those sources. shootingMode stops photo stepping and
 * changes how the picture is composed.
 */
#include "main/ZembraState.h"

#include <algorithm>

#include "app/IniFile.h"

namespace vt {

ZembraState::ZembraState(AppSettings& settings)
    : settings_(settings), backgroundHolder_(MakeBackgroundHolder()) {}

void ZembraState::LoadLibrary() {
    frameList_ = BuildLibraryList(settings_.frameFolder);
    photoList_ = BuildLibraryList(settings_.photoFolder);
    // -1 stands before the first entry, so stepping forward begins at the start of the list.
    frameIndex_ = photoIndex_ = -1;
    NextPicture(frameList_, frameIndex_, [this](const std::string& path) { return LoadFrameFile(path); });
    NextPicture(photoList_, photoIndex_, [this](const std::string& path) { return LoadPhotoFile(path); });
}

bool ZembraState::RefreshList(LibraryKind kind, bool fromStart) {
    const bool frames = kind == LibraryKind::Frame;
    LibraryList& list = frames ? frameList_ : photoList_;
    int& index = frames ? frameIndex_ : photoIndex_;
    const std::string current = frames ? framePath_ : photoPath_;
    const bool wasListed = index >= 0 && size_t(index) < list.size() && list[size_t(index)] == current;
    list = BuildLibraryList(frames ? settings_.frameFolder : settings_.photoFolder);
    // The photo is not stepped while the camera gives the picture.
    const bool quiet = !frames && shootingMode;
    const LibraryLoader load = [this, frames, quiet](const std::string& path) {
        // With quiet set the loader accepts a file without reading it, so the index finds a place
        // in the new list while the picture stays.
        return quiet || (frames ? LoadFrameFile(path) : LoadPhotoFile(path));
    };
    const int length = int(list.size());
    if (!fromStart) {
        const auto found = std::find(list.begin(), list.end(), current);
        if (found != list.end()) {
            index = int(found - list.begin());
            return false;
        }
        // A file opened from elsewhere stays current; the place it stepped from stays in range.
        if (!wasListed) {
            // With index 7 and a new list of 5 files the index becomes 4; with an empty list it
            // becomes -1.
            index = std::min(index, length - 1);
            return false;
        }
        // One before the gap, so the forward step lands on the file that followed. If entry 3 of 0
        // to 4 went, the index becomes 2 and the step tries 3, which was entry 4 before. If entry
        // 4 went, the index becomes 3, no next file exists, and the step back from length 4 tries
        // 3.
        index = std::min(index, length) - 1;
    } else {
        index = -1;
    }
    if (NextPicture(list, index, load)) return !quiet;
    index = length;
    return PriorPicture(list, index, load) && !quiet;
}

bool ZembraState::ChooseListed(LibraryKind kind, const std::string& path) {
    const bool frames = kind == LibraryKind::Frame;
    // The load comes first, so a file that cannot be read leaves the index alone. A file that is
    // not in the list becomes current too, and stepping goes on from the older place.
    if (!(frames ? LoadFrameFile(path) : LoadPhotoFile(path))) return false;
    const LibraryList& list = frames ? frameList_ : photoList_;
    const auto found = std::find(list.begin(), list.end(), path);
    if (found != list.end()) (frames ? frameIndex_ : photoIndex_) = int(found - list.begin());
    return true;
}

bool ZembraState::NextFrame() {
    return NextPicture(frameList_, frameIndex_,
                       [this](const std::string& path) { return LoadFrameFile(path); });
}

bool ZembraState::PriorFrame() {
    return PriorPicture(frameList_, frameIndex_,
                        [this](const std::string& path) { return LoadFrameFile(path); });
}

bool ZembraState::NextPhoto() {
    if (shootingMode) return false;
    return NextPicture(photoList_, photoIndex_,
                       [this](const std::string& path) { return LoadPhotoFile(path); });
}

bool ZembraState::PriorPhoto() {
    if (shootingMode) return false;
    return PriorPicture(photoList_, photoIndex_,
                        [this](const std::string& path) { return LoadPhotoFile(path); });
}

bool ZembraState::LoadFrameFile(const std::string& path) {
    if (!LoadFrame(path, frameImage_, framePreview_, kFramedWidth, kFramedHeight, &lastError_)) return false;
    // Path and source change only after a successful read, so they keep naming the frame in
    // memory.
    framePath_ = path;
    frameSource_ = DescribeFile(path);
    return true;
}

bool ZembraState::LoadPhotoFile(const std::string& path) {
    if (!LoadPhoto(path, photoImage_, uint32_t(photoRect_.Width()), uint32_t(photoRect_.Height()),
                   &lastError_))
        return false;
    photoPath_ = path;
    photoSource_ = DescribeFile(path);
    ShowPhoto();
    return true;
}

void ZembraState::ShowPhoto() { photoPreview_ = MakeDeviceBitmap(photoImage_); }

void ZembraState::SetPhotoRect(const ScreenRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    const bool resized = rect.Width() != photoRect_.Width() || rect.Height() != photoRect_.Height();
    photoRect_ = rect;
    // A move alone needs no new pixels; only the stored rectangle changes.
    if (!resized || !photoImage_.IsValid()) return;
    const uint32_t w = uint32_t(rect.Width()), h = uint32_t(rect.Height());
    // A file that has gone since it was read leaves the picture shown to be resampled.
    if (photoPath_.empty() || !LoadPhoto(photoPath_, photoImage_, w, h)) {
        photoImage_.Resample(w, h);
        photoSource_ = {};
    }
    ShowPhoto();
}

void ZembraState::GeneratePhoto() { ComposeAndPlace(photoRect_); }

void ZembraState::GenerateInto(int slot) {
    // A negative slot must stop here, because ComposeAndPlace takes it as a request for the first
    // empty slot.
    if (slot < 0 || slot >= int(composition_.slotArray().size()) || composition_.freeAssembly()) return;
    ComposeAndPlace(photoRect_, slot);
}

void ZembraState::PlaceShot(Picture shot, const std::string& path) {
    photoImage_ = std::move(shot);
    photoPath_ = path;
    photoSource_ = DescribeFile(path);
    ShowPhoto();
    // The shot is what the live picture showed, frame and all: it fills the framing area wherever
    // the photo rectangle was left in normal mode.
    ComposeAndPlace(kFramingArea);
}

void ZembraState::ComposeAndPlace(const ScreenRect& photoRect, int slot) {
    FramedPhoto framed = ComposeFramedPhoto(backgroundHolder_, photoImage_, frameImage_, photoRect,
                                            kFramingArea, opacity(), shootingMode);
    // With no valid result the slots, the last picture and the current frame stay as they were.
    if (!framed.composedImage.IsValid()) return;
    composedImage_ = std::move(framed.composedImage);
    unframedBitmap_ = framed.unframedBitmap;
    frameCopyBitmap_ = framed.frameCopyBitmap;
    SlotRecipe recipe;
    recipe.photo = photoSource_;
    // The recipe counts from the framing area's corner at 29, 59: a photo at left 49, top 89 is
    // stored at 20, 30.
    recipe.photoRect = {photoRect.left - kFramingArea.left, photoRect.top - kFramingArea.top,
                        photoRect.right - kFramingArea.left, photoRect.bottom - kFramingArea.top};
    if (frameImage_.IsValid()) recipe.frame = frameSource_;
    // A shot already has its frame in it, so in shooting mode the recipe records that none was
    // laid on.
    recipe.frameLaid = !shootingMode;
    recipe.opacity = opacity();
    recipe.background = kBackgroundHolderColor;
    const RecipeRef made = MakeRecipe(std::move(recipe));
    if (slot >= 0) {
        ComData record;
        record.used = true;
        record.framedBitmap = MakeDeviceBitmap(composedImage_);
        record.unframedBitmap = unframedBitmap_;
        record.frameBitmap = frameCopyBitmap_;
        record.opacity = opacity();
        record.recipe = made;
        composition_.PutSlotContent(slot, record);
    } else {
        composition_.PlaceFramedPicture(MakeDeviceBitmap(composedImage_), unframedBitmap_, frameCopyBitmap_,
                                        opacity(), made);
    }
    // This comes last, because NextFrame replaces frameImage_ and frameSource_, from which the
    // picture and its recipe are made.
    if (settings_.frameAutoNext == 1) NextFrame();
}

void ZembraState::SetOpacity(int opacity, bool store) {
    // Values out of range are pulled in: 300 gives 255 and -5 gives 0. Without store the value
    // lives only in memory until StoreOpacity writes it.
    settings_.frameTranslucency = std::clamp(opacity, 0, 255);
    if (store) StoreOpacity();
}

void ZembraState::StoreOpacity() {
    WriteIniInt(settings_.settingsFile, kSettingSection, "Frame_translucency_value",
                settings_.frameTranslucency);
}

void ZembraState::SetAutoNext(bool on) {
    settings_.frameAutoNext = on ? 1 : 0;
    WriteIniInt(settings_.settingsFile, kSettingSection, "Frame_AutoNext", settings_.frameAutoNext);
}

void ZembraState::SetCaptureDelay(int seconds) {
    settings_.captureDelay = seconds;
    WriteIniInt(settings_.settingsFile, kSettingSection, "Capture_delay", seconds);
}

bool ZembraState::ShowPage(LibraryKind kind, PageMove move) { return pages_.Show(kind, List(kind), move); }

bool ZembraState::ChooseThumbnail(LibraryKind kind, int place) {
    const std::string path = pages_.Choose(kind, place);
    // An empty path leaves the current picture alone. The list index is not moved by a choice
    // here, unlike in ChooseListed, so Next and Prior go on from the older place.
    if (path.empty()) return false;
    return kind == LibraryKind::Frame ? LoadFrameFile(path) : LoadPhotoFile(path);
}

}  // namespace vt
