/*
 * Steps through the pictures of a library folder, loads frames and photos, keeps the pages of the
 * library window, makes button thumbnails and imports files. The lists hold plain paths and may
 * contain other files, so stepping and paging each test the type by extension. Loading works on
 * local pictures and hands them over at the end, so a failure leaves the caller's pictures as they
 * were. Both reporting imports run through one function and differ only in what happens when a
 * name is taken.
 */
#include "library/PictureLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/FileUtil.h"
#include "base/PosixFile.h"
#include "imaging/Compose.h"
#include "imaging/Resize.h"
#include "library/ThumbnailCache.h"

namespace vt {

LibraryList BuildLibraryList(const std::string& folder) {
    LibraryList list;
    ListFolderFiles(folder, list);
    return list;
}

// The checks go from the general to the particular, so the sentence names the first thing that
// stands in the way. An empty result means that the folder can serve.
std::string LibraryFolderProblem(const std::string& folder) {
    const std::string named = "The folder \"" + folder + "\" ";
    if (folder.empty()) return "No folder is set.";
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return named + (errno == ENOENT || errno == ENOTDIR
                            ? "does not exist."
                            : "cannot be reached (" + std::string(std::strerror(errno)) + ").");
    if (!S_ISDIR(st.st_mode)) return named + "is not a folder.";
    // Listing needs the read right, and reaching the files inside needs the search right, so both
    // are asked for.
    if (::access(folder.c_str(), R_OK | X_OK) != 0)
        return named + "cannot be read (" + std::strerror(errno) + ").";
    return {};
}

// Advances before it looks, so an index of -1 begins at the first entry. The index also moves over
// files that are no pictures, and keeps its new place when the end is reached without a find.
bool NextPicture(const LibraryList& list, int& index, const LibraryLoader& load) {
    while (!list.empty() && index < int(list.size()) - 1) {
        ++index;
        if (PictureTypeFromExtension(list[size_t(index)]) != kTypeUnknown) {
            load(list[size_t(index)]);
            return true;
        }
    }
    return false;
}

bool PriorPicture(const LibraryList& list, int& index, const LibraryLoader& load) {
    while (!list.empty() && index > 0) {
        --index;
        if (PictureTypeFromExtension(list[size_t(index)]) != kTypeUnknown) {
            load(list[size_t(index)]);
            return true;
        }
    }
    return false;
}

// Gives two things from one file: the frame at full size in frameImage, and a device bitmap of
// exactly the preview's size. The resize reads frame, so the swap has to come after it.
bool LoadFrame(const std::string& path, Picture& frameImage, DeviceBitmap& preview, uint32_t previewWidth,
               uint32_t previewHeight, std::string* why) {
    Picture frame;
    if (!frame.Load(path, PictureTypeFromExtension(path))) {
        if (why) *why = ReadFailure(frame);
        return false;
    }
    Picture shown;
    if (frame.Width() == previewWidth && frame.Height() == previewHeight) {
        shown = frame;
    } else if (!ResizeFrame(frame, shown, previewWidth, previewHeight)) {
        if (why) *why = ReadFailure(shown);
        return false;
    }
    frameImage.Swap(frame);
    preview = MakeDeviceBitmap(shown);
    return true;
}

// Like LoadFrame without a preview, but the wanted size goes to the loader itself, so there is no
// resize step here.
bool LoadPhoto(const std::string& path, Picture& photoImage, uint32_t width, uint32_t height,
               std::string* why) {
    Picture photo;
    if (!photo.LoadScaled(path, PictureTypeFromExtension(path), width, height)) {
        if (why) *why = ReadFailure(photo);
        return false;
    }
    photoImage.Swap(photo);
    return true;
}

// Works out the first list index of the wanted page and fills pagePaths from it. A return of
// false, for an empty list or a move past either end, leaves the page as it was.
bool LibraryPages::Show(LibraryKind kind, const LibraryList& list, PageMove move) {
    if (list.empty()) return false;
    const int length = int(list.size());
    int first = pageFirst;
    switch (move) {
        case PageMove::First:
            first = 0;
            break;
        case PageMove::Previous:
            if (pageFirst == 0) return false;
            first = pageFirst - kPageSize;
            break;
        case PageMove::Next:
            // Goes on only if the next page would have at least one entry: the last index must
            // reach its first place.
            if (length - 1 < pageFirst + kPageSize) return false;
            first = pageFirst + kPageSize;
            break;
        case PageMove::Last:
            // Integer division drops the remainder, which gives the start of the page that the
            // last entry is on.
            first = ((length - 1) / kPageSize) * kPageSize;
            break;
        case PageMove::Restore:
            first = kind == LibraryKind::Frame ? framePageFirst : photoPageFirst;
            break;
    }
    // A remembered page of a list that has since become shorter starts again at the first page.
    if (first < 0 || first >= length) first = 0;
    // The page is remembered for this kind as well, so frames and photos each return to their own
    // page on Restore.
    pageFirst = first;
    (kind == LibraryKind::Frame ? framePageFirst : photoPageFirst) = first;
    // Cleared first, so no path of the former page is left behind. Pictures are packed to the
    // front: place moves only on a picture and so never runs ahead of i - first, which keeps it
    // within the page.
    pagePaths.fill({});
    size_t place = 0;
    for (int i = first; i < length && i < first + kPageSize; ++i)
        if (PictureTypeFromExtension(list[size_t(i)]) != kTypeUnknown) pagePaths[place++] = list[size_t(i)];
    return true;
}

std::string LibraryPages::Label(int pageFirst, size_t listLength) {
    char text[48];
    // The number of pages is rounded up: 20 entries give (20 + 9) / 10 = 2 pages, 21 give 3.
    std::snprintf(text, sizeof text, "%d / %d", pageFirst / kPageSize + 1, int((listLength + 9) / 10));
    return text;
}

// Remembers the page and the place for this kind, then returns the path there. The result is empty
// for a place outside the page or one that no picture fills.
std::string LibraryPages::Choose(LibraryKind kind, int place) {
    if (place < 0 || place >= kPageSize) return {};
    if (kind == LibraryKind::Frame) {
        framePageFirst = pageFirst;
        frameOnPage = place;
    } else {
        photoPageFirst = pageFirst;
        photoOnPage = place;
    }
    return pagePaths[size_t(place)];
}

// The fast stretch copies pixels without mixing them, so the key survives the reduction exactly.
void ShowSeeThrough(Picture& picture, Rgba key) {
    // The loop below steps three bytes a pixel, so other depths are left untouched.
    if (picture.Bpp() != 24) return;
    for (uint32_t y = 0; y < picture.Height(); ++y) {
        uint8_t* row = picture.Row(y);
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            uint8_t* p = row + 3 * x;
            if (p[0] != key.b || p[1] != key.g || p[2] != key.r) continue;
            // Squares of six pixels in two light tones, like a chessboard: x = 0, y = 0 gives sum
            // 0 and the grey 0xe4; x = 6, y = 0 gives 1 and white.
            const uint8_t tone = ((x / 6 + y / 6) % 2) ? 0xff : 0xe4;
            p[0] = p[1] = p[2] = tone;
        }
    }
}

