#include "output/PrintPhoto.h"

#include <algorithm>

#include "app/FileUtil.h"

namespace vt {

namespace {

Picture PlainBackground() {
    return MakeSolidPicture(PrintPhoto::kPlainBackgroundWidth, PrintPhoto::kPlainBackgroundHeight,
                            MakeRgb(255, 255, 255));
}

}  // namespace

PrintPhoto::PrintPhoto(const Picture& source, const std::string& backgroundFolder) : sourceImage_(source) {
    std::vector<std::string> files;
    ListFolderFiles(backgroundFolder, files);
    for (std::string& f : files)
        if (PictureTypeFromExtension(f) != kTypeUnknown) backgroundFiles_.push_back(std::move(f));
}

PrintPhoto::OutputSize PrintPhoto::BuildOutputPicture(int width, int height) {
    OutputSize made;
    if (!sourceImage_.IsValid()) return made;
    Picture copy(sourceImage_);
    // A background that cannot be read leaves the last output picture to stand in for it.
    if (backgroundPath_.empty()) {
        outputImage_ = PlainBackground();
    } else {
        outputImage_.Load(backgroundPath_, PictureTypeFromExtension(backgroundPath_));
    }
    if (!outputImage_.IsValid()) outputImage_ = PlainBackground();
    if (outputImage_.Bpp() < 24) outputImage_.IncreaseBpp24();
    outputImage_.AlphaDelete();
    outputImage_.Resample(copy.Width(), copy.Height());
    // Every pixel of exactly the corner colour lets the background through.
    PasteWithKey(outputImage_, copy, Align::kTopLeft, 0, 0, KeyFrom::kCorner);
    if (width >= 1 && height >= 1 && !outputImage_.Resample(uint32_t(width), uint32_t(height)))
        made.refused = outputImage_.LastError();
    made.width = outputImage_.Width();
    made.height = outputImage_.Height();
    return made;
}

bool PrintPhoto::ChooseBackground(int place) {
    const int index = pages_.first + place;
    if (place < 0 || place >= kPageSize || index >= int(backgroundFiles_.size())) return false;
    backgroundPath_ = backgroundFiles_[size_t(index)];
    return true;
}

bool PrintPhoto::ShowBackgroundPage(PageMove move) { return pages_.Step(move, int(backgroundFiles_.size())); }

std::vector<std::string> PrintPhoto::pagePaths() const { return pages_.Shown(backgroundFiles_); }

std::string PrintPhoto::PageLabel() const { return pages_.Label(int(backgroundFiles_.size())); }

}  // namespace vt
