#pragma once
// What the print-photo window works on, without the window: the picture handed in, the
// background that fills its see-through parts, the output picture at the size asked, and the pages
// of background pictures to choose from.

#include <array>
#include <string>
#include <vector>

#include "base/Pages.h"
#include "imaging/Compose.h"
#include "imaging/Picture.h"
#include "output/PrintSource.h"

namespace vt {

class PrintPhoto {
public:
    static constexpr int kPageSize = 6;
    static constexpr int kDefaultWidth = 361, kDefaultHeight = 278;
    // The built-in background: plain white, 364 × 276.
    static constexpr uint32_t kPlainBackgroundWidth = 364, kPlainBackgroundHeight = 276;
    using PageMove = PageRange::Move;

    // backgroundFolder is listed once, now: its pictures, in the order the file system gives them.
    PrintPhoto(const Picture& source, const std::string& backgroundFolder);

    // What a build made: the output picture's size, and the picture model's reason when it could
    // not make the size asked (the output then keeps the source's size).
    struct OutputSize {
        uint32_t width = 0, height = 0;
        std::string refused;
    };
    // The source over the background, pasted where the source has not its corner colour, then
    // resampled to width × height (kept at the source's size when either is below 1).
    OutputSize BuildOutputPicture(int width, int height);
    // For a picture made again at its print size: it over the background at its own size,
    // stating dpi; what Save writes and the preview shows.
    OutputSize BuildOutputFrom(const Picture& rendered, int dpi);
    // The same as a picture of its own (a print at the printer's resolution); the output picture
    // stays as it is.
    Picture Composite(const Picture& rendered) const;
    const Picture& outputImage() const { return outputImage_; }
    const Picture& sourceImage() const { return sourceImage_; }

    // Background button place (0..5) of the page shown becomes the background; false when the
    // place holds no picture. ClearBackground goes back to plain white.
    bool ChooseBackground(int place);
    void ClearBackground() { backgroundPath_.clear(); }
    const std::string& backgroundPath() const { return backgroundPath_; }

    // Moves the page; false when nothing changed. pagePaths() are its pictures (up to six).
    bool ShowBackgroundPage(PageMove move);
    std::vector<std::string> pagePaths() const;
    std::string PageLabel() const;  // "%d / %d"
    const std::vector<std::string>& backgroundFiles() const { return backgroundFiles_; }
    int pageFirst() const { return pages_.first; }

private:
    // The background file, or plain white; a file that cannot be read leaves background as it was.
    void LoadBackground(Picture& background) const;
    // background brought to picture's size, picture pasted over it except where it has its corner
    // colour.
    void LayOnBackground(Picture& background, const Picture& picture) const;

    Picture sourceImage_;
    Picture outputImage_;
    std::vector<std::string> backgroundFiles_;
    std::string backgroundPath_;
    PageRange pages_{kPageSize};
};

using BackgroundThumbnail = ButtonPictures;

// The button pictures of one background file: a 94 × 69 copy pasted at (3, 3) onto each of the two
// 100 × 75 decorations (normal, pressed) with its centre colour see-through, and a 100 × 75 copy.
// False when the file cannot be read (the button then shows no picture).
inline bool MakeBackgroundThumbnail(const std::string& path, const Picture& normalDecoration,
                                    const Picture& pressedDecoration, ButtonPictures& thumbnail) {
    return MakeButtonPictures(path, normalDecoration, pressedDecoration, KeyFrom::kCentre, thumbnail);
}

}  // namespace vt