// Gets a small picture from the cache or straight from the file, stretches it to the two button
// sizes and joins them with the decorations. The thumbnail is assigned only at the end, so a
// failure leaves it alone.
bool MakeThumbnail(const std::string& path, const Picture& decorationNormal, const Picture& decorationPressed,
                   Thumbnail& thumbnail, bool frame, ThumbnailCache* cache) {
    Picture picture;
    if (cache) {
        if (!cache->Get(path, ThumbnailSize::kNormal, picture, frame)) return false;
        // A long panorama's normal thumbnail is lower than the button: the large one is not.
        if ((picture.Width() < kThumbWidth || picture.Height() < kThumbHeight) &&
            std::max(picture.Width(), picture.Height()) == uint32_t(ThumbnailSize::kNormal) &&
            !cache->Get(path, ThumbnailSize::kLarge, picture, frame))
            return false;
    } else if (!picture.LoadReduced(path, PictureTypeFromExtension(path), kThumbWidth, kThumbHeight)) {
        return false;
    }
    // Frames are brought to 24 bits because the key colour is looked for in that depth only.
    if (frame) picture.IncreaseBpp24();
    Picture inner, outer;
    if (!StretchFast(picture, inner, kThumbInnerWidth, kThumbInnerHeight) ||
        !StretchFast(picture, outer, kThumbWidth, kThumbHeight))
        return false;
    if (frame && picture.Bpp() == 24) {
        // The centre pixel of a frame is taken as its see-through colour. Both stretched copies
        // are painted with this one key, so they show the same opening.
        const Rgba key = picture.PixelColor(picture.Width() / 2, picture.Height() / 2);
        ShowSeeThrough(inner, key);
        ShowSeeThrough(outer, key);
    }
    thumbnail = ComposeButtonPictures(std::move(inner), MakeDeviceBitmap(std::move(outer)), decorationNormal,
                                      decorationPressed, KeyFrom::kNone);
    return true;
}

