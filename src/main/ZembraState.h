#pragma once
// What the main window works on, without the window: the library lists and where the user stands
// in them, the current frame and photo, the photo rectangle, the last framed picture and the slots.

#include <string>

#include "app/Settings.h"
#include "canvas/AssemblyHistory.h"
#include "canvas/Composition.h"
#include "framing/FramingEngine.h"
#include "library/PictureLibrary.h"

namespace vt {

// The framing area of the main window: where the frame preview stands and the photo starts.
inline constexpr ScreenRect kFramingArea{29, 59, 29 + 320, 59 + 240};

class ZembraState {
public:
    explicit ZembraState(AppSettings& settings);

    // Builds the frame and photo lists and loads the first frame and photo of each.
    void LoadLibrary();

    // Stepping; false when nothing changed (an end of the list, or shooting mode for photos).
    bool NextFrame();
    bool PriorFrame();
    bool NextPhoto();
    bool PriorPhoto();

    // The list of kind read again from its folder. fromStart (the folder itself changed): the list
    // starts over at its first picture. Otherwise the current file keeps its place; when it was
    // the list's and has gone, the file after it (or the last) becomes current. True when the
    // current picture changed.
    bool RefreshList(LibraryKind kind, bool fromStart);
    // A file of the list chosen elsewhere (the library window): it becomes current, and stepping
    // goes on from its place. False, nothing changed, when it cannot be read.
    bool ChooseListed(LibraryKind kind, const std::string& path);

    // A file becomes the current frame or photo; false, nothing changed, when it cannot be read
    // (lastError() then says why).
    bool LoadFrameFile(const std::string& path);
    bool LoadPhotoFile(const std::string& path);

    // The photo rectangle after the user moved or resized it; the photo follows its size.
    void SetPhotoRect(const ScreenRect& rect);
    const ScreenRect& photoRect() const { return photoRect_; }

    // "Generate Photo" outside shooting mode: frames the photo, places the result, and steps to
    // the next frame when the user asked for that.
    void GeneratePhoto();
    // The same, into the given template slot in place of what it held (a picture dropped there).
    void GenerateInto(int slot);
    // A camera shot (320 × 240, the frame already in it) becomes the photo and is placed like a
    // framed picture, filling the framing area; then the frame steps on when the user asked.
    void PlaceShot(Picture shot, const std::string& path);

    // The translucency slider; a value not stored now is stored by StoreOpacity.
    void SetOpacity(int opacity, bool store = true);
    void StoreOpacity();
    int opacity() const { return settings_.frameTranslucency; }
    void SetAutoNext(bool on);
    void SetCaptureDelay(int seconds);

    // Thumbnail pages: which files the page shows; choosing one loads it.
    bool ShowPage(LibraryKind kind, PageMove move);
    bool ChooseThumbnail(LibraryKind kind, int place);

    AppSettings& settings() { return settings_; }
    const AppSettings& settings() const { return settings_; }
    Composition& composition() { return composition_; }
    const Composition& composition() const { return composition_; }
    LibraryPages& pages() { return pages_; }
    // Undo and redo of the assembly.
    AssemblyHistory& history() { return history_; }
    const AssemblyHistory& history() const { return history_; }
    const LibraryList& frameList() const { return frameList_; }
    const LibraryList& photoList() const { return photoList_; }
    const LibraryList& List(LibraryKind kind) const {
        return kind == LibraryKind::Frame ? frameList_ : photoList_;
    }
    int frameIndex() const { return frameIndex_; }
    int photoIndex() const { return photoIndex_; }
    const Picture& frameImage() const { return frameImage_; }
    const Picture& photoImage() const { return photoImage_; }
    const Picture& composedImage() const { return composedImage_; }
    const DeviceBitmap& framePreview() const { return framePreview_; }
    const DeviceBitmap& photoPreview() const { return photoPreview_; }
    const std::string& framePath() const { return framePath_; }
    // The photo's file as it was read; empty when the photo shown is no longer what it gives.
    const SourceFile& photoSource() const { return photoSource_; }
    const std::string& lastError() const { return lastError_; }

    bool shootingMode = false;

private:
    void ShowPhoto();
    // slot: where the framed picture goes; -1: the first empty slot (or the free canvas).
    void ComposeAndPlace(const ScreenRect& photoRect, int slot = -1);

    AppSettings& settings_;
    Composition composition_;
    AssemblyHistory history_;
    LibraryPages pages_;
    LibraryList frameList_, photoList_;
    int frameIndex_ = -1, photoIndex_ = -1;
    Picture backgroundHolder_;
    Picture frameImage_;
    // The photo at the rectangle's size, and the file it came from: a new size is read from the
    // file again, so sizes can change back and forth without the picture getting blurred.
    std::string photoPath_;
    Picture photoImage_;
    // The files as they were read, for the recipes of the pictures made from them; an empty photo
    // source when the photo shown is no longer what its file gives.
    SourceFile photoSource_, frameSource_;
    Picture composedImage_;
    DeviceBitmap framePreview_, photoPreview_;
    DeviceBitmap unframedBitmap_, frameCopyBitmap_;
    std::string framePath_;
    std::string lastError_;
    ScreenRect photoRect_ = kFramingArea;
};

}  // namespace vt
