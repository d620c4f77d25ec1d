#pragma once
// One library folder as the library window shows it: its pictures in name order, kept up to date
// by comparing listings (so a change in a large folder costs a directory read, not a thumbnail per
// file), and files taken back out of the desktop's trash.

#include <string>
#include <vector>

namespace vt {

struct LibraryItem {
    std::string path;  // folder + '/' + name
    std::string name;  // with its extension
};

// Orders names as people do: letters without regard to case, runs of digits by their value
// ("photo 2" before "photo 10"); names equal that way by their bytes, so the order is total.
bool NaturalLess(const std::string& a, const std::string& b);

// The files of folder with an extension that names a picture type, in natural order; empty when the
// folder cannot be listed (LibraryFolderProblem says why).
std::vector<LibraryItem> ListLibraryPictures(const std::string& folder);

// What turned one listing into another, both in natural order.
struct ListingChange {
    std::vector<std::string> removed;  // paths
    std::vector<LibraryItem> added;
    bool empty() const { return removed.empty() && added.empty(); }
};
ListingChange CompareListings(const std::vector<LibraryItem>& before, const std::vector<LibraryItem>& after);

// The pictures of one folder and where they stand in it.
class LibraryShelf {
public:
    // Lists folder; problem() says in a sentence why it cannot serve, empty when it can.
    void Open(const std::string& folder);
    // Reads the folder again and takes over what changed; the items kept keep their order.
    ListingChange Refresh();

    const std::string& folder() const { return folder_; }
    const std::string& problem() const { return problem_; }
    const std::vector<LibraryItem>& items() const { return items_; }
    // The item's place, or -1.
    int IndexOf(const std::string& path) const;

private:
    std::string folder_, problem_;
    std::vector<LibraryItem> items_;
};

// The order thumbnails are made in: the visible places first, top to bottom, then the next screen
// (the one a scroll most likely shows), then the one before; places already done are left out.
std::vector<int> ThumbnailOrder(int count, int firstVisible, int lastVisible, const std::vector<bool>& done);

// Moves a file to the desktop's trash by the freedesktop convention: the home trash
// ($XDG_DATA_HOME/Trash) for a file on the same disk, otherwise the disk's own ($topdir/.Trash/UID
// where the administrator made one, else $topdir/.Trash-UID). Its record (info/NAME.trashinfo,
// with the original path and the time) is written first, so the name is taken before the file
// moves. A file for which no trash can be had stays where it is: it is never deleted instead.
// The path it has in the trash; empty, with the reason in *why, when it could not be moved.
// dataHome: $XDG_DATA_HOME with a trailing '/'.
std::string MoveToTrash(const std::string& path, const std::string& dataHome, std::string* why = nullptr);

// Takes back a file the desktop moved to its trash (trashPath lies in a trash's "files" folder):
// it returns to original, or to a free name beside it ("name (2).ext") when that place has been
// taken meanwhile, and the trash's record of it (info/NAME.trashinfo) goes. The path it came back
// to; empty, with the reason in *why, when it could not be moved.
std::string RestoreFromTrash(const std::string& trashPath, const std::string& original,
                             std::string* why = nullptr);

}  // namespace vt