// Gives only the number of files copied; those that failed are passed over without a reason.
// ImportPictures and ImportUnderOwnNames report each refusal.
int ImportIntoLibrary(const std::vector<std::string>& files, const std::string& folder) {
    // No folder is no library: never the root of the file system.
    if (folder.empty()) return 0;
    std::string prefix = folder;
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    int copied = 0;
    for (const std::string& file : files) {
        const std::string name = GetPathPart(file, PathPart::NameAndExtension);
        if (name.empty()) continue;
        if (CopyToNewFile(file, prefix + name)) ++copied;
    }
    return copied;
}

namespace {

// Each file ends up either in copied, with its new path, or in refused, with a reason; one refusal
// does not stop the rest.
ImportOutcome Import(const std::vector<std::string>& files, const std::string& folder, bool freeNames) {
    ImportOutcome outcome;
    if (folder.empty()) {
        for (const std::string& file : files) outcome.refused.emplace_back(file, "no library folder is set");
        return outcome;
    }
    const std::string prefix = folder.back() == '/' ? folder : folder + '/';
    // Enough tries for a folder of copies of one name; past them the name is given up on.
    constexpr int kMaxNumber = 9999;
    for (const std::string& file : files) {
        const std::string name = GetPathPart(file, PathPart::NameAndExtension);
        if (name.empty()) {
            outcome.refused.emplace_back(file, "not a file");
            continue;
        }
        // Read small: a JPEG is checked at an eighth of its size, and nothing read is kept.
        Picture probe;
        // The load is a test that the file can be read as a picture, made before the copy so that
        // a damaged one does not reach the library.
        if (!probe.LoadReduced(file, PictureTypeFromExtension(file), 1, 1)) {
            outcome.refused.emplace_back(file, ReadFailure(probe));
            continue;
        }
        // taken starts as true to let the first try run. After a failed copy it tells whether the
        // name was in use: if so the next number is tried, otherwise the loop ends. Without
        // freeNames there is one try only.
        bool copied = false, taken = true;
        for (int number = 1; !copied && taken && number <= (freeNames ? kMaxNumber : 1); ++number) {
            const std::string target = NumberedName(prefix + name, number);
            copied = CopyToNewFile(file, target, &taken);
            if (copied) outcome.copied.push_back(target);
        }
        // If taken is still true, the names ran out: after 9999 tries with freeNames, or after the
        // single one without.
        if (!copied)
            outcome.refused.emplace_back(file, !taken      ? std::strerror(errno)
                                               : freeNames ? "no free name in the folder"
                                                           : "the library has a file of that name");
    }
    return outcome;
}

}  // namespace

ImportOutcome ImportPictures(const std::vector<std::string>& files, const std::string& folder) {
    return Import(files, folder, true);
}

// Makes one message from the refusals: a heading in the singular or plural, then a line for each
// file with its bare name and the reason. Empty when nothing was refused, so it also tells whether
// there is anything to show.
std::string RefusedText(const ImportOutcome& outcome) {
    if (outcome.refused.empty()) return {};
    std::string text =
        outcome.refused.size() == 1 ? "This file was not imported:" : "These files were not imported:";
    for (const auto& [file, why] : outcome.refused)
        text += "\n" + GetPathPart(file, PathPart::NameAndExtension) + ": " + why;
    return text;
}

// For files that must keep their names: one whose name the folder already has is refused, not
// numbered.
ImportOutcome ImportUnderOwnNames(const std::vector<std::string>& files, const std::string& folder) {
    return Import(files, folder, false);
}

}  // namespace vt
