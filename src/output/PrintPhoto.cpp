/*
 * Puts a picture over a chosen or plain white background and brings the result to the size wanted
 * for saving, preview or printing. The building methods run the same two steps, LoadBackground and
 * then LayOnBackground; two of them work in the shared output picture, while Composite uses one of
 * its own. The choice of background only stores a path, so it shows from the next build on.
 */
#include "output/PrintPhoto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    // Files are picked by extension alone; their contents are first read when a build loads the
    // chosen one.
    for (std::string& f : files)
        if (PictureTypeFromExtension(f) != kTypeUnknown) backgroundFiles_.push_back(std::move(f));
}

void PrintPhoto::LayOnBackground(Picture& background, const Picture& picture) const {
    if (!background.IsValid()) background = PlainBackground();
    if (background.Bpp() < 24) background.IncreaseBpp24();
    background.AlphaDelete();
    // The background takes the picture's exact size whatever its own proportions, so it may be
    // stretched: plain white goes from 364 × 276 to 1000 × 1000 for a square picture.
    background.Resample(picture.Width(), picture.Height());
    // Every pixel of exactly the corner colour lets the background through.
    Picture copy(picture);  // pasting may change its source
    PasteWithKey(background, copy, Align::kTopLeft, 0, 0, KeyFrom::kCorner);
}

void PrintPhoto::LoadBackground(Picture& background) const {
    // A background that cannot be read leaves what background held to stand in for it.
    if (backgroundPath_.empty())
        background = PlainBackground();
    else
        background.Load(backgroundPath_, PictureTypeFromExtension(backgroundPath_));
}

PrintPhoto::OutputSize PrintPhoto::BuildOutputPicture(int width, int height) {
    OutputSize made;
    if (!sourceImage_.IsValid()) return made;
    LoadBackground(outputImage_);
    LayOnBackground(outputImage_, sourceImage_);
    if (width >= 1 && height >= 1 && !outputImage_.Resample(uint32_t(width), uint32_t(height)))
        made.refused = outputImage_.LastError();
    // Read back from the picture, not copied from the arguments, so the size is the real one even
    // after a refused resample.
    made.width = outputImage_.Width();
    made.height = outputImage_.Height();
    return made;
}

PrintPhoto::OutputSize PrintPhoto::BuildOutputFrom(const Picture& rendered, int dpi) {
    OutputSize made;
    if (!rendered.IsValid()) return made;
    LoadBackground(outputImage_);
    LayOnBackground(outputImage_, rendered);
    // Set after the background is loaded and laid, since those steps replace the contents of the
    // output picture.
    outputImage_.SetDensity(dpi, dpi);
    made.width = outputImage_.Width();
    made.height = outputImage_.Height();
    return made;
}

Picture PrintPhoto::Composite(const Picture& rendered) const {
    Picture out;
    if (!rendered.IsValid()) return out;
    // out starts empty, so if the file gives no picture, LayOnBackground puts plain white in its
    // place.
    LoadBackground(out);
    LayOnBackground(out, rendered);
    return out;
}

SizedPicture ResampleForPrint(const Picture& picture, uint32_t width, uint32_t height, int dpi) {
    SizedPicture made;
    if (!picture.IsValid() || width == 0 || height == 0) return made;
    made.picture = picture;
    if (!made.picture.Resample(width, height)) {
        // The copy is emptied so that the caller cannot take the picture at its old size for the
        // one asked.
        made.picture.Destroy();
        return made;
    }
    // The more enlarged side decides: 1000 × 800 made 3000 × 2000 gives 3.0 and 2.5, so at 300 dpi
    // the warning says 100 dpi and 3.0 times. A factor of exactly 1.5 gives no warning.
    const double enlarged = std::max(double(width) / picture.Width(), double(height) / picture.Height());
    if (enlarged > 1.5) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The picture prints at %ld dpi: it is enlarged %.1f times, no original pictures are "
                      "known for it",
                      std::lround(dpi / enlarged), enlarged);
        made.warnings.push_back(text);
    }
    return made;
}

bool PrintPhoto::ChooseBackground(int place) {
    // With the page starting at file 6, place 2 is file 8. A last page may be only partly filled,
    // so the index is checked against the list too; on false the earlier background stays chosen.
    const int index = pages_.first + place;
    if (place < 0 || place >= kPageSize || index >= int(backgroundFiles_.size())) return false;
    backgroundPath_ = backgroundFiles_[size_t(index)];
    return true;
}

bool PrintPhoto::ShowBackgroundPage(PageMove move) { return pages_.Step(move, int(backgroundFiles_.size())); }

std::vector<std::string> PrintPhoto::pagePaths() const { return pages_.Shown(backgroundFiles_); }

std::string PrintPhoto::PageLabel() const { return pages_.Label(int(backgroundFiles_.size())); }

}  // namespace vt
