#include "output/PrintPhoto.h"

#include <algorithm>
#include <cstdio>

#include "app/FileUtil.h"
#include "framing/FramingEngine.h"

namespace vt {

PrintPhoto::PrintPhoto(const Picture& source, const std::string& backgroundFolder) : sourceImage_(source) {
    std::vector<std::string> files;
    ListFolderFiles(backgroundFolder, files);
    for (std::string& f : files)
        if (PictureTypeFromExtension(f) != kTypeUnknown) backgroundFiles_.push_back(std::move(f));
}

void PrintPhoto::BuildOutputPicture(int width, int height) {
    if (!sourceImage_.IsValid()) return;
    Picture copy(sourceImage_);
    // A background that cannot be read leaves the last output picture to stand in for it.
    if (backgroundPath_.empty()) {
        outputImage_ = MakeWhitePicture();
    } else {
        outputImage_.Load(backgroundPath_, PictureTypeFromExtension(backgroundPath_));
    }
    if (!outputImage_.IsValid()) outputImage_ = MakeWhitePicture();
    if (outputImage_.Bpp() < 24) outputImage_.IncreaseBpp24();
    outputImage_.AlphaDelete();
    outputImage_.Resample(copy.Width(), copy.Height());
    // Every pixel of exactly the corner colour lets the background through.
    PasteWithKey(outputImage_, copy, 5, 0, 0, true, true);
    if (width >= 1 && height >= 1) outputImage_.Resample(uint32_t(width), uint32_t(height));
}

bool PrintPhoto::ChooseBackground(int place) {
    const int index = pageFirst_ + place;
    if (place < 0 || place >= kPageSize || index >= int(backgroundFiles_.size())) return false;
    backgroundPath_ = backgroundFiles_[size_t(index)];
    return true;
}

int PrintPhoto::PageCount() const {
    return std::max(1, (int(backgroundFiles_.size()) + kPageSize - 1) / kPageSize);
}

bool PrintPhoto::ShowBackgroundPage(PageMove move) {
    const int n = int(backgroundFiles_.size());
    int first = pageFirst_;
    switch (move) {
        case PageMove::First:
            first = 0;
            break;
        case PageMove::Previous:
            if (pageFirst_ == 0) return false;
            first = pageFirst_ - kPageSize;
            break;
        case PageMove::Next:
            if (pageFirst_ + kPageSize > n - 1) return false;
            first = pageFirst_ + kPageSize;
            break;
        case PageMove::Last:
            first = (PageCount() - 1) * kPageSize;
            break;
    }
    pageFirst_ = first;
    return true;
}

std::vector<std::string> PrintPhoto::pagePaths() const {
    std::vector<std::string> paths;
    for (int i = pageFirst_; i < int(backgroundFiles_.size()) && i < pageFirst_ + kPageSize; ++i)
        paths.push_back(backgroundFiles_[size_t(i)]);
    return paths;
}

std::string PrintPhoto::PageLabel() const {
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", pageFirst_ / kPageSize + 1, PageCount());
    return text;
}

bool MakeBackgroundThumbnail(const std::string& path, const Picture& normalDecoration,
                             const Picture& pressedDecoration, BackgroundThumbnail& thumbnail) {
    Picture picture;
    if (!picture.Load(path, PictureTypeFromExtension(path))) return false;
    const DeviceBitmap source = MakeDeviceBitmap(std::move(picture));
    const DeviceBitmap small = StretchBitmap(source, 94, 69, kStretchFast);
    const DeviceBitmap large = StretchBitmap(source, 100, 75, kStretchFast);
    if (!small || !large) return false;
    Picture inset;
    FromDeviceBitmap(small, inset);
    Picture normal(normalDecoration), pressed(pressedDecoration);
    PasteWithKey(normal, inset, 0, 3, 3, true, false);
    PasteWithKey(pressed, inset, 0, 3, 3, true, false);
    thumbnail.normal = MakeDeviceBitmap(std::move(normal));
    thumbnail.pressed = MakeDeviceBitmap(std::move(pressed));
    thumbnail.hover = large;
    return true;
}

}  // namespace vt
