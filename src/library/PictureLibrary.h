#pragma once
// The picture library: the lists of frames and photos, stepping through them, thumbnail pages of
// ten, and copying the user's own files into the library folders.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/Compose.h"
#include "imaging/Picture.h"

namespace vt {

// Full paths of one library category, in the order the file system gives them.
using LibraryList = std::vector<std::string>;
LibraryList BuildLibraryList(const std::string& folder);
// Why the folder cannot serve as a library folder, in a sentence for the user ("The folder … does
// not exist."); empty when it can be listed.
std::string LibraryFolderProblem(const std::string& folder);

// Reads a file into the current picture; false when it could not be read.
using LibraryLoader = std::function<bool(const std::string& path)>;

// Steps to the next (or prior) file that has a picture type and loads it; at either end nothing
// happens. When no such file follows, the index stays at the last file examined. Start-up
// selection is NextPicture from index -1.
bool NextPicture(const LibraryList& list, int& index, const LibraryLoader& load);
bool PriorPicture(const LibraryList& list, int& index, const LibraryLoader& load);

// Load a frame: the file at its stored size becomes the current frame; the preview is a copy
// brought to the preview size (the framing area's) with its see-through colour kept exact
// (ResizeFrame), unless it has that size already.
// False, nothing changed, when the file cannot be read; *why then says why ("PNG: not a PNG file").
bool LoadFrame(const std::string& path, Picture& frameImage, DeviceBitmap& preview, uint32_t previewWidth,
               uint32_t previewHeight, std::string* why = nullptr);
// Load a photo: the file, resampled smoothly to the photo rectangle's size, becomes the current
// photo. False, nothing changed, when it cannot be read; *why then says why.
bool LoadPhoto(const std::string& path, Picture& photoImage, uint32_t width, uint32_t height,
               std::string* why = nullptr);

inline constexpr int kPageSize = 10;
inline constexpr uint32_t kThumbWidth = 92, kThumbHeight = 67;
inline constexpr uint32_t kThumbInnerWidth = 86, kThumbInnerHeight = 61;

enum class LibraryKind { Frame, Photo };
enum class PageMove { First, Previous, Next, Last, Restore };

// The thumbnail pages of the frame and photo tabs.
class LibraryPages {
public:
    // Moves to a page of list and fills pagePaths; false (and nothing changed) when the move is not
    // possible or the list is empty.
    bool Show(LibraryKind kind, const LibraryList& list, PageMove move);
    // "%d / %d": this page and the number of pages.
    static std::string Label(int pageFirst, size_t listLength);
    std::string Label(size_t listLength) const { return Label(pageFirst, listLength); }
    // Choosing thumbnail place 0..9: remembers the page and place of the kind; the file's path, or
    // empty when the place is empty.
    std::string Choose(LibraryKind kind, int place);

    int pageFirst = 0;
    int framePageFirst = 0, photoPageFirst = 0;
    int frameOnPage = -1, photoOnPage = -1;
    std::array<std::string, kPageSize> pagePaths;
};

// The three state pictures of a thumbnail button: the 86 × 61 picture on each of the two
// 92 × 67 decorations, and the 92 × 67 picture. Pictures are loaded at a reduced scale when
// that is enough. A frame's see-through parts (the colour of its centre pixel) show as a light
// chequer, so the page shows frames as they will look. With a cache, the pictures are made from the
// file's shared thumbnail (read, or made and stored). False when the file cannot be read.
using Thumbnail = ButtonPictures;
class ThumbnailCache;
bool MakeThumbnail(const std::string& path, const Picture& decorationNormal, const Picture& decorationPressed,
                   Thumbnail& thumbnail, bool frame = false, ThumbnailCache* cache = nullptr);
// Pixels of the key colour become a light chequer of 6-pixel squares (24-bit pictures).
void ShowSeeThrough(Picture& picture, Rgba key);

// Copies files into folder under their own names; an existing file is never overwritten and a
// failed copy is skipped; an empty folder name copies nothing. Returns how many were copied.
int ImportIntoLibrary(const std::vector<std::string>& files, const std::string& folder);

// The library window's import: only files that read as pictures are copied; a name the folder
// holds already gets a free one ("name (2).ext"), so nothing is overwritten or left out
// unsaid. Each refused file comes back with the reason in words.
struct ImportOutcome {
    std::vector<std::string> copied;                           // the new files' paths
    std::vector<std::pair<std::string, std::string>> refused;  // file, reason
};
ImportOutcome ImportPictures(const std::vector<std::string>& files, const std::string& folder);
// The refused files of an import as the user is told them ("These files were not imported:" and a
// line "name: reason" for each); empty when none was refused.
std::string RefusedText(const ImportOutcome& outcome);
// The Setting tab's import: the same check, but a name the folder holds already is left out (and
// said), as the Setting tab always has.
ImportOutcome ImportUnderOwnNames(const std::vector<std::string>& files, const std::string& folder);

}  // namespace vt
